/*
 * Tests LoadEquipFile and the record accessors that read fields in place. LoadEquipFile reads a
 * 2-byte little-endian count and then that many 73-byte records into EquipRecords from slot 0. It
 * reads through ArchiveFile: a complete load leaves it closed, while a failed read leaves it open,
 * keeping the count and records that arrived, until CloseArchive. Counts above EquipCapacity are
 * refused before any record is read. A missing file, a folder in its place and a short file each
 * give their own EInOutError message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/errors.h"
#include "data/game_data.h"
#include "data_fixture.h"

namespace qm {
namespace {

using writer::RecordFields;

class EquipFileTest : public test_support::GameFolderTest {
protected:
    // Runs the load and returns the message of the error it raised.
    std::string LoadFailure() {
        return test_support::MessageOf<EInOutError>([this] { data->LoadEquipFile(); });
    }
};

TEST_F(EquipFileTest, TwoZeroBytesLoadNoRecords) {
    // A count of 0 loads nothing, and the load closes the file it read through ArchiveFile.
    Write(EquipFileName, {0x00, 0x00});
    data->LoadEquipFile();
    EXPECT_EQ(data->EquipCount, 0);
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
}

TEST_F(EquipFileTest, RecordsArriveByteForByteFromSlotZero) {
    std::vector<std::array<std::uint8_t, 73>> records(5);
    for (std::size_t r = 0; r < records.size(); ++r) {
        for (std::size_t b = 0; b < 73; ++b) {
            // Byte b of record r holds r * 73 + b cut to 8 bits, so the records' bytes differ and
            // a read at the wrong offset would show.
            records[r][b] = static_cast<std::uint8_t>(r * 73 + b);
        }
    }
    writer::Bytes file = writer::EquipFile(records);
    ASSERT_EQ(file[0], 0x05);
    ASSERT_EQ(file[1], 0x00);
    file.insert(file.end(), 500, 0xEE); // trailing bytes are ignored
    Write(EquipFileName, file);

    data->LoadEquipFile();
    EXPECT_EQ(data->EquipCount, 5);
    for (std::size_t r = 0; r < records.size(); ++r) {
        EXPECT_EQ(data->EquipRecords[r].Bytes, records[r]) << "slot " << r;
    }
    // Slot 0 holds the bytes at offsets 2 to 74.
    EXPECT_EQ(data->EquipRecords[0].Bytes[0], file[2]);
    EXPECT_EQ(data->EquipRecords[0].Bytes[72], file[74]);
    // Slot 5, past the count, stays a default record.
    EXPECT_EQ(data->EquipRecords[5].Bytes, TEquipRecord{}.Bytes);
}

TEST_F(EquipFileTest, FieldsAreReadInPlace) {
    // 298 is 0x012A, stored low byte first as 2A 01. The last argument, 0x55, lands in byte 3.
    Write(EquipFileName, writer::EquipFile(std::vector<RecordFields>{
                             test_support::Record(298, 7, {0, 0, 0, 1}, "ab12", 0x55),
                             test_support::Record(1, 0, {0x80, 0, 0, 0}, "SIXSIX"),
                         }));
    data->LoadEquipFile();
    const TEquipRecord& first = data->EquipRecords[0];
    EXPECT_EQ(first.Bytes[0], 0x2A);
    EXPECT_EQ(first.Bytes[1], 0x01);
    EXPECT_EQ(first.Number(), 298);
    EXPECT_EQ(first.UnitClass(), 7);
    EXPECT_EQ(first.CountryMask(), 1u);
    EXPECT_EQ(first.Bytes[3], 0x55); // uninterpreted bytes travel along
    // The label stops at the first NUL, while IconName returns the whole six-byte field with its
    // trailing NULs.
    EXPECT_EQ(IconNameLabel(first), "ab12");
    EXPECT_EQ(first.IconName(), std::string_view("ab12\0\0", 6));

    const TEquipRecord& second = data->EquipRecords[1];
    // The mask {0x80, 0, 0, 0} reads as 0x80000000, the mirror of {0, 0, 0, 1} reading as 1.
    EXPECT_EQ(second.CountryMask(), 0x80000000u);
    EXPECT_EQ(IconNameLabel(second), "SIXSIX");
}

TEST_F(EquipFileTest, IconNameLabelEndsAtTheFirstNul) {
    TEquipRecord record;
    const char icon[6] = {'A', '\0', 'B', 'C', 'D', 'E'};
    // The icon name field starts at byte 39; a NUL at its second byte ends the label after A, and
    // the bytes behind it are ignored.
    std::copy(icon, icon + 6, record.Bytes.begin() + 39);
    EXPECT_EQ(IconNameLabel(record), "A");
    EXPECT_EQ(IconNameLabel(TEquipRecord{}), "");
}

TEST_F(EquipFileTest, MissingFileFailsBeforeAnythingIsRead) {
    // The open fails before the count is read, so EquipCount stays 0.
    EXPECT_EQ(LoadFailure(), "File not found");
    EXPECT_EQ(data->EquipCount, 0);
}

TEST_F(EquipFileTest, AFolderInPlaceOfTheFileIsAccessDenied) {
    // A directory with the file's name gives an access error, not a missing file.
    std::filesystem::create_directory(folder / EquipFileName);
    EXPECT_EQ(LoadFailure(), "File access denied");
}

TEST_F(EquipFileTest, FileShorterThanTheCountFails) {
    // Only the low byte of the two-byte count exists; its value, 7, is kept although the high byte
    // never arrives.
    Write(EquipFileName, {0x07});
    EXPECT_EQ(LoadFailure(), "Read beyond end of file");
    EXPECT_EQ(data->EquipCount, 7); // the one byte that arrived
    EXPECT_TRUE(data->ArchiveFile.IsOpen());
}

TEST_F(EquipFileTest, ShortRecordsFailAndKeepWhatArrived) {
    // A count of 3 over two records, with the last 10 bytes cut off: records 0 and 1 keep the
    // numbers read, and the count stays 3.
    writer::Bytes file = writer::EquipFile(
        std::vector<RecordFields>{test_support::Record(11), test_support::Record(22)},
        /*countOverride=*/3);
    file.resize(file.size() - 10); // the second record is cut short too
    Write(EquipFileName, file);
    EXPECT_EQ(LoadFailure(), "Read beyond end of file");
    EXPECT_EQ(data->EquipCount, 3);
    EXPECT_EQ(data->EquipRecords[0].Number(), 11);
    EXPECT_EQ(data->EquipRecords[1].Number(), 22);
    // Nothing rolled back: the file stays in ArchiveFile until the close.
    EXPECT_TRUE(data->ArchiveFile.IsOpen());
    data->CloseArchive();
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
}

TEST_F(EquipFileTest, CountAboveTheTableIsRefusedBeforeAnyRecord) {
    // 10001 is one above the 10000 the message names; the load refuses before reading the record,
    // so slot 0 keeps number 0.
    writer::Bytes file =
        writer::EquipFile(std::vector<RecordFields>{test_support::Record(9)}, 10001);
    Write(EquipFileName, file);
    EXPECT_EQ(LoadFailure(),
              "equip97.eqp holds 10001 records, more than the 10000 this viewer can hold");
    EXPECT_EQ(data->EquipCount, 0);
    EXPECT_EQ(data->EquipRecords[0].Number(), 0);

    // The largest 16-bit count, 65535, is refused the same way.
    Write(EquipFileName, writer::EquipFile(std::vector<RecordFields>{}, 65535));
    EXPECT_EQ(LoadFailure(),
              "equip97.eqp holds 65535 records, more than the 10000 this viewer can hold");
    EXPECT_EQ(data->EquipCount, 0);
}

TEST_F(EquipFileTest, AFullTableLoads) {
    // EquipCapacity records, each numbered by its slot, fill the table exactly; the last slot's
    // number shows that every record was read.
    std::vector<RecordFields> records(EquipCapacity);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].Number = static_cast<std::uint16_t>(i);
    }
    Write(EquipFileName, writer::EquipFile(records));
    data->LoadEquipFile();
    EXPECT_EQ(data->EquipCount, EquipCapacity);
    EXPECT_EQ(data->EquipRecords[EquipCapacity - 1].Number(), EquipCapacity - 1);
}

} // namespace
} // namespace qm
