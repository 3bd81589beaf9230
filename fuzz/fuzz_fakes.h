#pragma once
// A canvas for the targets that paint: it counts, and draws nothing.

#include <string_view>

#include "render/canvas.h"

namespace qm::fuzz {

// A surface that only counts what is drawn on it: the painting logic runs
// whole while no pixel loop eats the run's time.
class CountingCanvas : public Canvas {
public:
    void SetFontColor(TColor) override {}
    void SetBrushColor(TColor) override {}
    void SetPenColor(TColor color) override { pen_ = color; }
    TColor PenColor() const override { return pen_; }
    void FillRect(const TRect&) override { ++Operations; }
    void FrameRect(const TRect&) override { ++Operations; }
    void DrawFocusRect(const TRect&) override { ++Operations; }
    void TextRect(const TRect&, int, int, std::string_view) override { ++Operations; }
    void MoveTo(int, int) override { ++Operations; }
    void LineTo(int, int) override { ++Operations; }
    void SetPixel(int, int, TColor) override { ++Pixels; }
    long long Operations = 0;
    long long Pixels = 0;

private:
    TColor pen_ = clBlack;
};

} // namespace qm::fuzz
