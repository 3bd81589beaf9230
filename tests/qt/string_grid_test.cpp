/*
 * Tests the string grid through a fixture that shows a 640x240 grid of six columns and two
 * 50-pixel rows, whose draw handler records each call's cell, rect and state and fills the cell
 * with a colour of its own. The tests compare those records and grabbed pixels against the
 * expected layout, repaint timing, scrolling, selection and focus. The last two tests make the
 * handler throw and use the captured error presenter to check that a repaint's failures produce
 * one box after the paint. They also check that a failure met before stays silent until the shared
 * PaintFailures record is told to forget.
 */
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "data/errors.h"
#include "qt/error_display.h"
#include "qt/string_grid.h"
#include "window_fixtures.h"

namespace qm::qt {
namespace {

// With a one-pixel line after each column, column 5 starts at 30+121+135+127+57 plus five lines,
// 475, and ends at 569.
const std::vector<int> Widths{30, 121, 135, 127, 57, 94};

std::pair<int, int> Key(int col, int row) {
    return {col, row};
}

// Red steps by column and green by row, so within the two rows and six columns each cell's fill
// colour is distinct and a grabbed pixel names its cell.
TColor CellColour(int col, int row) {
    return RGBColor(40 * col + 10, 60 * row + 20, 200);
}

TColor PixelOf(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// A grid on screen whose handler records every call and fills each cell
// with a colour of its own.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(640, 240);
        grid.OnDrawCell = [this](Canvas& canvas, int col, int row, const TRect& rect,
                                 TGridDrawState state) {
            Drawn.push_back({col, row});
            Rects[Key(col, row)] = rect;
            States[Key(col, row)] = state;
            canvas.SetBrushColor(CellColour(col, row));
            canvas.FillRect(rect);
        };
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // All pixel positions in these tests are logical coordinates; on a scaled screen they
        // would not match the grab, so the fixture stops here.
        ASSERT_EQ(grid.devicePixelRatio(), 1);
        // Lets the first paint run, so Rects and States already hold all twelve cells when a test
        // begins.
        QApplication::processEvents();
    }

    std::set<std::pair<int, int>> DrawnSet() const { return {Drawn.begin(), Drawn.end()}; }

    // A repaint now, then the event processing that shows its box.
    void RepaintAndShow() {
        // repaint() paints at once; the error box is shown only later, and two rounds of event
        // processing reach it, as the paint-error test also shows.
        grid.viewport()->repaint();
        QApplication::processEvents();
        QApplication::processEvents();
    }

    test_support::CapturedErrors captured;
    ErrorDisplay errors{"quillmark", captured.Presenter()};
    PaintFailures failures; // the window's rule, kept by the window
    // Declared after errors and failures, which it is given, so they are built first; the 50 and 2
    // match the row height and row count that the tests check.
    TStringGrid grid{errors, failures, Widths, 50, 2};
    std::vector<std::pair<int, int>> Drawn;
    std::map<std::pair<int, int>, TRect> Rects;
    std::map<std::pair<int, int>, TGridDrawState> States;
};

TEST_F(GridTest, CellRectsAreTheColumnWidthsByTheRowHeightBetweenOnePixelLines) {
    ASSERT_EQ(Rects.size(), 12u);
    int left = 0;
    for (int col = 0; col < 6; ++col) {
        for (int row = 0; row < 2; ++row) {
            // Row r spans r*51 to r*51+50: 50 pixels of cell and one line below, so row 1 is 51 to
            // 101.
            const TRect expected{left, row * 51, left + Widths[col], row * 51 + 50};
            EXPECT_EQ(Rects.at(Key(col, row)), expected) << col << "," << row;
        }
        left += Widths[col] + 1;
    }
    EXPECT_EQ(Rects.at(Key(5, 0)).Width(), 94);
    EXPECT_EQ(Rects.at(Key(5, 0)).Height(), 50);
    EXPECT_EQ(Rects.at(Key(5, 1)), (TRect{475, 51, 569, 101}));
}

TEST_F(GridTest, TheGridPaintsNothingInsideCellsOnlyLinesAndTheMargin) {
    const QImage image = grid.viewport()->grab().toImage();
    // x 30 is just right of column 0, which is 30 wide, so this pixel is a line.
    const TColor line = PixelOf(image, 30, 0);
    // The bottom-right corner lies beyond the last column (569) and the last row (101), so it is
    // margin, not cell or line.
    const TColor margin = PixelOf(image, image.width() - 1, image.height() - 1);
    for (const auto& [cell, rect] : Rects) {
        for (int y = rect.Top; y < rect.Bottom; ++y) {
            for (int x = rect.Left; x < rect.Right; ++x) {
                ASSERT_EQ(PixelOf(image, x, y), CellColour(cell.first, cell.second))
                    << "cell " << cell.first << "," << cell.second << " pixel " << x << "," << y;
            }
        }
    }
    // Lines sit between the cells, right of each column and below each row.
    for (int x : {30, 152, 288, 416, 474, 569}) {
        // Each column's right edge: for example 30 + 1 + 121 gives 152.
        EXPECT_EQ(PixelOf(image, x, 10), line) << x;
    }
    EXPECT_EQ(PixelOf(image, 10, 50), line);
    EXPECT_EQ(PixelOf(image, 10, 101), line);
    EXPECT_NE(line, margin);
    EXPECT_EQ(PixelOf(image, 600, 10), margin);
    EXPECT_EQ(PixelOf(image, 10, 150), margin);
}

TEST_F(GridTest, SettingACellTextRepaintsThatCellAtTheNextEventProcessing) {
    Drawn.clear();
    grid.SetCellText(2, 1, "Germany");
    // Setting text only schedules the repaint; nothing is drawn until events are processed, and
    // then just that cell.
    EXPECT_TRUE(Drawn.empty());
    QApplication::processEvents();
    EXPECT_EQ(DrawnSet(), (std::set<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(grid.CellText(2, 1), "Germany");
    EXPECT_EQ(grid.CellText(3, 1), "");
    // Column 6 is past the last column and reads as empty.
    EXPECT_EQ(grid.CellText(6, 0), "");

    Drawn.clear();
    grid.InvalidateGrid();
    QApplication::processEvents();
    // InvalidateGrid redraws all twelve cells, not one.
    EXPECT_EQ(DrawnSet().size(), 12u);
}

TEST_F(GridTest, CellTextsAreBytes) {
    // An embedded NUL and bytes above 0x7F must come back unchanged.
    const std::string bytes("a\0\x80\xFF", 4);
    grid.SetCellText(0, 0, bytes);
    EXPECT_EQ(grid.CellText(0, 0), bytes);
}

TEST_F(GridTest, RowCountIsAtLeastOneAndScrollBarsComeWhenNeeded) {
    // Asked counts below one, zero or negative, give one row.
    for (const auto& [asked, got] : {std::pair{0, 1}, {-7, 1}, {1, 1}, {3, 3}}) {
        grid.SetRowCount(asked);
        EXPECT_EQ(grid.RowCount(), got);
    }
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
    grid.SetRowCount(100);
    QApplication::processEvents();
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    EXPECT_GT(grid.verticalScrollBar()->maximum(), 90);
    grid.verticalScrollBar()->setValue(10);
    Drawn.clear();
    QApplication::processEvents();
    // After scrolling by 10 rows, row 10 is painted at the top, its rect starting at y 0.
    EXPECT_EQ(Rects.at(Key(0, 10)), (TRect{0, 0, 30, 50}));
    EXPECT_EQ(std::set<int>({Drawn.front().second}), std::set<int>{10});

    // Narrow: the columns scroll whole.
    grid.resize(300, 240);
    QApplication::processEvents();
    EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // Scrolled fully right, the last column keeps its full 94 pixels and ends inside the viewport:
    // columns are not cut at the edge.
    EXPECT_EQ(Rects.at(Key(5, 10)).Width(), 94);
    EXPECT_LE(Rects.at(Key(5, 10)).Right, grid.viewport()->width());
}

TEST_F(GridTest, SelectionIsARectangleAndFocusMarksTheCurrentCell) {
    EXPECT_TRUE(grid.CellState(0, 0).Selected);
    EXPECT_FALSE(grid.CellState(1, 0).Selected);

    QWidget* viewport = grid.viewport();
    // x 200 falls in column 2 (153 to 288), y 60 in row 1 (51 to 101); the shift-click spans from
    // (2, 0) to (0, 1).
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(200, 10));               // cell (2, 0)
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 60)); // (0, 1)
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Row(), 1);
    for (int col = 0; col < 6; ++col) {
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(grid.CellState(col, row).Selected, col <= 2) << col << "," << row;
            EXPECT_FALSE(grid.CellState(col, row).Fixed);
        }
    }
    // Key clicks reach the grid only once its window is active and it has focus.
    grid.activateWindow();
    grid.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    ASSERT_TRUE(grid.hasFocus());
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 1);
    // Shift+Right from (1, 1) keeps the anchor at column 1 and moves the current cell to (2, 1),
    // which the next paint marks focused.
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectionLeft(), 1);
    EXPECT_EQ(grid.SelectionRight(), 2);
    Drawn.clear();
    QApplication::processEvents();
    EXPECT_TRUE(States.at(Key(2, 1)).Focused);
    EXPECT_TRUE(States.at(Key(2, 1)).Selected);
    EXPECT_FALSE(States.at(Key(1, 1)).Focused);
    grid.clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(grid.CellState(grid.Col(), grid.Row()).Focused);
}

TEST_F(GridTest, APaintErrorEndsOnlyItsCellAndIsShownOnceAfterTheRepaint) {
    bool inPaint = false;
    bool shownInPaint = false;
    // Runs while the box is up; repainting there meets both failures again and must not open a
    // second box.
    captured.WhileShown = [&] {
        shownInPaint |= inPaint;
        grid.viewport()->repaint(); // repaints go on under the box; no second box
    };
    grid.OnDrawCell = [&](Canvas& canvas, int col, int row, const TRect& rect, TGridDrawState) {
        // The destructor clears the flag even when the handler leaves by throwing.
        struct InPaint {
            bool& flag;
            ~InPaint() { flag = false; }
        } mark{inPaint};
        inPaint = true;
        Drawn.push_back({col, row});
        // Two cells fail, each naming a different file, so the box's concerns show which one was
        // reported.
        if ((col == 2 && row == 0) || (col == 4 && row == 1)) {
            EInOutError error(100);
            error.SetConcerns(row == 0 ? "vostrel.dat in /games/a" : "vostrel.dat in /games/b");
            throw error;
        }
        canvas.SetBrushColor(CellColour(col, row));
        canvas.FillRect(rect);
    };
    grid.SetCellText(IconNameColumn, 1, "OTHER"); // row 1 fails for another icon
    Drawn.clear();
    grid.viewport()->repaint();
    // Every cell was reached; the cells after the failing ones were painted.
    std::vector<std::pair<int, int>> all;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 6; ++col) {
            all.push_back({col, row});
        }
    }
    // All twelve cells are reached in row order: a throw ends only the cell that threw.
    EXPECT_EQ(Drawn, all);
    const QImage image = grid.viewport()->grab().toImage();
    const TRect after = grid.CellRect(3, 0);
    EXPECT_EQ(PixelOf(image, after.Left + 5, after.Top + 5), CellColour(3, 0));
    // No box during the paint itself; it comes after.
    EXPECT_TRUE(captured.Messages.empty());
    QApplication::processEvents();
    QApplication::processEvents();
    // One box for the repaint, though it met two failures.
    ASSERT_EQ(captured.Messages.size(), 1u);
    EXPECT_EQ(captured.Messages[0], "Read beyond end of file.");
    // Only the first failure of the repaint is shown.
    EXPECT_EQ(captured.Concerns[0], "vostrel.dat in /games/a"); // the shown failure's file
    EXPECT_FALSE(shownInPaint);

    // The second damaged icon of that repaint was remembered, not dropped:
    // no later repaint boxes it, until "GO" forgets the failures met. (No
    // repaint under the box from here, which would meet it again.)
    captured.WhileShown = {};
    RepaintAndShow();
    RepaintAndShow();
    EXPECT_EQ(captured.Messages.size(), 1u);
    // Forgetting clears the remembered failures, so the next repaint boxes the one still met.
    failures.Forget();
    RepaintAndShow();
    RepaintAndShow();
    EXPECT_EQ(captured.Messages, std::vector<QString>(2, "Read beyond end of file."));
}

TEST_F(GridTest, AFailureMetOnceNeverShowsAgainUntilForgotten) {
    std::string message = "Read beyond end of file";
    // Only cell (5, 0) throws, with whatever message holds at that moment.
    grid.OnDrawCell = [&](Canvas&, int col, int row, const TRect&, TGridDrawState) {
        if (col == 5 && row == 0) {
            throw EQuillError(message);
        }
    };
    grid.SetCellText(IconNameColumn, 0, "BAD");
    RepaintAndShow();
    RepaintAndShow();
    // The shown text gains a final full stop; repeating the same failure adds no box.
    EXPECT_EQ(captured.Messages, std::vector<QString>{"Read beyond end of file."});
    // The same icon with another message, and another icon, are new failures.
    message = "I/O error 5";
    RepaintAndShow();
    RepaintAndShow();
    // A new icon name with the same message is a new failure and opens one more box.
    grid.SetCellText(IconNameColumn, 0, "WORSE");
    RepaintAndShow();
    RepaintAndShow();
    // Forgotten, the first failure shows once more.
    failures.Forget();
    // After Forget the failure met now, WORSE with the I/O message, is boxed again, giving a
    // fourth message.
    RepaintAndShow();
    RepaintAndShow();
    EXPECT_EQ(captured.Messages, (std::vector<QString>{"Read beyond end of file.", "I/O error 5.",
                                                       "I/O error 5.", "I/O error 5."}));
}

} // namespace
} // namespace qm::qt
