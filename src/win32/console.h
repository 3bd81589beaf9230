#pragma once
// A GUI program has no console of its own: text goes to the console or the
// file it was started with where there is one, otherwise into a message box.

#include <string_view>

namespace qm::win32 {

enum class OutputStream { Out, Error };

// text is UTF-8.
void WriteText(OutputStream stream, std::string_view text);

} // namespace qm::win32
