#include "listing/headless.h"

#include <utility>

#include "listing/listing_build.h"

namespace qm {

HeadlessGrid::HeadlessGrid() : rows_(GridInitialRowCount) {}

void HeadlessGrid::SetRowCount(int rows) {
    // Resizing keeps existing rows; added rows start with empty texts and every Written flag
    // false.
    rows_.resize(rows < 1 ? 1 : static_cast<std::size_t>(rows));
}

void HeadlessGrid::SetCellText(int col, int row, std::string text) {
    // Counted before the bounds check, so Writes includes writes outside the grid.
    ++Writes;
    if (col < 0 || col >= ListedTextColumns || row < 0 || row >= RowCount()) {
        ++OutsideWrites;
        return;
    }
    Row& cells = rows_[static_cast<std::size_t>(row)];
    cells.Texts[static_cast<std::size_t>(col)] = std::move(text);
    cells.Written[static_cast<std::size_t>(col)] = true;
    // Fires on the last text column whether or not the earlier ones were written.
    if (col == ListedTextColumns - 1 && OnRow) {
        OnRow(row, cells.Texts);
    }
}

std::string_view HeadlessGrid::CellText(int col, int row) const {
    if (col < 0 || col >= ListedTextColumns || row < 0 || row >= RowCount()) {
        return {};
    }
    return rows_[static_cast<std::size_t>(row)].Texts[static_cast<std::size_t>(col)];
}

bool HeadlessGrid::Written(int col, int row) const {
    if (col < 0 || col >= ListedTextColumns || row < 0 || row >= RowCount()) {
        return false;
    }
    return rows_[static_cast<std::size_t>(row)].Written[static_cast<std::size_t>(col)];
}

void HeadlessProgress::SetPosition(int position) {
    if (OnPosition) {
        OnPosition(position);
    }
    Range.SetPosition(position);
}

void HeadlessPump::ProcessMessages() {
    ++Calls;
    if (OnEvents) {
        OnEvents(Calls);
    }
}

void RunHeadlessBuild(GameData& data, ListingOrder order, HeadlessGrid& grid) {
    HeadlessProgress progress;
    HeadlessPump events;
    int frameIndex = 0;
    // A generation of its own starting at 0: no other build shares it.
    std::uint64_t generation = 0;
    ListingControls controls{grid, progress, order, events, frameIndex, generation};
    RunListingBuild(data, controls);
}

} // namespace qm
