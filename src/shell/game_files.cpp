/*
 * Decides whether a file name is one of the game folder's four files, folding only ASCII letters
 * for the comparison.
 */
#include "shell/game_files.h"

#include "data/game_data.h"

namespace qm {

namespace {

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Names of different lengths never match, which also keeps the index loop within both strings.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            // Only A to Z are lowered; every other byte, such as Windows-1252 letters, must match
            // exactly.
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsGameFileName(std::string_view name) {
    for (std::string_view gameFile :
         {EquipFileName, UnitNamesFileName, CountryNamesFileName, ArchiveFileName}) {
        if (SameIgnoringAsciiCase(name, gameFile)) {
            return true;
        }
    }
    return false;
}

} // namespace qm
