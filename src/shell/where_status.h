#pragma once
// The "where am I" line, for every shell's main window: once a listing is
// shown and no build runs, the progress bar's row names the folder shown,
// how many rows are listed and how many problems the folder check found
// (a click on it opens the problems window). Before the first "GO" and
// while a build runs the bar is the plain progress bar.

#include <optional>
#include <string>
#include <string_view>

namespace qm {

class GridModel;
class ViewerSession;
struct GameData;

struct WhereFacts {
    bool ListingShown = false;
    bool Building = false;
    std::string_view Folder; // file-name bytes; empty for the working folder
    int Rows = 0;            // rows listed
    // Errors and warnings the check found; none while it has not run.
    std::optional<int> Problems;
};

// The line to show; empty when the bar shows plainly.
std::string WhereText(const WhereFacts& facts);
// What the line's tooltip adds to it (UTF-8).
inline constexpr std::string_view WhereClickTip = " \u2014 a click opens the problems";

// The problems the line counts: the errors and warnings the folder check
// finds, run over data of its own as the problems window runs it; none
// when the check itself fails.
std::optional<int> FolderProblemCount(const std::string& folder, const std::string& archive);

// The rows a build wrote: one that failed leaves the rest empty.
int ListedRowCount(const GridModel& grid);

// One main window's line: what it shows now, the folder checked once per
// load (the first time a listing shows with no build running).
class WhereLine {
public:
    std::string Text(const ViewerSession& session, const GameData& data, const GridModel& grid);
    // A load begins, or the archive changed: the next line checks again.
    void FolderChanged() { problems_.reset(); }

private:
    std::optional<int> problems_;
};

} // namespace qm
