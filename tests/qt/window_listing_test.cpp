// End to end in the window: "GO" over a fixture folder lists the records in
// both orders, stops when the program is told to end, and the grid paints
// text cells, icons, the red cross and fetch errors pixel for pixel.

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMetaObject>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qt/application.h"
#include "qt/error_display.h"
#include "qt/main_window.h"
#include "qt/progress_bar.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "render/line.h"
#include "render/palette.h"
#include "window_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm::qt {
namespace {

namespace w = writer;
using test_support::AllMask;
using test_support::AtProgress;
using test_support::Drain;
using test_support::Folder;
using test_support::FranceMask;
using test_support::GermanyMask;
using test_support::GridTexts;
using test_support::ItalyMask;
using test_support::Mask;
using test_support::Record;
using test_support::Row;
using test_support::Window;

// ---------------------------------------------------------------- listing

// Slot 0 is never listed. Classes 5 and 12 share the text "Vostrel"; the icon
// fields "hawk" and "HAWK" share their capitals; ABRAMS fills all six bytes.
const std::vector<std::string> ListingUnits{"Unused", "Leopard", "Hawk", "Abrams",
                                            "Zulu",   "Bison",   "Cobra"};
// Slots 1-6 by the letters used below: L H A Z B C.
const std::vector<w::RecordFields> ListingRecords{
    Record(0, 1, GermanyMask, "SLOT0"),  // never listed
    Record(1, 12, ItalyMask, "LEO"),     // L: Vostrel
    Record(2, 9, FranceMask, "hawk"),    // H: Air Defense
    Record(3, 5, GermanyMask, "ABRAMS"), // A: Vostrel
    Record(4, 0, AllMask, "ZU"),         // Z: none
    Record(5, 4, GermanyMask, "BISON"),  // B: Anti-tank
    Record(6, 12, AllMask, "HAWK"),      // C: Vostrel
};

TEST(WindowListing, GoListsTheRecordsInBothOrdersExactly) {
    Folder folder(ListingUnits, ListingRecords, w::Archive({}));
    Window run(folder);
    run.Show();
    TForm1& form = *run.form;
    form.Button2->click();
    form.Button2->click();
    ASSERT_EQ(form.FrameIndex, 2);

    // Worked by hand through the exchanges, slots 1-6 starting as L H A Z B C:
    // i=1 swaps L/C (Italy > All countries), C/B, B/H; i=4 swaps Z/L, L/C.
    // Abrams (class 5) stays above Cobra (class 12, All countries): equal
    // texts with different codes are never exchanged.
    const std::vector<Row> classOrder{
        {"002", "Air Defense", "France", "Hawk", "hawk"},
        {"005", "Anti-tank", "Germany", "Bison", "BISON"},
        {"003", "Vostrel", "Germany", "Abrams", "ABRAMS"},
        {"006", "Vostrel", "All countries", "Cobra", "HAWK"},
        {"001", "Vostrel", "Italy", "Leopard", "LEO"},
        {"004", "none", "All countries", "Zulu", "ZU"},
    };
    run.ClickGo();
    EXPECT_TRUE(run.captured.Messages.empty());
    EXPECT_EQ(GridTexts(*form.sg), classOrder);
    EXPECT_EQ(form.sg->RowCount(), 6);
    EXPECT_EQ(form.progBar->Max(), 5);
    EXPECT_EQ(form.progBar->Position(), 5); // 6 taken as the maximum
    EXPECT_EQ(form.FrameIndex, 1);
    EXPECT_EQ(run.data->EquipRecords[0].Number(), 0); // slot 0 never moves

    // From H B A C L Z: i=1 swaps H/A only. hawk (France) stays above HAWK
    // (All countries): equal capitals, different fields.
    const std::vector<Row> iconOrder{
        {"003", "Vostrel", "Germany", "Abrams", "ABRAMS"},
        {"005", "Anti-tank", "Germany", "Bison", "BISON"},
        {"002", "Air Defense", "France", "Hawk", "hawk"},
        {"006", "Vostrel", "All countries", "Cobra", "HAWK"},
        {"001", "Vostrel", "Italy", "Leopard", "LEO"},
        {"004", "none", "All countries", "Zulu", "ZU"},
    };
    QTest::mouseClick(form.rgSort->Item(1), Qt::LeftButton);
    ASSERT_EQ(form.rgSort->ItemIndex(), 1);
    run.ClickNextView();
    run.ClickGo();
    Drain();
    EXPECT_TRUE(run.captured.Messages.empty());
    EXPECT_EQ(GridTexts(*form.sg), iconOrder);
    EXPECT_EQ(form.sg->RowCount(), 6);
    EXPECT_EQ(form.progBar->Max(), 5);
    EXPECT_EQ(form.progBar->Position(), 5);
    EXPECT_EQ(form.FrameIndex, 1);
}

TEST(WindowListing, GoWithFewerThanTwoRecordsShowsOneRangeError) {
    for (int records : {0, 1}) {
        SCOPED_TRACE(records);
        const std::vector<w::RecordFields> table(ListingRecords.begin(),
                                                 ListingRecords.begin() + records);
        Folder folder(ListingUnits, table, w::Archive({}));
        Window run(folder);
        run.Show();
        ASSERT_TRUE(run.captured.Messages.empty());
        run.ClickGo();
        Drain();
        EXPECT_EQ(run.captured.Messages,
                  std::vector<QString>{"TProgressBar property out of range."});
        EXPECT_EQ(run.form->sg->RowCount(), 1);
        EXPECT_EQ(GridTexts(*run.form->sg), (std::vector<Row>{{"", "", "", "", ""}}));
        EXPECT_EQ(run.form->FrameIndex, 1);
        EXPECT_EQ(run.form->progBar->Max(), 0);
        EXPECT_EQ(run.form->progBar->Position(), 0);
    }
}

// 300 records in reverse unit-name order, so every row takes exchanges.
Folder LongFolder() {
    std::vector<std::string> units;
    std::vector<w::RecordFields> records;
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Unit %03d", 299 - i);
        units.emplace_back(name);
        records.push_back(Record(static_cast<std::uint16_t>(i), 2, GermanyMask, "TANK"));
    }
    return Folder(units, records, w::Archive({}));
}

constexpr int StopPosition = 3; // the build stops after row 2

TEST(WindowListing, ClosingTheWindowDuringABuildStopsAfterTheCurrentRow) {
    Folder folder = LongFolder();
    Window run(folder);
    run.Show();
    TForm1& form = *run.form;
    ASSERT_TRUE(run.data->ArchiveFile.IsOpen());
    bool archiveOpenAtClose = true;
    AtProgress closer(form, StopPosition, [&] {
        form.close();
        archiveOpenAtClose = run.data->ArchiveFile.IsOpen();
    });
    // The test is not inside exec(): the click returns once the build has ended.
    run.ClickGo();
    ASSERT_TRUE(closer.Ran);
    EXPECT_LE(closer.Reposts, 100000);

    EXPECT_FALSE(archiveOpenAtClose); // FormClose ran inside the build
    EXPECT_TRUE(run.application.Terminated());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(run.captured.Messages.empty());
    EXPECT_EQ(form.sg->RowCount(), 299);
    EXPECT_EQ(form.progBar->Max(), 298);
    EXPECT_EQ(form.progBar->Position(), StopPosition);
    // Rows 0-2 hold the three smallest names, numbers 299, 298 and 297;
    // nothing below was written.
    for (int row = 0; row < StopPosition; ++row) {
        EXPECT_EQ(form.sg->CellText(0, row), std::to_string(299 - row)) << row;
        EXPECT_EQ(form.sg->CellText(3, row), "Unit 00" + std::to_string(row)) << row;
        EXPECT_EQ(run.data->EquipRecords[row + 1].Number(), 299 - row) << row;
    }
    for (int row = StopPosition; row < 299; ++row) {
        for (int col = 0; col < 5; ++col) {
            ASSERT_TRUE(form.sg->CellText(col, row).empty()) << col << "," << row;
        }
    }
    Drain();
    EXPECT_TRUE(run.captured.Messages.empty());
}

// The session ending (logoff) tells the program to end without closing the
// window, so the grid's final invalidation can be seen on screen.
TEST(WindowListing, ABuildToldToEndStillInvalidatesTheGrid) {
    Folder folder = LongFolder();
    Window run(folder);
    run.Show();
    TForm1& form = *run.form;
    std::set<std::pair<int, int>> painted;
    bool armed = false;
    bool rowBelowPaintedBefore = false;
    auto paintCell = form.sg->OnDrawCell;
    form.sg->OnDrawCell = [&](Canvas& canvas, int col, int row, const TRect& rect,
                              TGridDrawState state) {
        if (armed) {
            painted.insert({col, row});
        } else if (row == StopPosition) {
            rowBelowPaintedBefore = true; // the row-count repaint reached it
        }
        paintCell(canvas, col, row, rect, state);
    };
    AtProgress ender(form, StopPosition, [&] {
        run.application.Terminate();
        armed = true;
    });
    run.ClickGo();
    ASSERT_TRUE(ender.Ran);
    EXPECT_TRUE(run.application.Terminated());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(run.data->ArchiveFile.IsOpen()); // no close: FormClose did not run
    EXPECT_EQ(form.progBar->Position(), StopPosition);
    EXPECT_FALSE(form.sg->CellText(0, StopPosition - 1).empty());
    EXPECT_TRUE(form.sg->CellText(0, StopPosition).empty());

    // Only row 2's written cells were pending when the flag was set; a repaint
    // of the untouched row 3 and of the icon column comes from the invalidation.
    ASSERT_TRUE(rowBelowPaintedBefore);
    Drain();
    for (int col = 0; col < 6; ++col) {
        EXPECT_TRUE(painted.count({col, StopPosition})) << col;
        EXPECT_TRUE(painted.count({col, 0})) << col;
    }
    EXPECT_TRUE(run.captured.Messages.empty());
}

// ---------------------------------------------------------------- painting

TColor PixelAt(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

std::string Hex(TColor colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour));
    return text;
}

TColor ToTColor(const QColor& colour) {
    return RGBColor(colour.red(), colour.green(), colour.blue());
}

using PixelMap = std::map<std::pair<int, int>, TColor>;

// Every pixel of the cell is the given one or else `rest`.
::testing::AssertionResult CellIs(const QImage& image, const TRect& cell, const PixelMap& pixels,
                                  TColor rest) {
    for (int y = cell.Top; y < cell.Bottom; ++y) {
        for (int x = cell.Left; x < cell.Right; ++x) {
            const auto it = pixels.find({x, y});
            const TColor want = it == pixels.end() ? rest : it->second;
            const TColor got = PixelAt(image, x, y);
            if (got != want) {
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is "
                                                     << Hex(got) << ", expected " << Hex(want);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Frame k of an icon: one row of a run of three, a skipped pixel and a
// literal, then a row of one literal; colours 10 k + RunBase and 10 k + LiteralBase.
struct IconDesign {
    std::string Name;
    int Left;
    int Top;
    int RunBase;
    int LiteralBase;
};

w::IconFrame FrameOf(const IconDesign& icon, int k) {
    const int run = 10 * k + icon.RunBase;
    const int literal = 10 * k + icon.LiteralBase;
    return {icon.Left, icon.Top, {{run, run, run, w::IconSkip, literal}, {literal}}};
}

std::vector<std::uint8_t> Encode(const IconDesign& icon) {
    std::array<w::IconFrame, 9> frames;
    for (int k = 1; k <= 9; ++k) {
        frames[k - 1] = FrameOf(icon, k);
    }
    return w::EncodeIcon(frames);
}

// Where frame k lands in the cell: origin (Left + 2, Top + 2), row i at
// origin + FrameTop + 1 + i, each row's first pixel at origin + FrameLeft.
PixelMap FramePixels(const IconDesign& icon, int k, const TRect& cell) {
    const w::IconFrame frame = FrameOf(icon, k);
    PixelMap pixels;
    for (std::size_t i = 0; i < frame.Rows.size(); ++i) {
        for (std::size_t p = 0; p < frame.Rows[i].size(); ++p) {
            const int colour = frame.Rows[i][p];
            if (colour != w::IconSkip) {
                pixels[{cell.Left + 2 + frame.Left + static_cast<int>(p),
                        cell.Top + 2 + frame.Top + 1 + static_cast<int>(i)}] = IconPalette[colour];
            }
        }
    }
    return pixels;
}

const IconDesign IconA{"ICA", 1, 0, 0, 5};
const IconDesign IconB{"ICB", 4, 2, 2, 7};

// Rows in this order already (one class and country, names ascending), so
// row r shows slot r + 1: two drawn icons, a missing one, one of 8 frames.
class WindowPainting : public ::testing::Test {
protected:
    static Folder MakeFolder() {
        const std::vector<w::RecordFields> records{
            Record(0, 1, GermanyMask, "ICA"),   Record(1, 1, GermanyMask, "ICA"),
            Record(2, 1, GermanyMask, "ICB"),   Record(3, 1, GermanyMask, "NONE"),
            Record(4, 1, GermanyMask, "EIGHT"),
        };
        w::RawFrame paintsIfAccepted;
        paintsIfAccepted.RowData = {0x04, 0x05, 0x00};
        std::vector<w::RawFrame> eight(8, paintsIfAccepted);
        return Folder({"Unused", "Alpha", "Bravo", "Charlie", "Delta"}, records,
                      w::Archive({{"ICA.SHP", Encode(IconA)},
                                  {"icb.shp", Encode(IconB)},
                                  {"EIGHT.SHP", w::EncodeRawIcon(eight, 8)}}));
    }

    void SetUp() override {
        for (const IconDesign& icon : {IconA, IconB}) {
            for (int k = 1; k <= 9; ++k) {
                for (const auto& [at, colour] : FramePixels(icon, k, {})) {
                    ASSERT_NE(colour, clSilver) << icon.Name << " frame " << k;
                }
            }
        }
        run.Show();
        run.ClickGo();
        Drain();
        ASSERT_TRUE(run.captured.Messages.empty());
        ASSERT_EQ(run.form->sg->RowCount(), 4);
        ASSERT_EQ(run.form->sg->CellText(4, 2), "NONE");
    }

    QImage Grab() {
        QImage image = run.form->sg->viewport()->grab().toImage();
        EXPECT_EQ(image.devicePixelRatio(), 1.0);
        return image;
    }
    TRect Cell(int col, int row) const { return run.form->sg->CellRect(col, row); }

    // The icon cells of rows 0 and 1 show frame k of their icons on silver.
    void ExpectIconsAtFrame(const QImage& image, int k) {
        EXPECT_TRUE(CellIs(image, Cell(5, 0), FramePixels(IconA, k, Cell(5, 0)), clSilver));
        EXPECT_TRUE(CellIs(image, Cell(5, 1), FramePixels(IconB, k, Cell(5, 1)), clSilver));
    }

    Folder folder = MakeFolder();
    Window run{folder};
};

TEST_F(WindowPainting, IconCellsShowFrameOneThenNextViewShowsFrameTwo) {
    ASSERT_EQ(run.form->FrameIndex, 1);
    const QImage first = Grab();
    ExpectIconsAtFrame(first, 1);
    // Frame 1 of ICA, by hand: run colour 10 at x 3-5, literal 15 at x 7, row 3.
    const TRect a = Cell(5, 0);
    EXPECT_EQ(PixelAt(first, a.Left + 3, a.Top + 3), IconPalette[10]);
    EXPECT_EQ(PixelAt(first, a.Left + 5, a.Top + 3), IconPalette[10]);
    EXPECT_EQ(PixelAt(first, a.Left + 6, a.Top + 3), clSilver);
    EXPECT_EQ(PixelAt(first, a.Left + 7, a.Top + 3), IconPalette[15]);
    EXPECT_EQ(PixelAt(first, a.Left + 3, a.Top + 4), IconPalette[15]);
    EXPECT_EQ(PixelAt(first, a.Left + 3, a.Top + 2), clSilver);

    run.ClickNextView();
    ASSERT_EQ(run.form->FrameIndex, 2);
    Drain();
    EXPECT_TRUE(run.captured.Messages.empty());
    ExpectIconsAtFrame(Grab(), 2);
}

TEST_F(WindowPainting, MissingIconShowsTheRedCrossAndAnEightFrameImagePlainSilver) {
    const QImage image = Grab();
    const TRect cross = Cell(5, 2);
    PixelMap red;
    const auto plot = [&](int x, int y) { red[{x, y}] = clRed; };
    ForEachLinePixel(cross.Left, cross.Top, cross.Right, cross.Bottom, plot);
    ForEachLinePixel(cross.Left, cross.Bottom, cross.Right, cross.Top, plot);
    EXPECT_TRUE(CellIs(image, cross, red, clSilver));
    // The ends of both lines, and the first pixel just below the bottom-left corner.
    EXPECT_EQ(PixelAt(image, cross.Left, cross.Top), clRed);
    EXPECT_EQ(PixelAt(image, cross.Right - 1, cross.Bottom - 1), clRed);
    EXPECT_EQ(PixelAt(image, cross.Left, cross.Bottom), clRed);
    EXPECT_EQ(PixelAt(image, cross.Right - 1, cross.Top + 1), clRed);
    EXPECT_EQ(PixelAt(image, cross.Left + 47, cross.Top + 25), clRed); // 47 of 94, 25 of 50
    EXPECT_EQ(PixelAt(image, cross.Right, cross.Bottom), PixelAt(image, cross.Right, cross.Top));

    EXPECT_TRUE(CellIs(image, Cell(5, 3), {}, clSilver));
}

struct TextCellLook {
    int OutsideBand = 0; // pixels other than the background outside the text band
    int Exact = 0;       // pixels of exactly the text colour in the band
    int Blended = 0;     // pixels neither background nor text colour in the band
    int OffBlend = 0;    // band pixels with a channel outside the background-to-text range
    int Nearest = 765;   // smallest distance (sum over r, g, b) of a band pixel to the text colour
};

int Distance(TColor a, TColor b) {
    return std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) +
           std::abs(BlueOf(a) - BlueOf(b));
}

// The text band: from (Left + 3, Top + 3), one line of the grid's font high.
TextCellLook LookAt(const QImage& image, const TRect& cell, int fontHeight, TColor background,
                    TColor text) {
    TextCellLook look;
    for (int y = cell.Top; y < cell.Bottom; ++y) {
        for (int x = cell.Left; x < cell.Right; ++x) {
            const TColor got = PixelAt(image, x, y);
            const bool inBand =
                x >= cell.Left + 3 && y >= cell.Top + 3 && y < cell.Top + 3 + fontHeight;
            if (!inBand) {
                look.OutsideBand += got != background;
                continue;
            }
            look.Nearest = std::min(look.Nearest, Distance(got, text));
            if (got == text) {
                ++look.Exact;
            } else if (got != background) {
                ++look.Blended;
            }
            const auto between = [](int value, int a, int b) {
                return value >= std::min(a, b) && value <= std::max(a, b);
            };
            look.OffBlend += !between(RedOf(got), RedOf(background), RedOf(text)) ||
                             !between(GreenOf(got), GreenOf(background), GreenOf(text)) ||
                             !between(BlueOf(got), BlueOf(background), BlueOf(text));
        }
    }
    return look;
}

// Cells 1-5 of rows 0 and 1 selected by a click and a shift-click.
class WindowPaintingSelection : public WindowPainting {
protected:
    void SetUp() override {
        WindowPainting::SetUp();
        TStringGrid& sg = *run.form->sg;
        const auto centre = [&](int col, int row) {
            const TRect r = Cell(col, row);
            return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        };
        QTest::mouseClick(sg.viewport(), Qt::LeftButton, {}, centre(1, 0));
        QTest::mouseClick(sg.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(5, 1));
        ASSERT_EQ(sg.SelectionLeft(), 1);
        ASSERT_EQ(sg.SelectionRight(), 5);
        ASSERT_EQ(sg.SelectionTop(), 0);
        ASSERT_EQ(sg.SelectionBottom(), 1);
        Drain();
        image = Grab();
        highlight = ToTColor(sg.palette().color(QPalette::Highlight));
        base = ToTColor(sg.palette().color(QPalette::Base));
        ASSERT_NE(highlight, base);
        fontHeight = QFontMetrics(sg.font()).height();
    }

    struct Looked {
        int Col;
        int Row;
        TextCellLook Look;
    };
    std::vector<Looked> SelectedTextCells() const {
        std::vector<Looked> cells;
        for (int row = 0; row < 2; ++row) {
            for (int col = 1; col <= 4; ++col) {
                cells.push_back(
                    {col, row, LookAt(image, Cell(col, row), fontHeight, highlight, clWhite)});
            }
        }
        return cells;
    }
    std::vector<Looked> PlainTextCells() const {
        std::vector<Looked> cells;
        for (const auto& [col, row] : {std::pair{0, 0}, {0, 1}, {1, 2}, {3, 3}}) {
            EXPECT_FALSE(run.form->sg->CellText(col, row).empty());
            cells.push_back({col, row, LookAt(image, Cell(col, row), fontHeight, base, clBlack)});
        }
        return cells;
    }

    QImage image;
    TColor highlight = 0;
    TColor base = 0;
    int fontHeight = 0;
};

TEST_F(WindowPaintingSelection, SelectedCellsAreHighlightedWithLightTextAndIconCellsStaySilver) {
    // Light and dark are judged by the pixel nearest the text colour, which
    // holds whether or not the face is drawn antialiased.
    for (const Looked& cell : SelectedTextCells()) {
        SCOPED_TRACE(::testing::Message() << "selected " << cell.Col << "," << cell.Row);
        EXPECT_EQ(cell.Look.OutsideBand, 0);
        EXPECT_LT(cell.Look.Nearest, Distance(highlight, clWhite) / 3);
    }
    ExpectIconsAtFrame(image, 1); // the selected rows' icon cells
    for (const Looked& cell : PlainTextCells()) {
        SCOPED_TRACE(::testing::Message() << "not selected " << cell.Col << "," << cell.Row);
        EXPECT_EQ(cell.Look.OutsideBand, 0);
        EXPECT_LT(cell.Look.Nearest, Distance(base, clBlack) / 3);
    }
}

// Pixel for pixel: the glyphs' solid pixels are white or black exactly, and
// their antialiased edges only blends of that colour and the background.
TEST_F(WindowPaintingSelection, TextIsExactlyItsColourWithEdgesBetweenItAndTheBackground) {
    for (const auto& [cells, what] : {std::pair{SelectedTextCells(), "selected"},
                                      std::pair{PlainTextCells(), "not selected"}}) {
        for (const Looked& cell : cells) {
            SCOPED_TRACE(::testing::Message() << what << " " << cell.Col << "," << cell.Row);
            EXPECT_GT(cell.Look.Exact, 0);
            EXPECT_GT(cell.Look.Blended, 0);
            EXPECT_EQ(cell.Look.OffBlend, 0);
        }
    }
}

// The palette's text colour reaches unselected cells only on a dark window
// colour; on a light one their text stays black, whatever the palette says.
TEST_F(WindowPainting, ADarkPaletteWritesTheWindowTextColourALightOneBlack) {
    struct Case {
        const char* Name;
        QColor Base;
        QColor Text;
        TColor Expected;
    };
    const Case cases[] = {
        {"dark", QColor(30, 31, 32), QColor(220, 221, 222), RGBColor(220, 221, 222)},
        {"light", QColor(250, 250, 250), QColor(0, 0, 160), clBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QPalette palette = run.form->palette();
        palette.setColor(QPalette::Base, c.Base);
        palette.setColor(QPalette::Text, c.Text);
        run.form->setPalette(palette);
        Drain();
        const QImage image = Grab();
        const int fontHeight = QFontMetrics(run.form->sg->font()).height();
        for (const auto& [col, row] : {std::pair{0, 1}, {1, 2}, {3, 3}}) {
            SCOPED_TRACE(::testing::Message() << col << "," << row);
            ASSERT_FALSE(run.form->sg->CellState(col, row).Selected);
            const TextCellLook look =
                LookAt(image, Cell(col, row), fontHeight, ToTColor(c.Base), c.Expected);
            EXPECT_EQ(look.OutsideBand, 0);
            EXPECT_GT(look.Exact, 0);
            EXPECT_EQ(look.OffBlend, 0);
        }
    }
}

// An entry whose extent reaches past the end of the archive.
TEST(WindowPaintingErrors, AFetchErrorShowsOneMessageAfterThePaintAndLeavesTheCellSilver) {
    w::Bytes archive = w::ArchiveDirectory({{38, "BAD.SHP"}, {1038, "ICA.SHP"}});
    ASSERT_EQ(archive.size(), 38u);
    w::PutBytes(archive, 38, w::Bytes(10, 0x11)); // the archive ends at 48
    Folder folder({"Unused", "Alpha", "Bravo"},
                  {Record(0, 1, GermanyMask, ""), Record(1, 1, GermanyMask, "BAD"),
                   Record(2, 1, GermanyMask, "NONE")},
                  archive);
    Window run(folder);
    run.Show();
    run.ClickGo();
    Drain();
    ASSERT_EQ(run.form->sg->RowCount(), 2);
    // The build's repaints met the failure; it was shown once, after a paint.
    EXPECT_EQ(run.captured.Messages, std::vector<QString>{"Read beyond end of file."});

    std::vector<std::pair<int, int>> painted;
    auto paintCell = run.form->sg->OnDrawCell;
    run.form->sg->OnDrawCell = [&](Canvas& canvas, int col, int row, const TRect& rect,
                                   TGridDrawState state) {
        painted.push_back({col, row});
        paintCell(canvas, col, row, rect, state);
    };
    const QImage image = run.form->sg->viewport()->grab().toImage();
    // The failure ended only the bad icon cell, the last cell of row 0.
    std::vector<std::pair<int, int>> all;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 6; ++col) {
            all.push_back({col, row});
        }
    }
    EXPECT_EQ(painted, all);
    EXPECT_TRUE(CellIs(image, run.form->sg->CellRect(5, 0), {}, clSilver));
    // Row 1's icon is missing from the archive: its cell shows the cross.
    const TRect missing = run.form->sg->CellRect(5, 1);
    EXPECT_EQ(PixelAt(image, missing.Left, missing.Top), clRed);
    Drain();
    EXPECT_EQ(run.captured.Messages.size(), 1u); // met already: no second box
}

} // namespace
} // namespace qm::qt
