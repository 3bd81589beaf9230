/*
 * Name tables kept as lists of byte lines, plus the fixed look-ups that index into them.
 * LoadFromFile opens through TFile, reads the whole text up to a cap, closes, and only then
 * replaces the items through SplitLines, so a failed load leaves the earlier items as they were.
 * Any EQuillError raised on the way gets the path as its concern before it is rethrown.
 */
#include "data/names.h"

#include <bit>
#include <string>

#include "data/errors.h"
#include "data/file.h"

namespace qm {

const std::string& TStringList::Get(long long index) const {
    // The sign is tested before the unsigned compare, where -1 would wrap to a huge value; the
    // error carries the index as the caller gave it.
    if (index < 0 || static_cast<unsigned long long>(index) >= items_.size()) {
        throw EListError(index);
    }
    return items_[static_cast<std::size_t>(index)];
}

void TStringList::Insert(std::size_t index, std::string text) {
    // index equal to the count is allowed and appends.
    if (index > items_.size()) {
        throw EListError(static_cast<long long>(index));
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(text));
}

void TStringList::SetText(std::string_view text) {
    items_ = SplitLines(text);
}

void TStringList::LoadFromFile(const std::string& path, const std::string& shownName) try {
    TFile file;
    file.AssignFile(path);
    if (file.Reset() != 0) {
        throw EFOpenError(shownName);
    }
    // Read to the end, not by the reported size, which is 0 for pseudo-files.
    std::string text;
    // ioTooManyRecords means the cap was passed and gets a message naming the limit; every other
    // code goes to CheckIO.
    if (const int code = file.ReadToEnd(text, MaxNameTableBytes); code == ioTooManyRecords) {
        throw EInOutError(code, shownName + " holds more than the " +
                                    std::to_string(MaxNameTableBytes) +
                                    " bytes this viewer can hold");
    } else {
        CheckIO(code);
    }
    CheckIO(file.CloseFile());
    SetText(text);
} catch (EQuillError& error) {
    // The full path, not shownName, becomes what the error names.
    error.SetConcerns(FileInFolder(path));
    throw;
}

std::vector<std::string> SplitLines(std::string_view text) {
    // Byte 0 ends the text.
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            continue;
        }
        // Example: "A\r\nB\nC" gives A at the CR, skips the LF, gives B at the LF, and C is taken
        // after the loop; "A\n\nB" gives A, an empty line, B.
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is one line end; LF CR is two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    // The last line needs no line end; a line end at the very end adds nothing.
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

const std::array<std::string_view, ClassNameCount> ClassNames = {
    "none",
    "Infantry",
    "Tank",
    "Recon",
    "Anti-tank",
    "Vostrel",
    "Fortification",
    "Ground Transport",
    "Artillery",
    "Air Defense",
    "Fighter",
    "Tactical Bomber",
    "Vostrel",
    "Air Transport",
    "Submarine",
    "Destroyer",
    "Battleship",
    "Carrier",
    "Naval Transport",
    "Battle Cruiser",
    "Cruiser",
    "Light Cruiser",
};

std::string_view ClassName(std::uint8_t unitClass) noexcept {
    return unitClass < ClassNames.size() ? ClassNames[unitClass] : std::string_view{};
}

int CountryIndex(std::uint32_t countryMask) noexcept {
    // The game stores its "all countries" mask as 4F FF FF FF.
    if (countryMask == 0x4FFFFFFFu || countryMask == 0) {
        return 0;
    }
    // Otherwise the highest set bit picks the entry: 0x40000000 has one leading zero and gives 1,
    // and 0x00000001 gives 31.
    return std::countl_zero(countryMask);
}

std::string NumberLabel(std::uint16_t number) {
    // Adding 1000 pads with zeros: 7 gives "1007" and the label "007"; 9999 gives "10999" and the
    // label "099".
    return std::to_string(static_cast<unsigned>(number) + 1000u).substr(1, 3);
}

} // namespace qm
