// Encode, then draw: any nine frames of pixels the format can place are
// encoded and drawn again by the drawer, and every drawn pixel equals the
// input; frames it cannot place are refused with an error, never a crash.

#include <cstddef>
#include <cstdint>

#include "frames_input.h"
#include "render/icon_frame.h"
#include "render/palette.h"
#include "render/raster_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::ByteCursor in(data, size);
    const std::array<qm::FramePixels, 9> frames = qm::fuzz::ReadFrames(in);
    std::vector<std::uint8_t> image;
    try {
        image = qm::EncodeIconImage(frames);
    } catch (const qm::EIconEncodeError&) {
        return 0;
    }
    // A colour no palette entry has marks the pixels nothing painted.
    constexpr qm::TColor Unpainted = 0x01000000;
    constexpr int Margin = 2;
    for (int k = 0; k < 9; ++k) {
        const qm::FramePixels& frame = frames[static_cast<std::size_t>(k)];
        qm::RasterCanvas canvas(frame.Width + 2 * Margin, frame.Height + 2 * Margin, Unpainted);
        if (!qm::DrawIconFrame(frame.OriginX + Margin, frame.OriginY + Margin, k + 1, canvas,
                               image)) {
            __builtin_trap();
        }
        for (int y = 0; y < canvas.Height(); ++y) {
            for (int x = 0; x < canvas.Width(); ++x) {
                const int column = x - Margin;
                const int row = y - Margin;
                const bool inside =
                    column >= 0 && row >= 0 && column < frame.Width && row < frame.Height;
                const int pixel = inside ? frame.At(column, row) : qm::UnpaintedPixel;
                const qm::TColor expected = pixel == qm::UnpaintedPixel
                                                ? Unpainted
                                                : qm::IconPalette[static_cast<std::size_t>(pixel)];
                if (canvas.Pixel(x, y) != expected) {
                    __builtin_trap();
                }
            }
        }
    }
    return 0;
}
