// The rule for what failing grid cells show, without a window: one box per
// repaint at most, a failure met since the last "GO" never boxed again.

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "listing/paint_failures.h"

namespace qm {
namespace {

struct Failure {
    std::string IconName;
    std::string Message;
};

// One repaint and the failures it meets, or "GO" when Go is set.
struct Repaint {
    std::vector<Failure> Met;
    std::optional<std::string> Shown;
    bool Go = false;
};

struct Case {
    const char* Name;
    std::vector<Repaint> Repaints;
};

TEST(PaintFailures, ARepaintShowsItsFirstNewFailureAndEveryFailureMetWaitsForGo) {
    const std::string beyond = "Read beyond end of file";
    const std::string io = "I/O error 5";
    const Case cases[] = {
        {"a repaint without failures shows nothing", {{{}, std::nullopt}}},
        {"one damaged icon, painted again and again",
         {{{{"BAD", beyond}}, beyond},
          {{{"BAD", beyond}}, std::nullopt},
          {{{"BAD", beyond}, {"BAD", beyond}}, std::nullopt}}},
        // Two damaged icons that first appear in the same repaint: the second
        // is remembered and never boxed until "GO".
        {"two damaged icons in one repaint",
         {{{{"BAD", beyond}, {"BAD2", beyond}}, beyond},
          {{{"BAD2", beyond}}, std::nullopt},
          {{{"BAD2", beyond}, {"BAD", beyond}}, std::nullopt},
          {{}, std::nullopt, true},
          {{{"BAD2", beyond}, {"BAD", beyond}}, beyond},
          {{{"BAD", beyond}}, std::nullopt}}},
        {"the first new failure of a repaint is the one shown",
         {{{{"BAD", beyond}}, beyond}, {{{"BAD", beyond}, {"WORSE", io}}, io}}},
        {"the same icon with another message is a new failure",
         {{{{"BAD", beyond}}, beyond}, {{{"BAD", io}}, io}, {{{"BAD", io}}, std::nullopt}}},
        {"another icon with the same message is a new failure",
         {{{{"BAD", beyond}}, beyond}, {{{"BAD2", beyond}}, beyond}}},
        {"GO before any failure changes nothing",
         {{{}, std::nullopt, true}, {{{"BAD", beyond}}, beyond}}},
        {"after GO a failure shows once more, and once only",
         {{{{"BAD", beyond}}, beyond},
          {{}, std::nullopt, true},
          {{{"BAD", beyond}}, beyond},
          {{{"BAD", beyond}}, std::nullopt}}},
        {"an empty icon name (a design row) is a name like any other",
         {{{{"", beyond}, {"OTHER", beyond}}, beyond}, {{{"", beyond}}, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PaintFailures failures;
        int index = 0;
        for (const Repaint& repaint : c.Repaints) {
            SCOPED_TRACE(index++);
            if (repaint.Go) {
                failures.Forget();
                continue;
            }
            failures.BeginRepaint();
            for (const Failure& failure : repaint.Met) {
                failures.Meet(failure.IconName, failure.Message);
            }
            EXPECT_EQ(failures.EndRepaint(), repaint.Shown);
        }
    }
}

TEST(PaintFailures, WhatARepaintShowsIsHandedOutOnce) {
    PaintFailures failures;
    failures.BeginRepaint();
    failures.Meet("BAD", "I/O error 5");
    EXPECT_EQ(failures.EndRepaint(), std::optional<std::string>("I/O error 5"));
    EXPECT_EQ(failures.EndRepaint(), std::nullopt);
    // A repaint begun afresh forgets what an unfinished one would have shown.
    failures.BeginRepaint();
    failures.Meet("WORSE", "I/O error 5");
    failures.BeginRepaint();
    EXPECT_EQ(failures.EndRepaint(), std::nullopt);
}

TEST(PaintFailures, TheShownFailureBringsTheFileItConcerns) {
    PaintFailures failures;
    failures.BeginRepaint();
    failures.Meet("BAD", "I/O error 5", "vostrel.dat in /games/a");
    failures.Meet("WORSE", "Read beyond end of file", "vostrel.dat in /games/b");
    EXPECT_EQ(failures.EndRepaint(), std::optional<std::string>("I/O error 5"));
    EXPECT_EQ(failures.ShownConcerns(), "vostrel.dat in /games/a"); // the first one's
    failures.BeginRepaint();
    EXPECT_EQ(failures.EndRepaint(), std::nullopt);
    EXPECT_EQ(failures.ShownConcerns(), "");
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST(PaintFailures, TheRepaintsOfOneBuildBringUpOneBoxAtMost) {
    PaintFailures failures;
    const auto repaint = [&](const char* icon) {
        failures.BeginRepaint();
        failures.Meet(icon, "Read beyond end of file");
        return failures.EndRepaint();
    };
    failures.BuildStarted();
    EXPECT_TRUE(repaint("AB").has_value()); // the build's one box
    EXPECT_FALSE(repaint("CD").has_value());
    failures.BuildStarted(); // a second "GO" inside the first's events
    EXPECT_FALSE(repaint("EF").has_value());
    failures.BuildEnded();
    EXPECT_FALSE(repaint("GH").has_value());
    failures.BuildEnded();
    // Met during the build: waiting for the next "GO", as after one repaint.
    EXPECT_FALSE(repaint("CD").has_value());
    EXPECT_TRUE(repaint("IJ").has_value()); // new, after the build
    failures.Forget();
    failures.BuildStarted();
    EXPECT_TRUE(repaint("CD").has_value()); // the next build shows one again
    failures.BuildEnded();
}

} // namespace
} // namespace qm
