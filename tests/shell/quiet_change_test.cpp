// The folder watch's rule over a clock of the test's own: signals, the
// quiet time after the last of them, and the stamps compared then.

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "shell/quiet_change.h"

namespace qm {
namespace {

const FileStamp Names{true, 120, 1000, 7};
const FileStamp Equip{true, 7300, 2000, 8};
const FileStamp Archive{true, 40000, 3000, 9};
const std::vector<FileStamp> Seen{Names, Equip, Archive};

std::vector<FileStamp> With(std::size_t file, FileStamp stamp) {
    std::vector<FileStamp> stamps = Seen;
    stamps[file] = stamp;
    return stamps;
}

TEST(QuietChange, OnlyADifferentStampIsAChange) {
    const struct {
        const char* Name;
        std::vector<FileStamp> Now;
        bool Changed;
    } cases[] = {
        {"all as seen", Seen, false},
        {"a file grew", With(2, {true, 40001, 3000, 9}), true},
        {"a file written again, same size", With(1, {true, 7300, 2001, 8}), true},
        {"a file replaced by a rename", With(2, {true, 40000, 3000, 10}), true},
        {"a file removed", With(0, {}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QuietChange rule;
        rule.Watch(Seen);
        EXPECT_EQ(rule.Changed(c.Now), c.Changed);
    }
    // A file missing when the watch began and still missing is no change;
    // its coming is.
    QuietChange missing;
    missing.Watch({FileStamp{}});
    EXPECT_FALSE(missing.Changed({FileStamp{}}));
    EXPECT_TRUE(missing.Changed({Names}));
}

// One step of a watch: a signal at a time, or a look at a time.
struct Step {
    enum Kind { Signal, Look } What;
    std::int64_t AtMs;
    bool Quiet = false; // for a look: whether the quiet time is over then
    std::optional<std::int64_t> Wait = std::nullopt;
};

TEST(QuietChange, TheQuietTimeRunsFromTheLastSignal) {
    constexpr int Q = QuietChange::QuietMs;
    static_assert(Q == 300);
    const struct {
        const char* Name;
        std::vector<Step> Steps;
    } cases[] = {
        {"nothing signalled", {{Step::Look, 0, false, std::nullopt}}},
        {"one signal",
         {{Step::Signal, 1000},
          {Step::Look, 1000 + Q - 1, false, 1},
          {Step::Look, 1000 + Q, true, std::nullopt}}},
        {"a burst: each signal starts the time again",
         {{Step::Signal, 1000},
          {Step::Signal, 1200},
          {Step::Look, 1000 + Q, false, 200},
          {Step::Signal, 1400},
          {Step::Look, 1200 + Q, false, 200},
          {Step::Look, 1400 + Q, true, std::nullopt}}},
        {"once over, taken: no second answer without a signal",
         {{Step::Signal, 0},
          {Step::Look, Q + 50, true, std::nullopt},
          {Step::Look, Q + 60, false, std::nullopt}}},
        {"a late look still answers",
         {{Step::Signal, 0}, {Step::Look, 10 * Q, true, std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QuietChange rule;
        rule.Watch(Seen);
        for (const Step& step : c.Steps) {
            SCOPED_TRACE(step.AtMs);
            if (step.What == Step::Signal) {
                rule.Signalled(step.AtMs);
                EXPECT_EQ(rule.WaitFrom(step.AtMs), std::optional<std::int64_t>(Q));
                continue;
            }
            EXPECT_EQ(rule.TakeQuiet(step.AtMs), step.Quiet);
            EXPECT_EQ(rule.WaitFrom(step.AtMs), step.Wait);
        }
    }
}

TEST(QuietChange, AWatchBegunAgainComparesWithItsOwnStamps) {
    QuietChange rule;
    rule.Watch(Seen);
    rule.Signalled(0);
    const std::vector<FileStamp> rewritten = With(0, {true, 121, 1001, 7});
    // The reload watches again before the quiet time is over: the waiting
    // signal still ends, and finds nothing new.
    rule.Watch(rewritten);
    ASSERT_TRUE(rule.TakeQuiet(QuietChange::QuietMs));
    EXPECT_FALSE(rule.Changed(rewritten));
    // Until a reload watches again, the same difference stays a change.
    rule.Watch(Seen);
    EXPECT_TRUE(rule.Changed(rewritten));
    EXPECT_TRUE(rule.Changed(rewritten));
}

} // namespace
} // namespace qm
