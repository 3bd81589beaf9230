/*
 * Picks the one paint failure a repaint shows: Meet records each icon-name and message pair and
 * keeps the first new one, and EndRepaint hands it out, passing just one box across nested builds.
 */
#include "listing/paint_failures.h"

namespace qm {

void PaintFailures::Meet(std::string_view iconName, std::string_view message,
                         std::string_view concerns) {
    // second is false for a pair met before, so a repeat waits for Forget.
    const bool isNew = met_.emplace(std::string(iconName), std::string(message)).second;
    if (isNew && !toShow_) {
        toShow_.emplace(message);
        toShowConcerns_.assign(concerns);
    }
}

void PaintFailures::BuildStarted() {
    if (building_++ == 0) {
        shownInBuild_ = false;
    }
}

void PaintFailures::BuildEnded() {
    if (building_ > 0) {
        --building_;
    }
}

std::optional<std::string> PaintFailures::EndRepaint() {
    std::optional<std::string> shown = std::move(toShow_);
    toShow_.reset();
    if (shown && building_ > 0) {
        // Remembered as met all the same; the build's first box was its one.
        if (shownInBuild_) {
            shown.reset();
        }
        shownInBuild_ = true;
    }
    shownConcerns_ = shown ? std::move(toShowConcerns_) : std::string();
    toShowConcerns_.clear();
    return shown;
}

} // namespace qm
