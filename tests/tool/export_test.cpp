// quillmark-tool export, run as a separate program over an archive written
// by the writer library; its PNG is read back and checked pixel by pixel.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <filesystem>
#include <gtest/gtest.h>

#include "render/palette.h"
#include "support/temp_folder.h"
#include "tool_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

constexpr int CellWidth = 94;
constexpr int CellHeight = 50;

struct Result {
    int exitCode = -1;
    QString errors;
};

Result RunExporter(QStringList arguments) {
    arguments.prepend(QStringLiteral("export"));
    const testing::ToolRun run = testing::RunTool(arguments);
    return {run.ExitCode, QString::fromUtf8(run.Err)};
}

QRgb Rgb(TColor c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// Frame k is one row: a run of three pixels in colour 20 + k, one pixel
// right of the row start for frame 5 (FrameLeft 1).
std::vector<std::uint8_t> NineViewIcon() {
    std::array<writer::IconFrame, 9> frames;
    for (int k = 1; k <= 9; ++k) {
        frames[k - 1].Left = k == 5 ? 1 : 0;
        frames[k - 1].Rows = {{20 + k, 20 + k, 20 + k}};
    }
    return writer::EncodeIcon(frames);
}

class ToolExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_directory(folder_.Path()));
        writer::WriteFileBytes(Path("vostrel.dat"),
                               writer::Archive({{"TANK.SHP", NineViewIcon()},
                                                {"BAD.SHP", writer::EncodeRawIcon({}, 8)}}));
    }
    QString Dir() const { return QString::fromStdString(folder_.Path().string()); }
    std::string Path(const char* name) const { return (folder_ / name).string(); }
    QString QPath(const char* name) const {
        return QString::fromStdString((folder_ / name).string());
    }
    QStringList Files() const { return QDir(Dir()).entryList(QDir::Files, QDir::Name); }

    testing::TempFolder folder_;
};

TEST_F(ToolExport, WritesTheNineViewsSideBySide) {
    const Result result = RunExporter({Dir(), "tank", QPath("icon.png")});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_EQ(Files(), (QStringList{"icon.png", "vostrel.dat"})); // nothing else written

    const QImage image(QPath("icon.png"));
    ASSERT_EQ(image.size(), QSize(9 * CellWidth, CellHeight));
    const QRgb silver = Rgb(clSilver);
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        // Origin (cellLeft + 2, 2); the first row lies one below it.
        const int x0 = (k - 1) * CellWidth + 2 + (k == 5 ? 1 : 0);
        const QRgb colour = Rgb(IconPalette[20 + k]);
        EXPECT_EQ(image.pixel(x0 - 1, 3), silver);
        EXPECT_EQ(image.pixel(x0, 3), colour);
        EXPECT_EQ(image.pixel(x0 + 2, 3), colour);
        EXPECT_EQ(image.pixel(x0 + 3, 3), silver);
        EXPECT_EQ(image.pixel(x0, 2), silver);
        EXPECT_EQ(image.pixel(x0, 4), silver);
        EXPECT_EQ(image.pixel((k - 1) * CellWidth, 0), silver);
    }
}

TEST_F(ToolExport, AcceptsTheArchiveFileAndTheEntryName) {
    const Result result = RunExporter({QPath("vostrel.dat"), "TANK.SHP", QPath("icon.png")});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QImage image(QPath("icon.png"));
    EXPECT_EQ(image.pixel(2, 3), Rgb(IconPalette[21]));
}

TEST_F(ToolExport, RefusedImageLeavesEveryCellSilver) {
    const Result result = RunExporter({Dir(), "BAD", QPath("bad.png")});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QImage image(QPath("bad.png"));
    ASSERT_EQ(image.size(), QSize(9 * CellWidth, CellHeight));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixel(x, y), Rgb(clSilver)) << x << ", " << y;
        }
    }
}

TEST_F(ToolExport, ScaleRepeatsEveryPixelInBothDirections) {
    const Result result = RunExporter({"--scale", "3", Dir(), "tank", QPath("big.png")});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QImage big(QPath("big.png"));
    ASSERT_EQ(RunExporter({Dir(), "tank", QPath("one.png")}).exitCode, 0);
    const QImage one(QPath("one.png"));
    ASSERT_EQ(big.size(), QSize(9 * CellWidth * 3, CellHeight * 3));
    for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x) {
            ASSERT_EQ(big.pixel(x, y), one.pixel(x / 3, y / 3)) << x << ", " << y;
        }
    }
}

TEST_F(ToolExport, FailuresExplainThemselvesAndWriteNothing) {
    struct Case {
        const char* name;
        QStringList arguments;
        const char* message;
        int exitCode;
    };
    const Case cases[] = {
        {"missing icon", {Dir(), "PLANE", QPath("out.png")}, "no icon PLANE.SHP", 1},
        {"missing archive", {QPath("nowhere"), "TANK", QPath("out.png")}, "archive not found", 2},
        {"file of another name",
         {QPath("vostrel.dat") + ".bak", "TANK", QPath("out.png")},
         "must be named vostrel.dat",
         2},
        {"too few arguments", {Dir(), "TANK"}, "Usage: quillmark-tool export", 2},
        {"only the suffix", {Dir(), ".shp", QPath("out.png")}, "No icon name given", 2},
    };
    writer::WriteFileBytes(Path("vostrel.dat.bak"), {0, 0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = RunExporter(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.errors.contains(c.message)) << result.errors.toStdString();
        EXPECT_FALSE(QFile::exists(QPath("out.png")));
    }
}

TEST_F(ToolExport, ArchiveInAnEmptyFolderIsALoadFailure) {
    const testing::TempFolder emptyFolder;
    const QString empty = QString::fromStdString(emptyFolder.Path().string());
    const Result result = RunExporter({empty, "TANK", QPath("out.png")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.errors.contains("cannot read archive " + empty + ": File not found."))
        << result.errors.toStdString();
    EXPECT_FALSE(QFile::exists(QPath("out.png")));
}

} // namespace
} // namespace qm
