#pragma once
// The window procedure of a window class whose windows belong to a C++
// object: the object comes as CreateWindowEx's last argument, is kept in the
// window's user data from WM_NCCREATE on, and handles every message after
// through its Handle(message, wParam, lParam), until WM_NCDESTROY, after
// which the object holds no window. Messages before WM_NCCREATE go to the
// system's default.

#include "win32/win32.h"

namespace qm::win32 {

template <class Owner>
LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* owner = static_cast<Owner*>(create->lpCreateParams);
        owner->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    }
    auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    const LRESULT result = owner->Handle(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        owner->window_ = nullptr;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    return result;
}

} // namespace qm::win32
