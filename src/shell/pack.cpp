#include "shell/pack.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "check/game_check.h"
#include "data/archive.h"
#include "data/equip.h"
#include "data/escaping.h"
#include "data/game_data.h"
#include "data/path_text.h"
#include "data/text.h"
#include "export/file_bytes.h"
#include "export/png_codec.h"
#include "export/safe_writer.h"
#include "export/sheet.h"
#include "render/icon_encoder.h"

namespace qm {

namespace {

constexpr std::size_t CopyBlock = 1 << 16;
constexpr std::uint64_t MaxArchiveSize = 0xFFFFFFFFull; // offsets are 32 bits

// One entry of the new archive: its stored name field and where its bytes
// come from, the old archive's slot or bytes of its own.
struct PackEntry {
    std::array<std::uint8_t, ArchiveNameSize> NameField{};
    std::uint32_t OldSlot = 0; // 0: Bytes
    std::vector<std::uint8_t> Bytes;
    std::uint64_t Start = 0; // the old slot's extent
    std::uint64_t End = 0;

    std::uint64_t Size() const { return OldSlot ? End - Start : Bytes.size(); }
};

std::string Shown(std::string_view name) {
    // Appended, not joined with +, which MinGW's GCC 12 takes for an overlap.
    std::string shown = "\"";
    shown += Escaped(Utf8OfGameText(name));
    shown += '"';
    return shown;
}

std::string NameOf(const std::array<std::uint8_t, ArchiveNameSize>& field) {
    const char* bytes = reinterpret_cast<const char*>(field.data());
    const void* nul = std::memchr(bytes, 0, ArchiveNameSize);
    return {bytes, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes)
                       : ArchiveNameSize};
}

bool IsIconEntryName(std::string_view name) {
    std::string_view icon;
    return IconNameOfEntry(name, icon);
}

void CheckNewName(std::string_view name) {
    if (name.empty() || name.size() > ArchiveNameSize) {
        throw EPackRefused("the name " + Shown(name) + " has " + std::to_string(name.size()) +
                           " bytes; an entry's name has 1 to 13");
    }
    for (const char c : name) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            throw EPackRefused("the name " + Shown(name) + " holds a control byte");
        }
    }
}

// Slots of the entries whose names the fetch takes for name.
std::vector<std::size_t> Matches(const std::vector<PackEntry>& entries, std::string_view name) {
    const std::string key = UpperCase(name);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (UpperCase(NameOf(entries[i].NameField)) == key) {
            found.push_back(i);
        }
    }
    return found;
}

// A put's bytes as they will be stored.
struct PutBytes {
    std::vector<std::uint8_t> Bytes;
    bool FromSheet = false;
    bool SheetHadText = false;
    std::array<FramePixels, 9> SheetFrames; // a sheet's, to encode again
};

// A PNG put as an icon, told by its signature, is a sheet and imported;
// anything else, and a PNG put under any other name, is stored as it is.
PutBytes ReadPutFile(const PackPut& put, bool icon, std::vector<std::string>& warnings) {
    PutBytes result;
    std::vector<std::uint8_t>& bytes = result.Bytes;
    if (std::string reason;
        !ReadFileBytes(put.File, bytes, reason, icon ? MaxSheetFileSize : MaxArchiveSize)) {
        throw EQuillError(Escaped(put.File) + ": " + reason);
    }
    if (!icon || !HasPngSignature(bytes)) {
        return result;
    }
    const ImportedSheet sheet = [&] {
        try {
            return ReadSheet(bytes, {});
        } catch (const ESheetLayoutUnknown& e) {
            throw EPackRefused(Escaped(put.File) + ": " + e.what() +
                               " to \"import\", and put the icon image it writes");
        } catch (const ESheetError& e) {
            throw EPackRefused(Escaped(put.File) + ": " + e.what());
        }
    }();
    if (sheet.StrayCount > 0) {
        throw EPackRefused(Escaped(put.File) + ": " + DescribeStray(sheet.Strays.front()) +
                           ", and " + std::to_string(sheet.StrayCount) +
                           " such pixels in all; \"import --nearest\" maps them");
    }
    if (sheet.Unpainted == 0) {
        warnings.push_back(Escaped(put.File) + ": " + NoTransparentPixelWarning);
    }
    try {
        bytes = EncodeSheet(sheet);
    } catch (const EIconEncodeError& e) {
        throw EPackRefused(Escaped(put.File) + ": " + e.what());
    }
    result.FromSheet = true;
    result.SheetHadText = sheet.HadText;
    result.SheetFrames = sheet.Frames;
    return result;
}

// The viewer's verdict on an icon a pack would store: refused when it cannot
// be fetched, and unless forced when the drawer finds it broken or drawing
// outside its cell.
void CheckStoredIcon(std::string_view name, const std::vector<std::uint8_t>& bytes, bool force) {
    if (bytes.size() > IconBufferSize) {
        throw EPackRefused(Shown(name) + " has " + std::to_string(bytes.size()) +
                           " bytes, more than the 100000-byte icon buffer: the viewer "
                           "could not fetch it");
    }
    if (force) {
        return;
    }
    for (const IconImageProblem& problem : CheckIconImage(bytes)) {
        if (problem.Kind == "damaged-icon" || problem.Kind == "outside-cell") {
            throw EPackRefused(Shown(name) + ": " + std::string(problem.Kind) + ": " +
                               Escaped(problem.Detail) +
                               "; the viewer would not show it as meant (--force stores it)");
        }
    }
}

// An old entry's bytes, when it is an icon the buffer can hold; else empty.
std::vector<std::uint8_t> OldIconBytes(GameData& data, std::uint32_t slot) {
    try {
        const auto [start, end] = data.ExtentOf(slot);
        if (end <= start || end - start > IconBufferSize || end > data.ArchiveSize()) {
            return {};
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(end - start));
        CheckIO(data.ArchiveFile.Seek(start));
        CheckIO(data.ArchiveFile.BlockRead(bytes.data(), bytes.size()));
        return bytes;
    } catch (const EQuillError&) {
        return {};
    }
}

// Whether a sheet's image paints what the old one paints, with the same
// colour bytes, and keeps its unused fields (a sheet without its chunk
// knows none): then the old bytes stay, so that a pack of untouched sheets
// changes nothing.
bool DrawsTheSame(ByteSpan old, const PutBytes& put) {
    if (old.empty()) {
        return false;
    }
    try {
        const SheetLayout oldLayout = EditingLayoutOf(old);
        const SheetLayout newLayout = EditingLayoutOf(put.Bytes);
        const SheetLayout& both = oldLayout.CellWidth > newLayout.CellWidth ? oldLayout : newLayout;
        const auto before = DrawnColourBytes(old, both);
        const auto after = DrawnColourBytes(put.Bytes, both);
        for (std::size_t k = 0; k < before.size(); ++k) {
            if (before[k].Pixels != after[k].Pixels) {
                return false;
            }
        }
        return !put.SheetHadText || oldLayout.Unused == newLayout.Unused;
    } catch (const EQuillError&) {
        return false;
    }
}

// The old archive's bytes, for a pack that changes nothing.
void CopyArchive(GameData& data, PendingFile& out) {
    std::vector<std::uint8_t> block(CopyBlock);
    CheckIO(data.ArchiveFile.Seek(0));
    for (std::uint64_t left = data.ArchiveSize(); left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, CopyBlock));
        CheckIO(data.ArchiveFile.BlockRead(block.data(), n));
        out.Write(block.data(), n);
        left -= n;
    }
}

void WriteArchive(GameData& data, const std::vector<PackEntry>& entries, PendingFile& out) {
    std::vector<std::uint8_t> directory(4 + ArchiveEntrySize * entries.size());
    WriteU32LE(directory.data(), static_cast<std::uint32_t>(entries.size()));
    std::uint64_t offset = directory.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint8_t* at = &directory[4 + ArchiveEntrySize * i];
        WriteU32LE(at, static_cast<std::uint32_t>(offset));
        std::copy(entries[i].NameField.begin(), entries[i].NameField.end(), at + 4);
        offset += entries[i].Size();
    }
    out.Write(directory.data(), directory.size());
    std::vector<std::uint8_t> block(CopyBlock);
    for (const PackEntry& entry : entries) {
        if (!entry.OldSlot) {
            if (!entry.Bytes.empty()) {
                out.Write(entry.Bytes.data(), entry.Bytes.size());
            }
            continue;
        }
        CheckIO(data.ArchiveFile.Seek(entry.Start));
        for (std::uint64_t left = entry.Size(); left > 0;) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, CopyBlock));
            CheckIO(data.ArchiveFile.BlockRead(block.data(), n));
            out.Write(block.data(), n);
            left -= n;
        }
    }
}

// archive.bak: the old archive under a second name (a hard link where the
// file system has them, else a copy), replacing an older .bak only once
// complete.
void KeepBackup(GameData& data, const std::string& archive, const SafeWriter& writer) {
    std::string folderPath;
    std::string name;
    if (!SplitOutputPath(archive + ".bak", folderPath, name)) {
        throw EOutputError(archive + ".bak", "names no file");
    }
    const OutputFolder folder(folderPath);
    if (writer.LinkAs(folder, name, archive)) {
        return;
    }
    PendingFile copy = writer.Create(folder, name);
    CopyArchive(data, copy);
    copy.Commit();
}

// The old archive's entries, each in its slot with its bytes where they are.
std::vector<PackEntry> OldEntries(const GameData& data) {
    std::vector<PackEntry> entries;
    for (std::uint32_t slot = 1; slot <= data.ArchiveCount; ++slot) {
        PackEntry entry;
        const auto& stored = data.ArchiveEntries[slot].Bytes;
        std::copy(stored.begin() + 4, stored.end(), entry.NameField.begin());
        entry.OldSlot = slot;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Names given twice, in puts and removes alike, make the result depend on
// their order: refused.
void RefuseNamesGivenTwice(const PackRequest& request) {
    std::vector<std::string> given;
    for (const PackPut& put : request.Puts) {
        if (!put.Slot) {
            given.push_back(UpperCase(put.Name));
        }
    }
    for (const std::string& name : request.Removes) {
        given.push_back(UpperCase(name));
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        for (std::size_t j = i + 1; j < given.size(); ++j) {
            if (given[i] == given[j]) {
                throw EPackRefused("the name " + Shown(given[i]) +
                                   " is given twice; each entry can be named once");
            }
        }
    }
}

// The one entry the fetch takes for name, or -1; refused when two match.
std::ptrdiff_t OnlyMatch(const std::vector<PackEntry>& entries, std::string_view name) {
    const std::vector<std::size_t> found = Matches(entries, name);
    if (found.size() > 1) {
        throw EPackRefused("the name " + Shown(name) + " matches the entries of slots " +
                           std::to_string(found[0] + 1) + " and " + std::to_string(found[1] + 1) +
                           "; the fetch reads only the first (name the entry by its slot, "
                           "--put " +
                           std::to_string(found[0] + 1) + "=FILE)");
    }
    return found.empty() ? -1 : static_cast<std::ptrdiff_t>(found[0]);
}

// The entry of a slot the user named.
std::size_t SlotEntry(const std::vector<PackEntry>& entries, std::uint32_t slot) {
    if (slot < 1 || slot > entries.size()) {
        throw EPackRefused("the archive has no slot " + std::to_string(slot) +
                           "; its slots are 1 to " + std::to_string(entries.size()));
    }
    return slot - 1;
}

// Each entry may be named once, by name or by slot.
void MarkNamed(std::vector<bool>& named, std::size_t at, const std::vector<PackEntry>& entries) {
    if (named[at]) {
        throw EPackRefused("the entry of slot " + std::to_string(at + 1) + ", " +
                           Shown(NameOf(entries[at].NameField)) +
                           ", is named twice; each entry can be named once");
    }
    named[at] = true;
}

// Each put replaces its entry's bytes in place or becomes a new entry.
void ApplyPuts(GameData& data, const PackRequest& request, std::vector<PackEntry>& entries,
               std::vector<PackEntry>& added, std::vector<bool>& named, PackSummary& summary) {
    for (const PackPut& put : request.Puts) {
        std::ptrdiff_t at = -1;
        if (put.Slot) {
            at = static_cast<std::ptrdiff_t>(SlotEntry(entries, put.Slot));
        } else {
            CheckNewName(put.Name);
            at = OnlyMatch(entries, put.Name);
        }
        const std::string stored =
            at >= 0 ? NameOf(entries[static_cast<std::size_t>(at)].NameField) : put.Name;
        PutBytes bytes = ReadPutFile(put, IsIconEntryName(stored), summary.Warnings);
        if (IsIconEntryName(stored)) {
            CheckStoredIcon(stored, bytes.Bytes, request.Force);
        }
        if (at >= 0) {
            PackEntry& entry = entries[static_cast<std::size_t>(at)];
            MarkNamed(named, static_cast<std::size_t>(at), entries);
            if (bytes.FromSheet && entry.OldSlot) {
                const std::vector<std::uint8_t> old = OldIconBytes(data, entry.OldSlot);
                if (DrawsTheSame(old, bytes)) {
                    ++summary.Unchanged;
                    continue;
                }
                // A sheet that lost its chunk lost the unused fields: the
                // entry it replaces still has them.
                if (!bytes.SheetHadText && !old.empty()) {
                    bytes.Bytes = EncodeIconImage(bytes.SheetFrames, ReadIconUnusedFields(old));
                    CheckStoredIcon(stored, bytes.Bytes, request.Force);
                }
            }
            entry.OldSlot = 0;
            entry.Bytes = std::move(bytes.Bytes);
            ++summary.Replaced;
        } else {
            std::string_view icon;
            if (IconNameOfEntry(put.Name, icon) && icon.size() > IconNameSize) {
                summary.Warnings.push_back(
                    Shown(put.Name) + ": no icon field can fetch it: an icon name has at most " +
                    std::to_string(IconNameSize) + " bytes before " + std::string(IconSuffix));
            }
            PackEntry entry;
            std::copy(put.Name.begin(), put.Name.end(), entry.NameField.begin());
            entry.Bytes = std::move(bytes.Bytes);
            added.push_back(std::move(entry));
            ++summary.Added;
        }
    }
}

// Entries named by name or slot, in the old slots, left out together.
void ApplyRemoves(const PackRequest& request, std::vector<PackEntry>& entries,
                  std::vector<bool>& named, PackSummary& summary) {
    std::vector<std::size_t> gone;
    const auto remove = [&](std::size_t at, std::string_view shown) {
        if (at + 1 == entries.size()) {
            throw EPackRefused("the archive's last entry " + Shown(shown) +
                               " stays last: it cannot be removed (it is safest where the game "
                               "put it)");
        }
        MarkNamed(named, at, entries);
        gone.push_back(at);
    };
    for (const std::string& name : request.Removes) {
        const std::ptrdiff_t at = OnlyMatch(entries, name);
        if (at < 0) {
            throw EPackRefused("no entry " + Shown(name) + " to remove");
        }
        remove(static_cast<std::size_t>(at), name);
    }
    for (const std::uint32_t slot : request.RemoveSlots) {
        const std::size_t at = SlotEntry(entries, slot);
        remove(at, NameOf(entries[at].NameField));
    }
    std::sort(gone.rbegin(), gone.rend());
    for (const std::size_t at : gone) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        ++summary.Removed;
    }
}

// Every sheet and icon image in request.PutDir whose name is an entry's, as
// puts in file name order; other sheets and images are named in a warning.
void AddFolderPuts(const std::vector<PackEntry>& entries, const EntryOfFileName& entryOfFile,
                   PackRequest& request, std::vector<std::string>& warnings) {
    if (!entryOfFile) {
        throw EQuillError(Escaped(request.PutDir) + ": no rule tells the entries of its files");
    }
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(FsPath(request.PutDir), error), end;
         !error && it != end; it.increment(error)) {
        files.push_back(it->path());
    }
    if (error) {
        throw EQuillError(Escaped(request.PutDir) + ": " + error.message());
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::string entry;
        if (!entryOfFile(Utf8OfPath(file.filename()), entry) ||
            !std::filesystem::is_regular_file(file, error)) {
            continue; // the contact sheet and whatever else the folder holds
        }
        if (Matches(entries, entry).empty()) {
            warnings.push_back(Escaped(Utf8OfPath(file)) + ": no entry " + Shown(entry) +
                               " in the archive; left out (--put " +
                               Escaped(Utf8OfGameText(entry)) + "=FILE adds one)");
            continue;
        }
        request.Puts.push_back({entry, Utf8OfPath(file)});
    }
}

// Links that an in-place pack killed between its link and its rename left
// in the archive's folder: removed when they are a second name of the file
// they were made from, else named, since they may be the only copy of an
// older archive. The name of earlier versions (".NAME.bak.link") counts too.
void CleanBackupLeftovers(const std::string& archive, std::vector<std::string>& warnings) {
    std::string folderPath;
    std::string archiveName;
    if (!SplitOutputPath(archive, folderPath, archiveName)) {
        return;
    }
    std::optional<OutputFolder> folder;
    try {
        folder.emplace(folderPath);
    } catch (const EOutputError&) {
        return; // the pack itself will say what is wrong with the folder
    }
    const std::string backup = archiveName + ".bak";
    FileIdentity original;
    const bool haveArchive = folder->RegularFileIdentity(archiveName, original);
    for (const std::string& leftover : {BackupLinkName(backup), "." + backup + ".link"}) {
        FileIdentity link;
        if (!folder->RegularFileIdentity(leftover, link)) {
            continue;
        }
        const std::string shown = Escaped(folder->PathOf(leftover));
        if (haveArchive && link == original) {
            folder->RemoveFileOrLink(leftover);
            continue;
        }
        warnings.push_back(shown + ": an earlier archive that an interrupted pack was making " +
                           "into " + Escaped(backup) +
                           "; nothing else refers to it: rename it to keep it, or delete it");
    }
}

// Entries whose bytes overlap would each be copied whole: a small archive
// could make a huge one. Refused, so that the work stays within the
// archive's own size.
void RefuseSharedBytes(const std::vector<PackEntry>& entries) {
    std::vector<const PackEntry*> kept;
    for (const PackEntry& entry : entries) {
        if (entry.OldSlot && entry.End > entry.Start) {
            kept.push_back(&entry);
        }
    }
    std::sort(kept.begin(), kept.end(),
              [](const PackEntry* a, const PackEntry* b) { return a->Start < b->Start; });
    for (std::size_t i = 1; i < kept.size(); ++i) {
        if (kept[i]->Start < kept[i - 1]->End) {
            const auto [first, second] = std::minmax(kept[i - 1]->OldSlot, kept[i]->OldSlot);
            throw EPackRefused("the entries of slots " + std::to_string(first) + " and " +
                               std::to_string(second) +
                               " share bytes of the archive; pack copies no entry over another");
        }
    }
}

// Where each kept entry's bytes lie in the old archive; refused when the new
// archive would hold more entries or bytes than the format can.
void MeasureEntries(const GameData& data, std::vector<PackEntry>& entries) {
    if (entries.size() > ArchiveMaxEntries) {
        throw EPackRefused("the new archive would hold " + std::to_string(entries.size()) +
                           " entries, more than the 9999 the viewer can hold");
    }
    std::uint64_t size = 4 + ArchiveEntrySize * entries.size();
    for (PackEntry& entry : entries) {
        if (entry.OldSlot) {
            try {
                const auto [start, end] = data.ExtentOf(entry.OldSlot);
                if (start > data.ArchiveSize() || (end > start && end > data.ArchiveSize())) {
                    CheckIO(ioReadBeyondEnd);
                }
                entry.Start = start;
                entry.End = std::max(start, end); // a reversed extent fetches nothing
            } catch (const EQuillError& e) {
                throw EPackRefused("the entry of slot " + std::to_string(entry.OldSlot) + ", " +
                                   Shown(NameOf(entry.NameField)) +
                                   ", lies past the archive's end: " + e.what());
            }
        }
        size += entry.Size();
    }
    RefuseSharedBytes(entries);
    if (size > MaxArchiveSize) {
        throw EPackRefused("the new archive would have " + std::to_string(size) +
                           " bytes, past the 4 GiB its offsets can reach");
    }
}

// The new archive written under a temporary name, synced and renamed over
// request.Out; in place, the old one kept as .bak first.
void WritePack(GameData& data, const PackRequest& request, const std::vector<PackEntry>& entries,
               bool changes) {
    SafeWriter writer;
    writer.SyncToDisk(true);
    if (request.InPlace) {
        KeepBackup(data, request.Archive, writer);
    } else {
        writer.ProtectInput(request.Archive);
    }
    for (const PackPut& put : request.Puts) {
        writer.ProtectInput(put.File);
    }
    PendingFile out = writer.Create(request.Out);
    if (changes) {
        WriteArchive(data, entries, out);
    } else {
        CopyArchive(data, out);
    }
    out.Commit();
}

} // namespace

std::string BackupLinkName(const std::string& backupName) {
    return "." + backupName + ".unfinished-pack";
}

PackSummary Pack(const PackRequest& given, const EntryOfFileName& entryOfFile) {
    // Another pack in place between our read and our rename would lose
    // one of the two changes.
    std::optional<ExclusiveLock> lock;
    if (given.InPlace) {
        lock.emplace(given.Archive);
    }
    auto data = std::make_unique<GameData>();
    data->ArchivePath = given.Archive;
    data->OpenArchive();

    PackSummary summary;
    CleanBackupLeftovers(given.Archive, summary.Warnings);
    std::vector<PackEntry> entries = OldEntries(*data);
    PackRequest request = given;
    if (!request.PutDir.empty()) {
        AddFolderPuts(entries, entryOfFile, request, summary.Warnings);
    }
    RefuseNamesGivenTwice(request);
    std::vector<PackEntry> added;
    std::vector<bool> named(entries.size(), false);
    ApplyPuts(*data, request, entries, added, named, summary);
    ApplyRemoves(request, entries, named, summary);
    // New entries go just before the last one, which stays last.
    entries.insert(entries.empty() ? entries.end() : entries.end() - 1,
                   std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    MeasureEntries(*data, entries);
    WritePack(*data, request, entries,
              summary.Replaced > 0 || summary.Added > 0 || summary.Removed > 0);
    data->CloseArchive();
    summary.Entries = static_cast<std::uint32_t>(entries.size());
    return summary;
}

} // namespace qm
