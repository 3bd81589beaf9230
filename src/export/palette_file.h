#pragma once
// The icon palette as a file for paint programs, so that a modder paints an
// indexed sheet in the game's colours: GIMP's .gpl, Photoshop's .act and
// JASC's (Paint Shop Pro's) .pal, all 256 entries in index order, equal
// colours kept at each of their indices. quillmark-tool palette writes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class PaletteFileFormat { Gimp, Photoshop, Jasc };

// The format a file name's extension names (.gpl, .act, .pal, any case).
std::optional<PaletteFileFormat> PaletteFileFormatOf(std::string_view fileName);

// The file's bytes.
std::vector<std::uint8_t> PaletteFile(PaletteFileFormat format);

} // namespace qm
