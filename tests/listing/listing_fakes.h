/*
 * Fakes for the listing build's grid, progress bar, sort choice and event pump, each keeping what
 * the build did to it in public fields that tests read afterwards. ScriptedPump hands each
 * ProcessMessages call's number to OnEvents, so a test can change state or start another build
 * partway through.
 */
#pragma once
// Headless stand-ins for the window's grid, progress bar, sort choice and
// event pump, recording what the listing build did to them.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "listing/listing_host.h"

namespace qm::testing {

class RecordingGrid : public GridRows {
public:
    // Asking for fewer than one row, such as zero, still leaves one row.
    void SetRowCount(int rows) override { RowCount = rows < 1 ? 1 : rows; }
    void SetCellText(int col, int row, std::string text) override {
        Cells[{col, row}] = std::move(text);
    }
    void InvalidateGrid() override { ++Invalidations; }

    // A cell never written reads as an empty string; Written tells it apart from one written
    // empty.
    std::string Text(int col, int row) const {
        auto it = Cells.find({col, row});
        return it == Cells.end() ? std::string() : it->second;
    }
    bool Written(int col, int row) const { return Cells.count({col, row}) != 0; }
    std::array<std::string, 5> Row(int row) const {
        return {Text(0, row), Text(1, row), Text(2, row), Text(3, row), Text(4, row)};
    }

    int RowCount = 2;
    int Invalidations = 0;
    std::map<std::pair<int, int>, std::string> Cells;
};

class RecordingProgress : public ProgressBar {
public:
    void SetMax(int max) override { Range.SetMax(max); }
    // Every position is kept in call order, repeats included, before Range receives it.
    void SetPosition(int position) override {
        PositionsSet.push_back(position);
        Range.SetPosition(position);
    }
    ProgressRange Range;
    std::vector<int> PositionsSet;
};

class FixedSort : public SortChoice {
public:
    void Choose(int index) { StoreItemIndex(index); }
};

// Runs OnEvents (when set) at every ProcessMessages call, numbered from 1.
class ScriptedPump : public EventPump {
public:
    // Calls goes up before OnEvents runs, so the first call passes 1.
    void ProcessMessages() override {
        ++Calls;
        if (OnEvents) {
            OnEvents(Calls);
        }
    }
    bool Terminated() const override { return TerminateRequested; }

    int Calls = 0;
    bool TerminateRequested = false;
    std::function<void(int)> OnEvents;
};

} // namespace qm::testing
