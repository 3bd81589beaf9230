#pragma once
// check's report: the problems at or above a level, one line each, as
// tab-separated fields or as JSON objects, and how many of each kind were
// shown. Used by check_command.cpp.

#include <array>
#include <cstddef>
#include <vector>

#include "check/game_check.h"
#include "list_rows.h"
#include "tool_output.h"

namespace qm::tool {

struct CheckCounts {
    std::array<std::size_t, ProblemKinds.size()> OfKind{}; // by ProblemKinds' index
    std::size_t Shown = 0;
    bool Serious = false; // an error or a warning was shown
};

CheckCounts WriteProblems(const std::vector<Problem>& problems, ProblemLevel lowest,
                          RowFormat format, CheckedOutput& out);

} // namespace qm::tool
