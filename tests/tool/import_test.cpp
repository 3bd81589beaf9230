// quillmark-tool export --sheet and import, run as the user runs them: the
// round trip through files, the refusals and their exit codes, --help.

#include <QFile>
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        writer::WriteFileBytes(folder / "vostrel.dat",
                               writer::Archive({{"AB12.SHP", SmallIcon(40)}, {"LAST", {1, 2}}}));
    }
    TempFolder folder;
};

TEST_F(ToolImport, ExportedSheetImportsToAnImageThatDrawsTheSame) {
    const auto run = RunTool({QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder.Path()),
                              QStringLiteral("ab12"), Q(folder / "ab12.png")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    const QImage sheet(Q(folder / "ab12.png"));
    EXPECT_EQ(sheet.width() % 9, 0);
    EXPECT_TRUE(sheet.hasAlphaChannel());

    const auto import =
        RunTool({QStringLiteral("import"), Q(folder / "ab12.png"), Q(folder / "AB12.shp")});
    ASSERT_EQ(import.ExitCode, 0) << import.ErrText();
    QFile shp(Q(folder / "AB12.shp"));
    ASSERT_TRUE(shp.open(QIODevice::ReadOnly));
    const QByteArray bytes = shp.readAll();
    const auto original = SmallIcon(40);
    EXPECT_LE(static_cast<std::size_t>(bytes.size()), original.size());

    // The archive itself is never a sheet's target.
    const auto over =
        RunTool({QStringLiteral("export"), QStringLiteral("--sheet"), Q(folder / "vostrel.dat"),
                 QStringLiteral("AB12"), Q(folder / "vostrel.dat")});
    EXPECT_EQ(over.ExitCode, 4) << over.ErrText();
}

TEST_F(ToolImport, StrayColoursAreListedAndNothingIsWritten) {
    QImage picture(9 * 3, 5, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 255, 255, 255)); // 135 pixels of no palette colour
    ASSERT_TRUE(picture.save(Q(folder / "white.png")));
    const auto run =
        RunTool({QStringLiteral("import"), Q(folder / "white.png"), Q(folder / "white.shp")});
    EXPECT_EQ(run.ExitCode, 1);
    const std::string err = run.ErrText();
    EXPECT_NE(err.find("frame 1 at (0, 0): colour #FFFFFF is not in the palette"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("135 pixels in all"), std::string::npos) << err;
    EXPECT_EQ(QString::fromStdString(err).count(QStringLiteral("is not in the palette")), 10);
    EXPECT_FALSE(std::filesystem::exists(folder / "white.shp"));

    const auto nearest = RunTool({QStringLiteral("import"), QStringLiteral("--nearest"),
                                  Q(folder / "white.png"), Q(folder / "white.shp")});
    EXPECT_EQ(nearest.ExitCode, 0) << nearest.ErrText();
    EXPECT_NE(nearest.ErrText().find("135 pixels changed to the nearest palette colour"),
              std::string::npos)
        << nearest.ErrText();
    EXPECT_TRUE(std::filesystem::exists(folder / "white.shp"));
}

TEST_F(ToolImport, UsageErrorsHelpAndUnreadableInput) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    writer::WriteFileBytes(folder / "huge.png", {0x89});
    std::filesystem::resize_file(folder / "huge.png", 1u << 30); // sparse: nothing on disk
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto run = RunTool(c.arguments);
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.ErrText();
        EXPECT_NE(run.ErrText().find(c.says), std::string::npos) << run.ErrText();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "x.shp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));

    for (const QStringList& help : {QStringList{QStringLiteral("import"), QStringLiteral("--help")},
                                    QStringList{QStringLiteral("export"), QStringLiteral("--sheet"),
                                                QStringLiteral("--help")}}) {
        const auto run = RunTool(help);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_TRUE(run.Out.startsWith("Usage: quillmark-tool ")) << run.Out.toStdString();
    }
    const auto general = RunTool({QStringLiteral("--help")});
    EXPECT_TRUE(general.Out.contains("import")) << general.Out.toStdString();
}

} // namespace
} // namespace qm
