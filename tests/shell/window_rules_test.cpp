// The rules a shell's windows follow on screens of any size: where a window
// opens, how an enlarge window lays out the views, the grid's column widths
// above the design width, the "where am I" line and the problems' levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "listing/grid_layout.h"
#include "render/raster_canvas.h"
#include "shell/column_widths.h"
#include "shell/enlarge_layout.h"
#include "shell/form.h"
#include "shell/problem_levels.h"
#include "shell/where_status.h"
#include "shell/window_fit.h"

namespace qm {
namespace {

// Each case is traced with a frame of 16 by 40 added outside the rect {x, y, width, height}. For
// the main window at scale 2, 650 + 16 passes the area's 640, so the width shrinks to 624 and x
// goes to 0. Then 96 + 406 + 40 = 542 passes the area's bottom of 12 + 500 = 512, so y rises to 66
// and the height stays.
TEST(WindowFit, AWindowOpensAtItsDesignPlaceWhereTheScreenHoldsItElseInsideTheArea) {
    const FormSize frame{16, 40};
    const struct {
        const char* Name;
        FormRect Wanted, Available, Fitted;
    } cases[] = {
        {"room enough", {104, 96, 650, 406}, {0, 0, 1280, 1024}, {104, 96, 650, 406}},
        // 1280 x 1024 at scale 2, a panel of 24 at the top.
        {"the main window at scale 2", {104, 96, 650, 406}, {0, 12, 640, 500}, {0, 66, 624, 406}},
        {"the problems window at scale 2", {0, 0, 900, 420}, {0, 12, 640, 500}, {0, 12, 624, 420}},
        {"too high too", {104, 96, 650, 406}, {0, 0, 640, 400}, {0, 0, 624, 360}},
        {"moved up and left to fit", {500, 400, 300, 200}, {0, 0, 800, 600}, {484, 360, 300, 200}},
        {"an area off the origin", {0, 0, 300, 200}, {1280, 0, 800, 600}, {1280, 0, 300, 200}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitWindow(c.Wanted, c.Available, frame), c.Fitted) << c.Name;
        const FormRect fitted = FitWindow(c.Wanted, c.Available, frame);
        // Whatever the case, the fitted rect with its frame must end within the area's right and
        // bottom edges.
        EXPECT_LE(fitted.Right() + frame.Width, c.Available.Right()) << c.Name;
        EXPECT_LE(fitted.Bottom() + frame.Height, c.Available.Bottom()) << c.Name;
    }
}

// A layout is {columns, rows, scale}. For 1280 x 1024, 3 by 3 at 4x needs 16 + 3 * 376 + 16 = 1160
// by 632, which fits 1220 by 900, while 5x would need 1442 wide. The tall strip stops at 2x, since
// 1 by 9 at 3x needs 16 + 9 * 150 + 64 = 1430 against 1400.
TEST(EnlargeLayout, TheShapeThatAllowsTheLargestScaleOnCommonScreens) {
    // The room a window of these screens has for its views: the screen less
    // a panel, the frame, the buttons and margins (about 60 by 120).
    const struct {
        const char* Screen;
        FormSize Room;
        EnlargeLayout Chosen;
    } cases[] = {
        {"1280 x 1024", {1220, 900}, {3, 3, 4}},
        {"1366 x 768", {1306, 648}, {3, 3, 4}},
        {"1600 x 900", {1540, 780}, {3, 3, 4}},
        {"a wide short strip", {2700, 200}, {9, 1, 3}},
        {"a tall narrow strip", {300, 1400}, {1, 9, 2}},
        {"800 x 600", {740, 480}, {3, 3, 2}},
        {"nothing fits", {100, 60}, {3, 3, 1}},
    };
    for (const auto& c : cases) {
        const EnlargeLayout chosen = ChooseEnlargeLayout(c.Room);
        EXPECT_EQ(chosen, c.Chosen)
            << c.Screen << ": " << chosen.Columns << " x " << chosen.Rows << " at " << chosen.Scale;
        // At 1x the content may exceed the room, as "nothing fits" still yields 3 by 3 at 1x, so
        // only larger scales are held to the room.
        if (chosen.Scale > 1) {
            const FormSize content = EnlargeContentSize(chosen.Columns, chosen.Rows, chosen.Scale);
            EXPECT_LE(content.Width, c.Room.Width) << c.Screen;
            EXPECT_LE(content.Height, c.Room.Height) << c.Screen;
        }
    }
    // Up to 8x where asked for, the whole screen for the views.
    EXPECT_EQ(ChooseEnlargeLayout({9000, 9000}, EnlargeMaxScale).Scale, EnlargeMaxScale);
    // With no maximum passed, even a huge room stops at EnlargeOpenMaxScale.
    EXPECT_EQ(ChooseEnlargeLayout({9000, 9000}).Scale, EnlargeOpenMaxScale);
}

// Views are numbered from 1 and fill row by row. At 2x a cell is 188 by 100 with margins and gaps
// of 8, so the column pitch is 196 and the row pitch 108.
TEST(EnlargeLayout, ViewsFillTheShapeRowByRowWithMarginsAndGaps) {
    const EnlargeLayout square{3, 3, 2};
    EXPECT_EQ(EnlargeCellRect(square, 1), (FormRect{8, 8, 188, 100}));
    EXPECT_EQ(EnlargeCellRect(square, 3), (FormRect{8 + 2 * 196, 8, 188, 100}));
    EXPECT_EQ(EnlargeCellRect(square, 4), (FormRect{8, 8 + 108, 188, 100}));
    EXPECT_EQ(EnlargeCellRect(square, 9), (FormRect{8 + 2 * 196, 8 + 2 * 108, 188, 100}));
    const EnlargeLayout strip{9, 1, 1};
    EXPECT_EQ(EnlargeCellRect(strip, 9), (FormRect{8 + 8 * 102, 8, 94, 50}));
    // Content is both margins plus the cells plus one gap between each pair: 16 + 846 + 64 = 926
    // wide and 16 + 50 = 66 high for nine views in a row at 1x.
    EXPECT_EQ(EnlargeContentSize(9, 1, 1), (FormSize{16 + 9 * 94 + 8 * 8, 16 + 50}));
}

TEST(EnlargeLayout, AtAHigherDpiTheSpacesGrowAndTheViewsPixelsStayWhole) {
    // 144 DPI: margins and gaps of 12, the mark 5 wide; cells unscaled.
    const EnlargeLayout square{3, 3, 2};
    // View 4 opens the second row: 12 + 100 + 12 = 124.
    EXPECT_EQ(EnlargeCellRect(square, 4, 144), (FormRect{12, 12 + 112, 188, 100}));
    EXPECT_EQ(EnlargeContentSize(3, 3, 2, 144), (FormSize{24 + 3 * 188 + 24, 24 + 3 * 100 + 24}));
    // The sight rect reaches half the spacing beyond the cell on each side, 6 here as 4 at 96 DPI.
    EXPECT_EQ(EnlargeSightRect({9, 1, 1}, 1, 144), (FormRect{6, 6, 94 + 12, 50 + 12}));
    // At 96 DPI the square fits at 2x; the wider spaces leave it 1x, where
    // the fewest rows win.
    EXPECT_EQ(ChooseEnlargeLayout({600, 400}), (EnlargeLayout{3, 3, 2}));
    // At 144 DPI the 3 by 3 at 2x needs 612 by 348, which is too large, so 1x is taken. Five
    // columns need 24 + 470 + 48 = 542 wide while nine in one row need 966, so two rows are the
    // fewest.
    EXPECT_EQ(ChooseEnlargeLayout({600, 400}, EnlargeOpenMaxScale, 144), (EnlargeLayout{5, 2, 1}));
    // A room exactly the content's size still counts as fitting.
    EXPECT_EQ(ChooseEnlargeLayout({612, 348}, EnlargeOpenMaxScale, 144), (EnlargeLayout{3, 3, 2}));
    // Leaving out the DPI gives the same result as passing DesignDpi.
    EXPECT_EQ(EnlargeContentSize(9, 1, 1), EnlargeContentSize(9, 1, 1, DesignDpi));
}

TEST(EnlargeLayout, RowsWithoutAnIconNameOpenNothingAndSavesGetTheirExtension) {
    // An empty icon name opens no enlarge window.
    EXPECT_FALSE(OpensEnlargeWindow(""));
    EXPECT_TRUE(OpensEnlargeWindow("TANK"));
    const struct {
        const char* Typed;
        const char* Extension;
        const char* Saved;
    } cases[] = {
        {"viewer", ".png", "viewer.png"},
        {"/home/a.b/viewer", ".gif", "/home/a.b/viewer.gif"},
        {"viewer.png", ".png", "viewer.png"},
        {"viewer.PNG", ".png", "viewer.PNG"},
        {"viewer.gif", ".png", "viewer.gif"}, // the user's own extension
        {"/games/vostrel.dat", ".png", "/games/vostrel.dat"},
    };
    for (const auto& c : cases) {
        // An extension is added only when the last path part has none, so the dot in "a.b" does
        // not count; an extension already typed is kept whatever its case or kind.
        EXPECT_EQ(WithPictureExtension(c.Typed, c.Extension), c.Saved) << c.Typed;
    }
}

// ZoomedScale adds the steps and clamps the result to 1..8, so 2 by 20 gives 8 and 7 by -20 gives
// 1.
TEST(EnlargeZoom, StepsStayWithinOneToEightAndAWheelNotchIsOneStep) {
    const struct {
        int Scale, Steps, Zoomed;
    } zooms[] = {{1, 1, 2}, {3, -1, 2}, {1, -1, 1}, {8, 1, 8}, {2, 20, 8}, {7, -20, 1}, {4, 0, 4}};
    for (const auto& z : zooms) {
        EXPECT_EQ(ZoomedScale(z.Scale, z.Steps), z.Zoomed) << z.Scale << " by " << z.Steps;
    }
    EXPECT_EQ(ClampedEnlargeScale(0), 1);
    EXPECT_EQ(ClampedEnlargeScale(9), 8);

    // Turns in eighths of a degree, and the steps each makes.
    const struct {
        std::vector<int> Turns, Steps;
    } wheels[] = {
        {{120, -120, 240}, {1, -1, 2}},
        {{60, 60, 30, 90}, {0, 1, 0, 1}}, // a finer wheel adds up
        {{-40, -40, -40, -1}, {0, 0, -1, 0}},
        {{100, -100, 120}, {0, 0, 1}}, // back and forth leaves nothing
    };
    // Each 120 of turn makes one step and the remainder carries over: 60 + 60 gives a step, three
    // turns of -40 give -1, and 100 then -100 cancel to nothing before 120 makes a whole step.
    for (const auto& w : wheels) {
        // A fresh WheelZoom for each sequence, since it keeps the leftover turn between calls.
        WheelZoom wheel;
        std::vector<int> steps;
        for (int turn : w.Turns) {
            steps.push_back(wheel.Turn(turn));
        }
        EXPECT_EQ(steps, w.Steps);
    }
}

TEST(EnlargeSight, TheMarkedViewAndItsFrameComeIntoSightByTheLeastMove) {
    const EnlargeLayout strip{9, 1, 2};
    // The cell of view 2 at 2x: 8 + 196 = 204 wide 188; its frame 4 more each side.
    EXPECT_EQ(EnlargeSightRect(strip, 2), (FormRect{200, 4, 196, 108}));
    const struct {
        int Position, Viewport, Start, Length, Shown;
    } cases[] = {
        {0, 500, 200, 196, 0},     // in sight: unmoved
        {300, 500, 200, 196, 200}, // above: its start
        {0, 300, 200, 196, 96},    // below: its end
        {0, 100, 200, 196, 296},   // longer than the room, below: its end
        {400, 100, 200, 196, 200}, // and above: its start
    };
    // ScrollToShow returns the new position. It is unchanged when 200..396 already lies in the
    // viewport. When the item is above, the result is its start. When it is below, the result is
    // its end less the viewport, as 396 - 300 = 96. This holds even when the item is longer than
    // the viewport.
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollToShow(c.Position, c.Viewport, c.Start, c.Length), c.Shown)
            << c.Position << " " << c.Viewport << " " << c.Start;
    }
}

TEST(EnlargeTexts, CaptionStatusLinesAndSuggestedNamesInTheRecordsCodePage) {
    // The record's own bytes, such as \xC4, pass into the caption unchanged.
    EXPECT_EQ(EnlargeCaption("TANK", "Panther \xC4"), "TANK \x97 Panther \xC4");
    EXPECT_EQ(EnlargeCaption("TANK", ""), "TANK");
    // An empty icon name leaves only ".SHP" before the unit name.
    EXPECT_EQ(EnlargeCaption("", "Panther"), ".SHP \x97 Panther");
    // A fetched entry gives no text. A missing one without a read failure says it is absent. With
    // a read failure, the text quotes that failure.
    EXPECT_EQ(EnlargeFetchText("TANK", true, false, ""), "");
    EXPECT_EQ(EnlargeFetchText("TANK", false, false, ""), "No entry TANK.SHP in the archive.");
    EXPECT_EQ(EnlargeFetchText("TANK", false, true, "Stream read error"),
              "TANK.SHP cannot be read: Stream read error.");
    EXPECT_EQ(EnlargeDamageText("TANK", "frame count 3, not 9"),
              "TANK.SHP is damaged: frame count 3, not 9.");
    EXPECT_EQ(SuggestedPictureName("TANK", ".png"), "TANK.png");
    // A slash in the icon name becomes an underscore, and an empty name becomes "icon".
    EXPECT_EQ(SuggestedPictureName("a/b", ".gif"), "a_b.gif");
    EXPECT_EQ(SuggestedPictureName("", ".png"), "icon.png");
}

TEST(EnlargeViews, NineCellsSideBySideWithTheFirstDamagedViewsLine) {
    RasterCanvas cell(IconCellWidth, IconCellHeight, clSilver);
    std::vector<std::uint32_t> pixels;
    const int width = 9 * IconCellWidth;
    const std::uint32_t silver = 0xC0C0C0;
    // None fetched: the red cross in every cell; an unreadable archive: plain silver.
    EXPECT_EQ(PaintEnlargedViews(cell, {}, false, false, pixels), "");
    // The pixels form one row-major strip of nine cells side by side, each IconCellWidth wide.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * IconCellHeight));
    for (int k = 0; k < 9; ++k) {
        const auto at = [&](int x, int y) {
            return pixels[static_cast<std::size_t>(y * width + k * IconCellWidth + x)];
        };
        // With nothing fetched from a readable archive, each cell is red at its top-left corner
        // and silver just beside the line.
        EXPECT_EQ(at(0, 0), 0xFF0000u) << k; // the cross from corner to corner
        EXPECT_EQ(at(1, IconCellHeight / 2), silver) << k;
    }
    // The fourth argument marks the archive as unreadable, and no text comes back.
    EXPECT_EQ(PaintEnlargedViews(cell, {}, false, true, pixels), "");
    EXPECT_TRUE(
        std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p == silver; }));
    // Fetched but shorter than its header: view 1 tells it, every cell silver.
    const std::vector<std::uint8_t> stub{1, 2, 3};
    // The returned line gives the byte count against the header.
    EXPECT_EQ(PaintEnlargedViews(cell, stub, true, false, pixels),
              "3 bytes, shorter than the image header");
    EXPECT_TRUE(
        std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p == silver; }));
}

TEST(ColumnWidths, AtTheDesignWidthEveryColumnKeepsItsWidthAboveItTheNameTakesTheSpare) {
    const int design = MainForm[FormControlId::sg].Design.Width;
    const std::vector<int> designWidths(GridColumnWidths.begin(), GridColumnWidths.end());
    // At the grid's design width each column keeps its design width.
    EXPECT_EQ(GridColumnWidthsFor(design), designWidths);
    EXPECT_EQ(GridColumnWidthsFor(design - 200), designWidths); // smaller: they scroll
    std::vector<int> wide = designWidths;
    // Above the design width, the whole surplus goes to the unit name column alone.
    wide[UnitNameColumn] += 1280 - design;
    EXPECT_EQ(GridColumnWidthsFor(1280), wide);
}

TEST(WhereStatus, NamesFolderRowsAndProblemsOnlyOnceAListingIsShownAndNoBuildRuns) {
    // The fields in order are listing shown, building, folder, rows and problems.
    WhereFacts facts{true, false, "/games/vostrel", 412, 5};
    EXPECT_EQ(WhereText(facts), "/games/vostrel: 412 rows, 5 problems");
    facts.Rows = 1;
    facts.Problems = 1;
    // Counts of one take the singular.
    EXPECT_EQ(WhereText(facts), "/games/vostrel: 1 row, 1 problem");
    facts.Problems.reset();
    facts.Folder = "";
    // Without a problem count the problems part is dropped, and an empty folder is named "the
    // working folder".
    EXPECT_EQ(WhereText(facts), "the working folder: 1 row");
    facts.Building = true;
    // While a build runs, or while no listing is shown, the line is empty.
    EXPECT_EQ(WhereText(facts), "");
    facts.Building = false;
    facts.ListingShown = false;
    EXPECT_EQ(WhereText(facts), "");
}

TEST(ProblemLevels, ALevelShowsItsOwnAndTheMoreSeriousAndTheCountsNameEach) {
    // ShownAtLevel(problem, chosen) holds when the problem is at least as serious as the chosen
    // level.
    EXPECT_TRUE(ShownAtLevel(ProblemLevel::Error, ProblemLevel::Error));
    EXPECT_FALSE(ShownAtLevel(ProblemLevel::Warning, ProblemLevel::Error));
    EXPECT_TRUE(ShownAtLevel(ProblemLevel::Error, ProblemLevel::Warning));
    EXPECT_FALSE(ShownAtLevel(ProblemLevel::Info, ProblemLevel::Warning));
    EXPECT_TRUE(ShownAtLevel(ProblemLevel::Info, ProblemLevel::Info));
    EXPECT_EQ(ProblemLevelChoices.back(), ProblemLevel::Info); // every problem at first

    const auto ofKind = [](std::string_view kind) {
        Problem problem;
        problem.Kind = kind;
        return problem;
    };
    std::vector<Problem> problems;
    for (int i = 0; i < 5; ++i) {
        problems.push_back(ofKind("missing-icon"));
    }
    for (int i = 0; i < 8999; ++i) {
        problems.push_back(ofKind("label-collision"));
    }
    problems.push_back(ofKind("unused-icon"));
    // In this count, missing-icon counts as an error, label-collision as a warning and unused-icon
    // as info; info takes no plural.
    EXPECT_EQ(LevelCountsText(CountProblems(problems, ProblemLevel::Info)),
              "5 errors, 8999 warnings, 1 info.");
    // The counts cover every level regardless of the choice. When the chosen level hides some
    // problems, "; N shown" follows, here the 5 errors.
    EXPECT_EQ(LevelCountsText(CountProblems(problems, ProblemLevel::Error)),
              "5 errors, 8999 warnings, 1 info; 5 shown.");
    // No problems give an empty text rather than zero counts.
    EXPECT_EQ(LevelCountsText(CountProblems({}, ProblemLevel::Info)), "");
}

} // namespace
} // namespace qm
