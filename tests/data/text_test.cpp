/*
 * Tests the byte-level text helpers: upper-casing by the Windows-1252 code page, ordinal
 * comparison by unsigned bytes, and conversion between Windows-1252 and UTF-16 or UTF-8. String
 * inputs use std::string_view literals where they hold byte 0, so the tests can show that the
 * helpers treat it as an ordinary byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "data/text.h"
#include "data/win1252.h"

namespace qm {
namespace {

using namespace std::string_view_literals;

struct CapitalCase {
    std::uint8_t Byte;
    std::uint8_t Upper;
};

TEST(UpperByte, FollowsTheWesternCodePageCapitals) {
    // ASCII small letters gain capitals; digits, punctuation, byte 0 and capitals stay as they
    // are; the high bytes follow the code page, where some letters have no capital and stay
    // unchanged.
    const CapitalCase cases[] = {
        {'a', 'A'},   {'m', 'M'},   {'z', 'Z'},   {'A', 'A'},   {'Z', 'Z'},   {'0', '0'},
        {'.', '.'},   {'`', '`'},   {'{', '{'},   {0x00, 0x00}, {0xE0, 0xC0}, // a grave
        {0xE9, 0xC9},                                                         // e acute
        {0xFE, 0xDE},                                                         // thorn
        {0xF7, 0xF7},                                                         // division sign
        {0xF0, 0xD0},                                                         // eth
        {0x9A, 0x8A},                                                         // s caron
        {0x9C, 0x8C},                                                         // oe
        {0x9E, 0x8E},                                                         // z caron
        {0xFF, 0x9F},                                                         // y diaeresis
        {0xB5, 0xB5},                                                         // micro sign
        {0xDF, 0xDF},                                                         // sharp s
        {0xC0, 0xC0}, {0x8A, 0x8A}, {0xD7, 0xD7}, {0x80, 0x80}, {0xDE, 0xDE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpperByte(c.Byte), c.Upper) << "byte " << int(c.Byte);
    }
}

TEST(UpperByte, MapsOnlySmallLettersAndKeepsCapitalsFixed) {
    // For all 256 bytes the result is a fixed point of UpperByte, so no byte maps to a capital
    // that would map again.
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t upper = UpperByte(static_cast<std::uint8_t>(b));
        EXPECT_EQ(UpperByte(upper), upper) << "byte " << b;
    }
}

TEST(UpperCase, KeepsLengthAndEmbeddedZeroBytes) {
    EXPECT_EQ(UpperCase("ab12.shp"), "AB12.SHP");
    // The sv literal keeps the byte 0 that a plain C string would end at, and the length is
    // expected to stay 3.
    EXPECT_EQ(UpperCase("a\0b"sv), "A\0B"sv);
    EXPECT_EQ(UpperCase(""), "");
    EXPECT_EQ(UpperCase("\xE0la"), "\xC0LA");
}

TEST(UpperBytes, WorksInPlace) {
    char text[] = "tank\xFF";
    // Source and destination are the same buffer; the count of 5 leaves the terminating zero
    // untouched.
    UpperBytes(text, text, 5);
    EXPECT_EQ(std::string_view(text, 5), "TANK\x9F");
}

struct OrdinalCase {
    std::string_view A;
    std::string_view B;
    int Sign;
};

TEST(CompareOrdinal, OrdersByUnsignedBytesThenLength) {
    const OrdinalCase cases[] = {
        {"", "", 0},          {"abc", "abc", 0},        {"", "a", -1},
        {"ab", "abc", -1},                       // a prefix sorts first
        {"abc", "abd", -1},   {"b", "abc", 1},   // the first differing byte decides, not the length
        {"Z", "a", -1},                          // every capital before every small letter
        {"none", "Tank", 1},  {"z", "\xE0", -1}, // bytes above 127 are large, not negative
        {"\x7F", "\x80", -1}, {"a\0b"sv, "a\0c"sv, -1}, // byte 0 is an ordinary byte
        {"a"sv, "a\0"sv, -1}, {"a\0"sv, "a\0"sv, 0},    {"a\0z"sv, "a\x01"sv, -1},
    };
    for (const auto& c : cases) {
        const int forward = CompareOrdinal(c.A, c.B);
        const int backward = CompareOrdinal(c.B, c.A);
        // Only the sign is compared, because CompareOrdinal may return any magnitude; the backward
        // call checks that swapping the arguments flips the sign.
        EXPECT_EQ((forward > 0) - (forward < 0), c.Sign) << "'" << c.A << "' vs '" << c.B << "'";
        EXPECT_EQ((backward > 0) - (backward < 0), -c.Sign) << "'" << c.B << "' vs '" << c.A << "'";
    }
}

TEST(Windows1252, EveryByteComesBackThroughTheInverse) {
    for (int b = 1; b < 256; ++b) {
        const std::u16string unicode(1, Windows1252ToUnicode(static_cast<std::uint8_t>(b)));
        EXPECT_EQ(UnicodeToWindows1252(unicode), std::string(1, static_cast<char>(b))) << b;
    }
}

TEST(Windows1252, CharactersItLacksBecomeByteZero) {
    // U+0100 has no code-page byte and becomes 0; the euro sign maps to its own code-page byte.
    EXPECT_EQ(UnicodeToWindows1252(u"A\u0100B\u20AC"), "A\0B\x80"sv);
    EXPECT_EQ(UnicodeToWindows1252(std::u16string(1, u'\0')), "\0"sv);
    EXPECT_EQ(UnicodeToWindows1252(u""), "");
}

TEST(Windows1252, GivesUtf8) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"Tank", "Tank"},
        {"Citro\xEBn", "Citro\u00EBn"},
        {"\x80 \x99", "\u20AC \u2122"},
        {"\x81\x8D", "\u0081\u008D"},
        {"a\0b"sv, "a\0b"sv},
    };
    for (const auto& [bytes, utf8] : cases) {
        EXPECT_EQ(Windows1252ToUtf8(bytes), utf8);
    }
}

TEST(Windows1252, GivesUtf16IntoAStringOfAnyUnitTypeSizedToTheText) {
    // A string reused from a longer text is cut to the new one.
    std::u16string units(u"a longer text before");
    // The earlier, longer contents of units must not survive; the output is resized to the new
    // text's length.
    Windows1252ToUtf16("\x80 a\0\x9F"sv, units);
    EXPECT_EQ(units, u"\u20AC a\0\u0178"sv);
    std::wstring wide;
    // A wstring works as the target too, so the function is not tied to char16_t.
    Windows1252ToUtf16("\xEB\x81", wide);
    EXPECT_EQ(wide, L"\u00EB\u0081");
    Windows1252ToUtf16("", wide);
    EXPECT_TRUE(wide.empty());
}

} // namespace
} // namespace qm
