#pragma once
// Game folders of fixed contents or of given records, written with the writer
// library into a temporary folder: the window's tests and the tool's take the
// same ones.

#include <cstdint>
#include <string>
#include <vector>

#include "support/game_folder.h"
#include "support/record.h"
#include "support/temp_folder.h"
#include "writer/gamefile_writer.h"

namespace qm::test_support {

// Which of the four game files a complete folder holds.
struct GameFiles {
    bool UnitNames = true;
    bool CountryNames = true;
    bool Equip = true;
    bool Archive = true;
    int Records = 4; // slot 0 included
};

inline constexpr int FixtureUnitNames = 10;
inline constexpr int FixtureCountryNames = 3; // "All countries" comes in front when loaded
inline constexpr int FixtureArchiveMembers = 2;

// A game folder in a temporary folder; its country lines are Germany,
// France and Italy.
class Folder {
public:
    // The complete folder, or the files chosen of it: unit names "Unit 0" to
    // "Unit 9", records of numbers, classes and icons TANK and GUN in turn,
    // an archive with TANK.SHP and GUN.SHP.
    explicit Folder(const GameFiles& files = {}) {
        FolderContents contents;
        if (files.UnitNames) {
            std::vector<std::string> units;
            for (int i = 0; i < FixtureUnitNames; ++i) {
                units.push_back("Unit " + std::to_string(i));
            }
            contents.UnitNames = units;
        }
        if (!files.CountryNames) {
            contents.CountryNames.reset();
        }
        if (files.Equip) {
            std::vector<writer::RecordFields> records;
            for (int i = 0; i < files.Records; ++i) {
                records.push_back(Record(static_cast<std::uint16_t>(i % FixtureUnitNames),
                                         static_cast<std::uint8_t>(i % 5), {},
                                         i % 2 ? "TANK" : "GUN"));
            }
            contents.Records = records;
        }
        if (files.Archive) {
            contents.Archive = writer::Archive({{"TANK.SHP", {1, 2, 3}}, {"GUN.SHP", {4, 5}}});
        }
        WriteGameFolder(Path(), contents);
    }
    // The four files of the given names and records. The default archive has
    // no members, so every icon cell shows the red cross.
    Folder(const std::vector<std::string>& unitNames,
           const std::vector<writer::RecordFields>& records,
           const writer::Bytes& archive = writer::Archive({})) {
        WriteGameFolder(Path(), {unitNames, FolderCountryNames, records, archive});
    }
    std::string Path() const { return dir_.Path().string(); }

private:
    TempFolder dir_;
};

} // namespace qm::test_support
