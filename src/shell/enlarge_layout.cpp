#include "shell/enlarge_layout.h"

#include <algorithm>

#include "check/game_check.h"
#include "listing/cell_painter.h"
#include "listing/grid_layout.h"
#include "render/icon_frame.h"
#include "shell/view_steps.h"

namespace qm {

FormSize EnlargeContentSize(int columns, int rows, int scale) {
    return {2 * EnlargeMargin + columns * IconCellWidth * scale + (columns - 1) * EnlargeGap,
            2 * EnlargeMargin + rows * IconCellHeight * scale + (rows - 1) * EnlargeGap};
}

FormRect EnlargeCellRect(const EnlargeLayout& layout, int view) {
    const int index = view - 1;
    const int column = index % layout.Columns;
    const int row = index / layout.Columns;
    return {EnlargeMargin + column * (IconCellWidth * layout.Scale + EnlargeGap),
            EnlargeMargin + row * (IconCellHeight * layout.Scale + EnlargeGap),
            IconCellWidth * layout.Scale, IconCellHeight * layout.Scale};
}

namespace {

bool Fits(FormSize content, FormSize room) {
    return content.Width <= room.Width && content.Height <= room.Height;
}

// Rows for each column count: the fewest that hold nine views.
int RowsFor(int columns) {
    return (ViewCount + columns - 1) / columns;
}

} // namespace

EnlargeLayout ChooseEnlargeLayout(FormSize room, int maxScale) {
    EnlargeLayout best{3, 3, EnlargeMinScale};
    bool found = false;
    for (int columns = ViewCount; columns >= 1; --columns) {
        const int rows = RowsFor(columns);
        // Of the shapes with as many rows, only the narrowest counts.
        if (columns > 1 && RowsFor(columns - 1) == rows) {
            continue;
        }
        for (int scale = std::min(maxScale, EnlargeMaxScale); scale >= EnlargeMinScale; --scale) {
            if (Fits(EnlargeContentSize(columns, rows, scale), room)) {
                if (!found || scale > best.Scale) {
                    best = {columns, rows, scale};
                    found = true;
                }
                break;
            }
        }
    }
    return best;
}

std::string WithPictureExtension(std::string name, std::string_view extension) {
    // A name with an extension of its own is the user's choice, kept as typed.
    const std::size_t slash = name.find_last_of('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    if (base < name.size() && name.find('.', base + 1) == std::string::npos) {
        name += extension;
    }
    return name;
}

std::string PaintEnlargedView(Canvas& cell, int k, const std::vector<std::uint8_t>& image,
                              bool fetched, bool unreadable) {
    const TRect whole{0, 0, IconCellWidth, IconCellHeight};
    cell.SetBrushColor(clSilver);
    cell.FillRect(whole);
    if (fetched) {
        FrameReport report;
        DrawIconFrame(IconOriginX, IconOriginY, k, cell, {image.data(), image.size()}, &report);
        return DamageText(report, k, image.size());
    }
    if (!unreadable) {
        DrawMissingIconCross(cell, whole);
    }
    return {};
}

} // namespace qm
