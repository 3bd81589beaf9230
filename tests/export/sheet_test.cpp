// Editable sheets: an icon exported as a sheet and imported again draws
// pixel for pixel the same, for every demo icon and for random images; stray
// colours are named; sheets without the text chunk take the grid's origin.

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "export/png_codec.h"
#include "export/sheet.h"
#include "render/icon_encoder.h"
#include "render/icon_frame.h"
#include "render/palette.h"
#include "render/raster_canvas.h"
#include "support/temp_folder.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr TColor Background = 0x00FF00FF; // no palette colour

// Frame k drawn at (X, Y) on a canvas large enough for any test image.
std::vector<TColor> Drawn(const Bytes& image, int k) {
    RasterCanvas canvas(400, 300, Background);
    EXPECT_TRUE(DrawIconFrame(150, 120, k, canvas, image));
    return canvas.Pixels();
}

// Exports image as a sheet, reads the PNG back and encodes it.
Bytes RoundTrip(const Bytes& image, const ImportOptions& options = {}) {
    const Bytes png = SheetPng(MakeSheet(image));
    const ImportedSheet sheet = ReadSheet(png, options);
    EXPECT_TRUE(sheet.HadText);
    EXPECT_EQ(sheet.StrayCount, 0);
    return EncodeSheet(sheet);
}

void ExpectSameViews(const Bytes& a, const Bytes& b) {
    for (int k = 1; k <= 9; ++k) {
        EXPECT_TRUE(Drawn(a, k) == Drawn(b, k)) << "view " << k;
    }
}

// Quotes keep the shell from reading the paths; neither holds one.
bool MakeDemo(const std::filesystem::path& folder) {
#ifdef _WIN32
    // Built on the Linux side of a cross build and run under Wine, the
    // program's path is the build machine's, which Wine's drive Z: shows.
    std::string program = MAKE_DEMO_DATA_PATH;
    if (program.starts_with("/")) {
        program = "Z:" + program;
    }
    const std::string command = "\"\"" + program + "\" \"" + folder.string() + "\" > NUL\"";
#else
    const std::string command =
        std::string("'") + MAKE_DEMO_DATA_PATH + "' '" + folder.string() + "' > /dev/null";
#endif
    return std::system(command.c_str()) == 0;
}

TEST(Sheet, EveryDemoIconRoundTripsAndNeverGrows) {
    test_support::TempFolder folder;
    ASSERT_TRUE(MakeDemo(folder.Path()));
    auto data = std::make_unique<GameData>();
    data->DataFolder = folder.Path().string();
    data->OpenArchive();
    int icons = 0;
    for (std::uint32_t slot = 1; slot <= data->ArchiveCount; ++slot) {
        const std::string name(data->ArchiveEntries[slot].Name());
        ASSERT_GE(name.size(), 4u);
        const std::string icon = name.substr(0, name.size() - 4);
        ASSERT_TRUE(data->FetchIcon(icon)) << name;
        const Bytes original(data->IconImage().begin(), data->IconImage().end());
        SCOPED_TRACE(name);
        const Bytes imported = RoundTrip(original);
        ExpectSameViews(original, imported);
        EXPECT_LE(imported.size(), original.size());
        EXPECT_EQ(ReadIconUnusedFields(imported), ReadIconUnusedFields(original));
        ++icons;
    }
    EXPECT_GT(icons, 20);
}

std::uint32_t NextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Random images as the writer makes them: frames left of and above the
// origin, tall ones, empty ones, any colour, and unused fields set.
Bytes RandomImage(std::uint32_t& state) {
    std::array<writer::IconFrame, 9> frames;
    for (writer::IconFrame& frame : frames) {
        frame.Left = static_cast<int>(NextRandom(state) % 60) - 30;
        const bool tall = NextRandom(state) % 4 == 0;
        frame.Top = tall ? 0 : static_cast<int>(NextRandom(state) % 40) - 20;
        const bool empty = NextRandom(state) % 8 == 0;
        const int rows = empty ? 0 : 1 + static_cast<int>(NextRandom(state) % (tall ? 90 : 30));
        for (int r = 0; r < rows; ++r) {
            std::vector<int> row;
            const int width = static_cast<int>(NextRandom(state) % 50);
            for (int i = 0; i < width; ++i) {
                const bool skip = NextRandom(state) % 5 == 0;
                row.push_back(skip ? writer::IconSkip : static_cast<int>(NextRandom(state) % 256));
            }
            frame.Rows.push_back(row);
        }
    }
    Bytes image = writer::EncodeIcon(frames);
    // Unused fields: the header word, the table's second words, frame words.
    WriteU32LE(&image[0], NextRandom(state));
    for (std::size_t k = 1; k <= 9; ++k) {
        WriteU32LE(&image[8 * k + 4], NextRandom(state));
        const std::size_t at = ReadU32LE(&image[8 * k]);
        WriteU32LE(&image[at], NextRandom(state));
        WriteU32LE(&image[at + 4], NextRandom(state));
        WriteU32LE(&image[at + 16], NextRandom(state));
    }
    return image;
}

TEST(Sheet, RandomImagesRoundTripWithTheirUnusedFields) {
    std::uint32_t state = 31337;
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        const Bytes original = RandomImage(state);
        const Bytes imported = RoundTrip(original);
        ExpectSameViews(original, imported);
        EXPECT_EQ(ReadIconUnusedFields(imported), ReadIconUnusedFields(original));
    }
}

PngColour PaletteRgb(int index) {
    const TColor c = IconPalette[static_cast<std::size_t>(index)];
    return {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
            static_cast<std::uint8_t>(BlueOf(c)), 255};
}

// A picture as a paint program would save it: RGBA, transparent black
// unless set, and a text chunk when given.
struct Picture {
    Picture(int width, int height)
        : Width(width), Height(height), Rgba(static_cast<std::size_t>(width) * height * 4, 0) {}
    void Set(int x, int y, PngColour colour) {
        std::uint8_t* pixel = &Rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
        pixel[3] = colour.Alpha;
    }
    int Width;
    int Height;
    Bytes Rgba;
    std::string Text; // the sheet's text chunk; none when empty
};

Bytes Png(const Picture& picture) {
    const PngText text{SheetTextKey, picture.Text};
    PngImageView view;
    view.Width = picture.Width;
    view.Height = picture.Height;
    view.Pixels = picture.Rgba.data();
    view.Stride = static_cast<std::size_t>(picture.Width) * 4;
    if (!picture.Text.empty()) {
        view.Texts = {&text, 1};
    }
    Bytes png;
    EncodePng(view, png);
    return png;
}

TEST(Sheet, CellHoldsTheUnionOfTheFramesAndTheOrigin) {
    std::array<writer::IconFrame, 9> frames;
    frames[0].Left = -3;
    frames[0].Top = -5; // first row at the origin's row - 4
    frames[0].Rows = {{1, 2}};
    frames[4].Left = 10;
    frames[4].Top = 20;
    frames[4].Rows = {{3}};
    // The sheet as written: its PNG read back, text chunk and all.
    const DecodedPng sheet = DecodePng(SheetPng(MakeSheet(writer::EncodeIcon(frames))));
    // Columns -3 to 10 and rows -4 to 21 around the origin.
    EXPECT_EQ(sheet.Width, 14 * 9);
    EXPECT_EQ(sheet.Height, 26);
    ASSERT_NE(sheet.TextOf(SheetTextKey), nullptr);
    const SheetLayout layout = ParseSheetText(*sheet.TextOf(SheetTextKey));
    EXPECT_EQ(layout.OriginX, 3);
    EXPECT_EQ(layout.OriginY, 4);
    EXPECT_EQ(sheet.At(0, 0).Alpha, 255); // frame 1's first pixel
    EXPECT_EQ(sheet.At(1, 0), PaletteRgb(2));
    EXPECT_EQ(sheet.At(2, 0).Alpha, 0);
    EXPECT_EQ(sheet.At(4 * 14 + 13, 25).Alpha, 255); // frame 5's pixel
}

TEST(Sheet, RefusesImagesTheDrawerRefuses) {
    EXPECT_THROW(MakeSheet(writer::EncodeRawIcon({}, 8)), ESheetError);
    EXPECT_THROW(MakeSheet(Bytes{1, 2, 3}), ESheetError);
}

TEST(Sheet, WithoutTheTextChunkTheOriginIsTheGridsOrAsGiven) {
    Picture picture(9 * 5, 4);
    picture.Set(2, 2, PaletteRgb(7));     // frame 1 at the origin (2, 2)
    picture.Set(5 + 4, 3, PaletteRgb(8)); // frame 2 at cell (4, 3)
    const Bytes png = Png(picture);

    const ImportedSheet sheet = ReadSheet(png, {});
    EXPECT_FALSE(sheet.HadText);
    const Bytes image = EncodeSheet(sheet);
    RasterCanvas canvas(20, 20, Background);
    ASSERT_TRUE(DrawIconFrame(10, 10, 1, canvas, image));
    EXPECT_EQ(canvas.Pixel(10, 10), IconPalette[7]);
    RasterCanvas second(20, 20, Background);
    ASSERT_TRUE(DrawIconFrame(10, 10, 2, second, image));
    EXPECT_EQ(second.Pixel(12, 11), IconPalette[8]);

    ImportOptions origin;
    origin.OriginGiven = true;
    origin.OriginX = 0;
    origin.OriginY = 0;
    const Bytes moved = EncodeSheet(ReadSheet(png, origin));
    RasterCanvas third(20, 20, Background);
    ASSERT_TRUE(DrawIconFrame(10, 10, 1, third, moved));
    EXPECT_EQ(third.Pixel(12, 12), IconPalette[7]);

    const Picture odd(9 * 5 + 1, 4);
    EXPECT_THROW(ReadSheet(Png(odd), {}), ESheetError);
}

TEST(Sheet, SharedColoursTakeTheLowestIndex) {
    EXPECT_EQ(PaletteIndexOf(PaletteRgb(231)), 1);
    EXPECT_EQ(PaletteIndexOf(PaletteRgb(63)), 32);
    EXPECT_EQ(PaletteIndexOf(PaletteRgb(150)), 88);
    EXPECT_EQ(PaletteIndexOf(PaletteRgb(255)), 255);
    EXPECT_EQ(PaletteIndexOf({255, 255, 255, 255}), -1);
    EXPECT_EQ(NearestPaletteIndex({255, 255, 255, 255}), 232); // the lightest entry
    EXPECT_EQ(NearestPaletteIndex(PaletteRgb(96)), 88);
}

TEST(Sheet, StrayPixelsAreNamedAndCountedOrMappedToTheNearest) {
    Picture picture(9 * 4, 4);
    // Twelve strays: eleven white pixels in frame 3, one half-transparent in frame 9.
    for (int i = 0; i < 11; ++i) {
        picture.Set(8 + i % 4, i / 4, {255, 255, 255, 255});
    }
    picture.Set(8 * 4 + 1, 3, {0, 0, 0, 200});
    picture.Set(0, 0, PaletteRgb(5));
    const Bytes png = Png(picture);

    const ImportedSheet sheet = ReadSheet(png, {});
    EXPECT_EQ(sheet.StrayCount, 12);
    ASSERT_EQ(sheet.Strays.size(), 10u);
    EXPECT_EQ(sheet.Strays[0].Frame, 3);
    EXPECT_EQ(DescribeStray(sheet.Strays[0]),
              "frame 3 at (0, 0): colour #FFFFFF is not in the palette");
    EXPECT_EQ(DescribeStray({9, 1, 3, {0, 0, 0, 200}}),
              "frame 9 at (1, 3): colour #000000 is partly transparent (alpha 200)");

    ImportOptions nearest;
    nearest.Nearest = true;
    const ImportedSheet mapped = ReadSheet(png, nearest);
    EXPECT_EQ(mapped.Changed, 12);
    EXPECT_EQ(mapped.Frames[2].At(0, 0), 232);
    EXPECT_EQ(mapped.Frames[8].At(1, 3), 0); // alpha 200: painted, nearest black
    EXPECT_EQ(mapped.Frames[0].At(0, 0), 5);
    const Bytes image = EncodeSheet(mapped);
    RasterCanvas canvas(20, 20, Background);
    ASSERT_TRUE(DrawIconFrame(2, 2, 3, canvas, image));
    EXPECT_EQ(canvas.Pixel(0, 0), IconPalette[232]);
}

TEST(Sheet, ReadSheetRefusesBytesThatAreNoSheet) {
    const std::string notPng = "not a png";
    EXPECT_THROW(
        ReadSheet({reinterpret_cast<const std::uint8_t*>(notPng.data()), notPng.size()}, {}),
        ESheetError);
    EXPECT_THROW(ReadSheet({}, {}), ESheetError);
    // A text chunk whose cells do not match the picture.
    Picture picture(9 * 4, 4);
    picture.Text = "cell=5,4\norigin=0,0\n";
    EXPECT_THROW(ReadSheet(Png(picture), {}), ESheetError);
    picture.Text = "cell=x,4\norigin=0,0\n";
    EXPECT_THROW(ReadSheet(Png(picture), {}), ESheetError);
}

TEST(Sheet, AFrameTheFormatCannotPlaceIsAnError) {
    Picture picture(9, 60);
    picture.Set(4, 0, PaletteRgb(1));  // frame 5, at the origin's row
    picture.Set(4, 59, PaletteRgb(1)); // and 59 rows below it
    ImportOptions origin;
    origin.OriginGiven = true;
    origin.OriginX = 0;
    origin.OriginY = 0;
    const ImportedSheet sheet = ReadSheet(Png(picture), origin);
    EXPECT_THROW(EncodeSheet(sheet), EIconEncodeError);
}

TEST(Sheet, TextChunkLinesRoundTrip) {
    SheetLayout layout;
    layout.CellWidth = 12;
    layout.CellHeight = 34;
    layout.OriginX = -5;
    layout.OriginY = 6;
    layout.Unused.Header = 0xFFFFFFFF;
    layout.Unused.TableSecond[8] = 7;
    layout.Unused.FrameWords[3] = {1, 2, 3};
    const std::string text = SheetText(layout);
    EXPECT_EQ(text.rfind("cell=12,34\norigin=-5,6\nheader=0xffffffff\n", 0), 0u);
    const SheetLayout parsed = ParseSheetText(text);
    EXPECT_EQ(parsed.CellWidth, 12);
    EXPECT_EQ(parsed.CellHeight, 34);
    EXPECT_EQ(parsed.OriginX, -5);
    EXPECT_EQ(parsed.OriginY, 6);
    EXPECT_EQ(parsed.Unused, layout.Unused);
    EXPECT_THROW(ParseSheetText("origin=1,1"), ESheetError);
    EXPECT_THROW(ParseSheetText("cell=1,1 origin=1,1 table=1,2"), ESheetError);
}

} // namespace
} // namespace qm
