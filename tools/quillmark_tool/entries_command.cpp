// quillmark-tool entries: its command line and messages; the lines are
// entries.h's.

#include <memory>
#include <string>

#include "commands.h"
#include "data/errors.h"
#include "data/escaping.h"
#include "data/text.h"
#include "entries.h"
#include "tool_output.h"

namespace qm::tool {

// The exit code is the one Parse or LoadStep gives when it is non-negative; otherwise it is
// ExitFine once the rows are written.
int RunEntries(const Arguments& arguments, const ToolStreams& streams) {
    CommandLine line("entries", "the archive's directory",
                     "Prints the archive's directory, one entry per line: slot, name, offset, "
                     "length (to the next entry's offset, the last to the archive's end; "
                     "negative when it runs backwards), reached, shadowed (a lower slot has the "
                     "same name in any case) or unreachable (no icon field can fetch it), and the "
                     "number of listed records whose icon fetches it, separated by tabs.",
                     streams);
    const auto json =
        line.AddOption({{"json"}, "One JSON object per entry instead of tabs.", {}, {}});
    line.AddArgument("ARCHIVE-OR-FOLDER", "The game folder, or its archive under any name.");
    // This takes exactly one positional argument (1, 1). A code of zero or more means Parse has
    // already dealt with the command line, and the command ends with that code.
    if (const int code = line.Parse(arguments, 1, 1); code >= 0) {
        return code;
    }
    const RowFormat format = line.IsSet(json) ? RowFormat::Json : RowFormat::Tsv;
    auto data = std::make_unique<GameData>();
    UseGameFiles(*data, ArchiveOrFolderArgument(line.Argument(0)));
    // The archive's directory is the source of every row, so failing to open it ends the command.
    if (const int code = LoadStep(line, data->ArchiveFilePath(), [&] { data->OpenArchive(); });
        code >= 0) {
        return code;
    }
    // The records only count the entries' users; without them the column stays empty.
    bool recordsKnown = true;
    // A failed equipment load is not fatal: its path and reason are reported, and the rows still
    // print.
    try {
        data->LoadEquipFile();
    } catch (const EQuillError& e) {
        recordsKnown = false;
        line.Message(Escaped(data->PathOf(EquipFileName)) + ": " + WithClosingPeriod(e.what()) +
                     " No record counts.");
    }
    CheckedOutput out(streams.Out, "standard output");
    WriteEntries(*data, recordsKnown, format, out);
    // All rows pass through CheckedOutput before ExitFine is returned.
    out.Flush();
    return ExitFine;
}

} // namespace qm::tool
