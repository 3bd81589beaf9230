// quillmark-tool entries and extract over small archives written by the
// writer library.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/game_folder.h"
#include "tool_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

namespace w = writer;
using test_support::CallTool;
using test_support::ToolRun;

// Five members, each slot showing one state that the entries command reports.
const std::vector<w::ArchiveMember> Members{
    {"GOOD.SHP", {1, 2, 3, 4, 5}}, // slot 1
    {"good.shp", {6, 7}},          // slot 2: shadowed
    {"README.TXT", {8, 9, 10}},    // slot 3: no icon
    {"ZERO.SHP", {}},              // slot 4: no bytes
    {"LAST.SHP", {11, 12, 13, 14}} // slot 5: to the archive's end
};

std::uint32_t OffsetOf(const w::Bytes& archive, std::size_t slot) {
    // Slot offsets sit 17 bytes apart after 4 lead bytes and are read as little-endian 32-bit
    // numbers; the top byte is cast so the shift by 24 stays unsigned.
    const std::size_t at = 4 + 17 * (slot - 1);
    return archive[at] | archive[at + 1] << 8 | archive[at + 2] << 16 |
           static_cast<std::uint32_t>(archive[at + 3]) << 24;
}

class ToolArchive : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh temporary folder holding this archive and an equipment file of
        // four records.
        archive_ = w::Archive(Members);
        w::WriteFileBytes(Path("vostrel.dat"), archive_);
        w::WriteFileBytes(
            Path("equip97.eqp"),
            w::EquipFile({test_support::Record(0, 2, test_support::GermanyMask, "GOOD"),
                          test_support::Record(1, 2, test_support::GermanyMask, "GOOD"),
                          test_support::Record(2, 2, test_support::GermanyMask, "good"),
                          test_support::Record(3, 2, test_support::GermanyMask, "LAST")}));
    }
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
    QString QPath(const char* name) const { return dir_.filePath(name); }
    std::string Offset(std::size_t slot) const { return std::to_string(OffsetOf(archive_, slot)); }

    QTemporaryDir dir_;
    w::Bytes archive_;
};

TEST_F(ToolArchive, EntriesListsTheDirectoryWithReachAndUsers) {
    const ToolRun run = CallTool({"entries", dir_.path()});
    EXPECT_EQ(run.ExitCode, 0) << run.ErrText();
    // GOOD.SHP has 2 users: records 1 and 2, the lowercase "good" among them, while record 0's
    // GOOD is not counted. The shadowed slot 2 gets none, as the lowest slot wins for a name in
    // any case.
    const QList<QByteArray> expected{
        QByteArray::fromStdString("1\tGOOD.SHP\t" + Offset(1) + "\t5\treached\t2"),
        QByteArray::fromStdString("2\tgood.shp\t" + Offset(2) + "\t2\tshadowed\t0"),
        QByteArray::fromStdString("3\tREADME.TXT\t" + Offset(3) + "\t3\tunreachable\t0"),
        QByteArray::fromStdString("4\tZERO.SHP\t" + Offset(4) + "\t0\treached\t0"),
        QByteArray::fromStdString("5\tLAST.SHP\t" + Offset(5) + "\t4\treached\t1"),
    };
    EXPECT_EQ(run.OutLines(), expected);

    // The JSON form takes the archive file itself instead of the folder and prints one object per
    // line.
    const ToolRun json = CallTool({"entries", "--json", QPath("vostrel.dat")});
    ASSERT_EQ(json.OutLines().size(), 5);
    EXPECT_EQ(json.OutLines()[1].toStdString(),
              "{\"slot\":2,\"name\":\"good.shp\",\"offset\":" + Offset(2) +
                  ",\"length\":2,\"state\":\"shadowed\",\"records\":0}");
}

TEST_F(ToolArchive, EntriesWithoutTheEquipmentFileLeaveTheCountsEmpty) {
    // Without the equipment file the records column stays empty and a note goes to standard error,
    // yet the exit code is 0.
    std::filesystem::remove(Path("equip97.eqp"));
    const ToolRun run = CallTool({"entries", dir_.path()});
    EXPECT_EQ(run.ExitCode, 0);
    ASSERT_EQ(run.OutLines().size(), 5);
    EXPECT_EQ(run.OutLines()[0].toStdString(), "1\tGOOD.SHP\t" + Offset(1) + "\t5\treached\t");
    EXPECT_EQ(run.ErrText(), "quillmark-tool entries: " + Path("equip97.eqp") +
                                 ": File not found. No record counts.\n");
}

TEST_F(ToolArchive, ExtractWritesTheEntrysBytesAsStored) {
    struct Case {
        const char* entry;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"good.shp", QByteArray("\x01\x02\x03\x04\x05", 5)}, // any case; the lowest slot
        {"README.TXT", QByteArray("\x08\x09\x0A", 3)},
        {"ZERO.SHP", QByteArray()},
        {"last.shp", QByteArray("\x0B\x0C\x0D\x0E", 4)},
    };
    // Entry names match in any case, and each run overwrites the same out.bin.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const ToolRun run = CallTool({"extract", dir_.path(), c.entry, QPath("out.bin")});
        ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
        QFile file(QPath("out.bin"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
    }
}

TEST_F(ToolArchive, ExtractFailuresWriteNothing) {
    w::Bytes backwards = archive_;
    // Slot 1's offset becomes 0xF0, before slot 2's, so its extent runs backwards.
    w::PutBytes(backwards, 4 + 17 * 0, {0xF0, 0x00, 0x00, 0x00}); // slot 1 after slot 2
    w::WriteFileBytes(Path("backwards.dat"), backwards);
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        std::string message;
    };
    // The exit codes are 1 for a bad entry, 4 when the output would replace an input file and 3
    // for a missing archive.
    const Case cases[] = {
        {"no such entry",
         {dir_.path(), "NONE.SHP", QPath("out.bin")},
         1,
         "no entry NONE.SHP in " + Path("vostrel.dat")},
        {"runs backwards",
         {QPath("backwards.dat"), "GOOD.SHP", QPath("out.bin")},
         1,
         "GOOD.SHP (archive slot 1): offset 240 to " + Offset(2) + ", runs backwards; not written"},
        {"onto the archive",
         {dir_.path(), "GOOD.SHP", QPath("vostrel.dat")},
         4,
         Path("vostrel.dat") + ": is one of the files read; not replaced."},
        {"no archive",
         {QPath("none"), "GOOD.SHP", QPath("out.bin")},
         3,
         Path("none") + ": File not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = CallTool(QStringList{"extract"} + c.arguments);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        EXPECT_EQ(run.ErrText(), "quillmark-tool extract: " + c.message + "\n");
        // After every failure, out.bin must not exist.
        EXPECT_FALSE(QFile::exists(QPath("out.bin")));
    }
}

} // namespace
} // namespace qm
