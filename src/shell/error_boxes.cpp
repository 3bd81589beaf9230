#include "shell/error_boxes.h"

#include <utility>

#include "data/text.h"

namespace qm {

void ErrorBoxes::Show(std::string_view message, std::string_view concerns) {
    const std::string text = WithClosingPeriod(std::string(message));
    const bool owned = shell_.OwnerOnScreen();
    const bool outerBox = !boxUp_;
    boxUp_ = true;
    try {
        shell_.Present(owned, text, concerns);
    } catch (...) {
        // A failing presenter must not take the event loop down with it.
    }
    if (outerBox) {
        boxUp_ = false;
    }
}

void ErrorBoxes::QueuePaintError(std::string_view message, std::string_view concerns) {
    if (boxUp_ || paintErrorWaiting_) {
        return;
    }
    waitingMessage_.assign(message);
    waitingConcerns_.assign(concerns);
    paintErrorWaiting_ = true;
    bool posted = false;
    try {
        posted = shell_.PostWaitingPaintError();
    } catch (...) {
        // Taken as not posted: a paint handler raises nothing.
    }
    if (!posted) {
        paintErrorWaiting_ = false;
    }
}

void ErrorBoxes::ShowWaitingPaintError() {
    if (!paintErrorWaiting_) {
        return;
    }
    paintErrorWaiting_ = false;
    // A box that came up meanwhile (another handler's error) takes its place.
    if (!boxUp_) {
        const std::string message = std::move(waitingMessage_);
        const std::string concerns = std::move(waitingConcerns_);
        Show(message, concerns);
    }
}

} // namespace qm
