/*
 * Lays out, fetches and paints an enlarge window's nine icon views. ChooseEnlargeLayout tests grid
 * shapes and scales against the room through EnlargeContentSize. EnlargeCellRect and
 * EnlargeSightRect then place one view and its frame, and ScrollToShow uses that place to scroll.
 * FetchEnlargedIcon keeps a copy of the archive image, which PaintEnlargedView and
 * PaintEnlargedViews paint from, while the text helpers build captions and status lines around the
 * entry name.
 */
#include "shell/enlarge_layout.h"

#include <algorithm>

#include "check/game_check.h"
#include "data/archive.h"
#include "data/game_data.h"
#include "data/text.h"
#include "listing/cell_painter.h"
#include "listing/grid_layout.h"
#include "render/icon_frame.h"
#include "shell/handler_edge.h"
#include "shell/view_steps.h"

namespace qm {

FormSize EnlargeContentSize(int columns, int rows, int scale, int dpi) {
    const int margin = ScaledToDpi(EnlargeMargin, dpi);
    const int gap = ScaledToDpi(EnlargeGap, dpi);
    // Gaps lie only between cells, hence columns - 1. Margin and gap follow dpi, but cells grow
    // only by scale: at 96 DPI, 3 columns at scale 2 are 16 + 6 * IconCellWidth + 16 wide.
    return {2 * margin + columns * IconCellWidth * scale + (columns - 1) * gap,
            2 * margin + rows * IconCellHeight * scale + (rows - 1) * gap};
}

FormRect EnlargeCellRect(const EnlargeLayout& layout, int view, int dpi) {
    const int margin = ScaledToDpi(EnlargeMargin, dpi);
    const int gap = ScaledToDpi(EnlargeGap, dpi);
    // Views count from 1. With 5 columns, view 9 has index 8, so it lands in column 3 of row 1.
    const int index = view - 1;
    const int column = index % layout.Columns;
    const int row = index / layout.Columns;
    return {margin + column * (IconCellWidth * layout.Scale + gap),
            margin + row * (IconCellHeight * layout.Scale + gap), IconCellWidth * layout.Scale,
            IconCellHeight * layout.Scale};
}

namespace {

bool Fits(FormSize content, FormSize room) {
    return content.Width <= room.Width && content.Height <= room.Height;
}

// Rows for each column count: the fewest that hold nine views.
int RowsFor(int columns) {
    // Ceiling division: 4 columns give (9 + 3) / 4 = 3 rows.
    return (ViewCount + columns - 1) / columns;
}

} // namespace

EnlargeLayout ChooseEnlargeLayout(FormSize room, int maxScale, int dpi) {
    // The fallback when no shape fits at any scale; found tells whether best has been replaced
    // yet.
    EnlargeLayout best{3, 3, EnlargeMinScale};
    bool found = false;
    // Shapes are tried widest first, and a later shape replaces best only with a strictly larger
    // scale, so a tie keeps the shape with fewer rows.
    for (int columns = ViewCount; columns >= 1; --columns) {
        const int rows = RowsFor(columns);
        // Of the shapes with as many rows, only the narrowest counts.
        if (columns > 1 && RowsFor(columns - 1) == rows) {
            // The shapes left are 9 x 1, 5 x 2, 3 x 3, 2 x 5 and 1 x 9; 4 columns, for one, need 3
            // rows like 3 columns do.
            continue;
        }
        // Scales run downward, so the first that fits is this shape's largest. A maxScale below
        // EnlargeMinScale runs no scale at all.
        for (int scale = std::min(maxScale, EnlargeMaxScale); scale >= EnlargeMinScale; --scale) {
            if (Fits(EnlargeContentSize(columns, rows, scale, dpi), room)) {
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
    // The search for a dot starts past the base's first character, so a leading dot is no
    // extension: ".hidden" becomes ".hidden.png". An empty name, or one ending in '/', stays as it
    // is.
    if (base < name.size() && name.find('.', base + 1) == std::string::npos) {
        name += extension;
    }
    return name;
}

std::string PaintEnlargedView(Canvas& cell, int k, const std::vector<std::uint8_t>& image,
                              bool fetched, bool unreadable) {
    const TRect whole{0, 0, IconCellWidth, IconCellHeight};
    cell.SetBrushColor(clSilver);
    // The silver fill clears the cell first, so nothing from a view painted earlier on the same
    // canvas is left.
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

FormRect EnlargeSightRect(const EnlargeLayout& layout, int view, int dpi) {
    const FormRect cell = EnlargeCellRect(layout, view, dpi);
    // The frame's scaled width plus its one-pixel distance: at 96 DPI the cell grows by 4 on each
    // side.
    const int ring = ScaledToDpi(EnlargeMarkWidth, dpi) + 1;
    return {cell.Left - ring, cell.Top - ring, cell.Width + 2 * ring, cell.Height + 2 * ring};
}

int ScrollToShow(int position, int viewport, int start, int length) {
    // A span above the viewport, including one longer than it, scrolls to its start. Example:
    // position 100, viewport 50 and span 130..170 end past 150, giving 170 - 50 = 120.
    if (start < position) {
        return start;
    }
    if (start + length > position + viewport) {
        return start + length - viewport;
    }
    return position;
}

EnlargedIcon FetchEnlargedIcon(GameData& data, const std::string& iconName) {
    EnlargedIcon icon;
    CatchAtHandlerEdge(
        [&] {
            icon.Fetched = data.FetchIcon(iconName);
            if (icon.Fetched) {
                const ByteSpan image = data.IconImage();
                // The image is copied out of data, so later fetches cannot change what the window
                // paints.
                icon.Image.assign(image.begin(), image.end());
            }
        },
        [&](std::string_view what, std::string_view) {
            // Any error caught here marks the icon unreadable and keeps its message; the concerns
            // text is dropped.
            icon.Unreadable = true;
            icon.Message = what;
        });
    return icon;
}

std::string EnlargeEntryName(std::string_view iconName) {
    return std::string(iconName) + std::string(IconSuffix);
}

std::string EnlargeCaption(std::string_view iconName, std::string_view unitName) {
    // A row without an icon name fetches the entry ".SHP"; the caption says so.
    std::string caption = iconName.empty() ? EnlargeEntryName(iconName) : std::string(iconName);
    if (!unitName.empty()) {
        caption += " \x97 ";
        caption += unitName;
    }
    return caption;
}

std::string EnlargeFetchText(std::string_view iconName, bool fetched, bool unreadable,
                             std::string_view message) {
    // Unreadable wins over fetched, so an archive error is never reported as a missing entry.
    if (unreadable) {
        return EnlargeEntryName(iconName) +
               " cannot be read: " + WithClosingPeriod(std::string(message));
    }
    if (!fetched) {
        return "No entry " + EnlargeEntryName(iconName) + " in the archive.";
    }
    return {};
}

std::string EnlargeDamageText(std::string_view iconName, std::string_view damage) {
    return EnlargeEntryName(iconName) + " is damaged: " + std::string(damage) + ".";
}

std::string PaintEnlargedViews(RasterCanvas& cell, const std::vector<std::uint8_t>& image,
                               bool fetched, bool unreadable, std::vector<std::uint32_t>& pixels) {
    const std::size_t width = static_cast<std::size_t>(ViewCount) * IconCellWidth;
    // All nine cells are zeroed first; each view then overwrites its own IconCellWidth-wide column
    // band.
    pixels.assign(width * IconCellHeight, 0);
    std::string damage;
    for (int k = 1; k <= ViewCount; ++k) {
        const std::string viewDamage = PaintEnlargedView(cell, k, image, fetched, unreadable);
        // Only the first non-empty damage is kept; later views' damage is dropped.
        if (damage.empty()) {
            damage = viewDamage; // the first damaged view's line
        }
        for (int y = 0; y < IconCellHeight; ++y) {
            // Row y of view k starts at y * width plus (k - 1) cell widths.
            std::uint32_t* line = &pixels[static_cast<std::size_t>(y) * width +
                                          static_cast<std::size_t>(k - 1) * IconCellWidth];
            for (int x = 0; x < IconCellWidth; ++x) {
                const TColor c = cell.Pixel(x, y);
                // Packs the colour as 0x00RRGGBB, with the top byte left 0.
                line[x] = (static_cast<std::uint32_t>(RedOf(c)) << 16) |
                          (static_cast<std::uint32_t>(GreenOf(c)) << 8) | BlueOf(c);
            }
        }
    }
    return damage;
}

std::string SuggestedPictureName(std::string_view iconName, std::string_view extension) {
    std::string name(iconName);
    // Slashes become underscores so the suggestion holds no folder separator; an empty name falls
    // back to "icon".
    std::replace(name.begin(), name.end(), '/', '_');
    return (name.empty() ? std::string("icon") : name) + std::string(extension);
}

} // namespace qm
