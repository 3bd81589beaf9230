#pragma once
// The page's error display: the shared error-box rule (shell/error_boxes.h)
// over one modal dialog of the page per box, captioned with the
// application's title; the box waits for its OK while the page's events
// (repaints among them) go on.

#include <string>
#include <string_view>

#include "shell/error_boxes.h"

namespace qm::web {

class PageEvents;

class ErrorDisplay : private ErrorBoxShell, public ErrorBoxes {
public:
    ErrorDisplay(std::string title, PageEvents& events);
    // The main window is on screen once the page shows its folder.
    void SetOwnerOnScreen(bool onScreen) { ownerOnScreen_ = onScreen; }

private:
    // ErrorBoxShell
    bool OwnerOnScreen() const override { return ownerOnScreen_; }
    void Present(bool owned, std::string_view text, std::string_view concerns) override;
    bool PostWaitingPaintError() override;

    std::string title_;
    PageEvents& events_;
    bool ownerOnScreen_ = false;
};

} // namespace qm::web
