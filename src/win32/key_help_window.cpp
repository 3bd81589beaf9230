/*
 * Builds the F1 keys window once and lets it be shown and hidden again. Create registers the class
 * the first time for the owner's module, creates the window hidden with this as its creation
 * parameter, fills a two-column report list from KeyHelpRows and puts the About text and a Close
 * button under it. Layout sizes the children from the client area at dpi_, and runs after Create,
 * on WM_SIZE and on WM_DPICHANGED. Close and WM_CLOSE only hide the window, so Present shows the
 * same one again; only the destructor destroys it.
 */
#include "win32/key_help_window.h"

#include <algorithm>

#include "shell/key_help.h"
#include "win32/owned_window.h"
#include "win32/text_codec.h"
#include "win32/window_place.h"

namespace qm::win32 {

namespace {

// The Close button's control id, checked in WM_COMMAND.
constexpr int CloseId = 1;

// The About lines with the system's line ends.
std::wstring WithCrLf(const std::wstring& text) {
    std::wstring result;
    for (wchar_t c : text) {
        if (c == L'\n') {
            result += L'\r';
        }
        result += c;
    }
    return result;
}

} // namespace

KeyHelpWindow::~KeyHelpWindow() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
}

bool KeyHelpWindow::Create(HWND owner, HFONT font, int dpi) {
    dpi_ = dpi;
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    // A second window in the same module finds the class already registered and skips
    // registration.
    if (!::GetClassInfoExW(instance, ClassName, &type)) {
        type.cbSize = sizeof type;
        type.lpfnWndProc = OwnedWindowProc<KeyHelpWindow>;
        type.hInstance = instance;
        type.hIcon = ::LoadIconW(instance, L"MAINICON");
        type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        // A class brush given as a system colour index must be that index plus one.
        type.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        type.lpszClassName = ClassName;
        if (::RegisterClassExW(&type) == 0) {
            return false;
        }
    }
    const std::wstring caption = WideFromUtf8(KeyHelpCaption);
    ::CreateWindowExW(0, ClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, ::MulDiv(820, dpi, 96), ::MulDiv(560, dpi, 96), owner, nullptr,
                      instance, this);
    // The handle CreateWindowExW returns is not kept; window_ has to be filled in while the window
    // is created, from the this passed above.
    if (window_ == nullptr) {
        return false;
    }
    // Made at zero size, like the other children; Layout at the end of Create gives them their
    // places.
    list_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                  LVS_NOSORTHEADER,
                              0, 0, 0, 0, window_, nullptr, instance, nullptr);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    const std::wstring about = WithCrLf(WideFromUtf8(AboutLines()));
    about_ = ::CreateWindowExW(0, L"STATIC", about.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0,
                               0, 0, window_, nullptr, instance, nullptr);
    close_ = ::CreateWindowExW(
        0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(CloseId)), instance, nullptr);
    // The TRUE asks each control to redraw in the new font.
    for (HWND control : {list_, about_, close_}) {
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    for (int c = 0; c < static_cast<int>(KeyHelpColumnTitles.size()); ++c) {
        std::wstring title = WideFromUtf8(KeyHelpColumnTitles[static_cast<std::size_t>(c)]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        // The first column is 260 design pixels wide and any other is 520, so at 144 DPI they are
        // 390 and 780.
        column.cx = ::MulDiv(c == 0 ? 260 : 520, dpi, 96);
        column.pszText = title.data();
        column.iSubItem = c;
        ListView_InsertColumn(list_, c, &column);
    }
    const std::vector<KeyHelpRow>& rows = KeyHelpRows();
    // Row r's Keys goes in column 0 as the item, and its Does goes in column 1 as the subitem.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        std::wstring keys = WideFromUtf8(rows[static_cast<std::size_t>(r)].Keys);
        std::wstring does = WideFromUtf8(rows[static_cast<std::size_t>(r)].Does);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = r;
        item.pszText = keys.data();
        ListView_InsertItem(list_, &item);
        ListView_SetItemText(list_, r, 1, does.data());
    }
    Layout();
    return true;
}

// Places the children from the bottom up: the Close button at the bottom right, the About text
// above it with half a margin between, and the list filling the rest. At 96 DPI with a client
// height of 521: bottom 512, button top 487, aboutTop 512 - 25 - 4 - 32 = 451, list height 451 - 4
// - 9 = 438.
void KeyHelpWindow::Layout() {
    RECT client{};
    ::GetClientRect(window_, &client);
    const auto scaled = [this](int pixels) { return ::MulDiv(pixels, dpi_, 96); };
    const int margin = scaled(9);
    const int button = scaled(25);
    const int about = scaled(32);
    const int bottom = client.bottom - margin;
    ::MoveWindow(close_, client.right - margin - scaled(75), bottom - button, scaled(75), button,
                 TRUE);
    const int aboutTop = bottom - button - margin / 2 - about;
    ::MoveWindow(about_, margin, aboutTop, client.right - 2 * margin, about, TRUE);
    ::MoveWindow(list_, margin, margin, client.right - 2 * margin,
                 std::max<int>(0, aboutTop - margin / 2 - margin), TRUE);
}

// A minimized window is restored; the focus goes to the list so that the arrow keys scroll it.
void KeyHelpWindow::Present() {
    ::ShowWindow(window_, ::IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(window_);
    ::SetFocus(list_);
}

void KeyHelpWindow::Close() {
    if (window_ != nullptr) {
        ::ShowWindow(window_, SW_HIDE);
    }
}

bool KeyHelpWindow::Visible() const {
    return window_ != nullptr && ::IsWindowVisible(window_);
}

std::wstring KeyHelpWindow::AboutText() const {
    const int length = ::GetWindowTextLengthW(about_);
    // One extra character for the terminator; the resize then trims to the count actually copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(about_, text.data(), length + 1)));
    return text;
}

LRESULT KeyHelpWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == CloseId && HIWORD(wParam) == BN_CLICKED) {
            Close();
            return 0;
        }
        break;
    case WM_CLOSE:
        Close(); // made once, shown again by F1
        return 0;
    case WM_DPICHANGED: {
        // The high word holds the new vertical DPI; the suggested rectangle in lParam moves the
        // window before the controls are laid out again at that DPI.
        dpi_ = HIWORD(wParam);
        MoveToSuggestedPlace(window_, lParam);
        Layout();
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace qm::win32
