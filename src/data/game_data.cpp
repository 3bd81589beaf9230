#include "data/game_data.h"

#include <string>

namespace qm {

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

void GameData::StartupLoad() {
    LoadNameTables();
    LoadEquipFile();
    OpenArchive();
}

} // namespace qm
