#include "listing/paint_failures.h"

namespace qm {

void PaintFailures::Meet(std::string_view iconName, std::string_view message) {
    const bool isNew = met_.emplace(std::string(iconName), std::string(message)).second;
    if (isNew && !toShow_) {
        toShow_.emplace(message);
    }
}

std::optional<std::string> PaintFailures::EndRepaint() {
    std::optional<std::string> shown = std::move(toShow_);
    toShow_.reset();
    return shown;
}

} // namespace qm
