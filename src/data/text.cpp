#include "data/text.h"

#include <array>
#include <cstring>

namespace qm {

namespace {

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

constexpr std::array<std::uint8_t, 256> UpperTable = MakeUpperTable();

} // namespace

int CompareOrdinal(std::string_view a, std::string_view b) noexcept {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    // memcmp compares as unsigned char, which is the ordinal order.
    if (common != 0) {
        if (const int order = std::memcmp(a.data(), b.data(), common); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

std::uint8_t UpperByte(std::uint8_t b) noexcept {
    return UpperTable[b];
}

void UpperBytes(const char* src, char* dst, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
        dst[i] = static_cast<char>(UpperTable[static_cast<std::uint8_t>(src[i])]);
    }
}

std::string UpperCase(std::string_view text) {
    std::string upper(text.size(), '\0');
    UpperBytes(text.data(), upper.data(), text.size());
    return upper;
}

} // namespace qm
