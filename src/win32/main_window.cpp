/*
 * Builds and runs the main window: it registers the window class, makes the child controls from
 * the MainForm design table, scales and places them for the monitor's DPI, and routes commands,
 * keys, timers, drops and posted messages to their handlers. Most user actions go through
 * session_, which calls back into the form through SessionBinding to build the listing, clear the
 * grid, watch files and report errors. Work that must not run inside a callback, such as opening a
 * dropped folder, a waiting reload or self-closing paint errors, is posted back to the window as a
 * private message and handled later in Handle. RegisterClass must succeed before Create, and
 * Create before Show. The destructor closes the owned windows before destroying its own window and
 * font.
 */
#include "win32/main_window.h"

#include <string>
#include <vector>

#include "data/text.h"
#include "data/win1252.h"
#include "listing/grid_layout.h"
#include "listing/listing_build.h"
#include "shell/column_widths.h"
#include "shell/enlarge_layout.h"
#include "shell/key_help.h"
#include "shell/view_steps.h"
#include "win32/application.h"
#include "win32/error_display.h"
#include "win32/folder_dialog.h"
#include "win32/folder_open.h"
#include "win32/folder_path.h"
#include "win32/folder_watch.h"
#include "win32/grid_copy.h"
#include "win32/keys.h"
#include "win32/owned_window.h"
#include "win32/problems_window.h"
#include "win32/text_codec.h"
#include "win32/window_place.h"

namespace qm::win32 {

namespace {

// FormRect keeps a position and a size, while a Win32 RECT wants both edges, so Right() and
// Bottom() supply the far edges.
RECT ToRect(const FormRect& place) {
    return {place.Left, place.Top, place.Right(), place.Bottom()};
}

// GetSysColor returns a COLORREF; the mask keeps only its red, green and blue bytes before the
// cast to TColor.
TColor SystemColor(int index) {
    return static_cast<TColor>(::GetSysColor(index) & 0x00FFFFFFu);
}

// EM_GETSEL reports the selection as start and end character positions; equal positions mean a
// bare caret with no text selected.
bool FieldHasSelection(HWND field) {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return start != end;
}

} // namespace

// The grid's window class is registered only if the main class succeeded, because && stops at the
// first false; either failure makes the whole call return false.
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
    // A class background may be given as a system color index plus one, so the client area is
    // filled with the button face color.
    type.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    type.lpszClassName = ClassName;
    return ::RegisterClassExW(&type) != 0 && TStringGrid::RegisterClass(instance);
}

// The two stored lambdas decide how the context menu is tracked and how a folder is chosen;
// ShowGridMenu and AskForFolder treat an empty function as no choice.
TForm1::TForm1(GameData& data, ErrorDisplay& errors, TApplication& application)
    : sg(errors, paintFailures_, {GridColumnWidths.begin(), GridColumnWidths.end()}, GridRowHeight,
         GridInitialRowCount),
      IconViews(data, errors), TrackMenu([](HWND owner, HMENU menu, POINT screen) {
          // TPM_RETURNCMD makes TrackPopupMenu return the chosen item's id, or 0 when the menu is
          // dismissed, instead of sending WM_COMMAND.
          return static_cast<UINT>(::TrackPopupMenu(menu,
                                                    TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                    screen.x, screen.y, 0, owner, nullptr));
      }),
      ChooseFolder([](HWND owner, const std::wstring& current) {
          return qm::win32::ChooseFolder(current, owner);
      }),
      data_(data), errors_(errors), application_(application) {
    sg.OnOpenRow = [this](int row) { OpenIconWindow(row); };
    sg.OnContextMenu = [this](POINT screen) { ShowGridMenu(screen); };
    // When the session says paint errors close themselves, the error is stored and a message
    // posted, so it is shown after the paint has returned; otherwise the error display queues it.
    sg.OnPaintError = [this](const std::string& message, const std::string& concerns) {
        if (!session_.PaintErrorsCloseThemselves()) {
            errors_.QueuePaintError(message, concerns);
            return;
        }
        selfClosingErrors_.emplace_back(message, concerns);
        ::PostMessageW(window_, SelfClosingErrorMessage, 0, 0);
    };
    sg.OnDrawCell = [this](Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                           TGridDrawState State) { sgDrawCell(canvas, ACol, ARow, Rect, State); };
}

// Owned windows and the folder watch go first, while window_ still exists; the font is deleted
// last, because the child controls keep using its handle until they are destroyed with the window.
TForm1::~TForm1() {
    watch_.reset();
    ProblemsView.reset();
    KeysView.reset();
    ReloadBoxes.CloseAll();
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
}

// During Create this runs before the grid window exists, and then only the design widths are
// scaled; once the grid has a handle, FitColumns also fits them to its current width.
void TForm1::ScaleGrid() {
    std::vector<int> widths;
    for (int width : GridColumnWidths) {
        widths.push_back(Scaled(width));
    }
    sg.SetMetrics(widths, Scaled(GridRowHeight));
    RECT grid{};
    if (sg.Handle() != nullptr && ::GetWindowRect(sg.Handle(), &grid)) {
        FitColumns(grid.right - grid.left);
    }
}

// Wider than designed, the grid gives the spare width to the unit names.
void TForm1::FitColumns(int gridWidth) {
    std::vector<int> widths;
    // The grid width is turned back into design pixels at 96 DPI before the design widths are
    // chosen: 1200 pixels at 144 DPI give 800 design pixels, whose widths are then scaled up
    // again.
    for (int width : GridColumnWidthsFor(::MulDiv(gridWidth, 96, dpi_))) {
        widths.push_back(Scaled(width));
    }
    // SetMetrics runs only when some column width differs, so a resize that keeps every width
    // leaves the grid's metrics alone. widths must have at least ColCount entries.
    bool same = true;
    for (int col = 0; col < sg.Model().ColCount(); ++col) {
        same = same && sg.Model().ColWidth(col) == widths[static_cast<std::size_t>(col)];
    }
    if (!same) {
        sg.SetMetrics(widths, Scaled(GridRowHeight));
    }
}

int TForm1::Scaled(int designPixels) const {
    return ScaledToDpi(designPixels, dpi_);
}

void TForm1::MakeFont() {
    // The old font is kept until every control has the new one, so no control is left holding a
    // deleted handle.
    HFONT previous = font_;
    // "MS Sans Serif" 8 points: 11 pixels high at 96 DPI. The system's
    // smoothing (ClearType where the user has it) applies.
    const std::wstring face = WideFromUtf8(MainForm.FontFace);
    // A negative height asks GDI for that character height rather than cell height, in pixels
    // scaled to the window's DPI.
    font_ = ::CreateFontW(-Scaled(MainForm.FontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, face.c_str());
    // Controls not yet made are skipped; Create calls this once before the controls exist and
    // again after.
    for (HWND control : {cbNames, Button1, Button2, progBar.Handle()}) {
        if (control != nullptr) {
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        }
    }
    if (rgSort.Box() != nullptr) {
        rgSort.SetFont(font_);
    }
    sg.SetFont(font_);
    findBar.SetFont(font_);
    // The problems window exists only after it is first shown, so its summary and list get the new
    // font only then.
    if (ProblemsView != nullptr) {
        for (HWND control : {ProblemsView->Summary(), ProblemsView->List()}) {
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        }
    }
    if (previous != nullptr) {
        ::DeleteObject(previous);
    }
}

bool TForm1::Create(HINSTANCE instance) {
    const std::wstring caption = WideFromUtf8(MainWindowCaption());
    window_ = ::CreateWindowExW(0, ClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, MainForm.Left,
                                MainForm.Top, MainForm.OuterSize.Width, MainForm.OuterSize.Height,
                                nullptr, nullptr, instance, this);
    // On failure nothing else is made; main reports the error and returns 1.
    if (window_ == nullptr) {
        return false;
    }
    // The DPI can be read only once the window exists, and every Scaled value below depends on it.
    dpi_ = DpiOf(window_);
    MakeFont();
    errors_.SetMainWindow(window_);
    application_.SetMainWindow(window_);

    // Made in the design's tab order, which the system's Tab follows: the
    // grid, the hidden combo box, the progress bar (no focus), the buttons,
    // the radio group.
    const auto menuId = [](int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); };
    // Each control is made with zero size; Layout gives it its place once all of them exist.
    for (const FormControl& control : MainForm.Controls) {
        const DWORD shown = control.Shown ? WS_VISIBLE : 0;
        const std::wstring text = WideFromUtf8(control.Caption);
        switch (control.Id) {
        case FormControlId::sg: {
            ScaleGrid();
            // Widths are scaled before the grid window is made, so it starts with the metrics for
            // this DPI.
            sg.Create(window_, IdGrid, ToRect(control.Design), font_);
            break;
        }
        case FormControlId::cbNames: {
            cbNames = ::CreateWindowExW(0, L"COMBOBOX", L"",
                                        WS_CHILD | shown | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL,
                                        0, 0, 0, 0, window_, menuId(IdNames), instance, nullptr);
            std::u16string item;
            for (std::string_view name : control.Items) {
                // The design's items are Windows-1252 bytes, converted to UTF-16 for the combo
                // box.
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
            // The find field in its place, hidden; in the tab order after it.
            findBar.Create(window_, IdFindField, font_, progress);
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
            // All wide strings are built first, so the pointers taken next stay valid: growing
            // items after taking c_str() could move them. items must outlive the Create call.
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
    // This second call also gives the font to the controls made without one: the combo box and the
    // two buttons.
    MakeFont();

    // The design size at this monitor's DPI.
    // The design's place and size where the monitor's work area holds them.
    RECT frame{0, 0, 0, 0};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    // The work area leaves out the taskbar; the nearest monitor is used even when the window lies
    // off every screen.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    // The design rectangle scaled to this DPI; the frame size goes in separately so
    // FittedOuterRect can keep the outer window inside the work area.
    const RECT wanted{Scaled(MainForm.Left), Scaled(MainForm.Top),
                      Scaled(MainForm.Left) + Scaled(MainForm.OuterSize.Width),
                      Scaled(MainForm.Top) + Scaled(MainForm.OuterSize.Height)};
    const RECT place = FittedOuterRect(wanted, monitor.rcWork,
                                       {frame.right - frame.left, frame.bottom - frame.top});
    ::SetWindowPos(window_, nullptr, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Places the controls for the final size even when SetWindowPos leaves the size as it was.
    Layout();
    ::SetFocus(sg.Handle());

    cellTips.Create();
    MakeButtonTips(instance);
    // The watch reports through the window: Handle forwards FolderWatch::SignalMessage and its
    // QuietTimer back to it.
    watch_ = std::make_unique<FolderWatch>(window_);
    watch_->OnChange = [this] { session_.FilesChanged(); };
    watch_->OnSignal = [this] { session_.FilesSignalled(); };
    progBar.OnStatusClick = [this] { errors_.Guard([this] { ShowProblems(); }); };
    ::DragAcceptFiles(window_, TRUE);
    // Key messages reach KeyPressed through the application; its result tells whether the key was
    // taken.
    application_.OnKey = [this](const MSG& message) { return KeyPressed(message); };
    return true;
}

// The buttons' tooltips name their keys.
void TForm1::MakeButtonTips(HINSTANCE instance) {
    buttonTips_ =
        ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance, nullptr);
    // Without the tooltip window the buttons simply have no tips. The maximum width set next makes
    // long tips wrap onto several lines.
    if (buttonTips_ == nullptr) {
        return;
    }
    ::SendMessageW(buttonTips_, TTM_SETMAXTIPWIDTH, 0, Scaled(400));
    for (const auto& [button, tip] :
         {std::pair{Button1, GoButtonTip}, std::pair{Button2, NextViewButtonTip}}) {
        std::wstring text = WideFromUtf8(tip);
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // TTF_IDISHWND makes uId the button's handle, so the whole button is the tool;
        // TTF_SUBCLASS lets the tooltip see the mouse over it without relayed messages.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(button);
        tool.lpszText = text.data();
        ::SendMessageW(buttonTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Reads back a button's tip; the buffer holds at most 511 characters plus a terminator, and a
// button without a tip gives an empty string because the buffer starts zeroed.
std::wstring TForm1::ButtonTip(HWND button) const {
    wchar_t text[512] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = text;
    ::SendMessageW(buttonTips_, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// The scaled design client size becomes an outer size through the window's frame; SWP_NOMOVE keeps
// the window where it is.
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
    // WM_SIZE arrives during CreateWindowExW, before any control exists; then there is nothing to
    // place.
    if (window_ == nullptr || sg.Handle() == nullptr) {
        return;
    }
    RECT client{};
    ::GetClientRect(window_, &client);
    const FormSize size{static_cast<int>(client.right), static_cast<int>(client.bottom)};
    // PlaceInClient turns a control's design rectangle into its place in a client of this size at
    // this DPI.
    const auto place = [&](FormControlId control) {
        return PlaceInClient(MainForm[control], size, dpi_);
    };
    const auto move = [](HWND control, const FormRect& r) {
        ::MoveWindow(control, r.Left, r.Top, r.Width, r.Height, TRUE);
    };
    const FormRect gridPlace = place(FormControlId::sg);
    move(sg.Handle(), gridPlace);
    // Columns are fitted to the width the grid has just been given.
    FitColumns(gridPlace.Width);
    move(cbNames, place(FormControlId::cbNames));
    move(progBar.Handle(), place(FormControlId::progBar));
    findBar.Place(ToRect(place(FormControlId::progBar)));
    move(Button1, place(FormControlId::Button1));
    move(Button2, place(FormControlId::Button2));
    rgSort.Place(ToRect(place(FormControlId::rgSort)), Scaled(15), dpi_);
}

void TForm1::Show(int showCommand) {
    // The show event comes before the window is on screen; a minimized start
    // waits for the first restore.
    if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE ||
        showCommand == SW_SHOWMINNOACTIVE) {
        // Handle runs the startup load on the first WM_SIZE that is not a minimize.
        awaitingRestore_ = true;
    } else {
        // The load starts before ShowWindow, which sends the show and size messages.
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

// SessionBinding is the session's view of the form: each member forwards to one of the form's
// controls or services.
void TForm1::SessionBinding::ShowError(std::string_view message, std::string_view concerns) {
    form_.errors_.Show(message, concerns);
}

int TForm1::SessionBinding::SortIndex() const {
    return form_.rgSort.ItemIndex();
}

void TForm1::SessionBinding::BuildListing() {
    form_.progBar.SetStatusText({}); // the plain bar while the build runs
    ListingControls controls{form_.sg,           form_.progBar,    form_.rgSort.Order(),
                             form_.application_, form_.FrameIndex, form_.ListingGeneration};
    RunListingBuild(form_.data_, controls);
}

void TForm1::SessionBinding::SetSortIndex(int index) {
    form_.rgSort.SetItemIndex(index);
}

// After a build the open enlarge windows follow the current view, and the status text replaces the
// plain bar.
void TForm1::SessionBinding::ListingEnded() {
    form_.IconViews.ShowView(form_.FrameIndex);
    form_.ShowWhere();
}

void TForm1::SessionBinding::CloseOtherWindows() {
    form_.IconViews.CloseAll();
    if (form_.ProblemsView != nullptr) {
        form_.ProblemsView->Close();
    }
}

const GridModel& TForm1::SessionBinding::Grid() const {
    return form_.sg.Model();
}

void TForm1::SessionBinding::SetCurrentCell(int col, int row, bool extend) {
    form_.sg.SetCurrentCell(col, row, extend);
}

void TForm1::SessionBinding::SetTopRow(int row) {
    form_.sg.SetTopRow(row);
}

void TForm1::SessionBinding::InvalidateGrid() {
    form_.sg.InvalidateGrid();
}

int TForm1::SessionBinding::View() const {
    return form_.FrameIndex;
}

void TForm1::SessionBinding::SetView(int view) {
    form_.FrameIndex = view;
}

// Before Create or after the destructor has reset the watch, nothing is watched; otherwise the
// folder bytes become wide paths for it.
void TForm1::SessionBinding::Watch(const std::vector<std::string>& files) {
    if (form_.watch_ == nullptr) {
        return;
    }
    form_.where_.FolderChanged(); // a load begins: the folder is checked again
    std::vector<std::wstring> watched;
    for (const std::string& file : files) {
        watched.push_back(WideFromFolderBytes(file));
    }
    form_.watch_->Watch(watched);
}

void TForm1::SessionBinding::PostReload() {
    ::PostMessageW(form_.window_, ReloadMessage, 0, 0);
}

// Leaves one blank row with the current cell at its top-left.
void TForm1::SessionBinding::ClearGrid() {
    form_.sg.SetRowCount(1);
    for (int col = 0; col < form_.sg.Model().ColCount(); ++col) {
        form_.sg.SetCellText(col, 0, {});
    }
    form_.sg.SetCurrentCell(0, 0);
    form_.sg.InvalidateGrid();
    form_.ShowWhere(); // no listing: the plain bar
}

// SetTimer with an id already in use replaces that timer, so only the latest retry, with the
// latest token, fires.
void TForm1::SessionBinding::PostRetry(int ms, std::uint64_t token) {
    form_.retryToken_ = token;
    ::SetTimer(form_.window_, RetryTimer, static_cast<UINT>(ms), nullptr);
}

// The error display's texts, in a box left up without waiting for its answer.
void TForm1::SessionBinding::ShowReloadError(std::string_view message, std::string_view concerns) {
    // The message gets a closing period and is converted from Windows-1252 to UTF-16.
    std::wstring text;
    Windows1252ToUtf16(WithClosingPeriod(std::string(message)), text);
    form_.ReloadBoxes.Show(form_.window_, form_.font_, form_.dpi_, form_.errors_.Title(), text,
                           WideFromUtf8(concerns));
}

void TForm1::SessionBinding::CloseReloadErrors() {
    form_.ReloadBoxes.CloseAll();
}

// Each refresh runs inside its own Guard; the problems window is checked again only while it is
// visible.
void TForm1::SessionBinding::Reloaded() {
    form_.IconViews.ShowView(form_.FrameIndex);
    form_.errors_.Guard([this] { form_.IconViews.Refresh(); });
    if (form_.ProblemsView != nullptr && form_.ProblemsView->Visible()) {
        form_.errors_.Guard([this] { form_.ProblemsView->Check(); });
    }
    form_.ShowWhere();
}

void TForm1::sgDrawCell(Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                        TGridDrawState State) {
    // System colors are read at every cell paint, so a change of color scheme shows at the next
    // repaint.
    GridColors colors;
    colors.Color = SystemColor(COLOR_WINDOW);
    colors.FixedColor = SystemColor(COLOR_BTNFACE);
    colors.Highlight = SystemColor(COLOR_HIGHLIGHT);
    colors.WindowText = SystemColor(COLOR_WINDOWTEXT);
    PaintGridCell(data_, sg.Model(), colors, FrameIndex, canvas, ACol, ARow, Rect, State);
}

// NextView gives the view after FrameIndex; the grid repaints with it and the open enlarge windows
// follow.
void TForm1::Button2Click() {
    FrameIndex = NextView(FrameIndex);
    sg.InvalidateGrid();
    IconViews.ShowView(FrameIndex);
}

IconWindow* TForm1::OpenIconWindow(int row) {
    // A row without an icon name (or before "GO") has nothing to enlarge.
    if (!OpensEnlargeWindow(sg.Model().CellText(IconNameColumn, row))) {
        return nullptr;
    }
    // Both names are copied out of the grid's cells, and the window opens at the current view.
    return IconViews.Open(window_, font_, std::string(sg.Model().CellText(IconNameColumn, row)),
                          std::string(sg.Model().CellText(UnitNameColumn, row)), FrameIndex);
}

void TForm1::PreviousView() {
    ShowView(qm::PreviousView(FrameIndex));
}

// Each step StepToView takes runs Button2Click, so every step also repaints the grid and moves the
// enlarge windows along.
void TForm1::ShowView(int view) {
    StepToView(FrameIndex, view, [this] { Button2Click(); });
}

void TForm1::CopySelection() {
    qm::win32::CopySelection(window_, data_, sg.Model(), FrameIndex);
}

void TForm1::Reload() {
    session_.Reload();
}

void TForm1::OpenFolder(const std::wstring& folder) {
    session_.OpenFolder(FolderBytesFromWide(folder));
}

void TForm1::AskForFolder() {
    // An empty data folder stands for the working folder, so the dialog starts there.
    std::wstring current = WideFromFolderBytes(data_.DataFolder);
    if (current.empty()) {
        // The first call returns the size with the terminator, the second the length without it:
        // for C:\Data, 8 then 7, so the second resize drops the terminator.
        const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
        current.resize(size);
        current.resize(::GetCurrentDirectoryW(size, current.data()));
    }
    // A cancelled dialog gives an empty string and nothing is opened.
    const std::wstring chosen = ChooseFolder ? ChooseFolder(window_, current) : std::wstring();
    if (!chosen.empty()) {
        OpenFolder(chosen);
    }
}

bool TForm1::TakeDrop(const std::vector<std::wstring>& paths) {
    // Drops that name no game folder return false and post nothing. A second drop before the
    // posted message is handled overwrites droppedFolder_, so only the latest folder opens.
    const std::optional<std::wstring> folder = GameFolderOfDrop(paths);
    if (!folder) {
        return false;
    }
    // The drag's source waits for the drop to return; the reload runs after it.
    droppedFolder_ = *folder;
    ::PostMessageW(window_, OpenDroppedMessage, 0, 0);
    return true;
}

void TForm1::ShowKeys() {
    // Made on first use and kept; if creation fails nothing is stored, and the next request tries
    // again.
    if (KeysView == nullptr) {
        auto view = std::make_unique<KeyHelpWindow>();
        if (!view->Create(window_, font_, dpi_)) {
            return;
        }
        KeysView = std::move(view);
    }
    KeysView->Present();
}

// The last cell is made current, then the selection is extended back to 0,0 so it covers every
// cell; restoring the top row keeps the view from scrolling.
void TForm1::SelectAll() {
    const int top = sg.Model().TopRow();
    sg.SetCurrentCell(sg.Model().ColCount() - 1, sg.Model().RowCount() - 1);
    sg.SetCurrentCell(0, 0, true);
    sg.SetTopRow(top);
}

void TForm1::ShowGridMenu(POINT screen) {
    // ChoiceOfMenuId decides whether the returned id, 0 for a dismissed menu or a missing
    // TrackMenu, maps to a command.
    const MenuHandle menu = MakeGridMenu();
    const UINT chosen = TrackMenu ? TrackMenu(window_, menu.get(), screen) : 0;
    GridMenuChoice choice;
    if (ChoiceOfMenuId(chosen, choice)) {
        RunCommand(choice.Command, choice.View);
    }
}

// Runs a menu command; view is used only by ShowView, and any command not listed does nothing.
void TForm1::RunCommand(KeyCommand command, int view) {
    switch (command) {
    case KeyCommand::Enlarge:
        OpenIconWindow(sg.Model().Row());
        break;
    case KeyCommand::Copy:
        CopySelection();
        break;
    case KeyCommand::SelectAll:
        SelectAll();
        break;
    case KeyCommand::Find:
        findBar.Open();
        break;
    case KeyCommand::ShowProblems:
        ShowProblems();
        break;
    case KeyCommand::OpenFolder:
        AskForFolder();
        break;
    case KeyCommand::Reload:
        Reload();
        break;
    case KeyCommand::NextView:
        Button2Click();
        break;
    case KeyCommand::PreviousView:
        PreviousView();
        break;
    case KeyCommand::ShowView:
        ShowView(view);
        break;
    case KeyCommand::ShowKeys:
        ShowKeys();
        break;
    default:
        break;
    }
}

// The status text is built from the session, data and grid, then converted from folder bytes.
void TForm1::ShowWhere() {
    progBar.SetStatusText(WideFromFolderBytes(where_.Text(session_, data_, sg.Model())));
}

void TForm1::ShowProblems() {
    // Made on first use; each call checks the data again before bringing the window forward.
    if (ProblemsView == nullptr) {
        auto view = std::make_unique<ProblemsWindow>(data_, sg, errors_);
        if (!view->Create(window_, font_, dpi_)) {
            return;
        }
        ProblemsView = std::move(view);
    }
    ProblemsView->Check();
    ProblemsView->Present();
}

// Returns true when the key was taken. Enlarge windows are served first, the problems and keys
// windows only close on their key, and windows under any other root are left alone.
bool TForm1::KeyPressed(const MSG& message) {
    if (window_ == nullptr) {
        return false;
    }
    const KeyStroke key = KeyStrokeOf(message);
    if (key.Code == Key::None) {
        return false;
    }
    bool taken = false;
    if (IconWindow* icons = IconViews.Of(message.hwnd)) {
        errors_.Guard([&] {
            // The main window's view, which every enlarge window follows.
            if (const int view = ViewOfKey(key, KeyPlace::EnlargeWindow); view != 0) {
                taken = true;
                ShowView(view);
            } else {
                taken = icons->KeyPressed(key);
            }
        });
        return taken;
    }
    // GA_ROOT finds the top-level window of the control that got the key.
    const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    if (ProblemsView != nullptr && root == ProblemsView->Handle()) {
        if (IsBound(KeyCommand::CloseWindow, KeyPlace::ProblemsWindow, key)) {
            ProblemsView->Close();
            return true;
        }
        return false;
    }
    if (KeysView != nullptr && root == KeysView->Handle()) {
        if (IsBound(KeyCommand::CloseWindow, KeyPlace::KeysWindow, key)) {
            KeysView->Close();
            return true;
        }
        return false;
    }
    if (root != window_) {
        return false;
    }
    // The find bar is asked first, so a key it takes never reaches the window's shortcuts.
    errors_.Guard([&] {
        if (findBar.KeyPressed(message.hwnd, key)) {
            taken = true;
        } else if (IsBound(KeyCommand::Reload, KeyPlace::Window, key)) {
            taken = true;
            Reload();
        } else if (IsBound(KeyCommand::OpenFolder, KeyPlace::Window, key)) {
            taken = true;
            AskForFolder();
        } else if (IsBound(KeyCommand::Copy, KeyPlace::Window, key) &&
                   (message.hwnd != findBar.Field() || !FieldHasSelection(findBar.Field()))) {
            // In the find field Ctrl+C copies the field's selected text, if
            // any; else the rows found.
            taken = true;
            CopySelection();
        } else if (IsBound(KeyCommand::ShowProblems, KeyPlace::Window, key)) {
            taken = true;
            ShowProblems();
        } else if (IsBound(KeyCommand::ShowKeys, KeyPlace::Window, key)) {
            taken = true;
            ShowKeys();
        } else if (IsBound(KeyCommand::SelectAll, KeyPlace::Window, key) &&
                   message.hwnd != findBar.Field()) {
            // In the find field Ctrl+A selects the field's text.
            taken = true;
            SelectAll();
        } else if (message.hwnd == sg.Handle()) {
            if (const int view = ViewOfKey(key); view != 0) {
                taken = true;
                ShowView(view);
            } else if (IsBound(KeyCommand::Enlarge, KeyPlace::Grid, key)) {
                taken = true;
                OpenIconWindow(sg.Model().Row());
            } else if (IsBound(KeyCommand::ContextMenu, KeyPlace::Grid, key)) {
                taken = true;
                ShowGridMenu(CurrentCellMenuPoint());
            }
        } else if (message.hwnd == Button1 || message.hwnd == Button2) {
            // The grid has the focus only at the start: the digits work here too.
            if (const int view = ViewOfKey(key, KeyPlace::PushButton); view != 0) {
                taken = true;
                ShowView(view);
            }
        }
    });
    return taken;
}

// Below the middle of the current cell, kept inside the grid.
POINT TForm1::CurrentCellMenuPoint() const {
    const GridModel& grid = sg.Model();
    const TRect cell = grid.CellRect(grid.Col(), grid.Row());
    RECT client{};
    ::GetClientRect(sg.Handle(), &client);
    // The upper bounds are at least 0, so a grid with an empty client keeps the clamp's range
    // valid: a client width of 0 clamps x to 0.
    POINT below{
        std::clamp<LONG>((cell.Left + cell.Right) / 2, 0, std::max<LONG>(0, client.right - 1)),
        std::clamp<LONG>(cell.Bottom, 0, std::max<LONG>(0, client.bottom - 1))};
    ::ClientToScreen(sg.Handle(), &below);
    return below;
}

// The grid keeps one whole row and its scroll bars, and the window is as wide
// as the controls above the grid: the progress bar never reaches them.
SIZE TForm1::MinimumClientSize() const {
    // Computed in design pixels and scaled at the end.
    const FormControl& grid = MainForm[FormControlId::sg];
    const int edge = 2 * ::GetSystemMetrics(SM_CXEDGE);
    const int bar = ::GetSystemMetrics(SM_CYHSCROLL);
    // At least the grid's left edge plus its first column; any shown control that does not follow
    // the right edge may push it further.
    int neededRight = grid.Design.Left + GridColumnWidths[0];
    for (const FormControl& control : MainForm.Controls) {
        if (!control.Follows.Right && control.Shown) {
            neededRight = std::max(neededRight, control.Design.Right());
        }
    }
    const FormSize design = MainForm.ClientSize;
    const int rightMargin = design.Width - grid.Design.Right();
    // One row plus both borders, a grid line and the horizontal scroll bar.
    const int gridHeight = edge + GridRowHeight + TStringGrid::GridLineWidth + bar;
    // The grid's design height is swapped for this one-row height, so the controls above and below
    // keep their room.
    return {Scaled(neededRight + rightMargin),
            Scaled(design.Height - grid.Design.Height + gridHeight)};
}
// Only EN_CHANGE from the find field and BN_CLICKED from the buttons and radio items are handled;
// other notifications are dropped.
void TForm1::Command(int id, int code) {
    if (id == IdFindField) {
        if (code == EN_CHANGE) {
            errors_.Guard([this] { findBar.Edited(); });
        }
        return;
    }
    if (code != BN_CLICKED) {
        return;
    }
    if (id == IdButton1) {
        errors_.Guard([this] { Button1Click(); });
    } else if (id == IdButton2) {
        errors_.Guard([this] {
            // GetKeyState is negative while Shift is held, so Shift+click steps back a view.
            if (::GetKeyState(VK_SHIFT) < 0) {
                PreviousView();
            } else {
                Button2Click();
            }
        });
    } else if (const int item = rgSort.ItemOfId(id); item >= 0) {
        rgSort.SetItemIndex(item);
    }
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // LOWORD is the control id, HIWORD the notification code.
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SIZE:
        // The first non-minimized size after a minimized start also runs the deferred startup
        // load, once.
        if (wParam != SIZE_MINIMIZED) {
            if (awaitingRestore_) {
                awaitingRestore_ = false;
                RunStartupLoad(); // a minimized start, restored for the first time
            }
            Layout();
        }
        return 0;
    case WM_DPICHANGED: {
        // HIWORD of wParam is the new Y DPI; the font and grid are remade before the window moves
        // to the rectangle suggested in lParam.
        dpi_ = HIWORD(wParam);
        MakeFont();
        ScaleGrid();
        MoveToSuggestedPlace(window_, lParam);
        Layout();
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // Before the grid exists the default limits apply.
        if (sg.Handle() == nullptr) {
            break;
        }
        const SIZE client = MinimumClientSize();
        RECT outer{0, 0, client.cx, client.cy};
        ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)));
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // Only the minimum tracking size is set: the minimum client size plus the frame.
        limits->ptMinTrackSize = {outer.right - outer.left, outer.bottom - outer.top};
        return 0;
    }
    case WM_DROPFILES: {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        // The paths are copied out before DragFinish frees the drop handle.
        const std::vector<std::wstring> paths = DroppedPaths(drop);
        ::DragFinish(drop);
        errors_.Guard([&] { TakeDrop(paths); });
        return 0;
    }
    case OpenDroppedMessage: {
        // Moved out and cleared first, so a drop that arrives while this folder opens starts
        // fresh.
        const std::wstring folder = std::move(droppedFolder_);
        droppedFolder_.clear();
        if (!folder.empty()) {
            OpenFolder(folder); // the session shows its own errors
        }
        return 0;
    }
    case ReloadMessage:
        errors_.Guard([this] { session_.RunWaitingReload(); });
        return 0;
    case SelfClosingErrorMessage: {
        // The list is taken before the loop, so errors queued while these are shown wait for the
        // next posted message.
        auto waiting = std::move(selfClosingErrors_);
        selfClosingErrors_.clear();
        for (const auto& [text, concerns] : waiting) {
            errors_.Guard([&] { session_.ShowSelfClosingError(text, concerns); });
        }
        return 0;
    }
    case FolderWatch::SignalMessage:
        if (watch_ != nullptr) {
            watch_->Signalled();
        }
        return 0;
    case WM_TIMER:
        // The watch's quiet timer and the retry timer share this message and differ by id; other
        // timers go to DefWindowProc.
        if (wParam == FolderWatch::QuietTimer && watch_ != nullptr) {
            watch_->QuietTimeRan();
            return 0;
        }
        // The retry timer is killed as it fires, so each PostRetry gives a single retry.
        if (wParam == RetryTimer) {
            ::KillTimer(window_, RetryTimer);
            errors_.Guard([this] { session_.RetryReload(retryToken_); });
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
        // The find bar may claim its own static controls' colors; every other static control falls
        // through to the button face.
        if (HBRUSH brush = findBar.ControlColor(reinterpret_cast<HWND>(lParam),
                                                reinterpret_cast<HDC>(wParam))) {
            return reinterpret_cast<LRESULT>(brush);
        }
        [[fallthrough]];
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
        // Returning without DefWindowProc keeps the window from being destroyed here.
        session_.WindowClosing();
        // The window stays until the message loop has returned; a listing
        // build below this handler sees the flag after its current row.
        application_.Terminate();
        return 0;
    // Never holds up logoff or shutdown.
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
    // Everything not handled above gets the default behaviour.
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace qm::win32
