/*
 * Checks the name-table helpers and their loading. SplitLines cuts text into entries; TStringList
 * raises EListError for any position outside the list; ClassNames, CountryIndex and NumberLabel
 * map unit codes, country masks and numbers to text and indices. GameData::LoadNameTables reads
 * the unit table and then the country table from the game folder, putting "All countries" at
 * position 0 of the country table. Where a load stops, the tables already read stay and the rest
 * stay empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/errors.h"
#include "data/game_data.h"
#include "data/names.h"
#include "data_fixture.h"

namespace qm {
namespace {

using namespace std::string_view_literals;
using Lines = std::vector<std::string>;

struct LineCase {
    const char* Name;
    std::string_view Text;
    Lines Entries;
};

// CR, LF and CR LF each end a line, and LF CR counts as two ends. For example, "A\n\rB" gives A,
// an empty line, then B. A final line end adds no entry, byte 0 ends the whole text, and blanks
// and high bytes are kept.
TEST(SplitLines, FollowsTheLineRules) {
    const LineCase cases[] = {
        {"empty text", "", {}},
        {"one line without end", "A", {"A"}},
        {"final CR LF adds nothing", "A\r\nB\r\n", {"A", "B"}},
        {"no final line end", "A\r\nB", {"A", "B"}},
        {"CR alone ends a line", "A\rB\r", {"A", "B"}},
        {"LF alone ends a line", "A\nB\n", {"A", "B"}},
        {"mixed line ends", "A\rB\nC\r\nD", {"A", "B", "C", "D"}},
        {"LF CR ends two lines", "A\n\rB", {"A", "", "B"}},
        {"LF CR at the end", "A\n\r", {"A", ""}},
        {"CR CR is two lines", "A\r\rB", {"A", "", "B"}},
        {"empty line keeps later places", "A\r\n\r\nC", {"A", "", "C"}},
        {"only a line end", "\r\n", {""}},
        {"blanks belong to the entry", " A \t\r\n", {" A \t"}},
        {"byte 0 ends the text", "A\r\nB\0C\r\nD"sv, {"A", "B"}},
        {"byte 0 at the start", "\0A"sv, {}},
        {"byte 0 after a line end", "A\r\n\0B"sv, {"A"}},
        {"high bytes kept", "\xE0\xFF\x80", {"\xE0\xFF\x80"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLines(c.Text), c.Entries) << c.Name;
    }
}

TEST(TStringList, PositionsOutsideRaiseTheListError) {
    TStringList list;
    list.SetText("A\nB");
    EXPECT_EQ(list.Get(1), "B");
    // The message repeats the bad index, whether it is negative or far beyond the list.
    for (long long index : {2LL, -1LL, 70000LL}) {
        EXPECT_EQ(test_support::MessageOf<EListError>([&] { (void)list.Get(index); }),
                  "List index out of bounds (" + std::to_string(index) + ")");
    }
    list.Clear();
    EXPECT_THROW((void)list.Get(0), EListError);
    // Insert accepts any position up to the count, here 0 in the empty list; 5 lies past the end.
    list.Insert(0, "first"); // position 0 is valid in the empty list
    EXPECT_EQ(list.Get(0), "first");
    EXPECT_THROW(list.Insert(5, "x"), EListError);
}

TEST(ClassNames, StandInTheirOrder) {
    const char* expected[] = {
        "none",
        "Infantry",
        "Tank",
        "Recon",
        "Anti-tank",
        "Vostrel",
        "Fortification",
        "Ground Transport",
        "Artillery",
        "Air Defense",
        "Fighter",
        "Tactical Bomber",
        "Vostrel",
        "Air Transport",
        "Submarine",
        "Destroyer",
        "Battleship",
        "Carrier",
        "Naval Transport",
        "Battle Cruiser",
        "Cruiser",
        "Light Cruiser",
    };
    // The table has 22 entries. Codes 5 and 12 share the name "Vostrel", and codes from 22 up give
    // an empty name.
    ASSERT_EQ(ClassNames.size(), std::size(expected));
    for (std::size_t i = 0; i < ClassNames.size(); ++i) {
        EXPECT_EQ(ClassName(static_cast<std::uint8_t>(i)), expected[i]) << i;
    }
    EXPECT_EQ(ClassName(5), ClassName(12));
    for (int code : {22, 100, 255}) {
        EXPECT_EQ(ClassName(static_cast<std::uint8_t>(code)), "") << code;
    }
}

TEST(CountryIndex, FollowsItsTable) {
    const std::pair<std::uint32_t, int> cases[] = {
        {0x00000000, 0}, {0x4FFFFFFF, 0},  {0x4FFFFFFE, 1},  {0x80000000, 0},  {0xFFFFFFFF, 0},
        {0x40000000, 1}, {0x20000000, 2},  {0x10000000, 3},  {0x01000000, 7},  {0x01020304, 7},
        {0x00800000, 8}, {0x00000100, 23}, {0x00000080, 24}, {0x00000001, 31}, {0x8FFFFFFF, 0},
    };
    // A single bit k below bit 31 gives 31 − k; for example 0x00000100, which is bit 8, gives 23.
    // The top bit alone, and masks such as 0x4FFFFFFF and 0xFFFFFFFF, give 0.
    for (const auto& [mask, index] : cases) {
        EXPECT_EQ(CountryIndex(mask), index) << std::hex << mask;
    }
}

TEST(NumberLabel, TakesDigitsTwoToFourOfNumberPlus1000) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0, "000"},    {42, "042"},   {999, "999"},  {1000, "000"},  {1234, "234"},
        {8999, "999"}, {9000, "000"}, {9999, "099"}, {65535, "653"},
    };
    for (const auto& [number, label] : cases) {
        // Adding 1000 and keeping digits two to four: 42 → 1042 → "042", 9999 → 10999 → "099",
        // 65535 → 66535 → "653".
        EXPECT_EQ(NumberLabel(number), label) << number;
    }
}

class NameTablesTest : public test_support::GameFolderTest {};

TEST_F(NameTablesTest, LoadsBothTablesAndPutsAllCountriesFirst) {
    WriteText(UnitNamesFileName, writer::NameTable({"Rifles", "", "Panzer IV"}, "\n"));
    WriteText(CountryNamesFileName, writer::NameTable({"A", "B", "C"}, "\r\n", false));
    data->LoadNameTables();
    // The empty line stays as an entry, so later unit names keep their places.
    EXPECT_EQ(data->UnitNames.Items(), (Lines{"Rifles", "", "Panzer IV"}));
    EXPECT_EQ(data->CountryNames.Items(), (Lines{"All countries", "A", "B", "C"}));

    // "All countries" at 0 lets the mask with bit 30 set, index 1, land on the first country. Bit
    // 27 gives index 4, past the three countries.
    EXPECT_EQ(data->CountryNames.Get(CountryIndex(0x40000000)), "A");
    EXPECT_EQ(data->CountryNames.Get(CountryIndex(0x20000000)), "B");
    EXPECT_EQ(data->CountryNames.Get(CountryIndex(0x10000000)), "C");
    EXPECT_EQ(test_support::MessageOf<EListError>(
                  [&] { (void)data->CountryNames.Get(CountryIndex(0x08000000)); }),
              "List index out of bounds (4)");
}

TEST_F(NameTablesTest, RepeatedLoadGivesTheSameTables) {
    WriteText(UnitNamesFileName, "U\r");
    WriteText(CountryNamesFileName, "A\r");
    data->LoadNameTables();
    // A second load replaces the tables rather than appending to them.
    data->LoadNameTables();
    EXPECT_EQ(data->UnitNames.Items(), (Lines{"U"}));
    EXPECT_EQ(data->CountryNames.Items(), (Lines{"All countries", "A"}));
}

TEST_F(NameTablesTest, MissingUnitNamesStopsBeforeTheCountries) {
    WriteText(CountryNamesFileName, "A\r\n");
    // The bare name, even though the folder was set.
    EXPECT_EQ(test_support::MessageOf<EFOpenError>([&] { data->LoadNameTables(); }),
              "Cannot open file equip97.txt");
    // The unit table is loaded first, so its failure leaves both tables empty.
    EXPECT_EQ(data->UnitNames.Count(), 0u);
    EXPECT_EQ(data->CountryNames.Count(), 0u);
}

TEST_F(NameTablesTest, MissingCountryNamesKeepsTheUnitNames) {
    WriteText(UnitNamesFileName, "U\r\n");
    EXPECT_EQ(test_support::MessageOf<EFOpenError>([&] { data->LoadNameTables(); }),
              "Cannot open file gui97.txt");
    EXPECT_EQ(data->UnitNames.Items(), (Lines{"U"}));
    EXPECT_EQ(data->CountryNames.Count(), 0u);
}

TEST_F(NameTablesTest, AFolderInPlaceOfATableCannotBeOpened) {
    std::filesystem::create_directory(folder / UnitNamesFileName);
    EXPECT_THROW(data->LoadNameTables(), EFOpenError);
}

TEST_F(NameTablesTest, EmptyUnitTableHasNoNameForNumberZero) {
    WriteText(UnitNamesFileName, "");
    WriteText(CountryNamesFileName, "");
    data->LoadNameTables();
    // Even an empty country file gets the "All countries" entry, while the empty unit table has no
    // position 0.
    EXPECT_EQ(data->CountryNames.Items(), (Lines{"All countries"}));
    EXPECT_EQ(test_support::MessageOf<EListError>([&] { (void)data->UnitNames.Get(0); }),
              "List index out of bounds (0)");
}

TEST_F(NameTablesTest, ByteZeroEndsTheFile) {
    WriteText(UnitNamesFileName, "A\r\nB\0C\r\nD"sv);
    WriteText(CountryNamesFileName, "X");
    data->LoadNameTables();
    // The loader stops at byte 0 just as SplitLines does.
    EXPECT_EQ(data->UnitNames.Items(), (Lines{"A", "B"}));
}

} // namespace
} // namespace qm
