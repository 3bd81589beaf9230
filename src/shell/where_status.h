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

} // namespace qm
