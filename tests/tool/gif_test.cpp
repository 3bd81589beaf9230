// quillmark-tool export --gif, read back with giflib: nine views that loop,
// each the grid's cell as the viewer paints it, the delay and transparency
// as asked.

#include <gif_lib.h>
#include <gtest/gtest.h>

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

// Owns a GIF decoded fully into memory by giflib; gif stays null when the file cannot be opened or
// decoded, so tests assert it is non-null before use.
struct GifFile {
    explicit GifFile(const std::filesystem::path& path) {
        int error = 0;
        gif = DGifOpenFileName(path.c_str(), &error);
        // DGifSlurp reads every image and extension block; on failure the handle is closed and
        // cleared here so the destructor does not close it again.
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    ~GifFile() {
        int error = 0;
        if (gif) {
            DGifCloseFile(gif, &error);
        }
    }
    // Looks up the colour of pixel (x, y) in image number image: the raster index is taken row by
    // row with the image's own width, then read from the image's local colour map if it has one,
    // else from the global one.
    GifColorType At(int image, int x, int y) const {
        const SavedImage& saved = gif->SavedImages[image];
        const int index = saved.RasterBits[y * saved.ImageDesc.Width + x];
        const ColorMapObject* map =
            saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : gif->SColorMap;
        return map->Colors[index];
    }
    // The raw colour index, for comparing against the transparent index of the graphics control
    // block.
    int IndexAt(int image, int x, int y) const {
        const SavedImage& saved = gif->SavedImages[image];
        return saved.RasterBits[y * saved.ImageDesc.Width + x];
    }
    GifFileType* gif = nullptr;
};

// Compares only red, green and blue; GifColorType has no alpha.
bool Equal(GifColorType c, TColor colour) {
    return c.Red == RedOf(colour) && c.Green == GreenOf(colour) && c.Blue == BlueOf(colour);
}

class ToolGif : public ::testing::Test {
protected:
    // AB12.SHP has nine one-pixel views in colours 30 to 38, view k shifted k pixels right, so
    // each GIF frame shows its own position and colour; EIGHT.SHP has only eight frames and LAST
    // is an empty entry.
    void SetUp() override {
        std::array<writer::IconFrame, 9> frames;
        for (int k = 0; k < 9; ++k) {
            frames[k].Left = k; // each view one pixel further right
            frames[k].Rows = {{30 + k}};
        }
        writer::WriteFileBytes(folder / "vostrel.dat",
                               writer::Archive({{"AB12.SHP", writer::EncodeIcon(frames)},
                                                {"EIGHT.SHP", writer::EncodeRawIcon({}, 8)},
                                                {"LAST", {}}}));
    }
    TempFolder folder;
};

TEST_F(ToolGif, NineViewsThatLoopOnTheSilverCell) {
    const auto run = RunTool({QStringLiteral("export"), QStringLiteral("--gif"), Q(folder.Path()),
                              QStringLiteral("AB12"), Q(folder / "ab.gif")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    const GifFile file(folder / "ab.gif");
    ASSERT_NE(file.gif, nullptr);
    // The logical screen is one 94 x 50 cell; the nine views are frames of the animation, not
    // cells side by side.
    EXPECT_EQ(file.gif->SWidth, 94);
    EXPECT_EQ(file.gif->SHeight, 50);
    ASSERT_EQ(file.gif->ImageCount, 9);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k + 1);
        // The cell painter's origin is (2, 2); the row lies one below it.
        EXPECT_TRUE(Equal(file.At(k, 2 + k, 3), IconPalette[30 + k]));
        // The pixel to its right is silver, so each view is exactly one pixel wide and the
        // background is opaque silver.
        EXPECT_TRUE(Equal(file.At(k, 2 + k + 1, 3), clSilver));
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(file.gif, k, &control), GIF_OK);
        // Without --delay each frame shows for 15 hundredths of a second, and without
        // --transparent no index is transparent.
        EXPECT_EQ(control.DelayTime, 15);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
    }
    // Looping is marked by the NETSCAPE2.0 application extension, whose 11-byte identifier giflib
    // stores as an extension block of the first image.
    bool loops = false;
    for (int e = 0; e < file.gif->SavedImages[0].ExtensionBlockCount; ++e) {
        const ExtensionBlock& block = file.gif->SavedImages[0].ExtensionBlocks[e];
        loops = loops || (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                          std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0");
    }
    EXPECT_TRUE(loops);
}

TEST_F(ToolGif, TransparentScaledAndDelayed) {
    // --scale 2 doubles the screen to 188 x 100, and --delay 80 in milliseconds becomes 8
    // hundredths; the archive is given by its file path here.
    const auto run =
        RunTool({QStringLiteral("export"), QStringLiteral("--gif"), QStringLiteral("--transparent"),
                 QStringLiteral("--scale"), QStringLiteral("2"), QStringLiteral("--delay"),
                 QStringLiteral("80"), Q(folder / "vostrel.dat"), QStringLiteral("AB12"),
                 Q(folder / "ab.gif")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    const GifFile file(folder / "ab.gif");
    ASSERT_NE(file.gif, nullptr);
    EXPECT_EQ(file.gif->SWidth, 188);
    EXPECT_EQ(file.gif->SHeight, 100);
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(file.gif, 0, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, 8);
    // The corner pixel is background, so with --transparent it must carry the transparent index.
    EXPECT_EQ(file.IndexAt(0, 0, 0), control.TransparentColor);
    // View 1's pixel at (2, 3) becomes the 2 x 2 block (4..5, 6..7); its opposite corners both
    // carry colour 30.
    EXPECT_TRUE(Equal(file.At(0, 4, 6), IconPalette[30]));
    EXPECT_TRUE(Equal(file.At(0, 5, 7), IconPalette[30]));
}

TEST_F(ToolGif, RefusalsAndUsage) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    const QString gif = QStringLiteral("--gif");
    const QString out = Q(folder / "x.gif");
    // Delays are refused below 20 ms (5 and 10) and when not a multiple of 10 (15), each with its
    // own message; exit 1 is for icons that cannot be drawn or found, 2 for usage, 3 for a missing
    // archive.
    const Case cases[] = {
        {{gif, Q(folder.Path()), QStringLiteral("EIGHT"), out}, 1, "draws nothing"},
        {{gif, Q(folder.Path()), QStringLiteral("NONE"), out}, 1, "no entry NONE.SHP"},
        {{gif, QStringLiteral("--delay"), QStringLiteral("5"), Q(folder.Path()),
          QStringLiteral("AB12"), out},
         2,
         "The delay must be"},
        // GIF counts hundredths, and browsers play 10 ms as about 100 ms.
        {{gif, QStringLiteral("--delay"), QStringLiteral("15"), Q(folder.Path()),
          QStringLiteral("AB12"), out},
         2,
         "a multiple of 10"},
        {{gif, QStringLiteral("--delay"), QStringLiteral("10"), Q(folder.Path()),
          QStringLiteral("AB12"), out},
         2,
         "under 20 ms as about 100 ms"},
        {{gif, QStringLiteral("--scale"), QStringLiteral("9"), Q(folder.Path()),
          QStringLiteral("AB12"), out},
         2,
         "The scale must be"},
        {{gif, Q(folder.Path())}, 2, "Missing arguments."},
        {{gif, Q(folder / "none"), QStringLiteral("AB12"), out}, 3, "none: File not found."},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        arguments.prepend(QStringLiteral("export"));
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const auto run = RunTool(arguments);
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.ErrText();
        // Each refusal must explain itself on standard error, not only return its exit code.
        EXPECT_NE(run.ErrText().find(c.says), std::string::npos) << run.ErrText();
    }
    // No refused run left x.gif behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "x.gif"));
    // --help together with --gif succeeds and prints the GIF options, --delay among them, on
    // standard output.
    const auto help = RunTool({QStringLiteral("export"), gif, QStringLiteral("--help")});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.contains("--delay")) << help.Out.toStdString();
}

} // namespace
} // namespace qm
