#include "data/escaping.h"

#include <array>
#include <cstdint>

#include "data/utf8.h"
#include "data/win1252.h"

namespace qm {

namespace {

// UTF-8 of every byte, decoded once.
const std::array<std::string, 256>& Utf8OfByte() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            t[b] = Windows1252ToUtf8(std::string_view(&c, 1));
        }
        return t;
    }();
    return table;
}

constexpr char Hex[] = "0123456789abcdef";

// The two forms of the one rule: in plain text the backslash and controls
// are escaped, in JSON the quote too, and other controls take \u00hh.
enum class EscapeStyle { Plain, Json };

void AppendEscaped(std::string& out, std::string_view utf8, EscapeStyle style) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        unsigned control = 0x100; // none
        if (b < 0x20 || b == 0x7F) {
            control = b;
        } else if (b == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<std::uint8_t>(utf8[i + 1]) >= 0x80 &&
                   static_cast<std::uint8_t>(utf8[i + 1]) <= 0x9F) {
            control = static_cast<std::uint8_t>(utf8[i + 1]); // C1, two bytes in UTF-8
            ++i;
        } else if (b >= 0x80) {
            // A byte of no UTF-8 sequence (a file name's Latin-1, say) is
            // shown as its value: a terminal could take it for a control.
            // JSON holds characters only: there it is U+FFFD.
            std::size_t length = 0;
            if (DecodeUtf8At(utf8, i, length) == NotUtf8) {
                if (style == EscapeStyle::Json) {
                    out += "\\ufffd";
                    continue;
                }
                out += "\\x";
                out += Hex[b >> 4];
                out += Hex[b & 15];
                continue;
            }
            out.append(utf8.substr(i, length));
            i += length - 1;
            continue;
        }
        switch (control) {
        case 0x100:
            if (b == '\\' || (b == '"' && style == EscapeStyle::Json)) {
                out += '\\';
            }
            out += static_cast<char>(b);
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += style == EscapeStyle::Json ? "\\u00" : "\\x";
            out += Hex[control >> 4];
            out += Hex[control & 15];
        }
    }
}

} // namespace

std::string Utf8OfGameText(std::string_view bytes) {
    const auto& table = Utf8OfByte();
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        text += table[static_cast<std::uint8_t>(c)];
    }
    return text;
}

std::string Escaped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendEscaped(out, utf8, EscapeStyle::Plain);
    return out;
}

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    out.reserve(utf8.size() + 2);
    AppendEscaped(out, utf8, EscapeStyle::Json);
    return out + '"';
}

} // namespace qm
