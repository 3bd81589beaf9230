// quillmark-tool extract: its command line and messages; the copy is
// extract.h's.

#include <memory>
#include <string>

#include "argument_text.h"
#include "commands.h"
#include "data/errors.h"
#include "data/escaping.h"
#include "data/text.h"
#include "extract.h"

namespace qm::tool {

int RunExtract(const Arguments& arguments, const ToolStreams& streams) {
    CommandLine line("extract", "one entry's bytes",
                     "Writes the bytes of one archive entry, as stored, into a file. ENTRY is "
                     "the entry's name in any case; of equal names the lowest slot is taken, as "
                     "a fetch takes it.",
                     streams);
    line.AddArgument("ARCHIVE-OR-FOLDER", "The game folder, or its archive under any name.");
    line.AddArgument("ENTRY", "The entry's name, e.g. AB12.SHP.");
    line.AddArgument("OUT", "The file to write.");
    if (const int code = line.Parse(arguments, 3, 3); code >= 0) {
        return code;
    }
    auto data = std::make_unique<GameData>();
    UseGameFiles(*data, ArchiveOrFolderArgument(line.Argument(0)));
    const std::string archive = data->ArchiveFilePath();
    if (const int code = LoadStep(line, archive, [&] { data->OpenArchive(); }); code >= 0) {
        return code;
    }
    std::string entry;
    if (const int code = line.GameName(line.Argument(1), "ENTRY", entry); code >= 0) {
        return code;
    }
    const std::string wanted = UpperCase(entry);
    const std::uint32_t slot = FindEntrySlot(*data, wanted);
    const std::string shown = Escaped(Utf8OfGameText(wanted));
    if (slot == 0) {
        line.Message("no entry " + shown + " in " + Escaped(archive));
        return ExitProblems;
    }
    const auto [start, end] = data->ExtentOf(slot);
    if (end < start) {
        line.Message(shown + " (archive slot " + std::to_string(slot) + "): offset " +
                     std::to_string(start) + " to " + std::to_string(end) +
                     ", runs backwards; not written");
        return ExitProblems;
    }
    try {
        ExtractBytes(archive, start, end, line.Argument(2));
    } catch (const EOutputError& e) {
        return line.OutputError(e);
    } catch (const EQuillError& e) {
        line.Message(Escaped(archive) + ": " + shown + ": " + WithClosingPeriod(e.what()) +
                     " Not written.");
        return ExitProblems;
    }
    return ExitFine;
}

} // namespace qm::tool
