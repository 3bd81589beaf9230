// The QPainter canvas must put exactly the pixels the raster canvas puts.

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "qt/main_window.h"
#include "qt/painter_canvas.h"
#include "qt/pixel_batch.h"
#include "render/icon_frame.h"
#include "render/line.h"
#include "render/raster_canvas.h"
#include "writer/icon_writer.h"

namespace qm::qt {
namespace {

// One scratch for every canvas of these tests, as the grid keeps one.
PaintScratch& Scratch() {
    static PaintScratch scratch;
    return scratch;
}

// Target size for most tests. Backdrop splits it at W / 2 and H / 2, so the colour borders fall at
// x 32 and y 24.
constexpr int W = 64;
constexpr int H = 48;

// Reads a pixel back as a TColor from red, green and blue only. The comparison then ignores the
// alpha byte, which the RGB32 and premultiplied images both hold.
TColor PixelOf(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// One named sequence of canvas calls. The same Draw runs on both canvases, so they get identical
// calls, and Name labels any failure.
struct DrawCase {
    const char* Name;
    std::function<void(Canvas&)> Draw;
};

// TRect is Left, Top, Right, Bottom with the right and bottom edges excluded. The first fill
// covers x 0..31 over the full height. The second covers x 32..63, y 0..23. The bottom right
// quarter stays white.
void Backdrop(Canvas& c) {
    // A few colours under the drawing so that inversion and fills show.
    c.SetBrushColor(RGBColor(10, 200, 30));
    c.FillRect({0, 0, W / 2, H});
    c.SetBrushColor(RGBColor(120, 40, 250));
    c.FillRect({W / 2, 0, W, H / 2});
}

// Each case gets a fresh white RasterCanvas and a fresh white RGB32 image painted through
// QPainterCanvas. The backdrop and then the case are drawn on both. Every pixel of the two must
// agree.
TEST(PainterCanvas, PutsTheSamePixelsAsTheRasterCanvas) {
    const DrawCase cases[] = {
        {"fill",
         [](Canvas& c) {
             c.SetBrushColor(clRed);
             c.FillRect({3, 4, 20, 9});
         }},
        {"fill off the edges",
         [](Canvas& c) {
             c.SetBrushColor(clRed);
             c.FillRect({-5, -5, 3, 100});
         }},
        {"empty and inverted fills",
         [](Canvas& c) {
             c.SetBrushColor(clRed);
             // Zero width, because Right equals Left.
             c.FillRect({10, 10, 10, 20});
             // Right and Bottom lie before Left and Top. Both canvases must agree on what, if
             // anything, such rects draw.
             c.FillRect({20, 20, 5, 5});
         }},
        {"huge fill",
         [](Canvas& c) {
             c.SetBrushColor(clSilver);
             // Right minus Left is 4294967294, more than an int holds. Both canvases must still
             // cover exactly the W x H target.
             c.FillRect({-2147483647, -2147483647, 2147483647, 2147483647});
         }},
        {"frame",
         [](Canvas& c) {
             c.SetBrushColor(clBlack);
             c.FrameRect({2, 3, 30, 20});
         }},
        {"thin frames",
         [](Canvas& c) {
             c.SetBrushColor(clBlack);
             // One pixel wide, then one pixel high, then a frame running off the right and bottom
             // edges of the 64 x 48 target.
             c.FrameRect({5, 5, 6, 30});
             c.FrameRect({10, 5, 40, 6});
             c.FrameRect({50, 40, 70, 60});
         }},
        {"focus rects",
         [](Canvas& c) {
             // The third rect starts left of the target and ends below it, so only part of its
             // dotted border lands.
             c.DrawFocusRect({1, 1, 31, 21});
             c.DrawFocusRect({30, 10, 61, 45});
             c.DrawFocusRect({-3, 30, 20, 60});
         }},
        {"focus rect twice restores",
         [](Canvas& c) {
             // The same rect twice inverts the same pixels again. The result is checked only
             // against what the raster canvas makes of it.
             c.DrawFocusRect({4, 4, 50, 40});
             c.DrawFocusRect({4, 4, 50, 40});
         }},
        {"lines in every direction",
         [](Canvas& c) {
             // End points all round the centre (32, 24), covering shallow, steep, diagonal and
             // straight lines. The last point is the centre itself, a zero-length line.
             const int ends[][2] = {{60, 5}, {60, 40}, {40, 47}, {2, 45}, {0, 20},
                                    {5, 0},  {32, 0},  {63, 10}, {32, 24}};
             c.SetPenColor(clRed);
             for (const auto& end : ends) {
                 // LineTo leaves the pen at the end point, so each line restarts from the centre.
                 c.MoveTo(32, 24);
                 c.LineTo(end[0], end[1]);
             }
         }},
        {"horizontal runs both ways and off the edges",
         [](Canvas& c) {
             c.SetPenColor(clBlack);
             c.MoveTo(5, 7);
             c.LineTo(30, 7);
             // Runs back leftwards from 30 to 2 on the same row.
             c.LineTo(2, 7);
             // From x -20 to 100, past both edges of the target.
             c.MoveTo(-20, 9);
             c.LineTo(100, 9);
             // Row -1 lies above the target, so nothing of this run may show.
             c.MoveTo(10, -1);
             c.LineTo(20, -1);
         }},
        {"cross of a missing icon",
         [](Canvas& c) {
             const TRect r{10, 5, 56, 40};
             c.SetPenColor(clRed);
             // The two diagonals of r, corner to corner.
             c.MoveTo(r.Left, r.Top);
             c.LineTo(r.Right, r.Bottom);
             c.MoveTo(r.Left, r.Bottom);
             c.LineTo(r.Right, r.Top);
         }},
        {"pixels",
         [](Canvas& c) {
             c.SetPixel(0, 0, clRed);
             c.SetPixel(W - 1, H - 1, clBlack);
             // Just outside the right and left edges; both canvases must drop these.
             c.SetPixel(W, 3, clBlack);
             c.SetPixel(-1, 3, clBlack);
         }},
    };
    for (const DrawCase& dc : cases) {
        // Fresh canvases for each case, so a case sees only the backdrop and its own drawing.
        RasterCanvas raster(W, H, clWhite);
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter and canvas go out of scope before the image is read, so painting on it
            // has ended by then.
            QPainter painter(&image);
            QPainterCanvas canvas(painter, WindowFont(), image.rect(), Scratch());
            Backdrop(canvas);
            dc.Draw(canvas);
        }
        Backdrop(raster);
        dc.Draw(raster);
        int differing = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // differing counts every mismatched pixel, but only the first three are reported.
                // The increment runs only for mismatches because of the short-circuit.
                if (PixelOf(image, x, y) != raster.Pixel(x, y) && differing++ < 3) {
                    ADD_FAILURE() << dc.Name << ": pixel " << x << "," << y;
                }
            }
        }
        // Fails the case on the full count, including pixels beyond the three reported.
        EXPECT_EQ(differing, 0) << dc.Name;
    }
}

// A rectangle one pixel wide or high still shows its dots, each pixel
// inverted once.
TEST(PainterCanvas, ThinFocusRectsInvertEachBorderPixelOnce) {
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QPainterCanvas canvas(painter, WindowFont(), image.rect(), Scratch());
        // {40, 2, 41, 9} is one pixel wide and seven high (y 2..8). The next rect is its
        // one-pixel-high counterpart.
        canvas.DrawFocusRect({40, 2, 41, 9});
        canvas.DrawFocusRect({2, 20, 9, 21});
    }
    // From the corner, even offsets must be black and odd offsets white. A border pixel inverted
    // twice, once for each coinciding edge, would stay white instead.
    for (int i = 0; i < 7; ++i) {
        const TColor dot = i % 2 == 0 ? clBlack : clWhite;
        EXPECT_EQ(PixelOf(image, 40, 2 + i), dot) << i;
        EXPECT_EQ(PixelOf(image, 2 + i, 20), dot) << i;
    }
}

TEST(PainterCanvas, TextFillsItsRectangleAndStaysInside) {
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    const TRect rect{4, 4, 40, 20};
    {
        QPainter painter(&image);
        QPainterCanvas canvas(painter, WindowFont(), image.rect(), Scratch());
        canvas.SetBrushColor(clSilver);
        canvas.SetFontColor(clBlack);
        // TextRect fills rect with the brush and starts the text at (Left + 3, Top + 3). Twenty
        // W's and a trailing non-ASCII byte run far past the 36-pixel width.
        canvas.TextRect(rect, rect.Left + 3, rect.Top + 3, "WWWWWWWWWWWWWWWWWWWW\x80");
    }
    int inked = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Right and Bottom are exclusive, matching TRect.
            const bool inside =
                x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
            const TColor pixel = PixelOf(image, x, y);
            if (!inside) {
                // ASSERT stops at the first stray pixel outside the rectangle rather than flooding
                // the output.
                ASSERT_EQ(pixel, clWhite) << x << "," << y;
            } else if (pixel != clSilver) {
                ++inked;
                // Nothing above or left of the text's top-left corner.
                EXPECT_GE(x, rect.Left + 3);
                EXPECT_GE(y, rect.Top + 3);
            }
        }
    }
    EXPECT_GT(inked, 0);
    // The text runs to the rectangle's right edge: it was cut there.
    bool reachesEdge = false;
    // Rect.Right - 1 is the last column inside. Ink there shows the text was cut at the edge
    // rather than ending short of it.
    for (int y = rect.Top; y < rect.Bottom; ++y) {
        reachesEdge |= PixelOf(image, rect.Right - 1, y) != clSilver;
    }
    EXPECT_TRUE(reachesEdge);
}

// Pixels and lines put one by one, each a 1 x 1 fill: the drawing the
// batched canvas must match pixel for pixel.
class PixelByPixelCanvas : public Canvas {
public:
    // The reference canvas: every fill and pixel is its own painter.fillRect, limited to device_.
    // Font colour, frames and focus rects do nothing, and TextRect only fills its rectangle with
    // the brush.
    PixelByPixelCanvas(QPainter& painter, const QRect& device)
        : painter_(painter), device_(device) {}
    void SetFontColor(TColor) override {}
    void SetBrushColor(TColor color) override { brush_ = color; }
    void SetPenColor(TColor color) override { pen_ = color; }
    TColor PenColor() const override { return pen_; }
    // Intersecting with device_ makes fills stop at the device edge, as SetPixel does.
    void FillRect(const TRect& rect) override {
        painter_.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()) & device_,
                          QColor(RedOf(brush_), GreenOf(brush_), BlueOf(brush_)));
    }
    void FrameRect(const TRect&) override {}
    void DrawFocusRect(const TRect&) override {}
    void TextRect(const TRect& rect, int, int, std::string_view) override { FillRect(rect); }
    void MoveTo(int x, int y) override {
        penX_ = x;
        penY_ = y;
    }
    // Horizontal runs are counted in long long so that x + 1 and penX_ + 1 cannot overflow. Pen at
    // 30 with LineTo(2, y) gives from 3, to 31, plotting 3..30. Pen at 5 with LineTo(30, y) plots
    // 5..29.
    void LineTo(int x, int y) override {
        if (y == penY_) {
            // End point excluded, in either direction.
            const long long from = x >= penX_ ? penX_ : x + 1LL;
            const long long to = x >= penX_ ? x : penX_ + 1LL;
            for (long long px = from; px < to; ++px) {
                SetPixel(static_cast<int>(px), y, pen_);
            }
        } else {
            // Any other line takes its pixels from ForEachLinePixel.
            ForEachLinePixel(penX_, penY_, x, y, [&](int px, int py) { SetPixel(px, py, pen_); });
        }
        // The pen ends at the target, so chained LineTo calls continue from there.
        penX_ = x;
        penY_ = y;
    }
    void SetPixel(int x, int y, TColor color) override {
        // Pixels outside device_ are dropped. The painter's clip region then limits the rest.
        if (device_.contains(x, y)) {
            painter_.fillRect(QRect(x, y, 1, 1),
                              QColor(RedOf(color), GreenOf(color), BlueOf(color)));
        }
    }

private:
    // The painter is held by reference, so it must outlive the canvas. Brush and pen start white
    // and black until set.
    QPainter& painter_;
    QRect device_;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;
};

// Nine frames of random skips, runs and literals, some reaching off the target.
std::vector<std::uint8_t> RandomIcon(std::mt19937& random) {
    std::array<writer::IconFrame, 9> frames;
    for (auto& frame : frames) {
        // Left ranges -10..29 and Top -5..14, so some frames start left of or above the cell they
        // are drawn in.
        frame.Left = static_cast<std::int32_t>(random() % 40) - 10;
        frame.Top = static_cast<std::int32_t>(random() % 20) - 5;
        // Zero to 29 rows of zero to 69 pixels each, so empty frames and empty rows occur.
        const int rows = static_cast<int>(random() % 30);
        for (int y = 0; y < rows; ++y) {
            std::vector<int> row(random() % 70);
            int colour = static_cast<int>(random() % 256);
            for (int& pixel : row) {
                // Picks 0..2 skip, 3..5 take a new colour, 6..9 repeat the current one, which
                // builds runs of one colour.
                const int pick = static_cast<int>(random() % 10);
                if (pick < 3) {
                    pixel = writer::IconSkip;
                } else {
                    if (pick < 6) {
                        colour = static_cast<int>(random() % 256);
                    }
                    pixel = colour;
                }
            }
            frame.Rows.push_back(row);
        }
    }
    return writer::EncodeIcon(frames);
}

TEST(PainterCanvas, BatchedIconPixelsMatchPixelByPixelDrawing) {
    constexpr int Width = 120;
    constexpr int Height = 80;
    // A fixed seed gives the same icons on every run, so a failing round can be reproduced.
    std::mt19937 random(90210);
    // Both image formats must come out identical from the batched canvas and the reference.
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied};
    for (int round = 0; round < 60; ++round) {
        std::vector<std::vector<std::uint8_t>> icons;
        for (int k = 0; k < 3; ++k) {
            icons.push_back(RandomIcon(random));
        }
        // One frame number from 1 to 9 for all three icons of the round.
        const int frame = 1 + static_cast<int>(random() % 9);
        // Painting as a repaint does: silver cells, an icon on each, a cross,
        // the cells overlapping so that later fills cover earlier pixels.
        const auto paint = [&](Canvas& canvas) {
            for (int k = 0; k < 3; ++k) {
                // 50 x 45 cells stepped by 35 and 20 overlap. The third, {70, 40, 120, 85}, runs
                // below the 80-pixel height.
                const TRect cell{k * 35, k * 20, k * 35 + 50, k * 20 + 45};
                // Odd cells silver, even cells a dark colour, so the overlaps show which fill came
                // last.
                canvas.SetBrushColor(k % 2 ? clSilver : RGBColor(10, 20, 30));
                canvas.FillRect(cell);
                DrawIconFrame(cell.Left + 2, cell.Top + 2, frame, canvas, icons[k]);
                canvas.SetPenColor(clRed);
                // Drawn after the icon, the diagonal covers some icon pixels, so the order of
                // batched and direct drawing matters.
                canvas.MoveTo(cell.Left, cell.Bottom);
                canvas.LineTo(cell.Right, cell.Top);
            }
        };
        for (const QImage::Format format : formats) {
            // A clip like the one a paint event sets, and a device that starts
            // inside the target.
            const QRect device(3, 2, Width - 10, Height - 6);
            // The union of a top band 30 high and a column from x 20 to 69.
            const QRegion clip = QRegion(0, 0, Width, 30) + QRegion(20, 0, 50, Height);
            QImage expected(Width, Height, format);
            expected.fill(Qt::white);
            {
                QPainter painter(&expected);
                painter.setClipRegion(clip);
                PixelByPixelCanvas canvas(painter, device);
                paint(canvas);
            }
            QImage batched(Width, Height, format);
            batched.fill(Qt::white);
            {
                QPainter painter(&batched);
                painter.setClipRegion(clip);
                QPainterCanvas canvas(painter, WindowFont(), device, Scratch());
                paint(canvas);
            }
            // QImage equality compares size, format and every pixel.
            ASSERT_EQ(batched, expected) << "round " << round << ", format " << format;
        }
    }
}

TEST(PainterCanvas, TwoCanvasesBatchingInTurnKeepTheirOwnPixels) {
    QImage first(W, H, QImage::Format_RGB32);
    QImage second(W, H, QImage::Format_RGB32);
    first.fill(Qt::white);
    second.fill(Qt::white);
    {
        QPainter painterA(&first);
        QPainter painterB(&second);
        // Both canvases share the one scratch, with their calls interleaved below.
        QPainterCanvas a(painterA, WindowFont(), first.rect(), Scratch());
        QPainterCanvas b(painterB, WindowFont(), second.rect(), Scratch());
        a.SetPixel(1, 1, clRed);
        b.SetPixel(2, 2, clBlack);
        a.SetPixel(3, 3, clRed);
        a.SetBrushColor(clSilver);
        a.FillRect({3, 0, 4, H}); // covers a's pixel at (3, 3), not b's
    }
    // Each pixel lands only on its own canvas's image, and a's later fill still covers a's earlier
    // pixel.
    EXPECT_EQ(PixelOf(first, 1, 1), clRed);
    EXPECT_EQ(PixelOf(first, 3, 3), clSilver);
    EXPECT_EQ(PixelOf(first, 2, 2), clWhite);
    EXPECT_EQ(PixelOf(second, 2, 2), clBlack);
    EXPECT_EQ(PixelOf(second, 1, 1), clWhite);
}

TEST(PixelBatch, PixelsReachTheirOwnPainterAndTheBatchIsClearAfterwards) {
    QImage first(W, H, QImage::Format_RGB32);
    QImage second(W, H, QImage::Format_RGB32);
    first.fill(Qt::white);
    second.fill(Qt::white);
    // The batch holds pixels for the painter and device it is aimed at until it is flushed or
    // re-aimed.
    PixelBatch batch;
    {
        QPainter painterA(&first);
        QPainter painterB(&second);
        const QRect device(2, 3, W - 4, H - 6);
        batch.Aim(painterA, device);
        // AimedAt is true only for the same painter with the same device rect.
        EXPECT_TRUE(batch.AimedAt(painterA, device));
        EXPECT_FALSE(batch.AimedAt(painterA, first.rect()));
        EXPECT_FALSE(batch.AimedAt(painterB, device));
        // QRgb values in 0xAARRGGBB form.
        batch.Plot(5, 6, 0xFFFF0000u);
        // A 3 x 2 run at (10, 4): x 10..12 on rows 4 and 5, checked after the scope ends.
        batch.PlotRun(QRect(10, 4, 3, 2), 0xFF0000FFu);
        EXPECT_EQ(PixelOf(first, 5, 6), clWhite); // still waiting
        // Turned to the other painter, what waited goes to the first.
        batch.Aim(painterB, second.rect());
        EXPECT_EQ(PixelOf(first, 5, 6), clRed);
        batch.Plot(1, 1, 0xFF000000u);
        batch.Flush();
        // After a flush the batch is aimed at nothing.
        EXPECT_FALSE(batch.AimedAt(painterB, second.rect()));
        EXPECT_EQ(PixelOf(second, 1, 1), clBlack);
        // Flushed pixels wait no more: a fresh aim draws only new ones.
        second.fill(Qt::white);
        batch.Aim(painterB, second.rect());
        batch.Plot(2, 2, 0xFF000000u);
        batch.Flush();
        // A second flush with nothing waiting must draw nothing more.
        batch.Flush();
    }
    for (int x = 10; x < 13; ++x) {
        EXPECT_EQ(PixelOf(first, x, 4), RGBColor(0, 0, 255)) << x;
        EXPECT_EQ(PixelOf(first, x, 5), RGBColor(0, 0, 255)) << x;
    }
    EXPECT_EQ(PixelOf(first, 13, 4), clWhite);
    // The black pixel plotted for painterB never reached the first image, nor did red reach the
    // second.
    EXPECT_EQ(PixelOf(first, 1, 1), clWhite);
    EXPECT_EQ(PixelOf(second, 5, 6), clWhite);
    EXPECT_EQ(PixelOf(second, 1, 1), clWhite);
    EXPECT_EQ(PixelOf(second, 2, 2), clBlack);
}

// Background pixels of the box that the outside cannot reach through other
// background pixels (4-neighbours): the holes of closed glyphs.
int EnclosedBackground(const QImage& image, const QRect& box, TColor background) {
    // One reached flag per box pixel, row-major from the box's top-left corner.
    std::vector<char> reached(static_cast<std::size_t>(box.width() * box.height()), 0);
    std::vector<QPoint> todo;
    // Marks and queues a pixel only if it is inside the box, has the background colour and is not
    // yet marked.
    const auto visit = [&](int x, int y) {
        if (!box.contains(x, y) || PixelOf(image, x, y) != background) {
            return;
        }
        char& seen =
            reached[static_cast<std::size_t>((y - box.top()) * box.width() + x - box.left())];
        if (!seen) {
            seen = 1;
            todo.push_back({x, y});
        }
    };
    // QRect right() and bottom() are inclusive, so these loops seed from all four border lines.
    for (int x = box.left(); x <= box.right(); ++x) {
        visit(x, box.top());
        visit(x, box.bottom());
    }
    for (int y = box.top(); y <= box.bottom(); ++y) {
        visit(box.left(), y);
        visit(box.right(), y);
    }
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        visit(p.x() + 1, p.y());
        visit(p.x() - 1, p.y());
        visit(p.x(), p.y() + 1);
        visit(p.x(), p.y() - 1);
    }
    // Background pixels never reached, such as the inside of an "o" ring, are the enclosed ones.
    int enclosed = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            enclosed +=
                PixelOf(image, x, y) == background &&
                !reached[static_cast<std::size_t>((y - box.top()) * box.width() + x - box.left())];
        }
    }
    return enclosed;
}

// Small glyphs stay whole: a zero of a number label, an "o" and an "8" enclose
// their holes; solid pixels are exactly the font colour, edges grey between it
// and the background.
TEST(PainterCanvas, TextGlyphsAreWholeWithSolidPixelsInExactlyTheFontColour) {
    int solid = 0;
    // Each literal becomes a std::string so it can go to TextRect and be compared with "HIT".
    for (const std::string text : {"0", "o", "8", "HIT"}) {
        SCOPED_TRACE(text);
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Qt::white);
        const TRect rect{0, 0, 30, 20};
        {
            QPainter painter(&image);
            QPainterCanvas canvas(painter, WindowFont(), image.rect(), Scratch());
            // Brush white, the same as the image fill, so any pixel that is not white is glyph.
            canvas.SetBrushColor(clWhite);
            canvas.SetFontColor(clBlack);
            canvas.TextRect(rect, 3, 3, text);
        }
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const TColor pixel = PixelOf(image, x, y);
                // Every pixel must be a grey, with red, green and blue equal, so edges shade only
                // between black and white.
                ASSERT_TRUE(RedOf(pixel) == GreenOf(pixel) && GreenOf(pixel) == BlueOf(pixel))
                    << x << "," << y;
                // Exact black pixels are counted over all four texts together.
                solid += pixel == clBlack;
            }
        }
        // "HIT" has no closed hole, so only the other three are checked for one.
        if (text != "HIT") {
            EXPECT_GT(EnclosedBackground(image, QRect(0, 0, 30, 20), clWhite), 0);
        }
    }
    // Straight stems at least are solid.
    EXPECT_GT(solid, 0);
}

} // namespace
} // namespace qm::qt
