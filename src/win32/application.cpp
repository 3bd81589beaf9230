/*
 * Routes window messages through one Dispatch step that the main loop and the pump share. The
 * OnKey hook may take a key press first, Return on a push button clicks it, keyboard navigation
 * goes to the main window, and the rest is translated and dispatched. ProcessMessages drains the
 * queue between pieces of work; Terminate and the end of Run set the flag the listing watches.
 */
#include "win32/application.h"

namespace qm::win32 {

namespace {

bool IsPushButton(HWND window) {
    wchar_t className[16] = {};
    // A class name of 16 characters or more is cut short by the buffer and so fails to match
    // "Button".
    if (::GetClassNameW(window, className, 16) == 0 || ::lstrcmpiW(className, L"Button") != 0) {
        return false;
    }
    const LONG_PTR kind = ::GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

} // namespace

void TApplication::Dispatch(MSG& message) {
    if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && OnKey &&
        OnKey(message)) {
        return;
    }
    // Return and Enter press the focused button; no button is the default.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        IsPushButton(message.hwnd)) {
        ::SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return;
    }
    if (mainWindow_ != nullptr && ::IsDialogMessageW(mainWindow_, &message)) {
        return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

void TApplication::ProcessMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Comes only once the queue is empty: leave it for the main loop.
            terminated_ = true;
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Dispatch(message);
    }
}

void TApplication::Terminate() {
    terminated_ = true;
    // quitPosted_ keeps a second Terminate from posting a second quit message.
    if (!quitPosted_) {
        quitPosted_ = true;
        ::PostQuitMessage(0);
    }
}

int TApplication::Run() {
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on an error; either ends the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        Dispatch(message);
    }
    terminated_ = true;
    return 0;
}

} // namespace qm::win32
