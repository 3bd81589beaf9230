#pragma once
// The shared command line (listing/command_options.h) bound to Windows: the
// arguments as the system passed them, in UTF-8, and the folder checked by
// the system.

#include <string>
#include <vector>

#include "shell/command_options.h"

namespace qm::win32 {

// The program's name first, every argument in UTF-8.
std::vector<std::string> Utf8Arguments();

// What the system says of a path given in UTF-8.
FolderState CheckFolder(const std::string& path);

} // namespace qm::win32
