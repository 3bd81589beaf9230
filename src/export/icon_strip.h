#pragma once
// The picture of one icon: its views side by side, each in a cell of the
// grid's icon-cell size, drawn at the cell painter's origin and clipped to
// its own cell. Pixels come out as indexes into StripColours: the palette
// holds 252 distinct colours, so with silver and the background (the
// pixels no view painted, silver or transparent) they fit one byte, and an
// 8-bit picture is a third of the data to compress. The PNG and GIF
// exports, the enlarge window and the grid's copy paint through it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/bytes.h"
#include "listing/grid_layout.h"
#include "render/icon_frame.h"
#include "render/raster_canvas.h"

namespace qm {

constexpr int StripWidth = IconCellWidth * static_cast<int>(IconFrameCount);
constexpr int MinScale = 1;
constexpr int MaxScale = 8;

// The cells' fill before drawing; no palette colour has a high byte.
constexpr TColor StripBackground = 0xFF000000u;

// Every colour a strip can show: the palette's distinct colours, then silver;
// index Count is the background.
struct StripColourTable {
    std::array<TColor, 256> Colours{};
    int Count = 0;
    int Background() const { return Count; }
};
const StripColourTable& StripColours();

// Reuses one cell canvas for every view, so painting allocates nothing.
class IconStripPainter {
public:
    IconStripPainter() : cell_(IconCellWidth, IconCellHeight, StripBackground) {}

    // Paints views firstFrame to firstFrame + frames - 1, every pixel
    // repeated scale times in both directions, into out: IconCellHeight * scale
    // rows of `stride` bytes, the first IconCellWidth * frames * scale of each
    // written. False, with every cell plain background, when the drawer
    // refuses the image; report then says why.
    bool Paint(ByteSpan image, int scale, std::uint8_t* out, std::size_t stride,
               FrameReport* report = nullptr, int firstFrame = 1,
               int frames = static_cast<int>(IconFrameCount));

private:
    RasterCanvas cell_;
};

} // namespace qm
