// quillmark-tool export-all over small archives: one picture per name a
// fetch reaches, a contact sheet naming them all, and nothing else.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "render/palette.h"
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

constexpr int StripWidth = 9 * 94;
constexpr int StripHeight = 50;

// Nine one-row frames of three pixels in one colour.
w::Bytes Icon(int colour) {
    std::array<w::IconFrame, 9> frames;
    for (w::IconFrame& frame : frames) {
        frame.Rows = {{colour, colour, colour}};
    }
    return w::EncodeIcon(frames);
}

QRgb Rgb(TColor c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class ToolExportAll : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::is_directory(folder_.Path())); }

    void WriteArchive(const std::vector<w::ArchiveMember>& members) {
        w::WriteFileBytes(Path("vostrel.dat"), w::Archive(members));
    }
    void WriteTables(const std::vector<w::RecordFields>& records) {
        testing::WriteGameFolder(folder_.Path().string(),
                                 {std::vector<std::string>{"Unit 0", "Unit 1", "Unit 2"},
                                  std::vector<std::string>{"Germany"}, records, std::nullopt});
    }
    QString Dir() const { return QString::fromStdString(folder_.Path().string()); }
    std::string Path(const char* name) const { return (folder_ / name).string(); }
    QString QPath(const QString& name) const {
        return QString::fromStdString((folder_ / name.toStdString()).string());
    }
    static QStringList Files(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    testing::TempFolder folder_;
};

TEST_F(ToolExportAll, OnePicturePerReachableNameAndASheetOfThemAll) {
    WriteArchive({{"AB12.SHP", Icon(21)},
                  {"ab12.shp", Icon(30)}, // shadowed: gives no picture
                  {"tank.shp", Icon(22)},
                  {"NOTES.TXT", {1, 2, 3}},
                  {"A<%1&.SHP", Icon(23)}}); // bytes HTML and Qt's arg() treat specially
    using testing::Record;
    WriteTables({Record(0, 0, {}, "AB12"), Record(1, 0, {}, "ab12"), Record(2, 0, {}, "TANK"),
                 Record(1, 0, {}, "GONE")});
    const QString out = QPath("out/pictures");
    const ToolRun run = RunTool({"export-all", Dir(), out});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    EXPECT_TRUE(run.Err.isEmpty()) << run.ErrText(); // no terminal: no progress line

    EXPECT_EQ(Files(out), (QStringList{"A<%1&.png", "AB12.png", "TANK.png", "index.html"}));
    EXPECT_EQ(Files(Dir()),
              (QStringList{"equip97.eqp", "equip97.txt", "gui97.txt", "out", "vostrel.dat"}));
    const std::array<std::pair<const char*, int>, 3> colours{
        {{"AB12.png", 21}, {"TANK.png", 22}, {"A<%1&.png", 23}}};
    for (const auto& [name, colour] : colours) {
        SCOPED_TRACE(name);
        const QImage image(out + "/" + name);
        ASSERT_EQ(image.size(), QSize(StripWidth, StripHeight));
        EXPECT_EQ(image.pixel(2, 3), Rgb(IconPalette[colour])); // the entry the fetch reaches
        EXPECT_EQ(image.pixel(0, 0), Rgb(clSilver));
    }

    const QByteArray sheet = ReadAll(out + "/index.html");
    EXPECT_EQ(sheet.count("<img "), 3);
    EXPECT_TRUE(sheet.contains("<img src=\"AB12.png\" width=\"846\" height=\"50\" alt=\"AB12\">"));
    EXPECT_TRUE(sheet.contains("<img src=\"TANK.png\""));
    EXPECT_TRUE(sheet.contains("<img src=\"A%3C%251%26.png\"")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<td>A&lt;%1&amp;</td>"));
    EXPECT_FALSE(sheet.contains("A<%1&"));
    // The units of slot 1 on; slot 0 is never listed.
    EXPECT_TRUE(sheet.contains("<td>AB12</td><td>001 Unit 1</td>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<td>TANK</td><td>002 Unit 2</td>"));
    EXPECT_TRUE(sheet.contains("<td>A&lt;%1&amp;</td><td></td>"));
}

TEST_F(ToolExportAll, PicturesMatchTheExportCommandAtEveryScale) {
    WriteArchive({{"AB12.SHP", Icon(21)}});
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(scale);
        const QString out = QPath(QString("out") + scale);
        ASSERT_EQ(RunTool({"export-all", "--scale", scale, QPath("vostrel.dat"), out}).ExitCode, 0);
        ASSERT_EQ(RunTool({"export", "--scale", scale, Dir(), "AB12", QPath("one.png")}).ExitCode,
                  0);
        const QImage all(out + "/AB12.png");
        const QImage one(QPath("one.png"));
        EXPECT_EQ(all.size(), QSize(StripWidth, StripHeight) * QString(scale).toInt());
        EXPECT_EQ(all.convertToFormat(QImage::Format_RGB32),
                  one.convertToFormat(QImage::Format_RGB32));
        EXPECT_TRUE(ReadAll(out + "/index.html")
                        .contains("height=\"" + QByteArray::number(50 * QString(scale).toInt())));
    }
}

// Entries that cannot be drawn or named are listed in the sheet and on
// standard error; the rest are written, and nothing lands outside OUTDIR.
TEST_F(ToolExportAll, EntriesThatCannotBeWrittenAreListedAndTheRestGoOn) {
    WriteArchive({{"GOOD.SHP", Icon(21)},
                  {"BAD.SHP", w::EncodeRawIcon({}, 8)},
                  {"../X.SHP", Icon(22)},
                  {"C\x01.SHP", Icon(23)},
                  {"Z.SHP", Icon(24)}});
    const QString out = QPath("out");
    const ToolRun run = RunTool({"export-all", Dir(), out});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Files(out), (QStringList{"GOOD.png", "Z.png", "index.html"}));
    EXPECT_EQ(Files(Dir()), (QStringList{"out", "vostrel.dat"}));
    EXPECT_EQ(run.ErrText(),
              "quillmark-tool export-all: BAD.SHP (archive slot 2): cannot be drawn: frame count "
              "8, not 9\n"
              "quillmark-tool export-all: ../X.SHP (archive slot 3): its name cannot be a file "
              "name; not written\n"
              "quillmark-tool export-all: C\x01.SHP (archive slot 4): its name cannot be a file "
              "name; not written\n");

    const QByteArray sheet = ReadAll(out + "/index.html");
    EXPECT_EQ(sheet.count("<img "), 2);
    EXPECT_TRUE(sheet.contains("cannot be drawn: frame count 8, not 9</span></td><td>BAD</td>"));
    EXPECT_TRUE(sheet.contains("<td>../X</td>"));
    EXPECT_FALSE(sheet.contains("<th>Units</th>")); // no equipment file, no units
}

TEST_F(ToolExportAll, AMissingArchiveIsALoadFailure) {
    const ToolRun run = RunTool({"export-all", Dir(), QPath("out")});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.ErrText(), "quillmark-tool export-all: cannot read archive " +
                                 folder_.Path().string() + ": File not found.\n");
    EXPECT_FALSE(QDir(QPath("out")).exists());
}

} // namespace
} // namespace qm
