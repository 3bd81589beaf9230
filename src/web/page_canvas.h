#pragma once
// The grid's drawing surface in the page (string_grid.cpp): the pixel rules
// of the raster canvas (fills, frames, the focus dots, lines, icon pixels)
// at the screen's own resolution, with text in the page's font, drawn by
// the browser at that resolution. Coordinates are the page's pixels; the
// buffer holds `ratio` device pixels for each (the page's devicePixelRatio).
//
// Device pixels: a rectangle's edge at page pixel v lies at device pixel
// round(v * ratio), so fills tile without gaps. Icon pixels (SetPixel and
// lines) are blocks of k x k device pixels, k the whole part of the ratio
// (at least 1), laid from the cell being painted (BeginCell), centred in
// it: at a whole ratio that is exactly the ratio-1 picture scaled by the
// ratio, at 1.25 or 1.5 the ratio-1 picture in the middle of its cell,
// never a pixel doubled and its neighbour not; below 1 (zoomed out) one
// device pixel each, cut at the cell's edges.
//
// A repaint reaches the page's canvas as one image (Show), so an icon's
// pixels are never single draws; the texts are drawn over it, each clipped
// to its rectangle. The cell painter draws a cell's text last or fills
// over it whole (the icon cell): a fill that covers a text takes it away.
// Kept by the grid and reused: a repaint allocates nothing once grown.

#include <cstdint>
#include <string>
#include <vector>

#include "render/raster_canvas.h"

namespace qm::web {

class PageCanvas : public Canvas {
public:
    PageCanvas(int width, int height, double ratio, TColor background);

    int Width() const { return width_; }
    int Height() const { return height_; }
    double Ratio() const { return ratio_; }
    // The pixels of the cell painted next are laid from this cell.
    void BeginCell(const TRect& cell);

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

    // Puts the buffer and the texts on the page's grid canvas, and starts
    // the next repaint's texts afresh.
    void Show();

private:
    struct Text {
        TRect Area;   // page pixels, inside the canvas
        TRect Device; // the same on the device's pixels
        int X = 0;
        int Y = 0;
        TColor Font = clBlack;
        std::size_t First = 0; // its UTF-16 units in units_
        std::size_t Length = 0;
        bool Shown = true;
    };

    // A rectangle's edge on the device: round(v * ratio), kept to just
    // beyond the buffer so it fits an int.
    int DeviceEdge(long long v, int deviceSize) const;
    TRect DeviceRect(const TRect& rect) const;
    void Fill(const TRect& rect, TColor color); // page pixels, no text taken away
    // Icon pixels from x0 to x1 (end excluded) of row y, as blocks.
    void Blocks(long long x0, long long x1, long long y, TColor color);

    int width_;
    int height_;
    double ratio_;
    int block_;                            // k: device pixels per icon pixel, each way
    RasterCanvas device_;                  // opaque RGBA, as the page's ImageData takes it
    long long cellLeft_ = 0, cellTop_ = 0; // the cell pixels are laid from
    long long anchorX_ = 0, anchorY_ = 0;  // its corner on the device
    TRect cellOnDevice_;
    TColor font_ = clBlack;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;
    std::vector<Text> texts_;
    std::u16string units_;
    std::vector<int> numbers_; // the shown texts, for the page
};

} // namespace qm::web
