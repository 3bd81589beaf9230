#pragma once
// The "GO" build: sort the records in place by the chosen order, writing each
// row as soon as its record is settled.

#include "data/game_data.h"
#include "listing/listing_host.h"

namespace qm {

struct ListingControls {
    GridRows& Grid;
    ProgressBar& Progress;
    const SortChoice& Sort;
    EventPump& Events;
    int& FrameIndex;
};

void RunListingBuild(GameData& data, ListingControls& controls);

} // namespace qm
