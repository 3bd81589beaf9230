#pragma once
// An icon's nine views as the frames of an animated GIF that loops, each on
// the grid's silver cell or transparent, painted by the strip painter the
// PNG export uses. quillmark-tool export --gif and the enlarge window's
// "Save as GIF" use it; the GIF itself comes from gif_codec.h.

#include <cstdint>
#include <vector>

#include "data/bytes.h"
#include "render/icon_frame.h"

namespace qm {

constexpr int DefaultDelayMs = 150;

// The GIF of one icon into out; false, with nothing made, when the drawer
// refuses the image (report says why). Raises EQuillError when the GIF
// cannot be made.
bool EncodeGif(ByteSpan image, int scale, bool transparent, int delayMs,
               std::vector<std::uint8_t>& out, FrameReport& report);

} // namespace qm
