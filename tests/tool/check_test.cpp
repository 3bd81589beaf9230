// quillmark-tool check over folders written with the writer library: one
// record or entry per problem, clean ones among them, and folders that do
// not load whole.

#include <QByteArray>
#include <QList>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/game_folder.h"
#include "support/record.h"
#include "support/temp_folder.h"
#include "tool_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

namespace w = writer;
using testing::RunTool;
using testing::ToolRun;

using testing::Mask;
using testing::Record;
constexpr Mask Germany = testing::GermanyMask;
constexpr Mask France = testing::FranceMask;
constexpr Mask PastTheCountries{0x08, 0x00, 0x00, 0x00}; // index 4 of 4 names

// Nine one-row frames of three pixels; frame `wideFrame` starts five pixels
// left of the origin, two pixels outside the cell.
w::Bytes CleanIcon(int wideFrame = 0) {
    std::array<w::IconFrame, 9> frames;
    for (int k = 1; k <= 9; ++k) {
        frames[k - 1].Left = k == wideFrame ? -5 : 0;
        frames[k - 1].Rows = {k == wideFrame ? std::vector<int>{7, 7} : std::vector<int>{7, 7, 7}};
    }
    return w::EncodeIcon(frames);
}

// Nine one-row frames, the last stating six rows but holding one.
w::Bytes RowsRunOutInFrameNine() {
    std::vector<w::RawFrame> frames(9, w::RawFrame{0, 0, 0, {0x04, 0x05, 0x00}});
    frames[8].Bottom = 5;
    return w::EncodeRawIcon(frames);
}

// A clean icon whose frame 3 points far past the image.
w::Bytes FramePastTheData() {
    w::Bytes image = CleanIcon();
    w::PutBytes(image, w::IconFrameTableEntry(3), {0x60, 0xEA, 0x00, 0x00});
    return image;
}

// The archive with its last entry's offset moved past the end of the file, so
// that the entry before it reaches past the end.
w::Bytes ArchiveEndingFar(const std::vector<w::ArchiveMember>& members) {
    w::Bytes archive = w::Archive(members);
    w::PutBytes(archive, 4 + 17 * (members.size() - 1), {0xFF, 0xFF, 0xFF, 0x7F});
    return archive;
}

const std::vector<w::ArchiveMember> ProblemArchive{
    {"GOOD.SHP", CleanIcon()},                          // slot 1
    {"BAD8.SHP", w::EncodeRawIcon({}, 8)},              // slot 2
    {"SHRT.SHP", {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}}, // slot 3: 12 bytes
    {"PAST.SHP", FramePastTheData()},                   // slot 4
    {"RUN.SHP", RowsRunOutInFrameNine()},               // slot 5
    {"WIDE.SHP", CleanIcon(4)},                         // slot 6
    {"good.shp", CleanIcon()},                          // slot 7: hidden by slot 1
    {"README.TXT", {1, 2, 3}},                          // slot 8: not an icon
    {"FAR.SHP", CleanIcon()},                           // slot 9: reaches past the end
    {"TAIL.SHP", {}},                                   // slot 10: its offset moved
};

const std::vector<w::RecordFields> ProblemRecords{
    Record(0, 2, Germany, "NONE"),          // slot 0: never listed, never checked
    Record(1, 2, Germany, "GOOD"),          // clean
    Record(1, 2, Germany, "NONE"),          // missing-icon
    Record(1, 2, Germany, "FAR"),           // fetch-error
    Record(1, 2, Germany, "BAD8"),          // damaged: frame count
    Record(1, 2, Germany, "SHRT"),          // damaged: header
    Record(1, 2, Germany, "PAST"),          // damaged: frame past the data
    Record(1, 2, Germany, "RUN"),           // damaged: rows run out
    Record(1, 2, Germany, "WIDE"),          // outside-cell
    Record(7, 2, Germany, "GOOD"),          // unit-name-missing
    Record(1, 2, PastTheCountries, "GOOD"), // country-missing
    Record(1, 22, Germany, "GOOD"),         // unknown-class
    Record(2, 0, France, "good"),           // clean: reaches GOOD.SHP
};

class GameFolder {
public:
    GameFolder(const std::vector<w::RecordFields>& records, const w::Bytes& archive) {
        testing::WriteGameFolder(Root(), {std::vector<std::string>{"Unit 0", "Unit 1", "Unit 2"},
                                          testing::FolderCountryNames, records, archive});
    }
    const std::filesystem::path& Root() const { return folder_.Path(); }
    QString Path() const { return QString::fromStdString(folder_.Path().string()); }

private:
    testing::TempFolder folder_;
};

TEST(ToolCheck, OneLineForEachProblemInSlotOrderThenTheArchive) {
    const GameFolder folder(ProblemRecords, ArchiveEndingFar(ProblemArchive));
    const ToolRun run = RunTool({"check", folder.Path()});
    const QList<QByteArray> expected{
        "missing-icon\t2\t001\tNONE\tno entry NONE.SHP in the archive",
        "fetch-error\t3\t001\tFAR\tRead beyond end of file",
        "damaged-icon\t4\t001\tBAD8\tframe count 8, not 9",
        "damaged-icon\t5\t001\tSHRT\t12 bytes, shorter than the image header",
        "damaged-icon\t6\t001\tPAST\tframe 3 lies past the data",
        "damaged-icon\t7\t001\tRUN\tframe 9: rows run out of data before their count",
        "outside-cell\t8\t001\tWIDE\tframe 4: x -3 to -2, y 3 to 3",
        "unit-name-missing\t9\t007\tGOOD\tnumber 7, the table holds 3 names",
        "country-missing\t10\t001\tGOOD\tcountry index 4, the table holds 4 names",
        "unknown-class\t11\t001\tGOOD\tclass 22",
        "shadowed-entry\t\t\tgood\tarchive slot 7, hidden by slot 1",
    };
    EXPECT_EQ(run.OutLines(), expected);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.ErrText(),
              "quillmark-tool check: 11 problems: missing-icon 1, fetch-error 1, damaged-icon 4, "
              "outside-cell 1, unit-name-missing 1, country-missing 1, unknown-class 1, "
              "shadowed-entry 1\n");
}

TEST(ToolCheck, CleanFolderGivesNoLineAndExitCodeZero) {
    const GameFolder folder({Record(0, 2, Germany, "GOOD"), Record(1, 2, Germany, "GOOD"),
                             Record(2, 21, France, "good"),
                             Record(0, 0, {0x4F, 0xFF, 0xFF, 0xFF}, "GOOD")},
                            w::Archive({{"GOOD.SHP", CleanIcon()}, {"OTHER.BMP", {1}}}));
    const ToolRun run = RunTool({"check", folder.Path()});
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.ErrText(), "quillmark-tool check: no problems\n");
}

TEST(ToolCheck, TheWorkingFolderIsTheDefault) {
    const GameFolder folder({Record(0, 2, Germany, "GOOD"), Record(1, 23, Germany, "GOOD")},
                            w::Archive({{"GOOD.SHP", CleanIcon()}}));
    const ToolRun run = RunTool({"check"}, folder.Path());
    EXPECT_EQ(run.OutLines(), QList<QByteArray>{"unknown-class\t1\t001\tGOOD\tclass 23"});
    EXPECT_EQ(run.ExitCode, 1);
}

// A step of the load that fails is a problem of its own; the checks that do
// not need what it would have loaded still run.
TEST(ToolCheck, UnreadableFilesAreProblemsAndTheRestIsStillChecked) {
    struct Case {
        const char* name;
        const char* removed;
        QList<QByteArray> lines;
    };
    const std::vector<w::RecordFields> records{
        Record(0, 2, Germany, "GOOD"),
        Record(9, 30, Germany, "NONE"),
    };
    const Case cases[] = {
        {"no archive",
         "vostrel.dat",
         {"unreadable\t\t\t\tvostrel.dat: File not found",
          "unit-name-missing\t1\t009\tNONE\tnumber 9, the table holds 3 names",
          "unknown-class\t1\t009\tNONE\tclass 30"}},
        {"no country names",
         "gui97.txt",
         {"unreadable\t\t\t\tCannot open file gui97.txt",
          "missing-icon\t1\t009\tNONE\tno entry NONE.SHP in the archive",
          "unknown-class\t1\t009\tNONE\tclass 30",
          "shadowed-entry\t\t\tgood\tarchive slot 2, hidden by slot 1"}},
        {"no equipment file",
         "equip97.eqp",
         {"unreadable\t\t\t\tequip97.eqp: File not found",
          "shadowed-entry\t\t\tgood\tarchive slot 2, hidden by slot 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameFolder folder(records,
                                w::Archive({{"GOOD.SHP", CleanIcon()}, {"good.shp", CleanIcon()}}));
        std::filesystem::remove(folder.Root() / c.removed);
        const ToolRun run = RunTool({"check", folder.Path()});
        EXPECT_EQ(run.OutLines(), c.lines);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.ErrText().find("unreadable 1"), std::string::npos) << run.ErrText();
    }
}

TEST(ToolCheck, TextsAreConvertedToUtf8) {
    const GameFolder folder({Record(0, 2, Germany, "GOOD"), Record(1, 2, Germany, "\xC9T\x80")},
                            w::Archive({{"GOOD.SHP", CleanIcon()}}));
    const ToolRun run = RunTool({"check", folder.Path()});
    EXPECT_EQ(run.OutLines(),
              QList<QByteArray>{"missing-icon\t1\t001\t\xC3\x89T\xE2\x82\xAC\tno entry "
                                "\xC3\x89T\xE2\x82\xAC.SHP in the archive"});
}

} // namespace
} // namespace qm
