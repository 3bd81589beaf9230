#pragma once

#include <array>

#include "render/canvas.h"

namespace qm {

// The fixed 256 colours icon images are drawn in.
extern const std::array<TColor, 256> IconPalette;

} // namespace qm
