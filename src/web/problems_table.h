#pragma once
// The page's problems table (Ctrl+P), for the browser's main window
// (web/main_window): the check's problems handed to the page (problems.js)
// at the level chosen and in the order a header click gave, with the
// summary and the per-level counts line, all as the desktop problems
// windows show them (shell/problem_levels.h, shell/problem_table.h). The
// level and the sort stay for the next Ctrl+P, as a desktop window made
// once keeps them.

#include <cstddef>
#include <string>
#include <vector>

#include "check/game_check.h"
#include "shell/problem_levels.h"
#include "shell/problem_table.h"

namespace qm::web {

class ProblemsTable {
public:
    // The check's problems of folder, shown in a new table.
    void Show(const std::string& folder, const std::vector<Problem>& problems);
    // The level box's choice (its index in ProblemLevelChoices).
    void ChooseLevel(int choice);
    // A click on a column's header, or its key.
    void SortBy(int column);
    // The file slot of the problem in the table's row (in the order shown),
    // -1 for a problem of no record or a row not shown.
    long long SlotOfShownRow(int row) const;

private:
    // The rows shown, the counts line and the sort's mark, to the page.
    void Fill();

    std::vector<Problem> problems_;
    std::vector<ProblemRow> rows_;
    std::vector<std::size_t> shown_; // rows_'s indexes, in the order shown
    ProblemSort sort_;
    ProblemLevel lowest_ = ProblemLevelChoices.back();
};

} // namespace qm::web
