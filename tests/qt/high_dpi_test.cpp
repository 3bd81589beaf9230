// Two device pixels per pixel, as a screen of scale factor 2 paints: text and
// lines at the device's resolution, icon pixels as whole 2 x 2 blocks. The
// pictures are painted into images of device pixel ratio 2, which is what the
// window's painter works in at that scale (grab() then gives twice the size).

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "qt/main_window.h"
#include "qt/painter_canvas.h"
#include "qt/string_grid.h"
#include "render/raster_canvas.h"
#include "window_fixtures.h"

namespace qm::qt {
namespace {

constexpr int Scale = 2;
constexpr int W = 100;
constexpr int H = 60;

TColor PixelOf(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// What a canvas of W x H pixels paints into an image of twice its size.
QImage PaintedAtScale(const std::function<void(Canvas&)>& draw, TColor background = clWhite) {
    static PaintScratch scratch;
    QImage image(W * Scale, H * Scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(Scale);
    image.fill(QColor(RedOf(background), GreenOf(background), BlueOf(background)));
    {
        QPainter painter(&image);
        QPainterCanvas canvas(painter, WindowFont(), QRect(0, 0, W, H), scratch);
        draw(canvas);
    }
    return image;
}

TEST(HighDpi, TextStemsAreSolidWithAtMostOneBlendedPixelOnEachSide) {
    const QImage image = PaintedAtScale([](Canvas& c) {
        c.SetBrushColor(clWhite);
        c.SetFontColor(clBlack);
        c.TextRect({0, 0, W, 20}, 3, 3, "lIl");
    });
    int stemRows = 0;
    int edgeRuns = 0; // across a glyph's top or bottom: inked but nowhere solid
    for (int y = 0; y < image.height(); ++y) {
        int stems = 0;
        for (int x = 0; x < image.width();) {
            if (PixelOf(image, x, y) == clWhite) {
                ++x;
                continue;
            }
            int end = x;
            bool solid = false;
            while (end < image.width() && PixelOf(image, end, y) != clWhite) {
                solid = solid || PixelOf(image, end, y) == clBlack;
                ++end;
            }
            if (!solid) {
                ++edgeRuns;
            } else {
                // A stem: solid inside, blended at most at its two ends.
                for (int inner = x + 1; inner < end - 1; ++inner) {
                    EXPECT_EQ(PixelOf(image, inner, y), clBlack) << inner << "," << y;
                }
                ++stems;
            }
            x = end;
        }
        stemRows += stems == 3;
    }
    EXPECT_LE(edgeRuns, 2 * 3);
    // The glyphs are drawn at the device's size, not at one pixel and doubled.
    const int fontHeight = QFontMetrics(WindowFont()).height();
    EXPECT_GT(stemRows, fontHeight);
}

TEST(HighDpi, IconPixelsAndRunsAreWholeTwoByTwoBlocks) {
    const auto draw = [](Canvas& c) {
        c.SetPixel(0, 0, clRed);
        c.SetPixel(5, 7, RGBColor(10, 20, 30));
        c.SetPixel(W - 1, H - 1, clBlack);
        c.SetPenColor(RGBColor(200, 100, 50));
        c.MoveTo(10, 20);
        c.LineTo(40, 20);
        c.MoveTo(-5, 21);
        c.LineTo(W + 5, 21);
        c.SetBrushColor(clSilver);
        c.FillRect({60, 30, 70, 35});
    };
    const QImage image = PaintedAtScale(draw);
    RasterCanvas raster(W, H, clWhite);
    draw(raster);
    int differing = 0;
    for (int y = 0; y < H * Scale; ++y) {
        for (int x = 0; x < W * Scale; ++x) {
            if (PixelOf(image, x, y) != raster.Pixel(x / Scale, y / Scale) && differing++ < 3) {
                ADD_FAILURE() << "device pixel " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

// Each line of the cross alone: in every device column it crosses, one run
// of red as thick as a pixel, touching the run of the column before along an
// edge, never only at a corner.
TEST(HighDpi, TheCrossOfAMissingIconIsContinuous) {
    const TRect cell{2, 3, 96, 53};
    struct Line {
        const char* Name;
        int X0, Y0, X1, Y1;
    };
    const Line lines[] = {{"down", cell.Left, cell.Top, cell.Right, cell.Bottom},
                          {"up", cell.Left, cell.Bottom, cell.Right, cell.Top}};
    for (const Line& line : lines) {
        SCOPED_TRACE(line.Name);
        const QImage image = PaintedAtScale(
            [&](Canvas& c) {
                c.SetPenColor(clRed);
                c.MoveTo(line.X0, line.Y0);
                c.LineTo(line.X1, line.Y1);
            },
            clSilver);
        int lastTop = -1;
        int lastBottom = -1;
        for (int x = 0; x < image.width(); ++x) {
            std::vector<int> red;
            for (int y = 0; y < image.height(); ++y) {
                if (PixelOf(image, x, y) == clRed) {
                    red.push_back(y);
                } else {
                    ASSERT_EQ(PixelOf(image, x, y), clSilver);
                }
            }
            const bool crossed = x >= cell.Left * Scale && x < cell.Right * Scale;
            if (!crossed) {
                EXPECT_TRUE(red.empty()) << "column " << x;
                continue;
            }
            ASSERT_EQ(red.size(), static_cast<std::size_t>(Scale)) << "column " << x;
            ASSERT_EQ(red.back() - red.front(), Scale - 1) << "column " << x;
            if (lastTop >= 0) {
                EXPECT_LE(red.front(), lastBottom) << "column " << x;
                EXPECT_GE(red.back(), lastTop) << "column " << x;
            }
            lastTop = red.front();
            lastBottom = red.back();
        }
        // It starts on its first corner's device pixel.
        EXPECT_EQ(PixelOf(image, line.X0 * Scale, line.Y0 * Scale), clRed);
    }
}

TEST(HighDpi, GridLinesAreOneDevicePixelAndCellsKeepTheirPlaces) {
    test_support::CapturedErrors captured;
    ErrorDisplay errors{"quillmark", captured.Presenter()};
    PaintFailures failures;
    TStringGrid grid{errors, failures, {30, 121, 135, 127, 57, 94}, 50, 2};
    grid.resize(640, 240);
    const TColor cellColour = RGBColor(10, 200, 30);
    grid.OnDrawCell = [&](Canvas& canvas, int, int, const TRect& rect, TGridDrawState) {
        canvas.SetBrushColor(cellColour);
        canvas.FillRect(rect);
    };
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QWidget& view = *grid.viewport();
    QImage plain(view.size(), QImage::Format_RGB32);
    view.render(&plain);
    const TColor line = PixelOf(plain, 30, 10);
    const TColor base = PixelOf(plain, plain.width() - 1, plain.height() - 1);
    ASSERT_NE(line, base);
    ASSERT_NE(line, cellColour);

    QImage image(view.size() * Scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(Scale);
    view.render(&image);
    const int linesBottom = 2 * 51; // below two rows
    // The line right of column 0 and the one below row 0, each one device
    // pixel, then the grid's background up to the next cell; whole where
    // they cross.
    for (int y = 0; y < linesBottom * Scale; ++y) {
        SCOPED_TRACE(y);
        const bool onRowLine = y == 50 * Scale || y == 101 * Scale;
        const bool inRowStrip = y == 50 * Scale + 1 || y == 101 * Scale + 1;
        EXPECT_EQ(PixelOf(image, 30 * Scale, y), line);
        EXPECT_EQ(PixelOf(image, 30 * Scale + 1, y), onRowLine ? line : base);
        EXPECT_EQ(PixelOf(image, 30 * Scale - 1, y),
                  onRowLine ? line : (inRowStrip ? base : cellColour));
    }
    for (int x = 0; x < 30 * Scale; ++x) {
        EXPECT_EQ(PixelOf(image, x, 50 * Scale), line) << x;
        EXPECT_EQ(PixelOf(image, x, 50 * Scale + 1), base) << x;
        EXPECT_EQ(PixelOf(image, x, 50 * Scale - 1), cellColour) << x;
        EXPECT_EQ(PixelOf(image, x, 51 * Scale), cellColour) << x;
    }
}

} // namespace
} // namespace qm::qt
