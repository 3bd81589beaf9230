#pragma once
// The window's controls without a window, for the tool, the benchmarks, the
// fuzz targets and the tests: rows that collect what the build writes, the
// progress bar's range, and an event pump with nothing pending.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_data.h"
#include "listing/cell_painter.h"
#include "listing/grid_layout.h"
#include "listing/listing_host.h"
#include "listing/listing_order.h"

namespace qm {

// The grid's text columns, row by row, and which cells were written.
class HeadlessGrid : public GridRows, public GridTexts {
public:
    using RowTexts = std::array<std::string, ListedTextColumns>;

    HeadlessGrid();

    // Counts below 1 are raised to 1; rows that stay keep their texts.
    void SetRowCount(int rows) override;
    // A cell outside the rows or the text columns is left alone, as the
    // window's grid leaves it, and counted in OutsideWrites.
    void SetCellText(int col, int row, std::string text) override;
    void InvalidateGrid() override { ++Invalidations; }
    // Empty for a cell never written and for cells outside the grid.
    std::string_view CellText(int col, int row) const override;

    int RowCount() const { return static_cast<int>(rows_.size()); }
    bool Written(int col, int row) const;
    // The texts of a row inside the grid.
    const RowTexts& Texts(int row) const { return rows_[static_cast<std::size_t>(row)].Texts; }

    int Writes = 0; // every SetCellText, outside ones included
    int OutsideWrites = 0;
    int Invalidations = 0;
    // Called as soon as a row's last text column is written.
    std::function<void(int row, const RowTexts& texts)> OnRow;

private:
    struct Row {
        RowTexts Texts;
        std::array<bool, ListedTextColumns> Written{};
    };
    std::vector<Row> rows_;
};

class HeadlessProgress : public ProgressBar {
public:
    void SetMax(int max) override { Range.SetMax(max); }
    void SetPosition(int position) override;

    ProgressRange Range;
    // Called with every position asked for, before the range takes it.
    std::function<void(int position)> OnPosition;
};

// Nothing is pending unless OnEvents makes it so; it runs at every
// ProcessMessages, with the call's number counted from 1.
class HeadlessPump : public EventPump {
public:
    void ProcessMessages() override;
    bool Terminated() const override { return TerminateRequested; }

    int Calls = 0;
    bool TerminateRequested = false;
    std::function<void(int call)> OnEvents;
};

// The build over loaded data with nothing but the stand-ins above and a
// fixed order. Raises what the build raises; rows written stay in grid.
void RunHeadlessBuild(GameData& data, ListingOrder order, HeadlessGrid& grid);

} // namespace qm
