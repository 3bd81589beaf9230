/*
 * Paints the nine views of an icon into a caller's buffer of opaque ARGB pixels, scaled up by
 * whole pixels. One reused cell canvas is cleared to silver, drawn with one frame, and then
 * copied, with each pixel enlarged, into that frame's column of the strip.
 */
#include "icon_strip.h"

#include <algorithm>
#include <vector>

namespace qm::tool {

namespace {

// Alpha is always 0xFF. For example, red 0x12, green 0x34 and blue 0x56 become 0xFF123456.
std::uint32_t Argb(TColor c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
}

} // namespace

bool IconStripPainter::Paint(ByteSpan image, int scale, std::uint32_t* out, std::size_t stride,
                             FrameReport* report) {
    const TRect whole{0, 0, CellWidth, CellHeight};
    bool drawn = true;
    for (int frame = 1; frame <= static_cast<int>(IconFrameCount); ++frame) {
        // cell_ is shared by every frame, so it is refilled with silver each time. Without that,
        // each view would show the pixels of the view drawn before it.
        cell_.SetBrushColor(clSilver);
        cell_.FillRect(whole);
        FrameReport frameReport;
        // A failure does not stop the loop; every cell is still copied. report ends up holding the
        // last frame that failed, and the result is false if any frame failed.
        if (!DrawIconFrame(IconInset, IconInset, frame, cell_, image, &frameReport)) {
            drawn = false;
            if (report) {
                *report = frameReport;
            }
        }
        const std::vector<TColor>& pixels = cell_.Pixels();
        // Frames are numbered from 1. With frame 3 and scale 2, the cell starts 2 * CellWidth * 2
        // pixels from the left edge.
        const std::size_t cellLeft = static_cast<std::size_t>(frame - 1) * CellWidth * scale;
        for (int y = 0; y < CellHeight; ++y) {
            // Source row y fills output rows y * scale through y * scale + scale - 1, and stride
            // is counted in 32-bit pixels.
            std::uint32_t* row = out + static_cast<std::size_t>(y) * scale * stride + cellLeft;
            const TColor* source = &pixels[static_cast<std::size_t>(y) * CellWidth];
            std::uint32_t* dst = row;
            for (int x = 0; x < CellWidth; ++x) {
                const std::uint32_t argb = Argb(source[x]);
                for (int k = 0; k < scale; ++k) {
                    *dst++ = argb;
                }
            }
            // The widened row is written once and then copied to the next scale - 1 rows. With
            // scale 1 this loop does nothing.
            for (int k = 1; k < scale; ++k) {
                std::copy(row, row + CellWidth * scale, row + k * stride);
            }
        }
    }
    return drawn;
}

} // namespace qm::tool
