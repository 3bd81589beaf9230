/*
 * UTF-8 decoding of one code point at a position and encoding of one onto a string. The decoder
 * takes the length from the lead byte, folds in six bits per continuation byte, then checks the
 * result against the least value that length allows and the valid ranges. On rejection the length
 * stays 1, so a caller steps past one byte.
 */
#include "data/utf8.h"

#include <cstdint>

namespace qm {

char32_t DecodeUtf8At(std::string_view text, std::size_t at, std::size_t& length) {
    length = 1;
    const auto lead = static_cast<std::uint8_t>(text[at]);
    if (lead < 0x80) {
        return lead;
    }
    // The bytes the lead asks for, its bits, and the least code point that
    // needs that many (a longer form is no UTF-8).
    std::size_t needed = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    // 0xC0 and 0xC1 are left out since they only start overlong two-byte forms; leads from 0xF5
    // would exceed U+10FFFF.
    if (lead >= 0xC2 && lead < 0xE0) {
        needed = 2;
        code = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        needed = 3;
        code = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        needed = 4;
        code = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return NotUtf8;
    }
    // Counted from at, so a sequence cut off by the end of text fails without reading past it.
    if (text.size() - at < needed) {
        return NotUtf8;
    }
    for (std::size_t k = 1; k < needed; ++k) {
        const auto next = static_cast<std::uint8_t>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            return NotUtf8;
        }
        // Example: E2 82 AC starts with code 2, becomes 0x82 and then 0x20AC, which is at least
        // 0x800 and accepted with length 3.
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < lowest || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) {
        return NotUtf8;
    }
    length = needed;
    return code;
}

void AppendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace qm
