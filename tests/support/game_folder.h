#pragma once
// Writing a game folder for a test: any of the four files, each from its
// parts, under the names the data layer reads.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "support/record.h"
#include "writer/gamefile_writer.h"

namespace qm::test_support {

// The country lines most folders hold, and the masks that name them.
inline const std::vector<std::string> FolderCountryNames{"Germany", "France", "Italy"};
constexpr Mask AllMask{0x00, 0x00, 0x00, 0x00}; // "All countries"
constexpr Mask GermanyMask{0x40, 0x00, 0x00, 0x00};
constexpr Mask FranceMask{0x20, 0x00, 0x00, 0x00};
constexpr Mask ItalyMask{0x10, 0x00, 0x00, 0x00};

// What a folder holds; a file left out is not written.
struct FolderContents {
    std::optional<std::vector<std::string>> UnitNames;
    std::optional<std::vector<std::string>> CountryNames = FolderCountryNames;
    std::optional<std::vector<writer::RecordFields>> Records;
    std::optional<writer::Bytes> Archive;
};

inline void WriteGameFolder(const std::filesystem::path& folder, const FolderContents& contents) {
    if (contents.UnitNames) {
        writer::WriteFileText(folder / UnitNamesFileName, writer::NameTable(*contents.UnitNames));
    }
    if (contents.CountryNames) {
        writer::WriteFileText(folder / CountryNamesFileName,
                              writer::NameTable(*contents.CountryNames));
    }
    if (contents.Records) {
        writer::WriteFileBytes(folder / EquipFileName, writer::EquipFile(*contents.Records));
    }
    if (contents.Archive) {
        writer::WriteFileBytes(folder / ArchiveFileName, *contents.Archive);
    }
}

} // namespace qm::test_support
