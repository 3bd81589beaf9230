// quillmark-tool export over an archive written by the writer library; its
// PNG is read back and checked pixel by pixel.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "render/palette.h"
#include "tool.h"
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
    const test_support::ToolRun run = test_support::CallTool(arguments);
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
        ASSERT_TRUE(dir_.isValid());
        writer::WriteFileBytes(Path("vostrel.dat"),
                               writer::Archive({{"TANK.SHP", NineViewIcon()},
                                                {"BAD.SHP", writer::EncodeRawIcon({}, 8)},
                                                {".SHP", NineViewIcon()}}));
    }
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
    QString QPath(const char* name) const { return dir_.filePath(name); }
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir_;
};

TEST_F(ToolExport, WritesTheNineViewsSideBySide) {
    const Result result = RunExporter({dir_.path(), "tank", QPath("icon.png")});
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
        // Both expected values come from palette.h as TColor, so comparing qRgb values checks only
        // red, green and blue; qRgb sets alpha to 255, which matches the opaque pixels of a PNG
        // written without --transparent.
        EXPECT_EQ(image.pixel(x0 - 1, 3), silver);
        EXPECT_EQ(image.pixel(x0, 3), colour);
        EXPECT_EQ(image.pixel(x0 + 2, 3), colour);
        EXPECT_EQ(image.pixel(x0 + 3, 3), silver);
        EXPECT_EQ(image.pixel(x0, 2), silver);
        EXPECT_EQ(image.pixel(x0, 4), silver);
        // The top-left corner of each cell is background, so nothing drawn spills into the cell's
        // first column or row.
        EXPECT_EQ(image.pixel((k - 1) * CellWidth, 0), silver);
    }
}

// --entry takes the whole entry name, here in lower case, instead of ICON, and the first
// positional argument may name the archive file itself instead of its folder.
TEST_F(ToolExport, AcceptsTheArchiveFileAndTheEntryName) {
    const Result result =
        RunExporter({"--entry", "tank.shp", QPath("vostrel.dat"), QPath("icon.png")});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QImage image(QPath("icon.png"));
    // (2, 3) is the first pixel of view 1: origin x 2, and the row one below origin y 2; colour 20
    // + 1.
    EXPECT_EQ(image.pixel(2, 3), Rgb(IconPalette[21]));
}

// The entry an empty icon field fetches: by its entry name, or by the empty
// name the grid shows.
TEST_F(ToolExport, TheEntryDotShpIsReachedByAnEmptyIconName) {
    // Both forms must reach the same entry: --entry with the literal name ".SHP", and an empty
    // ICON, which the tool turns into ".SHP" by appending the suffix.
    for (const QStringList& arguments :
         {QStringList{"--entry", ".SHP", dir_.path(), QPath("dot.png")},
          QStringList{dir_.path(), "", QPath("dot.png")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // The output is removed before each run, so the second form cannot pass by reading the
        // picture the first form left behind.
        QFile::remove(QPath("dot.png"));
        const Result result = RunExporter(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
        EXPECT_EQ(QImage(QPath("dot.png")).pixel(2, 3), Rgb(IconPalette[21]));
    }
}

TEST_F(ToolExport, AnImageTheDrawerRefusesIsNotWritten) {
    // BAD.SHP decodes but has eight frames, so drawing fails: exit 1, and the message names the
    // entry, the reason and that nothing was written.
    const Result result = RunExporter({dir_.path(), "BAD", QPath("bad.png")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(
        result.errors.toStdString(),
        "quillmark-tool export: BAD.SHP: cannot be drawn: frame count 8, not 9; not written\n");
    // The refusal comes before any file is opened for writing; no empty or partial bad.png is
    // left.
    EXPECT_FALSE(QFile::exists(QPath("bad.png")));
}

TEST_F(ToolExport, OneViewOrNineSeparatePictures) {
    // The nine-view strip serves as the reference that the single view and the separate pictures
    // must match cell for cell.
    ASSERT_EQ(RunExporter({dir_.path(), "TANK", QPath("strip.png")}).exitCode, 0);
    const QImage strip(QPath("strip.png"));
    // --view 5 must give exactly the fifth cell of the strip, which starts at x = 4 * 94 = 376;
    // converting both to RGB32 compares pixels and not the format each PNG was stored in.
    const Result one = RunExporter({"--view", "5", dir_.path(), "TANK", QPath("five.png")});
    ASSERT_EQ(one.exitCode, 0) << one.errors.toStdString();
    EXPECT_EQ(
        QImage(QPath("five.png")).convertToFormat(QImage::Format_RGB32),
        strip.copy(4 * CellWidth, 0, CellWidth, CellHeight).convertToFormat(QImage::Format_RGB32));

    // With --frames, OUT "view.png" becomes view-1.png to view-9.png: the view number goes between
    // the stem and the suffix.
    const Result nine = RunExporter({"--frames", dir_.path(), "TANK", QPath("view.png")});
    ASSERT_EQ(nine.exitCode, 0) << nine.errors.toStdString();
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        const QImage view(QPath(("view-" + std::to_string(k) + ".png").c_str()));
        ASSERT_EQ(view.size(), QSize(CellWidth, CellHeight));
        EXPECT_EQ(view.convertToFormat(QImage::Format_RGB32),
                  strip.copy((k - 1) * CellWidth, 0, CellWidth, CellHeight)
                      .convertToFormat(QImage::Format_RGB32));
    }
    // Each of these is a usage error with exit 2: views count from 1 to 9, and --view cannot be
    // combined with --frames.
    for (const QStringList& wrong :
         {QStringList{"--view", "0", dir_.path(), "TANK", QPath("x.png")},
          QStringList{"--view", "10", dir_.path(), "TANK", QPath("x.png")},
          QStringList{"--view", "2", "--frames", dir_.path(), "TANK", QPath("x.png")}}) {
        EXPECT_EQ(RunExporter(wrong).exitCode, 2);
    }
    // None of the refused runs created x.png, so the options are checked before anything is
    // written.
    EXPECT_FALSE(QFile::exists(QPath("x.png")));
}

TEST_F(ToolExport, TransparentLeavesTheSkippedPixelsClear) {
    // --transparent leaves the background at alpha 0 instead of filling it with silver.
    const Result result = RunExporter({"--transparent", dir_.path(), "TANK", QPath("clear.png")});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QImage image(QPath("clear.png"));
    // (0, 0) is plain background, and (2, 2) is the origin pixel just above the drawn row; both
    // must be clear, while the drawn pixel at (2, 3) keeps its opaque colour.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(image.pixel(2, 3), Rgb(IconPalette[21]));
}

// The writer refuses what would destroy an input or is no file to replace.
TEST_F(ToolExport, TheArchiveAndFoldersAreNeverWrittenOver) {
    // The archive's bytes are read once up front, so each case can prove afterwards that the
    // archive is unchanged byte for byte.
    const QByteArray archive = [this] {
        QFile file(QPath("vostrel.dat"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    ASSERT_TRUE(QFile::link(QPath("vostrel.dat"), QPath("alias.png"))); // a symlink: replaced
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.png"));
    // A hard link shares the archive's file, so only a check of file identity, not of the path,
    // can see that linked.png is the archive.
    std::filesystem::create_hard_link(Path("vostrel.dat"), Path("linked.png"));
    struct Case {
        const char* name;
        QString target;
        int exitCode;
        std::string message;
    };
    // Messages carry the full path of the target, so the expected text is built from the temporary
    // folder's path.
    const std::string d = dir_.path().toStdString() + "/";
    // Exit code 4 marks an output the tool refuses to replace; the symlink case is the only one
    // that succeeds, and it prints nothing.
    const Case cases[] = {
        {"the archive", QPath("vostrel.dat"), 4,
         d + "vostrel.dat: is one of the files read; not replaced."},
        {"a hard link of it", QPath("linked.png"), 4,
         d + "linked.png: is one of the files read; not replaced."},
        {"a folder", QPath("folder.png"), 4,
         d + "folder.png: is a folder, not a regular file; not replaced."},
        {"a symlink to it", QPath("alias.png"), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = RunExporter({dir_.path(), "TANK", c.target});
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.errors.toStdString(),
                  c.message.empty() ? "" : "quillmark-tool export: " + c.message + "\n");
        // Checked after every case, including the successful symlink case, since that is the one
        // that could have written through to the archive.
        QFile file(QPath("vostrel.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), archive);
    }
    EXPECT_FALSE(QFileInfo(QPath("alias.png")).isSymLink());
}

// OUT "-", or a path that leads to the standard output, writes there; the
// link on the way is never replaced by a file.
TEST_F(ToolExport, AnOutThatNamesTheStandardOutputWritesThere) {
    // A PNG written to a regular file first, as the bytes that standard output must receive.
    ASSERT_EQ(RunExporter({dir_.path(), "TANK", QPath("file.png")}).exitCode, 0);
    QFile file(QPath("file.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    // "-" and a path under /dev/fd that resolves to descriptor 1 must both send the PNG to
    // standard output.
    for (const char* out : {"-", "/dev/fd/1"}) {
        SCOPED_TRACE(out);
        const test_support::ToolRun run =
            test_support::RunTool({"export", dir_.path(), "TANK", QString::fromLatin1(out)});
        EXPECT_EQ(run.ExitCode, 0) << run.ErrText();
        EXPECT_EQ(run.Out, png);
        // extract sends the raw entry there too; its size must equal the encoded icon's byte
        // count.
        const test_support::ToolRun entry =
            test_support::RunTool({"extract", dir_.path(), "TANK.SHP", QString::fromLatin1(out)});
        EXPECT_EQ(entry.ExitCode, 0) << entry.ErrText();
        EXPECT_EQ(entry.Out.size(), static_cast<qsizetype>(NineViewIcon().size()));
    }
    // "-" is never taken as a file name in the current directory.
    EXPECT_FALSE(QFileInfo::exists(QPath("-")));
    // /dev/fd being a symlink shows the output went through a link that was not replaced by a
    // file.
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/fd")).isSymLink());
}

// Paths are bytes: OUT names that are no UTF-8 land under exactly those
// bytes, and a game folder with a Latin-1 name opens.
TEST_F(ToolExport, PathsThatAreNoUtf8AreTakenAsTheyAre) {
    // The folder's name holds a single byte that is not valid UTF-8, so opening it tests that the
    // path's bytes reach the file system unchanged.
    const std::string folder = dir_.path().toStdString() + "/caf\xe9";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(Path("vostrel.dat"), folder + "/vostrel.dat");
    // Two OUT names, each ending in a byte that cannot start a UTF-8 sequence; a conversion
    // through UTF-8 would map both to the same replacement character.
    for (const std::string name : {"out-\xff.png", "out-\xfe.png"}) {
        char* out = nullptr;
        std::size_t outSize = 0;
        // open_memstream collects the tool's standard output and error in memory, and
        // tool::RunTool takes std::string arguments directly, so no QString conversion touches the
        // bytes.
        std::FILE* outStream = ::open_memstream(&out, &outSize);
        char* err = nullptr;
        std::size_t errSize = 0;
        std::FILE* errStream = ::open_memstream(&err, &errSize);
        const int code =
            tool::RunTool({"quillmark-tool", "export", folder, "TANK", folder + "/" + name},
                          {outStream, errStream});
        // The streams are closed before err and errSize are read: open_memstream makes the buffer
        // and its size current only on fflush or fclose.
        std::fclose(outStream);
        std::fclose(errStream);
        EXPECT_EQ(code, 0) << std::string(err, errSize);
        std::free(out);
        std::free(err);
        // The file must exist under exactly the requested bytes.
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
    }
}

TEST_F(ToolExport, ScaleRepeatsEveryPixelInBothDirections) {
    // --scale 3 enlarges the whole strip, 846 x 50, to 2538 x 150.
    const Result result = RunExporter({"--scale", "3", dir_.path(), "tank", QPath("big.png")});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QImage big(QPath("big.png"));
    // An unscaled export of the same icon is the reference for every enlarged pixel.
    ASSERT_EQ(RunExporter({dir_.path(), "tank", QPath("one.png")}).exitCode, 0);
    const QImage one(QPath("one.png"));
    ASSERT_EQ(big.size(), QSize(9 * CellWidth * 3, CellHeight * 3));
    for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x) {
            // Integer division maps each 3 x 3 block back to one source pixel: (7, 4) reads (2,
            // 1). ASSERT stops at the first mismatch instead of reporting every pixel of the
            // image.
            ASSERT_EQ(big.pixel(x, y), one.pixel(x / 3, y / 3)) << x << ", " << y;
        }
    }
}

// Every case must fail with its own exit code and a message containing the given text: 1 for a
// missing entry, 2 for a usage error, 3 when the archive cannot be loaded.
TEST_F(ToolExport, FailuresExplainThemselvesAndWriteNothing) {
    struct Case {
        const char* name;
        QStringList arguments;
        QString message;
        int exitCode;
    };
    // "only the suffix" and "the entry name as ICON" show that ICON always gets ".SHP" appended,
    // so ".shp" looks up ".shp.SHP" and "TANK.SHP" looks up "TANK.SHP.SHP".
    const Case cases[] = {
        {"missing icon", {dir_.path(), "PLANE", QPath("out.png")}, "no entry PLANE.SHP in", 1},
        {"missing archive",
         {QPath("nowhere"), "TANK", QPath("out.png")},
         QPath("nowhere") + ": File not found.",
         3},
        {"archive of another name, no such icon",
         {QPath("vostrel.dat") + ".bak", "TANK", QPath("out.png")},
         "no entry TANK.SHP in " + QPath("vostrel.dat") + ".bak",
         1},
        {"too few arguments", {dir_.path(), "TANK"}, "Usage: quillmark-tool export", 2},
        {"--entry and ICON",
         {"--entry", "TANK.SHP", dir_.path(), "TANK", QPath("out.png")},
         "--entry takes the place of ICON",
         2},
        {"--entry of no icon",
         {"--entry", "NOTES.TXT", dir_.path(), QPath("out.png")},
         "The entry must be an icon's",
         2},
        {"only the suffix", {dir_.path(), ".shp", QPath("out.png")}, "no entry .shp.SHP in", 1},
        {"the entry name as ICON",
         {dir_.path(), "TANK.SHP", QPath("out.png")},
         "no entry TANK.SHP.SHP in",
         1},
    };
    // Four zero bytes make vostrel.dat.bak an archive that loads but holds no TANK.SHP, so its
    // case fails with exit 1 and not 3.
    writer::WriteFileBytes(Path("vostrel.dat.bak"), {0, 0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = RunExporter(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.errors.contains(c.message)) << result.errors.toStdString();
        // No case may create out.png, whatever stage it fails at.
        EXPECT_FALSE(QFile::exists(QPath("out.png")));
    }
}

TEST_F(ToolExport, ArchiveInAnEmptyFolderIsALoadFailure) {
    QTemporaryDir empty;
    // A folder without vostrel.dat is a load failure, exit 3, and the message names the archive
    // path built from the folder.
    const Result result = RunExporter({empty.path(), "TANK", QPath("out.png")});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.errors,
              "quillmark-tool export: " + empty.path() + "/vostrel.dat: File not found.\n");
    EXPECT_FALSE(QFile::exists(QPath("out.png")));
}

// The exit codes as the shell sees them.
TEST_F(ToolExport, TheProgramExitsWithTheCommandsCode) {
    // test_support::RunTool, unlike CallTool, reports the exit code the program ends with, so each
    // command's result code must survive as that exit code: 0, 1, 3 and 4.
    EXPECT_EQ(test_support::RunTool({"export", dir_.path(), "TANK", QPath("out.png")}).ExitCode, 0);
    EXPECT_EQ(test_support::RunTool({"export", dir_.path(), "BAD", QPath("bad.png")}).ExitCode, 1);
    EXPECT_EQ(test_support::RunTool({"export", QPath("none"), "TANK", QPath("x.png")}).ExitCode, 3);
    EXPECT_EQ(test_support::RunTool({"export", dir_.path(), "TANK", QPath("vostrel.dat")}).ExitCode,
              4);
}

} // namespace
} // namespace qm
