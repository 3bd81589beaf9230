// Views from the keyboard: the keys 1 to 9 in the grid show that view, from
// any view, the start's 0 included; Shift+click on "Next View" steps back,
// 1 and 0 going to 9; elsewhere than the grid the digits change nothing.

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <QLineEdit>

#include "qt/find_bar.h"
#include "qt/main_window.h"
#include "qt/string_grid.h"
#include "window_fixtures.h"

namespace qm::qt {
namespace {

using test_support::Drain;
using test_support::Folder;
using test_support::Window;

class ViewKeys : public ::testing::Test {
protected:
    void SetUp() override {
        run.Show();
        run.form->sg->setFocus();
    }
    // Puts the window into view `view` (0 only before the first click).
    void StartIn(int view) {
        run.form->FrameIndex = 0;
        for (int i = 0; i < view; ++i) {
            run.ClickNextView();
        }
        ASSERT_EQ(run.form->FrameIndex, view);
    }
    Folder folder;
    Window run{folder};
};

TEST_F(ViewKeys, EachDigitInTheGridShowsItsViewFromAnyView) {
    for (int from = 0; from <= 9; ++from) {
        for (int view = 1; view <= 9; ++view) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(view));
            StartIn(from);
            const Qt::Key key = static_cast<Qt::Key>(Qt::Key_0 + view);
            QTest::keyClick(run.form->sg, key, view % 2 ? Qt::NoModifier : Qt::KeypadModifier);
            EXPECT_EQ(run.form->FrameIndex, view);
        }
    }
}

TEST_F(ViewKeys, DigitsOutsideTheGridOrWithModifiersOrZeroChangeNothing) {
    StartIn(3);
    QTest::keyClick(run.form->sg, Qt::Key_0);
    QTest::keyClick(run.form->sg, Qt::Key_5, Qt::ControlModifier);
    QTest::keyClick(run.form->sg, Qt::Key_5, Qt::AltModifier);
    // The find field takes digits as text.
    run.form->findBar->Open();
    QTest::keyClick(run.form->findBar->Field(), Qt::Key_7);
    Drain();
    EXPECT_EQ(run.form->FrameIndex, 3);
    EXPECT_EQ(run.form->findBar->Field()->text(), QStringLiteral("7"));
}

TEST_F(ViewKeys, DigitsShowTheirViewWhileAButtonHasTheFocus) {
    for (QPushButton* button : {run.form->Button1, run.form->Button2}) {
        StartIn(3);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_7);
        EXPECT_EQ(run.form->FrameIndex, 7);
        QTest::keyClick(button, Qt::Key_2, Qt::KeypadModifier);
        EXPECT_EQ(run.form->FrameIndex, 2);
        QTest::keyClick(button, Qt::Key_5, Qt::ControlModifier);
        EXPECT_EQ(run.form->FrameIndex, 2);
    }
}

TEST_F(ViewKeys, ShiftClickOnNextViewStepsBackAndAPlainClickStillStepsOn) {
    const struct {
        int From;
        int To;
    } steps[] = {{0, 9}, {1, 9}, {9, 8}, {5, 4}, {2, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.From);
        StartIn(step.From);
        QTest::mouseClick(run.form->Button2, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(run.form->FrameIndex, step.To);
    }
    run.ClickNextView();
    EXPECT_EQ(run.form->FrameIndex, 2);
}

TEST_F(ViewKeys, TheGridIsRepaintedInTheNewView) {
    StartIn(1);
    run.ClickGo();
    Drain();
    QTest::keyClick(run.form->sg, Qt::Key_4);
    EXPECT_EQ(run.form->FrameIndex, 4);
    // The repaint asked for has not run yet; it runs with the events.
    int painted = -1;
    const auto paint = run.form->sg->OnDrawCell;
    run.form->sg->OnDrawCell = [&](Canvas& canvas, int col, int row, const TRect& rect,
                                   TGridDrawState state) {
        if (col == IconColumn) {
            painted = run.form->FrameIndex;
        }
        paint(canvas, col, row, rect, state);
    };
    Drain();
    EXPECT_EQ(painted, 4);
}

} // namespace
} // namespace qm::qt
