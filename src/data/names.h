#pragma once
// Name tables: unit and country names read from text files, the fixed class
// names, the country mask mapping and the three-digit number label.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The most a name table may hold; real ones hold well under a megabyte.
inline constexpr std::size_t MaxNameTableBytes = std::size_t{64} << 20;

// An ordered list of byte texts; positions outside it raise EListError.
class TStringList {
public:
    std::size_t Count() const { return items_.size(); }
    const std::string& Get(long long index) const; // raises EListError
    void Clear() { items_.clear(); }
    void Insert(std::size_t index, std::string text);
    void Add(std::string text) { items_.push_back(std::move(text)); }
    // Replaces the items with the lines of text (see SplitLines).
    void SetText(std::string_view text);
    // Reads the file at path; raises EFOpenError("Cannot open file " + shownName).
    void LoadFromFile(const std::string& path, const std::string& shownName);
    const std::vector<std::string>& Items() const { return items_; }

private:
    std::vector<std::string> items_;
};

// CR, LF and CR LF each end one line; byte 0 ends the text; a final line end
// adds no entry.
std::vector<std::string> SplitLines(std::string_view text);

constexpr std::size_t ClassNameCount = 22;
extern const std::array<std::string_view, ClassNameCount> ClassNames;

// Class text of a code; codes 22 to 255 give the empty text.
std::string_view ClassName(std::uint8_t unitClass) noexcept;

// Position in CountryNames for a mask (first stored byte most significant).
int CountryIndex(std::uint32_t countryMask) noexcept;

// Three characters: digits 2 to 4 of Number + 1000.
std::string NumberLabel(std::uint16_t number);

} // namespace qm
