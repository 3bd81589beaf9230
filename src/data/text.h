#pragma once
// Texts are counted strings of 8-bit bytes (byte 0 allowed). These helpers
// compare and upper-case them without allocating.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// Byte-wise comparison of unsigned bytes; a prefix sorts first. <0, 0, >0.
int CompareOrdinal(std::string_view a, std::string_view b) noexcept;

namespace detail {

// Capitals of the Western Windows code page (1252). Small letters without a
// capital in the code page (micro sign, sharp s) and the division sign keep
// their byte.
constexpr std::array<std::uint8_t, 256> MakeUpperTable() {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = static_cast<std::uint8_t>(b);
    }
    for (int b = 'a'; b <= 'z'; ++b) {
        table[b] = static_cast<std::uint8_t>(b - 0x20);
    }
    for (int b = 0xE0; b <= 0xFE; ++b) {
        if (b != 0xF7) {
            table[b] = static_cast<std::uint8_t>(b - 0x20);
        }
    }
    table[0x9A] = 0x8A; // s caron
    table[0x9C] = 0x8C; // oe ligature
    table[0x9E] = 0x8E; // z caron
    table[0xFF] = 0x9F; // y diaeresis
    return table;
}

inline constexpr std::array<std::uint8_t, 256> UpperTable = MakeUpperTable();

} // namespace detail

// Capital of one byte as the Western Windows code page gives it:
// a-z -> A-Z, accented small letters -> their capitals, others unchanged.
// Inline: the icon order's keys upper-case every record's six name bytes.
inline std::uint8_t UpperByte(std::uint8_t b) noexcept {
    return detail::UpperTable[b];
}

// Upper-cases n bytes from src into dst (may be the same buffer).
inline void UpperBytes(const char* src, char* dst, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
        dst[i] = static_cast<char>(detail::UpperTable[static_cast<std::uint8_t>(src[i])]);
    }
}

std::string UpperCase(std::string_view text);

// A message as the error display shows it: a period added when the last byte
// sorts after '.'.
std::string WithClosingPeriod(std::string message);

} // namespace qm
