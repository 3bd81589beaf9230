#include "data/game_data.h"

#include <string>

#include "data/errors.h"
#include "data/text.h"

namespace qm {

namespace {

// Code of a file refused for holding more than its table can take; not one
// of the facility's codes, so its own message always shows.
constexpr int ioTooManyRecords = 1000;

constexpr std::string_view IconSuffix = ".SHP";
// The longest icon name whose key still fits a directory name.
constexpr std::size_t MaxIconNameLength = ArchiveNameSize - IconSuffix.size();

[[noreturn]] void RefuseCount(const char* fileName, unsigned long count, const char* what,
                              std::size_t limit) {
    throw EInOutError(ioTooManyRecords, std::string(fileName) + " holds " + std::to_string(count) +
                                            " " + what + ", more than the " +
                                            std::to_string(limit) + " this viewer can hold");
}

} // namespace

std::string GameData::PathOf(const char* fileName) const {
    if (DataFolder.empty()) {
        return fileName;
    }
    std::string path = DataFolder;
    if (path.back() != '/') {
        path += '/';
    }
    return path + fileName;
}

std::string GameData::ArchiveFilePath() const {
    return ArchivePath.empty() ? PathOf(ArchiveFileName) : ArchivePath;
}

void GameData::LoadNameTables() {
    LoadUnitNames();
    LoadCountryNames();
}

void GameData::LoadUnitNames() {
    UnitNames.LoadFromFile(PathOf(UnitNamesFileName), UnitNamesFileName);
}

void GameData::LoadCountryNames() {
    CountryNames.LoadFromFile(PathOf(CountryNamesFileName), CountryNamesFileName);
    CountryNames.Insert(0, AllCountries);
}

void GameData::LoadEquipFile() {
    ArchiveFile.AssignFile(PathOf(EquipFileName));
    CheckIO(ArchiveFile.Reset());

    // Bytes that did not arrive stay 0, as the count was before the read.
    std::uint8_t countBytes[2] = {};
    const int countResult = ArchiveFile.BlockRead(countBytes, sizeof countBytes);
    const std::uint16_t count = ReadU16LE(countBytes);
    if (countResult != 0) {
        EquipCount = count;
        CheckIO(countResult);
    }
    if (count > EquipCapacity) {
        RefuseCount(EquipFileName, count, "records", EquipCapacity);
    }
    EquipCount = count;

    // One read straight into the table; the records are plain bytes.
    CheckIO(ArchiveFile.BlockRead(EquipRecords.data(), EquipRecordSize * count));
    CheckIO(ArchiveFile.CloseFile());
}

void GameData::OpenArchive() {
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
        RefuseCount(ArchiveFileName, count, "entries", ArchiveMaxEntries);
    }
    ArchiveCount = count;

    CheckIO(ArchiveFile.BlockRead(&ArchiveEntries[1], ArchiveEntrySize * count));
    ArchiveEntries[count + 1].SetOffset(ArchiveEndMarker);
    iconIndex_.Build(ArchiveEntries.data(), count);
    directoryReady_ = true;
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

bool GameData::FetchIcon(std::string_view iconName) {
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
}

GameData::EntryExtent GameData::ExtentOf(std::uint32_t slot) const {
    // The last entry ends where the archive does, not at the end marker.
    return {ArchiveEntries[slot].Offset(),
            slot == ArchiveCount ? archiveSize_ : ArchiveEntries[slot + 1].Offset()};
}

void GameData::CloseArchive() {
    directoryReady_ = false;
    if (!ArchiveFile.IsOpen()) {
        return;
    }
    CheckIO(ArchiveFile.CloseFile());
}

void GameData::StartupLoad() {
    LoadNameTables();
    LoadEquipFile();
    OpenArchive();
}

} // namespace qm
