// quillmark-tool pack: its command line and messages; the new archive is
// pack.h's work.

#include <filesystem>
#include <memory>
#include <string>

#include "argument_text.h"
#include "commands.h"
#include "data/archive.h"
#include "data/errors.h"
#include "data/escaping.h"
#include "data/path_text.h"
#include "data/text.h"
#include "pack.h"

namespace qm::tool {

namespace {

// A NAME of digits alone names a slot (slot 0 when it is no such NAME);
// false for digits no archive's slot can have.
bool SlotOf(const std::string& name, std::uint32_t& slot) {
    // slot starts at 0, so a NAME that is empty or contains any non-digit returns true with no
    // slot and is matched as a name; for example "LION" gives slot 0, while "12" is parsed on as
    // slot 12.
    slot = 0;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
        return true;
    }
    int number = 0;
    // An int overflow, zero, or a number above ArchiveMaxEntries is refused, so slot 0 can only
    // ever mean "no slot".
    if (!ParseWholeNumber(name, number) || number < 1 ||
        number > static_cast<int>(ArchiveMaxEntries)) {
        return false;
    }
    slot = static_cast<std::uint32_t>(number);
    return true;
}

} // namespace

// Builds a PackRequest from the command line, runs the pack and maps its outcome to an exit code.
// Each stage returns early with the code CommandLine gives. The game files are located before the
// --put and --remove values are checked.
int RunPack(const Arguments& arguments, const ToolStreams& streams) {
    CommandLine line(
        "pack", "a new archive with entries put, replaced or removed",
        "Writes a new archive: every entry not named keeps its bytes and its slot, a replaced "
        "entry keeps its slot and its name, a new one goes just before the archive's last "
        "entry, which stays last. Names match as the fetch matches them (in capitals); new "
        "names are stored as given; a NAME of digits alone is a slot. A FILE put as an icon "
        "that is a PNG (by its signature) is a sheet, imported on the way; a sheet that draws "
        "what its entry draws keeps the entry's bytes. Every icon (.SHP) stored is drawn first: "
        "one the "
        "viewer would show broken or outside its 94 x 50 cell is refused unless --force. The "
        "new archive is written under a temporary name beside the target, synced and then "
        "renamed into place. Exit code 0 written, 1 refused, 2 usage, 3 an input cannot be "
        "read, 4 the output cannot be written.",
        streams);
    const auto put = line.AddOption({{"put"},
                                     "Put FILE (an .shp, or a sheet .png imported on the way) as "
                                     "entry NAME, replacing the entry of that name or adding one.",
                                     "NAME=FILE",
                                     {}});
    const auto putDir =
        line.AddOption({{"put-dir"},
                        "Put every sheet NAME.png and icon image NAME.shp of DIR (named as "
                        "export-all names them) in place of the entry NAME.SHP; others are "
                        "named and left out.",
                        "DIR",
                        {}});
    const auto remove =
        line.AddOption({{"remove"}, "Leave the entry NAME (or of slot NAME) out.", "NAME", {}});
    const auto force = line.AddOption(
        {{"force"}, "Store icons the viewer would not show as meant, as they are.", {}, {}});
    const auto output = line.AddOption({{"o", "output"}, "The new archive.", "NEW.dat", {}});
    const auto inPlace = line.AddOption(
        {{"in-place"}, "Let -o name ARCHIVE itself; the old one is kept as ARCHIVE.bak.", {}, {}});
    line.AddArgument("ARCHIVE-OR-FOLDER", "The archive, or the game folder that holds it.");
    // A non-negative code from Parse means the command ends here with that code; a negative code
    // means go on. The bounds 1, 1 set the count of positional arguments.
    if (const int code = line.Parse(arguments, 1, 1); code >= 0) {
        return code;
    }
    if (!line.IsSet(output)) {
        return line.UsageError("-o NEW.dat is missing.");
    }
    PackRequest request;
    auto data = std::make_unique<GameData>();
    // The argument may be the archive or its folder; request.Archive then takes the archive path
    // that the loaded data resolved.
    UseGameFiles(*data, ArchiveOrFolderArgument(line.Argument(0)));
    request.Archive = data->ArchiveFilePath();
    request.Out = line.Value(output);
    request.InPlace = line.IsSet(inPlace);
    request.Force = line.IsSet(force);
    if (line.IsSet(putDir)) {
        request.PutDir = line.Value(putDir);
    }
    for (const std::string& value : line.Values(put)) {
        const std::size_t equals = value.find('=');
        // This rejects a missing '=', an empty NAME ("=FILE") and an empty FILE ("NAME="). FILE is
        // everything after the first '=', so it may contain '=' itself.
        if (equals == std::string::npos || equals == 0 || equals + 1 == value.size()) {
            return line.UsageError("--put wants NAME=FILE.");
        }
        const std::string given = value.substr(0, equals);
        std::uint32_t slot = 0;
        // A digits-only NAME still passes through GameName below, so the put carries both the
        // checked name and the slot; slot 0 means the put is by name alone.
        if (!SlotOf(given, slot)) {
            return line.UsageError("--put " + Escaped(given) + ": no archive has that slot.");
        }
        std::string name;
        if (const int code = line.GameName(given, "NAME", name); code >= 0) {
            return code;
        }
        request.Puts.push_back({name, value.substr(equals + 1), slot});
    }
    for (const std::string& value : line.Values(remove)) {
        std::uint32_t slot = 0;
        if (!SlotOf(value, slot)) {
            return line.UsageError("--remove " + Escaped(value) + ": no archive has that slot.");
        }
        // A removal by slot skips the name check entirely and goes to RemoveSlots, kept apart from
        // the Removes list of names.
        if (slot) {
            request.RemoveSlots.push_back(slot);
            continue;
        }
        std::string name;
        if (const int code = line.GameName(value, "NAME", name); code >= 0) {
            return code;
        }
        request.Removes.push_back(name);
    }
    std::error_code error;
    // equivalent compares the files themselves, so another path or a link to the archive counts as
    // the archive. When -o does not exist yet, the error overload yields false, so a new file is
    // never taken for the input.
    const bool outIsInput =
        std::filesystem::equivalent(FsPath(request.Out), FsPath(request.Archive), error);
    // --in-place and an -o that names the archive must come together; either one alone is a usage
    // error.
    if (outIsInput && !request.InPlace) {
        return line.UsageError("-o names the archive itself; add --in-place to replace it (the "
                               "old one is kept as .bak).");
    }
    if (request.InPlace && !outIsInput) {
        return line.UsageError("--in-place wants -o to name the archive itself.");
    }
    try {
        const PackSummary summary = tool::Pack(request);
        for (const std::string& warning : summary.Warnings) {
            line.Message("warning: " + WithClosingPeriod(warning));
        }
        // The unchanged count appears only when it is non-zero. For example: "NEW.dat: 12 entries;
        // 1 replaced, 0 added, 0 removed, 2 unchanged (their sheets draw what they draw)."
        line.Message(Escaped(request.Out) + ": " + std::to_string(summary.Entries) + " entries; " +
                     std::to_string(summary.Replaced) + " replaced, " +
                     std::to_string(summary.Added) + " added, " + std::to_string(summary.Removed) +
                     " removed" +
                     (summary.Unchanged ? ", " + std::to_string(summary.Unchanged) +
                                              " unchanged (their sheets draw what they draw)"
                                        : std::string()) +
                     ".");
    } catch (const EOutputError& e) {
        // EOutputError derives from EQuillError, so its clause must stay before the general
        // EQuillError clause; otherwise an output failure would be reported as ExitGameFolder.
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
