/*
 * Builds a Problems window owned by the main window, with a summary line, a line of counts per
 * level, a level drop-down and a report-view list. Check loads the folder into a GameData of its
 * own and hands what it finds to ShowProblems, which makes one row per problem and calls FillList.
 * FillList rebuilds the list in sort_'s order, keeps only the rows ShownAtLevel allows at lowest_,
 * and records in shown_ which rows_ entry each list row came from. SortBy, SetLevel and the list's
 * notifications all end in FillList, and SelectInGrid goes back through shown_ to a record slot.
 * Create must succeed before the methods that use the child windows run.
 */
#include "win32/problems_window.h"

#include <algorithm>
#include <memory>
#include <string>

#include "data/game_data.h"
#include "listing/grid_layout.h"
#include "listing/listing_build.h"
#include "win32/error_display.h"
#include "win32/folder_path.h"
#include "win32/owned_window.h"
#include "win32/string_grid.h"
#include "win32/text_codec.h"
#include "win32/window_place.h"

namespace qm::win32 {

namespace {

// Handle matches the level box by LevelId together with CBN_SELCHANGE; Notify picks out the list
// by its handle, not by ListId.
constexpr int ListId = 1;
constexpr int LevelId = 2;

} // namespace

// Returns true without registering again when the class already exists for this instance, so each
// Create can call it.
bool ProblemsWindow::RegisterClass(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    if (::GetClassInfoExW(instance, ClassName, &type)) {
        return true;
    }
    // cbSize is set again so the structure handed to RegisterClassExW carries it, whatever the
    // failed lookup left there.
    type.cbSize = sizeof type;
    // OwnedWindowProc sends every message from WM_NCCREATE on to this object's Handle.
    type.lpfnWndProc = OwnedWindowProc<ProblemsWindow>;
    type.hInstance = instance;
    type.hIcon = ::LoadIconW(instance, L"MAINICON");
    type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one is how a class background names a system colour.
    type.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    type.lpszClassName = ClassName;
    return ::RegisterClassExW(&type) != 0;
}

// window_ is already null when the window was destroyed first, because OwnedWindowProc clears it
// on WM_NCDESTROY, so no handle is destroyed twice.
ProblemsWindow::~ProblemsWindow() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
}

bool ProblemsWindow::Create(HWND owner, HFONT font, int dpi) {
    dpi_ = dpi;
    // The class is registered in the owner's module.
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    if (!RegisterClass(instance)) {
        return false;
    }
    // The size is designed at 96 DPI; at 144 DPI it becomes 1350 by 630.
    const int width = ::MulDiv(900, dpi, 96);
    const int height = ::MulDiv(420, dpi, 96);
    ::CreateWindowExW(0, ClassName, L"Problems", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      width, height, owner, nullptr, instance, this);
    // OwnedWindowProc sets window_ during creation from the this passed last; still null means
    // creation failed. Without WS_VISIBLE the window stays hidden until Present.
    if (window_ == nullptr) {
        return false;
    }
    // The children are made at zero size; Layout at the end places them.
    summary_ = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0,
                                 window_, nullptr, instance, nullptr);
    list_ = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 0,
        0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ListId)), instance, nullptr);
    // A click anywhere on a row selects the whole problem.
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    levelLabel_ = ::CreateWindowExW(0, L"STATIC", L"Level:", WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, 0,
                                    0, 0, window_, nullptr, instance, nullptr);
    levelChoice_ = ::CreateWindowExW(
        0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0,
        0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(LevelId)), instance,
        nullptr);
    // The box's entries follow ProblemLevelChoices, so entry i is ProblemLevelChoices[i], which
    // SetLevel and Handle rely on; the last entry is selected to match lowest_'s starting value.
    for (ProblemLevel level : ProblemLevelChoices) {
        const std::wstring name = WideFromUtf8(LevelName(level));
        ::SendMessageW(levelChoice_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    ::SendMessageW(levelChoice_, CB_SETCURSEL, ProblemLevelChoices.size() - 1, 0);
    counts_ = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0,
                                window_, nullptr, instance, nullptr);
    for (HWND control : {summary_, list_, levelLabel_, levelChoice_, counts_}) {
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    // Each column starts 80 design pixels wide, until ShowProblems fits the widths to the text.
    for (int c = 0; c < ProblemColumnCount; ++c) {
        std::wstring title = WideFromUtf8(ProblemColumnTitles[static_cast<std::size_t>(c)]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = ::MulDiv(80, dpi, 96);
        column.pszText = title.data();
        column.iSubItem = c;
        ListView_InsertColumn(list_, c, &column);
    }
    // Places the zero-size children now that they all exist.
    Layout();
    return true;
}

// The level box sits at the top right with its label to its left, the summary fills the rest of
// the first line, the counts take the second line, and the list fills the rest. With a client 884
// wide at 96 DPI the box starts at 785, the label at 741, the summary is 727 wide and the list
// starts at 53.
void ProblemsWindow::Layout() {
    RECT client{};
    ::GetClientRect(window_, &client);
    const int margin = ::MulDiv(9, dpi_, 96);
    const int line = ::MulDiv(20, dpi_, 96);
    const int choice = ::MulDiv(90, dpi_, 96);
    const int label = ::MulDiv(40, dpi_, 96);
    // When the window is too narrow, the box stops at the left margin rather than going past it.
    const int choiceLeft = std::max<int>(margin, client.right - margin - choice);
    ::MoveWindow(levelChoice_, choiceLeft, margin - 2, choice, ::MulDiv(120, dpi_, 96), TRUE);
    ::MoveWindow(levelLabel_, choiceLeft - label - margin / 2, margin, label, line, TRUE);
    ::MoveWindow(summary_, margin, margin, std::max<int>(0, choiceLeft - label - margin - margin),
                 line, TRUE);
    ::MoveWindow(counts_, margin, margin + line, client.right - 2 * margin, line, TRUE);
    // Two lines of text, the top margin and half a margin.
    const int top = margin + 2 * line + margin / 2;
    ::MoveWindow(list_, margin, top, client.right - 2 * margin,
                 std::max<int>(0, client.bottom - top - margin), TRUE);
}

// Only the folder and the archive path are copied, so the check loads afresh and the main window's
// data and listing stay as they are.
void ProblemsWindow::Check() {
    // Data of its own: the check runs every load step itself.
    auto checked = std::make_unique<GameData>();
    checked->DataFolder = data_.DataFolder;
    checked->ArchivePath = data_.ArchivePath;
    ShowProblems(CheckGameFolder(*checked));
    // The title names the folder checked.
    std::wstring folder = WideFromFolderBytes(data_.DataFolder);
    if (folder.empty()) {
        // The first call gives the size including the terminator and the second the length without
        // it, so the second resize drops the terminator: "C:\q" gives 5, then 4.
        const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
        folder.resize(size);
        folder.resize(::GetCurrentDirectoryW(size, folder.data()));
    } else {
        // Forward slashes are shown as Windows separators.
        for (wchar_t& c : folder) {
            c = c == L'/' ? L'\\' : c;
        }
    }
    const std::wstring title = L"Problems \u2014 " + folder;
    ::SetWindowTextW(window_, title.c_str());
}

// The summary counts every problem, whatever the level; the counts line and the list depend on
// lowest_.
void ProblemsWindow::ShowProblems(const std::vector<Problem>& problems) {
    problems_ = problems;
    rows_.clear();
    for (const Problem& problem : problems) {
        rows_.push_back(ProblemRowOf(problem));
    }
    ::SetWindowTextW(summary_, WideFromUtf8(ProblemSummary(problems.size())).c_str());
    FillList();
    // Widths are fitted after filling, to the longer of text and header.
    for (int c = 0; c < ProblemColumnCount; ++c) {
        ListView_SetColumnWidth(list_, c, LVSCW_AUTOSIZE_USEHEADER);
    }
}

// The box is moved only when it shows another entry, so a change made in the box itself is left
// alone while a call from elsewhere brings the box into step. A level that is not among the
// choices still filters the list.
void ProblemsWindow::SetLevel(ProblemLevel lowest) {
    lowest_ = lowest;
    for (std::size_t i = 0; i < ProblemLevelChoices.size(); ++i) {
        if (ProblemLevelChoices[i] == lowest &&
            ::SendMessageW(levelChoice_, CB_GETCURSEL, 0, 0) != static_cast<LRESULT>(i)) {
            ::SendMessageW(levelChoice_, CB_SETCURSEL, i, 0);
        }
    }
    FillList();
}

// sort_.Order gives rows_ indices in display order; the filter keeps that order, so shown_[i] is
// the rows_ index of list row i.
void ProblemsWindow::FillList() {
    shown_.clear();
    for (std::size_t index : sort_.Order(rows_)) {
        if (ShownAtLevel(static_cast<ProblemLevel>(rows_[index].Level), lowest_)) {
            shown_.push_back(index);
        }
    }
    ::SetWindowTextW(counts_,
                     WideFromUtf8(LevelCountsText(CountProblems(problems_, lowest_))).c_str());
    ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list_);
    std::wstring text;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const ProblemRow& row = rows_[shown_[i]];
        for (int c = 0; c < ProblemColumnCount; ++c) {
            text = WideFromUtf8(row.Texts[static_cast<std::size_t>(c)]);
            // Column 0 inserts the item at row i; the other columns set its subitems.
            if (c == 0) {
                LVITEMW item{};
                item.mask = LVIF_TEXT;
                item.iItem = static_cast<int>(i);
                item.pszText = text.data();
                ListView_InsertItem(list_, &item);
            } else {
                ListView_SetItemText(list_, static_cast<int>(i), c, text.data());
            }
        }
    }
    // The sort's arrow on its column's header.
    HWND header = ListView_GetHeader(list_);
    // Every header loses its arrow first, so only the sorted column shows one.
    for (int c = 0; c < ProblemColumnCount; ++c) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, c, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (sort_.Sorted() && static_cast<int>(sort_.Column()) == c) {
            item.fmt |= sort_.Ascending() ? HDF_SORTUP : HDF_SORTDOWN;
        }
        Header_SetItem(header, c, &item);
    }
    ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list_, nullptr, TRUE);
}

void ProblemsWindow::SortBy(ProblemColumn column) {
    // HeaderClicked decides the column and direction; the list is then rebuilt in the new order.
    sort_.HeaderClicked(column);
    FillList();
}

// A minimized window is restored, and the focus goes to the list so the keys work at once.
void ProblemsWindow::Present() {
    ::ShowWindow(window_, ::IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(window_);
    ::SetFocus(list_);
}

// Hidden, not destroyed: Check and Present can show the same window again.
void ProblemsWindow::Close() {
    if (window_ != nullptr) {
        ::ShowWindow(window_, SW_HIDE);
    }
}

bool ProblemsWindow::Visible() const {
    return window_ != nullptr && ::IsWindowVisible(window_);
}

// A list row becomes a rows_ entry through shown_, then a grid row through its slot. A negative
// slot means no record, and a negative row means the listing does not show it; both return false
// with the grid untouched. The current column is kept.
bool ProblemsWindow::SelectInGrid(int listRow) {
    if (listRow < 0 || listRow >= static_cast<int>(shown_.size())) {
        return false;
    }
    const long long slot = rows_[shown_[static_cast<std::size_t>(listRow)]].Slot;
    if (slot < 0) {
        return false;
    }
    const GridModel& grid = grid_.Model();
    const int row =
        ListedRowOfFileSlot(data_, grid, grid.RowCount(), static_cast<std::size_t>(slot));
    if (row < 0) {
        return false;
    }
    grid_.SetCurrentCell(grid.Col(), row);
    // The row found is where the user works on.
    if (const HWND main = ::GetWindow(window_, GW_OWNER)) {
        ::SetForegroundWindow(main);
    }
    return true;
}

// Notifications from any control but the list return 0 without action.
LRESULT ProblemsWindow::Notify(const NMHDR& header) {
    if (header.hwndFrom != list_) {
        return 0;
    }
    switch (header.code) {
    case LVN_COLUMNCLICK: {
        const auto& click = reinterpret_cast<const NMLISTVIEW&>(header);
        errors_.Guard([&] { SortBy(static_cast<ProblemColumn>(click.iSubItem)); });
        return 0;
    }
    case NM_DBLCLK: {
        const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
        // A double-click off the rows gives a negative item, which SelectInGrid's range check
        // refuses.
        errors_.Guard([&] { SelectInGrid(activate.iItem); });
        return 0;
    }
    case NM_RETURN: {
        // The first selected row, or -1 when none is selected.
        errors_.Guard([&] { SelectInGrid(ListView_GetNextItem(list_, -1, LVNI_SELECTED)); });
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT ProblemsWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_NOTIFY:
        return Notify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
        if (LOWORD(wParam) == LevelId && HIWORD(wParam) == CBN_SELCHANGE) {
            const LRESULT index = ::SendMessageW(levelChoice_, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL can give -1 for no selection; only an index within the choices changes
            // the level.
            if (index >= 0 && index < static_cast<LRESULT>(ProblemLevelChoices.size())) {
                errors_.Guard(
                    [&] { SetLevel(ProblemLevelChoices[static_cast<std::size_t>(index)]); });
            }
            return 0;
        }
        break;
    // Static controls are painted in the same colour as the class background.
    case WM_CTLCOLORSTATIC:
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    // Closing hides the window.
    case WM_CLOSE:
        ::ShowWindow(window_, SW_HIDE); // made once, shown again by Ctrl+P
        return 0;
    // The new DPI is in the high word; the window moves to the place lParam gives and the children
    // are laid out at the new scale.
    case WM_DPICHANGED: {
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
