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

void GameData::LoadNameTables() {
    UnitNames.LoadFromFile(PathOf(UnitNamesFileName), UnitNamesFileName);
    CountryNames.LoadFromFile(PathOf(CountryNamesFileName), CountryNamesFileName);
    CountryNames.Insert(0, AllCountries);
}

void GameData::StartupLoad() {
    LoadNameTables();
    LoadEquipFile();
    OpenArchive();
}

} // namespace qm
