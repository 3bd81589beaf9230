/*
 * Tests TProgressBar, whose Max and Position are kept apart from the Qt range it shows. A 0..0
 * range must never reach the widget. A maximum below zero raises ERangeError and changes nothing.
 * Positions are clamped to the maximum, also when the maximum is lowered later.
 */
#include <gtest/gtest.h>

#include "app/progress_bar.h"
#include "data/errors.h"

namespace qm {
namespace {

TEST(ProgressBar, StartsEmptyAtZeroWithoutTheBusyAnimation) {
    TProgressBar bar;
    EXPECT_EQ(bar.Max(), 0);
    EXPECT_EQ(bar.Position(), 0);
    // Qt shows 0..0 as busy; the bar must show an empty range instead.
    EXPECT_LT(bar.minimum(), bar.maximum());
    EXPECT_EQ(bar.value(), bar.minimum());
}

TEST(ProgressBar, RefusesAMaximumBelowZeroAndKeepsItsState) {
    TProgressBar bar;
    bar.SetMax(7);
    bar.SetPosition(3);
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit in an int
    // literal.
    for (int max : {-1, -2, -2147483647 - 1}) {
        try {
            bar.SetMax(max);
            ADD_FAILURE() << "maximum " << max << " taken";
        } catch (const ERangeError& error) {
            EXPECT_STREQ(error.what(), "TProgressBar property out of range");
        }
    }
    EXPECT_EQ(bar.Max(), 7);
    EXPECT_EQ(bar.Position(), 3);
    EXPECT_EQ(bar.maximum(), 7);
    EXPECT_EQ(bar.value(), 3);
}

TEST(ProgressBar, PositionsAboveTheMaximumAreTakenAsTheMaximum) {
    struct Case {
        int Max;
        int Position;
        int Shown;
    };
    // Each case is maximum, position asked, position expected: {10, 11, 10} clamps 11 to 10, and
    // {0, 1, 0} clamps to an empty bar whose Qt range must still have its minimum below its
    // maximum.
    const Case cases[] = {{10, 4, 4}, {10, 11, 10}, {10, 10, 10}, {0, 1, 0}, {1, 5, 1}};
    for (const Case& c : cases) {
        TProgressBar bar;
        bar.SetMax(c.Max);
        bar.SetPosition(c.Position);
        EXPECT_EQ(bar.Position(), c.Shown);
        EXPECT_LT(bar.minimum(), bar.maximum());
        EXPECT_EQ(bar.value(), c.Shown);
    }
}

TEST(ProgressBar, LoweringTheMaximumPullsThePositionDown) {
    TProgressBar bar;
    bar.SetMax(9);
    bar.SetPosition(8);
    // Lowering the maximum from 9 to 0 must also clamp the position held at 8.
    bar.SetMax(0);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.value(), bar.minimum());
}

} // namespace
} // namespace qm
