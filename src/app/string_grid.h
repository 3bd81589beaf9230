#pragma once
// The string grid: fixed column widths and row height, one-pixel lines
// between cells, a rectangle selection and a current cell, cell texts held
// as bytes. The grid paints only its lines and the area beyond the last
// cells; every cell is painted by the draw-cell handler.

#include <QAbstractScrollArea>

#include "app/painter_canvas.h"
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listing/cell_painter.h"
#include "listing/listing_host.h"
#include "render/canvas.h"

namespace qm {

class ErrorDisplay;

class TStringGrid : public QAbstractScrollArea, public GridRows, public GridTexts {
public:
    // Paints one cell whole; Rect is in viewport pixels.
    using DrawCellHandler = std::function<void(Canvas& canvas, int ACol, int ARow,
                                               const TRect& Rect, TGridDrawState State)>;

    static constexpr int GridLineWidth = 1;

    TStringGrid(ErrorDisplay& errors, std::vector<int> colWidths, int rowHeight, int rowCount,
                QWidget* parent = nullptr);

    DrawCellHandler OnDrawCell;

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    int RowCount() const { return rowCount_; }
    int ColWidth(int col) const { return colWidths_[col]; }
    int RowHeight() const { return rowHeight_; }
    int TopRow() const;
    int LeftCol() const;
    int Col() const { return currentCol_; }
    int Row() const { return currentRow_; }
    // The selection, anchor to current cell, as inclusive columns and rows.
    int SelectionLeft() const { return std::min(anchorCol_, currentCol_); }
    int SelectionRight() const { return std::max(anchorCol_, currentCol_); }
    int SelectionTop() const { return std::min(anchorRow_, currentRow_); }
    int SelectionBottom() const { return std::max(anchorRow_, currentRow_); }
    // Moves the current cell; extend keeps the selection's anchor.
    void SetCurrentCell(int col, int row, bool extend = false);

    // Where the cell lies in the viewport now (it may lie outside the view).
    TRect CellRect(int col, int row) const;
    TGridDrawState CellState(int col, int row) const;

    // Forgets the paint failures met so far: each shows once more, the next
    // time a repaint meets it. "GO" starts afresh this way.
    void ForgetPaintFailures() { metFailures_.clear(); }

    // GridRows
    void SetRowCount(int rows) override;
    void SetCellText(int col, int row, std::string text) override;
    void InvalidateGrid() override;
    // GridTexts
    std::string_view CellText(int col, int row) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int FullyVisibleRows() const;
    int FullyVisibleColsFrom(int leftCol) const;
    void UpdateScrollBars();
    void MakeVisible(int col, int row);
    // Cell under a viewport point, clamped to the grid when clamp is set;
    // false when the point lies beyond the cells and clamp is off.
    bool CellAt(QPoint point, bool clamp, int& col, int& row) const;
    void PaintLinesAndMargins(QPainter& painter, int lastCol, int lastRow);
    // Remembers a cell's paint failure; true the first time it is met.
    bool MeetPaintFailure(int row, std::string_view message);

    ErrorDisplay& errors_;
    PaintScratch paintScratch_;
    std::vector<int> colWidths_;
    int rowHeight_;
    int rowCount_;
    std::vector<std::string> cells_; // row-major, rowCount_ x ColCount()
    int anchorCol_ = 0;
    int anchorRow_ = 0;
    int currentCol_ = 0;
    int currentRow_ = 0;
    // Paint failures met, by the row's icon name and the message: repaints
    // come on every focus change, click and scroll, and one damaged icon
    // must not bring its box up again each time.
    std::set<std::pair<std::string, std::string>> metFailures_;
};

} // namespace qm
