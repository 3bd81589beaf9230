#pragma once
// Game texts for people and scripts. The game's texts are Windows-1252 bytes
// and are shown as UTF-8; no text that is not the program's own reaches a
// terminal, a TSV line or the clipboard raw: tab, line feed, carriage return
// and the backslash become \t, \n, \r and \\, every other control character
// (C0, DEL and C1, which is where Windows-1252's five undefined bytes land)
// becomes \xhh, and so does a byte that is no part of a UTF-8 character (a
// file name's Latin-1). In JSON the same characters take JSON's own escapes,
// and such a byte is \ufffd.

#include <string>
#include <string_view>

namespace qm {

// A game text (Windows-1252 bytes) in UTF-8, not yet escaped.
std::string Utf8OfGameText(std::string_view bytes);

// A UTF-8 text with the escapes above, safe for a terminal and a TSV field.
std::string Escaped(std::string_view utf8);
// A UTF-8 text as a JSON string literal, quotes included.
std::string JsonString(std::string_view utf8);

} // namespace qm
