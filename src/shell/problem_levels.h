#pragma once
// The problems window's level filter, for every shell: the levels offered
// (as quillmark-tool check --level names them), which problems a level
// shows (its own and the more serious), and the summary line that counts
// each level, so a few errors are seen among thousands of warnings.

#include <array>
#include <cstddef>
#include <string>

#include "check/game_check.h"

namespace qm {

// In the order offered; the last shows every problem and is the default.
inline constexpr std::array<ProblemLevel, 3> ProblemLevelChoices{
    ProblemLevel::Error, ProblemLevel::Warning, ProblemLevel::Info};

constexpr bool ShownAtLevel(ProblemLevel level, ProblemLevel lowest) {
    return static_cast<int>(level) <= static_cast<int>(lowest);
}

struct ProblemCounts {
    std::size_t Errors = 0;
    std::size_t Warnings = 0;
    std::size_t Infos = 0;
    std::size_t Shown = 0; // at the level chosen
};

ProblemCounts CountProblems(const std::vector<Problem>& problems, ProblemLevel lowest);
// Each level counted, beside the count of all: "1 error." or "5 errors,
// 8999 warnings; 5 shown."; empty for no problems.
std::string LevelCountsText(const ProblemCounts& counts);

} // namespace qm
