/*
 * Builds the status bar's "where" line for a main window. WhereLine::Text gathers the facts from
 * the session, the data and the grid, and WhereText turns them into words. The problem count is
 * cached in problems_: it is computed once the listing is shown and no build runs, and it is not
 * computed again until FolderChanged clears it. The check runs on a GameData of its own, so the
 * window's loaded data is left as it is.
 */
#include "shell/where_status.h"

#include <memory>

#include "check/game_check.h"
#include "data/game_data.h"
#include "listing/grid_layout.h"
#include "listing/grid_model.h"
#include "shell/handler_edge.h"
#include "shell/viewer_session.h"

namespace qm {

namespace {

// With a count of 1 the singular is used, so 1 gives "1 row" and 0 or 5 give "0 rows" or "5 rows".
std::string Counted(int count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

std::string WhereText(const WhereFacts& facts) {
    if (!facts.ListingShown || facts.Building) {
        return {};
    }
    // For example, folder "games" with 12 rows and 3 problems gives "games: 12 rows, 3 problems".
    // With no count yet, the text ends after the rows.
    std::string text =
        facts.Folder.empty() ? std::string("the working folder") : std::string(facts.Folder);
    text += ": " + Counted(facts.Rows, "row", "rows");
    if (facts.Problems) {
        text += ", " + Counted(*facts.Problems, "problem", "problems");
    }
    return text;
}

std::optional<int> FolderProblemCount(const std::string& folder, const std::string& archive) {
    std::optional<int> counted;
    // The error handler drops the message, so a check that raises leaves counted empty and the
    // line shows no problem count.
    CatchAtHandlerEdge(
        [&] {
            auto checked = std::make_unique<GameData>();
            checked->DataFolder = folder;
            checked->ArchivePath = archive;
            int count = 0;
            for (const Problem& problem : CheckGameFolder(*checked)) {
                // The bool adds 0 or 1, so problems at the Info level are not counted.
                count += KindNamed(problem.Kind).Level != ProblemLevel::Info;
            }
            counted = count;
        },
        [](std::string_view, std::string_view) {});
    return counted;
}

int ListedRowCount(const GridModel& grid) {
    int rows = 0;
    for (int row = 0; row < grid.RowCount(); ++row) {
        // A row counts only when its number cell has text, so the empty rows after a failed build
        // are left out.
        rows += !grid.CellText(NumberColumn, row).empty();
    }
    return rows;
}

std::string WhereLine::Text(const ViewerSession& session, const GameData& data,
                            const GridModel& grid) {
    WhereFacts facts;
    facts.ListingShown = session.GridListed();
    facts.Building = session.Building();
    facts.Folder = data.DataFolder;
    facts.Rows = ListedRowCount(grid);
    // The count is taken only when the line will show, and only while none is cached, so the check
    // runs once per load.
    if (facts.ListingShown && !facts.Building && !problems_) {
        problems_ = FolderProblemCount(data.DataFolder, data.ArchivePath);
    }
    facts.Problems = problems_;
    return WhereText(facts);
}

} // namespace qm
