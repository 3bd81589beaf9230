/*
 * Places the Windows shell's windows. It reads a window's DPI through GetDpiForWindow, found at
 * run time. It converts between outer window rectangles and the client sizes the shared FitWindow
 * rule works on. It also moves a window to the rectangle a DPI change suggests.
 */
#include "win32/window_place.h"

#include "shell/window_fit.h"

namespace qm::win32 {

int DpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up once, on the first call, since a function-local static is initialised only once;
    // where user32 lacks the function the pointer is null and every call falls back to 96.
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
    // A zero from the system is also taken as 96.
    return dpi != 0 ? static_cast<int>(dpi) : 96;
}

RECT FittedOuterRect(const RECT& wanted, const RECT& area, SIZE frame) {
    const FormSize border{static_cast<int>(frame.cx), static_cast<int>(frame.cy)};
    // FitWindow works on client sizes, so the frame is taken off the wanted size here and added
    // back to the result. For example, wanted 0,0 to 800,600 with frame 16 by 39 goes in as 784 by
    // 561.
    const FormRect fitted = FitWindow(
        {wanted.left, wanted.top, static_cast<int>(wanted.right - wanted.left) - border.Width,
         static_cast<int>(wanted.bottom - wanted.top) - border.Height},
        {area.left, area.top, static_cast<int>(area.right - area.left),
         static_cast<int>(area.bottom - area.top)},
        border);
    return {fitted.Left, fitted.Top, fitted.Left + fitted.Width + border.Width,
            fitted.Top + fitted.Height + border.Height};
}

void MoveToSuggestedPlace(HWND window, LPARAM suggestedPlace) {
    // The lParam carries a pointer to a RECT; its right and bottom are turned into width and
    // height for SetWindowPos.
    const auto* suggested = reinterpret_cast<const RECT*>(suggestedPlace);
    ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace qm::win32
