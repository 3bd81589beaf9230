// "Next View" and the ways to a chosen view: one step through 1 to 9 and
// round, the step back, and how many steps lead to a view.

#include <gtest/gtest.h>

#include "shell/view_steps.h"

namespace qm {
namespace {

// From 0, before any view is shown, the first step goes to 1, and from 9 it wraps to 1. No step
// ever leads back to 0.
TEST(ViewSteps, NextViewLeadsThroughTheNineViewsAndRound) {
    const struct {
        int From;
        int To;
    } steps[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 1}};
    for (const auto& step : steps) {
        EXPECT_EQ(NextView(step.From), step.To) << step.From;
    }
    // The nine views are numbered 1 to ViewCount.
    EXPECT_EQ(ViewCount, 9);
}

TEST(ViewSteps, PreviousViewStepsBackAndGoesFromOneAndTheStartToNine) {
    const struct {
        int From;
        int To;
    } steps[] = {{0, 9}, {1, 9}, {2, 1}, {5, 4}, {9, 8}};
    for (const auto& step : steps) {
        EXPECT_EQ(PreviousView(step.From), step.To) << step.From;
    }
}

TEST(ViewSteps, EveryViewIsReachedByNextViewsStepsFromAnyView) {
    // Every start from 0 to 9 is checked against every view from 1 to 9 by walking NextView the
    // returned number of steps. From a shown view this takes fewer than nine steps; from 0 it can
    // take nine, as 0 to 9 does.
    for (int from = 0; from <= ViewCount; ++from) {
        for (int view = 1; view <= ViewCount; ++view) {
            const int steps = NextViewStepsTo(from, view);
            int shown = from;
            for (int i = 0; i < steps; ++i) {
                shown = NextView(shown);
            }
            EXPECT_EQ(shown, view) << from << " -> " << view;
            EXPECT_LT(steps, ViewCount + (from == 0 ? 1 : 0)) << from << " -> " << view;
        }
    }
    const struct {
        int From;
        int View;
        int Steps;
    } cases[] = {{0, 1, 1}, {0, 9, 9}, {9, 1, 1}, {1, 9, 8}, {4, 4, 0}, {9, 8, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextViewStepsTo(c.From, c.View), c.Steps) << c.From << " -> " << c.View;
    }
}

TEST(ViewSteps, NoStepsToWhatIsNoViewOrFromWhereTheStepsNeverLead) {
    const struct {
        int From;
        int View;
    } cases[] = {{3, 0}, {3, 10}, {3, -1}, {0, 0}, {10, 1}, {12, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextViewStepsTo(c.From, c.View), 0) << c.From << " -> " << c.View;
    }
}

} // namespace
} // namespace qm
