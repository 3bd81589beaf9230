/*
 * Converts and checks command-line text. ValidUtf8 and Utf16Of walk the bytes with DecodeUtf8At
 * and turn each sequence it rejects into U+FFFD. ToWindows1252 and InWindows1252 go through UTF-16
 * to the Windows-1252 table, while ParseWholeNumber and TrimmedSpace clean option values.
 */
#include "argument_text.h"

#include <cstdint>
#include <limits>

#include "data/utf8.h"
#include "data/win1252.h"

namespace qm::tool {

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// White space as Unicode counts it: the ASCII blanks, NEL and the space
// separators, line and paragraph separators.
bool IsWhiteSpace(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

std::string ValidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // The loop moves on by the length DecodeUtf8At reports, valid or not; valid sequences are
    // copied byte for byte.
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = 0;
        if (DecodeUtf8At(bytes, at, length) == NotUtf8) {
            AppendUtf8(Replacement, text);
        } else {
            text.append(bytes.substr(at, length));
        }
        at += length;
    }
    return text;
}

std::u16string Utf16Of(std::string_view utf8) {
    std::u16string text;
    // UTF-16 never has more units than the UTF-8 has bytes, so this reserve suffices.
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = 0;
        char32_t code = DecodeUtf8At(utf8, at, length);
        if (code == NotUtf8) {
            code = Replacement;
        }
        if (code < 0x10000) {
            text += static_cast<char16_t>(code);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its top ten bits give 0xD83D, its low ten 0xDE00.
            text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        at += length;
    }
    return text;
}

std::string ToWindows1252(std::string_view utf8) {
    return UnicodeToWindows1252(Utf16Of(utf8));
}

bool InWindows1252(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = 0;
        const char32_t code = DecodeUtf8At(utf8, at, length);
        // Each character is converted alone: past U+FFFF it is no single unit, NUL is refused
        // outright, and a result of '\0' means the table lacks it.
        if (code == NotUtf8 || code == 0 || code > 0xFFFF ||
            UnicodeToWindows1252(std::u16string(1, static_cast<char16_t>(code)))[0] == '\0') {
            return false;
        }
        at += length;
    }
    return true;
}

bool ParseWholeNumber(std::string_view text, int& value) {
    while (!text.empty() && IsAsciiBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsAsciiBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A bare sign or blank text is no number.
    if (text.empty()) {
        return false;
    }
    // Summed as a negative number, which reaches one further than a positive.
    constexpr long long Lowest = std::numeric_limits<int>::min();
    long long sum = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        // "2147483648" reaches -2147483648, equal to Lowest and so kept here, then fails the check
        // below; "-2147483648" passes.
        sum = sum * 10 - (c - '0');
        if (sum < Lowest) {
            return false;
        }
    }
    if (!negative && -sum > std::numeric_limits<int>::max()) {
        return false;
    }
    // value is written only on success.
    value = static_cast<int>(negative ? sum : -sum);
    return true;
}

std::string_view TrimmedSpace(std::string_view utf8) {
    std::size_t start = 0;
    while (start < utf8.size()) {
        std::size_t length = 0;
        if (!IsWhiteSpace(DecodeUtf8At(utf8, start, length))) {
            break;
        }
        start += length;
    }
    std::size_t end = utf8.size();
    while (end > start) {
        // The last code point: back over its continuation bytes.
        std::size_t begin = end - 1;
        while (begin > start && (static_cast<std::uint8_t>(utf8[begin]) & 0xC0) == 0x80) {
            --begin;
        }
        std::size_t length = 0;
        const char32_t code = DecodeUtf8At(utf8, begin, length);
        // A decode that does not end exactly at end, from a stray continuation byte or a cut-short
        // sequence, stops the trimming. U+3000 (E3 80 80) is found two bytes back, decodes to
        // length 3 and is removed.
        if (begin + length != end || !IsWhiteSpace(code)) {
            break;
        }
        end = begin;
    }
    return utf8.substr(start, end - start);
}

} // namespace qm::tool
