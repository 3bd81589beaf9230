#pragma once
// The system's wide texts (the command line, file names, the controls'
// texts) as UTF-8 and back, for the Windows shell: the file facility's own
// converters (data/path_text.h), under the shell's names. The game's 8-bit
// texts take the code page rule of data/win1252.h.

#include "data/path_text.h"

namespace qm::win32 {

using qm::Utf8FromWide;
using qm::WideFromUtf8;

} // namespace qm::win32
