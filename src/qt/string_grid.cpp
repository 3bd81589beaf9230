#include "qt/string_grid.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <optional>

#include "listing/grid_layout.h"
#include "qt/error_display.h"
#include "qt/keys.h"
#include "qt/painter_canvas.h"

namespace qm::qt {

TStringGrid::TStringGrid(ErrorDisplay& errors, PaintFailures& failures, std::vector<int> colWidths,
                         int rowHeight, int rowCount, QWidget* parent)
    : QAbstractScrollArea(parent), errors_(errors), failures_(failures),
      model_(std::move(colWidths), rowHeight, rowCount) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt must not clear cells under the handler: the handler paints them whole.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    model_.SetViewSize(viewport()->width(), viewport()->height());
    UpdateScrollBars();
}

TGridDrawState TStringGrid::CellState(int col, int row) const {
    return model_.CellState(col, row, hasFocus());
}

void TStringGrid::SetRowCount(int rows) {
    if (!model_.SetRowCount(rows)) {
        return;
    }
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::SetCellText(int col, int row, std::string text) {
    // Cells outside the grid have nowhere to go; the listing never writes them.
    if (!model_.SetCellText(col, row, std::move(text))) {
        return;
    }
    // Most rows "GO" writes lie outside the view; asking Qt to repaint them
    // costs a region update each for nothing.
    const auto repaint = [this, row](int c) {
        const TRect r = CellRect(c, row);
        const QRect cell(r.Left, r.Top, r.Width(), r.Height());
        if (cell.intersects(viewport()->rect())) {
            viewport()->update(cell);
        }
    };
    repaint(col);
    // The icon cell shows what its row's icon name names: painted while the
    // row was empty, it would keep a red cross over an icon that exists.
    if (col == IconNameColumn && ColCount() > IconColumn) {
        repaint(IconColumn);
    }
}

void TStringGrid::InvalidateGrid() {
    viewport()->update();
}

std::string_view TStringGrid::CellText(int col, int row) const {
    return model_.CellText(col, row);
}

void TStringGrid::UpdateScrollBars() {
    updatingScrollBars_ = true;
    verticalScrollBar()->setRange(0, model_.MaxTopRow());
    verticalScrollBar()->setPageStep(model_.FullyVisibleRows());
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, model_.MaxLeftCol());
    horizontalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(model_.TopRow());
    horizontalScrollBar()->setValue(model_.LeftCol());
    updatingScrollBars_ = false;
}

void TStringGrid::SetCurrentCell(int col, int row, bool extend) {
    model_.SetCurrentCell(col, row, extend);
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::PaintLinesAndMargins(QPainter& painter, int lastCol, int lastRow) {
    const QRect all = viewport()->rect();
    const TRect last = CellRect(lastCol, lastRow);
    const int cellsRight = last.Right + GridLineWidth;
    const int cellsBottom = last.Bottom + GridLineWidth;

    QStyleOptionViewItem option;
    option.initFrom(this);
    const int hint = style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this);
    const QColor lineColor =
        hint != -1 ? QColor::fromRgba(static_cast<QRgb>(hint)) : palette().color(QPalette::Mid);
    const QColor base = palette().color(QPalette::Base);
    const auto forEachStrip = [&](auto&& paint) {
        for (int c = LeftCol(); c <= lastCol; ++c) {
            const TRect r = CellRect(c, TopRow());
            paint(QRect(r.Right, 0, GridLineWidth, std::min(cellsBottom, all.height())), true);
        }
        for (int r = TopRow(); r <= lastRow; ++r) {
            const TRect cell = CellRect(LeftCol(), r);
            paint(QRect(0, cell.Bottom, std::min(cellsRight, all.width()), GridLineWidth), false);
        }
    };
    // A line is one device pixel at any scale: above one device pixel per
    // pixel the rest of its strip is the grid's background, as between cells;
    // strips first, then lines, so that crossing lines stay whole.
    const double scale = painter.deviceTransform().m11();
    if (scale == 1) {
        forEachStrip([&](const QRect& strip, bool) { painter.fillRect(strip, lineColor); });
    } else {
        forEachStrip([&](const QRect& strip, bool) { painter.fillRect(strip, base); });
        const double thin = 1 / scale;
        forEachStrip([&](const QRect& strip, bool vertical) {
            painter.fillRect(vertical ? QRectF(strip.x(), strip.y(), thin, strip.height())
                                      : QRectF(strip.x(), strip.y(), strip.width(), thin),
                             lineColor);
        });
    }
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
    const int lastCol = model_.LastVisibleCol();
    const int lastRow = model_.LastVisibleRow();
    PaintLinesAndMargins(painter, lastCol, lastRow);
    if (!OnDrawCell) {
        return;
    }
    QPainterCanvas canvas(painter, font(), all, paintScratch_);
    const QRegion& dirty = event->region();
    // A failing cell ends alone: the rest of the view is still painted, so
    // no cell keeps what an earlier repaint left there. What the failures
    // show is the window's rule, shown once the paint has returned.
    failures_.BeginRepaint();
    for (int row = TopRow(); row <= lastRow; ++row) {
        for (int col = LeftCol(); col <= lastCol; ++col) {
            const TRect r = CellRect(col, row);
            if (!dirty.intersects(QRect(r.Left, r.Top, r.Width(), r.Height()))) {
                continue;
            }
            ErrorDisplay::Catch([&] { OnDrawCell(canvas, col, row, r, CellState(col, row)); },
                                [&](std::string_view message, std::string_view concerns) {
                                    failures_.Meet(CellText(IconNameColumn, row), message,
                                                   concerns);
                                });
        }
    }
    if (const std::optional<std::string> shown = failures_.EndRepaint()) {
        if (OnPaintError) {
            OnPaintError(*shown, failures_.ShownConcerns());
        } else {
            errors_.QueuePaintError(*shown, failures_.ShownConcerns());
        }
    }
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (ColumnWidthsFor) {
        model_.SetColWidths(ColumnWidthsFor(width()));
        viewport()->update();
    }
    model_.SetViewSize(viewport()->width(), viewport()->height());
    UpdateScrollBars();
}

void TStringGrid::scrollContentsBy(int, int) {
    // A scroll bar moved by the user (or a test) moves the view.
    if (!updatingScrollBars_) {
        model_.SetTopRow(verticalScrollBar()->value());
        model_.SetLeftCol(horizontalScrollBar()->value());
    }
    viewport()->update();
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    if (model_.Click(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier)) {
        UpdateScrollBars();
        viewport()->update();
    }
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint at = event->position().toPoint();
    if (model_.Drag(at.x(), at.y())) {
        UpdateScrollBars();
        viewport()->update();
    }
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press still clicks, as it did before rows could be opened.
    mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    int col = 0;
    int row = 0;
    if (event->button() == Qt::LeftButton && OnOpenRow &&
        model_.CellAt(at.x(), at.y(), false, col, row)) {
        OnOpenRow(row);
    }
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    if (OnOpenRow && IsBound(KeyCommand::Enlarge, KeyPlace::Grid, KeyStrokeOf(*event))) {
        OnOpenRow(Row());
        return;
    }
    if (OnContextMenu && IsBound(KeyCommand::ContextMenu, KeyPlace::Grid, KeyStrokeOf(*event))) {
        const TRect cell = CellRect(Col(), Row());
        const QPoint below(std::clamp(cell.Left + cell.Width() / 2, 0, viewport()->width() - 1),
                           std::clamp(cell.Bottom, 0, viewport()->height() - 1));
        OnContextMenu(viewport()->mapToGlobal(below));
        return;
    }
    GridKey key;
    switch (event->key()) {
    case Qt::Key_Up:
        key = GridKey::Up;
        break;
    case Qt::Key_Down:
        key = GridKey::Down;
        break;
    case Qt::Key_Left:
        key = GridKey::Left;
        break;
    case Qt::Key_Right:
        key = GridKey::Right;
        break;
    case Qt::Key_PageUp:
        key = GridKey::PageUp;
        break;
    case Qt::Key_PageDown:
        key = GridKey::PageDown;
        break;
    case Qt::Key_Home:
        key = GridKey::Home;
        break;
    case Qt::Key_End:
        key = GridKey::End;
        break;
    default:
        event->ignore();
        return;
    }
    model_.PressKey(key, event->modifiers() & Qt::ShiftModifier,
                    event->modifiers() & Qt::ControlModifier);
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::contextMenuEvent(QContextMenuEvent* event) {
    // The keyboard's menu key comes through keyPressEvent, by the table.
    if (event->reason() != QContextMenuEvent::Mouse || !OnContextMenu) {
        event->ignore();
        return;
    }
    // A click outside the selection moves to the cell clicked first.
    const QPoint at = viewport()->mapFromGlobal(event->globalPos());
    int col = 0;
    int row = 0;
    if (model_.CellAt(at.x(), at.y(), false, col, row) &&
        (col < SelectionLeft() || col > SelectionRight() || row < SelectionTop() ||
         row > SelectionBottom())) {
        SetCurrentCell(col, row);
    }
    OnContextMenu(event->globalPos());
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace qm::qt
