#include "win32/controls.h"

#include <algorithm>
#include <string>

namespace qm::win32 {

namespace {

// A monitor that tells no refresh rate is taken as 60 Hz.
constexpr int FallbackFrameInterval = 17;
constexpr UINT_PTR FrameTimer = 1;
constexpr UINT_PTR SubclassId = 1;

} // namespace

TProgressBar::~TProgressBar() {
    if (window_ != nullptr) {
        ::KillTimer(window_, FrameTimer);
        ::RemoveWindowSubclass(window_, ControlProc, SubclassId);
    }
}

void TProgressBar::SetHandle(HWND window) {
    window_ = window;
    ::SetWindowSubclass(window_, ControlProc, SubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void TProgressBar::SetMax(int max) {
    range_.SetMax(max); // raises before anything changes
    ShowRange();
}

void TProgressBar::SetPosition(int position) {
    range_.SetPosition(position);
    ShowRange();
}

int TProgressBar::FrameInterval() const {
    if (frameInterval_ > 0) {
        return frameInterval_;
    }
    MONITORINFOEXW monitor{};
    monitor.cbSize = sizeof monitor;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor) &&
        ::EnumDisplaySettingsW(monitor.szDevice, ENUM_CURRENT_SETTINGS, &mode) &&
        mode.dmDisplayFrequency > 1) {
        return static_cast<int>((1000 + mode.dmDisplayFrequency - 1) / mode.dmDisplayFrequency);
    }
    return FallbackFrameInterval;
}

void TProgressBar::ShowRange() {
    if (window_ == nullptr) {
        return;
    }
    // A hidden bar takes each change at once: it paints nothing anyway.
    if (::IsWindowVisible(window_)) {
        if (frameRunning_) {
            changeWaiting_ = true;
            return;
        }
        frameRunning_ =
            ::SetTimer(window_, FrameTimer, static_cast<UINT>(FrameInterval()), nullptr) != 0;
    }
    HandRange();
}

void TProgressBar::HandRange() {
    changeWaiting_ = false;
    if (range_.Max() != shownMax_) {
        shownMax_ = range_.Max();
        ::SendMessageW(window_, PBM_SETRANGE32, 0, shownMax_);
    }
    // None when nothing moves.
    if (range_.Position() != shownPosition_) {
        shownPosition_ = range_.Position();
        ::SendMessageW(window_, PBM_SETPOS, static_cast<WPARAM>(shownPosition_), 0);
    }
}

void TProgressBar::SetStatusText(std::wstring text) {
    if (text == statusText_) {
        return;
    }
    statusText_ = std::move(text);
    if (window_ != nullptr) {
        ::InvalidateRect(window_, nullptr, TRUE);
    }
}

void TProgressBar::PaintStatus(HDC dc) {
    RECT client{};
    ::GetClientRect(window_, &client);
    const HGDIOBJ old = font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::DrawTextW(dc, statusText_.c_str(), static_cast<int>(statusText_.size()), &client,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (old != nullptr) {
        ::SelectObject(dc, old);
    }
}

void TProgressBar::FrameEnded() {
    if (!changeWaiting_) {
        // A quiet frame: the next change is handed over at once.
        ::KillTimer(window_, FrameTimer);
        frameRunning_ = false;
        return;
    }
    HandRange(); // the timer runs on for the next frame
}

LRESULT CALLBACK TProgressBar::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR self) {
    auto* bar = reinterpret_cast<TProgressBar*>(self);
    switch (message) {
    case WM_TIMER:
        if (wParam == FrameTimer) {
            bar->FrameEnded();
            return 0;
        }
        break;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        // A paint within a frame, an expose say, shows the range as it is
        // now: the invalidation this makes joins the paint under way.
        if (bar->changeWaiting_) {
            bar->HandRange();
        }
        if (!bar->statusText_.empty()) {
            // The bar into the paint's device context, then the text over it.
            if (message == WM_PRINTCLIENT) {
                const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
                bar->PaintStatus(reinterpret_cast<HDC>(wParam));
                return result;
            }
            PAINTSTRUCT paint{};
            const HDC dc =
                wParam != 0 ? reinterpret_cast<HDC>(wParam) : ::BeginPaint(window, &paint);
            ::DefSubclassProc(window, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
            bar->PaintStatus(dc);
            if (wParam == 0) {
                ::EndPaint(window, &paint);
            }
            return 0;
        }
        break;
    case WM_SETFONT:
        bar->font_ = reinterpret_cast<HFONT>(wParam);
        break;
    case WM_LBUTTONUP:
        if (!bar->statusText_.empty() && bar->OnStatusClick) {
            bar->OnStatusClick();
            return 0;
        }
        break;
    case WM_NCDESTROY:
        ::KillTimer(window, FrameTimer);
        ::RemoveWindowSubclass(window, ControlProc, SubclassId);
        bar->window_ = nullptr;
        bar->frameRunning_ = false;
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

void TRadioGroup::Create(HWND parent, const wchar_t* caption, std::vector<const wchar_t*> items,
                         int firstId, HFONT font) {
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    firstId_ = firstId;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first item starts the group and takes Tab; the arrows move on.
        const DWORD style =
            WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
        buttons_.push_back(::CreateWindowExW(
            0, L"BUTTON", items[i], style, 0, 0, 0, 0, parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(firstId + static_cast<int>(i))), instance,
            nullptr));
    }
    // The box last, so that it lies below its items; it takes no focus and
    // ends the items' group.
    box_ = ::CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_GROUP | BS_GROUPBOX,
                             0, 0, 0, 0, parent, nullptr, instance, nullptr);
    SetFont(font);
}

namespace {

// A radio button's text in its font, after the check mark and its gap: the
// design's widths were measured at 96 DPI and fall short at others.
int MeasuredWidth(HWND button, int dpi) {
    constexpr int CheckAndGap = 16;
    const int length = ::GetWindowTextLengthW(button);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(button, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    HDC dc = ::GetDC(button);
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), length, &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(button, dc);
    // The check mark and its gap: 16 pixels at 96 DPI, where the design's
    // widths hold every caption.
    return size.cx + ::MulDiv(CheckAndGap, dpi, 96);
}

} // namespace

void TRadioGroup::Place(const RECT& place, int captionHeight, int dpi) {
    ::MoveWindow(box_, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 TRUE);
    // The items share the height below the caption equally.
    const int count = static_cast<int>(buttons_.size());
    if (count == 0) {
        return;
    }
    const int margin = captionHeight / 2 + 4;
    const int top = place.top + captionHeight;
    const int height = (place.bottom - 4 - top) / count;
    for (int i = 0; i < count; ++i) {
        const HWND button = buttons_[static_cast<std::size_t>(i)];
        const int width =
            std::max<int>(place.right - place.left - margin - 2, MeasuredWidth(button, dpi));
        ::MoveWindow(button, place.left + margin, top + i * height, width, height, TRUE);
    }
}

void TRadioGroup::SetFont(HFONT font) {
    ::SendMessageW(box_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    for (HWND button : buttons_) {
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

void TRadioGroup::SetItemIndex(int index) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        ::SendMessageW(buttons_[i], BM_SETCHECK,
                       static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    itemIndex_ = index;
    if (index >= 0) {
        order_ = ListingOrderOfItem(index);
    }
}

int TRadioGroup::ItemOfId(int id) const {
    const int index = id - firstId_;
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? index : -1;
}

} // namespace qm::win32
