// Finding a row by its texts: which row is the next match forward and back,
// round past either end, over the five text columns, capitals and small
// letters alike (Windows-1252's accented ones too).

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "listing/grid_layout.h"
#include "listing/grid_model.h"
#include "listing/row_search.h"

namespace qm {
namespace {

// Rows of number, class, country, unit name, icon name, and a text in the
// icon column, which is never searched.
GridModel Listing(const std::vector<std::vector<std::string>>& rows) {
    GridModel grid({GridColumnWidths.begin(), GridColumnWidths.end()}, GridRowHeight,
                   static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            grid.SetCellText(c, r, rows[r][c]);
        }
    }
    return grid;
}

const GridModel Rows = Listing({
    {"001", "Tank", "Germany", "Panzer IV", "PZ4", "hidden"},
    {"002", "Gun", "France", "Canon de 75", "C75"},
    {"003", "Tank", "France", "Char B1", "CB1"},
    {"004", "Gun", "Germany", "Pak 40", "PAK"},
    {"005", "Fighter", "Italy", "Macchi \xC9toile", "MC2"}, // an accented capital
});

TEST(RowSearch, FindsTheNextMatchingRowEitherWayAndWrapsRound) {
    const struct {
        const char* Needle;
        int From;
        SearchDirection Direction;
        int Row;
    } cases[] = {
        {"Tank", 0, SearchDirection::Forward, 0}, // the start row itself
        {"Tank", 1, SearchDirection::Forward, 2},
        {"Tank", 3, SearchDirection::Forward, 0}, // past the end
        {"Tank", 2, SearchDirection::Backward, 2},
        {"Tank", 1, SearchDirection::Backward, 0},
        {"Tank", -1, SearchDirection::Backward, 2}, // before the first row: the last
        {"Tank", 5, SearchDirection::Forward, 0},   // after the last row: the first
        {"france", 0, SearchDirection::Forward, 1},
        {"FRANCE", 2, SearchDirection::Backward, 2},
        {"004", 0, SearchDirection::Forward, 3},    // number
        {"b1", 0, SearchDirection::Forward, 2},     // unit name and icon name
        {"pak", 4, SearchDirection::Forward, 3},    // icon name
        {"fight", 0, SearchDirection::Forward, 4},  // class
        {"\xE9to", 0, SearchDirection::Forward, 4}, // small accented letter
        {"Italy", 4, SearchDirection::Backward, 4}, // the only match, from itself
        {"Italy", 3, SearchDirection::Backward, 4}, // round the front
        {"er I", 0, SearchDirection::Forward, 0},   // across a space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Needle) + " from " + std::to_string(c.From));
        EXPECT_EQ(FindRow(Rows, Rows.RowCount(), c.Needle, c.From, c.Direction), c.Row);
    }
}

TEST(RowSearch, NoMatchIsMinusOne) {
    const struct {
        const char* What;
        std::string Needle;
        int RowCount;
    } cases[] = {
        {"a text no row holds", "Sherman", 5},
        {"the icon column's text", "hidden", 5},
        {"the empty text", "", 5},
        {"a character the code page lacks", std::string("Pa\0k", 4), 5},
        {"a text longer than every cell", "Panzer IV Ausf. H", 5},
        {"rows beyond the count", "Italy", 4},
        {"no rows", "Tank", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FindRow(Rows, c.RowCount, c.Needle, 0, SearchDirection::Forward), -1);
        EXPECT_EQ(FindRow(Rows, c.RowCount, c.Needle, 0, SearchDirection::Backward), -1);
    }
}

TEST(RowSearch, ContainsComparesEveryByteByItsCapital) {
    EXPECT_TRUE(ContainsCaseBlind("Panzer", "ANZ"));
    EXPECT_TRUE(ContainsCaseBlind("Panzer", ""));
    EXPECT_TRUE(
        ContainsCaseBlind("\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F")); // caron, ligature, diaeresis
    EXPECT_FALSE(ContainsCaseBlind("Pan", "Panzer"));
    EXPECT_FALSE(ContainsCaseBlind("stra\xDF"
                                   "e",
                                   "STRASSE"));      // sharp s has no capital
    EXPECT_FALSE(ContainsCaseBlind("\xF7", "\xD7")); // division and multiplication signs differ
}

} // namespace
} // namespace qm
