// quillmark-tool entries and extract: the archive's directory, and one
// entry's raw bytes.

#include <memory>
#include <string>
#include <vector>

#include "check/game_check.h"
#include "commands.h"
#include "data/archive.h"
#include "data/errors.h"
#include "data/file.h"
#include "data/text.h"
#include "tool_output.h"

namespace qm::tool {

namespace {

void AddArchiveArgument(CommandLine& line) {
    line.Parser().addPositionalArgument(
        QStringLiteral("ARCHIVE"),
        QStringLiteral("The game folder, or its archive under any name."),
        QStringLiteral("ARCHIVE-OR-FOLDER"));
}

// How a fetch sees the entry in slot.
std::string_view Reach(const GameData& data, std::uint32_t slot) {
    // Stays empty when the entry's name yields no icon name.
    std::string_view icon;
    // An icon name longer than IconNameSize cannot come from an icon field, so no fetch can reach
    // this entry.
    if (!IconNameOfEntry(data.ArchiveEntries[slot].Name(), icon) || icon.size() > IconNameSize) {
        return "unreachable";
    }
    // If a fetch for the same name lands on another slot, this one is hidden behind it.
    return data.FindIconSlot(icon) == slot ? "reached" : "shadowed";
}

} // namespace

int RunEntries(const QStringList& arguments, const ToolStreams& streams) {
    CommandLine line("entries", "the archive's directory",
                     "Prints the archive's directory, one entry per line: slot, name, offset, "
                     "length (to the next entry's offset, the last to the archive's end; "
                     "negative when it runs backwards), reached, shadowed (a lower slot has the "
                     "same name in any case) or unreachable (no icon field can fetch it), and the "
                     "number of listed records whose icon fetches it, separated by tabs.",
                     streams);
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object per entry instead of tabs."));
    line.Parser().addOption(json);
    AddArchiveArgument(line);
    // A non-negative code means the command is already settled, as with help or bad arguments, and
    // becomes the exit code; a negative one lets it go on.
    if (const int code = line.Parse(arguments, 1, 1); code >= 0) {
        return code;
    }
    const bool asJson = line.Parser().isSet(json);
    auto data = std::make_unique<GameData>();
    UseGameFiles(*data, ArchiveOrFolderArgument(line.Argument(0)));
    if (const int code = LoadStep(line, data->ArchiveFilePath(), [&] { data->OpenArchive(); });
        code >= 0) {
        return code;
    }
    // The records only count the entries' users; without them the column stays empty.
    bool recordsKnown = true;
    // A failed load of the equipment file only drops the record column. The archive listing still
    // goes ahead, and a message says why.
    try {
        data->LoadEquipFile();
    } catch (const EQuillError& e) {
        recordsKnown = false;
        line.Message(Escaped(data->PathOf(EquipFileName)) + ": " + WithClosingPeriod(e.what()) +
                     " No record counts.");
    }
    // Sized one past ArchiveCount so slots 1..ArchiveCount index it directly, as the listing loop
    // does.
    std::vector<std::size_t> users(data->ArchiveCount + 1);
    // Starts at record 1 because record 0 is the header and is never listed; the recordsKnown test
    // skips counting entirely after a failed load.
    for (std::size_t slot = 1; recordsKnown && slot < data->EquipCount; ++slot) {
        ++users[data->FindIconSlot(IconNameLabel(data->EquipRecords[slot]))];
    }

    CheckedOutput out(streams.Out, "standard output");
    for (std::uint32_t slot = 1; slot <= data->ArchiveCount; ++slot) {
        const auto [start, end] = data->ExtentOf(slot);
        // Computed in signed long long so an extent that runs backwards prints negative: start
        // 500, end 300 gives -200.
        const std::string length =
            std::to_string(static_cast<long long>(end) - static_cast<long long>(start));
        const std::string name = Utf8OfGameText(data->ArchiveEntries[slot].Name());
        // Stays empty in the tab format when the records could not be read; the JSON branch writes
        // null instead.
        const std::string records = recordsKnown ? std::to_string(users[slot]) : "";
        const std::string_view reach = Reach(*data, slot);
        if (asJson) {
            out.Line("{\"slot\":" + std::to_string(slot) + ",\"name\":" + JsonString(name) +
                     ",\"offset\":" + std::to_string(start) + ",\"length\":" + length +
                     ",\"state\":\"" + std::string(reach) +
                     "\",\"records\":" + (recordsKnown ? records : "null") + "}");
        } else {
            out.Line(std::to_string(slot) + '\t' + Escaped(name) + '\t' + std::to_string(start) +
                     '\t' + length + '\t' + std::string(reach) + '\t' + records);
        }
    }
    // Flushing before the exit code lets a late write failure surface through the checked output.
    out.Flush();
    return ExitFine;
}

int RunExtract(const QStringList& arguments, const ToolStreams& streams) {
    CommandLine line("extract", "one entry's bytes",
                     "Writes the bytes of one archive entry, as stored, into a file. ENTRY is "
                     "the entry's name in any case; of equal names the lowest slot is taken, as "
                     "a fetch takes it.",
                     streams);
    AddArchiveArgument(line);
    line.Parser().addPositionalArgument(QStringLiteral("ENTRY"),
                                        QStringLiteral("The entry's name, e.g. AB12.SHP."));
    line.Parser().addPositionalArgument(QStringLiteral("OUT"),
                                        QStringLiteral("The file to write."));
    if (const int code = line.Parse(arguments, 3, 3); code >= 0) {
        return code;
    }
    auto data = std::make_unique<GameData>();
    UseGameFiles(*data, ArchiveOrFolderArgument(line.Argument(0)));
    const std::string archive = data->ArchiveFilePath();
    if (const int code = LoadStep(line, archive, [&] { data->OpenArchive(); }); code >= 0) {
        return code;
    }
    // Both sides are uppercased game text, so the match ignores case. The search runs upward from
    // slot 1, so the lowest of equal names wins, as the help text promises.
    const std::string wanted = UpperCase(ToWindows1252(line.Argument(1)));
    std::uint32_t slot = 1;
    while (slot <= data->ArchiveCount && UpperCase(data->ArchiveEntries[slot].Name()) != wanted) {
        ++slot;
    }
    const std::string shown = Escaped(Utf8OfGameText(wanted));
    if (slot > data->ArchiveCount) {
        line.Message("no entry " + shown + " in " + Escaped(archive));
        return ExitProblems;
    }
    const auto [start, end] = data->ExtentOf(slot);
    // A backwards extent has no bytes to copy and is reported rather than written.
    if (end < start) {
        line.Message(shown + " (archive slot " + std::to_string(slot) + "): offset " +
                     std::to_string(start) + " to " + std::to_string(end) +
                     ", runs backwards; not written");
        return ExitProblems;
    }
    SafeWriter writer;
    writer.ProtectInput(archive);
    const std::string out = line.Argument(2).toStdString();
    try {
        std::string folderPath;
        std::string name;
        // A path that splits into no file name is refused before anything is created.
        if (!SplitOutputPath(out, folderPath, name)) {
            throw EOutputError(out, "names a folder, not a file");
        }
        const OutputFolder folder(folderPath);
        PendingFile file = writer.Create(folder, name);
        // A file object of its own: the fetch's buffer holds only 100000 bytes.
        TFile source;
        source.AssignFile(archive);
        std::vector<char> chunk(1 << 16);
        try {
            CheckIO(source.Reset());
            CheckIO(source.Seek(start));
            for (std::uint64_t at = start; at < end;) {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - at));
                CheckIO(source.BlockRead(chunk.data(), n));
                file.Write(chunk.data(), n);
                at += n;
            }
            CheckIO(source.CloseFile());
        } catch (const EOutputError&) {
            throw;
        } catch (const EQuillError& e) {
            line.Message(Escaped(archive) + ": " + shown + ": " + WithClosingPeriod(e.what()) +
                         " Not written.");
            return ExitProblems;
        }
        // Reached only after every chunk is copied and the source is closed; the early returns
        // above skip it.
        file.Commit();
    } catch (const EOutputError& e) {
        return line.OutputError(e);
    }
    return ExitFine;
}

} // namespace qm::tool
