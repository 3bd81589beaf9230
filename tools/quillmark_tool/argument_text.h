#pragma once
// quillmark-tool's command-line texts: arguments made valid UTF-8, their
// Windows-1252 form where they name something in the game's files, and the
// whole numbers and blanks of option values. Used by the tool's parser
// (argument_parser.h), its commands and its HTML pages.

#include <string>
#include <string_view>

namespace qm::tool {

// bytes with every byte that starts no valid UTF-8 sequence (overlong forms,
// surrogates and code points past U+10FFFF included) replaced by U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// The UTF-16 of a UTF-8 text; bytes of no valid sequence as U+FFFD.
std::u16string Utf16Of(std::string_view utf8);

// The game's texts are Windows-1252; characters it lacks cannot match any
// name, so they become a byte no name of the user's would hold (0).
std::string ToWindows1252(std::string_view utf8);
// True when every character of utf8 is valid UTF-8 and has a Windows-1252
// byte other than NUL, so that ToWindows1252 keeps the name as typed.
bool InWindows1252(std::string_view utf8);

// A whole decimal number, perhaps signed, perhaps between ASCII blanks, that
// fits an int; false for anything else.
bool ParseWholeNumber(std::string_view text, int& value);

// text without the Unicode white space at its ends.
std::string_view TrimmedSpace(std::string_view utf8);

} // namespace qm::tool
