#pragma once
// Headless stand-ins for the window's grid, progress bar, sort choice and
// event pump, for the targets that run the listing build.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/cell_painter.h"
#include "listing/listing_host.h"
#include "render/canvas.h"

namespace qm::fuzz {

// Five text columns per row, and which cells were written.
class FuzzGrid : public GridRows, public GridTexts {
public:
    static constexpr int Columns = 5;

    void SetRowCount(int rows) override {
        rowCount_ = rows < 1 ? 1 : rows;
        rows_.resize(static_cast<std::size_t>(rowCount_));
    }
    void SetCellText(int col, int row, std::string text) override {
        if (col < 0 || col >= Columns || row < 0 || row >= rowCount_) {
            __builtin_trap(); // the build writes only cells of its rows
        }
        Row& cells = rows_[static_cast<std::size_t>(row)];
        cells.Texts[static_cast<std::size_t>(col)] = std::move(text);
        cells.Written[static_cast<std::size_t>(col)] = true;
    }
    void InvalidateGrid() override {}
    std::string_view CellText(int col, int row) const override {
        if (col < 0 || col >= Columns || row < 0 || row >= rowCount_) {
            return {};
        }
        return rows_[static_cast<std::size_t>(row)].Texts[static_cast<std::size_t>(col)];
    }
    bool Written(int col, int row) const {
        return rows_[static_cast<std::size_t>(row)].Written[static_cast<std::size_t>(col)];
    }
    int RowCount() const { return rowCount_; }

private:
    struct Row {
        std::array<std::string, Columns> Texts;
        std::array<bool, Columns> Written{};
    };
    int rowCount_ = 2;
    std::vector<Row> rows_ = std::vector<Row>(2);
};

class FuzzProgress : public ProgressBar {
public:
    void SetMax(int max) override { Range.SetMax(max); }
    void SetPosition(int position) override { Range.SetPosition(position); }
    ProgressRange Range;
};

// The sort choice, which only the window's events change: the pump flips it.
class FuzzSort : public SortChoice {
public:
    explicit FuzzSort(int index) { StoreItemIndex(index); }
    void Flip() { StoreItemIndex(ItemIndex() == 0 ? 1 : 0); }
};

// Pending events flip the sort choice at the calls whose numbers (counted from
// 1) are among the flip points; from call number terminateAt on (0: never)
// the program counts as told to end.
class FuzzPump : public EventPump {
public:
    explicit FuzzPump(int terminateAt = 0, FuzzSort* sort = nullptr,
                      const std::uint16_t* flips = nullptr, std::size_t flipCount = 0)
        : terminateAt_(terminateAt), sort_(sort), flips_(flips), flipCount_(flipCount) {}
    void ProcessMessages() override {
        ++Calls;
        for (std::size_t k = 0; k < flipCount_; ++k) {
            if (flips_[k] == Calls && sort_ != nullptr) {
                sort_->Flip();
            }
        }
    }
    bool Terminated() const override { return terminateAt_ != 0 && Calls >= terminateAt_; }
    int Calls = 0;

private:
    int terminateAt_;
    FuzzSort* sort_;
    const std::uint16_t* flips_;
    std::size_t flipCount_;
};

// A surface that only counts what is drawn on it: the painting logic runs
// whole while no pixel loop eats the run's time.
class CountingCanvas : public Canvas {
public:
    void SetFontColor(TColor) override {}
    void SetBrushColor(TColor) override {}
    void SetPenColor(TColor color) override { pen_ = color; }
    TColor PenColor() const override { return pen_; }
    void FillRect(const TRect&) override { ++Operations; }
    void FrameRect(const TRect&) override { ++Operations; }
    void DrawFocusRect(const TRect&) override { ++Operations; }
    void TextRect(const TRect&, int, int, std::string_view) override { ++Operations; }
    void MoveTo(int, int) override { ++Operations; }
    void LineTo(int, int) override { ++Operations; }
    void SetPixel(int, int, TColor) override { ++Pixels; }
    long long Operations = 0;
    long long Pixels = 0;

private:
    TColor pen_ = clBlack;
};

} // namespace qm::fuzz
