#include "html_text.h"

#include <cstdint>

#include "argument_text.h"

namespace qm::tool {

namespace {

int HexValueOrCode(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return static_cast<std::uint8_t>(c);
}

} // namespace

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
        const auto b = static_cast<std::uint8_t>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            text += c;
        } else {
            text += '%';
            text += Hex[b >> 4];
            text += Hex[b & 15];
        }
    }
    return text;
}

std::string PercentDecoded(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValueOrCode(text[i + 1]);
            const int low = HexValueOrCode(text[i + 2]);
            bytes += static_cast<char>(((high & 15) << 4) | low);
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return ValidUtf8(bytes);
}

} // namespace qm::tool
