/*
 * Implements the string grid without a window: cell texts live in one row-major vector indexed by
 * row times the column count plus the column, the view is a top row and left column kept within
 * scroll maxima worked out from the view size, and the selection is an anchor plus the current
 * cell. Changes to the row count, widths or view size pull the view back into range by calling
 * SetTopRow and SetLeftCol with their current values. PressKey, Click and Drag all finish in
 * SetCurrentCell, which clamps, moves the anchor unless extending, and scrolls the cell into view.
 */
#include "listing/grid_model.h"

#include <algorithm>
#include <utility>

namespace qm {

// Members are built in declaration order, so rowCount_ already holds the raised count when cells_
// is sized from it.
GridModel::GridModel(std::vector<int> colWidths, int rowHeight, int rowCount)
    : colWidths_(std::move(colWidths)), rowHeight_(rowHeight), rowCount_(std::max(rowCount, 1)),
      cells_(static_cast<std::size_t>(rowCount_) * colWidths_.size()) {}

bool GridModel::SetRowCount(int rows) {
    rows = std::max(rows, 1);
    if (rows == rowCount_) {
        return false;
    }
    rowCount_ = rows;
    // The column count is unchanged, so resizing the row-major vector keeps the front rows' texts
    // in place and leaves any added rows empty.
    cells_.resize(static_cast<std::size_t>(rowCount_) * colWidths_.size());
    // Only rows can fall outside here, so only the row halves of the anchor and current cell are
    // pulled in.
    anchorRow_ = std::min(anchorRow_, rowCount_ - 1);
    currentRow_ = std::min(currentRow_, rowCount_ - 1);
    // Setting the top row to itself clamps it against the new MaxTopRow.
    SetTopRow(topRow_);
    return true;
}

bool GridModel::SetCellText(int col, int row, std::string text) {
    // Bounds are checked before indexing, so a write outside the grid never touches the vector.
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_) {
        return false;
    }
    cells_[static_cast<std::size_t>(row) * colWidths_.size() + static_cast<std::size_t>(col)] =
        std::move(text);
    return true;
}

std::string_view GridModel::CellText(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_) {
        return {};
    }
    return cells_[static_cast<std::size_t>(row) * colWidths_.size() +
                  static_cast<std::size_t>(col)];
}

void GridModel::SetColWidths(std::vector<int> widths) {
    if (widths.size() != colWidths_.size()) {
        return;
    }
    colWidths_ = std::move(widths);
    // Setting the left column to itself clamps it against the new widths' MaxLeftCol.
    SetLeftCol(leftCol_);
}

void GridModel::SetViewSize(int width, int height) {
    viewWidth_ = width;
    viewHeight_ = height;
    SetTopRow(topRow_);
    SetLeftCol(leftCol_);
}

void GridModel::SetTopRow(int row) {
    topRow_ = std::clamp(row, 0, MaxTopRow());
}

void GridModel::SetLeftCol(int col) {
    leftCol_ = std::clamp(col, 0, MaxLeftCol());
}

int GridModel::MaxTopRow() const {
    // For example, 10 rows with 3 fully visible give a maximum top row of 7.
    return std::max(0, rowCount_ - FullyVisibleRows());
}

int GridModel::MaxLeftCol() const {
    // The last left column that still shows every column after it whole.
    int maxLeft = 0;
    // Stops at the last column, which always counts as one visible column. With widths 30 and 121
    // and a view 100 wide, column 0 shows only itself, so the result is 1.
    while (maxLeft < ColCount() - 1 && FullyVisibleColsFrom(maxLeft) < ColCount() - maxLeft) {
        ++maxLeft;
    }
    return maxLeft;
}

int GridModel::FullyVisibleRows() const {
    // The last row's trailing line need not fit, so one line width is added to the height: a view
    // 101 high with rows of 50 gives 102 / 51 = 2 rows.
    return std::max(1, (viewHeight_ + GridLineWidth) / (rowHeight_ + GridLineWidth));
}

int GridModel::FullyVisibleColsFrom(int leftCol) const {
    int count = 0;
    int right = 0;
    for (int c = leftCol; c < ColCount(); ++c) {
        right += ColWidth(c);
        // A column counts when its right edge fits; its trailing line need not. With a view 151
        // wide and widths 30 and 121, the second column ends at 152, so only 1 counts.
        if (right > viewWidth_) {
            break;
        }
        right += GridLineWidth;
        ++count;
    }
    return std::max(1, count);
}

int GridModel::LastVisibleCol() const {
    int lastCol = leftCol_;
    // Every column whose left edge starts before the view's width counts, even one shown only in
    // part.
    for (int c = leftCol_, x = 0; c < ColCount() && x < viewWidth_; ++c) {
        lastCol = c;
        x += ColWidth(c) + GridLineWidth;
    }
    return lastCol;
}

int GridModel::LastVisibleRow() const {
    const int step = rowHeight_ + GridLineWidth;
    // Counts the rows that start inside the view after the top one: a height of 103 with a step of
    // 51 gives 102 / 51 = 2.
    return std::min(rowCount_ - 1, topRow_ + std::max(0, (viewHeight_ - 1) / step));
}

TRect GridModel::CellRect(int col, int row) const {
    // Offsets are summed in long long; columns scrolled off to the left get a negative left edge.
    long long left = 0;
    if (col >= leftCol_) {
        for (int c = leftCol_; c < col; ++c) {
            left += ColWidth(c) + GridLineWidth;
        }
    } else {
        for (int c = col; c < leftCol_; ++c) {
            left -= ColWidth(c) + GridLineWidth;
        }
    }
    const long long top = static_cast<long long>(row - topRow_) * (rowHeight_ + GridLineWidth);
    // Right and bottom leave out the grid line, so the rectangle covers the cell alone.
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + ColWidth(col)),
            static_cast<int>(top + rowHeight_)};
}

bool GridModel::CellAt(int x, int y, bool clamp, int& col, int& row) const {
    const int step = rowHeight_ + GridLineWidth;
    // Negative y is handled apart because integer division would round -1 / 51 to 0; it maps to
    // the row above the top row.
    row = topRow_ + (y >= 0 ? y / step : -1);
    col = leftCol_;
    if (x < 0) {
        col = leftCol_ - 1;
    } else {
        // A point on a column's line belongs to that column.
        while (col < ColCount() && x >= ColWidth(col) + GridLineWidth) {
            x -= ColWidth(col) + GridLineWidth;
            ++col;
        }
    }
    // Checked before clamping, so a point past the last column or row reports false.
    const bool inside = col >= 0 && col < ColCount() && row >= 0 && row < rowCount_;
    if (clamp) {
        col = std::clamp(col, 0, ColCount() - 1);
        row = std::clamp(row, 0, rowCount_ - 1);
        return true;
    }
    return inside;
}

int GridModel::SelectionLeft() const {
    return std::min(anchorCol_, currentCol_);
}
int GridModel::SelectionRight() const {
    return std::max(anchorCol_, currentCol_);
}
int GridModel::SelectionTop() const {
    return std::min(anchorRow_, currentRow_);
}
int GridModel::SelectionBottom() const {
    return std::max(anchorRow_, currentRow_);
}

TGridDrawState GridModel::CellState(int col, int row, bool gridFocused) const {
    TGridDrawState state;
    state.Selected = col >= SelectionLeft() && col <= SelectionRight() && row >= SelectionTop() &&
                     row <= SelectionBottom();
    state.Focused = col == currentCol_ && row == currentRow_ && gridFocused;
    state.Fixed = false; // this grid has no fixed rows or columns
    return state;
}

// Scrolls as little as possible: a row above the view becomes the top row, and a row below it
// lands on the last fully visible row (3 visible and row 9 give a top row of 7).
void GridModel::MakeVisible(int col, int row) {
    const int visibleRows = FullyVisibleRows();
    if (row < topRow_) {
        SetTopRow(row);
    } else if (row >= topRow_ + visibleRows) {
        SetTopRow(row - visibleRows + 1);
    }
    int left = leftCol_;
    if (col < left) {
        left = col;
    }
    // Moves the left column on until col is among the fully visible ones; it stops at col itself,
    // so a column wider than the view becomes the left one.
    while (left < col && col >= left + FullyVisibleColsFrom(left)) {
        ++left;
    }
    SetLeftCol(left);
}

void GridModel::SetCurrentCell(int col, int row, bool extend) {
    // Clamping here lets PressKey overshoot, as with Up on row 0 or PageDown past the end, and
    // land on the grid's edge.
    col = std::clamp(col, 0, ColCount() - 1);
    row = std::clamp(row, 0, rowCount_ - 1);
    currentCol_ = col;
    currentRow_ = row;
    // Without extend the anchor follows, collapsing the selection to the one cell.
    if (!extend) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    MakeVisible(col, row);
}

void GridModel::PressKey(GridKey key, bool shift, bool control) {
    int col = currentCol_;
    int row = currentRow_;
    switch (key) {
    case GridKey::Up:
        --row;
        break;
    case GridKey::Down:
        ++row;
        break;
    case GridKey::Left:
        --col;
        break;
    case GridKey::Right:
        ++col;
        break;
    case GridKey::PageUp:
        row -= FullyVisibleRows();
        break;
    case GridKey::PageDown:
        row += FullyVisibleRows();
        break;
    case GridKey::Home:
        col = 0;
        if (control) {
            row = 0;
        }
        break;
    case GridKey::End:
        col = ColCount() - 1;
        if (control) {
            row = rowCount_ - 1;
        }
        break;
    }
    SetCurrentCell(col, row, shift);
}

bool GridModel::Click(int x, int y, bool shift) {
    int col;
    int row;
    // A click beyond the cells changes neither the current cell nor the selection.
    if (!CellAt(x, y, false, col, row)) {
        return false;
    }
    SetCurrentCell(col, row, shift);
    return true;
}

bool GridModel::Drag(int x, int y) {
    int col;
    int row;
    // Clamping always succeeds, so a drag beyond the grid keeps extending to the edge cell.
    CellAt(x, y, true, col, row);
    if (col == currentCol_ && row == currentRow_) {
        return false;
    }
    SetCurrentCell(col, row, true);
    return true;
}

} // namespace qm
