/*
 * Runs the listing build without a window. CollectedRows stands in for the grid: it stores each
 * cell and hands a row to OnRow once the row's last column is set. A stub progress bar, a sort
 * choice fixed to the requested order and an event pump that never reports termination fill the
 * remaining controls that RunListingBuild needs.
 */
#include "listing_rows.h"

#include <utility>

#include "listing/listing_build.h"

namespace qm::tool {

namespace {

class HeadlessProgress : public ProgressBar {
public:
    void SetMax(int max) override { range_.SetMax(max); }
    void SetPosition(int position) override { range_.SetPosition(position); }

private:
    ProgressRange range_;
};

class FixedOrder : public SortChoice {
public:
    explicit FixedOrder(ListOrder order) { StoreItemIndex(static_cast<int>(order)); }
};

// No window: nothing is pending and nothing asks the build to stop.
class NoEvents : public EventPump {
public:
    void ProcessMessages() override {}
    bool Terminated() const override { return false; }
};

} // namespace

void CollectedRows::SetRowCount(int rows) {
    // At least one row is kept, so a count of zero or a negative count resizes to one row.
    cells_.resize(rows < 1 ? 1 : static_cast<std::size_t>(rows));
}

void CollectedRows::SetCellText(int col, int row, std::string text) {
    if (row < 0 || static_cast<std::size_t>(row) >= cells_.size() || col < 0 ||
        col >= ListedColumns) {
        return; // outside the grid: the window's grid ignores such cells too
    }
    cells_[row][col] = std::move(text);
    // Each write of the last column appends a copy of the row as it stands at that moment, so a
    // column written later is missing from done_.
    if (col == ListedColumns - 1) {
        done_.push_back(cells_[row]);
        if (OnRow) {
            OnRow(done_.back());
        }
    }
}

void BuildListing(GameData& data, ListOrder order, CollectedRows& rows) {
    HeadlessProgress progress;
    const FixedOrder sort(order);
    NoEvents events;
    int frameIndex = 0;
    ListingControls controls{rows, progress, sort, events, frameIndex};
    RunListingBuild(data, controls);
}

} // namespace qm::tool
