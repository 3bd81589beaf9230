#pragma once
// list's rows: the listing "GO" builds, one line per row, as tab-separated
// fields or as JSON objects. Used by list_command.cpp.

#include "data/game_data.h"
#include "listing/listing_order.h"
#include "tool_output.h"

namespace qm::tool {

enum class RowFormat { Tsv, Json };

// Builds the listing of data's names and records in order, writing each row
// to out as it comes; a list error (EQuillError) is raised after the rows
// before it, where "GO" stops.
void WriteListRows(GameData& data, ListingOrder order, RowFormat format, CheckedOutput& out);

} // namespace qm::tool
