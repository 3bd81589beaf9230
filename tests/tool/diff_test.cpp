// quillmark-tool diff: entries added, removed, moved and changed between two
// archives, icons view by view or re-encoded; folders also record by record
// and name table line by line; exit codes as diff's; the --html page.

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

#include "path_arguments.h"
#include "support/temp_folder.h"
#include "tool_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::Q;
using test_support::RunTool;
using test_support::TempFolder;
namespace fs = std::filesystem;

// Views 1 to 9 one pixel each; view `changed` gets `extra` more pixels.
Bytes Icon(int changed = 0, int extra = 0) {
    // Views are frames 0 to 8, with pixel colour 40 + k. The default changed = 0 matches no view,
    // since k + 1 is never 0.
    std::array<writer::IconFrame, 9> frames;
    for (int k = 0; k < 9; ++k) {
        std::vector<int> row = {40 + k};
        if (k + 1 == changed) {
            // The extra pixels, of colour 7, follow the view's own pixel, so the diff reports
            // exactly extra changed pixels.
            row.insert(row.end(), static_cast<std::size_t>(extra), 7);
        }
        frames[k].Rows = {row};
    }
    return writer::EncodeIcon(frames);
}

// Icon() whose view 2 gains three pixels left of the origin, as far left as
// no view of Icon() reaches.
Bytes GrownLeft() {
    std::array<writer::IconFrame, 9> frames;
    for (int k = 0; k < 9; ++k) {
        frames[k].Rows = {{40 + k}};
    }
    // frames[1] is view 2. Its row becomes three pixels of colour 7 and then the original pixel
    // 41, now at x = 0 after a left of -3, so only three pixels differ.
    frames[1].Left = -3;
    frames[1].Rows = {{7, 7, 7, 41}};
    return writer::EncodeIcon(frames);
}

// The same pixels as Icon(), in other bytes: a skip of none before each row.
Bytes ReEncoded() {
    std::vector<writer::RawFrame> frames;
    for (int k = 0; k < 9; ++k) {
        // Each frame spells out a zero skip before its row; different bytes that decode to the
        // same views are reported as re-encoded, not as changed pixels.
        frames.push_back({0, 0, 0, {0x01, 0x00, 0x03, static_cast<std::uint8_t>(40 + k), 0x00}});
    }
    return writer::EncodeRawIcon(frames);
}

void WriteFolder(const fs::path& folder, const std::vector<writer::ArchiveMember>& members,
                 const std::vector<writer::RecordFields>& records,
                 const std::vector<std::string>& units) {
    // A full game folder, so a diff of two folders also compares records and name tables.
    fs::create_directories(folder);
    writer::WriteFileBytes(folder / "vostrel.dat", writer::Archive(members));
    writer::WriteFileBytes(folder / "equip97.eqp", writer::EquipFile(records));
    writer::WriteFileText(folder / "equip97.txt", writer::NameTable(units));
    writer::WriteFileText(folder / "gui97.txt", writer::NameTable({"Arland", "Brevmark"}));
}

TEST(ToolDiff, ArchivesEntryByEntry) {
    TempFolder folder;
    writer::WriteFileBytes(folder / "old.dat", writer::Archive({{"AA.SHP", Icon()},
                                                                {"BB.SHP", Icon()},
                                                                {"CC.SHP", Icon()},
                                                                {"GONE.TXT", {1}},
                                                                {"LAST", {2}}}));
    writer::WriteFileBytes(folder / "new.dat", writer::Archive({{"aa.shp", Icon(3, 4)},
                                                                {"BB.SHP", ReEncoded()},
                                                                {"CC.SHP", Icon()},
                                                                {"NEW.TXT", {5}},
                                                                {"LAST", {2, 3}}}));
    // A file against itself gives exit 0 and no output.
    const auto same =
        RunTool({QStringLiteral("diff"), Q(folder / "old.dat"), Q(folder / "old.dat")});
    EXPECT_EQ(same.ExitCode, 0) << same.ErrText();
    EXPECT_TRUE(same.Out.isEmpty());

    const auto run =
        RunTool({QStringLiteral("diff"), Q(folder / "old.dat"), Q(folder / "new.dat")});
    EXPECT_EQ(run.ExitCode, 1) << run.ErrText();
    // aa.shp is matched with AA.SHP, and the line shows the new name. CC.SHP, unchanged, gets no
    // line. The columns are kind, name, old slot, new slot and detail, with an empty slot for a
    // side where the entry does not exist.
    const QList<QByteArray> expected = {
        "changed\taa.shp\t1\t1\tview 3: 4 pixels",
        "changed\tBB.SHP\t2\t2\tre-encoded",
        "removed\tGONE.TXT\t4\t\t",
        "added\tNEW.TXT\t\t4\t",
        "changed\tLAST\t5\t5\t1 -> 2 bytes",
    };
    EXPECT_EQ(run.OutLines(), expected);

    // Moved: a new entry before the last moves the last one.
    writer::WriteFileBytes(folder / "moved.dat", writer::Archive({{"AA.SHP", Icon()},
                                                                  {"BB.SHP", Icon()},
                                                                  {"CC.SHP", Icon()},
                                                                  {"GONE.TXT", {1}},
                                                                  {"X", {}},
                                                                  {"LAST", {2}}}));
    const auto moved =
        RunTool({QStringLiteral("diff"), Q(folder / "old.dat"), Q(folder / "moved.dat")});
    // Inserting X at slot 5 pushes LAST from 5 to 6; the entries before it keep their slots and
    // give no line.
    EXPECT_EQ(moved.OutLines(), (QList<QByteArray>{"added\tX\t\t5\t", "moved\tLAST\t5\t6\t"}));
}

// A removal moves every entry after it one slot up: one line for the run,
// however long.
TEST(ToolDiff, AShiftedRunOfSlotsIsOneLine) {
    TempFolder folder;
    std::vector<writer::ArchiveMember> members;
    for (int i = 1; i <= 8; ++i) {
        members.push_back({"E" + std::to_string(i) + ".SHP", Icon()});
    }
    writer::WriteFileBytes(folder / "old.dat", writer::Archive(members));
    // Removing E2 leaves E1, E3, E4, E5, E6, ..., so members[4] is E6.
    members.erase(members.begin() + 1);
    members[4].Data = Icon(1, 2); // E6, changed on the way
    writer::WriteFileBytes(folder / "new.dat", writer::Archive(members));
    const auto run =
        RunTool({QStringLiteral("diff"), Q(folder / "old.dat"), Q(folder / "new.dat")});
    EXPECT_EQ(run.ExitCode, 1) << run.ErrText();
    // E3 to E6 move from 3-6 to 2-5 and form one run. E6's change is reported after that run and
    // ends it, so E7 and E8 start a new run.
    const QList<QByteArray> expected = {
        "removed\tE2.SHP\t2\t\t",
        "moved\tE3.SHP to E6.SHP\t3-6\t2-5\t4 entries, each 1 slot earlier",
        "changed\tE6.SHP\t6\t5\tview 1: 2 pixels", // which ends the run
        "moved\tE7.SHP to E8.SHP\t7-8\t6-7\t2 entries, each 1 slot earlier",
    };
    EXPECT_EQ(run.OutLines(), expected);
}

TEST(ToolDiff, AFullStandardOutputIsExitFour) {
    TempFolder folder;
    writer::WriteFileBytes(folder / "old.dat", writer::Archive({{"A.SHP", Icon()}, {"L", {}}}));
    writer::WriteFileBytes(folder / "new.dat", writer::Archive({{"L", {}}}));
    // The third argument redirects standard output to /dev/full. A write that fails there is exit
    // 4, even though the diff itself found differences.
    const auto run = RunTool({QStringLiteral("diff"), Q(folder / "old.dat"), Q(folder / "new.dat")},
                             {}, QStringLiteral("/dev/full"));
    EXPECT_EQ(run.ExitCode, 4);
    EXPECT_NE(run.ErrText().find("standard output: No space left on device."), std::string::npos)
        << run.ErrText();
}

TEST(ToolDiff, FoldersAlsoCompareRecordsAndNameTables) {
    TempFolder folder;
    const std::vector<writer::RecordFields> records = {
        {0, 0, {}, "", 0}, {1, 3, {0, 0, 0, 1}, "AA", 0}, {2, 4, {0, 0, 0, 2}, "BB", 0}};
    WriteFolder(folder / "old", {{"AA.SHP", Icon()}, {"LAST", {}}}, records, {"", "Tank", "Gun"});
    std::vector<writer::RecordFields> changed = records;
    changed[2].UnitClass = 5;
    changed[2].IconName = "CC";
    // A change in filler bytes alone is reported only as "other bytes".
    changed[1].Filler = 9;
    changed.push_back({3, 1, {0, 0, 0, 1}, "AA", 0});
    WriteFolder(folder / "new", {{"AA.SHP", Icon()}, {"LAST", {}}}, changed,
                {"", "Tank", "Big Gun", "Jeep"});
    const auto run = RunTool({QStringLiteral("diff"), Q(folder / "old"), Q(folder / "new")});
    EXPECT_EQ(run.ExitCode, 1) << run.ErrText();
    const QList<QByteArray> lines = run.OutLines();
    ASSERT_EQ(lines.size(), 5) << run.Out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("record-changed\t1\t1\t1\t")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("other bytes")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "record-changed\t2\t2\t2\tclass 4 -> 5, icon BB -> CC");
    EXPECT_EQ(lines[2], "record-added\t3\t\t3\t");
    EXPECT_EQ(lines[3], "unit-name-changed\t3\t3\t3\tGun -> Big Gun");
    EXPECT_EQ(lines[4], "unit-name-added\t4\t\t4\tJeep");

    // A whole icon name changed in its last letter is that field alone.
    std::vector<writer::RecordFields> named = records;
    named[1].IconName = "ABCDEF";
    WriteFolder(folder / "named", {{"AA.SHP", Icon()}, {"LAST", {}}}, named, {"", "Tank", "Gun"});
    named[1].IconName = "ABCDEG";
    WriteFolder(folder / "renamed", {{"AA.SHP", Icon()}, {"LAST", {}}}, named, {"", "Tank", "Gun"});
    const auto renamed =
        RunTool({QStringLiteral("diff"), Q(folder / "named"), Q(folder / "renamed")});
    // The whole six-byte icon field is compared as one, so a changed last letter is reported as an
    // icon change, not as other bytes.
    EXPECT_EQ(renamed.OutLines(),
              QList<QByteArray>{"record-changed\t1\t1\t1\ticon ABCDEF -> ABCDEG"});
}

TEST(ToolDiff, HtmlPageShowsOldAndNewViews) {
    TempFolder folder;
    writer::WriteFileBytes(folder / "old.dat",
                           writer::Archive({{"AA.SHP", Icon()}, {"BB.SHP", Icon()}, {"L", {}}}));
    writer::WriteFileBytes(
        folder / "new.dat",
        writer::Archive({{"AA.SHP", Icon(1, 2)}, {"BB.SHP", GrownLeft()}, {"L", {}}}));
    // --html takes the page folder, followed by the two archives.
    const auto run = RunTool({QStringLiteral("diff"), QStringLiteral("--html"), Q(folder / "page"),
                              Q(folder / "old.dat"), Q(folder / "new.dat")});
    EXPECT_EQ(run.ExitCode, 1) << run.ErrText();
    // Pixels left of the old origin are compared as any others.
    EXPECT_EQ(run.OutLines(), (QList<QByteArray>{"changed\tAA.SHP\t1\t1\tview 1: 2 pixels",
                                                 "changed\tBB.SHP\t2\t2\tview 2: 3 pixels"}));
    // The page names one old and one new picture for each changed entry, by its slot:
    // icon-1-old.png and icon-1-new.png for AA.SHP.
    QFile page(Q(folder / "page" / "index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    EXPECT_TRUE(html.contains("icon-1-old.png")) << html.toStdString();
    EXPECT_TRUE(html.contains("icon-1-new.png"));
    EXPECT_TRUE(html.contains("view 1: 2 pixels"));
    EXPECT_TRUE(fs::exists(folder / "page" / "icon-1-old.png"));
    EXPECT_TRUE(fs::exists(folder / "page" / "icon-1-new.png"));
    EXPECT_TRUE(html.contains("icon-2-new.png"));
    EXPECT_TRUE(html.contains("view 2: 3 pixels"));
}

// An index.html of the user's is never replaced by the page; diff's own
// earlier page is.
TEST(ToolDiff, HtmlKeepsAnIndexHtmlThatIsNoEarlierPage) {
    TempFolder folder;
    writer::WriteFileBytes(folder / "old.dat", writer::Archive({{"AA.SHP", Icon()}, {"L", {}}}));
    writer::WriteFileBytes(folder / "new.dat",
                           writer::Archive({{"AA.SHP", Icon(1, 2)}, {"L", {}}}));
    const QStringList arguments{QStringLiteral("diff"), QStringLiteral("--html"),
                                Q(folder / "page"), Q(folder / "old.dat"), Q(folder / "new.dat")};
    fs::create_directories(folder / "page");
    writer::WriteFileText(folder / "page" / "index.html", "<html>my notes</html>");
    const auto refused = RunTool(arguments);
    // The page cannot be written, so the exit is 4; yet the text lines are still printed, and no
    // pictures are written beside the kept file.
    EXPECT_EQ(refused.ExitCode, 4); // the output cannot be written
    EXPECT_NE(refused.ErrText().find("index.html: is no page of an earlier diff; not replaced"),
              std::string::npos)
        << refused.ErrText();
    EXPECT_TRUE(refused.Out.contains("changed\tAA.SHP")); // the lines come all the same
    QFile mine(Q(folder / "page" / "index.html"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "<html>my notes</html>");
    EXPECT_FALSE(fs::exists(folder / "page" / "icon-1-old.png"));

    fs::remove(folder / "page" / "index.html");
    // The first run writes a page of its own; the second must replace it and still exit 1.
    ASSERT_EQ(RunTool(arguments).ExitCode, 1);
    EXPECT_EQ(RunTool(arguments).ExitCode, 1) << "its own page is replaced";
}

// Entries laid over one another cannot make a small archive cost hours: an
// archive against itself compares no bytes, two such archives stop at a
// few times their size.
TEST(ToolDiff, OverlappingEntriesCostNoMoreThanTheArchivesHold) {
    TempFolder folder;
    constexpr std::uint32_t Entries = 400;
    // Data begins right after the directory: 4 + 17 * 400 = 6804.
    constexpr std::uint32_t Data = 4 + 17 * Entries;
    constexpr std::size_t Size = 1 << 20;
    std::vector<writer::DirectoryEntry> directory;
    for (std::uint32_t i = 0; i + 1 < Entries; ++i) {
        // Every other entry spans the whole data; the others run backwards.
        directory.push_back(
            {i % 2 ? static_cast<std::uint32_t>(Data + Size - 1) : Data, "E" + std::to_string(i)});
    }
    directory.push_back({Data, "LAST"});
    // Alike to the last byte, which every comparison must reach.
    for (const std::uint8_t last : {1, 2}) {
        Bytes data(Size, 1);
        data.back() = last;
        Bytes archive = writer::ArchiveDirectory(directory);
        writer::PutBytes(archive, Data, data);
        writer::WriteFileBytes(folder / (last == 1 ? "a.dat" : "b.dat"), archive);
    }
    // A file against itself compares no bytes and finishes with exit 0.
    const auto same = RunTool({QStringLiteral("diff"), Q(folder / "a.dat"), Q(folder / "a.dat")});
    EXPECT_EQ(same.ExitCode, 0) << same.ErrText();
    EXPECT_TRUE(same.Out.isEmpty());
    // Against b.dat, the tool stops with exit 2 and says why, instead of comparing every span.
    const auto other = RunTool({QStringLiteral("diff"), Q(folder / "a.dat"), Q(folder / "b.dat")});
    EXPECT_EQ(other.ExitCode, 2);
    EXPECT_NE(other.ErrText().find("entries overlap so much"), std::string::npos)
        << other.ErrText();
}

TEST(ToolDiff, TroubleIsExitTwo) {
    TempFolder folder;
    writer::WriteFileBytes(folder / "old.dat", writer::Archive({{"L", {}}}));
    // A missing file, a single argument and an unknown option are each trouble, exit 2, unlike a
    // difference (1) or an unwritable output (4).
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("diff"), Q(folder / "old.dat"), Q(folder / "none.dat")},
          QStringList{QStringLiteral("diff"), Q(folder / "old.dat")},
          QStringList{QStringLiteral("diff"), QStringLiteral("--bogus"), Q(folder / "old.dat"),
                      Q(folder / "old.dat")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(RunTool(arguments).ExitCode, 2);
    }
    // Help is no trouble: exit 0, with the usage line at the very start.
    const auto help = RunTool({QStringLiteral("diff"), QStringLiteral("--help")});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith("Usage: quillmark-tool diff")) << help.Out.toStdString();
}

} // namespace
} // namespace qm
