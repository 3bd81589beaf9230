#pragma once
// The game's texts are Windows-1252 bytes; Qt wants Unicode.

#include <QString>
#include <string_view>

namespace qm {

// 0x80-0x9F by the code page (its five unassigned bytes map to the C1 control
// of the same value, as the system's converter does), every other byte as Latin-1.
QString DecodeWindows1252(std::string_view bytes);
// Same, into an existing string so repeated painting reuses its storage.
void DecodeWindows1252(std::string_view bytes, QString& out);

} // namespace qm
