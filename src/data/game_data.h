#pragma once
// Everything the viewer loads from the game folder, in one object owned by
// the application: the tables and the order they are loaded in. Each file's
// read lives beside its format (equip.cpp, names.cpp, archive.cpp). Large:
// allocate it on the heap.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/archive.h"
#include "data/bytes.h"
#include "data/equip.h"
#include "data/file.h"
#include "data/names.h"

namespace qm {

inline constexpr const char* EquipFileName = "equip97.eqp";
inline constexpr const char* UnitNamesFileName = "equip97.txt";
inline constexpr const char* CountryNamesFileName = "gui97.txt";
inline constexpr const char* ArchiveFileName = "vostrel.dat";
inline constexpr const char* AllCountries = "All countries";

class GameData {
public:
    // Folder the fixed file names resolve against; empty means the working folder.
    std::string DataFolder;

    std::uint16_t EquipCount = 0;
    std::array<TEquipRecord, EquipCapacity> EquipRecords{};
    TEquipRecord SwapRecord{};

    TStringList UnitNames;
    TStringList CountryNames;

    std::uint32_t ArchiveCount = 0;
    // Index 0 is unused so that slot k is ArchiveEntries[k].
    std::array<TArchiveEntry, ArchiveSlotCount + 1> ArchiveEntries{};
    TFile ArchiveFile;
    std::array<std::uint8_t, IconBufferSize> IconBuffer{};
    // Bytes of the image the last successful fetch put into IconBuffer.
    std::size_t IconLength = 0;

    void LoadNameTables();
    void LoadEquipFile(); // equip.cpp
    // The directory read, the fetch and the close live in archive.cpp.
    void OpenArchive();
    bool FetchIcon(std::string_view iconName);
    // The slot FetchIcon would read for iconName, or 0 when it would find
    // nothing (also before the directory is read and after the close).
    std::uint32_t FindIconSlot(std::string_view iconName) const;
    void CloseArchive();

    // Name tables, then the equipment file, then the archive; the first
    // failure raises and ends the load, keeping what came before.
    void StartupLoad();

    ByteSpan IconImage() const { return {IconBuffer.data(), IconLength}; }

private:
    std::string PathOf(const char* fileName) const;

    // Archive state the fetch needs beyond the stored tables.
    std::uint64_t archiveSize_ = 0;
    bool directoryReady_ = false;
    IconIndex iconIndex_;
};

} // namespace qm
