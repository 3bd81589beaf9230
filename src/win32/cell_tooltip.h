#pragma once
// The grid's tooltips on cut-off texts: with the mouse on a text cell whose
// text is wider than the cell, the system's tooltip (TOOLTIPS_CLASS) shows
// the whole text; it goes when the mouse leaves the cell, and no tip comes
// on a text that fits.

#include <string>

#include "win32/win32.h"

namespace qm::win32 {

class TStringGrid;

class CellTooltip {
public:
    explicit CellTooltip(TStringGrid& grid) : grid_(grid) {}
    ~CellTooltip();
    CellTooltip(const CellTooltip&) = delete;
    CellTooltip& operator=(const CellTooltip&) = delete;

    // Once the grid's window exists. False when the system refuses.
    bool Create();
    HWND Tip() const { return tip_; }

    // Whether the text of a cell is cut off in its column, in the grid's font.
    bool CutOff(int col, int row) const;
    // The tip's text for a point of the grid's client area: the whole cell
    // text where it is cut off, empty otherwise.
    std::wstring TextAt(POINT client) const;

private:
    static LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);

    TStringGrid& grid_;
    HWND tip_ = nullptr;
    HWND gridWindow_ = nullptr;
    int shownCol_ = -1; // the cell the tip was last asked for
    int shownRow_ = -1;
    std::wstring text_; // the text the tip shows, kept while it shows
};

} // namespace qm::win32
