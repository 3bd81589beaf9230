#pragma once
// The string grid's window: its state (texts, selection, view) lives in the
// grid model; the widget keeps the geometry of its viewport, the scroll bars,
// the input events and the painting. The grid paints only its lines and the
// area beyond the last cells; every cell is painted by the draw-cell handler.

#include <QAbstractScrollArea>

#include "qt/painter_canvas.h"
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listing/cell_painter.h"
#include "listing/grid_model.h"
#include "listing/listing_host.h"
#include "listing/paint_failures.h"
#include "render/canvas.h"

namespace qm::qt {

class ErrorDisplay;

class TStringGrid : public QAbstractScrollArea, public GridRows, public GridTexts {
public:
    // Paints one cell whole; Rect is in viewport pixels.
    using DrawCellHandler = std::function<void(Canvas& canvas, int ACol, int ARow,
                                               const TRect& Rect, TGridDrawState State)>;

    static constexpr int GridLineWidth = GridModel::GridLineWidth;

    // failures is the window's rule for what a failing cell shows; the grid
    // tells it of every failure and shows what it returns.
    TStringGrid(ErrorDisplay& errors, PaintFailures& failures, std::vector<int> colWidths,
                int rowHeight, int rowCount, QWidget* parent = nullptr);

    DrawCellHandler OnDrawCell;
    // A double-click on a row's cell, or Space in the grid: open that row.
    std::function<void(int row)> OnOpenRow;
    // A right-click, or a key of the table's grid menu: the menu at a point
    // of the screen (below the current cell for a key).
    std::function<void(QPoint globalAt)> OnContextMenu;
    // What a failing cell shows, once the paint has returned; unset, the
    // error display's paint error.
    std::function<void(const std::string& message, const std::string& concerns)> OnPaintError;
    // The column widths for the grid's outer width, asked at every resize;
    // unset, the widths stay as made.
    std::function<std::vector<int>(int gridWidth)> ColumnWidthsFor;

    const GridModel& Model() const { return model_; }
    int ColCount() const { return model_.ColCount(); }
    int RowCount() const { return model_.RowCount(); }
    int ColWidth(int col) const { return model_.ColWidth(col); }
    int RowHeight() const { return model_.RowHeight(); }
    int TopRow() const { return model_.TopRow(); }
    int LeftCol() const { return model_.LeftCol(); }
    int Col() const { return model_.Col(); }
    int Row() const { return model_.Row(); }
    // The selection, anchor to current cell, as inclusive columns and rows.
    int SelectionLeft() const { return model_.SelectionLeft(); }
    int SelectionRight() const { return model_.SelectionRight(); }
    int SelectionTop() const { return model_.SelectionTop(); }
    int SelectionBottom() const { return model_.SelectionBottom(); }
    // Moves the current cell; extend keeps the selection's anchor.
    void SetCurrentCell(int col, int row, bool extend = false);

    // Where the cell lies in the viewport now (it may lie outside the view).
    TRect CellRect(int col, int row) const { return model_.CellRect(col, row); }
    TGridDrawState CellState(int col, int row) const;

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
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Shows the model's view and scroll range in the scroll bars.
    void UpdateScrollBars();
    void PaintLinesAndMargins(QPainter& painter, int lastCol, int lastRow);

    ErrorDisplay& errors_;
    PaintFailures& failures_;
    PaintScratch paintScratch_;
    GridModel model_;
    bool updatingScrollBars_ = false; // the bars follow the model, not the other way
};

} // namespace qm::qt
