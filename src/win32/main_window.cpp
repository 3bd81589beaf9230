#include "win32/main_window.h"

#include <string>
#include <vector>

#include "data/win1252.h"
#include "listing/grid_layout.h"
#include "listing/listing_build.h"
#include "shell/view_steps.h"
#include "win32/application.h"
#include "win32/error_display.h"
#include "win32/owned_window.h"
#include "win32/text_codec.h"

namespace qm::win32 {

namespace {

RECT ToRect(const FormRect& place) {
    return {place.Left, place.Top, place.Right(), place.Bottom()};
}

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
    return ScaledToDpi(designPixels, dpi_);
}

void TForm1::MakeFont() {
    HFONT previous = font_;
    // "MS Sans Serif" 8 points: 11 pixels high at 96 DPI. The system's
    // smoothing (ClearType where the user has it) applies.
    const std::wstring face = WideFromUtf8(MainForm.FontFace);
    font_ = ::CreateFontW(-Scaled(MainForm.FontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, face.c_str());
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
    const std::wstring caption = WideFromUtf8(MainWindowCaption());
    window_ = ::CreateWindowExW(0, ClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, MainForm.Left,
                                MainForm.Top, MainForm.OuterSize.Width, MainForm.OuterSize.Height,
                                nullptr, nullptr, instance, this);
    if (window_ == nullptr) {
        return false;
    }
    dpi_ = DpiOf(window_);
    MakeFont();
    errors_.SetMainWindow(window_);
    application_.SetMainWindow(window_);

    // Made in the design's tab order, which the system's Tab follows: the
    // grid, the hidden combo box, the progress bar (no focus), the buttons,
    // the radio group.
    const auto menuId = [](int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); };
    for (const FormControl& control : MainForm.Controls) {
        const DWORD shown = control.Shown ? WS_VISIBLE : 0;
        const std::wstring text = WideFromUtf8(control.Caption);
        switch (control.Id) {
        case FormControlId::sg: {
            std::vector<int> widths;
            for (int width : GridColumnWidths) {
                widths.push_back(Scaled(width));
            }
            sg.SetMetrics(widths, Scaled(GridRowHeight));
            sg.Create(window_, IdGrid, ToRect(control.Design), font_);
            break;
        }
        case FormControlId::cbNames: {
            cbNames = ::CreateWindowExW(0, L"COMBOBOX", L"",
                                        WS_CHILD | shown | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL,
                                        0, 0, 0, 0, window_, menuId(IdNames), instance, nullptr);
            std::u16string item;
            for (std::string_view name : control.Items) {
                Windows1252ToUtf16(name, item);
                ::SendMessageW(cbNames, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            }
            ::SetWindowTextW(cbNames, text.c_str()); // its items are a table, never shown
            break;
        }
        case FormControlId::progBar: {
            const HWND progress =
                ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | shown, 0, 0, 0, 0, window_,
                                  menuId(IdProgress), instance, nullptr);
            ::SendMessageW(progress, PBM_SETRANGE32, 0, 0);
            progBar.SetHandle(progress);
            break;
        }
        case FormControlId::Button1:
        case FormControlId::Button2: {
            // Plain push buttons: neither is the default.
            const bool go = control.Id == FormControlId::Button1;
            const HWND button = ::CreateWindowExW(
                0, L"BUTTON", text.c_str(), WS_CHILD | shown | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0,
                0, window_, menuId(go ? IdButton1 : IdButton2), instance, nullptr);
            (go ? Button1 : Button2) = button;
            break;
        }
        case FormControlId::rgSort: {
            std::vector<std::wstring> items;
            for (std::string_view item : control.Items) {
                items.push_back(WideFromUtf8(item));
            }
            std::vector<const wchar_t*> itemTexts;
            for (const std::wstring& item : items) {
                itemTexts.push_back(item.c_str());
            }
            rgSort.Create(window_, text.c_str(), itemTexts, IdSortFirst, font_);
            rgSort.SetItemIndex(control.ItemIndex);
            break;
        }
        }
    }
    MakeFont();

    // The design size at this monitor's DPI.
    ::SetWindowPos(window_, nullptr, Scaled(MainForm.Left), Scaled(MainForm.Top),
                   Scaled(MainForm.OuterSize.Width), Scaled(MainForm.OuterSize.Height),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    ::SetFocus(sg.Handle());
    return true;
}

void TForm1::UseDesignClientSize() {
    const FormSize client = ScaledToDpi(MainForm.ClientSize, dpi_);
    RECT outer{0, 0, client.Width, client.Height};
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
    const FormSize size{static_cast<int>(client.right), static_cast<int>(client.bottom)};
    const auto place = [&](FormControlId control) {
        return PlaceInClient(MainForm[control], size, dpi_);
    };
    const auto move = [](HWND control, const FormRect& r) {
        ::MoveWindow(control, r.Left, r.Top, r.Width, r.Height, TRUE);
    };
    move(sg.Handle(), place(FormControlId::sg));
    move(cbNames, place(FormControlId::cbNames));
    move(progBar.Handle(), place(FormControlId::progBar));
    move(Button1, place(FormControlId::Button1));
    move(Button2, place(FormControlId::Button2));
    rgSort.Place(ToRect(place(FormControlId::rgSort)), Scaled(15));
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
    FrameIndex = NextView(FrameIndex);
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
        errors_.ShowWaitingPaintError();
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
