#pragma once
// Where the fields of an icon image lie and what its row commands are: read
// by the drawer, written by the image writer.

#include <cstddef>
#include <cstdint>

namespace qm::icon_layout {

constexpr std::size_t FrameCountOffset = 4;
constexpr std::size_t FrameTableOffset = 8; // entry k at 8 * k, k = 1 to 9
constexpr std::size_t FrameEntrySize = 8;
constexpr std::size_t ImageHeaderSize = FrameTableOffset + 9 * FrameEntrySize;

constexpr std::size_t FrameLeftOffset = 8;
constexpr std::size_t FrameTopOffset = 12;
constexpr std::size_t FrameBottomOffset = 20;
constexpr std::size_t FrameHeaderSize = 24;

// Rows whose last stored row number exceeds this are drawn from the origin's
// own row instead of FrameTop rows below it.
constexpr std::int32_t TopOffsetLimit = 50;

constexpr std::uint8_t EndOfRow = 0;
constexpr std::uint8_t Skip = 1;    // followed by a count of 0 to 255
constexpr std::uint8_t SkipOne = 2; // even b from 4: a run of b / 2; odd b from 3: a literal
constexpr int MaxPixelsPerCommand = 127;
constexpr int MaxSkip = 255;

} // namespace qm::icon_layout
