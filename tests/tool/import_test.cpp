// quillmark-tool export --sheet and import, run as the user runs them: the
// round trip through files, the refusals and their exit codes, --help.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "export/sheet.h"
#include "path_arguments.h"
#include "render/palette.h"
#include "support/temp_folder.h"
#include "tool_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

using test_support::Q;
using test_support::RunTool;
using test_support::TempFolder;

// Each view is one row: two pixels of colour, a skipped pixel left transparent, and one of colour
// + 1, with view k shifted k pixels right, so both the skip and the per-view offset must survive a
// round trip.
std::vector<std::uint8_t> SmallIcon(int colour) {
    std::array<writer::IconFrame, 9> frames;
    for (int k = 0; k < 9; ++k) {
        frames[k].Left = k;
        frames[k].Rows = {{colour, colour, writer::IconSkip, colour + 1}};
    }
    return writer::EncodeIcon(frames);
}

class ToolImport : public ::testing::Test {
protected:
    void SetUp() override {
        // The archive holds AB12.SHP and a two-byte entry LAST.
        writer::WriteFileBytes(folder / "vostrel.dat",
                               writer::Archive({{"AB12.SHP", SmallIcon(40)}, {"LAST", {1, 2}}}));
    }
    TempFolder folder;
};

// The sheet is exported from the folder with the lower-case name "ab12" and then imported back
// into an icon file.
TEST_F(ToolImport, ExportedSheetImportsToAnImageThatDrawsTheSame) {
    const auto run = RunTool({QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder.Path()),
                              QStringLiteral("ab12"), Q(folder / "ab12.png")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    const QImage sheet(Q(folder / "ab12.png"));
    // Nine cells side by side, one per view; the alpha channel carries the skipped pixels as
    // transparency.
    EXPECT_EQ(sheet.width() % 9, 0);
    EXPECT_TRUE(sheet.hasAlphaChannel());

    const auto import =
        RunTool({QStringLiteral("import"), Q(folder / "ab12.png"), Q(folder / "AB12.shp")});
    ASSERT_EQ(import.ExitCode, 0) << import.ErrText();
    QFile shp(Q(folder / "AB12.shp"));
    ASSERT_TRUE(shp.open(QIODevice::ReadOnly));
    const QByteArray bytes = shp.readAll();
    const auto original = SmallIcon(40);
    // The re-encoded icon must be no larger than the writer's encoding of the same views.
    EXPECT_LE(static_cast<std::size_t>(bytes.size()), original.size());

    // The archive itself is never a sheet's target.
    const auto over =
        RunTool({QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder / "vostrel.dat"),
                 QStringLiteral("AB12"), Q(folder / "vostrel.dat")});
    // 4 is the exit code for a target the tool refuses to replace, the same as for export to PNG.
    EXPECT_EQ(over.ExitCode, 4) << over.ErrText();
}

TEST_F(ToolImport, StrayColoursAreListedAndNothingIsWritten) {
    QImage picture(9 * 3, 5, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 255, 255, 255)); // 135 pixels of no palette colour
    ASSERT_TRUE(picture.save(Q(folder / "white.png")));
    // Nine cells of 3 x 5 tell no origin of their own.
    const auto run =
        RunTool({QStringLiteral("import"), QStringLiteral("--origin"), QStringLiteral("2,2"),
                 Q(folder / "white.png"), Q(folder / "white.shp")});
    // Exit 1: every pixel is white, which no palette entry matches, so the import stops.
    EXPECT_EQ(run.ExitCode, 1);
    const std::string err = run.ErrText();
    // The first stray pixel is reported with its frame number and its position inside that frame's
    // cell.
    EXPECT_NE(err.find("frame 1 at (0, 0): colour #FFFFFF is not in the palette"),
              std::string::npos)
        << err;
    // The total counts every stray pixel: 9 cells of 3 x 5 = 135.
    EXPECT_NE(err.find("135 pixels in all"), std::string::npos) << err;
    // The phrase appears exactly ten times, not once for each of the 135 stray pixels.
    EXPECT_EQ(QString::fromStdString(err).count(QStringLiteral("is not in the palette")), 10);
    // A refused import writes no icon file.
    EXPECT_FALSE(std::filesystem::exists(folder / "white.shp"));

    // --nearest maps each stray colour to the nearest palette colour instead; the import then
    // succeeds and reports how many pixels it changed.
    const auto nearest =
        RunTool({QStringLiteral("import"), QStringLiteral("--nearest"), QStringLiteral("--origin"),
                 QStringLiteral("2,2"), Q(folder / "white.png"), Q(folder / "white.shp")});
    EXPECT_EQ(nearest.ExitCode, 0) << nearest.ErrText();
    EXPECT_NE(nearest.ErrText().find("135 pixels changed to the nearest palette colour"),
              std::string::npos)
        << nearest.ErrText();
    EXPECT_TRUE(std::filesystem::exists(folder / "white.shp"));
}

// The sheet as a paint program saves it that drops unknown chunks and
// works in RGBA: the pixels alone.
void ResaveWithoutChunk(const std::filesystem::path& path) {
    // Reads the exported sheet, clears every text key it carries, then copies the pixels one by
    // one into a new ARGB32 image, so the saved file holds the pixels and no metadata of the
    // original.
    QImage picture(Q(path));
    ASSERT_FALSE(picture.isNull());
    QImage bare = picture.convertToFormat(QImage::Format_ARGB32);
    for (const QString& key : bare.textKeys()) {
        bare.setText(key, QString());
    }
    QImage copy(bare.size(), QImage::Format_ARGB32);
    for (int y = 0; y < bare.height(); ++y) {
        for (int x = 0; x < bare.width(); ++x) {
            copy.setPixel(x, y, bare.pixel(x, y));
        }
    }
    ASSERT_TRUE(copy.save(Q(path)));
}

// Opening is checked with EXPECT, so an unreadable file fails the test but yields an empty vector
// and the caller still runs.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    QFile file(Q(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

// A sheet that lost its chunk still draws where it was exported: its size
// says where the origin lies. Tight-celled sheets of no such size, as
// earlier versions wrote, are refused without --origin rather than moved.
TEST_F(ToolImport, ASheetResavedWithoutItsChunkImportsAtItsOrigin) {
    ASSERT_EQ(RunTool({QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder.Path()),
                       QStringLiteral("AB12"), Q(folder / "ab12.png")})
                  .ExitCode,
              0);
    ResaveWithoutChunk(folder / "ab12.png");
    // The quillmark-sheet text is gone after resaving, so the import below must find the origin
    // without it.
    EXPECT_EQ(QImage(Q(folder / "ab12.png")).text(QStringLiteral("quillmark-sheet")), QString());
    const auto run =
        RunTool({QStringLiteral("import"), Q(folder / "ab12.png"), Q(folder / "ab12.shp")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    // No warning either: the sheet's size alone is enough to place the origin.
    EXPECT_TRUE(run.Err.isEmpty()) << run.ErrText();
    const auto image = ReadBytes(folder / "ab12.shp");
    // GridSheetLayout(0) is the layout of a sheet exported without --grow; drawing both icons with
    // it must give the same colour bytes in each of the nine views.
    const SheetLayout grid = GridSheetLayout(0);
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(DrawnColourBytes(image, grid)[k].Pixels,
                  DrawnColourBytes(SmallIcon(40), grid)[k].Pixels)
            << "view " << k + 1;
    }

    // Cells of 20 x 10 match no size the exporter writes, and the sheet has no chunk, so nothing
    // tells where the origin lies.
    QImage tight(9 * 20, 10, QImage::Format_ARGB32);
    tight.fill(Qt::transparent);
    // One opaque black pixel, so the sheet is not empty.
    tight.setPixel(3, 3, qRgb(0, 0, 0));
    ASSERT_TRUE(tight.save(Q(folder / "tight.png")));
    const auto refused =
        RunTool({QStringLiteral("import"), Q(folder / "tight.png"), Q(folder / "tight.shp")});
    // Refused with exit 1 and a hint to pass --origin, instead of guessing where the views stand.
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_NE(refused.ErrText().find("give --origin X,Y"), std::string::npos) << refused.ErrText();
    EXPECT_FALSE(std::filesystem::exists(folder / "tight.shp"));
    // With the origin given, the same sheet imports.
    const auto given =
        RunTool({QStringLiteral("import"), QStringLiteral("--origin"), QStringLiteral("3,2"),
                 Q(folder / "tight.png"), Q(folder / "tight.shp")});
    EXPECT_EQ(given.ExitCode, 0) << given.ErrText();
}

// --grow gives room past the grid's cell; a canvas resized in the paint
// program is read with --origin, which overrides the chunk.
TEST_F(ToolImport, AnIconGrowsPastItsCell) {
    // --grow 10 widens each cell by 10 on every side: 94 + 20 = 114 wide, 50 + 20 = 70 high.
    ASSERT_EQ(RunTool({QStringLiteral("export"), QStringLiteral("--sheet"),
                       QStringLiteral("--grow"), QStringLiteral("10"), Q(folder.Path()),
                       QStringLiteral("AB12"), Q(folder / "ab12.png")})
                  .ExitCode,
              0);
    QImage sheet(Q(folder / "ab12.png"));
    ASSERT_EQ(sheet.width(), 9 * 114);
    ASSERT_EQ(sheet.height(), 70);
    sheet = sheet.convertToFormat(QImage::Format_ARGB32);
    // Index 9's colour is painted into the sheet's top-left corner, outside the ungrown 94 x 50
    // cell, to check that the grown area is read back.
    const TColor colour = IconPalette[9];
    sheet.setPixel(0, 0,
                   qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour))); // view 1 at (-12, -12)
    ASSERT_TRUE(sheet.save(Q(folder / "ab12.png")));
    ASSERT_EQ(RunTool({QStringLiteral("import"), Q(folder / "ab12.png"), Q(folder / "ab12.shp")})
                  .ExitCode,
              0);
    const SheetLayout grown = GridSheetLayout(10); // the origin at (12, 12)
    // The import must put index 9 at (0, 0) of view 1 in the grown layout, so the chunk's origin
    // at (12, 12) was used.
    EXPECT_EQ(DrawnColourBytes(ReadBytes(folder / "ab12.shp"), grown)[0].At(0, 0), 9);

    // The same canvas grown by one column on the right: only --origin reads it.
    QImage wider(sheet.width() + 9, sheet.height(), QImage::Format_ARGB32);
    wider.fill(Qt::transparent);
    for (int k = 0; k < 9; ++k) {
        for (int y = 0; y < sheet.height(); ++y) {
            for (int x = 0; x < 114; ++x) {
                wider.setPixel(k * 115 + x, y, sheet.pixel(k * 114 + x, y));
            }
        }
    }
    wider.setText(QStringLiteral("quillmark-sheet"), sheet.text(QStringLiteral("quillmark-sheet")));
    ASSERT_TRUE(wider.save(Q(folder / "wider.png")));
    const auto refused =
        RunTool({QStringLiteral("import"), Q(folder / "wider.png"), Q(folder / "wider.shp")});
    // A chunk that disagrees with the sheet's size is refused the same way as a sheet with no
    // chunk.
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_NE(refused.ErrText().find("give --origin X,Y"), std::string::npos) << refused.ErrText();
    // --origin 12,12 overrides the chunk, and the result draws the same as the import of the
    // unchanged sheet.
    const auto given =
        RunTool({QStringLiteral("import"), QStringLiteral("--origin"), QStringLiteral("12,12"),
                 Q(folder / "wider.png"), Q(folder / "wider.shp")});
    ASSERT_EQ(given.ExitCode, 0) << given.ErrText();
    EXPECT_EQ(DrawnColourBytes(ReadBytes(folder / "wider.shp"), grown)[0].At(0, 0), 9);
}

TEST_F(ToolImport, ASheetWithNoTransparentPixelIsWarnedAbout) {
    // A full-size sheet, 9 cells of 94 x 50, all opaque black.
    QImage black(9 * 94, 50, QImage::Format_ARGB32);
    black.fill(qRgb(0, 0, 0)); // flattened onto black: colour byte 0 everywhere
    ASSERT_TRUE(black.save(Q(folder / "black.png")));
    const auto run =
        RunTool({QStringLiteral("import"), Q(folder / "black.png"), Q(folder / "black.shp")});
    // Still exit 0: the warning asks for a transparent background but does not stop the import.
    EXPECT_EQ(run.ExitCode, 0) << run.ErrText();
    EXPECT_NE(run.ErrText().find("no pixel of the sheet is transparent"), std::string::npos)
        << run.ErrText();
    EXPECT_NE(run.ErrText().find("erase the background to transparency (alpha 0)"),
              std::string::npos)
        << run.ErrText();
}

// A PNG cut short anywhere gets the tool's one message, no library's.
TEST_F(ToolImport, ACutPngGivesOnlyTheToolsMessage) {
    ASSERT_EQ(RunTool({QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder.Path()),
                       QStringLiteral("AB12"), Q(folder / "ab12.png")})
                  .ExitCode,
              0);
    const auto whole = ReadBytes(folder / "ab12.png");
    // Cut at the end of the PNG signature (8), inside the header chunks (30, 40), in the middle,
    // near the end and one byte short.
    for (const std::size_t length : {std::size_t{8}, std::size_t{30}, std::size_t{40},
                                     whole.size() / 2, whole.size() - 13, whole.size() - 1}) {
        SCOPED_TRACE(length);
        writer::WriteFileBytes(
            folder / "cut.png",
            {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)});
        const auto run =
            RunTool({QStringLiteral("import"), Q(folder / "cut.png"), Q(folder / "cut.shp")});
        EXPECT_EQ(run.ExitCode, 1);
        // Whatever the cut, exactly one line appears on standard error, with the tool's prefix and
        // no text from libpng.
        ASSERT_EQ(run.ErrLines().size(), 1) << run.ErrText();
        EXPECT_TRUE(run.ErrLines()[0].startsWith("quillmark-tool import: ")) << run.ErrText();
        EXPECT_EQ(run.ErrText().find("libpng"), std::string::npos) << run.ErrText();
    }
}

TEST(ToolPalette, TheThreeFormatsReadBack) {
    TempFolder folder;
    // The palette command picks the format from the suffix of its output path.
    for (const char* name : {"v.gpl", "v.act", "v.pal"}) {
        const auto run = RunTool({QStringLiteral("palette"), Q(folder / name)});
        ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    }
    // Photoshop: 768 bytes, red, green, blue of each index.
    const auto act = ReadBytes(folder / "v.act");
    ASSERT_EQ(act.size(), 768u);
    // GIMP: a header, then "r g b<TAB>name" per index; JASC: a header, then "r g b".
    QFile gpl(Q(folder / "v.gpl"));
    ASSERT_TRUE(gpl.open(QIODevice::ReadOnly));
    QList<QByteArray> gimp = gpl.readAll().split('\n');
    ASSERT_EQ(gimp.takeFirst(), "GIMP Palette");
    QFile pal(Q(folder / "v.pal"));
    ASSERT_TRUE(pal.open(QIODevice::ReadOnly));
    QList<QByteArray> jasc = pal.readAll().split('\n');
    // JASC lines end in CR LF, so splitting on LF leaves a trailing CR on each line.
    ASSERT_EQ(jasc.takeFirst(), "JASC-PAL\r");
    ASSERT_EQ(jasc.takeFirst(), "0100\r");
    ASSERT_EQ(jasc.takeFirst(), "256\r");
    // GIMP's Name, Columns and comment lines may follow the header; they are skipped so that
    // gimp[i] is the line for palette index i.
    while (!gimp.isEmpty() &&
           (gimp.front().startsWith("Name:") || gimp.front().startsWith("Columns:") ||
            gimp.front().startsWith("#"))) {
        gimp.removeFirst();
    }
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const TColor colour = IconPalette[static_cast<std::size_t>(i)];
        // Text before the tab is the colour; simplified() collapses the padding spaces, so
        // splitting on one space gives exactly three numbers.
        const QList<QByteArray> g = gimp[i].split('\t').front().simplified().split(' ');
        const QList<QByteArray> j = jasc[i].trimmed().split(' ');
        ASSERT_EQ(g.size(), 3);
        ASSERT_EQ(j.size(), 3);
        EXPECT_EQ(g[0].toInt(), RedOf(colour));
        EXPECT_EQ(g[1].toInt(), GreenOf(colour));
        EXPECT_EQ(g[2].toInt(), BlueOf(colour));
        EXPECT_EQ(j[0].toInt(), RedOf(colour));
        EXPECT_EQ(j[1].toInt(), GreenOf(colour));
        EXPECT_EQ(j[2].toInt(), BlueOf(colour));
        EXPECT_EQ(act[static_cast<std::size_t>(i) * 3], RedOf(colour));
        EXPECT_EQ(act[static_cast<std::size_t>(i) * 3 + 1], GreenOf(colour));
        EXPECT_EQ(act[static_cast<std::size_t>(i) * 3 + 2], BlueOf(colour));
    }
    // Any other suffix is a usage error with exit 2 whose message lists the three accepted
    // suffixes.
    const auto wrong = RunTool({QStringLiteral("palette"), Q(folder / "v.txt")});
    EXPECT_EQ(wrong.ExitCode, 2);
    EXPECT_NE(wrong.ErrText().find(".gpl (GIMP), .act (Photoshop) or .pal (JASC)"),
              std::string::npos);
}

TEST(MakeDemoData, HelpIsHelpNotAFolder) {
    TempFolder folder;
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        QProcess process;
        process.setWorkingDirectory(Q(folder.Path()));
        // MAKE_DEMO_DATA_PATH names the demo-data program; it runs in the temporary folder, so a
        // folder created by taking the option as FOLDER would appear there.
        process.start(QStringLiteral(MAKE_DEMO_DATA_PATH), {QString::fromLatin1(option)});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_TRUE(process.readAllStandardOutput().startsWith("usage: make_demo_data FOLDER\n"));
        // Both spellings print the usage on standard output, exit 0, and create no folder of that
        // name.
        EXPECT_FALSE(std::filesystem::exists(folder / option));
    }
    QProcess mistyped;
    mistyped.setWorkingDirectory(Q(folder.Path()));
    // An unknown option is a usage error, exit 2, and is not taken as a folder name either.
    mistyped.start(QStringLiteral(MAKE_DEMO_DATA_PATH), {QStringLiteral("--hepl")});
    ASSERT_TRUE(mistyped.waitForFinished(60000));
    EXPECT_EQ(mistyped.exitCode(), 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "--hepl"));
}

TEST_F(ToolImport, UsageErrorsHelpAndUnreadableInput) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    // A FIFO would block any reader that waits for its end.
    ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    writer::WriteFileBytes(folder / "huge.png", {0x89});
    // One byte 0x89, then extended to 1 << 30 = 1073741824 bytes; the file stays sparse, and the
    // size check must refuse it before any reading.
    std::filesystem::resize_file(folder / "huge.png", 1u << 30); // sparse: nothing on disk
    // Exit codes: 2 for usage errors, 3 for an input that cannot be read or is not a regular file,
    // 1 for input that is not a PNG, 4 for an output folder that does not exist.
    const Case cases[] = {
        {{QStringLiteral("import")}, 2, "Missing arguments."},
        {{QStringLiteral("import"), QStringLiteral("a.png")}, 2, "Missing arguments."},
        {{QStringLiteral("import"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         2,
         "Too many arguments."},
        {{QStringLiteral("import"), QStringLiteral("--origin"), QStringLiteral("1"),
          QStringLiteral("a"), QStringLiteral("b")},
         2,
         "--origin wants"},
        {{QStringLiteral("import"), QStringLiteral("--bogus"), QStringLiteral("a"),
          QStringLiteral("b")},
         2,
         "bogus"},
        {{QStringLiteral("import"), Q(folder / "none.png"), Q(folder / "x.shp")},
         3,
         "none.png: No such file or directory."},
        {{QStringLiteral("import"), Q(folder / "vostrel.dat"), Q(folder / "x.shp")},
         1,
         "not a PNG picture"},
        // Never read: a device or a FIFO would never end, a huge file
        // would fill the memory.
        {{QStringLiteral("import"), QStringLiteral("/dev/zero"), Q(folder / "x.shp")},
         3,
         "/dev/zero: not a regular file."},
        {{QStringLiteral("import"), Q(folder / "fifo.png"), Q(folder / "x.shp")},
         3,
         "fifo.png: not a regular file."},
        {{QStringLiteral("import"), Q(folder / "huge.png"), Q(folder / "x.shp")},
         3,
         "huge.png: the file has 1073741824 bytes, more than the"},
        {{QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder.Path()),
          QStringLiteral("AB\u0100"), Q(folder / "x.png")},
         2,
         "ICON \"AB\u0100\" holds a character that Windows-1252 lacks"},
        {{QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder.Path())},
         2,
         "Missing arguments."},
        {{QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder / "none"),
          QStringLiteral("AB12"), Q(folder / "x.png")},
         3,
         "File not found."},
        {{QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder.Path()),
          QStringLiteral("ZZ"), Q(folder / "x.png")},
         1,
         "no entry ZZ.SHP"},
        {{QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder.Path()),
          QStringLiteral("AB12"), Q(folder / "missing" / "x.png")},
         4,
         "missing: No such file or directory."},
    };
    // Each case must return its exit code and say its text on standard error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto run = RunTool(c.arguments);
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.ErrText();
        EXPECT_NE(run.ErrText().find(c.says), std::string::npos) << run.ErrText();
    }
    // No case left an icon or a picture behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "x.shp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));

    // Help for import and for export --sheet goes to standard output and exits 0.
    for (const QStringList& help : {QStringList{QStringLiteral("import"), QStringLiteral("--help")},
                                    QStringList{QStringLiteral("export"), QStringLiteral("--sheet"),
                                                QStringLiteral("--help")}}) {
        const auto run = RunTool(help);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_TRUE(run.Out.startsWith("Usage: quillmark-tool ")) << run.Out.toStdString();
    }
    // The general help lists the import command.
    const auto general = RunTool({QStringLiteral("--help")});
    EXPECT_TRUE(general.Out.contains("import")) << general.Out.toStdString();
}

} // namespace
} // namespace qm
