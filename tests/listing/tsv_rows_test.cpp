// Rows as TSV: five fields a line, tab between them, each game text in UTF-8
// and escaped as quillmark-tool escapes it.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "listing/grid_layout.h"
#include "listing/grid_model.h"
#include "listing/tsv_rows.h"

namespace qm {
namespace {

TEST(TsvRows, FiveEscapedFieldsALineForEveryRowAsked) {
    // The grid has four rows but only three are filled, so the fourth stays empty and comes out as
    // four tabs.
    GridModel grid({GridColumnWidths.begin(), GridColumnWidths.end()}, GridRowHeight, 4);
    // Row 0 has a sixth cell, which the five-field line leaves out. Byte E7 is turned from Latin-1
    // into UTF-8 C3 A7, while tab, backslash, newline, carriage return and bytes 81 and 7F are
    // escaped, with hex digits in lower case.
    const std::vector<std::vector<std::string>> rows = {
        {"001", "Tank", "Germany", "Panzer IV", "PZ4", "not a text column"},
        {"002", "Gun",
         "Fran\xE7"
         "e",
         "Tab\there", "back\\slash"},
        {"003", "", "", "line\nfeed\r", "\x81\x7F"},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            grid.SetCellText(c, r, rows[r][c]);
        }
    }
    // The row range is inclusive, so 0 to 0 gives one line and 1 to 3 gives three, each ending in
    // a newline.
    EXPECT_EQ(TsvOfRows(grid, 0, 0), "001\tTank\tGermany\tPanzer IV\tPZ4\n");
    EXPECT_EQ(TsvOfRows(grid, 1, 3), "002\tGun\tFran\xC3\xA7"
                                     "e\tTab\\there\tback\\\\slash\n"
                                     "003\t\t\tline\\nfeed\\r\t\\x81\\x7f\n"
                                     "\t\t\t\t\n");
    std::string line = "before ";
    // AppendTsvLine adds to what the string already holds and writes no final newline.
    AppendTsvLine(grid, 0, line);
    EXPECT_EQ(line, "before 001\tTank\tGermany\tPanzer IV\tPZ4");
}

} // namespace
} // namespace qm
