#include "win32/main_window.h"

#include <algorithm>

#include "listing/grid_layout.h"
#include "listing/listing_build.h"
#include "win32/application.h"
#include "win32/error_display.h"
#include "win32/owned_window.h"
#include "win32/text_codec.h"

namespace qm::win32 {

namespace {

// The design places, at 96 DPI, in the client area.
constexpr RECT GridPlace{8, 72, 8 + 635, 72 + 305};
constexpr RECT NamesPlace{216, 176, 216 + 145, 176 + 21};
constexpr RECT ProgressPlace{8, 384, 8 + 635, 384 + 17};
constexpr RECT Button1Place{8, 8, 8 + 75, 8 + 25};
constexpr RECT Button2Place{8, 40, 8 + 75, 40 + 25};
constexpr RECT SortPlace{96, 8, 96 + 137, 8 + 57};

TColor SystemColor(int index) {
    return static_cast<TColor>(::GetSysColor(index) & 0x00FFFFFFu);
}

// The monitor's DPI for window, where the system can say (Windows 10 1607
// on); 96 otherwise.
int DpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
    return dpi != 0 ? static_cast<int>(dpi) : 96;
}

} // namespace

bool TForm1::RegisterClass(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = OwnedWindowProc<TForm1>;
    type.hInstance = instance;
    type.hIcon = ::LoadIconW(instance, L"MAINICON");
    type.hIconSm = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXSMICON),
                                                   ::GetSystemMetrics(SM_CYSMICON), 0));
    type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    type.lpszClassName = ClassName;
    return ::RegisterClassExW(&type) != 0 && TStringGrid::RegisterClass(instance);
}

TForm1::TForm1(GameData& data, ErrorDisplay& errors, TApplication& application)
    : sg(errors, paintFailures_, {GridColumnWidths.begin(), GridColumnWidths.end()}, GridRowHeight,
         GridInitialRowCount),
      data_(data), errors_(errors), application_(application) {
    sg.OnDrawCell = [this](Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                           TGridDrawState State) { sgDrawCell(canvas, ACol, ARow, Rect, State); };
}

TForm1::~TForm1() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
}

int TForm1::Scaled(int designPixels) const {
    return ::MulDiv(designPixels, dpi_, 96);
}

void TForm1::MakeFont() {
    HFONT previous = font_;
    // "MS Sans Serif" 8 points: 11 pixels high at 96 DPI. The system's
    // smoothing (ClearType where the user has it) applies.
    font_ = ::CreateFontW(-Scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    for (HWND control : {cbNames, Button1, Button2, progBar.Handle()}) {
        if (control != nullptr) {
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        }
    }
    if (rgSort.Box() != nullptr) {
        rgSort.SetFont(font_);
    }
    sg.SetFont(font_);
    if (previous != nullptr) {
        ::DeleteObject(previous);
    }
}

bool TForm1::Create(HINSTANCE instance) {
    window_ = ::CreateWindowExW(0, ClassName, Caption, WS_OVERLAPPEDWINDOW, DesignLeft, DesignTop,
                                DesignWidth, DesignHeight, nullptr, nullptr, instance, this);
    if (window_ == nullptr) {
        return false;
    }
    dpi_ = DpiOf(window_);
    MakeFont();
    errors_.SetMainWindow(window_);
    application_.SetMainWindow(window_);

    // Created in tab order: the grid, the hidden combo box, the progress bar
    // (no focus), the buttons, the radio group.
    std::vector<int> widths;
    for (int width : GridColumnWidths) {
        widths.push_back(Scaled(width));
    }
    sg.SetMetrics(widths, Scaled(GridRowHeight));
    sg.Create(window_, IdGrid, GridPlace, font_);

    cbNames = ::CreateWindowExW(
        0, L"COMBOBOX", L"", WS_CHILD | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdNames)), instance, nullptr);
    std::u16string item;
    for (std::string_view name : ClassNames) {
        DecodeGameText(name, item);
        ::SendMessageW(cbNames, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    ::SetWindowTextW(cbNames, L"cbNames"); // its items are a table, never shown

    const HWND progress = ::CreateWindowExW(
        0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdProgress)), instance, nullptr);
    ::SendMessageW(progress, PBM_SETRANGE32, 0, 0);
    progBar.SetHandle(progress);

    // Plain push buttons: neither is the default.
    Button1 = ::CreateWindowExW(
        0, L"BUTTON", L"GO", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdButton1)), instance, nullptr);
    Button2 = ::CreateWindowExW(
        0, L"BUTTON", L"Next View", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdButton2)), instance, nullptr);
    rgSort.Create(window_, L"Sorting", {L"Class, Country, Name", L"Icon, Country, Name"},
                  IdSortFirst, font_);
    rgSort.SetItemIndex(0);
    MakeFont();

    // The design size at this monitor's DPI.
    ::SetWindowPos(window_, nullptr, Scaled(DesignLeft), Scaled(DesignTop), Scaled(DesignWidth),
                   Scaled(DesignHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    ::SetFocus(sg.Handle());
    return true;
}

void TForm1::UseDesignClientSize() {
    RECT outer{0, 0, Scaled(DesignClientWidth), Scaled(DesignClientHeight)};
    ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    ::SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    Layout();
}

// Controls that follow the right or bottom edge keep their design distance
// to it; the others keep their place.
void TForm1::Layout() {
    if (window_ == nullptr || sg.Handle() == nullptr) {
        return;
    }
    RECT client{};
    ::GetClientRect(window_, &client);
    const int growRight = client.right - Scaled(DesignClientWidth);
    const int growDown = client.bottom - Scaled(DesignClientHeight);
    const auto place = [this](const RECT& design) {
        return RECT{Scaled(design.left), Scaled(design.top), Scaled(design.right),
                    Scaled(design.bottom)};
    };
    const auto move = [](HWND control, const RECT& r) {
        ::MoveWindow(control, r.left, r.top, std::max(0L, r.right - r.left),
                     std::max(0L, r.bottom - r.top), TRUE);
    };
    RECT grid = place(GridPlace);
    grid.right += growRight;
    grid.bottom += growDown;
    move(sg.Handle(), grid);
    move(cbNames, place(NamesPlace));
    RECT progress = place(ProgressPlace);
    progress.right += growRight;
    progress.top += growDown;
    progress.bottom += growDown;
    move(progBar.Handle(), progress);
    move(Button1, place(Button1Place));
    move(Button2, place(Button2Place));
    rgSort.Place(place(SortPlace), Scaled(15));
}

void TForm1::Show(int showCommand) {
    // The show event comes before the window is on screen; a minimized start
    // waits for the first restore.
    if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE ||
        showCommand == SW_SHOWMINNOACTIVE) {
        awaitingRestore_ = true;
    } else {
        RunStartupLoad();
    }
    ::ShowWindow(window_, showCommand);
    ::UpdateWindow(window_);
}

void TForm1::RunStartupLoad() {
    session_.WindowShown();
}

void TForm1::FormShow() {
    session_.FormShow();
}

void TForm1::FormClose() {
    session_.FormClose();
}

void TForm1::Button1Click() {
    session_.Go();
}

void TForm1::SessionBinding::ShowError(std::string_view message, std::string_view concerns) {
    form_.errors_.Show(message, concerns);
}

int TForm1::SessionBinding::SortIndex() const {
    return form_.rgSort.ItemIndex();
}

void TForm1::SessionBinding::BuildListing() {
    ListingControls controls{form_.sg,           form_.progBar,    form_.rgSort.Order(),
                             form_.application_, form_.FrameIndex, form_.ListingGeneration};
    RunListingBuild(form_.data_, controls);
}

void TForm1::sgDrawCell(Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                        TGridDrawState State) {
    GridColors colors;
    colors.Color = SystemColor(COLOR_WINDOW);
    colors.FixedColor = SystemColor(COLOR_BTNFACE);
    colors.Highlight = SystemColor(COLOR_HIGHLIGHT);
    colors.WindowText = SystemColor(COLOR_WINDOWTEXT);
    PaintGridCell(data_, sg.Model(), colors, FrameIndex, canvas, ACol, ARow, Rect, State);
}

void TForm1::Button2Click() {
    ++FrameIndex;
    if (FrameIndex == 10) {
        FrameIndex = 1;
    }
    sg.InvalidateGrid();
}

void TForm1::Command(int id, int code) {
    if (code != BN_CLICKED) {
        return;
    }
    if (id == IdButton1) {
        errors_.Guard([this] { Button1Click(); });
    } else if (id == IdButton2) {
        errors_.Guard([this] { Button2Click(); });
    } else if (const int item = rgSort.ItemOfId(id); item >= 0) {
        rgSort.SetItemIndex(item);
    }
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            if (awaitingRestore_) {
                awaitingRestore_ = false;
                RunStartupLoad(); // a minimized start, restored for the first time
            }
            Layout();
        }
        return 0;
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wParam);
        MakeFont();
        std::vector<int> widths;
        for (int width : GridColumnWidths) {
            widths.push_back(Scaled(width));
        }
        sg.SetMetrics(widths, Scaled(GridRowHeight));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // The radio group and the buttons stand on the window's button face.
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    case WM_PRINTCLIENT: {
        // Themed controls draw the window's background behind them this way.
        RECT client{};
        ::GetClientRect(window_, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
        return 0;
    }
    case ErrorDisplay::PaintErrorMessage:
        errors_.ShowQueuedPaintError();
        return 0;
    case WM_CLOSE:
        session_.WindowClosing();
        // The window stays until the message loop has returned; a listing
        // build below this handler sees the flag after its current row.
        application_.Terminate();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // Logging off ends the program without closing the window.
        if (wParam != 0) {
            application_.Terminate();
        }
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace qm::win32
