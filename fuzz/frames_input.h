#pragma once
// The input of the encode-then-draw target: nine frames of pixels around
// the origin. Read by the target, written by the seed maker.
//
// Per frame: width (byte, 0 to 63), height (byte, 0 to 119), origin column
// and row in the frame (bytes, minus 32), a colour offset (byte); then width
// times height bytes, row by row: 0 is an unpainted pixel, b otherwise the
// colour (b + offset) mod 256. Bytes past the input's end read as 0.

#include <array>
#include <cstdint>
#include <vector>

#include "fuzz_inputs.h"
#include "render/icon_encoder.h"

namespace qm::fuzz {

inline std::array<FramePixels, 9> ReadFrames(ByteCursor& in) {
    std::array<FramePixels, 9> frames;
    for (FramePixels& frame : frames) {
        frame.Width = in.U8() % 64;
        frame.Height = in.U8() % 120;
        frame.OriginX = static_cast<int>(in.U8()) - 32;
        frame.OriginY = static_cast<int>(in.U8()) - 32;
        const int offset = in.U8();
        frame.Pixels.resize(static_cast<std::size_t>(frame.Width * frame.Height));
        for (int& pixel : frame.Pixels) {
            const int b = in.U8();
            pixel = b == 0 ? UnpaintedPixel : (b + offset) % 256;
        }
    }
    return frames;
}

// The bytes ReadFrames reads back as frames. Each frame's offset is a
// colour the frame does not use, so that no colour is written as 0.
inline std::vector<std::uint8_t> WriteFrames(const std::array<FramePixels, 9>& frames) {
    std::vector<std::uint8_t> out;
    for (const FramePixels& frame : frames) {
        std::array<bool, 256> used{};
        for (const int pixel : frame.Pixels) {
            if (pixel != UnpaintedPixel) {
                used[static_cast<std::size_t>(pixel)] = true;
            }
        }
        int offset = 0;
        while (offset < 255 && used[static_cast<std::size_t>(offset)]) {
            ++offset;
        }
        out.push_back(static_cast<std::uint8_t>(frame.Width));
        out.push_back(static_cast<std::uint8_t>(frame.Height));
        out.push_back(static_cast<std::uint8_t>(frame.OriginX + 32));
        out.push_back(static_cast<std::uint8_t>(frame.OriginY + 32));
        out.push_back(static_cast<std::uint8_t>(offset));
        for (const int pixel : frame.Pixels) {
            out.push_back(pixel == UnpaintedPixel
                              ? 0
                              : static_cast<std::uint8_t>((pixel - offset + 256) % 256));
        }
    }
    return out;
}

} // namespace qm::fuzz
