// The application title: the program file's name without its folder and from
// its first period on, every character after the first in Unicode's lower
// case, the same in every locale.

#include <gtest/gtest.h>
#include <string>

#include "shell/application_title.h"
#include "shell/lower_case.h"

namespace qm {
namespace {

struct TitleCase {
    const char* Path;
    const char* Title;
};

TEST(ApplicationTitle, IsTheProgramFileNameBeforeItsFirstPeriod) {
    const TitleCase cases[] = {
        {"/usr/bin/quillmark", "quillmark"},
        {"/opt/q/QuillMark.exe", "Quillmark"},
        {"QUILL.MARK.bin", "Quill"},
        {"/x/y/app_tests", "app_tests"},
        {"/x/.hidden", ""},
        {"/x/y/", ""},
        {"", ""},
        {"Q", "Q"},
        {"/folder.d/QUILLMARK", "Quillmark"}, // a period in a folder counts for nothing
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(ApplicationTitle(c.Path), c.Title) << c.Path;
    }
}

TEST(ApplicationTitle, BackslashesDivideFoldersOnWindowsOnly) {
#ifdef _WIN32
    const TitleCase cases[] = {
        {"C:\\Games\\QuillMark.exe", "Quillmark"},
        {"C:\\Program Files\\Quillmark/QUILLMARK.EXE", "Quillmark"},
        {"\\\\server\\share\\quill.exe", "quill"},
    };
#else
    const TitleCase cases[] = {
        {"C:\\Games\\QuillMark.exe", "C:\\games\\quillmark"},
        {"/opt/odd\\NAME", "odd\\name"},
    };
#endif
    for (const TitleCase& c : cases) {
        EXPECT_EQ(ApplicationTitle(c.Path), c.Title) << c.Path;
    }
}

TEST(ApplicationTitle, LowersEveryLetterAfterTheFirstCharacterWhateverItsScript) {
    const TitleCase cases[] = {
        {"/x/\u00C9COLE", "\u00C9cole"},
        {"/x/\u00C9\u00C9", "\u00C9\u00E9"},
        {"/x/\u0391\u0392\u0393.exe", "\u0391\u03B2\u03B3"}, // Greek
        {"/x/\u0414\u041E\u041C", "\u0414\u043E\u043C"},     // Cyrillic
        {"/x/Q\u0130", "Qi\u0307"},                          // i and a combining dot above
        {"/x/\U00010400\U00010400", "\U00010400\U00010428"}, // Deseret
        {"/x/A\xFF\x42\xC3", "A\xFF\x62\xC3"}, // bytes that are no UTF-8 stay: A, B to b
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(ApplicationTitle(c.Path), c.Title) << c.Path;
    }
}

TEST(LowerCase, FollowsUnicodesSimpleMapping) {
    const struct {
        char32_t Upper;
        char32_t Lower;
    } cases[] = {
        {U'A', U'a'},         {U'Z', U'z'},       {U'[', U'['},       {U'a', U'a'},
        {0x00C0, 0x00E0},     {0x00D7, 0x00D7},   {0x00DE, 0x00FE},   {0x00DF, 0x00DF},
        {0x0100, 0x0101},     {0x0101, 0x0101},   {0x0178, 0x00FF},   {0x0130, U'i'},
        {0x03A9, 0x03C9},     {0x03C2, 0x03C2},   {0x0400, 0x0450},   {0x0531, 0x0561},
        {0x10A0, 0x2D00},     {0x13A0, 0xAB70},   {0x1E9E, 0x00DF},   {0x212A, U'k'},
        {0xFF21, 0xFF41},     {0x10400, 0x10428}, {0x1E900, 0x1E922}, {0x1E922, 0x1E922},
        {0x10FFFF, 0x10FFFF}, {0x0000, 0x0000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(LowerCase(c.Upper)),
                  static_cast<std::uint32_t>(c.Lower))
            << std::hex << static_cast<std::uint32_t>(c.Upper);
    }
}

TEST(LowerCase, KeepsBytesThatAreNoUtf8) {
    const struct {
        std::string Text;
        std::string Lowered;
    } cases[] = {
        {"ABC", "abc"},
        {"\xC0\x81Z", "\xC0\x81z"},                 // an overlong form
        {"\xED\xA0\x80Z", "\xED\xA0\x80z"},         // a surrogate
        {"\xF4\x90\x80\x80Z", "\xF4\x90\x80\x80z"}, // past U+10FFFF
        {"\xE2\x82", "\xE2\x82"},                   // cut short
        {"\x80X", "\x80x"},
        {std::string("A\0B", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LowerCaseUtf8(c.Text), c.Lowered);
    }
}

} // namespace
} // namespace qm
