#include "web/string_grid.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "listing/grid_layout.h"
#include "web/error_display.h"

namespace {

EM_JS(void, qm_grid_invalidate, (), { QuillmarkPage.invalidateGrid(); });

// The box's inner size, without its scroll bars, into size[0] and size[1].
EM_JS(void, qm_grid_client_size, (int* size), {
    const box = QuillmarkPage.gridClientSize();
    HEAP32[size >> 2] = box[0];
    HEAP32[(size >> 2) + 1] = box[1];
});

EM_JS(void, qm_grid_scroll_state, (int width, int height, int left, int top),
      { QuillmarkPage.setGridScroll(width, height, left, top); });

EM_JS(int, qm_grid_focused, (), { return QuillmarkPage.gridFocused() ? 1 : 0; });

// Device pixels per page pixel: the screen's, times the browser's zoom.
EM_JS(double, qm_device_ratio, (), { return QuillmarkPage.deviceRatio(); });

} // namespace

namespace qm::web {

TStringGrid::TStringGrid(ErrorDisplay& errors, PaintFailures& failures)
    : errors_(errors), failures_(failures),
      model_({GridColumnWidths.begin(), GridColumnWidths.end()}, GridRowHeight,
             GridInitialRowCount) {}

void TStringGrid::SetRowCount(int rows) {
    if (model_.SetRowCount(rows)) {
        ShowScrollState();
        InvalidateGrid();
    }
}

// Most rows "GO" writes lie below the view: a repaint for them would cost a
// frame's painting for nothing, and input would wait for it.
void TStringGrid::SetCellText(int col, int row, std::string text) {
    if (model_.SetCellText(col, row, std::move(text)) && row >= model_.TopRow() &&
        row <= model_.LastVisibleRow()) {
        InvalidateGrid();
    }
}

// "GO" invalidates every cell it writes: the page is asked once a frame.
void TStringGrid::InvalidateGrid() {
    if (!paintAsked_) {
        paintAsked_ = true;
        qm_grid_invalidate();
    }
}

bool TStringGrid::Focused() const {
    return qm_grid_focused() != 0;
}

void TStringGrid::Paint() {
    paintAsked_ = false;
    const int width = model_.ViewWidth();
    const int height = model_.ViewHeight();
    if (width <= 0 || height <= 0) {
        return;
    }
    const double ratio = qm_device_ratio();
    if (!canvas_ || canvas_->Width() != width || canvas_->Height() != height ||
        canvas_->Ratio() != ratio) {
        canvas_ = std::make_unique<PageCanvas>(width, height, ratio, Background);
    }
    PageCanvas& canvas = *canvas_;
    canvas.SetBrushColor(Background);
    canvas.FillRect({0, 0, width, height});
    const int lastCol = model_.LastVisibleCol();
    const int lastRow = model_.LastVisibleRow();
    // The lines between the cells, as far as the cells reach.
    const TRect last = model_.CellRect(lastCol, lastRow);
    const int cellsRight = std::min(last.Right + GridModel::GridLineWidth, width);
    const int cellsBottom = std::min(last.Bottom + GridModel::GridLineWidth, height);
    canvas.SetBrushColor(LineColor);
    for (int col = model_.LeftCol(); col <= lastCol; ++col) {
        const int x = model_.CellRect(col, model_.TopRow()).Right;
        canvas.FillRect({x, 0, x + GridModel::GridLineWidth, cellsBottom});
    }
    for (int row = model_.TopRow(); row <= lastRow; ++row) {
        const int y = model_.CellRect(model_.LeftCol(), row).Bottom;
        canvas.FillRect({0, y, cellsRight, y + GridModel::GridLineWidth});
    }
    if (OnDrawCell) {
        // A failing cell ends alone; what the failures show comes once the
        // paint has returned (the shared rule).
        const bool focused = Focused();
        failures_.BeginRepaint();
        for (int row = model_.TopRow(); row <= lastRow; ++row) {
            for (int col = model_.LeftCol(); col <= lastCol; ++col) {
                const TRect r = model_.CellRect(col, row);
                canvas.BeginCell(r);
                ErrorDisplay::Catch(
                    [&] { OnDrawCell(canvas, col, row, r, model_.CellState(col, row, focused)); },
                    [&](std::string_view message, std::string_view concerns) {
                        failures_.Meet(model_.CellText(IconNameColumn, row), message, concerns);
                    });
            }
        }
        if (const std::optional<std::string> shown = failures_.EndRepaint()) {
            errors_.QueuePaintError(*shown, failures_.ShownConcerns());
        }
    }
    canvas.Show();
}

void TStringGrid::Press(int x, int y, bool shift) {
    if (model_.Click(x, y, shift)) {
        ShowScrollState();
        InvalidateGrid();
    }
}

void TStringGrid::Drag(int x, int y) {
    if (model_.Drag(x, y)) {
        ShowScrollState();
        InvalidateGrid();
    }
}

void TStringGrid::Key(GridKey key, bool shift, bool control) {
    model_.PressKey(key, shift, control);
    ShowScrollState();
    InvalidateGrid();
}

void TStringGrid::SetCurrentCell(int col, int row, bool extend) {
    model_.SetCurrentCell(col, row, extend);
    ShowScrollState();
    InvalidateGrid();
}

void TStringGrid::SetTopRow(int row) {
    model_.SetTopRow(row);
    ShowScrollState();
    InvalidateGrid();
}

int TStringGrid::ColumnStart(int col) const {
    int x = 0;
    for (int c = 0; c < col; ++c) {
        x += model_.ColWidth(c) + GridModel::GridLineWidth;
    }
    return x;
}

void TStringGrid::Scrolled(int top, int left) {
    if (showingScroll_) {
        return;
    }
    const int rowStep = model_.RowHeight() + GridModel::GridLineWidth;
    const int topRow = (top + rowStep / 2) / rowStep;
    int leftCol = 0;
    while (leftCol < model_.MaxLeftCol() &&
           ColumnStart(leftCol + 1) - model_.ColWidth(leftCol) / 2 <= left) {
        ++leftCol;
    }
    if (topRow != model_.TopRow() || leftCol != model_.LeftCol()) {
        model_.SetTopRow(topRow);
        model_.SetLeftCol(leftCol);
        InvalidateGrid();
    }
}

void TStringGrid::Resized() {
    ShowScrollState();
    InvalidateGrid();
}

// Whether a bar shows changes the cell area, which changes the range: a
// few rounds settle it. Each size read lays the page out, so the rounds
// end once the size holds.
void TStringGrid::ShowScrollState() {
    showingScroll_ = true;
    int shown[2] = {-1, -1};
    for (int round = 0; round < 3; ++round) {
        int size[2] = {};
        qm_grid_client_size(size);
        if (size[0] == shown[0] && size[1] == shown[1]) {
            break;
        }
        shown[0] = size[0];
        shown[1] = size[1];
        model_.SetViewSize(size[0], size[1]);
        const int rowStep = model_.RowHeight() + GridModel::GridLineWidth;
        const int width = model_.ViewWidth() + ColumnStart(model_.MaxLeftCol());
        const int height = model_.ViewHeight() + model_.MaxTopRow() * rowStep;
        qm_grid_scroll_state(width, height, ColumnStart(model_.LeftCol()),
                             model_.TopRow() * rowStep);
    }
    showingScroll_ = false;
}

} // namespace qm::web
