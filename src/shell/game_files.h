#pragma once
// Which names are the game folder's four files, for what a drop onto a
// window names (win32/folder_open): a file dropped is taken for its folder
// only when it is one of them, in any case, as a folder copied from a
// Windows disc holds them.

#include <string_view>

namespace qm {

// name: a file's name without its folder.
bool IsGameFileName(std::string_view name);

} // namespace qm
