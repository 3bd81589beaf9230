#pragma once
// The problems of a game folder, found with the viewer's own load, fetch and
// drawer: records first, each once in slot order, then the archive.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_data.h"
#include "render/icon_frame.h"

namespace qm::tool {

// The kinds, in the order the summary counts them.
inline constexpr std::array<std::string_view, 9> ProblemKinds = {
    "unreadable",        "missing-icon",    "fetch-error",   "damaged-icon",   "outside-cell",
    "unit-name-missing", "country-missing", "unknown-class", "shadowed-entry",
};

// One line of the report; texts are file bytes (Windows-1252).
struct Problem {
    std::string_view Kind;
    std::string Slot; // equipment slot; empty for archive-only kinds
    std::string Label;
    std::string IconName;
    std::string Detail;

    bool operator==(const Problem&) const = default;
};

// Runs each step of the start-up load on `data` (its DataFolder set); a step
// that fails is an "unreadable" problem and the checks that need what it
// would have loaded are skipped.
std::vector<Problem> CheckGameFolder(GameData& data);

// What the drawer found broken, in words; empty when nothing was.
std::string DamageText(const FrameReport& report, int frame, std::size_t imageSize);

} // namespace qm::tool
