#pragma once
// extract's work: an archive entry found by name as a fetch finds it, and
// its bytes copied as stored into a file. Used by extract_command.cpp.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/game_data.h"

namespace qm::tool {

// The lowest slot whose name in capitals is capitals, or 0.
std::uint32_t FindEntrySlot(const GameData& data, std::string_view capitals);

// Bytes start to end of archive into the file out, through the safe writer
// and never over the archive: whole or not at all. Raises EOutputError when
// out cannot be written, EQuillError when the archive cannot be read.
void ExtractBytes(const std::string& archive, std::uint64_t start, std::uint64_t end,
                  const std::string& out);

} // namespace qm::tool
