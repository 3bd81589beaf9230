#pragma once
// The grid of the page's main window: the shared grid model shown on a
// canvas inside a scrolling box of the page, which gives the scroll bars,
// the wheel and touch scrolling. Rows and columns scroll whole: the box's
// scroll position is read as a top row and a left column. Only the rows in
// view are painted, once per frame at most, by the draw-cell handler.

#include <functional>
#include <memory>

#include "listing/cell_painter.h"
#include "listing/grid_model.h"
#include "listing/listing_host.h"
#include "listing/paint_failures.h"
#include "web/page_canvas.h"

namespace qm::web {

class ErrorDisplay;

class TStringGrid : public GridRows {
public:
    using DrawCell = std::function<void(Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                                        TGridDrawState State)>;

    TStringGrid(ErrorDisplay& errors, PaintFailures& failures);

    GridModel& Model() { return model_; }
    const GridModel& Model() const { return model_; }
    DrawCell OnDrawCell;
    TColor Background = clWhite; // what lies beyond the last cells
    TColor LineColor = 0x00A0A0A0;

    // GridRows
    void SetRowCount(int rows) override;
    void SetCellText(int col, int row, std::string text) override;
    void InvalidateGrid() override;

    // The page's events.
    void Paint();
    void Press(int x, int y, bool shift);
    void Drag(int x, int y);
    void Key(GridKey key, bool shift, bool control);
    void Scrolled(int top, int left);
    // The box changed size: the cell area follows.
    void Resized();
    void SetCurrentCell(int col, int row, bool extend);
    void SetTopRow(int row);
    bool Focused() const;

private:
    // The scroll range and position the box shows, from the model.
    void ShowScrollState();
    int ColumnStart(int col) const;

    ErrorDisplay& errors_;
    PaintFailures& failures_;
    GridModel model_;
    std::unique_ptr<PageCanvas> canvas_;
    bool showingScroll_ = false;
    bool paintAsked_ = false; // a repaint is asked of the page and not yet run
};

} // namespace qm::web
