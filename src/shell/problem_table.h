#pragma once
// The problems window's table, for every shell's problems window
// (win32/problems_window; the Qt one sorts its own model the same way): the
// check's problems as rows of seven columns, what each column sorts by, and
// the order a click on a header gives. Rows start in the check's order; a
// click on a column sorts by it, ascending, or in the order the last sort
// had; a second click on the same column turns the order round. Equal
// rows keep the check's order in either direction.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/game_check.h"

namespace qm {

enum class ProblemColumn { Kind, Level, Slot, Label, Icon, Records, Detail };
inline constexpr int ProblemColumnCount = 7;
inline constexpr std::array<std::string_view, ProblemColumnCount> ProblemColumnTitles{
    "Kind", "Level", "Slot", "Label", "Icon", "Records", "Detail"};

struct ProblemRow {
    std::array<std::string, ProblemColumnCount> Texts; // UTF-8, as shown
    // What the number columns and the level sort by; -1 where there is none.
    long long Slot = -1;
    long long Records = -1;
    int Level = 0;
};

ProblemRow ProblemRowOf(const Problem& problem);

// "No problems.", "1 problem.", "3 problems.".
std::string ProblemSummary(std::size_t count);

class ProblemSort {
public:
    // A click on column's header.
    void HeaderClicked(ProblemColumn column);
    // Sorted by nothing yet: the check's order.
    bool Sorted() const { return column_ >= 0; }
    ProblemColumn Column() const { return static_cast<ProblemColumn>(column_); }
    bool Ascending() const { return ascending_; }
    // The rows' indexes in the order shown.
    std::vector<std::size_t> Order(const std::vector<ProblemRow>& rows) const;

private:
    int column_ = -1;
    bool ascending_ = true;
};

} // namespace qm
