/*
 * Tests CheckGameFolder by writing whole game folders to a temporary folder and comparing the kind
 * and slot of each returned Problem, in order. Every folder in the cases holds ten unit names, so
 * unit numbers 0 to 9 have names. Icons built by SoundIcon add no problems of their own, so each
 * case's expected list shows just its deliberate faults. A folder with no files checks that
 * unreadable files are reported and the check goes on.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "check/game_check.h"
#include "data/game_data.h"
#include "support/game_folder.h"
#include "support/record.h"
#include "support/temp_folder.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

namespace w = writer;
using test_support::Record;

// Nine one-row views of three pixels, view k in colour base + k: an icon the
// check finds nothing wrong with.
w::Bytes SoundIcon(int base = 20) {
    std::array<w::IconFrame, 9> frames;
    // Frame k, for k from 1 to 9, gets one row of three pixels coloured base + k, so the default
    // base gives colours 21 to 29.
    for (int k = 1; k <= 9; ++k) {
        frames[k - 1].Rows = {std::vector<int>(3, base + k)};
    }
    return w::EncodeIcon(frames);
}

// The kind and slot of each problem, in the order the check gives them.
std::vector<std::pair<std::string, std::string>> KindsAndSlots(const std::vector<Problem>& found) {
    std::vector<std::pair<std::string, std::string>> kinds;
    for (const Problem& problem : found) {
        // Kind is copied into a std::string so the pairs compare by content with the expected
        // lists.
        kinds.emplace_back(std::string(problem.Kind), problem.Slot);
    }
    return kinds;
}

std::vector<Problem> CheckFolder(const std::vector<w::RecordFields>& records,
                                 const std::vector<w::ArchiveMember>& members) {
    test_support::TempFolder folder;
    std::vector<std::string> units;
    for (int i = 0; i < 10; ++i) {
        units.push_back("Unit " + std::to_string(i));
    }
    // Country names come from the support library's fixed list, and the archive is built from the
    // given members.
    test_support::WriteGameFolder(
        folder.Path(), {units, test_support::FolderCountryNames, records, w::Archive(members)});
    // Kept on the heap as the data fixture does; only DataFolder is set before the check reads the
    // folder.
    auto data = std::make_unique<GameData>();
    data->DataFolder = folder.Path().string();
    return CheckGameFolder(*data);
}

TEST(GameCheck, FindsEachKindAtItsSlotInSlotOrderThenTheArchive) {
    const auto germany = test_support::GermanyMask;
    // Listed records all use the same country mask. A unit number of 12 has no name among the ten,
    // and ZZ.SHP is used by no record, so its problem has an empty slot and comes after the record
    // problems. Two records with one missing icon give a single problem at the first.
    const struct {
        const char* name;
        std::vector<w::RecordFields> records; // slot 0 first; it is never listed
        std::vector<w::ArchiveMember> members;
        std::vector<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {"a sound folder",
         {Record(0), Record(1, 0, germany, "AA"), Record(2, 1, germany, "BB")},
         {{"AA.SHP", SoundIcon()}, {"BB.SHP", SoundIcon(40)}},
         {}},
        {"an icon no entry holds",
         {Record(0), Record(1, 0, germany, "AA"), Record(2, 1, germany, "GONE")},
         {{"AA.SHP", SoundIcon()}},
         {{"missing-icon", "2"}}},
        {"an icon's problem once, at the first record using it",
         {Record(0), Record(1, 0, germany, "GONE"), Record(2, 1, germany, "GONE")},
         {},
         {{"missing-icon", "1"}}},
        {"a number past the unit names, then an entry no record uses",
         {Record(0), Record(1, 0, germany, "AA"), Record(12, 1, germany, "AA")},
         {{"AA.SHP", SoundIcon()}, {"ZZ.SHP", SoundIcon(40)}},
         {{"unit-name-missing", "2"}, {"unused-icon", ""}}},
        {"a number met before",
         {Record(0), Record(3, 0, germany, "AA"), Record(3, 1, germany, "AA")},
         {{"AA.SHP", SoundIcon()}},
         {{"duplicate-number", "2"}}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE names the case in any failure message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KindsAndSlots(CheckFolder(c.records, c.members)), c.expected);
    }
}

TEST(GameCheck, AFolderWithoutItsFilesIsUnreadableAndStillChecksTheRest) {
    test_support::TempFolder folder;
    auto data = std::make_unique<GameData>();
    data->DataFolder = folder.Path().string();
    const std::vector<Problem> found = CheckGameFolder(*data);
    ASSERT_FALSE(found.empty());
    // An empty folder yields several problems, since the check goes on after an unreadable file,
    // but they must all be of these two kinds.
    for (const Problem& problem : found) {
        EXPECT_TRUE(problem.Kind == "unreadable" || problem.Kind == "no-listing") << problem.Kind;
    }
    EXPECT_EQ(found.front().Kind, "unreadable");
}

} // namespace
} // namespace qm
