// quillmark-tool export-all over a full archive: 9999 icons of 40 rows per
// view, every core at work. Wall-clock time, since the work runs on worker
// threads.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <ctime>
#include <unistd.h>

#include "data/archive.h"
#include "export_all.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace {

namespace fs = std::filesystem;
namespace w = qm::writer;

// A unit-like icon: each view a band of 40 rows mixing runs, literals and
// skips, shifted per view and per icon so no two pictures are alike.
w::Bytes BenchIcon(int seed) {
    std::array<w::IconFrame, 9> frames;
    for (int k = 0; k < 9; ++k) {
        w::IconFrame& frame = frames[k];
        frame.Left = 4 + k;
        frame.Top = 3;
        for (int r = 0; r < 40; ++r) {
            std::vector<int> row(80, w::IconSkip);
            for (int x = 10 + (r + k) % 7; x < 70 - (r * 3 + seed) % 9; ++x) {
                row[x] = x % 11 < 6 ? 16 + (seed + k) % 32 : (x * 7 + r + seed) % 256;
            }
            frame.Rows.push_back(row);
        }
    }
    return w::EncodeIcon(frames);
}

class ExportFolders {
public:
    ExportFolders() {
        root_ = fs::temp_directory_path() /
                ("quillmark-export-bench-" + std::to_string(static_cast<long>(::getpid())));
        fs::create_directories(root_ / "game");
        std::vector<w::ArchiveMember> members;
        for (int i = 1; i <= static_cast<int>(qm::ArchiveMaxEntries); ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "I%04d.SHP", i);
            members.push_back({name, BenchIcon(i)});
        }
        w::WriteFileBytes(root_ / "game" / "vostrel.dat", w::Archive(members));
    }
    ~ExportFolders() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    fs::path Game() const { return root_ / "game"; }
    fs::path Out() const { return root_ / "out"; }

private:
    fs::path root_;
};

// CPU seconds of every thread of the process: on a busy machine the wall
// time says little, while this divided by the cores is the time on idle ones.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_ExportAllIcons(benchmark::State& state) {
    static const ExportFolders folders;
    qm::tool::ExportAllOptions options;
    options.GameFolder = folders.Game().string();
    options.OutDir = folders.Out().string();
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folders.Out());
        state.ResumeTiming();
        const double before = ProcessCpuSeconds();
        if (qm::tool::ExportAll(options, stderr) != 0) {
            state.SkipWithError("export-all failed");
            break;
        }
        cpu += ProcessCpuSeconds() - before;
    }
    state.counters["process_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(qm::ArchiveMaxEntries));
}
BENCHMARK(BM_ExportAllIcons)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
