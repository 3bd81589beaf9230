// quillmark-tool import: its command line and messages; reading the sheet
// and encoding it are src/export's work (export/sheet.h), reading the file
// export/file_bytes.h's.

#include <string>
#include <string_view>
#include <vector>

#include "argument_text.h"
#include "commands.h"
#include "data/archive.h"
#include "data/errors.h"
#include "data/escaping.h"
#include "data/text.h"
#include "export/file_bytes.h"
#include "export/sheet.h"

namespace qm::tool {

namespace {

// "--origin X,Y"; false for anything but two whole numbers in reach of a cell.
bool ParsePoint(std::string_view text, int& x, int& y) {
    // The second find starts after the first comma, so any second comma rejects the text, as does
    // a missing one.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
        return false;
    }
    // Each half is trimmed of spaces before it is parsed. The range check allows an origin
    // anywhere from just inside -MaxSheetCell up to just under 2 * MaxSheetCell.
    return ParseWholeNumber(TrimmedSpace(text.substr(0, comma)), x) &&
           ParseWholeNumber(TrimmedSpace(text.substr(comma + 1)), y) && x > -MaxSheetCell &&
           x < 2 * MaxSheetCell && y > -MaxSheetCell && y < 2 * MaxSheetCell;
}

} // namespace

// Reads the sheet with a size cap, then decodes it and checks its colours. It encodes nine frames
// and writes them, printing warnings for sheets with no transparent pixel, for pixels changed by
// --nearest, and for images larger than the viewer's icon buffer.
int RunImport(const Arguments& arguments, const ToolStreams& streams) {
    CommandLine line("import", "an edited sheet as an icon image",
                     "Encodes a sheet as an icon image of nine frames, each row in the fewest "
                     "bytes. The layout comes from the sheet's text chunk or, without it, from "
                     "its size: nine cells of 94 x 50 with the origin at (2, 2), or grown by the "
                     "same margin on every side; any other sheet needs --origin. A pixel of an "
                     "indexed sheet in the game's palette keeps its colour byte; every other "
                     "opaque pixel must have a palette colour (of equal colours the lowest index "
                     "is taken); other colours and partly transparent pixels are listed (the "
                     "first ten, and how many in all) and nothing is written. "
                     "Exit code 0 written, 1 refused, 2 usage, 3 the sheet cannot be read, "
                     "4 the output cannot be written.",
                     streams);
    // The fields are the names, the help text, the value's name and the default. Both are empty
    // here, so --nearest is a flag that takes no value.
    const auto nearest =
        line.AddOption({{"nearest"},
                        "Map other colours to the nearest palette colour and say how many were "
                        "changed; pixels less than half opaque become unpainted.",
                        {},
                        {}});
    const auto origin =
        line.AddOption({{"origin"},
                        "Where the origin lies in each of the nine cells, which are then the "
                        "picture's width / 9 by its height, whatever the text chunk or the "
                        "picture's size says (the chunk's unused fields are kept): for a sheet "
                        "whose canvas was resized, or one of no known layout.",
                        "X,Y",
                        {}});
    line.AddArgument("SHEET.png", "The sheet to read.");
    line.AddArgument("OUT.shp", "The icon image to write.");
    if (const int code = line.Parse(arguments, 2, 2); code >= 0) {
        return code;
    }
    ImportOptions options;
    options.Nearest = line.IsSet(nearest);
    if (line.IsSet(origin)) {
        options.OriginGiven = true;
        if (!ParsePoint(line.Value(origin), options.OriginX, options.OriginY)) {
            return line.UsageError("--origin wants two whole numbers, X,Y.");
        }
    }
    const std::string sheetPath = line.Argument(0);
    const std::string out = line.Argument(1);
    std::vector<std::uint8_t> png;
    // ReadFileBytes refuses files larger than MaxSheetFileSize and gives a reason. That reason
    // becomes a LoadError, exit 3.
    if (std::string reason; !ReadFileBytes(sheetPath, png, reason, MaxSheetFileSize)) {
        return line.LoadError(sheetPath, reason);
    }
    std::vector<std::uint8_t> image;
    const std::string shown = Escaped(sheetPath);
    try {
        // Errors in the PNG or its layout are thrown as EQuillError and handled by the catch
        // below, exit ExitProblems.
        const ImportedSheet sheet = ReadSheet(png, options);
        if (sheet.StrayCount > 0 && !options.Nearest) {
            for (const StrayPixel& pixel : sheet.Strays) {
                line.Message(shown + ": " + DescribeStray(pixel));
            }
            line.Message(shown + ": " + std::to_string(sheet.StrayCount) +
                         (sheet.StrayCount == 1 ? " pixel" : " pixels") +
                         " in all without a palette colour; nothing written (--nearest maps "
                         "them to the nearest).");
            return ExitProblems;
        }
        // A sheet with no unpainted pixel is only warned about; it is still encoded and written.
        if (sheet.Unpainted == 0) {
            line.Message(shown + ": " + NoTransparentPixelWarning);
        }
        if (sheet.Changed > 0) {
            line.Message(shown + ": " + std::to_string(sheet.Changed) +
                         (sheet.Changed == 1 ? " pixel" : " pixels") +
                         " changed to the nearest palette colour.");
        }
        image = EncodeSheet(sheet);
    } catch (const EQuillError& e) {
        line.Message(shown + ": " + WithClosingPeriod(e.what()));
        return ExitProblems;
    }
    // Only a warning: the oversized image is still written.
    if (image.size() > IconBufferSize) {
        line.Message(Escaped(out) + ": " + std::to_string(image.size()) +
                     " bytes, more than the viewer's 100000-byte icon buffer; pack refuses it.");
    }
    // The sheet path is protected, so OUT.shp cannot replace the sheet it was read from.
    return WriteOutput(line, sheetPath, out,
                       std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

} // namespace qm::tool
