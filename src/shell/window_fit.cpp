#include "shell/window_fit.h"

#include <algorithm>

namespace qm {

FormRect FitWindow(FormRect wanted, FormRect available, FormSize frame) {
    const int width = std::max(1, std::min(wanted.Width, available.Width - frame.Width));
    const int height = std::max(1, std::min(wanted.Height, available.Height - frame.Height));
    // The design corner where the whole window fits there; else as far
    // toward it as the area allows.
    const int left = std::clamp(wanted.Left, available.Left,
                                std::max(available.Left, available.Right() - width - frame.Width));
    const int top = std::clamp(wanted.Top, available.Top,
                               std::max(available.Top, available.Bottom() - height - frame.Height));
    return {left, top, width, height};
}

} // namespace qm
