#pragma once
// A canvas over a plain pixel buffer, clipped to its own size. Text is drawn
// with a block font (each non-blank byte a 5 x 8 block, 6 pixels apart) so
// tests can see where text lands and where it is clipped.

#include <cstdint>
#include <vector>

#include "render/canvas.h"

namespace qm {

class RasterCanvas : public Canvas {
public:
    static constexpr int GlyphWidth = 5;
    static constexpr int GlyphHeight = 8;
    static constexpr int GlyphAdvance = 6;

    RasterCanvas(int width, int height, TColor background = clWhite);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Colour at (x, y); the caller keeps inside the buffer.
    TColor Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const std::vector<TColor>& Pixels() const { return pixels_; }

    TColor FontColor() const { return font_; }
    TColor BrushColor() const { return brush_; }

    void SetFontColor(TColor color) override { font_ = color; }
    void SetBrushColor(TColor color) override { brush_ = color; }
    void SetPenColor(TColor color) override { pen_ = color; }
    TColor PenColor() const override { return pen_; }
    void FillRect(const TRect& rect) override;
    void FrameRect(const TRect& rect) override;
    void DrawFocusRect(const TRect& rect) override;
    void TextRect(const TRect& rect, int x, int y, std::string_view text) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SetPixel(int x, int y, TColor color) override;

private:
    void Put(int x, int y, TColor color);
    void FillClipped(const TRect& rect, const TRect& clip, TColor color);

    int width_;
    int height_;
    std::vector<TColor> pixels_;
    TColor font_ = clBlack;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace qm
