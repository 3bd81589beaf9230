#pragma once
// The equipment record: 73 bytes kept exactly as stored in equip97.eqp.

#include <array>
#include <cstdint>
#include <string_view>

#include "data/bytes.h"

namespace qm {

constexpr std::size_t EquipRecordSize = 73;
constexpr std::size_t EquipCapacity = 10000;
constexpr std::size_t IconNameSize = 6;

struct TEquipRecord {
    std::array<std::uint8_t, EquipRecordSize> Bytes{};

    // Bytes 0-1: little-endian record number.
    std::uint16_t Number() const { return ReadU16LE(&Bytes[0]); }
    // Byte 2: class code.
    std::uint8_t UnitClass() const { return Bytes[2]; }
    // Bytes 3-29: not interpreted.
    // Bytes 30-33: country mask, most significant byte first.
    std::uint32_t CountryMask() const { return ReadU32BE(&Bytes[30]); }
    // Bytes 34-38: not interpreted.
    // Bytes 39-44: icon name, NUL-padded when shorter than six.
    std::string_view IconName() const {
        return {reinterpret_cast<const char*>(&Bytes[39]), IconNameSize};
    }
    // Bytes 45-72: not interpreted.
};
static_assert(sizeof(TEquipRecord) == EquipRecordSize, "records are read in one block");

// The icon-name label: the icon field up to its first NUL byte.
std::string_view IconNameLabel(const TEquipRecord& record);

} // namespace qm
