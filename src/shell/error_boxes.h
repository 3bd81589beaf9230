#pragma once
// The error boxes' rule, for both shells' error displays (qt/error_display,
// win32/error_display): which box comes up, when, and over which owner. A
// shell gives only the box itself and a way to run something once the
// running handler has returned (QTimer::singleShot, PostMessageW).
//
// - A handler's error is shown at once, with the closing period added; one
//   that comes while a box is up (an event the box's loop ran) is shown all
//   the same, over it.
// - A paint handler's error waits until the paint has returned. While a box
//   is up, or one paint error already waits, it is dropped: a repaint under
//   a box would bring up box after box.
// - A waiting paint error whose turn comes while a box is up (another
//   handler's error came meanwhile, and its box ran the events) is dropped
//   too: that box took its place.
// - When the shell cannot post at all, the paint error is dropped and
//   nothing is left waiting, so the next one may try again.
// - A box has the main window as owner only while the window is on screen:
//   the start-up load's boxes come before it is.

#include <string>
#include <string_view>

#include "shell/handler_edge.h"

namespace qm {

class ErrorBoxShell {
public:
    virtual ~ErrorBoxShell() = default;
    // Whether the main window is on screen now.
    virtual bool OwnerOnScreen() const = 0;
    // Shows one box and returns once it is answered. text: the message
    // (bytes, Windows-1252) with its closing period; concerns: the file it
    // concerns ("equip97.eqp in /games/vostrel", file-name bytes; empty
    // when none). owned: the main window is its owner.
    virtual void Present(bool owned, std::string_view text, std::string_view concerns) = 0;
    // Has ErrorBoxes::ShowWaitingPaintError called once the running handler
    // has returned. False when nothing can be posted.
    virtual bool PostWaitingPaintError() = 0;
};

// Each shell's error display is one of these over its own ErrorBoxShell.
class ErrorBoxes {
public:
    explicit ErrorBoxes(ErrorBoxShell& shell) : shell_(shell) {}
    ErrorBoxes(const ErrorBoxes&) = delete;
    ErrorBoxes& operator=(const ErrorBoxes&) = delete;

    // Runs a handler's body; an error leaving it is shown. False when body
    // raised.
    template <class Body> bool Guard(Body&& body) {
        return CatchAtHandlerEdge(body,
                                  [this](std::string_view message, std::string_view concerns) {
                                      Show(message, concerns);
                                  });
    }
    // The one catch at a handler's edge, for handlers that report otherwise
    // (paint handlers queue): every error becomes its message, handed to
    // report. False when body raised.
    template <class Body, class Report> static bool Catch(Body&& body, Report&& report) {
        return CatchAtHandlerEdge(body, report);
    }

    // A handler's error: its box now (message: bytes, Windows-1252; the
    // closing period is added). An error the presenter raises goes no
    // further: it must not take the event loop down.
    void Show(std::string_view message, std::string_view concerns = {});
    // A paint handler's error: its box once the paint has returned, or none.
    void QueuePaintError(std::string_view message, std::string_view concerns = {});
    // The posted turn of the waiting paint error.
    void ShowWaitingPaintError();

    bool BoxUp() const { return boxUp_; }
    bool PaintErrorWaiting() const { return paintErrorWaiting_; }

private:
    ErrorBoxShell& shell_;
    bool boxUp_ = false;
    bool paintErrorWaiting_ = false;
    std::string waitingMessage_;
    std::string waitingConcerns_;
};

} // namespace qm
