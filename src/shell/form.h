#pragma once
// The main window as data: where it is first placed, its outer and client
// sizes, its font, its six controls (design place, the edges each follows,
// tab order, caption and items) and its caption; and the rule that places a
// control in a client area of any size and DPI. Both shells (src/qt,
// src/win32) build and lay out their windows from it.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "data/names.h" // ClassNames, the hidden combo box's items

namespace qm {

// The DPI the design's pixels are meant for.
inline constexpr int DesignDpi = 96;

struct FormSize {
    int Width = 0;
    int Height = 0;
    friend constexpr bool operator==(const FormSize&, const FormSize&) = default;
};

// A place in a client area: top-left corner and size.
struct FormRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    constexpr int Right() const { return Left + Width; } // the first column past it
    constexpr int Bottom() const { return Top + Height; }
    friend constexpr bool operator==(const FormRect&, const FormRect&) = default;
};

// The edges of the client area whose design distance a control keeps when
// the window is resized. Following both edges of a direction stretches the
// control in it; following only the right or bottom one moves it.
struct FollowedEdges {
    bool Left = true;
    bool Top = true;
    bool Right = false;
    bool Bottom = false;
};

enum class FormControlKind { StringGrid, ComboBox, ProgressBar, PushButton, RadioGroup };

// A progress bar takes no focus: tabbing passes it by.
constexpr bool TakesFocus(FormControlKind kind) {
    return kind != FormControlKind::ProgressBar;
}

// The controls, in tab order, which is also the order the shells make them in.
enum class FormControlId : std::size_t { sg, cbNames, progBar, Button1, Button2, rgSort };
inline constexpr std::size_t FormControlCount = 6;

struct FormControl {
    FormControlId Id;
    std::string_view Name;
    FormControlKind Kind;
    FormRect Design; // in the client area, at DesignDpi
    FollowedEdges Follows;
    int TabOrder;
    bool Shown; // cbNames never is: its items serve as a table
    // A button's or a radio group's caption, the combo box's text; ASCII.
    std::string_view Caption;
    // A combo box's or a radio group's items (the class names are
    // Windows-1252 bytes, the sort items ASCII).
    std::span<const std::string_view> Items;
    int ItemIndex; // the item chosen at start; -1 for none
};

// rgSort's items, one for each listing order (listing/listing_order.h).
inline constexpr std::array<std::string_view, 2> SortItems{"Class, Country, Name",
                                                           "Icon, Country, Name"};

struct FormDesign {
    int Left; // the outer top-left corner on the screen
    int Top;
    FormSize OuterSize;  // frame included, as first shown
    FormSize ClientSize; // the client area the controls were placed in
    std::string_view FontFace;
    int FontHeight; // character height in pixels at DesignDpi
    std::array<FormControl, FormControlCount> Controls;

    constexpr const FormControl& operator[](FormControlId id) const {
        return Controls[static_cast<std::size_t>(id)];
    }
};

inline constexpr FormDesign MainForm{
    104,
    96,
    {658, 433},
    {650, 406},
    "MS Sans Serif",
    11,
    {{
        {FormControlId::sg,
         "sg",
         FormControlKind::StringGrid,
         {8, 72, 635, 305},
         {.Right = true, .Bottom = true},
         0,
         true,
         "",
         {},
         -1},
        {FormControlId::cbNames,
         "cbNames",
         FormControlKind::ComboBox,
         {216, 176, 145, 21},
         {},
         1,
         false,
         "cbNames",
         ClassNames,
         -1},
        {FormControlId::progBar,
         "progBar",
         FormControlKind::ProgressBar,
         {8, 384, 635, 17},
         {.Top = false, .Right = true, .Bottom = true},
         2,
         true,
         "",
         {},
         -1},
        {FormControlId::Button1,
         "Button1",
         FormControlKind::PushButton,
         {8, 8, 75, 25},
         {},
         3,
         true,
         "GO",
         {},
         -1},
        {FormControlId::Button2,
         "Button2",
         FormControlKind::PushButton,
         {8, 40, 75, 25},
         {},
         4,
         true,
         "Next View",
         {},
         -1},
        {FormControlId::rgSort,
         "rgSort",
         FormControlKind::RadioGroup,
         {96, 8, 137, 57},
         {},
         5,
         true,
         "Sorting",
         SortItems,
         0},
    }},
};

// The controls are listed in tab order and found by their id.
constexpr bool ControlsInTabOrder() {
    for (std::size_t i = 0; i < FormControlCount; ++i) {
        if (MainForm.Controls[i].TabOrder != static_cast<int>(i) ||
            MainForm.Controls[i].Id != static_cast<FormControlId>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(ControlsInTabOrder());

// The project's version, "1.6".
std::string_view ProgramVersion();
// "Quillmark version " and version.
std::string WindowCaption(std::string_view version);
// The main window's caption for this program's version.
std::string MainWindowCaption();

// Design pixels at dpi, rounded to the nearest pixel, halves away from zero.
constexpr int ScaledToDpi(int designPixels, int dpi) {
    const long long product = static_cast<long long>(designPixels) * dpi;
    const long long half = DesignDpi / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / DesignDpi);
}

// Each edge scaled on its own, so neighbours that touch in the design still
// touch.
constexpr FormRect ScaledToDpi(const FormRect& design, int dpi) {
    const int left = ScaledToDpi(design.Left, dpi);
    const int top = ScaledToDpi(design.Top, dpi);
    return {left, top, ScaledToDpi(design.Right(), dpi) - left,
            ScaledToDpi(design.Bottom(), dpi) - top};
}

constexpr FormSize ScaledToDpi(FormSize design, int dpi) {
    return {ScaledToDpi(design.Width, dpi), ScaledToDpi(design.Height, dpi)};
}

// Where a control designed at `design` in a client area of `designClient`
// goes in one of `client`: a followed right or bottom edge keeps its design
// distance, by stretching the control when it follows the opposite edge too
// and by moving it otherwise. A control never gets a size below 0.
constexpr FormRect FollowEdges(const FormRect& design, const FollowedEdges& follows,
                               FormSize designClient, FormSize client) {
    FormRect place = design;
    const int growRight = client.Width - designClient.Width;
    const int growDown = client.Height - designClient.Height;
    if (follows.Right) {
        if (follows.Left) {
            place.Width = design.Width + growRight < 0 ? 0 : design.Width + growRight;
        } else {
            place.Left += growRight;
        }
    }
    if (follows.Bottom) {
        if (follows.Top) {
            place.Height = design.Height + growDown < 0 ? 0 : design.Height + growDown;
        } else {
            place.Top += growDown;
        }
    }
    return place;
}

// A control's place in the client area of `client` device pixels at dpi.
constexpr FormRect PlaceInClient(const FormControl& control, FormSize client, int dpi = DesignDpi) {
    return FollowEdges(ScaledToDpi(control.Design, dpi), control.Follows,
                       ScaledToDpi(MainForm.ClientSize, dpi), client);
}

} // namespace qm
