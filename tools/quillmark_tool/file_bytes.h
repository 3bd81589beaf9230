#pragma once
// A file the user names read whole, for import's sheet and pack's --put
// files. Used by import_command.cpp and pack.cpp.

#include <cstdint>
#include <string>
#include <vector>

namespace qm::tool {

// path's bytes, or false with reason set (the system's words, or why a
// folder or an empty name is no file to read).
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason);

} // namespace qm::tool
