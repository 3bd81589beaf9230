#pragma once
// diff's work: two archives compared entry by entry (matched by name as the
// fetch matches them), icons view by view as the drawer paints them; two
// game folders also record by record and line by line of the name tables.
// Used by diff_command.cpp and diff_page.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "data/game_data.h"

namespace qm::tool {

// One difference, the fields of its TSV line.
struct DiffLine {
    std::string Kind;
    std::string Item; // escaped UTF-8
    std::string OldSlot;
    std::string NewSlot;
    std::string Detail;
};

// An icon whose views differ, for the page.
struct ChangedIcon {
    std::string Name; // escaped UTF-8
    std::vector<std::uint8_t> Old;
    std::vector<std::uint8_t> New;
    std::string Detail;
};

struct Differences {
    std::vector<DiffLine> Lines;
    std::vector<ChangedIcon> Icons;
};

// The data's archives are open; with folders, their records and name tables
// are loaded too and compared as well. Raises EQuillError when an entry
// cannot be read.
Differences Compare(GameData& oldData, GameData& newData, bool folders);

} // namespace qm::tool
