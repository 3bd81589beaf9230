#pragma once
// The find field: Ctrl+F shows it in the progress bar's place. Typing
// selects the next row, from the current one, whose texts hold what was
// typed; Enter and F3 go to the next such row, Shift+Enter and Shift+F3 to
// the one before, round past either end; Escape closes it and gives the
// grid the focus back. "No match" shows beside the field. The main window
// hands it its keys, the field's changes and its colours.

#include <string>

#include "listing/row_search.h"
#include "shell/keys.h"
#include "win32/win32.h"

namespace qm::win32 {

class TStringGrid;

class FindBar {
public:
    static constexpr const wchar_t* Placeholder = L"Find number, class, country, unit or icon";
    static constexpr const wchar_t* NoMatchText = L"No match";

    explicit FindBar(TStringGrid& grid) : grid_(grid) {}

    // Makes the field (control id fieldId) and the label as hidden children
    // of parent; the bar stands in for `replaced` while open.
    void Create(HWND parent, int fieldId, HFONT font, HWND replaced);
    void SetFont(HFONT font);
    // In the progress bar's place (device pixels).
    void Place(const RECT& place);

    void Open();
    void Close();
    bool IsOpen() const { return open_; }
    // The next or previous matching row; the bar opens if closed.
    void Step(SearchDirection direction);
    // The field's text changed by the user (EN_CHANGE).
    void Edited();

    // A key pressed in the main window; true when it was the bar's.
    bool KeyPressed(HWND target, const KeyStroke& key);
    // The label's text colour; nullptr for other controls.
    HBRUSH ControlColor(HWND control, HDC dc) const;

    HWND Field() const { return field_; }
    HWND NoMatchLabel() const { return noMatch_; }
    bool NoMatchShown() const;

private:
    // Selects the first match from the current row + offset on.
    void Find(int offset, SearchDirection direction);
    void ShowNoMatch(bool shown);

    TStringGrid& grid_;
    HWND replaced_ = nullptr;
    HWND field_ = nullptr;
    HWND noMatch_ = nullptr;
    RECT place_{};
    bool open_ = false;
    std::u16string typed_;
};

} // namespace qm::win32
