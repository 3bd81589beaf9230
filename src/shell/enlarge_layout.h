#pragma once
// How an enlarge window lays out an icon's nine views, for every shell: in
// the grid of columns x rows (9 x 1, 5 x 2, 3 x 3, ...) and at the largest
// whole scale whose views fit the room the screen gives, the shape that
// allows the largest scale winning (on a tie, the fewest rows). The cells
// are the grid's icon cells, Margin around them and Gap between them (at a
// shell's DPI those two and the mark's width are scaled, the views' pixels
// stay whole: the grid's icon cells are never scaled either). Also
// which rows open one, the name a save gets, how one view's cell is
// painted, the zoom's steps and limits, and the window's caption and status
// texts.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/canvas.h"
#include "render/raster_canvas.h"
#include "shell/form.h"

namespace qm {

struct GameData;

struct EnlargeLayout {
    int Columns = 9;
    int Rows = 1;
    int Scale = 1;
    friend constexpr bool operator==(const EnlargeLayout&, const EnlargeLayout&) = default;
};

inline constexpr int EnlargeMargin = 8;
inline constexpr int EnlargeGap = 8;
inline constexpr int EnlargeMinScale = 1;
inline constexpr int EnlargeMaxScale = 8;

// The views' area at a layout, margins included.
FormSize EnlargeContentSize(int columns, int rows, int scale, int dpi = DesignDpi);
// Where view k (1 to 9) lies in that area: row by row, left to right.
FormRect EnlargeCellRect(const EnlargeLayout& layout, int view, int dpi = DesignDpi);

// Whether a row with this icon name opens an enlarge window: a row without
// one (an empty field, or a row before "GO") has no icon to show.
constexpr bool OpensEnlargeWindow(std::string_view iconName) {
    return !iconName.empty();
}

// A window opens at most this large; the zoom goes on to EnlargeMaxScale.
// Larger, a window would fill a large screen before the user asked.
inline constexpr int EnlargeOpenMaxScale = 4;

// The best layout for room (the area the views may take), at most
// maxScale; scale 1 in 3 x 3 when nothing fits. The shape stays when the
// user zooms.
EnlargeLayout ChooseEnlargeLayout(FormSize room, int maxScale = EnlargeOpenMaxScale,
                                  int dpi = DesignDpi);

// The name a picture is saved under: the name asked for, with extension
// (".png", ".gif") added when its file name has none ("viewer" ->
// "viewer.png"; "viewer.gif" and "notes.txt" stay as typed).
std::string WithPictureExtension(std::string name, std::string_view extension);

// Paints view k (1 to 9) into cell as the grid paints its icon cell: silver,
// then the view drawn from image (an icon fetched), or the red cross (none
// fetched; an unreadable archive leaves the cell silver). Returns what is
// damaged in that view, empty for nothing.
std::string PaintEnlargedView(Canvas& cell, int k, const std::vector<std::uint8_t>& image,
                              bool fetched, bool unreadable);

// The frame around the current view lies this wide outside its cell, one
// pixel off it.
inline constexpr int EnlargeMarkWidth = 3;
// What must be in sight to show view k: its cell and the frame around it.
FormRect EnlargeSightRect(const EnlargeLayout& layout, int view, int dpi = DesignDpi);
// Where a scroll box at position, viewport long, is moved so that the span
// start..start+length lies in sight: the least move, unmoved when it is in
// sight already (a span longer than the viewport: its start when that was
// above, else its end). The box keeps the result within its range.
int ScrollToShow(int position, int viewport, int start, int length);

// A scale within the window's 1x to 8x, and the scale steps zoom steps (in
// positive, out negative) from scale.
constexpr int ClampedEnlargeScale(int scale) {
    return std::clamp(scale, EnlargeMinScale, EnlargeMaxScale);
}
constexpr int ZoomedScale(int scale, int steps) {
    return ClampedEnlargeScale(scale + steps);
}

// Ctrl+wheel: each notch (WheelNotch eighths of a degree, away from the user
// positive) is one zoom step; the turns of a finer wheel add up to one.
class WheelZoom {
public:
    static constexpr int WheelNotch = 120;
    // The steps a turn by eighths of a degree makes, with what is left of
    // the turns before.
    int Turn(int eighths) {
        pending_ += eighths;
        const int steps = pending_ / WheelNotch;
        pending_ -= steps * WheelNotch;
        return steps;
    }

private:
    int pending_ = 0;
};

// What an enlarge window keeps of its icon after a fetch: a copy of its
// image (every grid paint overwrites the icon buffer), whether the archive
// has the entry, and why the archive cannot be read when it cannot.
struct EnlargedIcon {
    std::vector<std::uint8_t> Image;
    bool Fetched = false;
    bool Unreadable = false;
    std::string Message; // Unreadable: why
};
// Fetches iconName from data's archive; an archive error is caught here.
EnlargedIcon FetchEnlargedIcon(GameData& data, const std::string& iconName);

// The icon's archive entry ("NAME.SHP"; ".SHP" for a row without a name).
std::string EnlargeEntryName(std::string_view iconName);
// The window's caption: "ICON \x97 UNIT" (an em dash), the icon alone for a
// unit without a name, the entry's name for an icon without one. Texts in
// Windows-1252, as the records hold them.
std::string EnlargeCaption(std::string_view iconName, std::string_view unitName);
// The status line after a fetch (Windows-1252): nothing when the icon was
// fetched, why it cannot be read when the archive failed (message), or that
// the archive has no such entry.
std::string EnlargeFetchText(std::string_view iconName, bool fetched, bool unreadable,
                             std::string_view message);
// The status line of an icon with a damaged view: that view's damage.
std::string EnlargeDamageText(std::string_view iconName, std::string_view damage);

// The nine views side by side at 1x, as PaintEnlargedView paints each
// (through cell, a canvas of the icon cell's size), into pixels: IconCellHeight
// rows of nine cells' width, each pixel 0x00RRGGBB. Returns the first
// damaged view's damage, empty for none.
std::string PaintEnlargedViews(RasterCanvas& cell, const std::vector<std::uint8_t>& image,
                               bool fetched, bool unreadable, std::vector<std::uint32_t>& pixels);

// The name a save of the icon suggests: the icon's name with its slashes
// made underscores ("icon" for none) and the extension.
std::string SuggestedPictureName(std::string_view iconName, std::string_view extension);

} // namespace qm
