#pragma once
// One equipment record's fields for a test, in one argument order: number,
// class, country mask, icon name, filler byte.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "writer/gamefile_writer.h"

namespace qm::test_support {

// A country mask in stored order, most significant byte first.
using Mask = std::array<std::uint8_t, 4>;

inline writer::RecordFields Record(std::uint16_t number, std::uint8_t unitClass = 0,
                                   Mask countryMask = {}, std::string iconName = {},
                                   std::uint8_t filler = 0) {
    writer::RecordFields fields;
    fields.Number = number;
    fields.UnitClass = unitClass;
    fields.CountryMask = countryMask;
    fields.IconName = std::move(iconName);
    fields.Filler = filler;
    return fields;
}

} // namespace qm::test_support
