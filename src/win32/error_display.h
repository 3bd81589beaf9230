#pragma once
// The application's error display: the system's message box with the stop
// icon and one OK button. Every handler runs inside Guard, which catches at
// the handler's edge, so nothing throws through the system's dispatch.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "shell/error_boxes.h"
#include "win32/win32.h"

namespace qm::win32 {

// The program file's name without folder and from its first period on, every
// character after the first in lower case: "C:\Games\quillmark.exe" -> "quillmark".
std::wstring ApplicationTitle(std::wstring_view programPath);

// Binds the error boxes' rule (shell/error_boxes.h) to the system: the
// message box and a message posted to the main window.
class ErrorDisplay : private ErrorBoxShell, public ErrorBoxes {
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

    // Posted to the main window for the waiting paint error, which it
    // hands to ShowWaitingPaintError.
    static constexpr UINT PaintErrorMessage = WM_APP + 1;

private:
    // ErrorBoxShell
    bool OwnerOnScreen() const override;
    void Present(bool owned, std::string_view text, std::string_view concerns) override;
    bool PostWaitingPaintError() override;

    std::wstring title_;
    Presenter presenter_;
    HWND mainWindow_ = nullptr;
};

} // namespace qm::win32
