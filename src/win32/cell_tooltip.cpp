/*
 * Shows the whole text of a cut-off grid cell in a system tooltip. Create makes the tip window,
 * registers the grid window as its one tool with text asked by callback, and subclasses the grid.
 * The subclass pops the tip whenever the mouse moves into another cell. It answers the tip's
 * TTN_GETDISPINFOW with TextAt at the cursor, which stays empty unless CutOff measures the cell's
 * text wider than its column less the inset. Create needs the grid's window to exist; the
 * destructor and WM_NCDESTROY take the subclass off.
 */
#include "win32/cell_tooltip.h"

#include <windowsx.h>

#include "data/win1252.h"
#include "listing/grid_layout.h"
#include "win32/string_grid.h"

namespace qm::win32 {

namespace {

// Names this subclass, so that removing it leaves any other subclass on the grid window in place.
constexpr UINT_PTR SubclassId = 2;

// Cell texts are Windows-1252 bytes; the widened text is what gets measured and what gets shown.
std::wstring Decoded(std::string_view text) {
    std::wstring wide;
    Windows1252ToUtf16(text, wide);
    return wide;
}

} // namespace

CellTooltip::~CellTooltip() {
    if (gridWindow_ != nullptr) {
        ::RemoveWindowSubclass(gridWindow_, GridProc, SubclassId);
    }
    if (tip_ != nullptr) {
        ::DestroyWindow(tip_);
    }
}

bool CellTooltip::Create() {
    gridWindow_ = grid_.Handle();
    const auto instance =
        reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(gridWindow_, GWLP_HINSTANCE));
    tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, gridWindow_, nullptr, instance, nullptr);
    if (tip_ == nullptr) {
        return false;
    }
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // With TTF_IDISHWND and uId set to the grid's handle, the whole grid window is the tool.
    // TTF_SUBCLASS lets the tooltip see the grid's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = gridWindow_; // receives TTN_GETDISPINFO
    tool.uId = reinterpret_cast<UINT_PTR>(gridWindow_);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 4096); // one line, however long
    return ::SetWindowSubclass(gridWindow_, GridProc, SubclassId,
                               reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

bool CellTooltip::CutOff(int col, int row) const {
    // Columns at or past ListedTextColumns never get a tip.
    if (col < 0 || col >= ListedTextColumns) {
        return false;
    }
    const std::wstring text = Decoded(grid_.Model().CellText(col, row));
    if (text.empty()) {
        return false;
    }
    HDC dc = ::GetDC(gridWindow_);
    const HGDIOBJ old = ::SelectObject(dc, grid_.Font());
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(gridWindow_, dc);
    // Pixels against the column's width less CellTextInset. For example, with an inset of 4, a
    // 120-pixel text in a 100-pixel column gives 120 > 96, so it is cut off.
    return size.cx > grid_.Model().ColWidth(col) - CellTextInset;
}

std::wstring CellTooltip::TextAt(POINT client) const {
    int col = 0;
    int row = 0;
    if (!grid_.Model().CellAt(client.x, client.y, false, col, row) || !CutOff(col, row)) {
        return {};
    }
    return Decoded(grid_.Model().CellText(col, row));
}

LRESULT CALLBACK CellTooltip::GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
    auto* tips = reinterpret_cast<CellTooltip*>(self);
    switch (message) {
    case WM_MOUSEMOVE: {
        // Another cell: the tip goes, and the next rest of the mouse asks again.
        int col = -1;
        int row = -1;
        if (!tips->grid_.Model().CellAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), false, col,
                                        row)) {
            // A point outside the cells counts as cell (-1, -1), so leaving the cells also pops
            // the tip, once.
            col = row = -1;
        }
        if (col != tips->shownCol_ || row != tips->shownRow_) {
            tips->shownCol_ = col;
            tips->shownRow_ = row;
            ::SendMessageW(tips->tip_, TTM_POP, 0, 0);
        }
        break;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == tips->tip_ && header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            POINT cursor{};
            ::GetCursorPos(&cursor);
            ::ScreenToClient(window, &cursor);
            // The text is kept in text_ because the tooltip reads lpszText after this handler
            // returns; an empty string shows no tip.
            tips->text_ = tips->TextAt(cursor);
            info->lpszText = tips->text_.data();
            return 0;
        }
        break;
    }
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, GridProc, SubclassId);
        // Cleared so the destructor does not try to remove the subclass from a window that is
        // gone.
        tips->gridWindow_ = nullptr;
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

} // namespace qm::win32
