#pragma once
// UTF-8, read and written by hand: the one decoder and encoder of the code
// page rule (data/win1252.h), the shells' title rule (shell/lower_case.h) and
// quillmark-tool's arguments.

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// What DecodeUtf8At gives for a byte that starts no well-formed sequence
// (overlong forms, surrogates and code points past U+10FFFF included).
inline constexpr char32_t NotUtf8 = 0xFFFFFFFF;

// The code point that starts at text[at] (at < text.size()) and its length
// in bytes; NotUtf8 of length 1 where the bytes are no UTF-8.
char32_t DecodeUtf8At(std::string_view text, std::size_t at, std::size_t& length);

// Appends code (at most U+10FFFF) as UTF-8.
void AppendUtf8(char32_t code, std::string& out);

} // namespace qm
