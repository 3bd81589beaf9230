// quillmark-tool export-all: its command line; the work, and the messages
// it meets on the way, are export_all.h's.

#include <string>

#include "commands.h"
#include "export_all.h"
#include "program_streams.h"

namespace qm::tool {

int RunExportAll(const Arguments& arguments, const ToolStreams& streams) {
    CommandLine line("export-all", "every icon as a picture",
                     "Writes one picture per icon of the archive into OUTDIR, named after the "
                     "icon in capitals (AB12.png), and OUTDIR/index.html, a contact sheet of "
                     "them all with the units that use each; with --sheet each icon's editable "
                     "sheet instead, as export --sheet writes it, for pack --put-dir to take "
                     "back. An OUTDIR that holds an earlier "
                     "export is refreshed; any other OUTDIR that is not empty needs --force.",
                     streams);
    line.AddScaleOption();
    line.AddTransparentOption();
    const auto sheet =
        line.AddOption({{"sheet"},
                        "Write each icon's editable sheet (not with --scale or --transparent).",
                        {},
                        {}});
    const auto force =
        line.AddOption({{"force"},
                        "Write into an OUTDIR that holds other files (same names are replaced).",
                        {},
                        {}});
    line.AddArgument("ARCHIVE-OR-FOLDER", "The game folder, or its archive under any name.");
    line.AddArgument("OUTDIR", "The folder to write into; created if missing.");
    if (const int code = line.Parse(arguments, 2, 2); code >= 0) {
        return code;
    }
    if (line.IsSet(sheet) && (line.Scale() != 1 || line.Transparent())) {
        return line.UsageError("A sheet is neither scaled nor silver: --sheet takes no --scale "
                               "or --transparent.");
    }
    ExportAllOptions options;
    options.Sheet = line.IsSet(sheet);
    const GameFiles files = ArchiveOrFolderArgument(line.Argument(0));
    options.GameFolder = files.Folder;
    options.ArchivePath = files.Archive;
    options.OutDir = line.Argument(1);
    options.Scale = line.Scale();
    options.Force = line.IsSet(force);
    options.Transparent = line.Transparent();
    options.Progress = IsTerminal(streams.Err);
    return ExportAll(options, streams.Err);
}

} // namespace qm::tool
