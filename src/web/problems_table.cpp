/*
 * Hands the check's problems to the page's table script. Show keeps the problems, builds one row
 * of cell texts per problem, and sends the folder, the summary, the column titles and the level
 * names, then one Fill and the open call. ChooseLevel and SortBy change the lowest level shown or
 * the sort, then refill. Fill rebuilds shown_ as the sorted rows_ indexes that pass the level
 * filter, and sends the counts line, the level's index, the sort mark and each shown row's cells
 * between rows-begin and rows-end. SlotOfShownRow reads through shown_, so it matches the last
 * Fill only.
 */
#include "web/problems_table.h"

#include <emscripten/emscripten.h>

namespace {

EM_JS(void, qm_problems_begin, (const char* folder, const char* summary),
      { QuillmarkProblems.begin(UTF8ToString(folder), UTF8ToString(summary)); });

EM_JS(void, qm_problems_column, (const char* title),
      { QuillmarkProblems.column(UTF8ToString(title)); });

EM_JS(void, qm_problems_level, (const char* name),
      { QuillmarkProblems.level(UTF8ToString(name)); });

EM_JS(void, qm_problems_open, (), { QuillmarkProblems.open(); });

// sorted: the column sorted by, -1 for the check's order.
EM_JS(void, qm_problems_rows_begin, (const char* counts, int level, int sorted, int ascending),
      { QuillmarkProblems.rowsBegin(UTF8ToString(counts), level, sorted, ascending != 0); });

EM_JS(void, qm_problem_cell, (const char* text), { QuillmarkProblems.cell(UTF8ToString(text)); });

EM_JS(void, qm_problems_rows_end, (), { QuillmarkProblems.rowsEnd(); });

} // namespace

namespace qm::web {

void ProblemsTable::Show(const std::string& folder, const std::vector<Problem>& problems) {
    // Kept because Fill's counts line is counted from the problems themselves, not from rows_.
    problems_ = problems;
    rows_.clear();
    for (const Problem& problem : problems) {
        rows_.push_back(ProblemRowOf(problem));
    }
    qm_problems_begin(folder.c_str(), ProblemSummary(problems.size()).c_str());
    for (std::string_view title : ProblemColumnTitles) {
        qm_problems_column(std::string(title).c_str());
    }
    for (ProblemLevel level : ProblemLevelChoices) {
        qm_problems_level(std::string(LevelName(level)).c_str());
    }
    Fill();
    qm_problems_open();
}

void ProblemsTable::ChooseLevel(int choice) {
    // A choice out of range is ignored: the level and the table stay as they are.
    if (choice < 0 || choice >= static_cast<int>(ProblemLevelChoices.size())) {
        return;
    }
    lowest_ = ProblemLevelChoices[static_cast<std::size_t>(choice)];
    Fill();
}

void ProblemsTable::SortBy(int column) {
    if (column < 0 || column >= ProblemColumnCount) {
        return;
    }
    sort_.HeaderClicked(static_cast<ProblemColumn>(column));
    Fill();
}

long long ProblemsTable::SlotOfShownRow(int row) const {
    if (row < 0 || row >= static_cast<int>(shown_.size())) {
        return -1;
    }
    // shown_ maps the page's row to rows_, so row 0 is the first row after the sort and the level
    // filter, not the first problem.
    return rows_[shown_[static_cast<std::size_t>(row)]].Slot;
}

void ProblemsTable::Fill() {
    shown_.clear();
    for (std::size_t index : sort_.Order(rows_)) {
        if (ShownAtLevel(static_cast<ProblemLevel>(rows_[index].Level), lowest_)) {
            shown_.push_back(index);
        }
    }
    // The index of lowest_ in ProblemLevelChoices, for the page's level box. lowest_ starts at the
    // last choice and ChooseLevel only sets entries of that list, so the search always finds it.
    int level = 0;
    for (std::size_t i = 0; i < ProblemLevelChoices.size(); ++i) {
        if (ProblemLevelChoices[i] == lowest_) {
            level = static_cast<int>(i);
        }
    }
    // A column of -1 tells the page that no header is marked and the rows come in the check's
    // order.
    qm_problems_rows_begin(LevelCountsText(CountProblems(problems_, lowest_)).c_str(), level,
                           sort_.Sorted() ? static_cast<int>(sort_.Column()) : -1,
                           sort_.Ascending() ? 1 : 0);
    for (std::size_t index : shown_) {
        for (const std::string& text : rows_[index].Texts) {
            qm_problem_cell(text.c_str());
        }
    }
    qm_problems_rows_end();
}

} // namespace qm::web
