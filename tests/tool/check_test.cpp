// quillmark-tool check over folders written with the writer library: one
// record or entry per problem, clean ones among them, and folders that do
// not load whole.

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "check/game_check.h"
#include "support/game_folder.h"
#include "tool_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

namespace w = writer;
using test_support::CallTool;
using test_support::RunTool;
using test_support::ToolRun;

using test_support::Mask;
using test_support::Record;
constexpr Mask Germany = test_support::GermanyMask;
constexpr Mask France = test_support::FranceMask;
// Country masks come from the shared fixtures. PastTheCountries gives slot 10 its country-missing
// line, whose detail reports index 4 against a table of 4 names.
constexpr Mask PastTheCountries{0x08, 0x00, 0x00, 0x00}; // index 4 of 4 names

// Nine one-row frames of three pixels, view k in colour 20 + k; frame
// `wideFrame` starts five pixels left of the origin, two pixels outside the
// cell, and frame `lowFrame` lies at the cell's row 50, one below it.
w::Bytes CleanIcon(int wideFrame = 0, int lowFrame = 0) {
    std::array<w::IconFrame, 9> frames;
    // k counts views from 1, so wideFrame and lowFrame name views as the details print them. The
    // default 0 matches no view and leaves the icon clean. The wide frame also gets two pixels
    // instead of three.
    for (int k = 1; k <= 9; ++k) {
        frames[k - 1].Left = k == wideFrame ? -5 : 0;
        frames[k - 1].Top = k == lowFrame ? 47 : 0;
        const int colour = 20 + k;
        frames[k - 1].Rows = {k == wideFrame ? std::vector<int>{colour, colour}
                                             : std::vector<int>{colour, colour, colour}};
    }
    return w::EncodeIcon(frames);
}

// Nine one-row frames, the last stating six rows but holding one.
w::Bytes RowsRunOutInFrameNine() {
    // All nine frames share one single-row byte run; only view nine's Bottom is raised to 5. Slot
    // 7 of ProblemRecords expects both a damaged-icon and a same-views line from this one image.
    std::vector<w::RawFrame> frames(9, w::RawFrame{0, 0, 0, {0x04, 0x05, 0x00}});
    frames[8].Bottom = 5;
    return w::EncodeRawIcon(frames);
}

// A clean icon whose frame 3 points far past the image.
w::Bytes FramePastTheData() {
    w::Bytes image = CleanIcon();
    // Only frame 3's table entry is overwritten, leaving the other eight frames of the clean icon
    // intact, so the detail names frame 3 alone.
    w::PutBytes(image, w::IconFrameTableEntry(3), {0x60, 0xEA, 0x00, 0x00});
    return image;
}

// Eight one-row views and a rowless ninth whose header ends the image: sound,
// but view 9 draws nothing.
w::Bytes RowlessLastView() {
    std::vector<w::RawFrame> frames;
    for (std::uint8_t k = 1; k <= 8; ++k) {
        frames.push_back({0, 0, 0, {0x04, static_cast<std::uint8_t>(20 + k), 0x00}});
    }
    // The ninth frame has no row bytes and -1 in its third field, where the others have 0. The
    // expected output holds only an empty-view warning for it, with no damaged-icon line.
    frames.push_back({0, 0, -1, {}});
    return w::EncodeRawIcon(frames);
}

// Nine views of the same three pixels.
w::Bytes SameViews() {
    // Nine identical frames make slot 15's same-views warning without any other problem.
    return w::EncodeRawIcon(std::vector<w::RawFrame>(9, w::RawFrame{0, 0, 0, {0x06, 0x07, 0x00}}));
}

// A clean icon padded past the 100000-byte icon buffer.
w::Bytes LargerThanTheBuffer() {
    w::Bytes image = CleanIcon();
    // 100010 bytes is ten more than the buffer; zero padding keeps the icon itself decodable, and
    // the detail quotes that size against archive slot 12.
    image.resize(100010, 0);
    return image;
}

// Directory entries are 17 bytes each after a 4-byte start, and each begins with its offset, read
// little-endian. For slot 15 the offset starts at byte 4 + 17 * 14 = 242.
std::uint32_t OffsetOf(const w::Bytes& archive, std::size_t slot) {
    const std::size_t at = 4 + 17 * (slot - 1);
    // The top byte is cast before shifting by 24, so a byte of 0x80 or more is not shifted into
    // int's sign bit.
    return archive[at] | archive[at + 1] << 8 | archive[at + 2] << 16 |
           static_cast<std::uint32_t>(archive[at + 3]) << 24;
}

void SetOffset(w::Bytes& archive, std::size_t slot, std::uint32_t offset) {
    // The inverse of OffsetOf: the same position, with the low byte written first.
    w::PutBytes(archive, 4 + 17 * (slot - 1),
                {static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
                 static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 24)});
}

// The archive with its last entry's offset moved past the end of the file, so
// that the entry before it reaches past the end.
w::Bytes ArchiveEndingFar(const std::vector<w::ArchiveMember>& members) {
    w::Bytes archive = w::Archive(members);
    // 4 + 17 * (size - 1) is the last slot's offset field. FF FF FF 7F little-endian is
    // 0x7FFFFFFF, far past any test file, so the entry before it (FAR in ProblemArchive) extends
    // to the end of the file and cannot be fetched.
    w::PutBytes(archive, 4 + 17 * (members.size() - 1), {0xFF, 0xFF, 0xFF, 0x7F});
    return archive;
}

// One entry per archive-side problem. Archive slots count from 1, as the details print them, and
// the records below reach entries by name, with GOOD.SHP hiding good.shp.
const std::vector<w::ArchiveMember> ProblemArchive{
    {"GOOD.SHP", CleanIcon()},                          // slot 1
    {"BAD8.SHP", w::EncodeRawIcon({}, 8)},              // slot 2
    {"SHRT.SHP", {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}}, // slot 3: 12 bytes
    {"PAST.SHP", FramePastTheData()},                   // slot 4
    {"RUN.SHP", RowsRunOutInFrameNine()},               // slot 5
    {"WIDE.SHP", CleanIcon(4)},                         // slot 6
    {"good.shp", CleanIcon()},                          // slot 7: hidden by slot 1
    {"README.TXT", {1, 2, 3}},                          // slot 8: not an icon
    {"LOW.SHP", CleanIcon(0, 5)},                       // slot 9
    {"EMPTY.SHP", RowlessLastView()},                   // slot 10
    {"SAME.SHP", SameViews()},                          // slot 11
    {"HUGE.SHP", LargerThanTheBuffer()},                // slot 12
    {"ZERO.SHP", {}},                                   // slot 13: no bytes
    {"UNUSED.SHP", CleanIcon()},                        // slot 14
    {"BACK.SHP", CleanIcon()},                          // slot 15: offset moved past slot 16's
    {"AFTR.SHP", CleanIcon()},                          // slot 16
    {"LONGNAM.SHP", CleanIcon()},                       // slot 17: no icon field reaches it
    {"FAR.SHP", CleanIcon()},                           // slot 18: reaches past the end
    {"TAIL.SHP", {}},                                   // slot 19: its offset moved
};

w::Bytes ProblemArchiveBytes() {
    w::Bytes archive = ArchiveEndingFar(ProblemArchive);
    // Slot 15 now starts 50 bytes past slot 16, so its extent from its own offset to slot 16's
    // offset runs backwards. The expected detail prints both offsets, read back from these bytes.
    SetOffset(archive, 15, OffsetOf(archive, 16) + 50);
    return archive;
}

// Names "Unit 0" to "Unit count-1": count names cover numbers 0 to count - 1, and count itself is
// the first number with no name.
std::vector<std::string> UnitNames(int count) {
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) {
        names.push_back("Unit " + std::to_string(k));
    }
    return names;
}

// Takes the record by value and returns the changed copy. Callers pass a std::string built with an
// explicit length, so a field with an embedded NUL keeps all six bytes.
w::RecordFields WithIconField(w::RecordFields record, std::string field) {
    record.IconName = std::move(field);
    return record;
}

// Each vector index is the slot that the output lines print. Slots 23 and 24 lie past the count
// the folder is given, so they produce only the records-past-count line.
const std::vector<w::RecordFields> ProblemRecords{
    Record(0, 2, Germany, "NONE"),           // slot 0: never listed, never checked
    Record(1, 2, Germany, "GOOD"),           // clean
    Record(2, 2, Germany, "NONE"),           // missing-icon, used twice
    Record(3, 2, Germany, "FAR"),            // fetch-error
    Record(4, 2, Germany, "BAD8"),           // damaged: frame count
    Record(5, 2, Germany, "SHRT"),           // damaged: header
    Record(6, 2, Germany, "PAST"),           // damaged: frame past the data
    Record(7, 2, Germany, "RUN"),            // damaged: rows run out; nine equal views
    Record(8, 2, Germany, "WIDE"),           // outside-cell on the left
    Record(30, 2, Germany, "GOOD"),          // unit-name-missing: the table's count itself
    Record(10, 2, PastTheCountries, "GOOD"), // country-missing
    Record(11, 22, Germany, "GOOD"),         // unknown-class
    Record(12, 0, France, "good"),           // reaches GOOD.SHP; icon-case
    Record(13, 2, Germany, "LOW"),           // outside-cell one row below
    Record(14, 2, Germany, "EMPTY"),         // empty-view
    Record(15, 2, Germany, "SAME"),          // same-views
    Record(16, 2, Germany, "HUGE"),          // entry-too-large
    Record(17, 2, Germany, "ZERO"),          // entry-extent: no bytes
    Record(18, 2, Germany, "BACK"),          // entry-extent: backwards
    WithIconField(Record(19, 2, Germany, ""), std::string("GOOD\0X", 6)), // icon-field-tail
    Record(1, 2, Germany, "GOOD"),                                        // duplicate-number
    Record(1003, 2, Germany, "GOOD"), // label-collision with 3; unit-name-missing
    Record(22, 2, Germany, "none"),   // missing NONE once more; icon-case
    Record(23, 2, Germany, "GOOD"),   // past the count
    Record(24, 2, Germany, "GOOD"),   // past the count
};

// Writes the four files the check loads into a temporary directory that is removed with the
// object.
class GameFolder {
public:
    GameFolder(const std::vector<w::RecordFields>& records, const w::Bytes& archive,
               int countOverride = -1, int unitNames = 30) {
        const std::filesystem::path root = Root();
        // The unit name table holds unitNames entries, 30 by default, so record numbers from 30 up
        // have no name.
        w::WriteFileText(root / "equip97.txt", w::NameTable(UnitNames(unitNames)));
        w::WriteFileText(root / "gui97.txt", w::NameTable({"Germany", "France", "Italy"}));
        // countOverride goes to EquipFile; the first test passes two less than the record count,
        // and the rest keep -1.
        w::WriteFileBytes(root / "equip97.eqp", w::EquipFile(records, countOverride));
        w::WriteFileBytes(root / "vostrel.dat", archive);
    }
    // The directory's QString path, converted for std::filesystem, so tests can remove or append
    // to files in it.
    std::filesystem::path Root() const { return dir_.path().toStdString(); }
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

TEST(ToolCheck, OneLineForEachProblemInSlotOrderThenTheArchive) {
    const w::Bytes archive = ProblemArchiveBytes();
    // With 25 records and a stated count of 23, two records follow the count.
    const GameFolder folder(ProblemRecords, archive, static_cast<int>(ProblemRecords.size()) - 2);
    const ToolRun run = CallTool({"check", folder.Path()});
    // These offsets depend on the encoded sizes of the earlier entries, so they are read from the
    // built bytes instead of written out.
    const std::string zero = std::to_string(OffsetOf(archive, 13));
    const std::string back = std::to_string(OffsetOf(archive, 15));
    const std::string after = std::to_string(OffsetOf(archive, 16));
    // Record lines come in slot order; within a slot, damage comes before same-views. Archive
    // lines follow in archive slot order. An icon problem shared by several records is one line,
    // with its first slot and the number of records (2 for NONE, through slots 2 and 22).
    const QList<QByteArray> expected{
        "warning\trecords-past-count\t\t\t\t\tthe count says 23; 2 more records follow",
        "error\tmissing-icon\t2\t002\tNONE\t2\tno entry NONE.SHP in the archive",
        "error\tfetch-error\t3\t003\tFAR\t1\tRead beyond end of file",
        "error\tdamaged-icon\t4\t004\tBAD8\t1\tframe count 8, not 9",
        "error\tdamaged-icon\t5\t005\tSHRT\t1\t12 bytes, shorter than the image header",
        "error\tdamaged-icon\t6\t006\tPAST\t1\tframe 3 lies past the data",
        "error\tdamaged-icon\t7\t007\tRUN\t1\tframe 9: rows run out of data before their count",
        "warning\tsame-views\t7\t007\tRUN\t1\tall nine views are the same",
        "error\toutside-cell\t8\t008\tWIDE\t1\tframe 4: x -3 to -2, y 3 to 3",
        "error\tunit-name-missing\t9\t030\tGOOD\t1\tnumber 30, the table holds 30 names",
        "error\tcountry-missing\t10\t010\tGOOD\t1\tcountry index 4, the table holds 4 names",
        "warning\tunknown-class\t11\t011\tGOOD\t1\tclass 22",
        "warning\ticon-case\t12\t012\tgood\t1\talso written GOOD (slot 1)",
        "error\toutside-cell\t13\t013\tLOW\t1\tframe 5: x 2 to 4, y 50 to 50",
        "warning\tempty-view\t14\t014\tEMPTY\t1\tview 9 draws nothing",
        "warning\tsame-views\t15\t015\tSAME\t1\tall nine views are the same",
        "error\tentry-too-large\t16\t016\tHUGE\t1\tarchive slot 12: 100010 bytes, more than the "
        "100000-byte icon buffer",
        QByteArray::fromStdString(
            "error\tentry-extent\t17\t017\tZERO\t1\tarchive slot 13: offset " + zero + " to " +
            zero + ", no bytes"),
        QByteArray::fromStdString(
            "error\tentry-extent\t18\t018\tBACK\t1\tarchive slot 15: offset " + back + " to " +
            after + ", runs backwards"),
        "warning\ticon-field-tail\t19\t019\tGOOD\t1\ticon field 47 4F 4F 44 00 58",
        "warning\tduplicate-number\t20\t001\tGOOD\t1\tnumber 1 also at slot 1",
        "warning\tlabel-collision\t21\t003\tGOOD\t1\tnumber 1003 shows as 003, as number 3 at "
        "slot 3 does",
        "error\tunit-name-missing\t21\t003\tGOOD\t1\tnumber 1003, the table holds 30 names",
        "warning\ticon-case\t22\t022\tnone\t1\talso written NONE (slot 2)",
        "warning\tshadowed-entry\t\t\tgood\t\tarchive slot 7, hidden by slot 1",
        "info\tunreachable-entry\t\t\tREADME.TXT\t\tarchive slot 8: not a .SHP entry",
        "info\tunused-icon\t\t\tUNUSED\t\tarchive slot 14",
        "info\tunused-icon\t\t\tAFTR\t\tarchive slot 16",
        "info\tunreachable-entry\t\t\tLONGNAM\t\tarchive slot 17: longer than the icon field's 6 "
        "bytes",
        "info\tunused-icon\t\t\tTAIL\t\tarchive slot 19",
    };
    EXPECT_EQ(run.OutLines(), expected);
    // Exit code 1 because errors are among the problems.
    EXPECT_EQ(run.ExitCode, 1);
    // The summary on standard error counts all 30 lines, but tallies kinds in a fixed order of its
    // own, e.g. entry-extent before damaged-icon, unlike the line order.
    EXPECT_EQ(run.ErrText(),
              "quillmark-tool check: 30 problems: records-past-count 1, missing-icon 1, "
              "fetch-error 1, entry-extent 2, entry-too-large 1, damaged-icon 4, outside-cell 2, "
              "empty-view 1, same-views 2, unit-name-missing 2, country-missing 1, "
              "unknown-class 1, icon-field-tail 1, duplicate-number 1, label-collision 1, "
              "icon-case 2, shadowed-entry 1, unused-icon 3, unreachable-entry 2\n");
}

TEST(ToolCheck, CleanFolderGivesNoErrorOrWarningAndExitCodeZero) {
    // Slot 0 is never checked, so number 0 appearing again at slot 3 is no duplicate; class 21 and
    // class 0 draw no unknown-class warning.
    const GameFolder folder({Record(0, 2, Germany, "GOOD"), Record(1, 2, Germany, "GOOD"),
                             Record(2, 21, France, "GOOD"),
                             Record(0, 0, {0x4F, 0xFF, 0xFF, 0xFF}, "GOOD")},
                            w::Archive({{"GOOD.SHP", CleanIcon()}, {"OTHER.BMP", {1}}}));
    const ToolRun run = CallTool({"check", folder.Path()});
    EXPECT_EQ(run.OutLines(), QList<QByteArray>{"info\tunreachable-entry\t\t\tOTHER.BMP\t\tarchive "
                                                "slot 2: not a .SHP entry"});
    EXPECT_EQ(run.ExitCode, 0); // info alone is no problem to fail on
    EXPECT_EQ(run.ErrText(), "quillmark-tool check: 1 problem: unreachable-entry 1\n");

    // At level warning the lone info line is hidden, and the summary then reports no problems.
    const ToolRun warnings = CallTool({"check", "--level", "warning", folder.Path()});
    EXPECT_TRUE(warnings.Out.isEmpty()) << warnings.Out.toStdString();
    EXPECT_EQ(warnings.ExitCode, 0);
    EXPECT_EQ(warnings.ErrText(), "quillmark-tool check: no problems\n");

    // A few stray bytes after the records are no record past the count.
    std::ofstream(folder.Root() / "equip97.eqp", std::ios::binary | std::ios::app) << "xyz";
    const ToolRun stray = CallTool({"check", "--level", "warning", folder.Path()});
    EXPECT_TRUE(stray.Out.isEmpty()) << stray.Out.toStdString();
    EXPECT_EQ(stray.ExitCode, 0);
}

TEST(ToolCheck, TheLevelOptionShowsThatLevelAndAbove) {
    const GameFolder folder({Record(0, 2, Germany, "GOOD"), Record(1, 23, Germany, "NONE"),
                             Record(2, 2, Germany, "GOOD")},
                            w::Archive({{"GOOD.SHP", CleanIcon()}, {"SPARE.SHP", CleanIcon()}}));
    struct Case {
        const char* level;
        QList<QByteArray> lines;
        int exitCode;
    };
    const QByteArray missing =
        "error\tmissing-icon\t1\t001\tNONE\t1\tno entry NONE.SHP in the archive";
    const QByteArray unknown = "warning\tunknown-class\t1\t001\tNONE\t1\tclass 23";
    const QByteArray unused = "info\tunused-icon\t\t\tSPARE\t\tarchive slot 2";
    // The level only filters lines; the exit code stays 1 at every level because the error is
    // always shown.
    const Case cases[] = {
        {"error", {missing}, 1},
        {"warning", {missing, unknown}, 1},
        {"info", {missing, unknown, unused}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const ToolRun run = CallTool({"check", "--level", c.level, folder.Path()});
        EXPECT_EQ(run.OutLines(), c.lines);
        EXPECT_EQ(run.ExitCode, c.exitCode);
    }
    // An unknown level is a usage problem: exit code 2 and a message naming it.
    const ToolRun wrong = CallTool({"check", "--level", "fatal", folder.Path()});
    EXPECT_EQ(wrong.ExitCode, 2);
    EXPECT_NE(wrong.ErrText().find("Unknown level \"fatal\""), std::string::npos);
}

TEST(ToolCheck, NoListingWithZeroOrOneRecords) {
    // Zero and one record both leave nothing past slot 0, which the check never lists, so each
    // gets the single no-listing error.
    for (const int records : {0, 1}) {
        SCOPED_TRACE(records);
        const GameFolder folder(
            std::vector<w::RecordFields>(records, Record(0, 2, Germany, "GOOD")),
            w::Archive({{"GOOD.SHP", CleanIcon()}}));
        const ToolRun run = CallTool({"check", "--level", "warning", folder.Path()});
        EXPECT_EQ(run.OutLines(),
                  QList<QByteArray>{"error\tno-listing\t\t\t\t\t" +
                                    QByteArray(records == 1 ? "1 record" : "0 records") +
                                    "; the listing starts at the second"});
        EXPECT_EQ(run.ExitCode, 1);
    }
}

TEST(ToolCheck, JsonGivesOneObjectPerProblem) {
    // The icon name holds a double quote and a backslash, to show JSON escaping in both the icon
    // and the detail.
    const GameFolder folder({Record(0, 2, Germany, "GOOD"), Record(1, 23, Germany, "N\"\\")},
                            w::Archive({{"GOOD.SHP", CleanIcon()}}));
    const ToolRun run = CallTool({"check", "--json", folder.Path()});
    // Archive-side problems have no slot, label or record count, written as null. GOOD is unused
    // because only slot 0's record names it, and slot 0 is never checked.
    const QList<QByteArray> expected{
        R"({"level":"error","kind":"missing-icon","slot":1,"label":"001","icon":"N\"\\",)"
        R"("records":1,"detail":"no entry N\"\\.SHP in the archive"})",
        R"({"level":"warning","kind":"unknown-class","slot":1,"label":"001","icon":"N\"\\",)"
        R"("records":1,"detail":"class 23"})",
        R"({"level":"info","kind":"unused-icon","slot":null,"label":null,"icon":"GOOD",)"
        R"("records":null,"detail":"archive slot 1"})",
    };
    EXPECT_EQ(run.OutLines(), expected);
    EXPECT_EQ(run.ExitCode, 1);
}

// One damaged icon used by every record of a full file: fetched and decoded
// once, printed once with its count and first slot.
TEST(ToolCheck, AnIconsProblemIsOneLineHoweverManyRecordsUseIt) {
    std::vector<w::RecordFields> records;
    // 10000 records from slot 0. Odd slots write BAD8 and even ones bad8, so the 9999 checked
    // slots all reach BAD8.SHP.
    for (int slot = 0; slot < 10000; ++slot) {
        records.push_back(
            Record(static_cast<std::uint16_t>(slot), 2, Germany, slot % 2 ? "BAD8" : "bad8"));
    }
    // 10000 unit names keep every number in range, and level error hides the icon-case and other
    // warnings, leaving one line whose record count is 9999.
    const GameFolder folder(records, w::Archive({{"BAD8.SHP", w::EncodeRawIcon({}, 8)}}), -1,
                            10000);
    const ToolRun run = CallTool({"check", "--level", "error", folder.Path()});
    EXPECT_EQ(run.OutLines(),
              QList<QByteArray>{"error\tdamaged-icon\t1\t001\tBAD8\t9999\tframe count 8, not 9"});
    EXPECT_EQ(run.ExitCode, 1);
}

TEST(ToolCheck, HelpListsEveryKindWithItsLevel) {
    const ToolRun run = CallTool({"check", "--help"});
    EXPECT_EQ(run.ExitCode, 0);
    // Every entry of the ProblemKinds table must appear in the help as two spaces, its name and
    // its level in parentheses.
    for (const ProblemKind& kind : ProblemKinds) {
        const std::string entry =
            "  " + std::string(kind.Name) + " (" + std::string(LevelName(kind.Level)) + ")";
        EXPECT_NE(run.Out.toStdString().find(entry), std::string::npos) << entry;
    }
}

TEST(ToolCheck, TheWorkingFolderIsTheDefault) {
    const GameFolder folder({Record(0, 2, Germany, "GOOD"), Record(1, 23, Germany, "GOOD")},
                            w::Archive({{"GOOD.SHP", CleanIcon()}}));
    // RunTool's second argument is the working folder; with no folder given, check reads that one.
    const ToolRun run = RunTool({"check"}, folder.Path());
    EXPECT_EQ(run.OutLines(),
              QList<QByteArray>{"warning\tunknown-class\t1\t001\tGOOD\t1\tclass 23"});
    EXPECT_EQ(run.ExitCode, 1);
}

// A step of the load that fails is a problem of its own; the checks that do
// not need what it would have loaded still run, each name table on its own.
TEST(ToolCheck, UnreadableFilesAreProblemsAndTheRestIsStillChecked) {
    struct Case {
        const char* name;
        const char* removed;
        QList<QByteArray> lines;
    };
    // Slot 1 gives three record problems: number 9 against a 3-name table, class 30, and the
    // missing NONE icon. GOOD.SHP is unused and hides good.shp.
    const std::vector<w::RecordFields> records{
        Record(0, 2, Germany, "GOOD"),
        Record(9, 30, Germany, "NONE"),
    };
    const QByteArray unitMissing =
        "error\tunit-name-missing\t1\t009\tNONE\t1\tnumber 9, the table holds 3 names";
    const QByteArray unknownClass = "warning\tunknown-class\t1\t009\tNONE\t1\tclass 30";
    const QByteArray missingIcon =
        "error\tmissing-icon\t1\t009\tNONE\t1\tno entry NONE.SHP in the archive";
    const QByteArray shadowed =
        "warning\tshadowed-entry\t\t\tgood\t\tarchive slot 2, hidden by slot 1";
    const QByteArray unused = "info\tunused-icon\t\t\tGOOD\t\tarchive slot 1";
    // Without the archive, no icon or entry line appears. Without a name table, only its own check
    // drops. Without the records, only the archive's shadowed-entry remains, since no icon can be
    // known as unused.
    const Case cases[] = {
        {"no archive",
         "vostrel.dat",
         {"error\tunreadable\t\t\t\t\tDIR/vostrel.dat: File not found", unitMissing, unknownClass}},
        {"no country names",
         "gui97.txt",
         {"error\tunreadable\t\t\t\t\tDIR/gui97.txt: Cannot open file gui97.txt", missingIcon,
          unitMissing, unknownClass, unused, shadowed}},
        {"no unit names",
         "equip97.txt",
         {"error\tunreadable\t\t\t\t\tDIR/equip97.txt: Cannot open file equip97.txt", missingIcon,
          unknownClass, unused, shadowed}},
        {"no equipment file",
         "equip97.eqp",
         {"error\tunreadable\t\t\t\t\tDIR/equip97.eqp: File not found", shadowed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameFolder folder(
            records, w::Archive({{"GOOD.SHP", CleanIcon()}, {"good.shp", CleanIcon()}}), -1, 3);
        // Each case writes a whole folder and then removes one file from it.
        std::filesystem::remove(folder.Root() / c.removed);
        const ToolRun run = CallTool({"check", folder.Path()});
        QList<QByteArray> lines = c.lines;
        // Only the first line carries the folder's path, so DIR is replaced there.
        lines[0].replace("DIR", folder.Path().toUtf8());
        EXPECT_EQ(run.OutLines(), lines);
        EXPECT_EQ(run.ExitCode, 1);
        // The failed load is counted in the summary as a kind of its own.
        EXPECT_NE(run.ErrText().find("unreadable 1"), std::string::npos) << run.ErrText();
    }
}

TEST(ToolCheck, TextsAreConvertedToUtf8) {
    // The icon bytes above 0x7F are read from the game's encoding and printed as UTF-8, in the
    // icon column and in the detail alike.
    const GameFolder folder({Record(0, 2, Germany, "GOOD"), Record(1, 2, Germany, "\xC9T\x80")},
                            w::Archive({{"GOOD.SHP", CleanIcon()}}));
    const ToolRun run = CallTool({"check", folder.Path()});
    EXPECT_EQ(run.OutLines(),
              (QList<QByteArray>{"error\tmissing-icon\t1\t001\t\xC3\x89T\xE2\x82\xAC\t1\tno entry "
                                 "\xC3\x89T\xE2\x82\xAC.SHP in the archive",
                                 "info\tunused-icon\t\t\tGOOD\t\tarchive slot 1"}));
}

} // namespace
} // namespace qm
