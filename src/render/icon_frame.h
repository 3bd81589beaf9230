#pragma once
// Decoding and drawing one frame of an icon image (nine frames, run-length
// encoded rows) onto a Canvas.

#include <cstdint>

#include "data/bytes.h"
#include "render/canvas.h"

namespace qm {

constexpr std::uint32_t IconFrameCount = 9;

// Draws frame `frame` (1 to 9) of `image` with its origin at (X, Y).
// False, with nothing painted, when the image does not hold exactly nine
// frames, is too short for its frame table, or frame is outside 1 to 9.
// Reads never leave `image`: damaged data stops the drawing where it runs out.
bool DrawIconFrame(int X, int Y, int frame, Canvas& surface, ByteSpan image);

} // namespace qm
