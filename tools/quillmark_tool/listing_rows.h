#pragma once
// The window's listing build, run headless: its rows collected as they are
// written, the progress range kept, no events to pump.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "listing/listing_host.h"

namespace qm::tool {

constexpr int ListedColumns = 5; // the icon column holds no text

using ListedRow = std::array<std::string, ListedColumns>;

class CollectedRows : public GridRows {
public:
    void SetRowCount(int rows) override;
    void SetCellText(int col, int row, std::string text) override;
    void InvalidateGrid() override {}

    // Rows whose last column has been written, in the order written.
    const std::vector<ListedRow>& Rows() const { return done_; }
    // Called with each row as soon as its last column is written.
    std::function<void(const ListedRow&)> OnRow;

private:
    std::vector<ListedRow> cells_;
    std::vector<ListedRow> done_;
};

enum class ListOrder { ClassCountryName = 0, IconCountryName = 1 };

// Runs the build over the loaded data. Raises what the build raises; the
// rows written before stay in `rows`.
void BuildListing(GameData& data, ListOrder order, CollectedRows& rows);

} // namespace qm::tool
