/*
 * Draws one view of a named icon into a cell of palette indexes with the icon strip painter, then
 * turns the indexes into opaque 32-bit pixels and PNG bytes for the clipboard. Errors raised while
 * fetching the icon or encoding the PNG are caught and dropped, so the caller sees only false or
 * an empty Png.
 */
#include "win32/icon_cell_picture.h"

#include "data/game_data.h"
#include "export/icon_strip.h"
#include "export/png_codec.h"
#include "shell/error_boxes.h"

namespace qm::win32 {

bool DrawIconCell(GameData& data, std::string_view iconName, int view, IconCellPicture& out) {
    // A view outside 1 to IconFrameCount returns before the data is touched.
    if (view < 1 || view > static_cast<int>(IconFrameCount)) {
        return false;
    }
    // A damaged entry raises here as in the grid, whose repaint shows it.
    bool fetched = false;
    // The handler ignores the message: fetched stays false, so a raised error counts as no icon.
    ErrorBoxes::Catch([&] { fetched = data.FetchIcon(iconName); },
                      [](std::string_view, std::string_view) {});
    if (!fetched) {
        return false;
    }
    std::vector<std::uint8_t> indexes(static_cast<std::size_t>(IconCellWidth) * IconCellHeight);
    IconStripPainter painter;
    // The painter fills indexes with one byte per pixel in rows IconCellWidth long; false from it
    // means no picture.
    if (!painter.Paint(data.IconImage(), 1, indexes.data(), IconCellWidth, nullptr, view, 1)) {
        return false;
    }
    const StripColourTable& colours = StripColours();
    out.Width = IconCellWidth;
    out.Height = IconCellHeight;
    out.Bgra.resize(indexes.size());
    std::vector<std::uint8_t> rgba(indexes.size() * 4);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        // An index past the colour table is drawn in silver.
        const TColor c = indexes[i] < colours.Count ? colours.Colours[indexes[i]] : clSilver;
        out.Bgra[i] = 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
                      (static_cast<std::uint32_t>(GreenOf(c)) << 8) | BlueOf(c);
        rgba[i * 4] = RedOf(c);
        rgba[i * 4 + 1] = GreenOf(c);
        rgba[i * 4 + 2] = BlueOf(c);
        rgba[i * 4 + 3] = 255;
    }
    out.Png.clear();
    // A failed encoding only empties Png; the bitmaps are still returned and copied.
    ErrorBoxes::Catch(
        [&] {
            PngImageView image;
            image.Width = out.Width;
            image.Height = out.Height;
            image.Pixels = rgba.data();
            image.Stride = static_cast<std::size_t>(out.Width) * 4;
            EncodePng(image, out.Png);
        },
        [&](std::string_view, std::string_view) { out.Png.clear(); });
    return true;
}

} // namespace qm::win32
