#include "qt/cell_tooltip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QObject>
#include <QToolTip>

#include "listing/grid_layout.h"
#include "qt/string_grid.h"
#include "qt/win1252.h"

namespace qm::qt {

namespace {

class CutTextTips : public QObject {
public:
    explicit CutTextTips(TStringGrid* grid)
        : QObject(grid), grid_(grid), viewport_(grid->viewport()) {}

protected:
    // Events reach the filter while the grid is being destroyed too, so
    // nothing of the grid is asked before the event is known to be a tip.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || watched != viewport_) {
            return false;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        int col = 0;
        int row = 0;
        if (grid_->Model().CellAt(help->pos().x(), help->pos().y(), false, col, row) &&
            CellTextCutOff(*grid_, col, row)) {
            const TRect cell = grid_->CellRect(col, row);
            // The tip goes when the mouse leaves the cell.
            QToolTip::showText(help->globalPos(), DecodeWindows1252(grid_->CellText(col, row)),
                               grid_->viewport(),
                               QRect(cell.Left, cell.Top, cell.Width(), cell.Height()));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }

private:
    TStringGrid* grid_;
    QObject* viewport_;
};

} // namespace

bool CellTextCutOff(const TStringGrid& grid, int col, int row) {
    if (col < 0 || col >= ListedTextColumns) {
        return false;
    }
    const int width =
        QFontMetrics(grid.font()).horizontalAdvance(DecodeWindows1252(grid.CellText(col, row)));
    return width > grid.ColWidth(col) - CellTextInset;
}

void ShowCutTextsInTooltips(TStringGrid* grid) {
    grid->viewport()->installEventFilter(new CutTextTips(grid));
}

} // namespace qm::qt
