#pragma once
// The icon cell of a row as a picture, for Ctrl+C's bitmap and PNG: silver,
// the view drawn at the cell's origin, as the grid shows it. Drawn by the
// export library's icon strip; a build without that library has no picture
// (icon_cell_picture_none.cpp), and the copy then holds the text alone.

#include <cstdint>
#include <string_view>
#include <vector>

namespace qm {
class GameData;
}

namespace qm::win32 {

struct IconCellPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Bgra; // top-down rows, 0xAARRGGBB, alpha 255
    std::vector<std::uint8_t> Png;   // the same picture as PNG; empty when none could be made
};

// False when the icon is missing or cannot be read or drawn, for any view
// but 1 to 9, and where no picture can be drawn at all.
bool DrawIconCell(GameData& data, std::string_view iconName, int view, IconCellPicture& out);

} // namespace qm::win32
