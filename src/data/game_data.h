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
#include "data/errors.h"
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
    // The archive's file when it is not vostrel.dat in DataFolder (the tool
    // reads archives under any name).
    std::string ArchivePath;

    std::uint16_t EquipCount = 0;
    std::array<TEquipRecord, EquipCapacity> EquipRecords{};
    TEquipRecord SwapRecord{};
    // The equipment file's slot each record was read from: "GO" exchanges
    // records in place and moves these with them.
    std::array<std::uint16_t, EquipCapacity> FileSlots{};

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
    // The two steps of LoadNameTables, for a checker that wants one table
    // even when the other cannot be read.
    void LoadUnitNames();
    void LoadCountryNames();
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

    // Where slot's bytes lie: from its Offset to the next slot's, the last
    // entry's to the end of the archive. End < Start for a reversed extent.
    struct EntryExtent {
        std::uint64_t Start = 0;
        std::uint64_t End = 0;
    };
    EntryExtent ExtentOf(std::uint32_t slot) const;
    std::uint64_t ArchiveSize() const { return archiveSize_; }

    // The file a fixed name stands for: the exact name in DataFolder, or,
    // where that is missing, the one file whose name matches it case-blind
    // (a folder copied from a Windows disc holds EQUIP97.EQP).
    std::string PathOf(const char* fileName) const;
    std::string ArchiveFilePath() const;

private:
    // Names the file ArchiveFile holds in an error that names none yet.
    void NameArchiveFile(EQuillError& error) const;

    // Archive state the fetch needs beyond the stored tables.
    std::uint64_t archiveSize_ = 0;
    bool directoryReady_ = false;
    IconIndex iconIndex_;
};

} // namespace qm
