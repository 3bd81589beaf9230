#pragma once
// Encoder of icon images: nine frames, each a header and rows of skip, run
// and literal commands.

#include <array>
#include <cstdint>
#include <vector>

namespace qm::writer {

// A frame as pixels: -1 leaves a pixel unpainted (skipped), 0-255 is a colour byte.
struct IconFrame {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::vector<std::vector<int>> Rows; // Bottom = Top + Rows.size() - 1
};

// Encodes nine frames into an image the frame drawer accepts.
std::vector<std::uint8_t> EncodeIcon(const std::array<IconFrame, 9>& frames);

// A frame from its stored header fields and raw row data, for damaged or
// hand-made images: header fields as given, rowData appended after it.
struct RawFrame {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
    std::vector<std::uint8_t> RowData;
};
std::vector<std::uint8_t> EncodeRawIcon(const std::vector<RawFrame>& frames,
                                        std::uint32_t frameCount = 9);

} // namespace qm::writer
