/*
 * Tests the icon archive in GameData. OpenArchive reads a 4-byte little-endian count and then
 * 17-byte directory entries, each a 4-byte offset and a 13-byte name, into ArchiveEntries from
 * slot 1. FetchIcon appends .SHP to a name, matches it without regard to case, and copies that
 * entry's bytes into IconBuffer, setting IconLength. Each test writes the archive into the
 * fixture's scratch folder before opening it. The buffer is pre-filled with 0xCC so a test can see
 * what a fetch wrote. The last tests compare the indexed FindIconSlot with a plain slot-order
 * scan.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <vector>

#include "data/errors.h"
#include "data/game_data.h"
#include "data/text.h"
#include "data_fixture.h"

namespace qm {
namespace {

using writer::ArchiveMember;
using writer::Bytes;
using writer::DirectoryEntry;

Bytes Filled(std::size_t size, std::uint8_t value) {
    return Bytes(size, value);
}

class ArchiveTest : public test_support::GameFolderTest {
protected:
    // Writes the archive under ArchiveFileName and opens it; an error from the open passes on to
    // the test.
    void Open(const Bytes& archive) {
        Write(ArchiveFileName, archive);
        data->OpenArchive();
    }
    // For archives the open must refuse: returns the message of the EInOutError raised.
    std::string OpenFailure(const Bytes& archive) {
        Write(ArchiveFileName, archive);
        return test_support::MessageOf<EInOutError>([this] { data->OpenArchive(); });
    }
    // Returns the error message of a fetch; EntryReachingPastTheEndFails shows it gives "no error"
    // when the fetch succeeds.
    std::string FetchFailure(std::string_view name) {
        return test_support::MessageOf<EInOutError>([this, name] { data->FetchIcon(name); });
    }
    // Marks the buffer so a test can see which bytes a fetch wrote.
    void MarkBuffer() { data->IconBuffer.fill(0xCC); }
    // True when every byte still holds the 0xCC mark, that is, when the fetch wrote nothing.
    bool BufferUntouched() const {
        return std::all_of(data->IconBuffer.begin(), data->IconBuffer.end(),
                           [](std::uint8_t b) { return b == 0xCC; });
    }
    // Copies the IconImage view, the part of the buffer the last fetch holds, so it can be
    // compared with a Bytes value.
    Bytes Image() const { return Bytes(data->IconImage().begin(), data->IconImage().end()); }
};

TEST_F(ArchiveTest, FourZeroBytesHoldNoEntries) {
    Open({0, 0, 0, 0});
    EXPECT_EQ(data->ArchiveCount, 0u);
    // With a zero count the end marker sits in slot 1, right after the empty directory, and no
    // name, not even the empty one, is found.
    EXPECT_EQ(data->ArchiveEntries[1].Offset(), ArchiveEndMarker);
    MarkBuffer();
    EXPECT_FALSE(data->FetchIcon("ab12"));
    EXPECT_FALSE(data->FetchIcon(""));
    EXPECT_TRUE(BufferUntouched());
    EXPECT_TRUE(data->ArchiveFile.IsOpen());
}

TEST_F(ArchiveTest, DirectoryArrivesByteForByteFromSlotOne) {
    const Bytes archive = writer::Archive({{"AB12.SHP", Filled(3, 1)}, {"CD34.SHP", Filled(5, 2)}});
    ASSERT_EQ(archive[0], 0x02);
    Open(archive);
    EXPECT_EQ(data->ArchiveCount, 2u);
    // Entry 1's bytes are the 17 bytes from offset 4, and entry 2's the 17 from 4 + 17 = 21.
    EXPECT_TRUE(std::equal(data->ArchiveEntries[1].Bytes.begin(),
                           data->ArchiveEntries[1].Bytes.end(), archive.begin() + 4));
    EXPECT_TRUE(std::equal(data->ArchiveEntries[2].Bytes.begin(),
                           data->ArchiveEntries[2].Bytes.end(), archive.begin() + 21));
    // Two entries make a head of 4 + 2 * 17 = 38 bytes, so the first member's data starts at 38
    // and the second, after 3 bytes, at 41.
    EXPECT_EQ(data->ArchiveEntries[1].Offset(), 38u);
    EXPECT_EQ(data->ArchiveEntries[2].Offset(), 41u);
    EXPECT_EQ(data->ArchiveEntries[2].Name(), "CD34.SHP");
    // The slot after the last entry holds the end marker.
    EXPECT_EQ(data->ArchiveEntries[3].Offset(), ArchiveEndMarker);
}

TEST_F(ArchiveTest, FetchReadsTheEntryIntoTheBufferEveryTime) {
    Open(writer::Archive({{"AB12.SHP", {1, 2, 3}}, {"CD34.SHP", {4, 5, 6, 7, 8}}}));
    MarkBuffer();
    ASSERT_TRUE(data->FetchIcon("CD34"));
    EXPECT_EQ(Image(), (Bytes{4, 5, 6, 7, 8}));
    ASSERT_TRUE(data->FetchIcon("AB12"));
    EXPECT_EQ(Image(), (Bytes{1, 2, 3}));
    // The 3-byte fetch overwrites only the first three bytes, so the fourth byte of CD34 remains;
    // IconLength, not the buffer, bounds the image.
    EXPECT_EQ(data->IconBuffer[3], 7); // left over from the longer entry
    ASSERT_TRUE(data->FetchIcon("CD34"));
    EXPECT_EQ(Image(), (Bytes{4, 5, 6, 7, 8}));
}

struct MatchCase {
    const char* Name;
    std::vector<std::string> Entries; // one byte of data each: its slot number
    std::string_view IconName;
    int Slot; // 0 when nothing matches
};

TEST_F(ArchiveTest, LookupMatchesWholeUpperCasedNames) {
    using namespace std::string_literals;
    // In "lowest slot wins" slots 2 and 3 both match and 2 is returned. ".SHP" is the whole key
    // for the empty name. ABCDEFGHI.SHP fills the 13-byte field with no NUL. ABCDEFGHIJ.SHP is 14
    // bytes, too long for any field. "A\0" makes the key "A\0.SHP", which no entry equals.
    const MatchCase cases[] = {
        {"small letters find capitals", {"AB12.SHP"}, "ab12", 1},
        {"capitals find small letters", {"ab12.shp"}, "AB12", 1},
        {"accented letters ignore case",
         {"\xC0"
          "B.SHP"},
         "\xE0"
         "b",
         1},
        {"lowest slot wins", {"X.SHP", "AB12.SHP", "ab12.SHP"}, "Ab12", 2},
        {"other suffixes never match", {"AB12.BMP", "AB12"}, "AB12", 0},
        {"prefix is no match", {"AB12.SHP"}, "AB1", 0},
        {"longer key is no match", {"AB12.SHP"}, "AB123", 0},
        {"empty name finds only .SHP", {"A.SHP", ".SHP"}, "", 2},
        {"13 bytes without NUL compared whole", {"ABCDEFGHI.SHP"}, "abcdefghi", 1},
        {"bytes after the NUL play no part", {"AB12.SHP\0XYZ"s}, "AB12", 1},
        {"name too long for any entry", {"ABCDEFGHI.SHP"}, "ABCDEFGHIJ", 0},
        {"embedded NUL in the icon name", {"A.SHP"}, std::string_view("A\0", 2), 0},
    };
    for (const auto& c : cases) {
        std::vector<ArchiveMember> members;
        for (std::size_t i = 0; i < c.Entries.size(); ++i) {
            // Each member's single data byte is its slot number, so the fetched image names the
            // slot that matched.
            members.push_back({c.Entries[i], {static_cast<std::uint8_t>(i + 1)}});
        }
        Open(writer::Archive(members));
        MarkBuffer();
        const bool found = data->FetchIcon(c.IconName);
        EXPECT_EQ(found, c.Slot != 0) << c.Name;
        if (c.Slot != 0) {
            EXPECT_EQ(Image(), (Bytes{static_cast<std::uint8_t>(c.Slot)})) << c.Name;
        } else {
            EXPECT_TRUE(BufferUntouched()) << c.Name;
        }
    }
}

TEST_F(ArchiveTest, EntryRunsToTheNextOffsetOnly) {
    // Entries at 100 and 160, with payload bytes counting up from offset 100, give A a length of
    // 160 - 100 = 60. Bytes 0 to 59 are copied and byte 60 keeps the mark.
    Bytes archive = writer::ArchiveDirectory({{100, "A.SHP"}, {160, "B.SHP"}});
    Bytes payload(200);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<std::uint8_t>(i);
    }
    writer::PutBytes(archive, 100, payload);
    Open(archive);
    MarkBuffer();
    ASSERT_TRUE(data->FetchIcon("A"));
    EXPECT_EQ(data->IconLength, 60u);
    EXPECT_EQ(data->IconBuffer[0], 0);
    EXPECT_EQ(data->IconBuffer[59], 59);
    EXPECT_EQ(data->IconBuffer[60], 0xCC);
}

TEST_F(ArchiveTest, LastEntryEndsAtTheEndOfTheArchive) {
    Open(writer::Archive({{"A.SHP", {1, 2}}, {"B.SHP", {3, 4, 5}}}));
    ASSERT_TRUE(data->FetchIcon("B"));
    EXPECT_EQ(Image(), (Bytes{3, 4, 5}));
}

TEST_F(ArchiveTest, EmptyOrReversedEntriesReadNothingAndHoldNothing) {
    Bytes archive = writer::ArchiveDirectory(
        {{100, "FULL.SHP"}, {104, "EMPTY.SHP"}, {104, "BACK.SHP"}, {102, "END.SHP"}});
    writer::PutBytes(archive, 100, {9, 9, 9, 9, 8, 8});
    Open(archive);
    ASSERT_TRUE(data->FetchIcon("FULL"));
    EXPECT_EQ(data->IconLength, 4u);
    EXPECT_TRUE(data->FetchIcon("EMPTY"));
    EXPECT_EQ(data->IconLength, 0u);
    EXPECT_EQ(data->IconBuffer[0], 9); // not cleared, but no longer held
    EXPECT_TRUE(data->FetchIcon("BACK"));
    EXPECT_EQ(data->IconLength, 0u);
    ASSERT_TRUE(data->FetchIcon("END"));
    EXPECT_EQ(Image(), (Bytes{9, 9, 8, 8}));
}

struct PastEndCase {
    const char* Name;
    std::vector<DirectoryEntry> Entries;
    const char* Fetched;
};

TEST_F(ArchiveTest, EntryStartingPastTheEndFailsWhateverItsSlot) {
    // Each archive holds only its directory; the cases' offsets lie beyond it.
    const PastEndCase cases[] = {
        {"last entry", {{5000, "FAR.SHP"}}, "FAR"},
        {"last entry behind an empty one", {{5000, "A.SHP"}, {5000, "FAR.SHP"}}, "FAR"},
        {"empty entry before the last", {{5000, "FAR.SHP"}, {5000, "B.SHP"}}, "FAR"},
        {"reversed entry before the last", {{5000, "FAR.SHP"}, {30, "B.SHP"}}, "FAR"},
        {"last entry one byte past the end", {{39, "FAR.SHP"}, {39, "B.SHP"}}, "b"},
    };
    for (const auto& c : cases) {
        Open(writer::ArchiveDirectory(c.Entries));
        MarkBuffer();
        // Each failure leaves IconLength at 0 and the buffer untouched.
        EXPECT_EQ(FetchFailure(c.Fetched), "Read beyond end of file") << c.Name;
        EXPECT_EQ(data->IconLength, 0u) << c.Name;
        EXPECT_TRUE(BufferUntouched()) << c.Name;
    }
}

TEST_F(ArchiveTest, LastEntryStartingAtTheEndIsEmpty) {
    // Count and two entries: 38 bytes, so offset 38 is the end itself.
    Open(writer::ArchiveDirectory({{38, "A.SHP"}, {38, "END.SHP"}}));
    // Starting exactly at the end gives an empty entry, not a failure, unlike offset 39 in the
    // test above.
    EXPECT_TRUE(data->FetchIcon("END"));
    EXPECT_EQ(data->IconLength, 0u);
}

TEST_F(ArchiveTest, EntryReachingPastTheEndFails) {
    // The head is 4 + 3 * 17 = 55 bytes and ten bytes follow, so the file is 65 bytes long. A runs
    // from 60 to 500, past the end, and fails; C runs from 55 to 60 and reads five bytes.
    Bytes archive = writer::ArchiveDirectory({{55, "C.SHP"}, {60, "A.SHP"}, {500, "B.SHP"}});
    writer::PutBytes(archive, 55, Filled(10, 1));
    Open(archive);
    EXPECT_EQ(FetchFailure("A"), "Read beyond end of file");
    EXPECT_EQ(data->IconLength, 0u);
    // The archive stays usable.
    EXPECT_EQ(FetchFailure("C"), "no error");
    EXPECT_EQ(Image(), Filled(5, 1));
}

TEST_F(ArchiveTest, EntryLongerThanTheBufferFillsItAndReadsNoMore) {
    // The entry is 5000 bytes longer than IconBufferSize; the fetch stops at the buffer's size,
    // and NEXT is still read from its own offset.
    const Bytes big = Filled(IconBufferSize + 5000, 0x5A);
    Open(writer::Archive({{"BIG.SHP", big}, {"NEXT.SHP", {1}}}));
    ASSERT_TRUE(data->FetchIcon("BIG"));
    EXPECT_EQ(data->IconLength, IconBufferSize);
    EXPECT_EQ(data->IconBuffer.back(), 0x5A);
    ASSERT_TRUE(data->FetchIcon("NEXT"));
    EXPECT_EQ(Image(), (Bytes{1}));
}

TEST_F(ArchiveTest, MissingArchiveLeavesNothingOpen) {
    // Without the file nothing is left open, so the fetch finds nothing and the close is a no-op.
    EXPECT_EQ(test_support::MessageOf<EInOutError>([&] { data->OpenArchive(); }), "File not found");
    EXPECT_EQ(data->ArchiveCount, 0u);
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
    EXPECT_FALSE(data->FetchIcon("AB12"));
    EXPECT_NO_THROW(data->CloseArchive());
}

TEST_F(ArchiveTest, ShortCountKeepsItsBytesAndHidesTheDirectory) {
    // Only two of the four count bytes exist: the count keeps the value read so far, 1, and the
    // file stays open, yet no lookup sees a directory.
    EXPECT_EQ(OpenFailure({0x01, 0x00}), "Read beyond end of file");
    EXPECT_EQ(data->ArchiveCount, 1u);
    EXPECT_TRUE(data->ArchiveFile.IsOpen());
    EXPECT_FALSE(data->FetchIcon(""));

    // Three bytes FF FF FF would make a count far beyond the table: it stays 0.
    data = std::make_unique<GameData>();
    data->DataFolder = folder.Path().string();
    EXPECT_EQ(OpenFailure({0xFF, 0xFF, 0xFF}), "Read beyond end of file");
    EXPECT_EQ(data->ArchiveCount, 0u);
}

TEST_F(ArchiveTest, ShortDirectoryKeepsItsBytesAndHidesTheDirectory) {
    Bytes archive = writer::Archive({{"AB12.SHP", {1}}, {"CD34.SHP", {2}}});
    archive.resize(4 + 17 + 8); // the second entry cut after four bytes of its name
    EXPECT_EQ(OpenFailure(archive), "Read beyond end of file");
    // The count, the first entry and four bytes of the second name arrived, yet even the whole
    // first entry cannot be fetched. Slot 3 lacks the end marker because the directory was never
    // finished.
    EXPECT_EQ(data->ArchiveCount, 2u);
    EXPECT_EQ(data->ArchiveEntries[1].Name(), "AB12.SHP");
    EXPECT_EQ(data->ArchiveEntries[2].Name(), "CD34");
    EXPECT_EQ(data->ArchiveEntries[3].Offset(), 0u); // no end marker
    MarkBuffer();
    EXPECT_FALSE(data->FetchIcon("AB12"));
    EXPECT_TRUE(BufferUntouched());
}

TEST_F(ArchiveTest, CountAboveTheTableIsRefused) {
    // Counts above ArchiveMaxEntries are refused before any entry is read, both just above the
    // limit and at the largest 32-bit count, and ArchiveCount stays 0.
    EXPECT_EQ(OpenFailure(writer::ArchiveDirectory({{0, "A.SHP"}}, 10000)),
              "vostrel.dat holds 10000 entries, more than the 9999 this viewer can hold");
    EXPECT_EQ(data->ArchiveCount, 0u);
    EXPECT_FALSE(data->FetchIcon("A"));
    EXPECT_EQ(OpenFailure(writer::ArchiveDirectory({}, 0xFFFFFFFF)),
              "vostrel.dat holds 4294967295 entries, more than the 9999 this viewer can hold");
    EXPECT_EQ(data->ArchiveCount, 0u);
}

TEST_F(ArchiveTest, AFullDirectoryLoadsWithItsMarker) {
    std::vector<ArchiveMember> members(ArchiveMaxEntries);
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Appended piece by piece: GCC 12 at -O3 (the cross build) warns
        // wrongly of overlapping copies for "I" + std::to_string(i).
        members[i].Name = "I";
        members[i].Name += std::to_string(i);
        members[i].Name += ".SHP";
        members[i].Data = {static_cast<std::uint8_t>(i)};
    }
    Open(writer::Archive(members));
    EXPECT_EQ(data->ArchiveCount, ArchiveMaxEntries);
    // With every entry used, the end marker lands in slot ArchiveSlotCount.
    EXPECT_EQ(data->ArchiveEntries[ArchiveSlotCount].Offset(), ArchiveEndMarker);
    // The last member, I9998.SHP, is found by a lower-case name; its data byte is 9998 cut to 8
    // bits, 14.
    ASSERT_TRUE(data->FetchIcon("i9998"));
    EXPECT_EQ(Image(), (Bytes{static_cast<std::uint8_t>(9998)}));
}

TEST_F(ArchiveTest, CloseWithNothingOpenDoesNothing) {
    // Closing twice with nothing open must not throw.
    EXPECT_NO_THROW(data->CloseArchive());
    EXPECT_NO_THROW(data->CloseArchive());
}

TEST_F(ArchiveTest, FetchAfterCloseFindsNothing) {
    Open(writer::Archive({{"AB12.SHP", {1}}}));
    // After the close no lookup finds anything and the buffer keeps its mark.
    data->CloseArchive();
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
    MarkBuffer();
    EXPECT_FALSE(data->FetchIcon("AB12"));
    EXPECT_TRUE(BufferUntouched());
}

TEST_F(ArchiveTest, FailedCloseIsRaisedOnceAndTheFileCountsAsClosed) {
#ifdef _WIN32
    GTEST_SKIP() << "closing behind the facility's back needs /proc";
#else
    // The test closes the archive's descriptor itself, found through /proc, so the facility's own
    // close fails with EBADF. The error carries that code, and the file counts as closed
    // afterwards, so a second close and a fetch do nothing.
    Open(writer::Archive({{"AB12.SHP", {1}}}));
    const int fd = test_support::DescriptorOf(folder / ArchiveFileName);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::close(fd), 0); // make the system's close fail
    try {
        data->CloseArchive();
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Code, EBADF);
        EXPECT_EQ(error.what(), "I/O error " + std::to_string(EBADF));
    }
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
    EXPECT_NO_THROW(data->CloseArchive());
    EXPECT_FALSE(data->FetchIcon("AB12"));
#endif
}

// The lookup as a plain scan of the directory in slot order.
std::uint32_t ScannedSlot(const GameData& data, std::string_view iconName) {
    // Reference lookup: appends .SHP, upper-cases, and compares with every entry's upper-cased
    // name from slot 1 up; returns the first match, or 0.
    const std::string key = UpperCase(std::string(iconName) + ".SHP");
    for (std::uint32_t slot = 1; slot <= data.ArchiveCount; ++slot) {
        if (UpperCase(data.ArchiveEntries[slot].Name()) == key) {
            return slot;
        }
    }
    return 0;
}

TEST_F(ArchiveTest, IndexedLookupFindsTheSlotTheScanFinds) {
    std::mt19937 random(4711);
    // Few letters, so that names collide, differ in case only or share prefixes.
    const std::string letters = "aAbB\xE0\xC0\xFF\x9F.1";
    const std::vector<std::string> suffixes = {".SHP", ".shp", ".sHp", ".BMP", "", ".SH"};
    const auto randomName = [&](std::size_t maxLength) {
        std::string name;
        const std::size_t length = random() % (maxLength + 1);
        for (std::size_t k = 0; k < length; ++k) {
            name += letters[random() % letters.size()];
        }
        return name;
    };
    // Forty random directories are built, the first one empty and the rest with 1 to 300 entries.
    // Each gets 200 random queries that must find the same slot through FindIconSlot as through
    // the scan.
    for (int archive = 0; archive < 40; ++archive) {
        std::vector<DirectoryEntry> entries;
        std::vector<std::string> stems;
        const int count = archive == 0 ? 0 : static_cast<int>(random() % 300) + 1;
        for (int k = 0; k < count; ++k) {
            // Stems are mostly up to 3 letters, one in four up to 9, so that a stem plus suffix
            // can reach the 13-byte field.
            std::string stem = randomName(random() % 4 == 0 ? 9 : 3);
            std::string name = (stem + suffixes[random() % suffixes.size()]).substr(0, 13);
            if (random() % 8 == 0) {
                name += std::string(1, '\0') + "X"; // bytes after the NUL play no part
            }
            stems.push_back(stem);
            // Every offset points just past the directory, 4 + 17 * count, since only the lookup
            // is compared here.
            entries.push_back({static_cast<std::uint32_t>(4 + 17 * count), name.substr(0, 13)});
        }
        Open(writer::ArchiveDirectory(entries));
        for (int query = 0; query < 200; ++query) {
            // One query in four is a random name of up to 3 or 11 letters, and every query is when
            // there are no stems. The others reuse a stem, which may match an entry.
            std::string name = stems.empty() || random() % 4 == 0
                                   ? randomName(random() % 2 == 0 ? 3 : 11)
                                   : stems[random() % stems.size()];
            // About a third of the bytes are upper-cased with UpperByte, so matches must not
            // depend on case.
            for (char& c : name) {
                if (random() % 3 == 0) {
                    c = static_cast<char>(UpperByte(static_cast<std::uint8_t>(c)));
                }
            }
            ASSERT_EQ(data->FindIconSlot(name), ScannedSlot(*data, name))
                << "archive " << archive << ", name " << name;
        }
    }
}

TEST_F(ArchiveTest, IndexedLookupSeesNoDirectoryBeforeTheReadOrAfterAFailedOne) {
    // Before any open the index finds nothing.
    EXPECT_EQ(data->FindIconSlot("AB12"), 0u);
    Bytes archive = writer::Archive({{"AB12.SHP", {1}}, {"CD34.SHP", {2}}});
    // The read stops 12 bytes into the second entry, so the directory is never completed.
    archive.resize(4 + 17 + 12);
    EXPECT_EQ(OpenFailure(archive), "Read beyond end of file");
    // Both names arrived, the first whole, but the fetch reads neither.
    EXPECT_EQ(data->FindIconSlot("AB12"), 0u);
    EXPECT_EQ(data->FindIconSlot("CD34"), 0u);
    EXPECT_FALSE(data->FetchIcon("AB12"));
}

TEST_F(ArchiveTest, IndexedLookupAfterCloseFindsNothing) {
    Open(writer::Archive({{"AB12.SHP", {1}}}));
    // A name found before the close is not found after it.
    EXPECT_EQ(data->FindIconSlot("ab12"), 1u);
    data->CloseArchive();
    EXPECT_EQ(data->FindIconSlot("ab12"), 0u);
}

} // namespace
} // namespace qm
