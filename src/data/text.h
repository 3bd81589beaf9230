#pragma once
// Texts are counted strings of 8-bit bytes (byte 0 allowed). These helpers
// compare and upper-case them without allocating.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// Byte-wise comparison of unsigned bytes; a prefix sorts first. <0, 0, >0.
int CompareOrdinal(std::string_view a, std::string_view b) noexcept;

// Capital of one byte as the Western Windows code page gives it:
// a-z -> A-Z, accented small letters -> their capitals, others unchanged.
std::uint8_t UpperByte(std::uint8_t b) noexcept;

// Upper-cases n bytes from src into dst (may be the same buffer).
void UpperBytes(const char* src, char* dst, std::size_t n) noexcept;

std::string UpperCase(std::string_view text);

} // namespace qm
