// The main window as data: the design both windows are built from, the
// caption, and the places the edge rule gives the controls at a few client
// sizes and DPIs (the places the two windows showed before they shared it).

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "data/names.h"
#include "shell/form.h"

namespace qm {
namespace {

// The outer size is 8 pixels wider and 27 taller than the client size.
TEST(Form, DesignPlaceSizesAndFont) {
    EXPECT_EQ(MainForm.Left, 104);
    EXPECT_EQ(MainForm.Top, 96);
    EXPECT_EQ(MainForm.OuterSize, (FormSize{658, 433}));
    EXPECT_EQ(MainForm.ClientSize, (FormSize{650, 406}));
    EXPECT_EQ(MainForm.FontFace, "MS Sans Serif");
    EXPECT_EQ(MainForm.FontHeight, 11);
}

TEST(Form, ControlsWithTheirPlacesEdgesTabOrderCaptionsAndItems) {
    struct ControlCase {
        FormControlId Id;
        const char* Name;
        FormControlKind Kind;
        FormRect Design;
        bool Right;
        bool Bottom;
        bool Top;
        bool Shown;
        const char* Caption;
        std::size_t Items;
        int ItemIndex;
    };
    const ControlCase cases[] = {
        {FormControlId::sg,
         "sg",
         FormControlKind::StringGrid,
         {8, 72, 635, 305},
         true,
         true,
         true,
         true,
         "",
         0,
         -1},
        {FormControlId::cbNames,
         "cbNames",
         FormControlKind::ComboBox,
         {216, 176, 145, 21},
         false,
         false,
         true,
         false,
         "cbNames",
         22,
         -1},
        {FormControlId::progBar,
         "progBar",
         FormControlKind::ProgressBar,
         {8, 384, 635, 17},
         true,
         true,
         false,
         true,
         "",
         0,
         -1},
        {FormControlId::Button1,
         "Button1",
         FormControlKind::PushButton,
         {8, 8, 75, 25},
         false,
         false,
         true,
         true,
         "GO",
         0,
         -1},
        {FormControlId::Button2,
         "Button2",
         FormControlKind::PushButton,
         {8, 40, 75, 25},
         false,
         false,
         true,
         true,
         "Next View",
         0,
         -1},
        {FormControlId::rgSort,
         "rgSort",
         FormControlKind::RadioGroup,
         {96, 8, 137, 57},
         false,
         false,
         true,
         true,
         "Sorting",
         2,
         0},
    };
    // The table must list every control, in the order MainForm.Controls holds them.
    ASSERT_EQ(std::size(cases), MainForm.Controls.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ControlCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        // Indexing by id must return the very element at the table's position, not a copy.
        const FormControl& control = MainForm[c.Id];
        EXPECT_EQ(&control, &MainForm.Controls[i]);
        EXPECT_EQ(control.Name, c.Name);
        EXPECT_EQ(control.Kind, c.Kind);
        EXPECT_EQ(control.Design, c.Design);
        // Every control follows the left edge. They differ only in top, right and bottom.
        EXPECT_TRUE(control.Follows.Left);
        EXPECT_EQ(control.Follows.Top, c.Top);
        EXPECT_EQ(control.Follows.Right, c.Right);
        EXPECT_EQ(control.Follows.Bottom, c.Bottom);
        // The tab order equals the position in the table.
        EXPECT_EQ(control.TabOrder, static_cast<int>(i));
        EXPECT_EQ(control.Shown, c.Shown);
        EXPECT_EQ(control.Caption, c.Caption);
        EXPECT_EQ(control.Items.size(), c.Items);
        EXPECT_EQ(control.ItemIndex, c.ItemIndex);
    }
    // The class-name table is the combo box's items, not a copy of them.
    EXPECT_EQ(MainForm[FormControlId::cbNames].Items.data(), ClassNames.data());
    EXPECT_EQ(MainForm[FormControlId::rgSort].Items[0], "Class, Country, Name");
    EXPECT_EQ(MainForm[FormControlId::rgSort].Items[1], "Icon, Country, Name");
    // Tabbing passes the progress bar by.
    for (const FormControl& control : MainForm.Controls) {
        // Focus depends on kind alone; of these six controls only the progress bar refuses it.
        EXPECT_EQ(TakesFocus(control.Kind), control.Id != FormControlId::progBar) << control.Name;
    }
}

TEST(Form, CaptionNamesTheVersion) {
    EXPECT_EQ(WindowCaption("1.6"), "Quillmark version 1.6");
    EXPECT_EQ(WindowCaption("2.0.1"), "Quillmark version 2.0.1");
    // ProgramVersion returns the QUILLMARK_VERSION macro, so the caption follows the build's
    // version.
    EXPECT_EQ(ProgramVersion(), QUILLMARK_VERSION);
    EXPECT_EQ(MainWindowCaption(), WindowCaption(QUILLMARK_VERSION));
}

TEST(Form, ScalingRoundsToTheNearestPixelHalvesAwayFromZero) {
    struct ScaleCase {
        int Pixels;
        int Dpi;
        int Scaled;
    };
    const ScaleCase cases[] = {
        {8, 96, 8}, {17, 144, 26}, {11, 120, 14},   {401, 120, 501}, {643, 144, 965},  {1, 48, 1},
        {3, 48, 2}, {0, 144, 0},   {-11, 144, -17}, {-1, 48, -1},    {650, 192, 1300},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(ScaledToDpi(c.Pixels, c.Dpi), c.Scaled) << c.Pixels << " at " << c.Dpi;
    }
    // Edges are scaled, so touching neighbours still touch.
    EXPECT_EQ(ScaledToDpi(FormRect{8, 384, 635, 17}, 120), (FormRect{10, 480, 794, 21}));
    EXPECT_EQ(ScaledToDpi(MainForm.ClientSize, 144), (FormSize{975, 609}));
}

// The six controls' places, in the order of the table.
using Places = std::array<FormRect, FormControlCount>;

// Each control's design rect and the design client are scaled to the DPI, then the edge rule fits
// them to the given client. With no client area, sg's size stops at 0, while progBar's top moves
// to 384 - 406 = -22.
TEST(Form, ControlsFollowTheirEdgesAtEveryClientSizeAndDpi) {
    struct LayoutCase {
        const char* Name;
        int Dpi;
        FormSize Client;
        Places Expected;
    };
    const FormRect names96{216, 176, 145, 21};
    const FormRect go96{8, 8, 75, 25};
    const FormRect nextView96{8, 40, 75, 25};
    const FormRect sort96{96, 8, 137, 57};
    const LayoutCase cases[] = {
        {"design",
         96,
         {650, 406},
         {{{8, 72, 635, 305}, names96, {8, 384, 635, 17}, go96, nextView96, sort96}}},
        {"grown by 100 x 50",
         96,
         {750, 456},
         {{{8, 72, 735, 355}, names96, {8, 434, 735, 17}, go96, nextView96, sort96}}},
        {"shrunk to 300 x 200",
         96,
         {300, 200},
         {{{8, 72, 285, 99}, names96, {8, 178, 285, 17}, go96, nextView96, sort96}}},
        {"no client area: no size below 0",
         96,
         {0, 0},
         {{{8, 72, 0, 0}, names96, {8, -22, 0, 17}, go96, nextView96, sort96}}},
        {"design at 144 DPI",
         144,
         {975, 609},
         {{{12, 108, 953, 458},
           {324, 264, 218, 32},
           {12, 576, 953, 26},
           {12, 12, 113, 38},
           {12, 60, 113, 38},
           {144, 12, 206, 86}}}},
        {"grown at 120 DPI",
         120,
         {900, 700},
         {{{10, 90, 881, 573},
           {270, 220, 181, 26},
           {10, 672, 881, 21},
           {10, 10, 94, 31},
           {10, 50, 94, 31},
           {120, 10, 171, 71}}}},
        {"design at 192 DPI",
         192,
         {1300, 812},
         {{{16, 144, 1270, 610},
           {432, 352, 290, 42},
           {16, 768, 1270, 34},
           {16, 16, 150, 50},
           {16, 80, 150, 50},
           {192, 16, 274, 114}}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (std::size_t i = 0; i < FormControlCount; ++i) {
            const FormControl& control = MainForm.Controls[i];
            // At 120 DPI the design client scales to 813 x 508, so the 900 x 700 client is 87
            // wider and 192 taller. sg's right edge 804 + 87 = 891 gives width 881.
            const FormRect place = PlaceInClient(control, c.Client, c.Dpi);
            EXPECT_EQ(place, c.Expected[i])
                << control.Name << ": " << place.Left << ", " << place.Top << ", " << place.Width
                << " x " << place.Height;
        }
    }
}

// Default FollowedEdges follow left and top only. When both edges of an axis are followed, the
// size grows with the client: 30 + 50 = 80 and 40 - 20 = 20. When only the far edge is followed,
// the rect moves instead: 10 + 50 = 60 and 20 - 20 = 0, keeping its size.
TEST(Form, EdgeRuleStretchesBetweenFollowedEdgesAndMovesWithALoneOne) {
    const FormRect design{10, 20, 30, 40};
    const FormSize designClient{100, 100};
    const FormSize client{150, 80}; // 50 wider, 20 lower
    struct EdgeCase {
        const char* Name;
        FollowedEdges Follows;
        FormRect Place;
    };
    const EdgeCase cases[] = {
        {"top left", {}, {10, 20, 30, 40}},
        {"all four", {.Right = true, .Bottom = true}, {10, 20, 80, 20}},
        {"left, right, bottom", {.Top = false, .Right = true, .Bottom = true}, {10, 0, 80, 40}},
        {"right and bottom",
         {.Left = false, .Top = false, .Right = true, .Bottom = true},
         {60, 0, 30, 40}},
        {"right only, with top", {.Left = false, .Right = true}, {60, 20, 30, 40}},
    };
    for (const EdgeCase& c : cases) {
        EXPECT_EQ(FollowEdges(design, c.Follows, designClient, client), c.Place) << c.Name;
    }
}

} // namespace
} // namespace qm
