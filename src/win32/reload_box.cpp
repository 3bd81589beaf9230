/*
 * Shows modeless error boxes that look like the system's message box: an error icon, wrapped text
 * and an OK button, centred over the owner and shown without taking the focus. ReloadErrorBoxes
 * owns each box's object; a box closes by destroying its own window, which leaves its object with
 * a null handle. Show erases such objects at its next call, outside the box's own handlers;
 * CloseAll destroys the ones still open through their destructors. Up lists the open boxes and
 * TextOf reads one's text back.
 */
#include "win32/reload_box.h"

#include <algorithm>

#include "win32/owned_window.h"

namespace qm::win32 {

namespace {

// TextOf finds the text control with GetDlgItem through this id.
constexpr int TextId = 1;

} // namespace

// One box: its window, and a message handler that closes it on OK, IDCANCEL or the caption's
// close.
class ReloadErrorBox {
public:
    ReloadErrorBox() = default;
    // Destroys the window only while it is still open; OwnedWindowProc clears window_ on
    // WM_NCDESTROY.
    ~ReloadErrorBox() {
        if (window_ != nullptr) {
            ::DestroyWindow(window_);
        }
    }
    ReloadErrorBox(const ReloadErrorBox&) = delete;
    ReloadErrorBox& operator=(const ReloadErrorBox&) = delete;

    bool Create(HWND owner, HFONT font, int dpi, const std::wstring& caption,
                const std::wstring& text);
    HWND Handle() const { return window_; }

private:
    template <class Owner>
    friend LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        // Destroying the window leaves this object in place until ReloadErrorBoxes erases it.
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED &&
                (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                ::DestroyWindow(window_);
                return 0;
            }
            break;
        case WM_CLOSE:
            ::DestroyWindow(window_);
            return 0;
        case WM_SETFOCUS:
            ::SetFocus(::GetDlgItem(window_, IDOK)); // Return presses OK
            return 0;
        case WM_CTLCOLORSTATIC:
            ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        default:
            break;
        }
        return ::DefWindowProcW(window_, message, wParam, lParam);
    }

    HWND window_ = nullptr;
};

// The class is registered the first time a box is made in the owner's module.
bool ReloadErrorBox::Create(HWND owner, HFONT font, int dpi, const std::wstring& caption,
                            const std::wstring& text) {
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    if (!::GetClassInfoExW(instance, ReloadErrorBoxes::ClassName, &type)) {
        type.cbSize = sizeof type;
        type.lpfnWndProc = OwnedWindowProc<ReloadErrorBox>;
        type.hInstance = instance;
        type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        type.lpszClassName = ReloadErrorBoxes::ClassName;
        if (::RegisterClassExW(&type) == 0) {
            return false;
        }
    }
    // At 120 DPI scaled(12) is 15.
    const auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, dpi, 96); };
    // The text's size in the window's font, up to a third of the screen wide.
    RECT textRect{0, 0, std::max<int>(scaled(200), ::GetSystemMetrics(SM_CXSCREEN) / 3), 0};
    // DT_CALCRECT keeps the width and grows the height to the wrapped text measured in the box's
    // font; the owner's DC is given its old font back.
    HDC dc = ::GetDC(owner);
    const HGDIOBJ old = ::SelectObject(dc, font);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    ::SelectObject(dc, old);
    ::ReleaseDC(owner, dc);
    const int margin = scaled(12);
    const int icon = ::GetSystemMetrics(SM_CXICON);
    const int buttonWidth = scaled(75);
    const int buttonHeight = scaled(23);
    const int textLeft = margin + icon + margin;
    // The text or the button decides the width: at 96 DPI with a 32-pixel icon and 300 of text, 56
    // + 300 + 12 = 368 against 99.
    const int clientWidth =
        std::max<int>(textLeft + textRect.right + margin, buttonWidth + 2 * margin);
    // Short text is still given the icon's height.
    const int bodyHeight = std::max<int>(icon, textRect.bottom);
    const int clientHeight = margin + bodyHeight + margin + buttonHeight + margin;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The client size becomes the outer size for this style and frame.
    RECT outer{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME);
    // Over the middle of its owner, as the system's boxes stand.
    RECT ownerRect{};
    ::GetWindowRect(owner, &ownerRect);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int left = (ownerRect.left + ownerRect.right - width) / 2;
    const int top = (ownerRect.top + ownerRect.bottom - height) / 2;
    ::CreateWindowExW(WS_EX_DLGMODALFRAME, ReloadErrorBoxes::ClassName, caption.c_str(), style,
                      left, top, width, height, owner, nullptr, instance, this);
    // OwnedWindowProc set window_ during creation; still null means creation failed.
    if (window_ == nullptr) {
        return false;
    }
    const HWND iconControl =
        ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, icon,
                          icon, window_, nullptr, instance, nullptr);
    ::SendMessageW(iconControl, STM_SETICON,
                   reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_ERROR)), 0);
    const HWND textControl = ::CreateWindowExW(
        0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
        textLeft, margin, textRect.right, textRect.bottom, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(TextId)), instance, nullptr);
    const HWND ok = ::CreateWindowExW(
        0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
        clientWidth - margin - buttonWidth, clientHeight - margin - buttonHeight, buttonWidth,
        buttonHeight, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance,
        nullptr);
    // The icon control shows no text and gets no font.
    for (HWND control : {textControl, ok}) {
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    // Shown without taking the focus from where the user works.
    ::ShowWindow(window_, SW_SHOWNOACTIVATE);
    return true;
}

ReloadErrorBoxes::ReloadErrorBoxes() = default;

ReloadErrorBoxes::~ReloadErrorBoxes() = default;

// A box whose Create fails is dropped and nothing is shown.
void ReloadErrorBoxes::Show(HWND owner, HFONT font, int dpi, const std::wstring& caption,
                            const std::wstring& text, const std::wstring& concerns) {
    // The closed ones go now, outside their own handlers.
    boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(),
                                [](const std::unique_ptr<ReloadErrorBox>& box) {
                                    return box->Handle() == nullptr;
                                }),
                 boxes_.end());
    auto box = std::make_unique<ReloadErrorBox>();
    // With concerns, a blank line separates them from the text: "X" and "Y" give "X\n\nY".
    const std::wstring shown = concerns.empty() ? text : text + L"\n\n" + concerns;
    if (box->Create(owner, font, dpi, caption, shown)) {
        boxes_.push_back(std::move(box));
    }
}

// Each destructor destroys its box's window if it is still open.
void ReloadErrorBoxes::CloseAll() {
    boxes_.clear();
}

// Boxes already closed but not yet erased are left out.
std::vector<HWND> ReloadErrorBoxes::Up() const {
    std::vector<HWND> up;
    for (const std::unique_ptr<ReloadErrorBox>& box : boxes_) {
        if (box->Handle() != nullptr) {
            up.push_back(box->Handle());
        }
    }
    return up;
}

// Works on any box handle with a TextId child; the buffer has room for the terminator and is cut
// to the count actually copied.
std::wstring ReloadErrorBoxes::TextOf(HWND box) {
    const HWND text = ::GetDlgItem(box, TextId);
    const int length = ::GetWindowTextLengthW(text);
    std::wstring result(static_cast<std::size_t>(length) + 1, L'\0');
    result.resize(static_cast<std::size_t>(::GetWindowTextW(text, result.data(), length + 1)));
    return result;
}

} // namespace qm::win32
