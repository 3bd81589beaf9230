#pragma once
// Texts for the tool's HTML pages: UTF-8 escaped for HTML, and file names
// percent-encoded for a link and read back from one. Used by export-all's
// contact sheet and diff's page.

#include <string>
#include <string_view>

namespace qm::tool {

// &, <, >, " and ' as entities; bytes that are no UTF-8 as U+FFFD.
std::string HtmlEscaped(std::string_view utf8);

// Every byte but the letters, digits, '-', '.', '_' and '~' as %XX.
std::string PercentEncoded(std::string_view bytes);

// Each '%' with two characters after it as the byte they spell (a
// character that is no hex digit counts with its code), the result as UTF-8
// whose bytes that are none become U+FFFD.
std::string PercentDecoded(std::string_view text);

} // namespace qm::tool
