// Speed of the viewer's hot paths: the listing build's exchange sort, the
// icon fetch's directory scan, frame decoding and a full grid repaint.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "alloc_counter.h"
#include "listing/cell_painter.h"
#include "listing/listing_build.h"
#include "render/icon_frame.h"
#include "render/raster_canvas.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

// NullGrid stands in for the grid. It keeps cell texts only for rows already in `rows`, and
// SetRowCount does not grow it. So in the listing benchmark every text is dropped, while the
// repaint benchmark sizes `rows` itself. CellText gives an empty view for a missing row.
class NullGrid : public GridRows, public GridTexts {
public:
    void SetRowCount(int) override {}
    void SetCellText(int col, int row, std::string text) override {
        if (row < static_cast<int>(rows.size())) {
            rows[row][col] = std::move(text);
        }
    }
    void InvalidateGrid() override {}
    std::string_view CellText(int col, int row) const override {
        return row < static_cast<int>(rows.size()) ? std::string_view(rows[row][col])
                                                   : std::string_view();
    }
    // Six texts per row. The column index is not checked, so callers must keep it in 0 to 5.
    std::vector<std::array<std::string, 6>> rows;
};

// Keeps the build's max and position in a ProgressRange instead of a widget.
class NullProgress : public ProgressBar {
public:
    void SetMax(int max) override { range.SetMax(max); }
    void SetPosition(int position) override { range.SetPosition(position); }
    ProgressRange range;
};

// Hands the build a fixed sort index, taken from the benchmark's "order" argument.
class Choice : public SortChoice {
public:
    int ItemIndex() const override { return index; }
    int index = 0;
};

// Never terminated and handles no events, so each timed build runs to its end with no event work
// in it.
class NullPump : public EventPump {
public:
    void ProcessMessages() override {}
    bool Terminated() const override { return false; }
};

std::string IconNameOf(int k) {
    // Wraps at 100000: 400 gives "I400" and 100003 gives "I3". Records and archive members both
    // take their names from here, so fetches find them.
    return "I" + std::to_string(k % 100000);
}

// A game data set of `count` records with random classes, countries, units
// and icon names, the kind of spread a real equipment file has.
std::unique_ptr<GameData> RandomData(int count) {
    auto data = std::make_unique<GameData>();
    // A fixed seed, so every run sorts the same data.
    std::mt19937 random(1997);
    for (int k = 0; k < 32; ++k) {
        data->CountryNames.Add("Country " + std::to_string(random() % 1000));
    }
    for (int k = 0; k < count; ++k) {
        data->UnitNames.Add("Unit " + std::to_string(random() % 100000));
    }
    for (int k = 0; k < count; ++k) {
        writer::RecordFields r;
        // Numbers fall in 0 to count-1, and duplicates are expected.
        r.Number = static_cast<std::uint16_t>(random() % count);
        r.UnitClass = static_cast<std::uint8_t>(random() % 22);
        const std::uint32_t mask = 1u << (random() % 31);
        r.CountryMask = {static_cast<std::uint8_t>(mask >> 24),
                         static_cast<std::uint8_t>(mask >> 16),
                         static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
        r.IconName = IconNameOf(static_cast<int>(random() % 5000));
        data->EquipRecords[k].Bytes = writer::MakeRecord(r);
    }
    // count must fit both the EquipRecords array and a uint16.
    data->EquipCount = static_cast<std::uint16_t>(count);
    return data;
}

void BM_ListingBuild(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto data = RandomData(count);
    const auto pristine =
        std::make_unique<std::array<TEquipRecord, EquipCapacity>>(data->EquipRecords);
    NullGrid grid;
    NullProgress progress;
    Choice sort;
    sort.index = static_cast<int>(state.range(1));
    NullPump pump;
    int frameIndex = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data->EquipRecords = *pristine;
        state.ResumeTiming();
        ListingControls controls{grid, progress, sort, pump, frameIndex};
        RunListingBuild(*data, controls);
    }
    // Pair comparisons per build. For 1000 records that is 999 * 998 / 2 = 498501, reported per
    // second.
    const double tests = (count - 1.0) * (count - 2.0) / 2.0;
    state.counters["tests/s"] =
        benchmark::Counter(tests * state.iterations(), benchmark::Counter::kIsRate);
}
// Four runs: 1000 and 4000 records, each in order 0 and 1.
BENCHMARK(BM_ListingBuild)
    ->ArgsProduct({{1000, 4000}, {0, 1}})
    ->ArgNames({"records", "order"})
    ->Unit(benchmark::kMillisecond);

// A busy 80 x 44 icon, nine frames of skips and literal runs.
writer::Bytes BusyIcon() {
    std::array<writer::IconFrame, 9> frames;
    for (auto& frame : frames) {
        frame.Left = 5;
        frame.Top = 2;
        for (int y = 0; y < 44; ++y) {
            std::vector<int> row(80);
            for (int x = 0; x < 80; ++x) {
                // Bands where (x / 7 + y / 5) % 3 is 0 become skips, and the rest are literal
                // colours. For x = 7 and y = 0 the band is 1, so the pixel is colour 21.
                row[x] = (x / 7 + y / 5) % 3 == 0 ? writer::IconSkip : (x * 3 + y) % 256;
            }
            frame.Rows.push_back(row);
        }
    }
    return writer::EncodeIcon(frames);
}

// A game folder whose archive holds `entries` copies of one icon, removed afterwards.
class ArchiveFolder {
public:
    ArchiveFolder(int entries, const writer::Bytes& icon) {
        // The folder name carries the process id and the entry count, so folders of different
        // sizes in one run do not share a path.
        path_ = std::filesystem::temp_directory_path() /
                ("quillmark-bench-" + std::to_string(::getpid()) + "-" + std::to_string(entries));
        std::filesystem::create_directories(path_);
        std::vector<writer::ArchiveMember> members;
        for (int k = 0; k < entries; ++k) {
            members.push_back({IconNameOf(k) + ".SHP", icon});
        }
        writer::WriteFileBytes(path_ / "vostrel.dat", writer::Archive(members));
    }
    // Removes the whole folder. Each benchmark constructs the folder before its GameData, so the
    // data is destroyed first.
    ~ArchiveFolder() { std::filesystem::remove_all(path_); }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

void BM_FetchIconLastOfFullDirectory(benchmark::State& state) {
    ArchiveFolder folder(static_cast<int>(ArchiveMaxEntries), writer::Bytes(64, 1));
    auto data = std::make_unique<GameData>();
    data->DataFolder = folder.Path();
    data->OpenArchive();
    const std::string name = IconNameOf(static_cast<int>(ArchiveMaxEntries) - 1);
    const auto before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->FetchIcon(name));
    }
    // Allocations over the whole loop, divided by the iteration count.
    state.counters["allocs/iter"] =
        static_cast<double>(bench::AllocationCount() - before) / state.iterations();
}
BENCHMARK(BM_FetchIconLastOfFullDirectory)->Unit(benchmark::kMicrosecond);

void BM_DrawIconFrame(benchmark::State& state) {
    ArchiveFolder folder(1, BusyIcon());
    auto data = std::make_unique<GameData>();
    data->DataFolder = folder.Path();
    data->OpenArchive();
    // Fetched once before the loop, so only frame 1's decoding and drawing are timed.
    data->FetchIcon(IconNameOf(0));
    RasterCanvas canvas(94, 50);
    const auto before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawIconFrame(2, 2, 1, canvas, data->IconImage()));
    }
    state.counters["allocs/iter"] =
        static_cast<double>(bench::AllocationCount() - before) / state.iterations();
}
BENCHMARK(BM_DrawIconFrame)->Unit(benchmark::kMicrosecond);

// A repaint of a window-sized grid (6 rows visible): 36 cells, 6 icon fetches
// from a directory of 500 entries.
void BM_PaintVisibleGrid(benchmark::State& state) {
    ArchiveFolder folder(500, BusyIcon());
    auto data = std::make_unique<GameData>();
    data->DataFolder = folder.Path();
    data->OpenArchive();
    NullGrid grid;
    // Rows must exist before the texts are set, because NullGrid drops texts for missing rows.
    grid.rows.resize(6);
    for (int row = 0; row < 6; ++row) {
        // Names I400 to I405 lie inside the folder's 500 entries.
        grid.rows[row] = {"042", "Tank", "Country", "Unit", IconNameOf(400 + row), ""};
    }
    // The widths plus one-pixel gaps take 570 of the canvas's 640 columns. A row pitch of 51 (a
    // height of 50 plus a gap) puts the last bottom at 305, inside the 320 rows.
    const int widths[6] = {30, 121, 135, 127, 57, 94};
    RasterCanvas canvas(640, 320);
    const GridColors colors;
    const auto before = bench::AllocationCount();
    for (auto _ : state) {
        for (int row = 0; row < 6; ++row) {
            int left = 0;
            for (int col = 0; col < 6; ++col) {
                const TRect rect{left, row * 51, left + widths[col], row * 51 + 50};
                PaintGridCell(*data, grid, colors, 1, canvas, col, row, rect, {});
                left += widths[col] + 1;
            }
        }
    }
    state.counters["allocs/iter"] =
        static_cast<double>(bench::AllocationCount() - before) / state.iterations();
}
BENCHMARK(BM_PaintVisibleGrid)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qm
