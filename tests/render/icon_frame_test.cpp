// Frame drawer: the row commands pixel by pixel, the header rules, and
// damaged images. The canvas background is white, which no palette entry is,
// so every painted pixel shows.

#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "render/icon_frame.h"
#include "render/palette.h"
#include "render/raster_canvas.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

using writer::EncodeRawIcon;
using writer::RawFrame;
using Bytes = std::vector<std::uint8_t>;

// (x, y) -> colour byte.
using PixelMap = std::map<std::pair<int, int>, int>;

// Every pixel of the canvas: the listed ones in their palette colour, all
// others still the white background.
void ExpectPixels(const RasterCanvas& canvas, const PixelMap& expected) {
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const auto it = expected.find({x, y});
            const TColor want = it == expected.end() ? clWhite : IconPalette[it->second];
            EXPECT_EQ(canvas.Pixel(x, y), want) << "at (" << x << ", " << y << ")";
        }
    }
}

bool IsBlank(const RasterCanvas& canvas) {
    for (const TColor c : canvas.Pixels()) {
        if (c != clWhite) {
            return false;
        }
    }
    return true;
}

// An image that ends with frame 1's row data; the other entries point at
// offset 0.
Bytes OneFrameImage(const RawFrame& frame) {
    return EncodeRawIcon({frame});
}

struct RowCase {
    const char* name;
    std::int32_t left;
    std::int32_t bottom; // FrameTop is 0
    Bytes rowData;
    // Painted pixels as (column from X, row from Y) -> colour byte.
    std::vector<std::pair<std::pair<int, int>, int>> painted;
};

TEST(DrawIconFrame, RowCommandsPaintExactlyTheirPixels) {
    const RowCase cases[] = {
        {"run of two", 0, 0, {0x04, 0x05, 0x00}, {{{0, 1}, 5}, {{1, 1}, 5}}},
        {"literal of one", 0, 0, {0x03, 0x07, 0x00}, {{{0, 1}, 7}}},
        {"skip one, then one pixel", 0, 0, {0x02, 0x03, 0x09, 0x00}, {{{1, 1}, 9}}},
        {"skip of zero moves nothing", 0, 0, {0x01, 0x00, 0x03, 0x09, 0x00}, {{{0, 1}, 9}}},
        {"skip ten, literal of three",
         0,
         0,
         {0x01, 0x0A, 0x07, 0x01, 0x02, 0x03, 0x00},
         {{{10, 1}, 1}, {{11, 1}, 2}, {{12, 1}, 3}}},
        {"empty row, then another", 0, 1, {0x00, 0x04, 0x05, 0x00}, {{{0, 2}, 5}, {{1, 2}, 5}}},
        {"colour 0 is black, not transparent", 0, 0, {0x03, 0x00, 0x00}, {{{0, 1}, 0}}},
        {"run then literal continue from the run's end",
         2,
         0,
         {0x06, 0x08, 0x05, 0x0B, 0x0C, 0x00},
         {{{2, 1}, 8}, {{3, 1}, 8}, {{4, 1}, 8}, {{5, 1}, 11}, {{6, 1}, 12}}},
        {"each row starts again at FrameLeft",
         3,
         1,
         {0x02, 0x03, 0x04, 0x00, 0x03, 0x06, 0x00},
         {{{4, 1}, 4}, {{3, 2}, 6}}},
    };
    constexpr int X = 4;
    constexpr int Y = 2;
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        RasterCanvas canvas(24, 8);
        EXPECT_TRUE(
            DrawIconFrame(X, Y, 1, canvas, OneFrameImage({c.left, 0, c.bottom, c.rowData})));
        PixelMap expected;
        for (const auto& [at, colour] : c.painted) {
            expected[{X + at.first, Y + at.second}] = colour;
        }
        ExpectPixels(canvas, expected);
    }
}

TEST(DrawIconFrame, RunsAreLinesInThePenColourAndLiteralsSinglePixels) {
    // The pen is placed at each command's position before its byte is read.
    struct Recorder : Canvas {
        std::vector<std::string> calls;
        TColor pen = clWhite;
        void SetFontColor(TColor) override {}
        void SetBrushColor(TColor) override {}
        void SetPenColor(TColor c) override {
            pen = c;
            calls.push_back("pen " + std::to_string(c));
        }
        TColor PenColor() const override { return pen; }
        void FillRect(const TRect&) override {}
        void FrameRect(const TRect&) override {}
        void DrawFocusRect(const TRect&) override {}
        void TextRect(const TRect&, int, int, std::string_view) override {}
        void MoveTo(int x, int y) override {
            calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        }
        void LineTo(int x, int y) override {
            calls.push_back("line " + std::to_string(x) + "," + std::to_string(y));
        }
        void SetPixel(int x, int y, TColor c) override {
            calls.push_back("pixel " + std::to_string(x) + "," + std::to_string(y) + " " +
                            std::to_string(c));
        }
    };
    Recorder recorder;
    EXPECT_TRUE(DrawIconFrame(10, 20, 1, recorder,
                              OneFrameImage({0, 0, 0, {0x02, 0x04, 0x05, 0x03, 0x07, 0x00}})));
    const std::vector<std::string> expected = {
        "move 10,21", "move 11,21", "pen " + std::to_string(IconPalette[5]),
        "line 13,21", "move 13,21", "pixel 13,21 " + std::to_string(IconPalette[7]),
        "move 14,21",
    };
    EXPECT_EQ(recorder.calls, expected);
}

TEST(DrawIconFrame, RefusesAnyCountButNine) {
    const std::uint32_t counts[] = {0, 8, 10, 0x01000009u /* bytes 09 00 00 01 */, 0xFFFFFFFFu};
    const RawFrame frame{0, 0, 0, {0x04, 0x05, 0x00}};
    for (const std::uint32_t count : counts) {
        SCOPED_TRACE(count);
        RasterCanvas canvas(8, 4);
        std::vector<RawFrame> frames(9, frame);
        EXPECT_FALSE(DrawIconFrame(0, 0, 1, canvas, EncodeRawIcon(frames, count)));
        EXPECT_TRUE(IsBlank(canvas));
    }
}

TEST(DrawIconFrame, RefusesFrameNumbersOutsideOneToNine) {
    const Bytes image =
        EncodeRawIcon(std::vector<RawFrame>(9, RawFrame{0, 0, 0, {0x04, 0x05, 0x00}}));
    for (const int frame : {0, 10, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(frame);
        RasterCanvas canvas(8, 4);
        EXPECT_FALSE(DrawIconFrame(0, 0, frame, canvas, image));
        EXPECT_TRUE(IsBlank(canvas));
    }
}

// Painted rows of a one-column canvas after drawing rows of one pixel each.
std::vector<int> PaintedRows(const RasterCanvas& canvas) {
    std::vector<int> rows;
    for (int y = 0; y < canvas.Height(); ++y) {
        if (canvas.Pixel(0, y) != clWhite) {
            rows.push_back(y);
        }
    }
    return rows;
}

std::vector<int> Range(int first, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(first + i);
    }
    return v;
}

TEST(DrawIconFrame, RowOffsetDependsOnBottomAboveFifty) {
    struct Case {
        std::int32_t top, bottom;
        int firstRowFromY, rowCount;
        int rowsAfter = 0; // rows stored past the frame's, as the next frame's would be
    };
    const Case cases[] = {
        {10, 50, 11, 41}, // FrameTop applies
        {10, 51, 1, 42},  // FrameTop ignored, count still from it
        {10, 51, 1, 42, 5}, {-3, 5, -2, 9}, {0, 0, 1, 1},
    };
    constexpr int Y = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " bottom " << c.bottom);
        Bytes rows;
        for (int r = 0; r < c.rowCount + c.rowsAfter; ++r) {
            rows.insert(rows.end(), {0x03, 0x07, 0x00});
        }
        RasterCanvas canvas(1, 70);
        EXPECT_TRUE(DrawIconFrame(0, Y, 1, canvas, OneFrameImage({0, c.top, c.bottom, rows})));
        EXPECT_EQ(PaintedRows(canvas), Range(Y + c.firstRowFromY, c.rowCount));
    }
}

TEST(DrawIconFrame, NoRowsWhenBottomIsAboveTop) {
    for (const auto& [top, bottom] : {std::pair{5, 4}, {5, 3}, {INT32_MAX, INT32_MIN}}) {
        RasterCanvas canvas(8, 8);
        EXPECT_TRUE(
            DrawIconFrame(1, 1, 1, canvas, OneFrameImage({0, top, bottom, {0x04, 0x05, 0x00}})));
        EXPECT_TRUE(IsBlank(canvas));
    }
}

TEST(DrawIconFrame, NegativeLeftPaintsLeftOfOrigin) {
    RasterCanvas canvas(10, 3);
    // A literal of four pixels starting three left of X = 5.
    EXPECT_TRUE(DrawIconFrame(5, 0, 1, canvas,
                              OneFrameImage({-3, 0, 0, {0x09, 0x01, 0x02, 0x03, 0x04, 0x00}})));
    ExpectPixels(canvas, {{{2, 1}, 1}, {{3, 1}, 2}, {{4, 1}, 3}, {{5, 1}, 4}});

    // Further left than the surface: what lies outside it is clipped there.
    RasterCanvas clipped(10, 3);
    EXPECT_TRUE(DrawIconFrame(1, 0, 1, clipped,
                              OneFrameImage({-3, 0, 0, {0x09, 0x01, 0x02, 0x03, 0x04, 0x00}})));
    ExpectPixels(clipped, {{{0, 1}, 3}, {{1, 1}, 4}});
}

TEST(DrawIconFrame, FrameNumbersIndexTheTableByEightBytes) {
    std::vector<RawFrame> frames;
    for (int k = 1; k <= 9; ++k) {
        frames.push_back({0, 0, 0, {0x03, static_cast<std::uint8_t>(20 + k), 0x00}});
    }
    Bytes image = EncodeRawIcon(frames);
    ASSERT_EQ(ReadU32LE(&image[8]), writer::IconImageHeaderSize); // frame 1 comes first
    // The unused second half of every entry is not read.
    for (int k = 1; k <= 9; ++k) {
        WriteU32LE(&image[8 * k + 4], 0xFFFFFFFFu);
    }
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        RasterCanvas canvas(1, 2);
        EXPECT_TRUE(DrawIconFrame(0, 0, k, canvas, image));
        EXPECT_EQ(canvas.Pixel(0, 1), IconPalette[20 + k]);
    }
    // Swap entries 1 (offset 8) and 9 (offset 72): frames 1 and 9 follow.
    const std::uint32_t first = ReadU32LE(&image[8]);
    const std::uint32_t ninth = ReadU32LE(&image[72]);
    WriteU32LE(&image[8], ninth);
    WriteU32LE(&image[72], first);
    RasterCanvas one(1, 2);
    RasterCanvas nine(1, 2);
    DrawIconFrame(0, 0, 1, one, image);
    DrawIconFrame(0, 0, 9, nine, image);
    EXPECT_EQ(one.Pixel(0, 1), IconPalette[29]);
    EXPECT_EQ(nine.Pixel(0, 1), IconPalette[21]);
}

TEST(DrawIconFrame, LeavesThePenInTheLastRunsColour) {
    RasterCanvas canvas(16, 4);
    canvas.SetPenColor(clRed);
    // Runs in 5 then 9, then a literal in 2: the literal does not touch the pen.
    EXPECT_TRUE(
        DrawIconFrame(0, 0, 1, canvas,
                      OneFrameImage({0, 0, 1, {0x04, 0x05, 0x00, 0x06, 0x09, 0x03, 0x02, 0x00}})));
    EXPECT_EQ(canvas.PenColor(), IconPalette[9]);

    RasterCanvas noRuns(16, 4);
    noRuns.SetPenColor(clRed);
    EXPECT_TRUE(DrawIconFrame(0, 0, 1, noRuns, OneFrameImage({0, 0, 0, {0x03, 0x02, 0x00}})));
    EXPECT_EQ(noRuns.PenColor(), clRed);
}

// Damaged images: `image` cut to `length` bytes. The bytes after the cut
// stay in the vector, so a read past the span would paint them.
struct TruncatedCase {
    const char* name;
    Bytes image;
    std::size_t length;
    bool result;
    PixelMap painted; // canvas coordinates, origin (0, 0)
    FrameDamage damage;
};

Bytes WithFrameOffset(Bytes image, std::uint32_t offset) {
    WriteU32LE(&image[8], offset);
    return image;
}

TEST(DrawIconFrame, TruncatedImagesStopWhereTheyRunOut) {
    // Six rows claimed, two stored.
    const Bytes good = OneFrameImage({0, 0, 5, {0x04, 0x05, 0x00, 0x07, 0x01, 0x02, 0x03, 0x00}});
    const std::size_t row1 = 80 + 24; // row data of frame 1
    // Two rows claimed and stored; the image is cut before the last end byte.
    const Bytes twoRows = OneFrameImage({0, 0, 1, {0x04, 0x05, 0x00, 0x03, 0x06, 0x00}});
    constexpr auto Header = FrameDamage::ShorterThanHeader;
    constexpr auto Past = FrameDamage::FramePastData;
    constexpr auto RunOut = FrameDamage::RowsRunOut;
    const TruncatedCase cases[] = {
        {"empty image", good, 0, false, {}, Header},
        {"cut inside FrameCount", good, 7, false, {}, Header},
        {"cut inside the frame table", good, 79, false, {}, Header},
        {"frame offset at the end",
         WithFrameOffset(good, static_cast<std::uint32_t>(good.size())),
         good.size(),
         true,
         {},
         Past},
        {"frame offset far past the end",
         WithFrameOffset(good, 0xFFFFFFF0u),
         good.size(),
         true,
         {},
         Past},
        {"frame header cut", good, 80 + 23, true, {}, Past},
        {"no row data", good, row1, true, {}, RunOut},
        {"run without its colour byte", good, row1 + 1, true, {}, RunOut},
        {"row without its end byte", good, row1 + 2, true, {{{0, 1}, 5}, {{1, 1}, 5}}, RunOut},
        {"literal cut after one colour",
         good,
         row1 + 5,
         true,
         {{{0, 1}, 5}, {{1, 1}, 5}, {{0, 2}, 1}},
         RunOut},
        {"fewer rows than the count",
         good,
         good.size(),
         true,
         {{{0, 1}, 5}, {{1, 1}, 5}, {{0, 2}, 1}, {{1, 2}, 2}, {{2, 2}, 3}},
         RunOut},
        {"skip without its count", OneFrameImage({0, 0, 0, {0x01}}), row1 + 1, true, {}, RunOut},
        // The end byte stays in the vector past the cut: reading it would
        // take the image for whole.
        {"last row without only its end byte",
         twoRows,
         twoRows.size() - 1,
         true,
         {{{0, 1}, 5}, {{1, 1}, 5}, {{0, 2}, 6}},
         RunOut},
    };
    for (const TruncatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        RasterCanvas canvas(8, 6);
        FrameReport report;
        EXPECT_EQ(DrawIconFrame(0, 0, 1, canvas, ByteSpan(c.image).first(c.length), &report),
                  c.result);
        ExpectPixels(canvas, c.painted);
        EXPECT_EQ(report.Damage, c.damage);
    }
}

TEST(DrawIconFrame, HugeRowCountEndsWithTheImage) {
    // 2^32 rows claimed, two stored: the drawer stops at the image's end.
    RasterCanvas canvas(4, 6);
    EXPECT_TRUE(DrawIconFrame(
        0, 0, 1, canvas,
        OneFrameImage({0, INT32_MIN, INT32_MAX, {0x04, 0x05, 0x00, 0x03, 0x06, 0x00}})));
    ExpectPixels(canvas, {{{0, 1}, 5}, {{1, 1}, 5}, {{0, 2}, 6}});
}

TEST(DrawIconFrame, ExtremeCoordinatesAreClippedWithoutOverflow) {
    const Bytes run{0x08, 0x05, 0x03, 0x06, 0x00}; // four pixels, then one
    struct Case {
        int X, Y;
        std::int32_t left, top, bottom;
    };
    const Case cases[] = {
        {INT_MAX, 0, INT32_MAX, 0, 0},  {INT_MIN, 0, INT32_MIN, 0, 0}, {0, INT_MAX, 0, 0, 0},
        {0, INT_MIN, 0, INT32_MIN, 50}, {INT_MAX - 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RasterCanvas canvas(4, 4);
        EXPECT_TRUE(
            DrawIconFrame(c.X, c.Y, 1, canvas, OneFrameImage({c.left, c.top, c.bottom, run})));
        EXPECT_TRUE(IsBlank(canvas));
    }
    // A run starting left of the surface is painted from column 0.
    RasterCanvas canvas(4, 3);
    EXPECT_TRUE(DrawIconFrame(-2, 0, 1, canvas, OneFrameImage({0, 0, 0, run})));
    ExpectPixels(canvas, {{{0, 1}, 5}, {{1, 1}, 5}, {{2, 1}, 6}});
}

} // namespace
} // namespace qm
