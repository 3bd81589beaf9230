// quillmark-tool diff: its command line, the loads and their messages, and
// its exit codes, which are diff's own (and the tool's 4 for an output that
// cannot be written); the comparison is diff.h's work, the page diff_page.h's.

#include <filesystem>
#include <memory>
#include <string>

#include "commands.h"
#include "data/errors.h"
#include "data/path_text.h"
#include "data/text.h"
#include "diff.h"
#include "diff_page.h"
#include "tool_output.h"

namespace qm::tool {

namespace {

// Like diff: 0 without differences, 1 with, 2 on trouble.
constexpr int ExitSame = 0;
constexpr int ExitDifferent = 1;
constexpr int ExitTrouble = 2;

// The error_code overload returns false on any error, so a path that does not exist counts as no
// folder.
bool IsFolder(const std::string& argument) {
    std::error_code error;
    return std::filesystem::is_directory(FsPath(argument), error);
}

} // namespace

int RunDiff(const Arguments& arguments, const ToolStreams& streams) {
    CommandLine line(
        "diff", "what changed between two archives or game folders",
        "Lists, one per line as TSV (kind, entry, old slot, new slot, detail), the entries "
        "added, removed, moved to another slot and changed; for a changed icon, which of the "
        "nine views differ and in how many pixels, or re-encoded when every view draws the "
        "same; a run of entries all moved by the same number of slots is one line. Two game "
        "folders also compare their records (which fields) and name tables. Exit code 0 "
        "without differences, 1 with, 2 on trouble, like diff, and 4 when the output cannot "
        "be written.",
        streams);
    const auto html = line.AddOption({{"html"},
                                      "Also write OUTDIR/index.html with each changed icon's old "
                                      "and new views side by side.",
                                      "OUTDIR",
                                      {}});
    line.AddArgument("OLD", "The archive or game folder before.");
    line.AddArgument("NEW", "The archive or game folder after.");
    // A code of 0 or more ends the command at once: 0 after help, 2 after a usage error.
    if (const int code = line.Parse(arguments, 2, 2); code >= 0) {
        return code;
    }
    auto oldData = std::make_unique<GameData>();
    auto newData = std::make_unique<GameData>();
    UseGameFiles(*oldData, ArchiveOrFolderArgument(line.Argument(0)));
    UseGameFiles(*newData, ArchiveOrFolderArgument(line.Argument(1)));
    // Only two folders load records and name tables; a folder compared with an archive compares
    // the archives alone.
    const bool folders = IsFolder(line.Argument(0)) && IsFolder(line.Argument(1));

    // The equipment file is read through the archive's file object, so it
    // comes first, as in the viewer's start-up load.
    for (GameData* data : {oldData.get(), newData.get()}) {
        // The || chain stops at the first step that fails, which returns a code of 0 or more, and
        // the command then exits with 2. The steps run as unit names, country names, then
        // equipment, for each side in turn.
        if (folders &&
            (LoadStep(line, data->PathOf(UnitNamesFileName), [&] { data->LoadUnitNames(); }) >= 0 ||
             LoadStep(line, data->PathOf(CountryNamesFileName),
                      [&] { data->LoadCountryNames(); }) >= 0 ||
             LoadStep(line, data->PathOf(EquipFileName), [&] { data->LoadEquipFile(); }) >= 0)) {
            return ExitTrouble;
        }
        if (LoadStep(line, data->ArchiveFilePath(), [&] { data->OpenArchive(); }) >= 0) {
            return ExitTrouble;
        }
    }
    Differences found;
    try {
        // An EQuillError raised by a read, or by the read budget running out, is reported as
        // "cannot read an entry", and the command exits with 2.
        found = Compare(*oldData, *newData, folders);
    } catch (const EQuillError& e) {
        line.Message("cannot read an entry: " + WithClosingPeriod(e.what()));
        return ExitTrouble;
    }
    try {
        // The lines are written and flushed before the page, and an EOutputError from either one
        // goes to OutputError.
        CheckedOutput out(streams.Out, "standard output");
        for (const DiffLine& l : found.Lines) {
            out.Line(l.Kind + '\t' + l.Item + '\t' + l.OldSlot + '\t' + l.NewSlot + '\t' +
                     l.Detail);
        }
        out.Flush();
        if (line.IsSet(html)) {
            WriteDiffPage(line.Value(html), line.Argument(0), line.Argument(1), found.Icons);
        }
    } catch (const EOutputError& e) {
        return line.OutputError(e);
    }
    // The exit code depends only on Lines; every icon on the page also has a "changed" line.
    return found.Lines.empty() ? ExitSame : ExitDifferent;
}

} // namespace qm::tool
