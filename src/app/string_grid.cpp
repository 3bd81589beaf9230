/*
 * A scrollable grid of text cells whose scroll bar values are the top row and the left column, so
 * every cell rectangle is computed relative to them. Cells are stored row by row in one vector of
 * rows times columns. Painting draws the grid lines and margins itself, then hands each visible
 * cell in the dirty region to OnDrawCell through a canvas that reuses the grid's paint scratch. An
 * anchor cell and a current cell are kept; mouse and keys move the current cell through
 * SetCurrentCell, which also scrolls it into view. Cell drawing failures are caught per cell, and
 * a new one is reported once the paint has returned.
 */
#include "app/string_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "app/error_display.h"
#include "app/painter_canvas.h"

namespace qm {

// At least one row is kept, so rowCount_ - 1 is always a valid clamp bound, and the cell vector is
// sized from that clamped count.
TStringGrid::TStringGrid(ErrorDisplay& errors, std::vector<int> colWidths, int rowHeight,
                         int rowCount, QWidget* parent)
    : QAbstractScrollArea(parent), errors_(errors), colWidths_(std::move(colWidths)),
      rowHeight_(rowHeight), rowCount_(std::max(rowCount, 1)),
      cells_(static_cast<std::size_t>(rowCount_) * colWidths_.size()) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt must not clear cells under the handler: the handler paints them whole.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The scroll ranges depend on the viewport's size, so resizeEvent sets them again.
    UpdateScrollBars();
}

int TStringGrid::TopRow() const {
    return verticalScrollBar()->value();
}
int TStringGrid::LeftCol() const {
    return horizontalScrollBar()->value();
}

// The left edge is summed column by column from LeftCol and is negative for columns scrolled off
// to the left; the grid line after the cell lies outside its rectangle. Sums run in 64 bits before
// the cast.
TRect TStringGrid::CellRect(int col, int row) const {
    long long left = 0;
    const int leftCol = LeftCol();
    if (col >= leftCol) {
        for (int c = leftCol; c < col; ++c) {
            left += colWidths_[c] + GridLineWidth;
        }
    } else {
        for (int c = col; c < leftCol; ++c) {
            left -= colWidths_[c] + GridLineWidth;
        }
    }
    const long long top = static_cast<long long>(row - TopRow()) * (rowHeight_ + GridLineWidth);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + colWidths_[col]),
            static_cast<int>(top + rowHeight_)};
}

TGridDrawState TStringGrid::CellState(int col, int row) const {
    TGridDrawState state;
    state.Selected = col >= SelectionLeft() && col <= SelectionRight() && row >= SelectionTop() &&
                     row <= SelectionBottom();
    // Focused only while the widget has focus, which is why focus changes repaint the view.
    state.Focused = col == currentCol_ && row == currentRow_ && hasFocus();
    state.Fixed = false; // this grid has no fixed rows or columns
    return state;
}

void TStringGrid::SetRowCount(int rows) {
    rows = std::max(rows, 1);
    if (rows == rowCount_) {
        return;
    }
    rowCount_ = rows;
    // Resizing the row-major vector keeps the cells of the surviving leading rows; shrinking then
    // pulls the anchor and current rows into the new last row.
    cells_.resize(static_cast<std::size_t>(rowCount_) * colWidths_.size());
    anchorRow_ = std::min(anchorRow_, rowCount_ - 1);
    currentRow_ = std::min(currentRow_, rowCount_ - 1);
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::SetCellText(int col, int row, std::string text) {
    // Cells outside the grid have nowhere to go; the listing never writes them.
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_) {
        return;
    }
    cells_[static_cast<std::size_t>(row) * colWidths_.size() + col] = std::move(text);
    // Only the cell's own rectangle is repainted; a cell scrolled out of view gives a rectangle
    // outside the viewport.
    const TRect r = CellRect(col, row);
    viewport()->update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TStringGrid::InvalidateGrid() {
    viewport()->update();
}

std::string_view TStringGrid::CellText(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_) {
        return {};
    }
    // The view points into the stored string and lasts until that cell is rewritten or the row
    // count changes.
    return cells_[static_cast<std::size_t>(row) * colWidths_.size() + col];
}

int TStringGrid::FullyVisibleRows() const {
    // With rowHeight_ 19 and a GridLineWidth of 1, a 100-pixel viewport holds (100 + 1) / 20 = 5
    // rows; the last row's line may fall outside. Never less than 1, so paging always moves.
    return std::max(1, (viewport()->height() + GridLineWidth) / (rowHeight_ + GridLineWidth));
}

// Counts the columns from leftCol whose right edge fits in the viewport; at least 1, so an
// over-wide column still counts as shown.
int TStringGrid::FullyVisibleColsFrom(int leftCol) const {
    int count = 0;
    int right = 0;
    for (int c = leftCol; c < ColCount(); ++c) {
        right += colWidths_[c];
        if (right > viewport()->width()) {
            break;
        }
        right += GridLineWidth;
        ++count;
    }
    return std::max(1, count);
}

void TStringGrid::UpdateScrollBars() {
    const int visibleRows = FullyVisibleRows();
    verticalScrollBar()->setRange(0, std::max(0, rowCount_ - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);
    verticalScrollBar()->setSingleStep(1);
    // The last left column that still shows every column after it whole.
    int maxLeft = 0;
    // Example: with four columns of which only the last two fit side by side, maxLeft stops at 2,
    // so the bar scrolls by whole columns and never past that point.
    while (maxLeft < ColCount() - 1 && FullyVisibleColsFrom(maxLeft) < ColCount() - maxLeft) {
        ++maxLeft;
    }
    horizontalScrollBar()->setRange(0, maxLeft);
    horizontalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setSingleStep(1);
}

// Scrolls vertically just far enough that the row becomes the first or the last fully visible one,
// then steps the left column right until col is among the columns fully visible from it.
void TStringGrid::MakeVisible(int col, int row) {
    const int top = TopRow();
    const int visibleRows = FullyVisibleRows();
    if (row < top) {
        verticalScrollBar()->setValue(row);
    } else if (row >= top + visibleRows) {
        verticalScrollBar()->setValue(row - visibleRows + 1);
    }
    int left = LeftCol();
    if (col < left) {
        left = col;
    }
    while (left < col && col >= left + FullyVisibleColsFrom(left)) {
        ++left;
    }
    horizontalScrollBar()->setValue(left);
}

void TStringGrid::SetCurrentCell(int col, int row, bool extend) {
    // Clamping lets the key handlers pass moves past the edges, such as row -1; without extend the
    // anchor follows, leaving a single selected cell.
    col = std::clamp(col, 0, ColCount() - 1);
    row = std::clamp(row, 0, rowCount_ - 1);
    currentCol_ = col;
    currentRow_ = row;
    if (!extend) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    MakeVisible(col, row);
    viewport()->update();
}

// A point above or left of the cells gives the row or column before the first visible one; a point
// past the last column gives ColCount(). With clamp the result is pulled into the grid and true is
// returned, for drags past the edges; otherwise the return says whether a real cell was hit.
bool TStringGrid::CellAt(QPoint point, bool clamp, int& col, int& row) const {
    const int step = rowHeight_ + GridLineWidth;
    const int y = point.y();
    row = TopRow() + (y >= 0 ? y / step : -1);
    int x = point.x();
    col = LeftCol();
    if (x < 0) {
        col = LeftCol() - 1;
    } else {
        while (col < ColCount() && x >= colWidths_[col] + GridLineWidth) {
            x -= colWidths_[col] + GridLineWidth;
            ++col;
        }
    }
    const bool inside = col >= 0 && col < ColCount() && row >= 0 && row < rowCount_;
    if (clamp) {
        col = std::clamp(col, 0, ColCount() - 1);
        row = std::clamp(row, 0, rowCount_ - 1);
        return true;
    }
    return inside;
}

// The viewport is painted opaque, so the area right of the last column and below the last row is
// filled with the base colour here; nothing else clears it.
void TStringGrid::PaintLinesAndMargins(QPainter& painter, int lastCol, int lastRow) {
    const QRect all = viewport()->rect();
    const TRect last = CellRect(lastCol, lastRow);
    const int cellsRight = last.Right + GridLineWidth;
    const int cellsBottom = last.Bottom + GridLineWidth;

    QStyleOptionViewItem option;
    option.initFrom(this);
    // A hint of -1 means the style names no grid line colour, so the palette's Mid colour is used.
    const int hint = style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this);
    const QColor lineColor =
        hint != -1 ? QColor::fromRgba(static_cast<QRgb>(hint)) : palette().color(QPalette::Mid);
    for (int c = LeftCol(); c <= lastCol; ++c) {
        const TRect r = CellRect(c, TopRow());
        painter.fillRect(QRect(r.Right, 0, GridLineWidth, std::min(cellsBottom, all.height())),
                         lineColor);
    }
    for (int r = TopRow(); r <= lastRow; ++r) {
        const TRect cell = CellRect(LeftCol(), r);
        painter.fillRect(QRect(0, cell.Bottom, std::min(cellsRight, all.width()), GridLineWidth),
                         lineColor);
    }
    const QColor base = palette().color(QPalette::Base);
    if (cellsRight < all.width()) {
        painter.fillRect(QRect(cellsRight, 0, all.width() - cellsRight, all.height()), base);
    }
    if (cellsBottom < all.height()) {
        painter.fillRect(
            QRect(0, cellsBottom, std::min(cellsRight, all.width()), all.height() - cellsBottom),
            base);
    }
}

void TStringGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect all = viewport()->rect();
    // The last row and column that reach into the view.
    int lastCol = LeftCol();
    // lastCol ends as the last column whose left edge lies inside the view, so a partly shown
    // column is painted too.
    for (int c = LeftCol(), x = 0; c < ColCount() && x < all.width(); ++c) {
        lastCol = c;
        x += colWidths_[c] + GridLineWidth;
    }
    const int step = rowHeight_ + GridLineWidth;
    // Example: height 100 with a step of 20 gives (99) / 20 = 4, so rows TopRow through TopRow + 4
    // are painted, capped at the last row.
    const int lastRow = std::min(rowCount_ - 1, TopRow() + std::max(0, (all.height() - 1) / step));
    PaintLinesAndMargins(painter, lastCol, lastRow);
    // Without a cell drawer only the lines and margins are painted.
    if (!OnDrawCell) {
        return;
    }
    // The canvas puts its waiting pixels on the painter when it is destroyed at the end of this
    // handler.
    QPainterCanvas canvas(painter, font(), all, paintScratch_);
    const QRegion& dirty = event->region();
    // A failing cell ends alone: the rest of the view is still painted, so
    // no cell keeps what an earlier repaint left there. The first failure
    // not met before is shown once the paint has returned.
    std::optional<std::string> shown;
    for (int row = TopRow(); row <= lastRow; ++row) {
        for (int col = LeftCol(); col <= lastCol; ++col) {
            const TRect r = CellRect(col, row);
            if (!dirty.intersects(QRect(r.Left, r.Top, r.Width(), r.Height()))) {
                continue;
            }
            ErrorDisplay::Catch([&] { OnDrawCell(canvas, col, row, r, CellState(col, row)); },
                                [&](std::string_view message) {
                                    // Failures met in earlier paints are not reported again; of
                                    // the new ones, only the first of this paint is queued.
                                    if (MeetPaintFailure(row, message) && !shown) {
                                        shown.emplace(message);
                                    }
                                });
        }
    }
    if (shown) {
        // QueuePaintError opens the box from the event loop later, and drops it while another box
        // is up or one is already pending.
        errors_.QueuePaintError(*shown);
    }
}

// True only when emplace inserts a new entry, so a failure that repeats on every repaint is
// reported just once while metFailures_ holds it.
bool TStringGrid::MeetPaintFailure(int row, std::string_view message) {
    // Only the icon column's fetch fails, so the row's icon name tells the
    // failures apart.
    return metFailures_.emplace(std::string(CellText(IconNameColumn, row)), std::string(message))
        .second;
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Cell positions come from the scroll values, so any scroll repaints the whole view instead of
// moving pixels.
void TStringGrid::scrollContentsBy(int, int) {
    viewport()->update();
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    int col;
    int row;
    // Clicks that miss every cell, such as in the margin past the last column, change nothing;
    // Shift keeps the anchor and extends the selection.
    if (CellAt(event->position().toPoint(), false, col, row)) {
        SetCurrentCell(col, row, event->modifiers() & Qt::ShiftModifier);
    }
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    int col;
    int row;
    // Clamped so that dragging past an edge selects up to the edge cell; the view is redrawn only
    // when the cell under the pointer changes.
    CellAt(event->position().toPoint(), true, col, row);
    if (col != currentCol_ || row != currentRow_) {
        SetCurrentCell(col, row, true);
    }
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release is accepted; other releases go on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    int col = currentCol_;
    int row = currentRow_;
    switch (event->key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_PageUp:
        row -= FullyVisibleRows();
        break;
    case Qt::Key_PageDown:
        row += FullyVisibleRows();
        break;
    case Qt::Key_Home:
        col = 0;
        if (control) {
            row = 0;
        }
        break;
    case Qt::Key_End:
        col = ColCount() - 1;
        if (control) {
            row = rowCount_ - 1;
        }
        break;
    default:
        // Unhandled keys are ignored so the parent widget can act on them.
        event->ignore();
        return;
    }
    SetCurrentCell(col, row, extend);
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The focused cell's look depends on hasFocus, so gaining or losing focus repaints the view.
    viewport()->update();
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace qm
