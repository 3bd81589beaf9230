#pragma once
// Directory entry of the sprite archive: 4-byte little-endian offset and a
// 13-byte name, NUL-terminated unless it fills the field.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "data/bytes.h"

namespace qm {

constexpr std::size_t ArchiveEntrySize = 17;
constexpr std::size_t ArchiveNameSize = 13;
// Slots are numbered 1 to ArchiveSlotCount; the slot after the last entry
// holds the end marker, so at most ArchiveSlotCount - 1 entries fit.
constexpr std::size_t ArchiveSlotCount = 10000;
constexpr std::size_t ArchiveMaxEntries = ArchiveSlotCount - 1;
constexpr std::uint32_t ArchiveEndMarker = 999999999;
constexpr std::size_t IconBufferSize = 100000;
// What an icon's name is followed by to name its archive entry.
inline constexpr std::string_view IconSuffix = ".SHP";

struct TArchiveEntry {
    std::array<std::uint8_t, ArchiveEntrySize> Bytes{};

    std::uint32_t Offset() const { return ReadU32LE(&Bytes[0]); }
    void SetOffset(std::uint32_t offset) { WriteU32LE(&Bytes[0], offset); }
    // The name up to its first NUL, or all 13 bytes.
    std::string_view Name() const {
        const char* name = reinterpret_cast<const char*>(&Bytes[4]);
        const void* nul = std::memchr(name, 0, ArchiveNameSize);
        return {name, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - name)
                          : ArchiveNameSize};
    }
};
static_assert(sizeof(TArchiveEntry) == ArchiveEntrySize, "the directory is read in one block");

// The icon name of an entry a fetch can reach: the entry's name without its
// ".SHP" (in any case); false for entries of other kinds.
bool IconNameOfEntry(std::string_view entryName, std::string_view& iconName);

// The directory's ".SHP" entries by capitalised name, built once when the
// directory has been read, so that a fetch finds its entry without a scan.
// Of equal names only the lowest slot is kept, the one a scan meets first.
// Fixed size: building and looking up allocate nothing.
class IconIndex {
public:
    void Clear();
    // Indexes slots 1 to count of entries.
    void Build(const TArchiveEntry* entries, std::uint32_t count);
    // The lowest slot whose capitalised name is key, or 0.
    std::uint32_t Find(std::string_view key) const;

private:
    // A power of two at least twice the entries, so probes stay short.
    static constexpr std::size_t TableSize = 32768;
    static_assert(TableSize >= 2 * ArchiveMaxEntries);

    struct Name {
        std::array<char, ArchiveNameSize> Bytes;
        std::uint8_t Length;
    };

    static std::size_t Hash(std::string_view key);

    std::array<std::uint16_t, TableSize> table_{};   // slot numbers, 0 empty
    std::array<Name, ArchiveSlotCount + 1> names_{}; // capitalised, by slot
};

} // namespace qm
