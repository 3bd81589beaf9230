/*
 * Converts Windows-1252 bytes to Unicode through a 32-entry table for 0x80-0x9F, with every other
 * byte standing for the code point of the same value, and builds the UTF-8 form and the reverse
 * mapping on that one function.
 */
#include "data/win1252.h"

#include <array>

#include "data/utf8.h"

namespace qm {

namespace {

constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

} // namespace

char16_t Windows1252ToUnicode(std::uint8_t byte) noexcept {
    return byte >= 0x80 && byte <= 0x9F ? HighControlRange[byte - 0x80]
                                        : static_cast<char16_t>(byte);
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        AppendUtf8(Windows1252ToUnicode(static_cast<std::uint8_t>(c)), out);
    }
    return out;
}

std::string UnicodeToWindows1252(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text) {
        char byte = '\0';
        // The scan runs over bytes 1 to 255 and keeps the first hit, so byte 0 is only the
        // fallback for a unit no byte maps to; each unit costs up to 255 look-ups.
        for (int b = 1; b < 256; ++b) {
            if (Windows1252ToUnicode(static_cast<std::uint8_t>(b)) == unit) {
                byte = static_cast<char>(b);
                break;
            }
        }
        bytes += byte;
    }
    return bytes;
}

} // namespace qm
