/*
 * Escapes UTF-8 text for HTML pages and percent-encodes file names for links; each function builds
 * a fresh string one byte at a time from its input.
 */
#include "html_text.h"

#include <cstdint>

#include "argument_text.h"

namespace qm::tool {

// Only the five markup characters are replaced. Every byte of a multi-byte UTF-8 sequence is 0x80
// or above, so it never matches a case and passes through unchanged after ValidUtf8 has cleaned
// the text.
std::string HtmlEscaped(std::string_view utf8) {
    std::string text;
    for (const char c : ValidUtf8(utf8)) {
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        case '\'':
            text += "&#39;";
            break;
        default:
            text += c;
        }
    }
    return text;
}

std::string PercentEncoded(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // Casting to unsigned keeps bytes 0x80 and above from becoming negative, so the shifts
        // below index Hex within 0 to 15.
        const auto b = static_cast<std::uint8_t>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            text += c;
        } else {
            // For example, a space (0x20) becomes "%20" and byte 0xE9 becomes "%E9": the high
            // nibble is written first, then the low one.
            text += '%';
            text += Hex[b >> 4];
            text += Hex[b & 15];
        }
    }
    return text;
}

} // namespace qm::tool
