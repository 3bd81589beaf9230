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

} // namespace qm
