/*
 * Builds the clipboard payload for a grid selection. The touched rows always go as TSV text. For a
 * single row, that row's icon in the given view is added as well: it is painted by the export
 * painter into an 8-bit indexed cell, given the strip colours plus silver, and converted to 32-bit
 * RGB. Any failure on the icon side leaves the text alone on the clipboard.
 */
#include "qt/grid_copy.h"

#include <QList>
#include <QMimeData>
#include <QString>
#include <memory>
#include <string>

#include "data/game_data.h"
#include "export/icon_strip.h"
#include "listing/grid_layout.h"
#include "listing/tsv_rows.h"
#include "qt/error_display.h"
#include "qt/string_grid.h"

namespace qm::qt {

QImage IconCellImage(GameData& data, std::string_view iconName, int view) {
    if (view < 1 || view > static_cast<int>(IconFrameCount)) {
        return {};
    }
    // A damaged entry raises here as in the grid, whose repaint shows it;
    // the copy then holds the text alone.
    bool fetched = false;
    ErrorDisplay::Catch([&] { fetched = data.FetchIcon(iconName); },
                        [](std::string_view, std::string_view) {});
    if (!fetched) {
        return {};
    }
    // The stride is passed as bytesPerLine, because Qt may pad each scan line past IconCellWidth
    // bytes.
    QImage cell(IconCellWidth, IconCellHeight, QImage::Format_Indexed8);
    IconStripPainter painter;
    if (!painter.Paint(data.IconImage(), 1, cell.bits(),
                       static_cast<std::size_t>(cell.bytesPerLine()), nullptr, view, 1)) {
        return {};
    }
    const StripColourTable& colours = StripColours();
    QList<QRgb> table;
    for (int i = 0; i < colours.Count; ++i) {
        const TColor c = colours.Colours[static_cast<std::size_t>(i)];
        table.push_back(qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    }
    table.push_back(qRgb(RedOf(clSilver), GreenOf(clSilver), BlueOf(clSilver))); // background
    cell.setColorTable(table);
    return cell.convertToFormat(QImage::Format_RGB32);
}

QMimeData* SelectionForClipboard(GameData& data, const TStringGrid& grid, int view) {
    auto mime = std::make_unique<QMimeData>();
    const int top = grid.SelectionTop();
    const int bottom = grid.SelectionBottom();
    mime->setText(QString::fromStdString(TsvOfRows(grid, top, bottom)));
    // Equal top and bottom means one row; a multi-row selection gets text only.
    if (top == bottom) {
        const QImage icon = IconCellImage(data, grid.CellText(IconNameColumn, top), view);
        if (!icon.isNull()) {
            mime->setImageData(icon);
        }
    }
    // The unique_ptr frees the data only if TsvOfRows or the icon steps throw; on return,
    // ownership goes to the caller.
    return mime.release();
}

} // namespace qm::qt
