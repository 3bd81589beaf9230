#pragma once
// Encoder of icon images: nine frames, each a header and rows of skip, run
// and literal commands.
//
// The commands, the header and the frame table are written by the image
// writer of the render layer (render/icon_encoder.h); these are the shapes
// tests and the demo generator hand it. Layout written: 4 unused bytes (0),
// FrameCount, the frame table (entry k at 8 * k: FrameOffset, then 4 unused
// bytes), then the frames in order, each a 24-byte header (unused fields 0;
// FrameLeft at 8, FrameTop at 12, FrameBottom at 20) followed by its row data. Invalid arguments
// throw std::invalid_argument.

#include <array>
#include <cstdint>
#include <vector>

namespace qm::writer {

constexpr int IconSkip = -1; // a pixel the frame leaves unpainted

// A frame as pixels: IconSkip leaves a pixel unpainted, 0-255 is a colour byte.
// The drawer puts row i (from 0) at Y + Top + 1 + i while Bottom <= 50, and at
// Y + 1 + i once Bottom exceeds 50.
struct IconFrame {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::vector<std::vector<int>> Rows; // Bottom = Top + Rows.size() - 1
};

// One row's commands, ending with 0, in the fewest bytes: skips (1 s, or 2
// for a single pixel) for unpainted pixels, runs (even b, up to 127 pixels)
// and literals (odd b, up to 127 pixels); see qm::EncodeIconRow.
std::vector<std::uint8_t> EncodeIconRow(const std::vector<int>& pixels);

// Encodes nine frames into an image the frame drawer accepts.
std::vector<std::uint8_t> EncodeIcon(const std::array<IconFrame, 9>& frames);

// A frame from its stored header fields and raw row data, for damaged or
// hand-made images: header fields as given, RowData appended after it.
struct RawFrame {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
    std::vector<std::uint8_t> RowData;
};

// Up to nine frames; table entry k points at frames[k - 1], and entries with
// no frame given hold FrameOffset 0. frameCount is stored as given.
std::vector<std::uint8_t> EncodeRawIcon(const std::vector<RawFrame>& frames,
                                        std::uint32_t frameCount = 9);

// Byte offsets of the fields, for tests that damage an image on purpose.
constexpr std::size_t IconFrameCountOffset = 4;
constexpr std::size_t IconFrameTableEntry(int k) {
    return 8 * static_cast<std::size_t>(k);
}
constexpr std::size_t IconImageHeaderSize = 80;
constexpr std::size_t IconFrameHeaderSize = 24;

} // namespace qm::writer
