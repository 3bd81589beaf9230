#pragma once
// Where a window opens, for every shell's windows (the main window, the
// problems, keys and enlarge windows): at its design place and size when
// the screen's available area holds it, else smaller and moved inside that
// area, so that no window opens running off the screen at a large scale.
// Sizes are client sizes in the shell's logical pixels; frame is what the
// window's frame and title bar add around the client area.

#include "shell/form.h"

namespace qm {

// The client size and outer top-left corner a window opens with. wanted is
// its design place (outer corner, client size); available the screen's
// area free of panels.
FormRect FitWindow(FormRect wanted, FormRect available, FormSize frame);

// What a window's frame and title bar are taken to add, where the shell
// cannot ask before the window is shown.
inline constexpr FormSize FrameAllowance{16, 40};

} // namespace qm
