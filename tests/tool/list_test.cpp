// quillmark-tool list: its rows, orders and failures over the fixture folder
// (the window lists the same rows: qt/window_list_test.cpp).

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/fixture_folder.h"
#include "tool/list_fixture.h"
#include "tool_fixtures.h"
#include "writer/gamefile_writer.h"

namespace qm {
namespace {

namespace w = writer;
using test_support::AllMask;
using test_support::CallTool;
using test_support::Folder;
using test_support::FranceMask;
using test_support::GermanyMask;
using test_support::ItalyMask;
using test_support::ListRecords;
using test_support::ListUnits;
using test_support::NamelessUnits;
using test_support::Record;
using test_support::RecordsOfANamelessUnit;
using test_support::RunTool;
using test_support::ToolRun;

// Sorting by icon puts record 3's icon first and record 7's last among the seven listed rows. The
// test reads only those two rows, each a tab-separated number, class text, country, unit name and
// icon.
TEST(ToolList, RowsAreTheGridsBytesInUtf8) {
    // Eight records fill slots 0 to 7. Slot 0 is not listed, which leaves seven rows.
    const Folder folder(ListUnits, ListRecords);
    const ToolRun run = CallTool({"list", "--sort", "icon", QString::fromStdString(folder.Path())});
    // Guards the front() and back() calls below, which need a non-empty list.
    ASSERT_FALSE(run.OutLines().isEmpty());
    // Class 40 has the empty text; É sorts after every ASCII capital.
    EXPECT_EQ(run.OutLines().back(), "007\t\tFrance\tCitro\xC3\xABn\t\xC3\x89T");
    // Record 3 has class 5 and the Germany mask. Its unit name and icon text are plain ASCII, so
    // they pass through unchanged.
    EXPECT_EQ(run.OutLines().front(), "003\tVostrel\tGermany\tAbrams\tABRAMS");
}

// NamelessUnits names only units 0 to 2, so the record of unit 9 fails while the list is printed.
// The exit code is 1, and the row printed before it stays on standard output.
TEST(ToolList, AListErrorKeepsTheRowsWrittenBeforeIt) {
    const Folder folder(NamelessUnits, RecordsOfANamelessUnit);
    const ToolRun run = CallTool({"list", QString::fromStdString(folder.Path())});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.OutLines(), QList<QByteArray>{"002\tInfantry\tGermany\tU2\tC"});
    // The message carries the unit index that fell outside the three names.
    EXPECT_EQ(run.ErrText(), "quillmark-tool list: List index out of bounds (9)\n");
}

// Each case builds a fresh folder and then either deletes one of its files or keeps too few
// records. A missing file ends with 3 and a record count below two ends with 1. No case writes a
// row.
TEST(ToolList, FailuresOfTheLoadAndOfTooFewRecords) {
    struct Case {
        const char* name;
        // The file deleted from the folder once it is written, or null to delete none.
        const char* removed;
        // How many of ListRecords the folder gets, counted from slot 0.
        int records;
        int exitCode;
        const char* message; // after the folder's path
    };
    const Case cases[] = {
        {"no equipment file", "equip97.eqp", 3, 3, "/equip97.eqp: File not found.\n"},
        {"no unit names", "equip97.txt", 3, 3, "/equip97.txt: Cannot open file equip97.txt.\n"},
        {"no country names", "gui97.txt", 3, 3, "/gui97.txt: Cannot open file gui97.txt.\n"},
        {"one record", nullptr, 1, 1,
         "/equip97.eqp: 1 record; nothing to list, since the first record is never listed.\n"},
        {"no record", nullptr, 0, 1,
         "/equip97.eqp: 0 records; nothing to list, since the first record is never listed.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Folder folder(ListUnits, std::vector<w::RecordFields>(
                                           ListRecords.begin(), ListRecords.begin() + c.records));
        if (c.removed) {
            // Deleting after the Folder is built leaves every other file in place, so the message
            // names only the removed one.
            std::filesystem::remove(std::filesystem::path(folder.Path()) / c.removed);
        }
        const ToolRun run = CallTool({"list", QString::fromStdString(folder.Path())});
        EXPECT_EQ(run.ExitCode, c.exitCode);
        EXPECT_TRUE(run.Out.isEmpty());
        // Each message is the command prefix, then the folder's path, then the case's own tail.
        EXPECT_EQ(run.ErrText(), "quillmark-tool list: " + folder.Path() + c.message);
    }
}

// "GO" lists without the archive, and so does the tool.
TEST(ToolList, TheArchiveIsNotNeeded) {
    const Folder folder(ListUnits, ListRecords);
    const ToolRun expected = CallTool({"list", QString::fromStdString(folder.Path())});
    // Seven rows: eight records less slot 0.
    ASSERT_EQ(expected.OutLines().size(), 7);
    const std::filesystem::path archive = std::filesystem::path(folder.Path()) / "vostrel.dat";
    // Damaged comes first because it overwrites the archive the Folder wrote. Missing then deletes
    // it.
    for (const char* state : {"damaged", "missing"}) {
        SCOPED_TRACE(state);
        if (std::string(state) == "damaged") {
            w::WriteFileBytes(archive, {0x05, 0x00});
        } else {
            std::filesystem::remove(archive);
        }
        const ToolRun run = CallTool({"list", QString::fromStdString(folder.Path())});
        EXPECT_EQ(run.ExitCode, 0) << run.ErrText();
        EXPECT_EQ(run.OutLines(), expected.OutLines());
        // Neither state writes anything to standard error.
        EXPECT_TRUE(run.Err.isEmpty());
    }
}

TEST(ToolList, JsonGivesOneObjectPerRow) {
    const Folder folder(ListUnits, ListRecords);
    const ToolRun run =
        CallTool({"list", "--json", "--sort", "icon", QString::fromStdString(folder.Path())});
    ASSERT_EQ(run.OutLines().size(), 7);
    // The same row as the tab form, keyed by field. The number stays a three-digit string.
    EXPECT_EQ(run.OutLines().front(), R"({"number":"003","class":"Vostrel","country":"Germany",)"
                                      R"("unit":"Abrams","icon":"ABRAMS"})");
    // An empty class text becomes an empty JSON string. Non-ASCII bytes appear as UTF-8 inside the
    // strings.
    EXPECT_EQ(run.OutLines().back(), "{\"number\":\"007\",\"class\":\"\",\"country\":\"France\","
                                     "\"unit\":\"Citro\xC3\xABn\",\"icon\":\"\xC3\x89T\"}");
}

// A full disk under standard output is an error, in this process and as the
// shell sees the program.
TEST(ToolList, AFullStandardOutputFailsWithExitCodeFour) {
    const Folder folder(ListUnits, ListRecords);
    const QString path = QString::fromStdString(folder.Path());
    for (const char* command : {"list", "check"}) {
        SCOPED_TRACE(command);
        // /dev/full opens normally but fails every write with ENOSPC.
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        // CallTool runs the command in this process, with this stream as its standard output.
        const ToolRun called = CallTool({command, path}, full);
        std::fclose(full);
        EXPECT_EQ(called.ExitCode, 4);
        EXPECT_NE(called.ErrText().find("quillmark-tool: standard output: No space left on "
                                        "device.\n"),
                  std::string::npos)
            << called.ErrText();

        // RunTool starts the program itself with /dev/full as its standard output, so the exit
        // code is the one a shell sees.
        const ToolRun run = RunTool({command, path}, {}, QStringLiteral("/dev/full"));
        EXPECT_EQ(run.ExitCode, 4);
        EXPECT_NE(run.ErrText().find("quillmark-tool: standard output: No space left on device.\n"),
                  std::string::npos)
            << run.ErrText();
    }
}

// Paths are the user's own text: UTF-8 in, UTF-8 out.
TEST(ToolList, NonAsciiPathsPrintAsUtf8) {
    QTemporaryDir dir;
    // An empty folder whose name holds a non-ASCII character, so nothing in it loads.
    const QString folder = dir.filePath(QString::fromUtf8("Spiel-\xC3\xA9"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const ToolRun run = CallTool({"list", folder});
    // Exit 3 marks a load failure. With every file missing, equip97.txt is the one reported.
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_EQ(run.Err, "quillmark-tool list: " + folder.toUtf8() +
                           "/equip97.txt: Cannot open file "
                           "equip97.txt.\n");
    EXPECT_TRUE(run.Err.contains("Spiel-\xC3\xA9/"));
}

} // namespace
} // namespace qm
