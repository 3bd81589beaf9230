// The problems window's table: the rows the check's problems make, and the
// order a click on a column's header gives.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "shell/problem_table.h"

namespace qm {
namespace {

std::vector<ProblemRow> Rows() {
    std::vector<Problem> problems = {
        {"missing-icon", "12", "Tiger", "tiger", 3, "no entry"},
        {"unreadable", "", "", "", 0, "equip97.eqp"},
        {"empty-view", "2", "alpha", "Alpha", 1, "view 4"},
        {"missing-icon", "7", "Bravo", "BRAVO", 10, "no entry"},
    };
    std::vector<ProblemRow> rows;
    for (const Problem& p : problems) {
        rows.push_back(ProblemRowOf(p));
    }
    return rows;
}

TEST(ProblemTable, ARowShowsTheCheckAndSortsNumbersAsNumbers) {
    const std::vector<ProblemRow> rows = Rows();
    EXPECT_EQ(rows[0].Texts[static_cast<int>(ProblemColumn::Kind)], "missing-icon");
    EXPECT_EQ(rows[0].Texts[static_cast<int>(ProblemColumn::Level)], "error");
    EXPECT_EQ(rows[0].Texts[static_cast<int>(ProblemColumn::Records)], "3");
    EXPECT_EQ(rows[0].Slot, 12);
    // A folder problem has no slot and no records.
    EXPECT_EQ(rows[1].Texts[static_cast<int>(ProblemColumn::Slot)], "");
    EXPECT_EQ(rows[1].Texts[static_cast<int>(ProblemColumn::Records)], "");
    EXPECT_EQ(rows[1].Slot, -1);
    EXPECT_EQ(rows[1].Records, -1);
    EXPECT_EQ(ProblemSummary(0), "No problems.");
    EXPECT_EQ(ProblemSummary(1), "1 problem.");
    EXPECT_EQ(ProblemSummary(4), "4 problems.");
}

TEST(ProblemTable, HeaderClicksSortStablyAndTurnTheOrderRound) {
    const std::vector<ProblemRow> rows = Rows();
    using Order = std::vector<std::size_t>;
    ProblemSort sort;
    EXPECT_EQ(sort.Order(rows), (Order{0, 1, 2, 3})); // the check's own order
    const struct {
        ProblemColumn Clicked;
        Order Expected;
    } clicks[] = {
        // Numbers by value (none first), not as texts: 2 < 7 < 12.
        {ProblemColumn::Slot, {1, 2, 3, 0}},
        // The same column again: the other way round.
        {ProblemColumn::Slot, {0, 3, 2, 1}},
        // Another column keeps the order the last sort had; equal kinds keep
        // the check's order.
        {ProblemColumn::Kind, {1, 0, 3, 2}},
        {ProblemColumn::Kind, {2, 0, 3, 1}},
        // Capitals and small letters alike.
        {ProblemColumn::Label, {1, 2, 3, 0}},
        {ProblemColumn::Label, {0, 3, 2, 1}},
        {ProblemColumn::Records, {3, 0, 2, 1}},
    };
    for (const auto& click : clicks) {
        sort.HeaderClicked(click.Clicked);
        EXPECT_EQ(sort.Order(rows), click.Expected) << static_cast<int>(click.Clicked);
    }
    // Levels by weight, not by name.
    ProblemSort byLevel;
    byLevel.HeaderClicked(ProblemColumn::Level);
    const Order levels = byLevel.Order(rows);
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_LE(rows[levels[i - 1]].Level, rows[levels[i]].Level);
    }
}

} // namespace
} // namespace qm
