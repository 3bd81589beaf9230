/*
 * Exercises RunListingBuild, which orders the equipment records in slots 1 to EquipCount - 1 by
 * the chosen listing order and writes one grid row per record, driving a progress range and an
 * event pump as it goes. The fixture fills a country table and a unit-name table, places records
 * with SetRecords, and runs the build against headless grid, progress and pump objects that count
 * writes, positions, pump calls and invalidations. Each row's record is chosen and written before
 * the pump runs, so events between rows can change the order, stop the build or start a nested
 * one. A list error ends the build, keeping the exchanges and rows already made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "data/errors.h"
#include "listing/headless.h"
#include "listing/listing_build.h"
#include "support/error_message.h"
#include "support/record.h"
#include "writer/gamefile_writer.h"

namespace qm {
namespace {

using writer::RecordFields;

// Country masks naming lines 1, 2 and 3 of the country table.
constexpr std::array<std::uint8_t, 4> Country1{0x40, 0, 0, 0};
constexpr std::array<std::uint8_t, 4> Country2{0x20, 0, 0, 0};
constexpr std::array<std::uint8_t, 4> Country3{0x10, 0, 0, 0};

class ListingBuild : public ::testing::Test {
protected:
    ListingBuild() {
        // Records every position the build asks for before the progress range clamps it; in the
        // two-record test the build asks for 1 where the range holds 0.
        progress.OnPosition = [this](int p) { positionsSet.push_back(p); };
        // Lines 1 to 3 of the country table, in a non-alphabetical order.
        data->CountryNames.Add("All countries");
        data->CountryNames.Add("Beta");
        data->CountryNames.Add("Alpha");
        data->CountryNames.Add("Gamma");
    }

    // Slot 0 holds a marker record the build must leave alone; the given
    // records go to slots 1 on. Unit k is named "unit k" unless named.
    void SetRecords(const std::vector<RecordFields>& records) {
        RecordFields slot0;
        slot0.Number = 0;
        slot0.IconName = "SLOT0";
        slot0.Filler = 0xEE;
        data->EquipRecords[0].Bytes = writer::MakeRecord(slot0);
        for (std::size_t k = 0; k < records.size(); ++k) {
            data->EquipRecords[k + 1].Bytes = writer::MakeRecord(records[k]);
        }
        // EquipCount includes slot 0, so n records give n + 1.
        data->EquipCount = static_cast<std::uint16_t>(records.size() + 1);
        // Unit names are indexed by record number, so numbers 0 to 63 have a name while 300 or 400
        // do not; names a test added beforehand stay, and the loop only tops the table up.
        while (data->UnitNames.Count() < 64) {
            data->UnitNames.Add("unit " + std::to_string(data->UnitNames.Count()));
        }
    }

    void Run() {
        // The tests change order and read frameIndex through these fixture members during and
        // after the build, and pump callbacks may call Run again.
        ListingControls controls{grid, progress, order, pump, frameIndex, generation};
        RunListingBuild(*data, controls);
    }

    // Record numbers of slots 1 to EquipCount - 1.
    std::vector<int> SlotNumbers() const {
        std::vector<int> numbers;
        for (int slot = 1; slot < data->EquipCount; ++slot) {
            numbers.push_back(data->EquipRecords[slot].Number());
        }
        return numbers;
    }

    std::vector<std::array<std::uint8_t, EquipRecordSize>> Snapshot() const {
        std::vector<std::array<std::uint8_t, EquipRecordSize>> bytes;
        for (int slot = 0; slot < data->EquipCount; ++slot) {
            bytes.push_back(data->EquipRecords[slot].Bytes);
        }
        return bytes;
    }

    // Records of this fixture: of Country1 and icon "ICON" unless given, the
    // filler byte the record's number, so that every byte can be followed.
    static RecordFields Record(std::uint16_t number, std::uint8_t unitClass,
                               test_support::Mask country = Country1, std::string icon = "ICON") {
        // Setting the filler byte to the number lets tests follow a record's uninterpreted bytes;
        // the full-table test finds it at byte 10.
        return test_support::Record(number, unitClass, country, std::move(icon),
                                    static_cast<std::uint8_t>(number));
    }

    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    HeadlessGrid grid;
    HeadlessProgress progress;
    std::vector<int> positionsSet; // every position the build asked for
    ListingOrder order = ListingOrder::ClassCountryName;
    HeadlessPump pump;
    int frameIndex = 0;
    std::uint64_t generation = 0;
};

struct ClassOrderCase {
    const char* name;
    std::vector<std::uint8_t> classes; // of records numbered 1, 2, ...
    std::vector<int> expected;         // resulting record numbers
};

TEST_F(ListingBuild, ClassOrderFollowsTheOrdinalOrderOfClassNames) {
    const std::vector<ClassOrderCase> cases = {
        {"small 'none' after every capital", {0, 21, 2}, {2, 3, 1}},
        {"Air Defense < Air Transport < Anti-tank", {4, 13, 9}, {3, 2, 1}},
        {"blank before letter: Battle Cruiser < Battleship", {16, 19}, {2, 1}},
        {"codes 22-255 (empty name) first", {1, 200, 0}, {2, 1, 3}},
        {"codes 22 and 255 share the empty name and stay", {255, 22}, {1, 2}},
        {"empty class names keep their prior order", {22, 1, 255}, {1, 3, 2}},
    };
    // Each case rewrites slots 1 to n and EquipCount, so no record of the previous case is listed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordFields> records;
        for (std::size_t k = 0; k < c.classes.size(); ++k) {
            records.push_back(Record(static_cast<std::uint16_t>(k + 1), c.classes[k]));
        }
        SetRecords(records);
        Run();
        EXPECT_EQ(SlotNumbers(), c.expected);
    }
}

TEST_F(ListingBuild, FullTableSortsByClassThenCountryThenUnitAndFillsTheRows) {
    data->UnitNames.Clear();
    // Unit name k belongs to record number k: 1 Panther, 2 Rifles, 3 Tiger, 4 Sherman, 5 Cart, 6
    // Guards.
    for (const char* name : {"-", "Panther", "Rifles", "Tiger", "Sherman", "Cart", "Guards"}) {
        data->UnitNames.Add(name);
    }
    SetRecords({
        Record(1, 2, Country1, "PANTH"),  // Tank, Beta, Panther
        Record(2, 1, Country2, "RIFLE"),  // Infantry, Alpha, Rifles
        Record(3, 2, Country2, "TIGER"),  // Tank, Alpha, Tiger
        Record(4, 2, Country2, "SHERMN"), // Tank, Alpha, Sherman (six letters, no NUL)
        Record(5, 0, Country2, ""),       // none, Alpha, Cart
        Record(6, 1, Country2, "GUARD"),  // Infantry, Alpha, Guards
    });
    const auto slot0 = data->EquipRecords[0].Bytes;
    Run();

    // Infantry comes before Tank, and Tank before none. Within Infantry both records are Alpha,
    // and Guards precedes Rifles; within Tank, Alpha's Sherman and Tiger come before Beta's
    // Panther.
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{6, 2, 4, 3, 1, 5}));
    EXPECT_EQ(data->EquipRecords[0].Bytes, slot0) << "slot 0 is never sorted";
    // Uninterpreted bytes travel with their record.
    for (int slot = 1; slot <= 6; ++slot) {
        EXPECT_EQ(data->EquipRecords[slot].Bytes[10], data->EquipRecords[slot].Number());
    }
    EXPECT_EQ(grid.RowCount(), 6);
    using Row = std::array<std::string, 5>;
    // The columns are the number in three digits, the class, the country, the unit name and the
    // icon name.
    EXPECT_EQ(grid.Texts(0), (Row{"006", "Infantry", "Alpha", "Guards", "GUARD"}));
    EXPECT_EQ(grid.Texts(2), (Row{"004", "Tank", "Alpha", "Sherman", "SHERMN"}));
    EXPECT_EQ(grid.Texts(4), (Row{"001", "Tank", "Beta", "Panther", "PANTH"}));
    EXPECT_EQ(grid.Texts(5), (Row{"005", "none", "Alpha", "Cart", ""}));
    EXPECT_FALSE(grid.Written(5, 0)) << "the icon column is painted, never written";
    EXPECT_EQ(grid.OutsideWrites, 0) << "the icon column is painted, never written";
    EXPECT_EQ(frameIndex, 1);
    // The range's maximum is EquipCount - 2, here 7 - 2 = 5. Positions 1 to 6 are asked for, one
    // per row, and the last is held at 5; the pump runs once per row, and the grid is invalidated
    // once.
    EXPECT_EQ(progress.Range.Max(), 5);
    EXPECT_EQ(positionsSet, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(progress.Range.Position(), 5);
    EXPECT_EQ(pump.Calls, 6);
    EXPECT_EQ(grid.Invalidations, 1);
}

TEST_F(ListingBuild, ClassesSharingATextAreNeverExchangedSoPriorOrderDecides) {
    // Classes 5 and 12 are both "Vostrel". Worked by hand through the
    // exchange sequence for each prior order.
    SetRecords({Record(1, 12, Country1), Record(2, 5, Country2), Record(3, 12, Country2)});
    Run();
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{3, 2, 1}));

    SetRecords({Record(1, 5, Country2), Record(2, 12, Country1), Record(3, 12, Country2)});
    Run();
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{1, 3, 2}));
}

struct IconOrderCase {
    const char* name;
    std::vector<std::string> icons; // of records numbered 1, 2, ...
    std::vector<int> expected;
};

TEST_F(ListingBuild, IconOrderComparesAllSixBytesInCapitals) {
    using namespace std::string_literals;
    const std::vector<IconOrderCase> cases = {
        {"AB before ABC", {"ABC", "AB"}, {2, 1}},
        {"tank and TANK are never exchanged", {"tank", "TANK"}, {1, 2}},
        {"TANK and tank are never exchanged", {"TANK", "tank"}, {1, 2}},
        {"capitals decide across case", {"ac", "AB"}, {2, 1}},
        {"a byte after the first NUL decides", {"A\0b"s, "A\0a"s}, {2, 1}},
        {"empty name first", {"A", ""}, {2, 1}},
    };
    // Item 1 of the sort choice is the icon order; item 0 is the class order.
    order = ListingOrderOfItem(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordFields> records;
        for (std::size_t k = 0; k < c.icons.size(); ++k) {
            // All records share class 1 and Country1, so only the icon field decides.
            records.push_back(Record(static_cast<std::uint16_t>(k + 1), 1, Country1, c.icons[k]));
        }
        SetRecords(records);
        Run();
        EXPECT_EQ(SlotNumbers(), c.expected);
    }
}

TEST_F(ListingBuild, IconOrderThenCountryThenUnitForIdenticalIconFields) {
    order = ListingOrderOfItem(1);
    // All three share one icon, so country decides first (records 3 and 2 are Alpha, record 1 is
    // Beta), then unit name; the classes differ but do not count in this order.
    SetRecords(
        {Record(1, 1, Country1, "X"), Record(3, 9, Country2, "X"), Record(2, 4, Country2, "X")});
    Run();
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{2, 3, 1})) << "Alpha before Beta, unit 2 before 3";
}

TEST_F(ListingBuild, EqualNamesAtDifferentPositionsCountAsEqual) {
    // "Alpha" stands at country positions 2 and 4: the tie goes on to the unit names.
    data->CountryNames.Add("Alpha");
    const std::array<std::uint8_t, 4> country4{0x08, 0, 0, 0};
    data->UnitNames.Clear();
    for (const char* name : {"-", "Zed", "Able", "Mid"}) {
        data->UnitNames.Add(name);
    }
    SetRecords({Record(1, 1, country4), Record(2, 1, Country2), Record(3, 1, Country1)});
    Run();
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{2, 1, 3}));
}

TEST_F(ListingBuild, FewerThanTwoRecordsRaiseTheProgressBarRangeError) {
    for (int count : {0, 1}) {
        SCOPED_TRACE(count);
        // A fresh grid for each case, so counts from the previous case do not carry over.
        grid = HeadlessGrid();
        // The maximum the other tests show, EquipCount - 2, would here be -2 or -1.
        data->EquipCount = static_cast<std::uint16_t>(count);
        // Any value but 1, so the reset to 1 before the error can be seen.
        frameIndex = 7;
        try {
            Run();
            ADD_FAILURE() << "expected the range error";
        } catch (const ERangeError& e) {
            EXPECT_STREQ(e.what(), "TProgressBar property out of range");
        }
        // The grid keeps its one row, and nothing is written or invalidated, but the frame index
        // was already set back to 1.
        EXPECT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(frameIndex, 1);
        EXPECT_EQ(grid.Writes, 0);
        EXPECT_EQ(grid.Invalidations, 0);
    }
}

TEST_F(ListingBuild, TwoRecordsListSlotOneWithoutAnyTest) {
    // EquipCount 2 means one record and no pair to compare; number 42 is listed as 042.
    SetRecords({Record(42, 3)});
    Run();
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.CellText(0, 0), "042");
    // The range maximum is 2 - 2 = 0, and the one row asks for position 1.
    EXPECT_EQ(progress.Range.Max(), 0);
    EXPECT_EQ(positionsSet, std::vector<int>{1});
    EXPECT_EQ(progress.Range.Position(), 0) << "a position above the maximum is the maximum";
    EXPECT_EQ(grid.Invalidations, 1);
}

TEST_F(ListingBuild, ListErrorInATestEndsTheBuildKeepingTheExchangesMade) {
    // Slot 2's mask names position 5 of a four-entry country table. The test
    // of slots 1 and 3 exchanges first, then slots 1 and 2 need countries.
    const std::array<std::uint8_t, 4> country5{0x04, 0, 0, 0};
    SetRecords({Record(1, 2, Country1), Record(2, 1, country5), Record(3, 1, Country1)});
    try {
        Run();
        ADD_FAILURE() << "expected the list error";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
    // The exchange of slots 1 and 3 stays in the table after the error, and no row was written, no
    // position set and no invalidation made.
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(grid.Writes, 0);
    EXPECT_TRUE(positionsSet.empty());
    EXPECT_EQ(grid.Invalidations, 0);
}

TEST_F(ListingBuild, ListErrorWhileWritingARowKeepsTheColumnsBeforeIt) {
    const std::array<std::uint8_t, 4> country5{0x04, 0, 0, 0};
    const test_support::Mask country31{0x00, 0x00, 0x00, 0x01};
    struct Case {
        const char* name;
        RecordFields record;
        const char* message;
        int columnsWritten;
        int countryLines = 3; // Beta, Alpha, Gamma, then "Country 4" on
    };
    const std::vector<Case> cases = {
        {"country beyond the table", Record(7, 2, country5), "List index out of bounds (5)", 2},
        {"number beyond the unit names", Record(300, 2), "List index out of bounds (300)", 3},
        // The last position a mask can name, tested against record 1's
        // country (same class) and listed.
        {"country at position 31 of 31 lines", Record(7, 1, country31), "no error", 5, 31},
    };
    // In the first two cases, record 1 has class 1 and the other record class 2, so no test needs
    // their names and each error arises while row 1 is written: after number and class for the
    // country, and after the country too for the unit name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid = HeadlessGrid();
        // The country table only grows, so the 31-line case comes last; once the table has grown,
        // position 5 would have a name, and the first case would not fail.
        while (data->CountryNames.Count() < static_cast<std::size_t>(c.countryLines) + 1) {
            data->CountryNames.Add("Country " + std::to_string(data->CountryNames.Count()));
        }
        SetRecords({Record(1, 1), c.record});
        // MessageOf yields the EListError's message, or "no error" when none is thrown.
        EXPECT_EQ(test_support::MessageOf<EListError>([&] { Run(); }), c.message);
        // Row 0 is complete; row 1 holds the columns before the failing one.
        for (int col = 0; col < 5; ++col) {
            EXPECT_TRUE(grid.Written(col, 0));
            EXPECT_EQ(grid.Written(col, 1), col < c.columnsWritten) << "column " << col;
        }
        // Row 0 set position 1. With EquipCount 3 the maximum is 1, so in the listed case position
        // 2 is also held at 1.
        EXPECT_EQ(progress.Range.Position(), 1);
        const bool listed = c.columnsWritten == ListedTextColumns;
        EXPECT_EQ(grid.Invalidations, listed ? 1 : 0);
        if (listed) {
            EXPECT_EQ(grid.CellText(CountryColumn, 1), "Country " + std::to_string(c.countryLines));
        }
    }
}

TEST_F(ListingBuild, ListErrorOfATestNamesRecordIsNameBeforeRecordJs) {
    // Two records, so the one test compares slot 1 (i) with slot 2 (j), and
    // both of them lack the name the test asks for.
    const std::array<std::uint8_t, 4> country5{0x04, 0, 0, 0};
    const std::array<std::uint8_t, 4> country6{0x02, 0, 0, 0};
    struct Case {
        const char* name;
        RecordFields i;
        RecordFields j;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"unit numbers, lower first", Record(300, 1), Record(400, 1),
         "List index out of bounds (300)"},
        {"unit numbers, higher first", Record(400, 1), Record(300, 1),
         "List index out of bounds (400)"},
        {"countries, lower first", Record(1, 1, country5), Record(2, 1, country6),
         "List index out of bounds (5)"},
        {"countries, higher first", Record(1, 1, country6), Record(2, 1, country5),
         "List index out of bounds (6)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid = HeadlessGrid();
        // Slot 1 is i and slot 2 is j; the one test compares them before any row is written.
        SetRecords({c.i, c.j});
        try {
            Run();
            ADD_FAILURE() << "expected the list error";
        } catch (const EListError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(grid.Writes, 0) << "the error comes in the test, before any row";
    }
}

TEST_F(ListingBuild, UnitNameIsLookedUpOnlyWhenClassAndCountryTie) {
    // Number 300 has no unit name, but no test ever needs it: classes differ.
    SetRecords({Record(300, 2), Record(1, 1)});
    // Class 2 against class 1 needs no name, so the one test exchanges them; row 0 lists record 1,
    // and row 1 then fails on name 300.
    EXPECT_THROW(Run(), EListError) << "its row still needs the name";
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{1, 300}));
    EXPECT_EQ(grid.CellText(3, 0), "unit 1");
}

TEST_F(ListingBuild, SecondBuildStartsFromTheTableTheFirstLeft) {
    // TANK (Tank) and tank (Infantry) never exchange in the icon order, so
    // their order there is whatever the class order left.
    SetRecords({Record(1, 2, Country1, "TANK"), Record(2, 1, Country1, "tank")});
    order = ListingOrderOfItem(1);
    Run();
    // In icon order TANK and tank tie, so nothing is exchanged. The class order then moves
    // Infantry's record 2 before Tank's record 1, and icon order keeps 2, 1.
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{1, 2}));
    order = ListingOrderOfItem(0);
    Run();
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{2, 1}));
    order = ListingOrderOfItem(1);
    Run();
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{2, 1}));
}

TEST_F(ListingBuild, SecondBuildInTheSameOrderMakesNoExchange) {
    // Ties of every kind: shared class text, identical keys with different
    // uninterpreted bytes. A repeated build leaves every byte where it was.
    auto twin = Record(4, 5, Country2);
    twin.Filler = 0x55;
    SetRecords({Record(1, 12, Country1), Record(2, 5, Country2), Record(3, 12, Country2),
                Record(4, 5, Country2), twin, Record(5, 200), Record(6, 22)});
    Run();
    const auto after = Snapshot();
    Run();
    // Equal bytes in every slot, slot 0 included, show that the second build exchanged nothing.
    EXPECT_EQ(Snapshot(), after);
}

TEST_F(ListingBuild, StopRequestTakenMidBuildEndsAfterThatRowAndStillInvalidates) {
    SetRecords({Record(1, 1), Record(2, 1), Record(5, 1), Record(4, 1), Record(3, 1)});
    // Calls are counted from 1, one after each row, so the second call comes after row 1 is
    // written.
    pump.OnEvents = [&](int call) {
        if (call == 2) {
            pump.TerminateRequested = true;
        }
    };
    Run();
    EXPECT_TRUE(grid.Written(0, 1));
    EXPECT_FALSE(grid.Written(0, 2));
    // RowCount is set for all five records before any row is written.
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(progress.Range.Position(), 2);
    EXPECT_EQ(grid.Invalidations, 1);
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{1, 2, 5, 4, 3})) << "rows below stay unsorted";
}

TEST_F(ListingBuild, SortChoiceChangedBetweenRowsAppliesToEveryLaterTest) {
    // Class order gives 1, 3, 2 and icon order 2, 3, 1; switching after the
    // first row keeps record 1 first and sorts the rest by icon.
    SetRecords(
        {Record(1, 1, Country1, "C"), Record(2, 2, Country1, "A"), Record(3, 3, Country1, "B")});
    // Call 1 follows row 0, so row 0 keeps the class order's record 1.
    pump.OnEvents = [&](int call) {
        if (call == 1) {
            order = ListingOrderOfItem(1);
        }
    };
    Run();
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(grid.CellText(4, 1), "A");
}

TEST_F(ListingBuild, BuildStartedBetweenRowsRunsWholeInsideTheFirst) {
    SetRecords({Record(3, 1), Record(2, 1), Record(1, 1)});
    bool nested = false;
    // Only the first pump call starts the inner build; the inner build's own pump calls find
    // nested set and return.
    pump.OnEvents = [&](int) {
        if (!nested) {
            nested = true;
            frameIndex = 5; // "Next View" pressed meanwhile
            Run();
        }
    };
    Run();
    // The inner build sorts and lists everything, the outer one then continues over the sorted
    // table, and each build invalidates once.
    EXPECT_EQ(SlotNumbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(grid.Invalidations, 2);
    EXPECT_EQ(frameIndex, 1) << "the inner build sets the view back to 1";
    EXPECT_EQ(grid.CellText(0, 2), "003");
}

TEST_F(ListingBuild, FileSlotsMoveWithTheirRecordsAndNameTheRowThatShowsEach) {
    SetRecords({Record(1, 3, Country1, "DDD"), Record(2, 1, Country1, "CCC"),
                Record(3, 2, Country1, "AAA"), Record(4, 1, Country2, "BBB")});
    // File slot i starts in table slot i, so FileSlots[i] shows where each record came from.
    std::iota(data->FileSlots.begin(), data->FileSlots.end(), std::uint16_t{0});
    const auto file = Snapshot();
    EXPECT_EQ(ListedRowOfFileSlot(*data, grid, grid.RowCount(), 1), -1) << "nothing listed yet";
    // Each order from the table the one before left.
    for (ListingOrder o : {ListingOrder::ClassCountryName, ListingOrder::IconCountryName}) {
        order = o;
        Run();
        // The order must move some record, or the checks that follow would pass on an unchanged
        // table.
        ASSERT_NE(SlotNumbers(), (std::vector<int>{1, 2, 3, 4}));
        for (int i = 1; i < data->EquipCount; ++i) {
            // After each build, FileSlots[i] is the file slot whose bytes now sit in table slot i,
            // and that record shows on row i - 1.
            const std::size_t slot = data->FileSlots[i];
            EXPECT_EQ(data->EquipRecords[i].Bytes, file[slot]) << i;
            EXPECT_EQ(ListedRowOfFileSlot(*data, grid, grid.RowCount(), slot), i - 1) << i;
        }
        EXPECT_EQ(ListedRowOfFileSlot(*data, grid, grid.RowCount(), 0), -1) << "never listed";
        EXPECT_EQ(ListedRowOfFileSlot(*data, grid, grid.RowCount(), 5), -1) << "past the count";
    }
}

TEST_F(ListingBuild, ARowTheBuildDidNotFinishShowsNoFileSlot) {
    const std::array<std::uint8_t, 4> country5{0x04, 0, 0, 0};
    // Record 1 is listed on row 0; record 7, of another class and so never compared by name, fails
    // at its country while row 1 is written.
    SetRecords({Record(1, 1), Record(7, 2, country5)});
    std::iota(data->FileSlots.begin(), data->FileSlots.end(), std::uint16_t{0});
    EXPECT_THROW(Run(), EListError);
    // File slot 1's row was finished. Slot 2's row was not, so no row shows file slot 2.
    EXPECT_EQ(ListedRowOfFileSlot(*data, grid, grid.RowCount(), 1), 0);
    EXPECT_EQ(ListedRowOfFileSlot(*data, grid, grid.RowCount(), 2), -1);
}

} // namespace
} // namespace qm
