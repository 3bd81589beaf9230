#pragma once
// A file the user names read whole, for import's sheet and pack's --put
// files, and a file of an output folder read to see whether it is the
// tool's own. Used by quillmark-tool's import_command.cpp, export_all.cpp
// and diff_page.cpp, by pack (shell/pack.h) and the page's modder's loop.

#include <cstdint>
#include <string>
#include <vector>

#include "export/safe_writer.h"

namespace qm {

// The largest sheet file import and pack read: a sheet's largest picture,
// stored without compression.
inline constexpr std::uint64_t MaxSheetFileSize = 300u << 20;

// path's bytes, or false with reason set (the system's words, or why a
// folder, a FIFO, a device or an empty name is no file to read, or that
// the file is larger than maxSize).
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason,
                   std::uint64_t maxSize);

} // namespace qm
