// The find field: Ctrl+F shows it where the progress bar was; typing selects
// and scrolls to the next matching row from the current one, Enter and F3
// go on, Shift+Enter and Shift+F3 go back, round past either end; a text no
// row holds shows "No match" beside the field, never a box; Escape closes it,
// the bar comes back and the grid has the focus.

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "qt/find_bar.h"
#include "qt/main_window.h"
#include "qt/progress_bar.h"
#include "qt/string_grid.h"
#include "window_fixtures.h"
#include "writer/gamefile_writer.h"

namespace qm::qt {
namespace {

using test_support::Drain;
using test_support::Folder;
using test_support::Record;
using test_support::Window;

// 30 rows, unit names "Unit 01" to "Unit 30" in this order; rows 5, 17 and
// 26 are tigers ("Unit 06 Tiger").
constexpr int Rows = 30;
const std::vector<int> Tigers{5, 17, 26};

Folder Listing() {
    std::vector<std::string> units{""};
    std::vector<writer::RecordFields> records{Record(0, 0, test_support::AllMask, "")};
    for (int i = 1; i <= Rows; ++i) {
        const bool tiger = std::find(Tigers.begin(), Tigers.end(), i - 1) != Tigers.end();
        // Two digits, by insert: GCC 12 at -O3 warns falsely of "literal" + std::string.
        std::string number = std::to_string(i);
        if (number.size() < 2) {
            number.insert(number.begin(), '0');
        }
        units.push_back("Unit " + number + (tiger ? " Tiger" : ""));
        records.push_back(
            Record(static_cast<std::uint16_t>(i), 1, test_support::GermanyMask, "AB"));
    }
    return Folder(units, records);
}

class FindWindow : public ::testing::Test {
protected:
    void SetUp() override {
        run.Show();
        run.ClickGo();
        Drain();
        ASSERT_EQ(form().sg->RowCount(), Rows);
        ASSERT_EQ(form().sg->CellText(UnitNameColumn, 5), "Unit 06 Tiger");
        form().sg->SetCurrentCell(UnitNameColumn, 0);
        form().sg->setFocus();
    }
    TForm1& form() { return *run.form; }
    QLineEdit& field() { return *form().findBar->Field(); }
    void OpenAndType(const char* text) {
        QTest::keyClick(form().sg, Qt::Key_F, Qt::ControlModifier);
        Drain();
        QTest::keyClicks(&field(), text);
        Drain();
    }
    bool RowInView(int row) {
        return form().sg->TopRow() <= row &&
               row < form().sg->TopRow() + form().sg->Model().FullyVisibleRows();
    }

    Folder folder = Listing();
    Window run{folder};
};

TEST_F(FindWindow, CtrlFShowsTheFieldInTheProgressBarsPlaceAndEscapeBringsTheBarBack) {
    const QRect barPlace = form().progBar->geometry();
    QTest::keyClick(form().sg, Qt::Key_F, Qt::ControlModifier);
    Drain();
    EXPECT_TRUE(form().findBar->isVisible());
    EXPECT_FALSE(form().progBar->isVisible());
    EXPECT_EQ(form().findBar->geometry(), barPlace);
    EXPECT_TRUE(field().hasFocus());

    QTest::keyClick(&field(), Qt::Key_Escape);
    Drain();
    EXPECT_FALSE(form().findBar->isVisible());
    EXPECT_TRUE(form().progBar->isVisible());
    EXPECT_EQ(form().progBar->geometry(), barPlace);
    EXPECT_TRUE(form().sg->hasFocus());
}

TEST_F(FindWindow, TypingSelectsAndScrollsToTheFirstMatchFromTheCurrentRow) {
    OpenAndType("tig");
    EXPECT_EQ(form().sg->Row(), 5);
    EXPECT_EQ(form().sg->Col(), UnitNameColumn); // the column stays
    EXPECT_EQ(form().sg->SelectionTop(), 5);
    EXPECT_EQ(form().sg->SelectionBottom(), 5);
    // Typing on keeps a row that still matches.
    QTest::keyClicks(&field(), "er");
    EXPECT_EQ(form().sg->Row(), 5);
    EXPECT_FALSE(form().findBar->NoMatchShown());
    // A row far down is scrolled into view.
    field().clear();
    QTest::keyClicks(&field(), "27 tiger");
    EXPECT_EQ(form().sg->Row(), 26);
    EXPECT_TRUE(RowInView(26));
    EXPECT_TRUE(field().hasFocus());
}

TEST_F(FindWindow, EnterAndF3GoOnShiftGoesBackBothRoundTheEnds) {
    OpenAndType("TIGER");
    ASSERT_EQ(form().sg->Row(), 5);
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Row;
    } steps[] = {
        {Qt::Key_Return, Qt::NoModifier, 17},    {Qt::Key_F3, Qt::NoModifier, 26},
        {Qt::Key_Return, Qt::NoModifier, 5},     // round the end
        {Qt::Key_Return, Qt::ShiftModifier, 26}, // round the front
        {Qt::Key_F3, Qt::ShiftModifier, 17},     {Qt::Key_Enter, Qt::KeypadModifier, 26},
        {Qt::Key_F3, Qt::ShiftModifier, 17},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Row);
        QTest::keyClick(&field(), step.Key, step.Modifiers);
        Drain();
        EXPECT_EQ(form().sg->Row(), step.Row);
        EXPECT_TRUE(RowInView(step.Row));
    }
    // F3 from the grid, the field still open.
    form().sg->setFocus();
    QTest::keyClick(form().sg, Qt::Key_F3);
    EXPECT_EQ(form().sg->Row(), 26);
    // Closed, F3 opens it again with its text and goes on.
    QTest::keyClick(&field(), Qt::Key_Escape);
    ASSERT_FALSE(form().findBar->isVisible());
    QTest::keyClick(form().sg, Qt::Key_F3);
    EXPECT_TRUE(form().findBar->isVisible());
    EXPECT_FALSE(form().progBar->isVisible());
    EXPECT_EQ(form().sg->Row(), 5);
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST_F(FindWindow, EveryTextColumnIsSearchedCaseBlind) {
    const struct {
        const char* Text;
        int Row;
    } finds[] = {
        {"unit 04", 3}, // unit name
        {"010", 9},     // number
        {"germany", 0}, // country
        {"ab", 0},      // icon name
    };
    OpenAndType("");
    for (const auto& find : finds) {
        SCOPED_TRACE(find.Text);
        form().sg->SetCurrentCell(0, 0);
        field().clear();
        QTest::keyClicks(&field(), find.Text);
        EXPECT_EQ(form().sg->Row(), find.Row);
        EXPECT_FALSE(form().findBar->NoMatchShown());
    }
}

TEST_F(FindWindow, ATextNoRowHoldsShowsNoMatchInTheBarAndLeavesTheSelection) {
    form().sg->SetCurrentCell(2, 12);
    OpenAndType("Sherman");
    EXPECT_TRUE(form().findBar->NoMatchShown());
    EXPECT_TRUE(form().findBar->isVisible());
    EXPECT_EQ(form().sg->Row(), 12);
    QTest::keyClick(&field(), Qt::Key_Return);
    EXPECT_EQ(form().sg->Row(), 12);
    EXPECT_TRUE(run.captured.Messages.empty()); // no box
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Back to a text that matches: the label goes.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(&field(), Qt::Key_Backspace);
    }
    QTest::keyClicks(&field(), "Unit 20");
    EXPECT_FALSE(form().findBar->NoMatchShown());
    EXPECT_EQ(form().sg->Row(), 19);
}

TEST(WindowFind, StartedPlainlyTheFindFieldIsHidden) {
    Folder folder;
    Window run(folder);
    run.Show();
    EXPECT_FALSE(run.form->findBar->isVisible());
    EXPECT_TRUE(run.form->progBar->isVisible());
}

} // namespace
} // namespace qm::qt
