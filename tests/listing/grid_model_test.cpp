// The grid model without a window: geometry, texts, the scroll range and
// what keys, clicks and drags do to the selection and the view.

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "listing/grid_model.h"

namespace qm {
namespace {

// With one-pixel lines between them, column lefts are 0, 31, 153, 289, 417 and 475, and the last
// column ends at 569, the width all six need to show whole.
const std::vector<int> Widths{30, 121, 135, 127, 57, 94};
constexpr int RowHeight = 50;
// 51 with the one-pixel line, so row r starts at y 51 r.
constexpr int Step = RowHeight + GridModel::GridLineWidth;

// The window's grid in a view of 640 by 240 pixels: four rows wholly in view,
// every column too.
GridModel Grid(int rows, int viewWidth = 640, int viewHeight = 240) {
    GridModel grid(Widths, RowHeight, rows);
    // Row 3 ends at y 203, within 240, and row 4 runs from 204 to 254, so four rows show whole and
    // a fifth shows in part.
    grid.SetViewSize(viewWidth, viewHeight);
    return grid;
}

// The anchor is the fixed corner of a selection and (Col, Row) the current cell; ExpectSelection
// turns them into the minimum and maximum bounds the grid reports.
struct Selection {
    int AnchorCol;
    int AnchorRow;
    int Col;
    int Row;
};

void ExpectSelection(const GridModel& grid, const Selection& s) {
    EXPECT_EQ(grid.Col(), s.Col);
    EXPECT_EQ(grid.Row(), s.Row);
    EXPECT_EQ(grid.SelectionLeft(), std::min(s.AnchorCol, s.Col));
    EXPECT_EQ(grid.SelectionRight(), std::max(s.AnchorCol, s.Col));
    EXPECT_EQ(grid.SelectionTop(), std::min(s.AnchorRow, s.Row));
    EXPECT_EQ(grid.SelectionBottom(), std::max(s.AnchorRow, s.Row));
}

TEST(GridModel, CellRectsAreTheColumnWidthsByTheRowHeightBetweenOnePixelLines) {
    GridModel grid = Grid(2);
    EXPECT_EQ(grid.ColCount(), 6);
    EXPECT_EQ(grid.RowHeight(), 50);
    int left = 0;
    for (int col = 0; col < 6; ++col) {
        EXPECT_EQ(grid.ColWidth(col), Widths[col]);
        for (int row = 0; row < 2; ++row) {
            const TRect expected{left, row * Step, left + Widths[col], row * Step + RowHeight};
            EXPECT_EQ(grid.CellRect(col, row), expected) << col << "," << row;
        }
        // Each column's left moves past its width and the one-pixel line.
        left += Widths[col] + 1;
    }
    EXPECT_EQ(grid.CellRect(5, 1), (TRect{475, 51, 569, 101}));

    // Scrolled, the first cell in view starts at (0, 0); those before it
    // lie above and left of the view.
    GridModel scrolled = Grid(100, 300);
    // 300 wide with 100 rows, so the grid scrolls on both axes, since not every column fits.
    scrolled.SetTopRow(10);
    scrolled.SetLeftCol(2);
    EXPECT_EQ(scrolled.CellRect(2, 10), (TRect{0, 0, 135, 50}));
    // Columns 0 and 1 with their lines take 31 + 122 = 153 pixels before column 2, and row 9 ends
    // just above row 10's top.
    EXPECT_EQ(scrolled.CellRect(0, 9), (TRect{-153, -51, -123, -1}));
    // Column 5's left lies 475 - 153 = 322 from column 2's.
    EXPECT_EQ(scrolled.CellRect(5, 11), (TRect{322, 51, 416, 101}));
}

TEST(GridModel, RowCountIsAtLeastOneAndCellTextsAreBytesThatStay) {
    GridModel grid = Grid(2);
    EXPECT_EQ(grid.RowCount(), 2);
    // A row count of 0 is raised to 1.
    EXPECT_EQ(GridModel(Widths, RowHeight, 0).RowCount(), 1);
    // Four bytes, including a NUL and two high bytes; the stored text keeps all of them.
    const std::string bytes("a\0\x80\xFF", 4);
    EXPECT_TRUE(grid.SetCellText(0, 0, bytes));
    EXPECT_TRUE(grid.SetCellText(2, 1, "Germany"));
    EXPECT_EQ(grid.CellText(0, 0), bytes);
    EXPECT_EQ(grid.CellText(2, 1), "Germany");
    EXPECT_EQ(grid.CellText(3, 1), "");
    // Outside the grid: nothing written, nothing read.
    for (const auto& [col, row] : {std::pair{6, 0}, {-1, 0}, {0, 2}, {0, -1}}) {
        EXPECT_FALSE(grid.SetCellText(col, row, "x")) << col << "," << row;
        EXPECT_EQ(grid.CellText(col, row), "") << col << "," << row;
    }

    // SetRowCount reports whether the count changed. Asking 0 and -7 both give 1, so only the
    // first step, from 2, is a change, and asking 3 twice changes the count once.
    for (const auto& [asked, got, changed] :
         {std::tuple{0, 1, true}, {-7, 1, false}, {1, 1, false}, {3, 3, true}, {3, 3, false}}) {
        EXPECT_EQ(grid.SetRowCount(asked), changed) << asked;
        EXPECT_EQ(grid.RowCount(), got) << asked;
    }
    // The first row's texts outlived the shrink; the rows added are empty.
    EXPECT_EQ(grid.CellText(0, 0), bytes);
    EXPECT_EQ(grid.CellText(2, 1), "");
    EXPECT_EQ(grid.CellText(2, 2), "");
}

TEST(GridModel, TheScrollRangeEndsWhereTheLastRowAndColumnShowWhole) {
    struct Case {
        int Rows;
        int Width;
        int Height;
        int VisibleRows;
        int MaxTop;
        int MaxLeft;
        int LastCol; // reaching into the view from the first
        int LastRow;
    };
    // MaxTop is the row count less the rows wholly in view, 100 - 4 = 96. Row 3 ends at 203 with
    // its line at pixel 203, so a 203-high view still holds four rows whole but no part of row 4;
    // at 202 row 3 is cut, leaving three. A view too short for any whole row still counts one,
    // giving 99.
    const Case cases[] = {
        {2, 640, 240, 4, 0, 0, 5, 1},
        {100, 640, 240, 4, 96, 0, 5, 4},
        {100, 640, 203, 4, 96, 0, 5, 3}, // the fourth row's line lies outside
        {100, 640, 202, 3, 97, 0, 5, 3},
        {100, 640, 10, 1, 99, 0, 5, 0},
        {100, 640, 0, 1, 99, 0, 5, 0},
        // 300 wide: columns 0 to 2 show whole and 3 in part; from column 3
        // on every column shows whole.
        {100, 300, 240, 4, 96, 3, 3, 4},
        {100, 569, 240, 4, 96, 0, 5, 4},
        {100, 568, 240, 4, 96, 1, 5, 4},
        {100, 50, 240, 4, 96, 5, 1, 4}, // one column at a time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Rows << " rows in " << c.Width << "x" << c.Height);
        GridModel grid = Grid(c.Rows, c.Width, c.Height);
        EXPECT_EQ(grid.FullyVisibleRows(), c.VisibleRows);
        EXPECT_EQ(grid.MaxTopRow(), c.MaxTop);
        // At 300 wide, columns 3 to 5 need 128 + 58 + 94 = 280 pixels, so scrolling stops at
        // column 3. At 568 the last column is one pixel short, while from column 1 on, 569 - 31 =
        // 538 pixels suffice, so MaxLeft is 1.
        EXPECT_EQ(grid.MaxLeftCol(), c.MaxLeft);
        EXPECT_EQ(grid.LastVisibleCol(), c.LastCol);
        EXPECT_EQ(grid.LastVisibleRow(), c.LastRow);
        // The range holds the view, as a scroll bar holds its value.
        grid.SetTopRow(1000);
        grid.SetLeftCol(1000);
        EXPECT_EQ(grid.TopRow(), c.MaxTop);
        EXPECT_EQ(grid.LeftCol(), c.MaxLeft);
        grid.SetTopRow(-3);
        grid.SetLeftCol(-3);
        EXPECT_EQ(grid.TopRow(), 0);
        EXPECT_EQ(grid.LeftCol(), 0);
    }
    // Columns 0 to 2 end at 288 within 300, and columns 3 to 5 need 280, so both starts give three
    // whole columns.
    EXPECT_EQ(Grid(100, 300).FullyVisibleColsFrom(0), 3);
    EXPECT_EQ(Grid(100, 300).FullyVisibleColsFrom(3), 3);
    // A column wider than the view still counts as one.
    EXPECT_EQ(Grid(100, 10).FullyVisibleColsFrom(1), 1);
}

TEST(GridModel, AViewThatGrowsOrRowsThatGoPullTheViewAndTheSelectionIn) {
    GridModel grid = Grid(100, 300);
    // Bringing cell (5, 99) into a 300 by 240 view scrolls to the last top row, 96, and to column
    // 3, from which every column fits.
    grid.SetCurrentCell(5, 99);
    EXPECT_EQ(grid.TopRow(), 96);
    EXPECT_EQ(grid.LeftCol(), 3);
    // 342 pixels hold six rows whole (row 5 ends at 305, row 6 would end at 356), so the top row
    // is pulled in to 100 - 6 = 94; 640 fits every column, so LeftCol drops to 0.
    grid.SetViewSize(640, 240 + 2 * Step);
    EXPECT_EQ(grid.TopRow(), 94);
    EXPECT_EQ(grid.LeftCol(), 0);
    EXPECT_EQ(grid.ViewWidth(), 640);
    EXPECT_EQ(grid.ViewHeight(), 342);

    grid.SetCurrentCell(2, 40);
    grid.SetCurrentCell(4, 60, true);
    // Both ends of the selection are held inside the rows left, so the current row 60 becomes 49
    // while the anchor row 40 stays.
    grid.SetRowCount(50);
    ExpectSelection(grid, {2, 40, 4, 49});
    // At 10 rows both ends fall to row 9, and with six rows in view the top row falls to 10 - 6 =
    // 4.
    grid.SetRowCount(10);
    ExpectSelection(grid, {2, 9, 4, 9});
    EXPECT_EQ(grid.TopRow(), 4);
}

TEST(GridModel, APointBelongsToTheCellLeftOfAndAboveItsLine) {
    struct Case {
        int X;
        int Y;
        bool Inside;
        int Col; // unclamped, when inside
        int Row;
        int ClampedCol;
        int ClampedRow;
    };
    const Case cases[] = {
        {0, 0, true, 0, 0, 0, 0},     {29, 49, true, 0, 0, 0, 0},
        {30, 50, true, 0, 0, 0, 0}, // on the lines after the cell
        {31, 51, true, 1, 1, 1, 1},   {200, 10, true, 2, 0, 2, 0},
        {568, 101, true, 5, 1, 5, 1}, {570, 10, false, 0, 0, 5, 0}, // right of the last column
        {10, 102, false, 0, 0, 0, 1},                               // below the last row
        {-1, 10, false, 0, 0, 0, 0},                                // left of the view
        {10, -1, false, 0, 0, 0, 0},                                // above the view
        {-5, -5, false, 0, 0, 0, 0},  {900, 900, false, 0, 0, 5, 1},
    };
    // A point on a cell's right or bottom line belongs to that cell, so column 0 covers x 0 to 30
    // and row 0 covers y 0 to 50. From x 570 or y 102 a point lies outside, and the clamped lookup
    // gives the nearest cell.
    const GridModel grid = Grid(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y);
        // Sentinels, so a call that left the outputs unset would show.
        int col = -9;
        int row = -9;
        // Without clamping, a point outside the grid returns false, and its outputs are not
        // checked.
        EXPECT_EQ(grid.CellAt(c.X, c.Y, false, col, row), c.Inside);
        if (c.Inside) {
            EXPECT_EQ(col, c.Col);
            EXPECT_EQ(row, c.Row);
        }
        // With clamping, every point yields a cell, the nearest one.
        EXPECT_TRUE(grid.CellAt(c.X, c.Y, true, col, row));
        EXPECT_EQ(col, c.ClampedCol);
        EXPECT_EQ(row, c.ClampedRow);
    }
    // Scrolled, points count from the first cell in view.
    GridModel scrolled = Grid(100, 300);
    scrolled.SetTopRow(10);
    scrolled.SetLeftCol(2);
    int col;
    int row;
    // Column 2 covers x 0 to 135 of the view, so x 140 falls in column 3; y 60 lies in the second
    // row in view, row 11.
    EXPECT_TRUE(scrolled.CellAt(140, 60, false, col, row));
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 11);
    // Clamping reaches the whole grid, not only the view, so one pixel above and left of the view
    // gives column 1, row 9.
    EXPECT_TRUE(scrolled.CellAt(-1, -1, true, col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 9);
}

TEST(GridModel, KeysMoveTheCurrentCellShiftExtendsAndTheViewFollows) {
    struct Step {
        GridKey Key;
        bool Shift;
        bool Control;
        Selection After;
        int Top;
        int Left;
    };
    struct Case {
        const char* Name;
        int ViewWidth;
        Selection Start; // anchor and current cell set first
        std::vector<Step> Steps;
    };
    using K = GridKey;
    // In a 240-high view four rows show whole, so a move to row 4 scrolls the top to 1 and
    // PageDown moves four rows; the top follows the current row upward only once that row goes
    // above the view. At 300 wide, reaching column 3 scrolls left to 2, since columns 2 and 3 need
    // 263 pixels while columns 1 to 3 need 385.
    const Case cases[] = {
        {"arrows",
         640,
         {0, 0, 0, 0},
         {{K::Right, false, false, {1, 0, 1, 0}, 0, 0},
          {K::Down, false, false, {1, 1, 1, 1}, 0, 0},
          {K::Left, false, false, {0, 1, 0, 1}, 0, 0},
          {K::Up, false, false, {0, 0, 0, 0}, 0, 0},
          {K::Up, false, false, {0, 0, 0, 0}, 0, 0}, // held at the edges
          {K::Left, false, false, {0, 0, 0, 0}, 0, 0},
          {K::Right, false, true, {1, 0, 1, 0}, 0, 0}}}, // Control changes no arrow
        {"shift extends from the anchor",
         640,
         {2, 3, 2, 3},
         {{K::Right, true, false, {2, 3, 3, 3}, 0, 0},
          {K::Down, true, false, {2, 3, 3, 4}, 1, 0},
          {K::Left, true, false, {2, 3, 2, 4}, 1, 0},
          {K::Left, true, false, {2, 3, 1, 4}, 1, 0},
          {K::Up, false, false, {1, 3, 1, 3}, 1, 0}}},
        {"down scrolls one row at the bottom of the view",
         640,
         {0, 3, 0, 3},
         {{K::Down, false, false, {0, 4, 0, 4}, 1, 0},
          {K::Down, false, false, {0, 5, 0, 5}, 2, 0},
          {K::Up, false, false, {0, 4, 0, 4}, 2, 0},
          {K::Up, false, false, {0, 3, 0, 3}, 2, 0},
          {K::Up, false, false, {0, 2, 0, 2}, 2, 0},
          {K::Up, false, false, {0, 1, 0, 1}, 1, 0}}},
        {"pages are the rows wholly in view",
         640,
         {1, 0, 1, 0},
         {{K::PageDown, false, false, {1, 4, 1, 4}, 1, 0},
          {K::PageDown, true, false, {1, 4, 1, 8}, 5, 0},
          {K::PageDown, false, false, {1, 12, 1, 12}, 9, 0},
          {K::PageDown, false, false, {1, 16, 1, 16}, 13, 0},
          {K::PageDown, false, false, {1, 19, 1, 19}, 16, 0}, // the last row
          {K::PageUp, false, false, {1, 15, 1, 15}, 15, 0},
          {K::PageUp, true, false, {1, 15, 1, 11}, 11, 0},
          {K::PageUp, false, false, {1, 7, 1, 7}, 7, 0},
          {K::PageUp, false, false, {1, 3, 1, 3}, 3, 0},
          {K::PageUp, false, false, {1, 0, 1, 0}, 0, 0}}},
        {"home and end keep the row, with Control they reach the corners",
         640,
         {2, 5, 2, 5},
         {{K::End, false, false, {5, 5, 5, 5}, 2, 0},
          {K::Home, false, false, {0, 5, 0, 5}, 2, 0},
          {K::End, true, false, {0, 5, 5, 5}, 2, 0},
          {K::End, true, true, {0, 5, 5, 19}, 16, 0},
          {K::Home, false, true, {0, 0, 0, 0}, 0, 0},
          {K::End, false, true, {5, 19, 5, 19}, 16, 0},
          {K::Home, true, true, {5, 19, 0, 0}, 0, 0}}},
        {"columns scroll whole in a narrow view",
         300,
         {0, 0, 0, 0},
         {{K::Right, false, false, {1, 0, 1, 0}, 0, 0},
          {K::Right, false, false, {2, 0, 2, 0}, 0, 0},
          {K::Right, false, false, {3, 0, 3, 0}, 0, 2},
          {K::End, false, false, {5, 0, 5, 0}, 0, 3},
          {K::Left, false, false, {4, 0, 4, 0}, 0, 3},
          {K::Left, false, false, {3, 0, 3, 0}, 0, 3},
          {K::Left, false, false, {2, 0, 2, 0}, 0, 2},
          {K::Home, false, false, {0, 0, 0, 0}, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Twenty rows, so MaxTop is 16, and PageDown from row 16 stops at row 19 with the top at
        // 16.
        GridModel grid = Grid(20, c.ViewWidth);
        // A plain move sets the anchor; the second call, extending, moves only the current cell.
        grid.SetCurrentCell(c.Start.AnchorCol, c.Start.AnchorRow);
        grid.SetCurrentCell(c.Start.Col, c.Start.Row, true);
        int index = 0;
        for (const Step& step : c.Steps) {
            SCOPED_TRACE(index++);
            // Each step starts from the state the previous one left; with Control, End reaches row
            // 19 and column 5 at once, and Shift keeps the anchor where it was.
            grid.PressKey(step.Key, step.Shift, step.Control);
            ExpectSelection(grid, step.After);
            EXPECT_EQ(grid.TopRow(), step.Top);
            EXPECT_EQ(grid.LeftCol(), step.Left);
        }
    }
}

TEST(GridModel, AClickSelectsTheCellUnderItAndADragExtendsToTheNearestCell) {
    GridModel grid = Grid(20);
    EXPECT_TRUE(grid.Click(200, 10, false)); // cell (2, 0)
    ExpectSelection(grid, {2, 0, 2, 0});
    EXPECT_TRUE(grid.Click(20, 60, true)); // (0, 1), extending
    ExpectSelection(grid, {2, 0, 0, 1});
    EXPECT_FALSE(grid.Click(600, 10, false)); // beyond the last column
    ExpectSelection(grid, {2, 0, 0, 1});

    // Drag clamps to the nearest cell and reports whether the current cell moved; (590, 20) lies
    // in the same cell (5, 0), so that call returns false.
    EXPECT_TRUE(grid.Drag(600, 10)); // nearest: the last column
    ExpectSelection(grid, {2, 0, 5, 0});
    EXPECT_FALSE(grid.Drag(590, 20)); // still that cell
    EXPECT_TRUE(grid.Drag(-10, -10));
    ExpectSelection(grid, {2, 0, 0, 0});

    // The row cut by the view's bottom edge is scrolled into view.
    EXPECT_TRUE(grid.Click(10, 4 * Step + 5, false));
    // y 209 falls in row 4, which runs past the view's bottom at 240, so the top moves to 1 to
    // show that row whole.
    ExpectSelection(grid, {0, 4, 0, 4});
    EXPECT_EQ(grid.TopRow(), 1);
    // Dragging below the view reaches the row under the point, and the view
    // follows.
    EXPECT_TRUE(grid.Drag(10, 500));
    // With the top at 1, y 500 lies 9 rows down the view (that row spans 459 to 509), so the row
    // is 1 + 9 = 10 and the top becomes 10 - 4 + 1 = 7.
    ExpectSelection(grid, {0, 4, 0, 10});
    EXPECT_EQ(grid.TopRow(), 7);
}

TEST(GridModel, TheCurrentCellIsFocusedOnlyWhileTheGridHasTheFocus) {
    GridModel grid = Grid(3);
    grid.SetCurrentCell(1, 0);
    grid.SetCurrentCell(2, 1, true);
    for (int col = 0; col < 6; ++col) {
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(::testing::Message() << col << "," << row);
            // The selection spans columns 1 to 2 and rows 0 to 1; whether a cell is selected does
            // not depend on focus.
            const bool selected = col >= 1 && col <= 2 && row <= 1;
            const bool current = col == 2 && row == 1;
            EXPECT_EQ(grid.CellState(col, row, true).Selected, selected);
            EXPECT_EQ(grid.CellState(col, row, false).Selected, selected);
            EXPECT_EQ(grid.CellState(col, row, true).Focused, current);
            EXPECT_FALSE(grid.CellState(col, row, false).Focused);
            // No cell of this grid is fixed.
            EXPECT_FALSE(grid.CellState(col, row, true).Fixed);
        }
    }
    // Cells asked for beyond the grid are pulled in.
    grid.SetCurrentCell(17, -4);
    // Column 17 clamps to 5 and row -4 to 0, and the anchor moves with the current cell.
    ExpectSelection(grid, {5, 0, 5, 0});
}

} // namespace
} // namespace qm
