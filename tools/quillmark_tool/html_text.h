#pragma once
// Texts for the tool's HTML pages: UTF-8 escaped for HTML, and file names
// percent-encoded for a link. Used by export-all's contact sheet and diff's
// page.

#include <string>
#include <string_view>

namespace qm::tool {

// &, <, >, " and ' as entities; bytes that are no UTF-8 as U+FFFD.
std::string HtmlEscaped(std::string_view utf8);

// Every byte but the letters, digits, '-', '.', '_' and '~' as %XX.
std::string PercentEncoded(std::string_view bytes);

} // namespace qm::tool
