/*
 * Runs a find field that stands in for another control while open: Open hides that control and
 * focuses the field, and Close restores it and gives the grid the focus. Each edit or step reads
 * the field into typed_ and converts it to Windows-1252. It then asks FindRow for a match from the
 * current row plus an offset and moves the grid's current cell there. A miss shows the red label,
 * and each change of the label's visibility re-runs Place so the field gives up or takes back the
 * label's width. Create must run before the other calls.
 */
#include "win32/find_bar.h"

#include "data/win1252.h"
#include "win32/string_grid.h"

namespace qm::win32 {

void FindBar::Create(HWND parent, int fieldId, HFONT font, HWND replaced) {
    replaced_ = replaced;
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    field_ = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(fieldId)), instance, nullptr);
    ::SendMessageW(field_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(Placeholder));
    noMatch_ = ::CreateWindowExW(0, L"STATIC", NoMatchText, WS_CHILD | SS_CENTERIMAGE, 0, 0, 0, 0,
                                 parent, nullptr, instance, nullptr);
    SetFont(font);
}

void FindBar::SetFont(HFONT font) {
    for (HWND control : {field_, noMatch_}) {
        if (control != nullptr) {
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }
}

void FindBar::Place(const RECT& place) {
    // Remembered before the null check, so a later ShowNoMatch re-lays out in the last rectangle
    // given.
    place_ = place;
    if (field_ == nullptr) {
        return;
    }
    // The label its text's width at the right while it shows; the field the rest.
    int labelWidth = 0;
    if (NoMatchShown()) {
        HDC dc = ::GetDC(noMatch_);
        // Measured with the label's own font, since a fresh device context holds the system font.
        const HGDIOBJ old = ::SelectObject(
            dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(noMatch_, WM_GETFONT, 0, 0)));
        SIZE size{};
        ::GetTextExtentPoint32W(dc, NoMatchText, static_cast<int>(::lstrlenW(NoMatchText)), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(noMatch_, dc);
        // Six pixels of gap: text 50 wide gives labelWidth 56, so the field ends at right-56 and
        // the label runs from right-50 to right.
        labelWidth = size.cx + 6;
    }
    const int height = place.bottom - place.top;
    ::MoveWindow(field_, place.left, place.top, place.right - place.left - labelWidth, height,
                 TRUE);
    ::MoveWindow(noMatch_, place.right - labelWidth + 6, place.top, labelWidth - 6, height, TRUE);
}

bool FindBar::NoMatchShown() const {
    // Reads the WS_VISIBLE style bit itself, so the answer does not depend on whether the parent
    // is visible.
    return noMatch_ != nullptr && (::GetWindowLongPtrW(noMatch_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void FindBar::ShowNoMatch(bool shown) {
    if (shown != NoMatchShown()) {
        ::ShowWindow(noMatch_, shown ? SW_SHOWNA : SW_HIDE);
        // Re-lays out so the field yields or reclaims the label's width.
        Place(place_);
    }
}

void FindBar::Open() {
    ::ShowWindow(replaced_, SW_HIDE);
    ::ShowWindow(field_, SW_SHOWNA);
    if (NoMatchShown()) {
        ::ShowWindow(noMatch_, SW_SHOWNA);
    }
    open_ = true;
    ::SetFocus(field_);
    ::SendMessageW(field_, EM_SETSEL, 0, -1);
}

void FindBar::Close() {
    ::ShowWindow(field_, SW_HIDE);
    ::ShowWindow(noMatch_, SW_HIDE);
    open_ = false;
    ::ShowWindow(replaced_, SW_SHOWNA);
    ::SetFocus(grid_.Handle());
}

void FindBar::Step(SearchDirection direction) {
    if (!open_) {
        Open();
    }
    // Forward starts one row after the current one and backward one row before, so a step moves
    // off the current row first.
    Find(direction == SearchDirection::Forward ? 1 : -1, direction);
}

void FindBar::Edited() {
    if (open_) {
        // Offset 0 keeps the current row while it still matches the text being typed.
        Find(0, SearchDirection::Forward);
    }
}

void FindBar::Find(int offset, SearchDirection direction) {
    const int length = ::GetWindowTextLengthW(field_);
    // One extra unit for the terminator GetWindowTextW writes; the resize below trims it.
    typed_.assign(static_cast<std::size_t>(length) + 1, u'\0');
    ::GetWindowTextW(field_, reinterpret_cast<wchar_t*>(typed_.data()), length + 1);
    typed_.resize(static_cast<std::size_t>(length));
    if (typed_.empty()) {
        ShowNoMatch(false);
        return;
    }
    // FindRow takes the needle as Windows-1252 bytes, so the typed UTF-16 is converted first.
    const std::string needle = UnicodeToWindows1252(typed_);
    const GridModel& model = grid_.Model();
    const int row = FindRow(model, model.RowCount(), needle, model.Row() + offset, direction);
    ShowNoMatch(row < 0);
    if (row >= 0) {
        // Only the row moves; the current column stays.
        grid_.SetCurrentCell(model.Col(), row);
    }
}

bool FindBar::KeyPressed(HWND target, const KeyStroke& key) {
    if (target == field_) {
        // In the field, its own next and previous bindings are tried before the window's.
        const bool back = IsBound(KeyCommand::FindPrevious, KeyPlace::FindField, key);
        if (back || IsBound(KeyCommand::FindNext, KeyPlace::FindField, key)) {
            Find(back ? -1 : 1, back ? SearchDirection::Backward : SearchDirection::Forward);
            return true;
        }
    }
    if (IsBound(KeyCommand::Find, KeyPlace::Window, key)) {
        Open();
        return true;
    }
    if (IsBound(KeyCommand::FindNext, KeyPlace::Window, key)) {
        Step(SearchDirection::Forward);
        return true;
    }
    if (IsBound(KeyCommand::FindPrevious, KeyPlace::Window, key)) {
        Step(SearchDirection::Backward);
        return true;
    }
    // The close key counts only while open; otherwise the key falls through to the window.
    if (open_ && IsBound(KeyCommand::CloseFind, KeyPlace::Finding, key)) {
        Close();
        return true;
    }
    return false;
}

// Answers the label's colour request with red text on the button face. Other controls get nullptr
// for default handling, and the system colour brush needs no freeing.
HBRUSH FindBar::ControlColor(HWND control, HDC dc) const {
    if (control != noMatch_) {
        return nullptr;
    }
    ::SetTextColor(dc, RGB(255, 0, 0));
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

} // namespace qm::win32
