// The raster canvas is the reference the other tests read pixels from, so
// its own edges, clipping and line rule are pinned here.

#include <climits>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "render/line.h"
#include "render/raster_canvas.h"

namespace qm {
namespace {

// A fresh canvas is expected to hold this colour everywhere, so any pixel a test does not expect
// painted must still equal it.
constexpr TColor Background = clWhite;

// Every pixel: `inside(x, y)` ones in `colour`, the others the background.
void ExpectPixels(const RasterCanvas& canvas, const std::function<bool(int, int)>& inside,
                  TColor colour) {
    // Scans the whole canvas rather than only the expected shape, so a stray pixel anywhere fails.
    // The streamed coordinates say which pixel differs.
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            EXPECT_EQ(canvas.Pixel(x, y), inside(x, y) ? colour : Background)
                << "at (" << x << ", " << y << ")";
        }
    }
}

// Rects are Left, Top, Right, Bottom, with Right and Bottom excluded. For example, {8, 7, 20, 20}
// on the 10 x 8 canvas paints only x 8 and 9 on row 7. The INT_MIN/INT_MAX case must clip to the
// whole canvas without overflowing. Rects with zero width or with Left above Right paint nothing.
TEST(RasterCanvas, FillRectExcludesRightAndBottomAndClips) {
    struct Case {
        TRect rect;
        int left, top, right, bottom; // expected painted area, half-open
    };
    const Case cases[] = {
        {{2, 3, 5, 7}, 2, 3, 5, 7},    {{-5, -5, 3, 2}, 0, 0, 3, 2},
        {{8, 7, 20, 20}, 8, 7, 10, 8}, {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, 0, 10, 8},
        {{4, 4, 4, 6}, 0, 0, 0, 0}, // empty
        {{6, 4, 3, 6}, 0, 0, 0, 0}, // inverted
    };
    for (const Case& c : cases) {
        // Each case gets a new canvas so no earlier fill leaks into its check.
        RasterCanvas canvas(10, 8);
        canvas.SetBrushColor(clRed);
        canvas.FillRect(c.rect);
        ExpectPixels(
            canvas,
            [&](int x, int y) { return x >= c.left && x < c.right && y >= c.top && y < c.bottom; },
            clRed);
    }
}

// The frame takes the brush colour and lies on the rect's outermost pixels: columns 1 and Right -
// 1 = 6, and rows 2 and Bottom - 1 = 5.
TEST(RasterCanvas, FrameRectIsOnePixelInsideTheRect) {
    RasterCanvas canvas(10, 8);
    canvas.SetBrushColor(clBlack);
    canvas.FrameRect({1, 2, 7, 6});
    ExpectPixels(
        canvas,
        [](int x, int y) {
            const bool inRect = x >= 1 && x < 7 && y >= 2 && y < 6;
            return inRect && (x == 1 || x == 6 || y == 2 || y == 5);
        },
        clBlack);
}

// The focus rect XORs pixels with 0x00FFFFFF rather than painting a colour, which is why drawing
// it twice must restore the canvas.
TEST(RasterCanvas, FocusRectInvertsEveryOtherBorderPixelFromTheCorner) {
    const TRect rect{1, 1, 8, 6};
    RasterCanvas canvas(10, 8);
    canvas.DrawFocusRect(rect);
    ExpectPixels(
        canvas,
        [&](int x, int y) {
            const bool border =
                (x == 1 || x == 7 || y == 1 || y == 5) && x >= 1 && x < 8 && y >= 1 && y < 6;
            // The checkerboard is anchored at the top-left corner. (1, 1) has parity 0 and is
            // inverted, (2, 1) is not, and (7, 1) has parity 6 and is inverted.
            return border && (x - 1 + y - 1) % 2 == 0;
        },
        Background ^ 0x00FFFFFF);
    // Inverting again restores every pixel, corners and one-pixel rects included.
    canvas.DrawFocusRect(rect);
    // This rect is one column wide, so its left and right borders share column 3. Each pixel must
    // flip only once per call, or the pair of calls would not cancel.
    canvas.DrawFocusRect({3, 3, 4, 7});
    canvas.DrawFocusRect({3, 3, 4, 7});
    // This border lies wholly off the 10 x 8 canvas, so both calls must clip everything and change
    // nothing.
    canvas.DrawFocusRect({-3, -3, 20, 20});
    canvas.DrawFocusRect({-3, -3, 20, 20});
    // No pixel is inside, so the colour argument is never compared; every pixel must be back to
    // the background.
    ExpectPixels(
        canvas, [](int, int) { return false; }, 0);
}

// A one-pixel-wide or one-pixel-high rect has coinciding opposite borders. Each pixel must be
// inverted exactly once, since a second flip would cancel it. That leaves every even-parity pixel
// of the rect inverted.
TEST(RasterCanvas, ThinFocusRectsInvertEachBorderPixelOnce) {
    struct Case {
        const char* name;
        TRect rect;
    };
    const Case cases[] = {{"one pixel wide", {3, 1, 4, 6}},
                          {"one pixel high", {1, 3, 7, 4}},
                          {"one pixel", {4, 4, 5, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RasterCanvas canvas(10, 8);
        canvas.DrawFocusRect(c.rect);
        ExpectPixels(
            canvas,
            [&](int x, int y) {
                return x >= c.rect.Left && x < c.rect.Right && y >= c.rect.Top &&
                       y < c.rect.Bottom && (x - c.rect.Left + y - c.rect.Top) % 2 == 0;
            },
            Background ^ 0x00FFFFFF);
    }
}

// TextRect first fills the whole rect with the brush, then draws glyph cells 5 pixels wide every 6
// pixels from x = 1. The cell at 13 covers 13 to 17, but only 13 to 15 fall inside Right = 16. The
// cell at 19 is wholly outside the rect.
TEST(RasterCanvas, TextRectFillsThenClipsGlyphsToTheRect) {
    RasterCanvas canvas(20, 12);
    canvas.SetBrushColor(clSilver);
    canvas.SetFontColor(clBlack);
    // Glyphs at x 1, 7 (blank), 13 and 19; the rect ends at column 16 and row 6.
    canvas.TextRect({0, 0, 16, 6}, 1, 2, "A BC");
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inRect = x < 16 && y < 6;
            const bool inGlyph = y >= 2 && ((x >= 1 && x < 6) || (x >= 13 && x < 18));
            // Outside the rect the canvas keeps the background even where a glyph would reach.
            // Inside, glyph pixels take the font colour and the rest take the brush colour.
            const TColor want = !inRect ? Background : inGlyph ? clBlack : clSilver;
            EXPECT_EQ(canvas.Pixel(x, y), want) << "at (" << x << ", " << y << ")";
        }
    }
}

// The first glyph starts at x = -3 and covers -3 to 1, leaving columns 0 and 1 visible. The second
// covers 3 to 7. Column 2 is the one-pixel gap between cells. Both glyphs fill rows 0 to 3 despite
// starting at y = -4.
TEST(RasterCanvas, TextRectClipsToTheCanvas) {
    RasterCanvas canvas(8, 4);
    canvas.SetBrushColor(clSilver);
    canvas.SetFontColor(clRed);
    canvas.TextRect({-10, -10, 100, 100}, -3, -4, "XX");
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inGlyph = (x < 2) || (x >= 3 && x < 8);
            EXPECT_EQ(canvas.Pixel(x, y), inGlyph ? clRed : clSilver)
                << "at (" << x << ", " << y << ")";
        }
    }
}

// LineTo paints the start pixel but not the end pixel, then leaves the pen at the end. The next
// segment therefore begins at (6, 1) and paints it itself. A zero-length LineTo paints not even
// its start.
TEST(RasterCanvas, LineToExcludesTheEndPointAndMovesThePen) {
    RasterCanvas canvas(10, 6);
    canvas.SetPenColor(clRed);
    canvas.MoveTo(2, 1);
    canvas.LineTo(6, 1); // 2..5
    canvas.LineTo(6, 4); // from the pen at (6, 1): rows 1..3
    canvas.MoveTo(8, 5);
    canvas.LineTo(4, 5); // leftwards: 8 down to 5
    canvas.LineTo(4, 5); // zero length: nothing
    ExpectPixels(
        canvas,
        [](int x, int y) {
            return (y == 1 && x >= 2 && x <= 5) || (x == 6 && y >= 1 && y <= 3) ||
                   (y == 5 && x >= 5 && x <= 8);
        },
        clRed);
}

// Endpoints at the int extremes must be clipped without arithmetic overflow. SetPixel outside
// 0..Width-1 and 0..Height-1 must be ignored, which leaves row 0 unpainted.
TEST(RasterCanvas, LineToClipsFarOutsideTheCanvas) {
    RasterCanvas canvas(4, 3);
    canvas.SetPenColor(clBlack);
    canvas.MoveTo(INT_MIN, 1);
    canvas.LineTo(INT_MAX, 1);
    canvas.SetPixel(-1, 0, clRed);
    canvas.SetPixel(4, 0, clRed);
    canvas.SetPixel(0, 3, clRed);
    ExpectPixels(
        canvas, [](int, int y) { return y == 1; }, clBlack);
}

// Both lines run 94 columns and 50 rows, so x leads. Each of columns 0 to 93 gets exactly one
// pixel, neighbouring columns differ by at most one row, and column 94 holds only the excluded end
// point.
TEST(RasterCanvas, DiagonalsPaintOnePixelPerColumnFromStartToBeforeEnd) {
    struct Case {
        int x0, y0, x1, y1;
    };
    for (const Case& c : {Case{0, 0, 94, 50}, Case{0, 50, 94, 0}}) {
        SCOPED_TRACE(testing::Message() << "to (" << c.x1 << ", " << c.y1 << ")");
        RasterCanvas canvas(95, 51);
        canvas.SetPenColor(clBlack);
        canvas.MoveTo(c.x0, c.y0);
        canvas.LineTo(c.x1, c.y1);
        EXPECT_EQ(canvas.Pixel(c.x0, c.y0), clBlack);
        EXPECT_EQ(canvas.Pixel(c.x1, c.y1), Background);
        int previous = c.y0;
        for (int x = 0; x <= 94; ++x) {
            std::vector<int> painted;
            for (int y = 0; y <= 50; ++y) {
                if (canvas.Pixel(x, y) == clBlack) {
                    painted.push_back(y);
                }
            }
            if (x == 94) {
                EXPECT_TRUE(painted.empty());
                continue;
            }
            ASSERT_EQ(painted.size(), 1u) << "column " << x;
            EXPECT_LE(std::abs(painted[0] - previous), 1) << "column " << x; // no gaps
            previous = painted[0];
        }
        // The same pixels ForEachLinePixel names.
        int count = 0;
        // LineTo and ForEachLinePixel must name the same set. Each of the 94 visited pixels must
        // be black, and the column check already allows exactly 94 black pixels.
        ForEachLinePixel(c.x0, c.y0, c.x1, c.y1, [&](int x, int y) {
            EXPECT_EQ(canvas.Pixel(x, y), clBlack);
            ++count;
        });
        EXPECT_EQ(count, 94);
    }
}

} // namespace
} // namespace qm
