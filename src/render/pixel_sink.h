#pragma once
// A surface that keeps no pixels: every pixel the drawer paints is handed to
// Plot, for tools that measure or collect what a frame paints. Fills, frames
// and texts, which the drawer never uses, do nothing.

#include "render/canvas.h"
#include "render/line.h"

namespace qm {

class PixelSink : public Canvas {
public:
    void SetFontColor(TColor) override {}
    void SetBrushColor(TColor) override {}
    void SetPenColor(TColor color) override { pen_ = color; }
    TColor PenColor() const override { return pen_; }
    void FillRect(const TRect&) override {}
    void FrameRect(const TRect&) override {}
    void DrawFocusRect(const TRect&) override {}
    void TextRect(const TRect&, int, int, std::string_view) override {}
    void MoveTo(int x, int y) override {
        penX_ = x;
        penY_ = y;
    }
    void LineTo(int x, int y) override {
        ForEachLinePixel(penX_, penY_, x, y, [this](int px, int py) { Plot(px, py, pen_); });
        MoveTo(x, y);
    }
    void SetPixel(int x, int y, TColor color) override { Plot(x, y, color); }

protected:
    virtual void Plot(int x, int y, TColor color) = 0;
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

private:
    TColor pen_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace qm
