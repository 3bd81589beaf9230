/*
 * Turns each of the check's problems into a table row and gives the row order for the clicked
 * header. ProblemRowOf fills the seven shown texts and also number keys for level, slot and
 * records. ProblemSort keeps the clicked column and the direction. Order returns indexes into the
 * rows instead of moving them, so the caller's row vector stays as it was built.
 */
#include "shell/problem_table.h"

#include <algorithm>
#include <numeric>

#include "shell/lower_case.h"

namespace qm {

ProblemRow ProblemRowOf(const Problem& problem) {
    ProblemRow row;
    // An empty Slot text marks a problem with no record slot. Such a row gets -1 as its Slot and
    // Records keys and an empty Records text, so in an ascending sort on either column it comes
    // before every numbered row.
    const bool ofRecords = !problem.Slot.empty();
    row.Texts[static_cast<int>(ProblemColumn::Kind)] = std::string(problem.Kind);
    const ProblemLevel level = KindNamed(problem.Kind).Level;
    row.Texts[static_cast<int>(ProblemColumn::Level)] = std::string(LevelName(level));
    // This is the enum's int value, the same one ShownAtLevel compares, so sorting by level
    // follows that order.
    row.Level = static_cast<int>(level);
    row.Texts[static_cast<int>(ProblemColumn::Slot)] = problem.Slot;
    row.Slot = ofRecords ? std::stoll(problem.Slot) : -1;
    row.Texts[static_cast<int>(ProblemColumn::Label)] = problem.Label;
    row.Texts[static_cast<int>(ProblemColumn::Icon)] = problem.IconName;
    row.Texts[static_cast<int>(ProblemColumn::Records)] =
        ofRecords ? std::to_string(problem.Records) : std::string();
    row.Records = ofRecords ? static_cast<long long>(problem.Records) : -1;
    row.Texts[static_cast<int>(ProblemColumn::Detail)] = problem.Detail;
    return row;
}

std::string ProblemSummary(std::size_t count) {
    if (count == 0) {
        return "No problems.";
    }
    return count == 1 ? "1 problem." : std::to_string(count) + " problems.";
}

void ProblemSort::HeaderClicked(ProblemColumn column) {
    const int clicked = static_cast<int>(column);
    // Only a repeat click flips the direction; a new column keeps the current one. For example,
    // after a descending sort on Slot, a click on Label sorts Label descending.
    if (clicked == column_) {
        ascending_ = !ascending_;
    }
    column_ = clicked;
}

std::vector<std::size_t> ProblemSort::Order(const std::vector<ProblemRow>& rows) const {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!Sorted()) {
        return order;
    }
    const ProblemColumn column = Column();
    // The text columns compare capitals and small letters alike.
    std::vector<std::string> keys;
    // The lower-cased keys are built once per row before sorting, not in every comparison. For the
    // three number columns, keys stays empty and the default branch below is never reached.
    if (column != ProblemColumn::Level && column != ProblemColumn::Slot &&
        column != ProblemColumn::Records) {
        for (const ProblemRow& row : rows) {
            keys.push_back(LowerCaseUtf8(row.Texts[static_cast<int>(column)]));
        }
    }
    const auto less = [&](std::size_t a, std::size_t b) {
        switch (column) {
        case ProblemColumn::Level:
            return rows[a].Level < rows[b].Level;
        case ProblemColumn::Slot:
            return rows[a].Slot < rows[b].Slot;
        case ProblemColumn::Records:
            return rows[a].Records < rows[b].Records;
        default:
            return keys[a] < keys[b];
        }
    };
    if (ascending_) {
        std::stable_sort(order.begin(), order.end(), less);
    } else {
        // Descending swaps the comparison's arguments instead of reversing an ascending result, so
        // equal rows keep their original order in both directions.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return less(b, a); });
    }
    return order;
}

} // namespace qm
