// quillmark-tool palette: its command line; the file is
// export/palette_file.h's work.

#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "export/palette_file.h"

namespace qm::tool {

// Writes the palette file chosen by OUT's extension. The bytes come wholly from PaletteFile, so no
// game folder is read.
int RunPalette(const Arguments& arguments, const ToolStreams& streams) {
    CommandLine line("palette", "the icons' 256 colours for paint programs",
                     "Writes the palette icons are drawn in, all 256 entries in index order, as "
                     "the file a paint program loads: GIMP's .gpl, Photoshop's .act or JASC's "
                     ".pal (Paint Shop Pro and others), chosen by OUT's extension. Paint an "
                     "indexed sheet in it to keep every colour byte, equal colours included. "
                     "Exit code 0 written, 2 usage, 4 the output cannot be written.",
                     streams);
    line.AddArgument("OUT", "The palette file to write: NAME.gpl, NAME.act or NAME.pal.");
    if (const int code = line.Parse(arguments, 1, 1); code >= 0) {
        return code;
    }
    const std::string out = line.Argument(0);
    const auto format = PaletteFileFormatOf(out);
    // PaletteFileFormatOf yields an empty result for any other extension, which is a usage error
    // raised before anything is written.
    if (!format) {
        return line.UsageError("OUT must end in .gpl (GIMP), .act (Photoshop) or .pal (JASC).");
    }
    const std::vector<std::uint8_t> bytes = PaletteFile(*format);
    // The byte vector is viewed as a string_view without copying, and WriteOutput's result becomes
    // the command's exit code.
    return WriteOutput(line, {}, out,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace qm::tool
