/*
 * Checks PaintGridCell, which draws one grid cell onto a RasterCanvas from GameData's archive, a
 * GridTexts source, GridColors, a frame index and a draw state. Before each test the fixture
 * writes an archive of four icon entries into a temporary folder and opens it, and Paint hands the
 * fixture's members on. Text cells are tested for their state colours, the dark-window text colour
 * and clipping. Cells of column 5 are icon cells whose icon is named by the text in column 4 of
 * the same row. Every canvas starts filled with Untouched, so any pixel that keeps that colour was
 * not painted.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "data/errors.h"
#include "listing/cell_painter.h"
#include "render/palette.h"
#include "render/raster_canvas.h"
#include "support/temp_folder.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

using test_support::TempFolder;

// Window, fixed and highlight colours, handed to the painter through the fixture's GridColors.
constexpr TColor Window = RGBColor(250, 250, 250);
constexpr TColor Fixed = RGBColor(200, 210, 220);
constexpr TColor Highlight = RGBColor(0, 120, 215);
// The canvas's initial fill, distinct from every colour the tests expect the painter to draw, so a
// pixel still holding it lies outside what was painted.
constexpr TColor Untouched = RGBColor(1, 2, 3);

// Serves texts from a map keyed by (column, row). A missing key reads as an empty view, and a
// found one views the stored string, so the view stays valid while that entry is unchanged.
class MapTexts : public GridTexts {
public:
    std::string_view CellText(int col, int row) const override {
        auto it = cells.find({col, row});
        return it == cells.end() ? std::string_view() : std::string_view(it->second);
    }
    std::map<std::pair<int, int>, std::string> cells;
};

// Frame k of the test icon: one row at FrameLeft 1 of colour 10 * k over
// three pixels, then a skipped pixel and one pixel of colour 0.
writer::Bytes TestIcon() {
    std::array<writer::IconFrame, 9> frames;
    for (int k = 0; k < 9; ++k) {
        // Frames are numbered from 1, so array element 0 is frame 1 with colour 10 and element 8
        // is frame 9 with colour 90; the icon test reads IconPalette[10 * frame] for frames 1, 2
        // and 9.
        const int colour = 10 * (k + 1);
        frames[k].Left = 1;
        frames[k].Top = 0;
        frames[k].Rows = {{colour, colour, colour, writer::IconSkip, 0}};
    }
    return writer::EncodeIcon(frames);
}

class CellPainter : public ::testing::Test {
protected:
    CellPainter() {
        // The archive file must exist before OpenArchive reads it. TANK.SHP holds the nine-frame
        // test icon, EIGHT.SHP a raw icon built from no frames and a frame count of 8, EMPTY.SHP
        // zero bytes, and .SHP the test icon again, which an empty icon name reaches.
        writer::WriteFileBytes(folder / "vostrel.dat",
                               writer::Archive({{"TANK.SHP", TestIcon()},
                                                {"EIGHT.SHP", writer::EncodeRawIcon({}, 8)},
                                                {"EMPTY.SHP", {}},
                                                {".SHP", TestIcon()}}));
        data->DataFolder = folder.Path().string();
        data->OpenArchive();
    }

    // The default state is neither selected, focused nor fixed.
    void Paint(int col, int row, TRect rect, TGridDrawState state = {}) {
        PaintGridCell(*data, texts, colors, frameIndex, canvas, col, row, rect, state);
    }

    // Every pixel of rect has the given colour.
    bool Uniform(const TRect& rect, TColor colour) const {
        // Right and Bottom are excluded, the same half-open bounds the tests use when they expect
        // (Right, y) and (x, Bottom) to stay Untouched.
        for (int y = rect.Top; y < rect.Bottom; ++y) {
            for (int x = rect.Left; x < rect.Right; ++x) {
                if (canvas.Pixel(x, y) != colour) {
                    return false;
                }
            }
        }
        return true;
    }

    TempFolder folder;
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    MapTexts texts;
    GridColors colors{Window, Fixed, Highlight};
    int frameIndex = 1;
    // 240 by 120 holds every cell rect used here; tests that paint more than once replace it, so
    // each paint is judged on its own.
    RasterCanvas canvas{240, 120, Untouched};
};

TEST_F(CellPainter, TextCellsTakeTheirStateColours) {
    struct Case {
        const char* name;
        TGridDrawState state;
        TColor background;
        TColor text;
    };
    const Case cases[] = {
        {"plain", {}, Window, clBlack},
        {"selected", {true, false, false}, Highlight, clWhite},
        {"selected and focused", {true, true, false}, Highlight, clWhite},
        {"focused only", {false, true, false}, Window, clBlack},
        {"fixed", {false, false, true}, Fixed, clBlack},
        {"fixed and selected", {true, false, true}, Highlight, clWhite},
    };
    // Left 10, top 20, right 131, bottom 70, so 121 by 50 pixels; (131, 20) and (10, 70) are the
    // first pixels past its right and bottom edges.
    const TRect cell{10, 20, 131, 70};
    texts.cells[{1, 0}] = "A";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh canvas for each case, so pixels left by the previous state cannot satisfy this
        // one.
        canvas = RasterCanvas(240, 120, Untouched);
        Paint(1, 0, cell, c.state);
        // The glyph's block starts 3 pixels right of and below the corner.
        EXPECT_EQ(canvas.Pixel(13, 23), c.text);
        // The pixels just left of and just above the glyph's first pixel must be background, so
        // the text begins no earlier than column 13 and row 23.
        EXPECT_EQ(canvas.Pixel(12, 23), c.background);
        EXPECT_EQ(canvas.Pixel(13, 22), c.background);
        EXPECT_EQ(canvas.Pixel(10, 20), c.background) << "no frame or focus dots survive";
        // A glyph is 6 pixels wide (ten take 60 in the clipping test), so the one glyph starting
        // at 13 ends before column 20, and the rest of the cell holds only background.
        EXPECT_TRUE(Uniform({20, 20, 131, 70}, c.background));
        EXPECT_EQ(canvas.Pixel(131, 20), Untouched);
        EXPECT_EQ(canvas.Pixel(10, 70), Untouched);
    }
}

TEST_F(CellPainter, ADarkWindowColourTakesTheWindowTextColourForOrdinaryText) {
    constexpr TColor Text = RGBColor(230, 231, 232);
    struct Case {
        const char* name;
        TColor window;
        bool dark;
    };
    // Luma 0.2126 R + 0.7152 G + 0.0722 B against one half of 255.
    const Case cases[] = {
        {"white", clWhite, false},
        {"near black", RGBColor(30, 30, 30), true},
        {"grey just under one half", RGBColor(127, 127, 127), true},
        {"grey just over one half", RGBColor(128, 128, 128), false},
        {"pure green is light", RGBColor(0, 255, 0), false},
        {"pure blue is dark", RGBColor(0, 0, 255), true},
        {"pure red is dark", RGBColor(255, 0, 0), true},
    };
    const TRect cell{10, 20, 131, 70};
    texts.cells[{1, 0}] = "A";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fourth colour is the window text colour, used for ordinary text only when the window
        // colour is dark.
        colors = {c.window, Fixed, Highlight, Text};
        // Worked against 127.5: grey 127 gives 127 and is dark, grey 128 gives 128 and is light;
        // pure green gives 182.4 (light), pure red 54.2 and pure blue 18.4 (both dark).
        EXPECT_EQ(IsDark(c.window), c.dark);
        const TColor expected = c.dark ? Text : clBlack;
        EXPECT_EQ(OrdinaryTextColor(colors), expected);
        canvas = RasterCanvas(240, 120, Untouched);
        Paint(1, 0, cell);
        EXPECT_EQ(canvas.Pixel(13, 23), expected);
        EXPECT_EQ(canvas.Pixel(12, 23), c.window);
        // A selected cell keeps its white text, whatever the theme.
        canvas = RasterCanvas(240, 120, Untouched);
        Paint(1, 0, cell, {true, false, false});
        EXPECT_EQ(canvas.Pixel(13, 23), clWhite);
    }
}

TEST_F(CellPainter, FocusedCellLooksLikeTheUnfocusedOne) {
    texts.cells[{0, 0}] = "042";
    for (bool selected : {false, true}) {
        RasterCanvas plain(240, 120, Untouched);
        canvas = RasterCanvas(240, 120, Untouched);
        Paint(0, 0, {0, 0, 30, 50}, {selected, false, false});
        // Copies the unfocused result before the canvas is replaced, so the two paints can be
        // compared pixel for pixel.
        plain = canvas;
        canvas = RasterCanvas(240, 120, Untouched);
        Paint(0, 0, {0, 0, 30, 50}, {selected, true, false});
        // Whole buffers are compared, so focus may change no pixel anywhere, inside the cell or
        // outside it.
        EXPECT_EQ(canvas.Pixels(), plain.Pixels()) << "selected " << selected;
    }
}

TEST_F(CellPainter, TextIsClippedAtTheCellEdge) {
    texts.cells[{0, 0}] = "WWWWWWWWWW"; // ten glyphs, 60 pixels, in a 30-pixel cell
    Paint(0, 0, {0, 0, 30, 50});
    // Glyphs start at x 3 and step 6 pixels, so the fifth spans x 27 to 32 and is cut at the
    // cell's right edge, 30.
    EXPECT_EQ(canvas.Pixel(29, 3), clBlack) << "glyph 5 reaches the last column";
    // Column 30 is the first outside the cell; it must stay Untouched on every row, though the
    // text would run on to x 63.
    for (int y = 0; y < 50; ++y) {
        EXPECT_EQ(canvas.Pixel(30, y), Untouched) << y;
    }
}

TEST_F(CellPainter, MissingIconShowsTheRedCrossOnSilver) {
    // No NOPE.SHP exists in the archive. The icon cell's own text is never drawn, and though the
    // state is selected and focused, the fill is silver rather than the highlight.
    texts.cells[{4, 0}] = "NOPE";
    texts.cells[{5, 0}] = "ignored";
    const TRect cell{2, 3, 96, 53}; // 94 x 50
    Paint(5, 0, cell, {true, true, false});

    // The first line: from the top-left corner to just before (Right, Bottom).
    EXPECT_EQ(canvas.Pixel(2, 3), clRed);
    // Half of 94 is 47 and half of 50 is 25, so the first diagonal passes through the cell's
    // middle pixel (49, 28).
    EXPECT_EQ(canvas.Pixel(2 + 47, 3 + 25), clRed);
    EXPECT_EQ(canvas.Pixel(95, 52), clRed);
    EXPECT_EQ(canvas.Pixel(96, 53), Untouched);
    // The second: from just below the bottom-left corner to just before (Right, Top).
    EXPECT_EQ(canvas.Pixel(2, 53), clRed);
    // The second diagonal starts at y 53, the cell's Bottom, one row outside the rect; the column
    // loop counts rows 3 to 52 only.
    EXPECT_EQ(canvas.Pixel(1, 53), Untouched);
    EXPECT_EQ(canvas.Pixel(95, 4), clRed);
    EXPECT_EQ(canvas.Pixel(96, 3), Untouched);
    // Each line puts one pixel in every column it crosses; the rest is silver.
    for (int x = 2; x < 96; ++x) {
        int red = 0;
        int silver = 0;
        for (int y = 3; y < 53; ++y) {
            red += canvas.Pixel(x, y) == clRed;
            silver += canvas.Pixel(x, y) == clSilver;
        }
        EXPECT_GE(red, 1) << x;
        EXPECT_LE(red, 2) << x;
        EXPECT_EQ(red + silver, 50) << "column " << x << " holds only silver and red";
    }
}

TEST_F(CellPainter, IconCellShowsTheCurrentFrameOfTheRowsIcon) {
    texts.cells[{4, 1}] = "tank"; // case is ignored by the lookup
    const TRect cell{10, 50, 104, 100};
    // The first, second and last of the nine frames.
    for (int frame : {1, 2, 9}) {
        SCOPED_TRACE(frame);
        frameIndex = frame;
        canvas = RasterCanvas(240, 120, Untouched);
        // Selected, yet the icon cell is filled with silver, not the highlight.
        Paint(5, 1, cell, {true, false, false});
        // Origin (12, 52); FrameLeft 1; the first row one pixel below the origin.
        const TColor colour = IconPalette[10 * frame];
        EXPECT_EQ(canvas.Pixel(13, 53), colour);
        EXPECT_EQ(canvas.Pixel(15, 53), colour);
        EXPECT_EQ(canvas.Pixel(16, 53), clSilver) << "skipped pixel keeps the fill";
        EXPECT_EQ(canvas.Pixel(17, 53), IconPalette[0]) << "colour 0 is painted black";
        EXPECT_EQ(canvas.Pixel(12, 53), clSilver);
        EXPECT_EQ(canvas.Pixel(13, 52), clSilver);
        EXPECT_EQ(canvas.Pixel(10, 50), clSilver) << "no cross";
        EXPECT_EQ(canvas.Pixel(10, 100), Untouched);
    }
}

TEST_F(CellPainter, FoundIconThatDrawsNothingLeavesPlainSilver) {
    struct Case {
        const char* name;
        const char* icon;
        int frame;
    };
    // No cross in any of these, because each icon is found and simply draws nothing; the empty
    // name finds .SHP, and frame 0 draws nothing from it.
    const Case cases[] = {
        {"frame count 8", "EIGHT", 1},
        {"entry of length 0", "EMPTY", 1},
        {"view 0, before the first listing", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas = RasterCanvas(240, 120, Untouched);
        // Each case overwrites the same column-4 text, so no case's icon name carries into the
        // next.
        texts.cells[{4, 0}] = c.icon;
        frameIndex = c.frame;
        Paint(5, 0, {0, 0, 94, 50});
        EXPECT_TRUE(Uniform({0, 0, 94, 50}, clSilver));
        EXPECT_EQ(canvas.Pixel(0, 50), Untouched);
    }
}

TEST_F(CellPainter, CrossInASmallCellHitsExactlyTheNearestPixels) {
    // A 5 x 3 cell at (1, 1); the lines' exact heights at each column are
    // 0, .6, 1.2, 1.8, 2.4 from the top and from the bottom, rounded.
    texts.cells[{4, 0}] = "NOPE";
    // A canvas just larger than the cell, so the pixels around it can be checked too.
    canvas = RasterCanvas(8, 6, Untouched);
    // The cell rect {1, 1, 6, 4} is 5 by 3. At x 4 the exact height is 1.8, rounded to 2, so the
    // first line is at y 1 + 2 = 3 and the second at y 4 - 2 = 2.
    Paint(5, 0, {1, 1, 6, 4});
    // First line (1,1) (2,2) (3,2) (4,3) (5,3); second (1,4) (2,3) (3,3) (4,2) (5,2).
    const char* expected[] = {
        "........", // R red, s silver, . untouched
        ".Rssss..", //
        ".sRRRR..", //
        ".sRRRR..", //
        ".R......", // the second line starts just below the bottom-left corner
        "........", //
    };
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const char want = expected[y][x];
            const TColor colour = want == 'R' ? clRed : want == 's' ? clSilver : Untouched;
            EXPECT_EQ(canvas.Pixel(x, y), colour) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_F(CellPainter, FetchErrorEndsThePaintOnSilverWithoutCross) {
    // BAD.SHP claims 4000 bytes that the archive does not have.
    writer::Bytes file = writer::ArchiveDirectory({{100, "BAD.SHP"}, {4100, "NEXT.SHP"}});
    writer::PutBytes(file, 100, writer::Bytes(50, 7));
    writer::WriteFileBytes(folder / "vostrel.dat", file);
    // A fresh GameData opens the replaced file in place of the fixture's archive.
    data = std::make_unique<GameData>();
    data->DataFolder = folder.Path().string();
    data->OpenArchive();

    texts.cells[{4, 0}] = "bad";
    try {
        Paint(5, 0, {0, 0, 94, 50});
        ADD_FAILURE() << "expected the read error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    // The silver fill is drawn before the failing fetch, so it survives the exception, and no
    // cross follows.
    EXPECT_TRUE(Uniform({0, 0, 94, 50}, clSilver));
    EXPECT_EQ(canvas.Pixel(0, 50), Untouched);
}

TEST_F(CellPainter, EmptyIconNameFindsOnlyTheEntryNamedJustTheSuffix) {
    // Before any listing the icon name is empty and the key is ".SHP".
    Paint(5, 1, {0, 0, 94, 50});
    EXPECT_EQ(canvas.Pixel(3, 3), IconPalette[10]);
    EXPECT_EQ(canvas.Pixel(0, 50), Untouched) << "no cross";
}

} // namespace
} // namespace qm
