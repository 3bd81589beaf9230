#include "export/palette_file.h"

#include <cstdio>

#include "render/palette.h"

namespace qm {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower;
}

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// "r g b" as both text formats write an entry, each number three wide for
// GIMP, bare for JASC.
std::string Entry(TColor colour, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, RedOf(colour), GreenOf(colour), BlueOf(colour));
    return text;
}

} // namespace

std::optional<PaletteFileFormat> PaletteFileFormatOf(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string_view::npos ? "" : Lower(fileName.substr(dot));
    if (extension == ".gpl") {
        return PaletteFileFormat::Gimp;
    }
    if (extension == ".act") {
        return PaletteFileFormat::Photoshop;
    }
    if (extension == ".pal") {
        return PaletteFileFormat::Jasc;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> PaletteFile(PaletteFileFormat format) {
    std::vector<std::uint8_t> out;
    // Room for the longest format at once (GIMP's, about 24 bytes an entry).
    out.reserve(64 + 32 * IconPalette.size());
    switch (format) {
    case PaletteFileFormat::Gimp:
        Append(out, "GIMP Palette\nName: Vostrel icons\nColumns: 16\n#\n");
        for (std::size_t i = 0; i < IconPalette.size(); ++i) {
            Append(out,
                   Entry(IconPalette[i], "%3d %3d %3d") + "\tIndex " + std::to_string(i) + "\n");
        }
        break;
    case PaletteFileFormat::Photoshop:
        // 768 bytes, red, green and blue of each entry: all 256 are used, so
        // the optional count and transparent index are left out.
        for (const TColor colour : IconPalette) {
            out.push_back(static_cast<std::uint8_t>(RedOf(colour)));
            out.push_back(static_cast<std::uint8_t>(GreenOf(colour)));
            out.push_back(static_cast<std::uint8_t>(BlueOf(colour)));
        }
        break;
    case PaletteFileFormat::Jasc:
        Append(out, "JASC-PAL\r\n0100\r\n256\r\n");
        for (const TColor colour : IconPalette) {
            Append(out, Entry(colour, "%d %d %d") + "\r\n");
        }
        break;
    }
    return out;
}

} // namespace qm
