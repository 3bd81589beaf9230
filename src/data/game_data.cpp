/*
 * Resolves the game's fixed file names against DataFolder and runs the startup load in its order:
 * the two name tables, then the equipment file, then the archive. On POSIX a missing exact name
 * falls back to the one folder entry that matches it case-blind. A caller-set ArchivePath skips
 * that resolution.
 */
#include "data/game_data.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/text.h"

namespace qm {

#ifndef _WIN32 // only the case-blind look-up below uses it
namespace {

#ifndef _WIN32 // only POSIX looks for another case
// Lengths must agree, then every byte pair is compared through the code-page capitals, so
// "equip97.eqp" matches "EQUIP97.EQP", and accented small letters match their capitals.
bool SameNameCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperByte(a[i]) != UpperByte(b[i])) {
            return false;
        }
    }
    return true;
}
#endif

} // namespace
#endif

std::string GameData::PathOf(const char* fileName) const {
    std::string folder = DataFolder;
    // The slash is added only when missing, so "data" and "data/" both give "data/equip97.eqp"; an
    // empty folder leaves the bare name, relative to the working folder.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    std::string exact = folder + fileName;
#ifndef _WIN32 // Windows's file names are case-blind already.
    std::error_code error;
    if (std::filesystem::symlink_status(exact, error).type() ==
        std::filesystem::file_type::not_found) {
        // Exactly one case-blind match stands in; none or several keep the
        // exact name, which then is not found.
        std::string match;
        int matches = 0;
        // A folder that cannot be listed sets error and the loop never runs, so matches stays 0
        // and the exact name is returned; an error partway stops the count where it is.
        std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
        for (; !error && entries != std::filesystem::directory_iterator();
             entries.increment(error)) {
            const std::string name = entries->path().filename().string();
            if (SameNameCaseBlind(name, fileName)) {
                match = name;
                ++matches;
            }
        }
        if (matches == 1) {
            return folder + match;
        }
    }
#endif
    return exact;
}

std::string GameData::ArchiveFilePath() const {
    return ArchivePath.empty() ? PathOf(ArchiveFileName) : ArchivePath;
}

void GameData::LoadNameTables() {
    LoadUnitNames();
    LoadCountryNames();
}

void GameData::NameArchiveFile(EQuillError& error) const {
    if (error.Concerns().empty()) {
        error.SetConcerns(FileInFolder(ArchiveFile.Name()));
    }
}

void GameData::LoadUnitNames() {
    UnitNames.LoadFromFile(PathOf(UnitNamesFileName), UnitNamesFileName);
}

void GameData::LoadCountryNames() {
    CountryNames.LoadFromFile(PathOf(CountryNamesFileName), CountryNamesFileName);
    // Inserted after the load, so the file's first line moves to index 1 and index 0 is the entry
    // CountryIndex returns for the all-countries mask and for 0.
    CountryNames.Insert(0, AllCountries);
}

void GameData::StartupLoad() {
    LoadNameTables();
    LoadEquipFile();
    OpenArchive();
}

} // namespace qm
