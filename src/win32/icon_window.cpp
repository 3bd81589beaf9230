#include "win32/icon_window.h"

#include <algorithm>
#include <cwchar>
#include <tuple>

#include "check/game_check.h"
#include "data/archive.h"
#include "data/text.h"
#include "data/win1252.h"
#include "listing/cell_painter.h"
#include "listing/grid_layout.h"
#include "render/icon_frame.h"
#include "shell/enlarge_layout.h"
#include <commdlg.h>

#include "win32/error_display.h"
#include "win32/folder_path.h"
#include "win32/icon_save.h"
#include "win32/owned_window.h"
#include "win32/text_codec.h"

namespace qm::win32 {

namespace {

constexpr int Cells = static_cast<int>(IconFrameCount);
constexpr int SavePngId = 1;
constexpr int SaveGifId = 2;

std::wstring Decoded(std::string_view text) {
    std::wstring wide;
    Windows1252ToUtf16(text, wide);
    return wide;
}

int DpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
    return dpi != 0 ? static_cast<int>(dpi) : 96;
}

bool RegisterOnce(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    if (::GetClassInfoExW(instance, IconWindow::ClassName, &type)) {
        return true;
    }
    type.cbSize = sizeof type;
    type.lpfnWndProc = OwnedWindowProc<IconWindow>;
    type.hInstance = instance;
    type.hIcon = ::LoadIconW(instance, L"MAINICON");
    type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = nullptr; // the paint covers every pixel
    type.lpszClassName = IconWindow::ClassName;
    return ::RegisterClassExW(&type) != 0;
}

} // namespace

std::wstring AskSaveFileName(HWND owner, const std::wstring& kind, const std::wstring& suggested) {
    std::wstring file = suggested;
    file.resize(32768, L'\0');
    const std::wstring extension = kind == L"PNG" ? L"png" : L"gif";
    const std::wstring what = kind == L"PNG" ? L"PNG pictures" : L"GIF animations";
    std::wstring filter = what + L" (*." + extension + L")";
    filter += L'\0';
    filter += L"*." + extension;
    filter += L'\0';
    filter += L'\0';
    const std::wstring title = L"Save as " + kind;
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!::GetSaveFileNameW(&dialog)) {
        return {};
    }
    file.resize(std::wcslen(file.c_str()));
    return file;
}

IconWindow::IconWindow(GameData& data, ErrorDisplay& errors, std::string iconName, int view,
                       SaveFileAsker askSaveFile)
    : data_(data), errors_(errors), iconName_(std::move(iconName)), view_(view),
      askSaveFile_(std::move(askSaveFile)), cell_(IconCellWidth, IconCellHeight, clSilver) {}

IconWindow::~IconWindow() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
}

int IconWindow::BottomHeight() const {
    // The status line, and the save buttons below it where they are.
    return Scaled(savePng_ != nullptr ? 64 : 30);
}

int IconWindow::Scaled(int designPixels) const {
    return ::MulDiv(designPixels, dpi_, 96);
}

std::string IconWindow::EntryName() const {
    return EnlargeEntryName(iconName_);
}

bool IconWindow::Create(HWND owner, HFONT font, const std::string& unitName) {
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    if (!RegisterOnce(instance)) {
        return false;
    }
    const std::wstring title = Decoded(EnlargeCaption(iconName_, unitName));
    ::CreateWindowExW(0, ClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL,
                      CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner, nullptr, instance, this);
    if (window_ == nullptr) {
        return false;
    }
    dpi_ = DpiOf(window_);
    status_ = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT, 0, 0, 0, 0, window_, nullptr,
                                instance, nullptr);
    ::SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (CanSaveIconPictures()) {
        const auto button = [&](const wchar_t* text, int id) {
            const HWND made = ::CreateWindowExW(
                0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
                window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
            ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
            return made;
        };
        savePng_ = button(L"Save as PNG", SavePngId);
        saveGif_ = button(L"Save as GIF", SaveGifId);
    }
    Refresh();
    // Room for the views at the preferred scale, within the monitor's work area.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const SIZE wanted = ContentSize(PreferredScale);
    RECT outer{0, 0, wanted.cx, wanted.cy + BottomHeight()};
    ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                         0);
    const int roomWidth = monitor.rcWork.right - monitor.rcWork.left - 32;
    const int roomHeight = monitor.rcWork.bottom - monitor.rcWork.top - 64;
    ::SetWindowPos(window_, nullptr, 0, 0, std::min<int>(outer.right - outer.left, roomWidth),
                   std::min<int>(outer.bottom - outer.top, roomHeight),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The largest scale whose views fit the window as it first appears.
    RECT client{};
    ::GetClientRect(window_, &client);
    int scale = EnlargeMaxScale;
    while (scale > EnlargeMinScale && (ContentSize(scale).cx > client.right ||
                                       ContentSize(scale).cy > client.bottom - BottomHeight())) {
        --scale;
    }
    SetScale(scale);
    ::ShowWindow(window_, SW_SHOW);
    return true;
}

SIZE IconWindow::ContentSize(int scale) const {
    return {2 * Scaled(Margin) + Cells * IconCellWidth * scale + (Cells - 1) * Scaled(Gap),
            2 * Scaled(Margin) + IconCellHeight * scale};
}

RECT IconWindow::CellRect(int view) const {
    int left = Scaled(Margin) + (view - 1) * (IconCellWidth * scale_ + Scaled(Gap));
    int top = Scaled(Margin);
    if (window_ != nullptr) {
        // Centred where the window is wider, scrolled where it is narrower.
        RECT client{};
        ::GetClientRect(window_, &client);
        const SIZE content = ContentSize(scale_);
        const int room = client.bottom - BottomHeight();
        left += content.cx < client.right ? (client.right - content.cx) / 2
                                          : -::GetScrollPos(window_, SB_HORZ);
        top += content.cy < room ? (room - content.cy) / 2 : -::GetScrollPos(window_, SB_VERT);
    }
    return {left, top, left + IconCellWidth * scale_, top + IconCellHeight * scale_};
}

TColor IconWindow::CellPixel(int view, int x, int y) const {
    const std::uint32_t pixel =
        unscaled_[static_cast<std::size_t>(y) * Cells * IconCellWidth +
                  static_cast<std::size_t>(view - 1) * IconCellWidth + static_cast<std::size_t>(x)];
    return RGBColor(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                    static_cast<int>(pixel & 0xFF));
}

std::wstring IconWindow::StatusText() const {
    const int length = ::GetWindowTextLengthW(status_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(status_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void IconWindow::SetStatus(const std::wstring& text) {
    ::SetWindowTextW(status_, text.c_str());
    ::ShowWindow(status_, text.empty() ? SW_HIDE : SW_SHOWNA);
}

void IconWindow::Refresh() {
    image_.clear();
    fetched_ = false;
    unreadable_ = false;
    std::string message;
    ErrorDisplay::Catch(
        [this] {
            fetched_ = data_.FetchIcon(iconName_);
            if (fetched_) {
                const ByteSpan image = data_.IconImage();
                image_.assign(image.begin(), image.end());
            }
        },
        [&](std::string_view what, std::string_view) {
            unreadable_ = true;
            message = what;
        });
    SetStatus(Decoded(EnlargeFetchText(iconName_, fetched_, unreadable_, message)));
    for (HWND button : {savePng_, saveGif_}) {
        if (button != nullptr) {
            ::EnableWindow(button, fetched_);
        }
    }
    DrawCells();
    if (window_ != nullptr) {
        ::InvalidateRect(window_, nullptr, FALSE);
    }
}

void IconWindow::DrawCells() {
    const std::string damage = PaintEnlargedViews(cell_, image_, fetched_, unreadable_, unscaled_);
    if (!damage.empty()) {
        SetStatus(Decoded(EnlargeDamageText(iconName_, damage)));
    }
}

void IconWindow::Layout() {
    RECT client{};
    ::GetClientRect(window_, &client);
    const int line = BottomHeight();
    ::MoveWindow(status_, Scaled(Margin), client.bottom - line + Scaled(4),
                 std::max<int>(0, client.right - 2 * Scaled(Margin)), Scaled(22), TRUE);
    if (savePng_ != nullptr) {
        const int top = client.bottom - Scaled(32);
        ::MoveWindow(savePng_, Scaled(Margin), top, Scaled(90), Scaled(25), TRUE);
        ::MoveWindow(saveGif_, Scaled(Margin) + Scaled(96), top, Scaled(90), Scaled(25), TRUE);
    }
    // The bars show what does not fit.
    const SIZE content = ContentSize(scale_);
    for (const auto& [bar, size, room] :
         {std::tuple{SB_HORZ, content.cx, static_cast<int>(client.right)},
          std::tuple{SB_VERT, content.cy, static_cast<int>(client.bottom - line)}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMax = size > room ? size - 1 : 0;
        info.nPage = size > room ? static_cast<UINT>(std::max(room, 1)) : 0;
        ::SetScrollInfo(window_, bar, &info, TRUE);
    }
    ::InvalidateRect(window_, nullptr, FALSE);
}

void IconWindow::SetScale(int scale) {
    scale_ = ClampedEnlargeScale(scale);
    if (window_ != nullptr) {
        Layout();
    }
}

void IconWindow::ShowView(int view) {
    if (view != view_) {
        view_ = view;
        ::InvalidateRect(window_, nullptr, FALSE);
    }
}

bool IconWindow::KeyPressed(const KeyStroke& key) {
    if (IsBound(KeyCommand::ZoomIn, KeyPlace::EnlargeWindow, key)) {
        Zoom(1);
        return true;
    }
    if (IsBound(KeyCommand::ZoomOut, KeyPlace::EnlargeWindow, key)) {
        Zoom(-1);
        return true;
    }
    return false;
}

void IconWindow::SavePng() {
    Save(static_cast<int>(IconPictureKind::Png));
}

void IconWindow::SaveGif() {
    Save(static_cast<int>(IconPictureKind::Gif));
}

void IconWindow::Save(int kind) {
    if (!fetched_ || !CanSaveIconPictures()) {
        return;
    }
    const bool png = kind == static_cast<int>(IconPictureKind::Png);
    const std::wstring suggested = Decoded(SuggestedPictureName(iconName_, png ? ".png" : ".gif"));
    const std::wstring path =
        askSaveFile_ ? askSaveFile_(window_, png ? L"PNG" : L"GIF", suggested) : std::wstring();
    if (path.empty()) {
        return;
    }
    SetStatus(SaveIconPicture(data_, {image_.data(), image_.size()}, scale_,
                              static_cast<IconPictureKind>(kind), FolderBytesFromWide(path),
                              Decoded(EntryName())));
}

void IconWindow::Paint(HDC dc) {
    RECT client{};
    ::GetClientRect(window_, &client);
    // Into a bitmap of its own first: no flicker while the scale changes.
    HDC buffer = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max<int>(client.right, 1),
                                              std::max<int>(client.bottom, 1));
    const HGDIOBJ old = ::SelectObject(buffer, bitmap);
    ::FillRect(buffer, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    if (view_ >= 1 && view_ <= Cells) {
        RECT ring = CellRect(view_);
        const int outside = Scaled(MarkWidth) + 1;
        ::InflateRect(&ring, outside, outside);
        ::FillRect(buffer, &ring, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        RECT inner = CellRect(view_);
        ::InflateRect(&inner, 1, 1);
        ::FillRect(buffer, &inner, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Cells * IconCellWidth;
    info.bmiHeader.biHeight = -IconCellHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Whole pixels, each repeated scale times.
    ::SetStretchBltMode(buffer, COLORONCOLOR);
    for (int k = 1; k <= Cells; ++k) {
        const RECT cell = CellRect(k);
        ::StretchDIBits(buffer, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top,
                        (k - 1) * IconCellWidth, 0, IconCellWidth, IconCellHeight, unscaled_.data(),
                        &info, DIB_RGB_COLORS, SRCCOPY);
    }
    ::BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
    ::SelectObject(buffer, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(buffer);
}

LRESULT IconWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window_, &paint);
        Paint(dc);
        ::EndPaint(window_, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_MOUSEWHEEL:
        if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) != 0) {
            errors_.Guard([&] { Zoom(wheel_.Turn(GET_WHEEL_DELTA_WPARAM(wParam))); });
        } else {
            ::SendMessageW(window_, WM_VSCROLL,
                           GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        }
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        ::GetScrollInfo(window_, bar, &info);
        int position = info.nPos;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            position -= Scaled(20);
            break;
        case SB_LINEDOWN:
            position += Scaled(20);
            break;
        case SB_PAGEUP:
            position -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            position += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            position = info.nTrackPos;
            break;
        default:
            break;
        }
        ::SetScrollPos(window_, bar, position, TRUE);
        ::InvalidateRect(window_, nullptr, FALSE);
        return 0;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == SavePngId) {
            errors_.Guard([this] { SavePng(); });
            return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == SaveGifId) {
            errors_.Guard([this] { SaveGif(); });
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wParam);
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

IconWindow* IconWindows::Open(HWND owner, HFONT font, std::string iconName,
                              const std::string& unitName, int view) {
    // The closed ones go now, outside their own handlers.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [](const std::unique_ptr<IconWindow>& w) { return !w->Open(); }),
                   windows_.end());
    auto window =
        std::make_unique<IconWindow>(data_, errors_, std::move(iconName), view, AskSaveFile);
    if (!window->Create(owner, font, unitName)) {
        return nullptr;
    }
    windows_.push_back(std::move(window));
    return windows_.back().get();
}

void IconWindows::ShowView(int view) {
    for (IconWindow* window : Windows()) {
        window->ShowView(view);
    }
}

void IconWindows::Refresh() {
    for (IconWindow* window : Windows()) {
        window->Refresh();
    }
}

void IconWindows::CloseAll() {
    windows_.clear();
}

IconWindow* IconWindows::Of(HWND window) const {
    const HWND root = ::GetAncestor(window, GA_ROOT);
    for (IconWindow* open : Windows()) {
        if (open->Handle() == root) {
            return open;
        }
    }
    return nullptr;
}

std::vector<IconWindow*> IconWindows::Windows() const {
    std::vector<IconWindow*> open;
    for (const std::unique_ptr<IconWindow>& window : windows_) {
        if (window->Open()) {
            open.push_back(window.get());
        }
    }
    return open;
}

} // namespace qm::win32
