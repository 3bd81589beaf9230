#pragma once
// The game's Windows-1252 texts as Qt strings (the code page itself lives in
// data/win1252.h).

#include <QString>
#include <string_view>

namespace qm::qt {

QString DecodeWindows1252(std::string_view bytes);
// Same, into an existing string so repeated painting reuses its storage.
void DecodeWindows1252(std::string_view bytes, QString& out);

} // namespace qm::qt
