#include "data/archive.h"

#include <algorithm>

#include "data/errors.h"
#include "data/game_data.h"
#include "data/text.h"

namespace qm {

namespace {

// The longest icon name whose key still fits a directory name.
constexpr std::size_t MaxIconNameLength = ArchiveNameSize - IconSuffix.size();

} // namespace

bool IconNameOfEntry(std::string_view entryName, std::string_view& iconName) {
    if (entryName.size() < IconSuffix.size()) {
        return false;
    }
    const std::string_view suffix = entryName.substr(entryName.size() - IconSuffix.size());
    for (std::size_t i = 0; i < IconSuffix.size(); ++i) {
        if (static_cast<char>(UpperByte(static_cast<std::uint8_t>(suffix[i]))) != IconSuffix[i]) {
            return false;
        }
    }
    iconName = entryName.substr(0, entryName.size() - IconSuffix.size());
    return true;
}

void IconIndex::Clear() {
    table_.fill(0);
}

std::size_t IconIndex::Hash(std::string_view key) {
    // FNV-1a: names differ mostly in their last digits, which it spreads well.
    std::uint32_t hash = 2166136261u;
    for (const char c : key) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash ^ (hash >> 15);
}

void IconIndex::Build(const TArchiveEntry* entries, std::uint32_t count) {
    Clear();
    for (std::uint32_t slot = 1; slot <= count && slot <= ArchiveMaxEntries; ++slot) {
        const std::string_view name = entries[slot].Name();
        Name& upper = names_[slot];
        UpperBytes(name.data(), upper.Bytes.data(), name.size());
        upper.Length = static_cast<std::uint8_t>(name.size());
        const std::string_view key(upper.Bytes.data(), name.size());
        // Keys always end in ".SHP": no other entry can ever be fetched.
        if (!key.ends_with(IconSuffix)) {
            continue;
        }
        for (std::size_t k = Hash(key);; ++k) {
            std::uint16_t& cell = table_[k & (TableSize - 1)];
            if (cell == 0) {
                cell = static_cast<std::uint16_t>(slot);
                break;
            }
            const Name& held = names_[cell];
            if (std::string_view(held.Bytes.data(), held.Length) == key) {
                break; // a lower slot has this name already
            }
        }
    }
}

std::uint32_t IconIndex::Find(std::string_view key) const {
    for (std::size_t k = Hash(key);; ++k) {
        const std::uint16_t cell = table_[k & (TableSize - 1)];
        if (cell == 0) {
            return 0;
        }
        const Name& held = names_[cell];
        if (std::string_view(held.Bytes.data(), held.Length) == key) {
            return cell;
        }
    }
}

void GameData::OpenArchive() try {
    directoryReady_ = false;
    archiveSize_ = 0;
    ArchiveFile.AssignFile(ArchiveFilePath());
    CheckIO(ArchiveFile.Reset());
    CheckIO(ArchiveFile.FileSize(archiveSize_));

    std::uint8_t countBytes[4] = {};
    const int countResult = ArchiveFile.BlockRead(countBytes, sizeof countBytes);
    const std::uint32_t count = ReadU32LE(countBytes);
    if (countResult != 0) {
        // Keep the bytes that arrived, but never a count the table cannot hold.
        ArchiveCount = count <= ArchiveMaxEntries ? count : 0;
        CheckIO(countResult);
    }
    if (count > ArchiveMaxEntries) {
        throw EInOutError::TooManyRecords(ArchiveFileName, count, "entries", ArchiveMaxEntries);
    }
    ArchiveCount = count;

    CheckIO(ArchiveFile.BlockRead(&ArchiveEntries[1], ArchiveEntrySize * count));
    if (archiveSize_ == 0) {
        // Pseudo-files and some network file systems report 0 and hold data.
        // Measured as far as any fetch can reach: an icon buffer past the
        // highest offset (a pseudo-file may never end).
        std::uint64_t reach = 0;
        for (std::uint32_t slot = 1; slot <= count; ++slot) {
            reach = std::max<std::uint64_t>(reach, ArchiveEntries[slot].Offset());
        }
        const std::uint64_t directoryEnd =
            sizeof countBytes + std::uint64_t{ArchiveEntrySize} * count;
        CheckIO(ArchiveFile.MeasureToEnd(directoryEnd, reach + IconBufferSize + 1, archiveSize_));
    }
    ArchiveEntries[count + 1].SetOffset(ArchiveEndMarker);
    iconIndex_.Build(ArchiveEntries.data(), count);
    directoryReady_ = true;
} catch (EQuillError& error) {
    NameArchiveFile(error);
    throw;
}

std::uint32_t GameData::FindIconSlot(std::string_view iconName) const {
    if (!directoryReady_) {
        return 0;
    }
    // A longer name cannot match any 13-byte directory name.
    if (iconName.size() > MaxIconNameLength) {
        return 0;
    }
    char key[ArchiveNameSize];
    UpperBytes(iconName.data(), key, iconName.size());
    IconSuffix.copy(key + iconName.size(), IconSuffix.size());
    return iconIndex_.Find(std::string_view(key, iconName.size() + IconSuffix.size()));
}

bool GameData::FetchIcon(std::string_view iconName) try {
    if (!ArchiveFile.IsOpen()) {
        return false;
    }
    const std::uint32_t slot = FindIconSlot(iconName);
    if (slot == 0) {
        return false;
    }

    const auto [start, end] = ExtentOf(slot);
    IconLength = 0;
    if (start > archiveSize_) {
        CheckIO(ioReadBeyondEnd); // even an empty entry cannot begin there
    }
    if (end <= start) {
        return true; // empty or reversed extent: nothing to draw
    }
    if (end > archiveSize_) {
        CheckIO(ioReadBeyondEnd);
    }
    const std::size_t length =
        end - start < IconBufferSize ? static_cast<std::size_t>(end - start) : IconBufferSize;
    CheckIO(ArchiveFile.Seek(start));
    CheckIO(ArchiveFile.BlockRead(IconBuffer.data(), length));
    IconLength = length;
    return true;
} catch (EQuillError& error) {
    NameArchiveFile(error);
    throw;
}

GameData::EntryExtent GameData::ExtentOf(std::uint32_t slot) const {
    // The last entry ends where the archive does, not at the end marker.
    return {ArchiveEntries[slot].Offset(),
            slot == ArchiveCount ? archiveSize_ : ArchiveEntries[slot + 1].Offset()};
}

void GameData::CloseArchive() try {
    directoryReady_ = false;
    if (!ArchiveFile.IsOpen()) {
        return;
    }
    CheckIO(ArchiveFile.CloseFile());
} catch (EQuillError& error) {
    NameArchiveFile(error);
    throw;
}

} // namespace qm
