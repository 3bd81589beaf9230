#include "pack.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "data/archive.h"
#include "data/escaping.h"
#include "data/game_data.h"
#include "data/text.h"
#include "export/safe_writer.h"
#include "export/sheet.h"
#include "file_bytes.h"

namespace qm::tool {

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
    return "\"" + Escaped(Utf8OfGameText(name)) + "\"";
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

std::vector<std::uint8_t> ReadPutFile(const PackPut& put) {
    std::vector<std::uint8_t> bytes;
    if (std::string reason; !ReadFileBytes(put.File, bytes, reason)) {
        throw EQuillError(Escaped(put.File) + ": " + reason);
    }
    if (put.File.size() >= 4 && UpperCase(put.File.substr(put.File.size() - 4)) == ".PNG") {
        const ImportedSheet sheet = [&] {
            try {
                return ReadSheet(bytes, {});
            } catch (const ESheetError& e) {
                throw EPackRefused(Escaped(put.File) + ": " + e.what());
            }
        }();
        if (sheet.StrayCount > 0) {
            throw EPackRefused(Escaped(put.File) + ": " + DescribeStray(sheet.Strays.front()) +
                               ", and " + std::to_string(sheet.StrayCount) +
                               " such pixels in all; \"import --nearest\" maps them");
        }
        try {
            return EncodeSheet(sheet);
        } catch (const EIconEncodeError& e) {
            throw EPackRefused(Escaped(put.File) + ": " + e.what());
        }
    }
    return bytes;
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
    if (writer.LinkAs(archive, folder, name)) {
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
        given.push_back(UpperCase(put.Name));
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
                           "; the fetch reads only the first");
    }
    return found.empty() ? -1 : static_cast<std::ptrdiff_t>(found[0]);
}

// Each put replaces its entry's bytes in place or becomes a new entry.
void ApplyPuts(const PackRequest& request, std::vector<PackEntry>& entries,
               std::vector<PackEntry>& added, PackSummary& summary) {
    for (const PackPut& put : request.Puts) {
        CheckNewName(put.Name);
        std::vector<std::uint8_t> bytes = ReadPutFile(put);
        if (IsIconEntryName(put.Name) && bytes.size() > IconBufferSize) {
            throw EPackRefused(Shown(put.Name) + " has " + std::to_string(bytes.size()) +
                               " bytes, more than the 100000-byte icon buffer: the viewer "
                               "could not fetch it");
        }
        const std::ptrdiff_t at = OnlyMatch(entries, put.Name);
        if (at >= 0) {
            PackEntry& entry = entries[static_cast<std::size_t>(at)];
            entry.OldSlot = 0;
            entry.Bytes = std::move(bytes);
            ++summary.Replaced;
        } else {
            PackEntry entry;
            std::copy(put.Name.begin(), put.Name.end(), entry.NameField.begin());
            entry.Bytes = std::move(bytes);
            added.push_back(std::move(entry));
            ++summary.Added;
        }
    }
}

void ApplyRemoves(const PackRequest& request, std::vector<PackEntry>& entries,
                  PackSummary& summary) {
    for (const std::string& name : request.Removes) {
        const std::ptrdiff_t at = OnlyMatch(entries, name);
        if (at < 0) {
            throw EPackRefused("no entry " + Shown(name) + " to remove");
        }
        if (static_cast<std::size_t>(at) + 1 == entries.size()) {
            throw EPackRefused("the archive's last entry " + Shown(name) +
                               " stays last: it cannot be removed (the game may expect it "
                               "there)");
        }
        entries.erase(entries.begin() + at);
        ++summary.Removed;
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
    std::string folderPath;
    std::string name;
    if (!SplitOutputPath(request.Out, folderPath, name)) {
        throw EOutputError(request.Out, "names a folder, not a file");
    }
    const OutputFolder folder(folderPath);
    PendingFile out = writer.Create(folder, name);
    if (changes) {
        WriteArchive(data, entries, out);
    } else {
        CopyArchive(data, out);
    }
    out.Commit();
}

} // namespace

PackSummary Pack(const PackRequest& request) {
    auto data = std::make_unique<GameData>();
    data->ArchivePath = request.Archive;
    data->OpenArchive();

    PackSummary summary;
    std::vector<PackEntry> entries = OldEntries(*data);
    RefuseNamesGivenTwice(request);
    std::vector<PackEntry> added;
    ApplyPuts(request, entries, added, summary);
    ApplyRemoves(request, entries, summary);
    // New entries go just before the last one, which stays last.
    entries.insert(entries.empty() ? entries.end() : entries.end() - 1,
                   std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    MeasureEntries(*data, entries);
    WritePack(*data, request, entries, !request.Puts.empty() || !request.Removes.empty());
    data->CloseArchive();
    summary.Entries = static_cast<std::uint32_t>(entries.size());
    return summary;
}

} // namespace qm::tool
