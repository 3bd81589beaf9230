#pragma once
// Painting one grid cell: text cells in their state colours, the icon column
// in silver with the current frame of the row's icon or a red cross. Every
// shell's draw-cell handler and the benchmarks paint through it.

#include <string_view>

#include "data/game_data.h"
#include "listing/grid_layout.h"
#include "render/canvas.h"

namespace qm {

struct TGridDrawState {
    bool Selected = false;
    bool Focused = false;
    bool Fixed = false;
};

class GridTexts {
public:
    virtual ~GridTexts() = default;
    // Text of a cell; empty for a cell never written.
    virtual std::string_view CellText(int col, int row) const = 0;
};

struct GridColors {
    TColor Color = clWhite;        // the grid's own background
    TColor FixedColor = clSilver;  // fixed cells
    TColor Highlight = 0x00D77800; // selection background
    TColor WindowText = clBlack;   // the system's text on the window colour
};

// True when a colour's luma (Rec. 709 weights on its components) is under
// one half.
bool IsDark(TColor color);

// The text colour of an unselected cell: black, as designed, unless the
// window colour is dark; black on near-black is unreadable, so a dark theme
// gets its own window-text colour.
TColor OrdinaryTextColor(const GridColors& colors);
// The red cross an icon cell shows when the archive has no entry for its icon.
void DrawMissingIconCross(Canvas& canvas, const TRect& cell);

// Raises what FetchIcon raises; the cell then keeps its silver fill.
void PaintGridCell(GameData& data, const GridTexts& grid, const GridColors& colors, int frameIndex,
                   Canvas& canvas, int ACol, int ARow, const TRect& Rect, TGridDrawState State);

} // namespace qm
