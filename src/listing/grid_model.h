#pragma once
// The string grid without a window: the cell texts (bytes), the row count,
// the fixed column widths and row height, the rectangle selection (its
// anchor and the current cell), the first column and row in view, and what a
// key, a click or a drag does to them. A shell keeps the window itself: it
// tells the model the size of the area the cells are shown in, turns its
// input events into the calls below, mirrors TopRow and LeftCol in its
// scroll bars, and paints.
//
// Geometry, in pixels of the cell area: every cell is followed by a line
// GridLineWidth wide, to its right and below it, and the cell (LeftCol(),
// TopRow()) has its top-left corner at (0, 0). Columns scroll whole, rows
// scroll whole. Columns and rows count from 0.
//
// Keys: the grid takes the arrows, Page Up, Page Down, Home and End, with
// Shift (extend the selection) and Control (Home and End reach the first and
// last row too); Tab is not a grid key, it moves the focus on.

#include <string>
#include <string_view>
#include <vector>

#include "listing/cell_painter.h"
#include "render/canvas.h"

namespace qm {

enum class GridKey { Up, Down, Left, Right, PageUp, PageDown, Home, End };

class GridModel : public GridTexts {
public:
    static constexpr int GridLineWidth = 1;

    // rowCount is raised to 1; colWidths holds one width per column, at
    // least one column. The cell area starts 0 by 0 until SetViewSize.
    GridModel(std::vector<int> colWidths, int rowHeight, int rowCount);

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    int RowCount() const { return rowCount_; }
    int ColWidth(int col) const { return colWidths_[static_cast<std::size_t>(col)]; }
    int RowHeight() const { return rowHeight_; }

    // Counts below 1 are raised to 1. The texts of the rows that stay are
    // kept; the selection and the view are pulled into the grid. False when
    // the count was already this.
    bool SetRowCount(int rows);
    // A cell outside the grid is not written: false.
    bool SetCellText(int col, int row, std::string text);
    // Empty for a cell never written and for one outside the grid.
    std::string_view CellText(int col, int row) const override;

    // New widths for the same columns (as many as before); the view is
    // pulled into the new scroll range.
    void SetColWidths(std::vector<int> widths);

    // The cell area's size in pixels, the shell's client area less its
    // scroll bars. The view is pulled into the new scroll range.
    void SetViewSize(int width, int height);
    int ViewWidth() const { return viewWidth_; }
    int ViewHeight() const { return viewHeight_; }

    // The view: the first row and column shown, each from 0 to its maximum.
    int TopRow() const { return topRow_; }
    int LeftCol() const { return leftCol_; }
    // Values outside the range are pulled into it, as a scroll bar does.
    void SetTopRow(int row);
    void SetLeftCol(int col);
    // The last top row and left column that still fill the view.
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // Rows wholly in view, at least 1: also a page of Page Up and Page Down.
    int FullyVisibleRows() const;
    // Columns wholly in view when leftCol is the first, at least 1.
    int FullyVisibleColsFrom(int leftCol) const;
    // The last column and row that reach into the view.
    int LastVisibleCol() const;
    int LastVisibleRow() const;

    // Where the cell lies in the cell area now (it may lie outside the view).
    TRect CellRect(int col, int row) const;
    // The cell under a point of the cell area. With clamp, the nearest cell
    // of the grid, always true; without, false when the point lies beyond
    // the cells.
    bool CellAt(int x, int y, bool clamp, int& col, int& row) const;

    // The current cell and the selection, anchor to current cell, as
    // inclusive columns and rows.
    int Col() const { return currentCol_; }
    int Row() const { return currentRow_; }
    int SelectionLeft() const;
    int SelectionRight() const;
    int SelectionTop() const;
    int SelectionBottom() const;
    // gridFocused: the grid is the window's active control.
    TGridDrawState CellState(int col, int row, bool gridFocused) const;

    // Moves the current cell, pulled into the grid, and scrolls it into
    // view; extend keeps the selection's anchor.
    void SetCurrentCell(int col, int row, bool extend = false);
    // A grid key; shift extends the selection.
    void PressKey(GridKey key, bool shift, bool control);
    // A press of the main mouse button at a point of the cell area: the cell
    // there becomes current (shift extends). False when no cell lies there.
    bool Click(int x, int y, bool shift);
    // The mouse moved to a point with the main button held: the selection
    // extends to the nearest cell. False when the current cell stayed.
    bool Drag(int x, int y);

private:
    void MakeVisible(int col, int row);

    std::vector<int> colWidths_;
    int rowHeight_;
    int rowCount_;
    std::vector<std::string> cells_; // row-major, rowCount_ x ColCount()
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    int topRow_ = 0;
    int leftCol_ = 0;
    int anchorCol_ = 0;
    int anchorRow_ = 0;
    int currentCol_ = 0;
    int currentRow_ = 0;
};

} // namespace qm
