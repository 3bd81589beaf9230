#pragma once
// The icon palette: the 256 colours an icon's pixel bytes stand for, read by
// the drawer, the encoder's colour match and the export library's pictures.

#include <array>

#include "render/canvas.h"

namespace qm {

// The fixed 256 colours icon images are drawn in.
extern const std::array<TColor, 256> IconPalette;

} // namespace qm
