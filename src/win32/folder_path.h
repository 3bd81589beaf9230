#pragma once
// The game folder's path as the game data keeps it (bytes, which the file
// facility opens) and as the system's wide calls take it. Every path the
// window hands to the data or takes from it goes through here: start-up,
// Ctrl+O, a drop, the folder watch and the problems window's title.

#include <string>
#include <string_view>

namespace qm::win32 {

std::string FolderBytesFromWide(std::wstring_view path);
std::wstring WideFromFolderBytes(std::string_view path);

} // namespace qm::win32
