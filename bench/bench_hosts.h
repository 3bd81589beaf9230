/*
 * Minimal grid, progress, sort-choice and event-pump implementations that let the listing code run
 * without a window.
 */
#pragma once
// Headless stand-ins for the window's controls, doing as little as they can.

#include <array>
#include <string>
#include <vector>

#include "listing/cell_painter.h"
#include "listing/listing_host.h"

namespace qm::bench {

class NullGrid : public GridRows, public GridTexts {
public:
    void SetRowCount(int) override {}
    void SetCellText(int col, int row, std::string text) override {
        // Stores a text only for a row that rows already holds. rows starts empty, so nothing is
        // kept unless a caller sizes it, and col must be below 6.
        if (row < static_cast<int>(rows.size())) {
            rows[row][col] = std::move(text);
        }
    }
    void InvalidateGrid() override {}
    // Returns an empty view for rows not held, matching what SetCellText keeps.
    std::string_view CellText(int col, int row) const override {
        return row < static_cast<int>(rows.size()) ? std::string_view(rows[row][col])
                                                   : std::string_view();
    }
    std::vector<std::array<std::string, 6>> rows;
};

class NullProgress : public ProgressBar {
public:
    void SetMax(int max) override { range.SetMax(max); }
    void SetPosition(int position) override { range.SetPosition(position); }
    // Keeps the maximum and position the listing sets, so they can be read back.
    ProgressRange range;
};

class Choice : public SortChoice {
public:
    explicit Choice(int index) { StoreItemIndex(index); }
};

class NullPump : public EventPump {
public:
    void ProcessMessages() override {}
    bool Terminated() const override { return false; }
};

} // namespace qm::bench
