// Tooltips: a text cell whose text the cell cuts off shows it whole when the
// mouse rests on it; a text that fits, the icon column and the area beyond
// the cells show none.

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <string>

#include "listing/grid_layout.h"
#include "qt/cell_tooltip.h"
#include "qt/main_window.h"
#include "qt/string_grid.h"
#include "window_fixtures.h"
#include "writer/gamefile_writer.h"

namespace qm::qt {
namespace {

using test_support::Drain;
using test_support::Folder;
using test_support::Record;
using test_support::Window;

// Row 0 holds a unit name far wider than its column, with an accented
// letter; row 1 a short one.
const std::string LongName = "A Panzerkampfwagen VI Ausf. E Tiger (Sd.Kfz. 181) \xE9";

Folder TooltipFolder() {
    return Folder({"", LongName, "B Tiger"}, {Record(0, 0, test_support::AllMask, ""),
                                              Record(1, 1, test_support::GermanyMask, "AB"),
                                              Record(2, 1, test_support::GermanyMask, "AB")});
}

class TooltipWindow : public ::testing::Test {
protected:
    void SetUp() override {
        run.Show();
        run.ClickGo();
        Drain();
        ASSERT_EQ(run.form->sg->CellText(UnitNameColumn, 0), LongName);
        // A tip an earlier test left goes after Qt's fade-out delay.
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    }
    // Rests the mouse at a point of the grid's cell area.
    void HoverAt(QPoint at) {
        QWidget* viewport = run.form->sg->viewport();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        Drain();
    }
    void HoverOver(int col, int row) {
        const TRect cell = run.form->sg->CellRect(col, row);
        HoverAt(QPoint(cell.Left + 10, cell.Top + 10));
    }

    Folder folder = TooltipFolder();
    Window run{folder};
};

TEST_F(TooltipWindow, ACutUnitNameShowsWholeInATooltip) {
    ASSERT_TRUE(CellTextCutOff(*run.form->sg, UnitNameColumn, 0));
    HoverOver(UnitNameColumn, 0);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(),
              QString::fromUtf8("A Panzerkampfwagen VI Ausf. E Tiger (Sd.Kfz. 181) \xC3\xA9"));
}

TEST_F(TooltipWindow, TextsThatFitTheIconColumnAndBeyondTheCellsShowNone) {
    const struct {
        const char* What;
        int Col;
        int Row;
    } places[] = {
        {"a short unit name", UnitNameColumn, 1},
        {"a number", NumberColumn, 0},
        {"the icon column", IconColumn, 0},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.What);
        EXPECT_FALSE(CellTextCutOff(*run.form->sg, place.Col, place.Row));
        HoverOver(place.Col, place.Row);
        EXPECT_FALSE(QToolTip::isVisible());
    }
    const TRect last = run.form->sg->CellRect(IconColumn, 1);
    HoverAt(QPoint(last.Left + 10, last.Bottom + 20));
    EXPECT_FALSE(QToolTip::isVisible());

    // Moved on from a cut text to one that fits, the tip goes (after Qt's
    // short fade-out delay).
    HoverOver(UnitNameColumn, 0);
    ASSERT_TRUE(QToolTip::isVisible());
    HoverOver(UnitNameColumn, 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

} // namespace
} // namespace qm::qt
