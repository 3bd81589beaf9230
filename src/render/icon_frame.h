#pragma once
// Decoding and drawing one frame of an icon image (nine frames, run-length
// encoded rows) onto a Canvas.

#include <array>
#include <cstdint>

#include "data/bytes.h"
#include "render/canvas.h"

namespace qm {

constexpr std::uint32_t IconFrameCount = 9;

// Where a drawing found the image broken, for tools that check icons.
enum class FrameDamage {
    None,
    FrameCountNotNine, // the image is refused
    ShorterThanHeader, // too short for its frame count or frame table; refused
    FramePastData,     // the frame's header does not lie within the image
    RowsRunOut,        // the data ends before the frame's last row does
};

struct FrameReport {
    FrameDamage Damage = FrameDamage::None;
    std::uint32_t FrameCount = 0; // as stored, once the image is long enough to hold it
};

// Draws frame `frame` (1 to 9) of `image` with its origin at (X, Y).
// False, with nothing painted, when the image does not hold exactly nine
// frames, is too short for its frame table, or frame is outside 1 to 9.
// Reads never leave `image`: damaged data stops the drawing where it runs out.
// When `report` is given it says what, if anything, was broken.
bool DrawIconFrame(int X, int Y, int frame, Canvas& surface, ByteSpan image,
                   FrameReport* report = nullptr);

// The same, each colour byte b painted in colours[b] instead of the icon
// palette's: a table whose entry b is b itself tells a tool (the sheets)
// which byte painted each pixel, where the palette's equal colours cannot.
bool DrawIconFrameInColours(int X, int Y, int frame, Canvas& surface, ByteSpan image,
                            const std::array<TColor, 256>& colours, FrameReport* report = nullptr);

} // namespace qm
