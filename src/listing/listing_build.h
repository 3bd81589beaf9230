#pragma once
// The "GO" build: sort the records in place by the chosen order, writing each
// row as soon as its record is settled. Every shell's "GO", quillmark-tool
// list, the benchmarks and the fuzz targets run it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/game_data.h"
#include "listing/cell_painter.h"
#include "listing/listing_host.h"
#include "listing/listing_order.h"

namespace qm {

struct ListingControls {
    GridRows& Grid;
    ProgressBar& Progress;
    // The order the radio group keeps; events between rows may change it.
    const ListingOrder& Order;
    EventPump& Events;
    int& FrameIndex;
    // Advanced by every build as it starts. Builds over the same record
    // table share it: one that sees it move while events ran knows a build
    // started between two of its rows reordered the table under it.
    std::uint64_t& Generation;
};

void RunListingBuild(GameData& data, ListingControls& controls);

// Text column `column` (0 to 4, see grid_layout.h) of the row that shows
// record r. Raises EListError for a country or unit name the tables lack.
std::string ListedText(const GameData& data, const TEquipRecord& r, int column);

// The row of a listing of rowCount rows in grid that shows the record read
// from the equipment file's slot fileSlot; -1 when no row shows it (slot 0,
// a slot past the count, before "GO", or a row a build did not get to).
int ListedRowOfFileSlot(const GameData& data, const GridTexts& grid, int rowCount,
                        std::size_t fileSlot);

} // namespace qm
