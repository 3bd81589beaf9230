#pragma once
// Unicode's lower case over UTF-8, the same on every system and in every
// locale and as Qt's QString::toLower gives it. The application title's rule
// (shell/application_title.h) lowers with it.

#include <string>
#include <string_view>

namespace qm {

// The lower case of c, one character for one (the simple mapping: U+0130
// gives "i"); c itself when it has none.
char32_t LowerCase(char32_t c);

// Every character of text (UTF-8) lowered by the full mapping, which differs
// only in U+0130: "i" and U+0307, the combining dot above. Bytes that are no
// UTF-8 stay as they are.
std::string LowerCaseUtf8(std::string_view text);

} // namespace qm
