#pragma once
// The program's own icon, drawn in code: a quill over a small silver tank on
// dark blue, 32 x 32 in a handful of flat colours; its other sizes; and the
// files they go into. The Qt shell's window icon and make_program_icons (the
// desktop theme's PNGs, the Windows build's .ico) use it.

#include <cstdint>
#include <span>
#include <vector>

namespace qm {

constexpr int ProgramIconSize = 32;

// Rgba pixels, 4 bytes each (red, green, blue, alpha), rows top to bottom.
struct ProgramIconPicture {
    int Size = 0;
    std::vector<std::uint8_t> Rgba;
};

// The icon as drawn.
ProgramIconPicture ProgramIcon();
// The icon at size x size: whole multiples repeat each pixel, keeping it
// sharp; half the size averages each 2 x 2 block, and other sizes are
// sampled between the pixels' centres.
ProgramIconPicture ProgramIconOfSize(int size);
// The drawing made at size (a whole multiple of 32, up to 1024): the same
// shapes at that size, their edges as fine as its pixels allow, not its
// pixels blown up.
ProgramIconPicture ProgramIconDrawnAt(int size);
// The icon at size as PNG bytes.
std::vector<std::uint8_t> ProgramIconPng(int size);
// An ICO file holding the icon at each of sizes (1 to 256), each stored as
// PNG, which Windows Vista and later read at every size; the whole
// multiples above 32 drawn at their size.
std::vector<std::uint8_t> ProgramIconIco(std::span<const int> sizes);

} // namespace qm
