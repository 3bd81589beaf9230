#pragma once
// Ctrl+C in the window: the rows the selection touches as TSV text and, when
// it holds one row, that row's icon in the shown view as the grid shows it.

#include <QImage>
#include <string_view>

class QMimeData;

namespace qm {
class GameData;
}

namespace qm::qt {
class TStringGrid;

// The icon cell of iconName in view (1 to 9): silver, the view drawn at the
// cell's origin. A null image when the icon is missing or cannot be read or
// drawn, and for any other view.
QImage IconCellImage(GameData& data, std::string_view iconName, int view);

// Both formats of the selection, for the clipboard to own.
QMimeData* SelectionForClipboard(GameData& data, const TStringGrid& grid, int view);

} // namespace qm::qt
