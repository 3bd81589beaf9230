#pragma once
// How an enlarge window lays out an icon's nine views, for every shell: in
// the grid of columns x rows (9 x 1, 5 x 2, 3 x 3, ...) and at the largest
// whole scale whose views fit the room the screen gives, the shape that
// allows the largest scale winning (on a tie, the fewest rows). The cells
// are the grid's icon cells, Margin around them and Gap between them. Also
// which rows open one, the name a save gets, and how one view's cell is
// painted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/canvas.h"
#include "shell/form.h"

namespace qm {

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
FormSize EnlargeContentSize(int columns, int rows, int scale);
// Where view k (1 to 9) lies in that area: row by row, left to right.
FormRect EnlargeCellRect(const EnlargeLayout& layout, int view);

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
EnlargeLayout ChooseEnlargeLayout(FormSize room, int maxScale = EnlargeOpenMaxScale);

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

} // namespace qm
