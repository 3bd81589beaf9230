// The build against a plain step-by-step reading of the exchange test, over
// many small random tables: the same table, rows, progress and list error.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/errors.h"
#include "listing/headless.h"
#include "listing/listing_build.h"
#include "support/plain_build.h"
#include "writer/gamefile_writer.h"

namespace qm {
namespace {

using test_support::PlainBuild;

// Everything a build leaves behind that a user or a later build can see.
struct Outcome {
    std::vector<std::array<std::uint8_t, EquipRecordSize>> Table;
    std::map<std::pair<int, int>, std::string> Cells;
    int OutsideWrites = 0;
    std::vector<int> Positions;
    int Invalidations = 0;
    int EventRounds = 0;
    std::string Error;
};

// Few letters, so that texts tie, differ in case only, share prefixes or
// hold bytes of 128 and above.
std::string RandomText(std::mt19937& random, std::size_t maxLength) {
    static const std::string letters = "aAbB \xE0\xC0\xFF\x9F";
    std::string text;
    const std::size_t length = random() % (maxLength + 1);
    for (std::size_t k = 0; k < length; ++k) {
        text += letters[random() % letters.size()];
    }
    return text;
}

struct Scenario {
    std::unique_ptr<GameData> Data = std::make_unique<GameData>();
    int InitialOrder = 0;
    std::vector<int> OrderAtRound; // the choice set during event round k + 1
    int NestedAtRound = 0;         // a build started during that round, 0 for none
};

Scenario RandomScenario(std::mt19937& random) {
    Scenario s;
    GameData& data = *s.Data;
    const int countries = 1 + static_cast<int>(random() % 5);
    for (int k = 0; k < countries; ++k) {
        data.CountryNames.Add(RandomText(random, 3));
    }
    const int units = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < units; ++k) {
        data.UnitNames.Add(RandomText(random, 4));
    }
    // Mostly small tables; now and then one of no or one record.
    const int count =
        random() % 20 == 0 ? static_cast<int>(random() % 2) : 2 + static_cast<int>(random() % 10);
    // Most tables name nothing beyond the lists; the rest now and then.
    const bool strays = random() % 3 == 0;
    static const std::uint8_t classes[] = {0, 1, 2, 5, 12, 16, 19, 21, 22, 23, 200, 255};
    static const char iconBytes[] = {'t', 'T', 'a', 'A', '\0', '\xE0', '\xC0', '\xFF'};
    for (int slot = 0; slot < count; ++slot) {
        writer::RecordFields r;
        r.Number = static_cast<std::uint16_t>(random() % units);
        if (strays && random() % 6 == 0) {
            r.Number = static_cast<std::uint16_t>(units + random() % 3);
        }
        r.UnitClass = classes[random() % std::size(classes)];
        int country = static_cast<int>(random() % countries);
        if (strays && random() % 6 == 0) {
            country = countries + static_cast<int>(random() % 3);
        }
        // Index 0 is "all countries"; others by the mask's leading zeros.
        const std::uint32_t mask = country == 0 ? 0u : 0x80000000u >> country;
        r.CountryMask = {static_cast<std::uint8_t>(mask >> 24),
                         static_cast<std::uint8_t>(mask >> 16),
                         static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
        for (int k = 0; k < 6; ++k) {
            r.IconName += iconBytes[random() % (k < 3 ? 4 : std::size(iconBytes))];
        }
        r.Filler = static_cast<std::uint8_t>(slot);
        data.EquipRecords[slot].Bytes = writer::MakeRecord(r);
    }
    data.EquipCount = static_cast<std::uint16_t>(count);
    s.InitialOrder = static_cast<int>(random() % 2);
    for (int k = 0; k < count; ++k) {
        s.OrderAtRound.push_back(random() % 4 == 0 ? static_cast<int>(random() % 3) : -1);
    }
    s.NestedAtRound = random() % 10 == 0 ? 1 + static_cast<int>(random() % 3) : 0;
    return s;
}

template <typename Build> Outcome RunScenario(const Scenario& scenario, Build build) {
    GameData data;
    data.CountryNames = scenario.Data->CountryNames;
    data.UnitNames = scenario.Data->UnitNames;
    data.EquipRecords = scenario.Data->EquipRecords;
    data.EquipCount = scenario.Data->EquipCount;
    HeadlessGrid grid;
    HeadlessProgress progress;
    std::vector<int> positions;
    progress.OnPosition = [&positions](int position) { positions.push_back(position); };
    ListingOrder order = ListingOrderOfItem(scenario.InitialOrder);
    HeadlessPump pump;
    pump.OnEvents = [&](int round) {
        const auto k = static_cast<std::size_t>(round - 1);
        if (k < scenario.OrderAtRound.size() && scenario.OrderAtRound[k] >= 0) {
            order = ListingOrderOfItem(scenario.OrderAtRound[k]);
        }
        if (round == scenario.NestedAtRound) {
            try {
                build(data, grid, progress, order, pump);
            } catch (const EQuillError&) {
                // reported, and ends the inner build only
            }
        }
    };
    Outcome outcome;
    try {
        build(data, grid, progress, order, pump);
    } catch (const EQuillError& error) {
        outcome.Error = error.what();
    }
    for (int slot = 0; slot <= data.EquipCount; ++slot) {
        outcome.Table.push_back(data.EquipRecords[slot].Bytes);
    }
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < ListedTextColumns; ++col) {
            if (grid.Written(col, row)) {
                outcome.Cells[{col, row}] = grid.CellText(col, row);
            }
        }
    }
    outcome.OutsideWrites = grid.OutsideWrites;
    outcome.Positions = positions;
    outcome.Invalidations = grid.Invalidations;
    outcome.EventRounds = pump.Calls;
    return outcome;
}

TEST(ListingCompare, BuildGivesWhatThePlainStepsGive) {
    std::mt19937 random(20261216);
    int errors = 0;
    for (int round = 0; round < 3000; ++round) {
        const Scenario scenario = RandomScenario(random);
        std::uint64_t generation = 0; // shared by the nested builds, as in the window
        const Outcome fast = RunScenario(
            scenario, [&generation](GameData& data, GridRows& grid, ProgressBar& progress,
                                    const ListingOrder& order, EventPump& events) {
                int frameIndex = 0;
                ListingControls controls{grid, progress, order, events, frameIndex, generation};
                RunListingBuild(data, controls);
            });
        const Outcome plain =
            RunScenario(scenario, [](GameData& data, GridRows& grid, ProgressBar& progress,
                                     const ListingOrder& order, EventPump& events) {
                PlainBuild(data, order).Run(grid, progress, events);
            });
        ASSERT_EQ(fast.Error, plain.Error) << "case " << round;
        ASSERT_EQ(fast.Table, plain.Table) << "case " << round;
        ASSERT_EQ(fast.Cells, plain.Cells) << "case " << round;
        ASSERT_EQ(fast.OutsideWrites, plain.OutsideWrites) << "case " << round;
        ASSERT_EQ(fast.Positions, plain.Positions) << "case " << round;
        ASSERT_EQ(fast.Invalidations, plain.Invalidations) << "case " << round;
        ASSERT_EQ(fast.EventRounds, plain.EventRounds) << "case " << round;
        errors += !plain.Error.empty();
    }
    // The cases must reach list errors often, and not only.
    EXPECT_GT(errors, 300);
    EXPECT_LT(errors, 2000);
}

} // namespace
} // namespace qm
