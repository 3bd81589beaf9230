#pragma once
// The grid's drawing surface in the page: the pixel rules of the raster
// canvas (fills, frames, the focus dots, lines, icon pixels), with text in
// the page's own font, drawn by the browser. A repaint draws into the
// buffer and reaches the page's canvas as one image (Show), so an icon's
// pixels are never single draws. Kept by the grid and reused: a repaint
// allocates nothing unless the grid grew.

#include <cstdint>
#include <string>
#include <vector>

#include "render/raster_canvas.h"

namespace qm::web {

class PageCanvas : public RasterCanvas {
public:
    PageCanvas(int width, int height, TColor background);

    void TextRect(const TRect& rect, int x, int y, std::string_view text) override;

    // Puts the whole buffer on the page's grid canvas.
    void Show();

private:
    std::string utf8_;                 // the text being drawn
    std::vector<std::uint8_t> glyphs_; // the browser's RGBA text pixels
    std::vector<std::uint32_t> shown_; // the buffer as opaque RGBA
};

} // namespace qm::web
