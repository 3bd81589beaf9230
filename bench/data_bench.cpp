// The start-up load of a full folder, the fetch at the end of a full
// directory and a frame decode onto the pixel-buffer canvas.

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "bench_data.h"
#include "bench_main.h"
#include "listing/grid_layout.h"
#include "render/icon_frame.h"
#include "render/raster_canvas.h"

namespace qm::bench {
namespace {

void StartupLoad(benchmark::State& state) {
    auto data = std::make_unique<GameData>();
    data->DataFolder = Folder().Path();
    for (auto _ : state) {
        // Each iteration loads the whole folder and then closes the archive, so the next load
        // opens it afresh.
        data->StartupLoad();
        data->CloseArchive();
    }
}

void FetchLast(benchmark::State& state) {
    auto data = std::make_unique<GameData>();
    data->DataFolder = Folder().Path();
    data->OpenArchive();
    const std::string name = ArchiveIconName(static_cast<int>(ArchiveMaxEntries));
    // Taken after the archive is open and the name is built, so the figure holds only the fetches'
    // allocations, divided per iteration.
    const auto before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->FetchIcon(name));
    }
    state.counters["allocs"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}

void DrawFrameRaster(benchmark::State& state) {
    auto data = std::make_unique<GameData>();
    data->DataFolder = Folder().Path();
    data->OpenArchive();
    // Fetched once before the loop, so each iteration draws the same last-entry icon onto the same
    // reused canvas.
    data->FetchIcon(ArchiveIconName(static_cast<int>(ArchiveMaxEntries)));
    RasterCanvas canvas(IconCellWidth, IconCellHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DrawIconFrame(IconOriginX, IconOriginY, 1, canvas, data->IconImage()));
    }
}

} // namespace

void RegisterDataBenchmarks() {
    // The units only set how times are shown; PrintTable works from seconds itself.
    benchmark::RegisterBenchmark("data/start-up load", StartupLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("data/fetch last entry", FetchLast)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("data/frame on pixel buffer", DrawFrameRaster)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace qm::bench
