// Editable sheets: an icon exported as a sheet and imported again draws
// pixel for pixel the same, for every demo icon and for random images; stray
// colours are named; sheets without the text chunk take the grid's origin.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

#include "data/bytes.h"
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
        // The indexed sheet keeps every pixel's colour byte.
        EXPECT_EQ(MakeSheet(imported).Indices, MakeSheet(original).Indices);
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
    const Bytes image = writer::EncodeIcon(frames);
    // Columns -3 to 10 and rows -4 to 21 around the origin.
    const SheetLayout tight = SheetLayoutOf(image);
    EXPECT_EQ(tight.CellWidth, 14);
    EXPECT_EQ(tight.CellHeight, 26);
    EXPECT_EQ(tight.OriginX, 3);
    EXPECT_EQ(tight.OriginY, 4);

    // The sheet as written: the grid's cell grown by 2 on every side, since
    // frame 1 reaches two rows above it; its PNG read back, chunk and all.
    const DecodedPng sheet = DecodePng(SheetPng(MakeSheet(image)));
    EXPECT_EQ(sheet.Width, 98 * 9);
    EXPECT_EQ(sheet.Height, 54);
    ASSERT_NE(sheet.TextOf(SheetTextKey), nullptr);
    const SheetLayout layout = ParseSheetText(*sheet.TextOf(SheetTextKey));
    EXPECT_EQ(layout.OriginX, 4);
    EXPECT_EQ(layout.OriginY, 4);
    EXPECT_EQ(sheet.At(1, 0).Alpha, 255); // frame 1's first pixel
    EXPECT_EQ(sheet.At(2, 0), PaletteRgb(2));
    EXPECT_EQ(sheet.At(3, 0).Alpha, 0);
    EXPECT_EQ(sheet.At(0, 0).Alpha, 0);
    EXPECT_EQ(sheet.At(4 * 98 + 14, 25).Alpha, 255); // frame 5's pixel
}

TEST(Sheet, FramesThatFitTheGridsCellGiveItsCellsAndOrigin) {
    std::array<writer::IconFrame, 9> frames;
    frames[2].Left = -2; // the cell's top-left and bottom-right corners
    frames[2].Top = -3;
    frames[2].Rows = {{7}};
    frames[3].Left = 91;
    frames[3].Top = 46;
    frames[3].Rows = {{8}};
    const Bytes image = writer::EncodeIcon(frames);
    const SheetLayout layout = EditingLayoutOf(image);
    EXPECT_EQ(layout.CellWidth, 94);
    EXPECT_EQ(layout.CellHeight, 50);
    EXPECT_EQ(layout.OriginX, 2);
    EXPECT_EQ(layout.OriginY, 2);
    const SheetPicture sheet = MakeSheet(image);
    EXPECT_EQ(sheet.Width, 846);
    EXPECT_EQ(sheet.Height, 50);
    EXPECT_EQ(sheet.At(2 * 94, 0), PaletteRgb(7));
    EXPECT_EQ(sheet.At(3 * 94 + 93, 49), PaletteRgb(8));
    // Room asked for grows every side alike.
    const SheetLayout grown = EditingLayoutOf(image, 10);
    EXPECT_EQ(grown.CellWidth, 114);
    EXPECT_EQ(grown.CellHeight, 70);
    EXPECT_EQ(grown.OriginX, 12);
    EXPECT_EQ(grown.OriginY, 12);
}

TEST(Sheet, TheSizeAloneTellsAGridLayout) {
    struct Case {
        int Width;
        int Height;
        bool Known;
        int Origin;
    };
    for (const Case& c :
         {Case{846, 50, true, 2}, Case{9 * 98, 54, true, 4}, Case{9 * 294, 250, true, 102},
          Case{9 * 95, 51, false, 0}, Case{9 * 94, 52, false, 0}, Case{845, 50, false, 0},
          Case{9 * 92, 48, false, 0}, Case{0, 0, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        SheetLayout layout;
        ASSERT_EQ(GridSheetLayoutOfSize(c.Width, c.Height, layout), c.Known);
        if (c.Known) {
            EXPECT_EQ(layout.CellWidth * 9, c.Width);
            EXPECT_EQ(layout.CellHeight, c.Height);
            EXPECT_EQ(layout.OriginX, c.Origin);
            EXPECT_EQ(layout.OriginY, c.Origin);
        }
    }
}

TEST(Sheet, RefusesImagesTheDrawerRefuses) {
    EXPECT_THROW(MakeSheet(writer::EncodeRawIcon({}, 8)), ESheetError);
    EXPECT_THROW(MakeSheet(Bytes{1, 2, 3}), ESheetError);
}

TEST(Sheet, WithoutTheTextChunkTheOriginIsTheGridsOrAsGiven) {
    Picture picture(9 * 94, 50);
    picture.Set(2, 2, PaletteRgb(7));      // frame 1 at the origin (2, 2)
    picture.Set(94 + 4, 3, PaletteRgb(8)); // frame 2 at cell (4, 3)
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

    // Nine cells of another size tell no origin: refused, naming --origin,
    // unless it is given.
    Picture small(9 * 5, 4);
    small.Set(2, 2, PaletteRgb(7));
    try {
        ReadSheet(Png(small), {});
        ADD_FAILURE() << "a sheet of no known layout was read";
    } catch (const ESheetError& e) {
        EXPECT_NE(std::string(e.what()).find("--origin X,Y"), std::string::npos) << e.what();
    }
    origin.OriginX = 2;
    origin.OriginY = 2;
    const Bytes given = EncodeSheet(ReadSheet(Png(small), origin));
    RasterCanvas fourth(20, 20, Background);
    ASSERT_TRUE(DrawIconFrame(10, 10, 1, fourth, given));
    EXPECT_EQ(fourth.Pixel(10, 10), IconPalette[7]);

    const Picture odd(9 * 5 + 1, 4);
    EXPECT_THROW(ReadSheet(Png(odd), {}), ESheetError);
    EXPECT_THROW(ReadSheet(Png(odd), origin), ESheetError);
}

// The sheet as a paint program that drops unknown chunks saves it: its
// pixels alone, as RGBA.
Bytes WithoutChunk(const Bytes& png) {
    const DecodedPng decoded = DecodePng(png);
    PngImageView view;
    view.Width = decoded.Width;
    view.Height = decoded.Height;
    view.Pixels = decoded.Rgba.data();
    view.Stride = static_cast<std::size_t>(decoded.Width) * 4;
    Bytes bare;
    EncodePng(view, bare);
    return bare;
}

TEST(Sheet, ASheetResavedWithoutItsChunkDrawsTheSame) {
    std::uint32_t state = 4242;
    std::vector<Bytes> images;
    for (int n = 0; n < 20; ++n) {
        images.push_back(RandomImage(state));
    }
    std::array<writer::IconFrame, 9> small; // well inside the grid's cell
    for (int k = 0; k < 9; ++k) {
        small[k].Left = k;
        small[k].Rows = {{40 + k, 41}};
    }
    images.push_back(writer::EncodeIcon(small));
    for (std::size_t n = 0; n < images.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes bare = WithoutChunk(SheetPng(MakeSheet(images[n])));
        const ImportedSheet sheet = ReadSheet(bare, {});
        EXPECT_FALSE(sheet.HadText);
        EXPECT_EQ(sheet.StrayCount, 0);
        ExpectSameViews(images[n], EncodeSheet(sheet));
    }
}

TEST(Sheet, AnIconGrowsIntoItsCellAndPastItWithAMargin) {
    std::array<writer::IconFrame, 9> frames;
    for (int k = 0; k < 9; ++k) {
        frames[k].Rows = {{5}};
    }
    const Bytes image = writer::EncodeIcon(frames);
    // Paint the cell's far corner of frame 9 and, with a margin of 3, three
    // pixels left of and above the cell in frame 1.
    SheetPicture sheet = MakeSheet(image, 3);
    ASSERT_EQ(sheet.Layout.CellWidth, 100);
    const auto paint = [&](int x, int y, int index) {
        const std::size_t at = static_cast<std::size_t>(y) * sheet.Width + x;
        sheet.Indices[at] = static_cast<std::uint8_t>(index);
        const PngColour colour = PaletteRgb(index);
        sheet.Rgba[at * 4] = colour.Red;
        sheet.Rgba[at * 4 + 1] = colour.Green;
        sheet.Rgba[at * 4 + 2] = colour.Blue;
        sheet.Rgba[at * 4 + 3] = 255;
    };
    paint(8 * 100 + 99, 55, 9);
    paint(0, 0, 10);
    for (const SheetFormat format : {SheetFormat::Indexed, SheetFormat::Rgba}) {
        for (const bool chunk : {true, false}) {
            SCOPED_TRACE(std::to_string(chunk) + " " + std::to_string(format == SheetFormat::Rgba));
            const Bytes png = SheetPng(sheet, format);
            const Bytes grown = EncodeSheet(ReadSheet(chunk ? png : WithoutChunk(png), {}));
            RasterCanvas nine(200, 200, Background);
            ASSERT_TRUE(DrawIconFrame(50, 50, 9, nine, grown));
            EXPECT_EQ(nine.Pixel(50 + 94, 50 + 50), IconPalette[9]); // cell (99, 55), origin (5, 5)
            EXPECT_EQ(nine.Pixel(50, 51), IconPalette[5]);
            RasterCanvas one(200, 200, Background);
            ASSERT_TRUE(DrawIconFrame(50, 50, 1, one, grown));
            EXPECT_EQ(one.Pixel(45, 45), IconPalette[10]);
        }
    }
}

TEST(Sheet, AnIndexedSheetKeepsEveryColourByte) {
    std::uint32_t state = 777;
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        const Bytes original = RandomImage(state);
        const SheetPicture sheet = MakeSheet(original);
        const DecodedPng png = DecodePng(SheetPng(sheet));
        // An icon of all 256 colour bytes leaves none for transparency.
        ASSERT_EQ(png.Indexed, sheet.TransparentIndex >= 0);
        ASSERT_EQ(png.Palette.size(), png.Indexed ? 256u : 0u);
        const ImportedSheet imported = ReadSheet(SheetPng(sheet), {});
        EXPECT_EQ(imported.StrayCount, 0);
        const Bytes back = EncodeSheet(imported);
        ExpectSameViews(original, back);
        // Each pixel's colour byte, not only its colour, comes back.
        if (png.Indexed) {
            const SheetLayout layout = EditingLayoutOf(original);
            const auto before = DrawnColourBytes(original, layout);
            const auto after = DrawnColourBytes(back, layout);
            for (std::size_t k = 0; k < 9; ++k) {
                EXPECT_EQ(before[k].Pixels, after[k].Pixels) << "frame " << k + 1;
            }
        }
    }
    // The duplicate colours' higher bytes survive; through RGBA they become
    // the lower ones.
    std::array<writer::IconFrame, 9> frames;
    frames[0].Rows = {{231, 63, 150, 96, 1, 32, 88}};
    const Bytes image = writer::EncodeIcon(frames);
    const SheetPicture sheet = MakeSheet(image);
    EXPECT_EQ(MakeSheet(EncodeSheet(ReadSheet(SheetPng(sheet), {}))).Indices, sheet.Indices);
    const Bytes rgba = EncodeSheet(ReadSheet(SheetPng(sheet, SheetFormat::Rgba), {}));
    EXPECT_NE(MakeSheet(rgba).Indices, sheet.Indices);
    // The transparent byte is one the icon does not use.
    EXPECT_EQ(sheet.TransparentIndex, 255);
}

TEST(Sheet, AnIndexedSheetWhosePaletteWasReorderedGoesByColour) {
    std::array<writer::IconFrame, 9> frames;
    frames[0].Rows = {{0, 231, 7}};
    const SheetPicture sheet = MakeSheet(writer::EncodeIcon(frames));
    // As some editors save it: the transparent entry moved to index 0 and
    // black to its place.
    const int moved = sheet.TransparentIndex;
    std::vector<std::uint8_t> indices = sheet.Indices;
    for (std::uint8_t& b : indices) {
        b = b == 0 ? static_cast<std::uint8_t>(moved) : b == moved ? 0 : b;
    }
    std::array<PngColour, 256> palette;
    for (int i = 0; i < 256; ++i) {
        palette[static_cast<std::size_t>(i)] = PaletteRgb(i);
    }
    palette[static_cast<std::size_t>(moved)] = PaletteRgb(0);
    palette[0] = {0, 0, 0, 0};
    PngImageView view;
    view.Width = sheet.Width;
    view.Height = sheet.Height;
    view.Format = PngPixels::Indexed;
    view.Pixels = indices.data();
    view.Stride = static_cast<std::size_t>(sheet.Width);
    view.Palette = palette;
    Bytes png;
    EncodePng(view, png);
    const ImportedSheet imported = ReadSheet(png, {});
    EXPECT_EQ(imported.StrayCount, 0);
    EXPECT_EQ(imported.Frames[0].At(2, 3), 0);   // black by its colour
    EXPECT_EQ(imported.Frames[0].At(3, 3), 231); // its own index kept
    EXPECT_EQ(imported.Frames[0].At(4, 3), 7);
    EXPECT_EQ(imported.Frames[0].At(5, 3), UnpaintedPixel);
}

TEST(Sheet, AFlattenedSheetLeavesNoPixelUnpainted) {
    Picture picture(9 * 94, 50);
    EXPECT_GT(ReadSheet(Png(picture), {}).Unpainted, 0);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 9 * 94; ++x) {
            picture.Set(x, y, PaletteRgb(0));
        }
    }
    EXPECT_EQ(ReadSheet(Png(picture), {}).Unpainted, 0);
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
    // Nine cells of 4 x 4: a layout only --origin tells.
    ImportOptions origin;
    origin.OriginGiven = true;

    const ImportedSheet sheet = ReadSheet(png, origin);
    EXPECT_EQ(sheet.StrayCount, 12);
    ASSERT_EQ(sheet.Strays.size(), 10u);
    EXPECT_EQ(sheet.Strays[0].Frame, 3);
    EXPECT_EQ(DescribeStray(sheet.Strays[0]),
              "frame 3 at (0, 0): colour #FFFFFF is not in the palette");
    EXPECT_EQ(DescribeStray({9, 1, 3, {0, 0, 0, 200}}),
              "frame 9 at (1, 3): colour #000000 is partly transparent (alpha 200)");

    ImportOptions nearest = origin;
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

    // Under half opaque: unpainted, even mapped; each view paints its opaque pixel alone.
    Picture faint(9 * 5, 4);
    for (int k = 0; k < 9; ++k) {
        faint.Set(5 * k + 2, 2, PaletteRgb(5));
        faint.Set(5 * k + 3, 1, {255, 255, 255, 64});
    }
    const Bytes faintImage = EncodeSheet(ReadSheet(Png(faint), nearest));
    for (int k = 1; k <= 9; ++k) {
        const std::vector<TColor> drawn = Drawn(faintImage, k);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), Background), 400 * 300 - 1) << k;
        EXPECT_EQ(drawn[120 * 400 + 150], IconPalette[5]) << k;
    }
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

// A text chunk the PNG library drops (a CRC error) is there all the same:
// the sheet is refused rather than read at the grid's origin.
TEST(Sheet, ATextChunkThatIsThereButCannotBeReadIsAnError) {
    std::array<writer::IconFrame, 9> frames;
    for (writer::IconFrame& frame : frames) {
        frame.Left = -3;
        frame.Rows = {{40, 41}};
    }
    const Bytes good = SheetPng(MakeSheet(writer::EncodeIcon(frames)));
    ASSERT_TRUE(ReadSheet(good, {}).HadText);
    const std::string type = "tEXt";
    const auto sheetChunk = std::search(good.begin(), good.end(), type.begin(), type.end()) - 4;
    ASSERT_LT(sheetChunk, good.end());
    const std::ptrdiff_t chunkAt = sheetChunk - good.begin();

    Bytes damaged = good;
    const std::size_t length = ReadU32BE(&damaged[static_cast<std::size_t>(chunkAt)]);
    damaged[static_cast<std::size_t>(chunkAt) + 8 + length] ^= 1; // its CRC
    // Past the chunks the library keeps: 300 small text chunks before it.
    Bytes crowded(good.begin(), good.begin() + chunkAt);
    for (int i = 0; i < 300; ++i) {
        const Bytes chunk = {0, 0, 0, 3, 't', 'E', 'X', 't', 'k', 0, 'v'};
        const std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
        crowded.insert(crowded.end(), chunk.begin(), chunk.end());
        for (int shift = 24; shift >= 0; shift -= 8) {
            crowded.push_back(static_cast<std::uint8_t>(crc >> shift));
        }
    }
    crowded.insert(crowded.end(), good.begin() + chunkAt, good.end());
    for (const Bytes* png : {&damaged, &crowded}) {
        SCOPED_TRACE(png == &damaged ? "a CRC error" : "after 300 other text chunks");
        try {
            ReadSheet(*png, {});
            ADD_FAILURE() << "read";
        } catch (const ESheetError& e) {
            EXPECT_NE(std::string(e.what()).find(
                          "quillmark-sheet text chunk is there but cannot be read"),
                      std::string::npos)
                << e.what();
        }
    }
}

// A chunk's own bytes reach a message escaped: no control of a hostile
// sheet drives the terminal.
TEST(Sheet, TextChunkValuesInMessagesAreEscaped) {
    const char* texts[] = {"cell=\x1b]0;title\x07,1 origin=1,1", "\x1b[2J origin=1,1",
                           "cell=1,2\x9b origin=1,1", "header=\x1b[2Jzz cell=1,1 origin=1,1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        try {
            ParseSheetText(text);
            ADD_FAILURE() << "parsed";
        } catch (const ESheetError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
            EXPECT_EQ(message.find('\x07'), std::string::npos) << message;
            EXPECT_EQ(message.find('\x9b'), std::string::npos) << message;
        }
    }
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
