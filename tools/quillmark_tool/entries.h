#pragma once
// entries' lines: the archive's directory, one entry per line, with how a
// fetch sees each entry and how many listed records fetch it. Used by
// entries_command.cpp.

#include "data/game_data.h"
#include "list_rows.h"
#include "tool_output.h"

namespace qm::tool {

// data's archive is open; recordsKnown: its equipment file is loaded too,
// else the records column stays empty.
void WriteEntries(const GameData& data, bool recordsKnown, RowFormat format, CheckedOutput& out);

} // namespace qm::tool
