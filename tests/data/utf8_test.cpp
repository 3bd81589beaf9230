/*
 * Tests DecodeUtf8At, which decodes one code point at a byte offset and reports through its length
 * argument how many bytes it used. Malformed input is expected to give NotUtf8 with length 1, so a
 * caller can step over exactly one byte and try again. AppendUtf8 is checked by decoding what it
 * writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "data/utf8.h"

namespace qm {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, DecodesEachFormAndRefusesWhatIsNoUtf8ByteByByte) {
    const struct {
        const char* name;
        std::string_view bytes;
        char32_t code;
        std::size_t length;
    } cases[] = {
        {"ASCII", "A", U'A', 1},
        {"NUL", "\0"sv, 0, 1},
        {"two bytes", "\xC3\xAB", 0xEB, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"the last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"past the last code point", "\xF4\x90\x80\x80", NotUtf8, 1},
        {"overlong two-byte form", "\xC1\xBF", NotUtf8, 1},
        {"overlong three-byte form", "\xE0\x9F\xBF", NotUtf8, 1},
        {"a surrogate", "\xED\xA0\x80", NotUtf8, 1},
        {"a lone continuation byte", "\x80", NotUtf8, 1},
        {"cut short", "\xE2\x82", NotUtf8, 1},
        {"a lead before a non-continuation",
         "\xC3"
         "A",
         NotUtf8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the test sees only what the decoder stores.
        std::size_t length = 0;
        EXPECT_EQ(DecodeUtf8At(c.bytes, 0, length), c.code);
        EXPECT_EQ(length, c.length);
    }
}

TEST(Utf8, AppendsWhatItDecodes) {
    for (const char32_t code :
         {U'\0', U'A', U'\u00EB', U'\u20AC', U'\uFFFD', U'\U0001F600', U'\U0010FFFF'}) {
        // The leading "x" makes the decode start at offset 1, so the test checks that the offset
        // is honoured and that the reported length is exactly the number of bytes appended.
        std::string text = "x";
        AppendUtf8(code, text);
        std::size_t length = 0;
        EXPECT_EQ(DecodeUtf8At(text, 1, length), code);
        EXPECT_EQ(length, text.size() - 1);
    }
}

} // namespace
} // namespace qm
