#pragma once
// The drawing surface on a GDI device context that paints into a DIB
// section. Fills, frames, the focus rectangle and text go through GDI; icon
// pixels and lines go straight into the section's bits, following the raster
// canvas's pixel rules, and reach the screen with the paint's one blit.

#include <cstdint>
#include <string>

#include "render/canvas.h"
#include "win32/win32.h"

namespace qm::win32 {

// A top-down 32-bit DIB section selected into a memory DC, kept by whoever
// paints repeatedly (the grid) so that a repaint allocates nothing. Grown to
// the largest size asked for, never shrunk.
class PaintBuffer {
public:
    PaintBuffer() = default;
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;
    ~PaintBuffer();

    // False when the system refuses the bitmap.
    bool Reserve(HDC reference, int width, int height);
    HDC Dc() const { return dc_; }
    std::uint32_t* Bits() const { return bits_; }
    int Stride() const { return width_; } // in pixels
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Copies r of the buffer to the same place on dc.
    void CopyTo(HDC dc, const RECT& r) const;

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

class GdiCanvas : public Canvas {
public:
    // Paints on buffer's DC in the font given; nothing is drawn outside
    // (0, 0, width, height).
    GdiCanvas(PaintBuffer& buffer, HFONT font, int width, int height, std::u16string& textScratch);
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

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
    // GDI works on the section in batches of its own: they must be done
    // before the bits are written directly, and the other way round.
    void BeforeGdi() { gdiPending_ = true; }
    void BeforePixels() {
        if (gdiPending_) {
            ::GdiFlush();
            gdiPending_ = false;
        }
    }
    bool Clip(const TRect& rect, RECT& out) const;
    void Put(int x, int y, std::uint32_t pixel) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            bits_[static_cast<std::size_t>(y) * stride_ + x] = pixel;
        }
    }

    HDC dc_;
    std::uint32_t* bits_;
    int stride_;
    int width_;
    int height_;
    std::u16string& text_;
    HGDIOBJ oldFont_;
    TColor font_ = clBlack;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;
    bool gdiPending_ = false;
};

} // namespace qm::win32
