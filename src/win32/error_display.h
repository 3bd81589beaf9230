#pragma once
// The application's error display: the system's message box with the stop
// icon and one OK button. Every handler runs inside Guard, which catches at
// the handler's edge, so nothing throws through the system's dispatch.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "data/text.h" // WithClosingPeriod
#include "shell/error_boxes.h"
#include "shell/handler_edge.h"
#include "win32/win32.h"

namespace qm::win32 {

// The program file's name without folder and from its first period on, every
// character after the first in lower case: "C:\Games\quillmark.exe" -> "quillmark".
std::wstring ApplicationTitle(std::wstring_view programPath);

// Binds the error boxes' rule (shell/error_boxes.h) to the system: the
// message box and a message posted to the main window.
class ErrorDisplay : private ErrorBoxShell {
public:
    // Shows one error: caption, the message and the file it concerns (empty
    // when none); the default is the message box, the file below the
    // message after an empty line.
    using Presenter = std::function<void(HWND owner, const std::wstring& caption,
                                         const std::wstring& text, const std::wstring& concerns)>;

    explicit ErrorDisplay(std::wstring title, Presenter presenter = {});

    const std::wstring& Title() const { return title_; }
    // Owner of the boxes once it is on screen; it receives the posted paint errors.
    void SetMainWindow(HWND window) { mainWindow_ = window; }

    // Shows message (bytes, Windows-1252) now, with the closing period rule,
    // and below it the file it concerns (UTF-8, as the folder argument is).
    void Show(std::string_view message, std::string_view concerns = {}) {
        boxes_.Show(message, concerns);
    }

    template <class Body> bool Guard(Body&& body) {
        return Catch(body, [this](std::string_view message, std::string_view concerns) {
            Show(message, concerns);
        });
    }

    template <class Body, class Report> static bool Catch(Body&& body, Report&& report) {
        return CatchAtHandlerEdge(body, report);
    }

    // For paint handlers: shows message once the paint has returned (a
    // message posted to the main window); while a box is up or one is
    // waiting, it is dropped, and so it is before the main window exists.
    void QueuePaintError(std::string_view message, std::string_view concerns = {}) {
        boxes_.QueuePaintError(message, concerns);
    }
    // The main window calls this for the posted message.
    void ShowQueuedPaintError() { boxes_.ShowWaitingPaintError(); }
    bool BoxUp() const { return boxes_.BoxUp(); }

    // Posted to the main window for a queued paint error.
    static constexpr UINT PaintErrorMessage = WM_APP + 1;

private:
    // ErrorBoxShell
    bool OwnerOnScreen() const override;
    void Present(bool owned, std::string_view text, std::string_view concerns) override;
    bool PostWaitingPaintError() override;

    std::wstring title_;
    Presenter presenter_;
    HWND mainWindow_ = nullptr;
    ErrorBoxes boxes_{*this};
};

} // namespace qm::win32
