#pragma once
// The drawing surface the icon drawer and the cell painter paint on. One
// implementation draws on a QPainter (the window), another into a pixel
// buffer (tests and tools); both follow the same pixel rules.

#include <cstdint>
#include <string_view>

namespace qm {

// 0x00BBGGRR: red in the lowest byte.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clRed = 0x000000FF;

constexpr TColor RGBColor(int r, int g, int b) {
    return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
constexpr int RedOf(TColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(TColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Right and Bottom are the first column and row outside the rectangle.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void SetFontColor(TColor color) = 0;
    virtual void SetBrushColor(TColor color) = 0; // the brush becomes solid
    virtual void SetPenColor(TColor color) = 0;
    virtual TColor PenColor() const = 0;

    // Fills with the brush; right and bottom edges excluded.
    virtual void FillRect(const TRect& rect) = 0;
    // One-pixel border just inside rect, in the brush colour.
    virtual void FrameRect(const TRect& rect) = 0;
    // Dotted frame just inside rect, drawn by inverting every other pixel.
    virtual void DrawFocusRect(const TRect& rect) = 0;
    // Fills rect with the brush, then draws text in the font colour with its
    // top-left corner at (x, y), clipped to rect.
    virtual void TextRect(const TRect& rect, int x, int y, std::string_view text) = 0;

    virtual void MoveTo(int x, int y) = 0;
    // One-pixel line in the pen colour from the pen position to (x, y), end
    // point excluded (see ForEachLinePixel); the pen moves to (x, y).
    virtual void LineTo(int x, int y) = 0;
    virtual void SetPixel(int x, int y, TColor color) = 0;
};

} // namespace qm
