#pragma once
// The picture of one icon: its nine views side by side, each in a silver
// cell of the grid's icon-cell size, drawn at the cell painter's origin and
// clipped to its own cell. Pixels come out as indexes into StripColours:
// the palette holds 252 distinct colours, so with silver they fit one byte,
// and an 8-bit picture is a third of the data to compress.

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/bytes.h"
#include "listing/grid_layout.h"
#include "render/icon_frame.h"
#include "render/raster_canvas.h"

namespace qm::tool {

constexpr int StripWidth = IconCellWidth * static_cast<int>(IconFrameCount);
constexpr int MinScale = 1;
constexpr int MaxScale = 8;

// Every colour a strip can show: the palette's distinct colours, then silver.
struct StripColourTable {
    std::array<TColor, 256> Colours{};
    int Count = 0;
};
const StripColourTable& StripColours();

// Reuses one cell canvas for every view, so painting allocates nothing.
class IconStripPainter {
public:
    IconStripPainter() : cell_(IconCellWidth, IconCellHeight, clSilver) {}

    // Paints the strip, every pixel repeated scale times in both directions,
    // into out: IconCellHeight * scale rows of `stride` bytes, the first
    // StripWidth * scale of each written. False, with every cell plain
    // silver, when the drawer refuses the image; report then says why.
    bool Paint(ByteSpan image, int scale, std::uint8_t* out, std::size_t stride,
               FrameReport* report = nullptr);

private:
    RasterCanvas cell_;
};

} // namespace qm::tool
