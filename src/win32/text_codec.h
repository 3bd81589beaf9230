#pragma once
// The game's 8-bit texts for the system's wide-character calls, and the
// system's wide texts (the command line, file names) as UTF-8 and back.

#include <string>
#include <string_view>

namespace qm::win32 {

// Windows-1252 bytes to UTF-16, into out (reused, so a repaint allocates
// nothing once it has grown).
void DecodeGameText(std::string_view bytes, std::u16string& out);

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

} // namespace qm::win32
