// A build without the export library draws no icon cell: Ctrl+C copies the
// text alone.
#include "win32/icon_cell_picture.h"

namespace qm::win32 {

bool DrawIconCell(GameData&, std::string_view, int, IconCellPicture&) {
    return false;
}

} // namespace qm::win32
