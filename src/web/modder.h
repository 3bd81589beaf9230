#pragma once
// The modder's loop in the page: the sheet of a row's icon as a download,
// as quillmark-tool export --sheet writes it; a sheet dropped onto a row (or
// picked for the current one) put into the archive as quillmark-tool pack
// --put imports and packs it (its refusals the page's dialogs), the grid
// then drawing the archive so changed; and the archive with every change so
// far as a download, the bytes pack writes. Used by the page's main window
// (web/main_window.h).

#include <string>
#include <vector>

#include "data/game_data.h"
#include "listing/grid_model.h"

namespace qm::web {

class ModderLoop {
public:
    ModderLoop(GameData& data, const GridModel& grid) : data_(data), grid_(grid) {}

    // Each raises EQuillError with the message to show; nothing changes then.
    void ExportSheet(int row);
    // sheetPath: the dropped file in the program's file system. The
    // warnings pack gives (UTF-8), to show.
    std::vector<std::string> ImportSheet(int row, const std::string& sheetPath);
    // The same into the icon iconName (Windows-1252), as a drop onto its
    // enlarge view puts it.
    std::vector<std::string> ImportSheetInto(const std::string& iconName,
                                             const std::string& sheetPath);
    void DownloadArchive();

private:
    // The row's icon name, as the grid fetches it; raises for a row with none.
    std::string IconNameOf(int row) const;

    GameData& data_;
    const GridModel& grid_;
};

} // namespace qm::web
