#pragma once
// The system's wide texts (the command line, file names) as UTF-8 and back;
// the game's 8-bit texts take the code page rule of data/win1252.h.

#include <string>
#include <string_view>

namespace qm::win32 {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

} // namespace qm::win32
