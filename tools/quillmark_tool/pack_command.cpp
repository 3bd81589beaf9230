// quillmark-tool pack: its command line and messages; the new archive is
// pack.h's work.

#include <filesystem>
#include <memory>
#include <string>

#include "argument_text.h"
#include "commands.h"
#include "data/errors.h"
#include "data/escaping.h"
#include "data/path_text.h"
#include "data/text.h"
#include "pack.h"

namespace qm::tool {

int RunPack(const Arguments& arguments, const ToolStreams& streams) {
    CommandLine line(
        "pack", "a new archive with entries put, replaced or removed",
        "Writes a new archive: every entry not named keeps its bytes and its slot, a replaced "
        "entry keeps its slot and its name, a new one goes just before the archive's last "
        "entry, which stays last. Names match as the fetch matches them (in capitals); new "
        "names are stored as given. The new archive is written under a temporary name beside "
        "the target, synced and then renamed into place. Exit code 0 written, 1 refused, "
        "2 usage, 3 an input cannot be read, 4 the output cannot be written.",
        streams);
    const auto put = line.AddOption({{"put"},
                                     "Put FILE (an .shp, or a sheet .png imported on the way) as "
                                     "entry NAME, replacing the entry of that name or adding one.",
                                     "NAME=FILE",
                                     {}});
    const auto remove = line.AddOption({{"remove"}, "Leave the entry NAME out.", "NAME", {}});
    const auto output = line.AddOption({{"o", "output"}, "The new archive.", "NEW.dat", {}});
    const auto inPlace = line.AddOption(
        {{"in-place"}, "Let -o name ARCHIVE itself; the old one is kept as ARCHIVE.bak.", {}, {}});
    line.AddArgument("ARCHIVE", "The archive, or the game folder that holds it.");
    if (const int code = line.Parse(arguments, 1, 1); code >= 0) {
        return code;
    }
    if (!line.IsSet(output)) {
        return line.UsageError("-o NEW.dat is missing.");
    }
    PackRequest request;
    auto data = std::make_unique<GameData>();
    UseGameFiles(*data, ArchiveOrFolderArgument(line.Argument(0)));
    request.Archive = data->ArchiveFilePath();
    request.Out = line.Value(output);
    request.InPlace = line.IsSet(inPlace);
    for (const std::string& value : line.Values(put)) {
        const std::size_t equals = value.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == value.size()) {
            return line.UsageError("--put wants NAME=FILE.");
        }
        request.Puts.push_back({ToWindows1252(value.substr(0, equals)), value.substr(equals + 1)});
    }
    for (const std::string& value : line.Values(remove)) {
        request.Removes.push_back(ToWindows1252(value));
    }
    std::error_code error;
    const bool outIsInput =
        std::filesystem::equivalent(FsPath(request.Out), FsPath(request.Archive), error);
    if (outIsInput && !request.InPlace) {
        return line.UsageError("-o names the archive itself; add --in-place to replace it (the "
                               "old one is kept as .bak).");
    }
    if (request.InPlace && !outIsInput) {
        return line.UsageError("--in-place wants -o to name the archive itself.");
    }
    try {
        const PackSummary summary = Pack(request);
        line.Message(Escaped(request.Out) + ": " + std::to_string(summary.Entries) + " entries; " +
                     std::to_string(summary.Replaced) + " replaced, " +
                     std::to_string(summary.Added) + " added, " + std::to_string(summary.Removed) +
                     " removed.");
    } catch (const EOutputError& e) {
        return line.OutputError(e);
    } catch (const EPackRefused& e) {
        line.Message(std::string(e.what()) + "; nothing written.");
        return ExitProblems;
    } catch (const EInOutError& e) {
        return line.LoadError(request.Archive, e.what());
    } catch (const EQuillError& e) {
        line.Message(WithClosingPeriod(e.what()));
        return ExitGameFolder;
    }
    return ExitFine;
}

} // namespace qm::tool
