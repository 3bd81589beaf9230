/*
 * Runs the enlarge windows. Each IconWindow shows the views of one icon scaled up, marks the
 * chosen view with a highlight ring, scrolls when the views do not fit, zooms by key or
 * Ctrl+wheel, and saves the views as PNG or GIF. Refresh fetches the icon and draws every view
 * once into an unscaled strip; Paint only stretches each cell of that strip into a back buffer, so
 * a new scale needs no redrawing. Create sizes a new window from the work area before it is shown.
 * IconWindows owns the open windows, drops closed ones when another opens, and passes view changes
 * and refreshes to all.
 */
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
#include "win32/window_place.h"

namespace qm::win32 {

namespace {

// The number of views, one cell each in the unscaled strip.
constexpr int Cells = static_cast<int>(IconFrameCount);
// Control ids of the save buttons, matched in WM_COMMAND.
constexpr int SavePngId = 1;
constexpr int SaveGifId = 2;

// Windows-1252 text to UTF-16, for the caption and status messages.
std::wstring Decoded(std::string_view text) {
    std::wstring wide;
    Windows1252ToUtf16(text, wide);
    return wide;
}

// The name asked for with the picture's extension where its file name has
// none; the folder part stays as it is.
std::wstring WithExtension(const std::wstring& asked, std::string_view extension) {
    // Only the part after the last slash or backslash is given to WithPictureExtension, so a dot
    // in a folder name such as C:\v1.2\icon does not count as the file's extension.
    const std::size_t separator = asked.find_last_of(L"\\/");
    const std::size_t base = separator == std::wstring::npos ? 0 : separator + 1;
    return asked.substr(0, base) + WideFromFolderBytes(WithPictureExtension(
                                       FolderBytesFromWide(asked.substr(base)), extension));
}

// The folder a saved file lies in, made absolute.
std::wstring FolderOf(const std::wstring& path) {
    // Resolves against the current directory; when that fails or does not fit, the path as given
    // is used. Empty when the path has no separator.
    std::wstring full(32768, L'\0');
    const DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(length > 0 && length < full.size() ? length : 0);
    if (full.empty()) {
        full = path;
    }
    const std::size_t separator = full.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : full.substr(0, separator);
}

// Registers the class only when it is not yet registered for this instance, so every window after
// the first finds it and returns true. The class's procedure hands messages to the IconWindow
// passed as the creation parameter.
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

// Shows the save dialog with the suggested name filled in and one filter for the kind; empty when
// cancelled or when the dialog fails. The 32768-character buffer holds long paths, the filter ends
// in two nulls as the dialog needs, and OFN_NOCHANGEDIR keeps the process's current directory.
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
    // Cut at the first null, the end of the chosen name.
    file.resize(std::wcslen(file.c_str()));
    return file;
}

// cell_ is built from the cell's size and silver; saveFolder is the caller's string of the last
// save's folder, shared by all the windows that hold it.
IconWindow::IconWindow(GameData& data, ErrorDisplay& errors, std::string iconName, int view,
                       SaveFileAsker askSaveFile, std::wstring& saveFolder)
    : data_(data), errors_(errors), iconName_(std::move(iconName)), view_(view),
      askSaveFile_(std::move(askSaveFile)), saveFolder_(saveFolder),
      cell_(IconCellWidth, IconCellHeight, clSilver) {}

// Destroys the window if still open, so erasing its IconWindow also closes it.
IconWindow::~IconWindow() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
}

// Example: at 144 dpi the strip is 96 pixels with the buttons and 45 without.
int IconWindow::BottomHeight() const {
    // The status line, and the save buttons below it where they are.
    return Scaled(savePng_ != nullptr ? 64 : 30);
}

// MulDiv rounds to the nearest: 30 at 120 dpi is 37.5 and becomes 38.
int IconWindow::Scaled(int designPixels) const {
    return ::MulDiv(designPixels, dpi_, 96);
}

std::string IconWindow::EntryName() const {
    return EnlargeEntryName(iconName_);
}

// Success is judged by window_, which this method does not assign; it comes through this, given to
// CreateWindowExW as the creation parameter.
bool IconWindow::Create(HWND owner, HFONT font, const std::string& unitName,
                        const RECT& available) {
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
    // The DPI is read once the window exists, because it depends on the monitor the window is on.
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
    // Refreshing before sizing fetches the icon, sets the status text and enables the buttons.
    Refresh();
    // The shape and scale for the work area less the window's frame and what
    // the window holds below the views.
    RECT area = available;
    // An empty available rectangle means none was given; the work area of the monitor nearest the
    // owner is used.
    if (::IsRectEmpty(&area)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
        area = monitor.rcWork;
    }
    RECT frame{0, 0, 0, 0};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    // The frame an empty client gets from this window's styles: its width and height are what the
    // border adds around any client.
    const SIZE border{frame.right - frame.left, frame.bottom - frame.top};
    // First layout: the room is the area less the border and the bottom strip, with a scale of at
    // most EnlargeOpenMaxScale.
    layout_ =
        ChooseEnlargeLayout({static_cast<int>(area.right - area.left - border.cx),
                             static_cast<int>(area.bottom - area.top - border.cy) - BottomHeight()},
                            EnlargeOpenMaxScale, dpi_);
    scale_ = layout_.Scale;
    RECT corner{};
    ::GetWindowRect(window_, &corner);
    const SIZE content = ContentSize(scale_);
    // The window keeps its default top-left corner and is sized to the content; FittedOuterRect
    // then moves or shrinks it into the area.
    const RECT place =
        FittedOuterRect({corner.left, corner.top, corner.left + content.cx + border.cx,
                         corner.top + content.cy + BottomHeight() + border.cy},
                        area, border);
    ::SetWindowPos(window_, nullptr, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Where even the smallest views do not fit, the scale for the room the
    // window has, no larger than chosen; the bars show the rest.
    const RECT views = ViewsRect();
    // When the window was shrunk below the content, a second layout picks a scale for the real
    // room, no larger than the first.
    if (ContentSize(scale_).cx > views.right || ContentSize(scale_).cy > views.bottom) {
        layout_ = ChooseEnlargeLayout(
            {static_cast<int>(views.right), static_cast<int>(views.bottom)}, scale_, dpi_);
    }
    // SetScale places the controls and bars before the window shows; the marked view is then
    // scrolled into sight.
    SetScale(layout_.Scale);
    ::ShowWindow(window_, SW_SHOW);
    ShowMarkedView();
    return true;
}

SIZE IconWindow::ContentSize(int scale) const {
    const FormSize size = EnlargeContentSize(layout_.Columns, layout_.Rows, scale, dpi_);
    return {size.Width, size.Height};
}

RECT IconWindow::ViewsRect() const {
    RECT client{};
    ::GetClientRect(window_, &client);
    client.bottom = std::max<LONG>(0, client.bottom - BottomHeight());
    return client;
}

RECT IconWindow::CellRect(int view) const {
    // The layout at the present scale; before the window exists only the layout's own position is
    // used.
    EnlargeLayout shown = layout_;
    shown.Scale = scale_;
    const FormRect cell = EnlargeCellRect(shown, view, dpi_);
    int left = cell.Left;
    int top = cell.Top;
    if (window_ != nullptr) {
        // Centred where the window is larger, scrolled where it is smaller.
        const RECT room = ViewsRect();
        const SIZE content = ContentSize(scale_);
        // Example: content 500 wide in a room 700 wide is moved right by 100; content 900 wide in
        // 700 is moved left by the scroll position instead.
        left += content.cx < room.right ? (room.right - content.cx) / 2
                                        : -::GetScrollPos(window_, SB_HORZ);
        top += content.cy < room.bottom ? (room.bottom - content.cy) / 2
                                        : -::GetScrollPos(window_, SB_VERT);
    }
    return {left, top, left + cell.Width, top + cell.Height};
}

// unscaled_ holds one row of all cells side by side: pixel (x, y) of view k is at y * Cells *
// IconCellWidth + (k - 1) * IconCellWidth + x, as 0x00RRGGBB.
TColor IconWindow::CellPixel(int view, int x, int y) const {
    const std::uint32_t pixel =
        unscaled_[static_cast<std::size_t>(y) * Cells * IconCellWidth +
                  static_cast<std::size_t>(view - 1) * IconCellWidth + static_cast<std::size_t>(x)];
    return RGBColor(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                    static_cast<int>(pixel & 0xFF));
}

std::wstring IconWindow::StatusText() const {
    const int length = ::GetWindowTextLengthW(status_);
    // The extra character leaves room for the terminator GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(status_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Empty text hides the status line; otherwise it shows without being activated.
void IconWindow::SetStatus(const std::wstring& text) {
    ::SetWindowTextW(status_, text.c_str());
    ::ShowWindow(status_, text.empty() ? SW_HIDE : SW_SHOWNA);
}

void IconWindow::Refresh() {
    // Fetches again from the data, so a changed game file is shown. The save buttons are enabled
    // only when the fetch worked, and the fetch message may be replaced by DrawCells's damage
    // text.
    EnlargedIcon icon = FetchEnlargedIcon(data_, iconName_);
    image_ = std::move(icon.Image);
    fetched_ = icon.Fetched;
    unreadable_ = icon.Unreadable;
    const std::string message = std::move(icon.Message);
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
    // Draws every view into unscaled_; damage found while drawing replaces the fetch status.
    const std::string damage = PaintEnlargedViews(cell_, image_, fetched_, unreadable_, unscaled_);
    if (!damage.empty()) {
        SetStatus(Decoded(EnlargeDamageText(iconName_, damage)));
    }
}

void IconWindow::PlaceControls() {
    RECT client{};
    ::GetClientRect(window_, &client);
    const int line = BottomHeight();
    // The status line sits 4 design pixels into the bottom strip; the buttons sit 32 above the
    // client's bottom, 96 apart.
    const int margin = Scaled(EnlargeMargin);
    ::MoveWindow(status_, margin, client.bottom - line + Scaled(4),
                 std::max<int>(0, client.right - 2 * margin), Scaled(22), TRUE);
    if (savePng_ != nullptr) {
        const int top = client.bottom - Scaled(32);
        ::MoveWindow(savePng_, margin, top, Scaled(90), Scaled(25), TRUE);
        ::MoveWindow(saveGif_, margin + Scaled(96), top, Scaled(90), Scaled(25), TRUE);
    }
    // The bars show what does not fit, decided from the client area without
    // them, so that the decision stays when a bar shown or hidden resizes it.
    const LONG_PTR style = ::GetWindowLongPtrW(window_, GWL_STYLE);
    const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    const int width = client.right + ((style & WS_VSCROLL) != 0 ? barWidth : 0);
    const int height = client.bottom - line + ((style & WS_HSCROLL) != 0 ? barHeight : 0);
    const SIZE content = ContentSize(scale_);
    bool across = content.cx > width;
    bool down = content.cy > height;
    // A shown bar takes room from the other side. Example: content 500x500, width 510, height 480,
    // 17-pixel bars: down is set, so across tests 500 > 493, which is true, and both bars show.
    across = across || (down && content.cx > width - barWidth);
    down = down || (across && content.cy > height - barHeight);
    for (const auto& [bar, size, room, shown] :
         {std::tuple{SB_HORZ, content.cx, width - (down ? barWidth : 0), across},
          std::tuple{SB_VERT, content.cy, height - (across ? barHeight : 0), down}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        // A hidden bar gets an empty range; a shown one spans the content, with a page of the room
        // left beside the other bar, at least 1.
        info.nMax = shown ? size - 1 : 0;
        info.nPage = shown ? static_cast<UINT>(std::max(room, 1)) : 0;
        ::SetScrollInfo(window_, bar, &info, TRUE);
        ::ShowScrollBar(window_, bar, shown);
    }
    ::InvalidateRect(window_, nullptr, FALSE);
}

void IconWindow::SetScale(int scale) {
    // Clamped to the allowed scales; before the window exists only scale_ changes.
    scale_ = ClampedEnlargeScale(scale);
    if (window_ != nullptr) {
        PlaceControls();
    }
}

void IconWindow::Zoom(int steps) {
    // Zooming then scrolls the marked view back into sight.
    SetScale(ZoomedScale(scale_, steps));
    ShowMarkedView();
}

void IconWindow::ShowView(int view) {
    // Only a different view repaints and scrolls.
    if (view != view_) {
        view_ = view;
        ::InvalidateRect(window_, nullptr, FALSE);
        ShowMarkedView();
    }
}

// Sets only the position; the repaint reads it back through CellRect.
void IconWindow::ScrollTo(int bar, int position) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS; // the bar keeps it within its range
    info.nPos = position;
    ::SetScrollInfo(window_, bar, &info, TRUE);
    ::InvalidateRect(window_, nullptr, FALSE);
}

// Scrolls each bar just enough to bring the marked view's ring into the room, and only along a
// side whose content does not fit.
void IconWindow::ShowMarkedView() {
    if (window_ == nullptr || view_ < 1 || view_ > Cells) {
        return;
    }
    EnlargeLayout shown = layout_;
    shown.Scale = scale_;
    const FormRect sight = EnlargeSightRect(shown, view_, dpi_);
    const RECT room = ViewsRect();
    const SIZE content = ContentSize(scale_);
    // A bar only where the views do not fit; else they are centred.
    if (content.cx > room.right) {
        ScrollTo(SB_HORZ, ScrollToShow(::GetScrollPos(window_, SB_HORZ),
                                       static_cast<int>(room.right), sight.Left, sight.Width));
    }
    if (content.cy > room.bottom) {
        ScrollTo(SB_VERT, ScrollToShow(::GetScrollPos(window_, SB_VERT),
                                       static_cast<int>(room.bottom), sight.Top, sight.Height));
    }
}

// Keys are matched against the enlarge window's bindings; true tells the caller the key was used.
bool IconWindow::KeyPressed(const KeyStroke& key) {
    if (IsBound(KeyCommand::ZoomIn, KeyPlace::EnlargeWindow, key)) {
        Zoom(1);
        return true;
    }
    if (IsBound(KeyCommand::ZoomOut, KeyPlace::EnlargeWindow, key)) {
        Zoom(-1);
        return true;
    }
    if (IsBound(KeyCommand::CloseWindow, KeyPlace::EnlargeWindow, key)) {
        ::DestroyWindow(window_); // the main window forgets it at its next open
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

// kind is an IconPictureKind as int. Nothing is saved without a fetched icon or in a build that
// cannot save; no asker or a cancelled dialog ends the save without a message.
void IconWindow::Save(int kind) {
    if (!fetched_ || !CanSaveIconPictures()) {
        return;
    }
    const bool png = kind == static_cast<int>(IconPictureKind::Png);
    const char* extension = png ? ".png" : ".gif";
    const std::wstring name = Decoded(SuggestedPictureName(iconName_, extension));
    // Where the last picture went, as the user is likely to save the next.
    const std::wstring suggested = saveFolder_.empty() ? name : saveFolder_ + L'\\' + name;
    const std::wstring asked =
        askSaveFile_ ? askSaveFile_(window_, png ? L"PNG" : L"GIF", suggested) : std::wstring();
    if (asked.empty()) {
        return;
    }
    // The chosen name gets the extension when it has none and goes on as folder bytes; only a
    // successful save moves the remembered folder.
    const std::wstring path = WithExtension(asked, extension);
    const IconSaveResult saved = SaveIconPicture(data_, {image_.data(), image_.size()}, scale_,
                                                 static_cast<IconPictureKind>(kind),
                                                 FolderBytesFromWide(path), Decoded(EntryName()));
    if (saved.Saved) {
        saveFolder_ = FolderOf(path);
    }
    SetStatus(saved.Status);
}

// Every paint makes and frees a compatible bitmap of the client's size, at least 1x1.
void IconWindow::Paint(HDC dc) {
    RECT client{};
    ::GetClientRect(window_, &client);
    // Into a bitmap of its own first: no flicker while the scale changes.
    HDC buffer = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max<int>(client.right, 1),
                                              std::max<int>(client.bottom, 1));
    const HGDIOBJ old = ::SelectObject(buffer, bitmap);
    ::FillRect(buffer, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    // The ring: the cell grown by the scaled mark width plus 1 is filled in the highlight colour,
    // then the cell grown by 1 is filled back in the face colour, leaving a highlight frame with a
    // one-pixel gap around the cell.
    if (view_ >= 1 && view_ <= Cells) {
        RECT ring = CellRect(view_);
        const int outside = Scaled(MarkWidth) + 1; // as EnlargeSightRect counts it
        ::InflateRect(&ring, outside, outside);
        ::FillRect(buffer, &ring, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        RECT inner = CellRect(view_);
        ::InflateRect(&inner, 1, 1);
        ::FillRect(buffer, &inner, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    // Describes unscaled_ as one top-down row of all the cells; each StretchDIBits below takes one
    // cell's columns of it.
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
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        // The background is not erased, because Paint covers the whole client.
        return 1;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_MOUSEWHEEL:
        // Ctrl+wheel zooms by the steps wheel_ gives for the delta; a plain wheel scrolls one line
        // per message, up or down by the delta's sign, whatever its size.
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
        // Line steps are 20 design pixels and page steps one page; ScrollTo leaves keeping the
        // position in range to the bar.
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
            // nTrackPos holds the full thumb position, where wParam's high word has only 16 bits.
            position = info.nTrackPos;
            break;
        default:
            break;
        }
        ScrollTo(bar, position);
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
        // The new DPI is in the high word; the window takes the suggested rectangle, then places
        // its controls and bars again at the same scale.
        dpi_ = HIWORD(wParam);
        MoveToSuggestedPlace(window_, lParam);
        PlaceControls();
        ShowMarkedView();
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

// Closed windows are removed before a new one is made, not in their own handlers while those still
// run; a window whose Create fails is dropped and null returned.
IconWindow* IconWindows::Open(HWND owner, HFONT font, std::string iconName,
                              const std::string& unitName, int view) {
    // The closed ones go now, outside their own handlers.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [](const std::unique_ptr<IconWindow>& w) { return !w->Open(); }),
                   windows_.end());
    auto window = std::make_unique<IconWindow>(data_, errors_, std::move(iconName), view,
                                               AskSaveFile, SaveFolder);
    if (!window->Create(owner, font, unitName, Available)) {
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
    // Maps any child control to its top-level window before matching, so a button's handle finds
    // its enlarge window.
    const HWND root = ::GetAncestor(window, GA_ROOT);
    for (IconWindow* open : Windows()) {
        if (open->Handle() == root) {
            return open;
        }
    }
    return nullptr;
}

// Only the open windows; closed ones stay in windows_ until the next Open or CloseAll.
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
