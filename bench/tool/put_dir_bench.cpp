// A whole mod put back: the demo folder's export-all sheets imported and
// packed by one pack --put-dir, against one import process per icon and one
// pack of all their --put options, the loop a modder ran before. Both are
// whole runs of the built programs, timed on the wall clock.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Single quotes keep the shell from reading a path; none holds one.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

bool Run(const std::string& command) {
    // Output and errors go to /dev/null, and the result is true only when the shell reports status
    // 0.
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

class ModFolders {
public:
    ModFolders() {
        root_ = fs::temp_directory_path() /
                ("quillmark-put-dir-bench-" + std::to_string(static_cast<long>(::getpid())));
        fs::create_directories(root_);
        // && skips the export when the demo folder cannot be made. MAKE_DEMO_DATA_PATH and
        // QUILLMARK_TOOL_PATH are macros giving the programs' paths.
        ready_ = Run(Quoted(MAKE_DEMO_DATA_PATH) + " " + Quoted(Game())) &&
                 Run(Quoted(QUILLMARK_TOOL_PATH) + " export-all --sheet " + Quoted(Game()) + " " +
                     Quoted(Sheets()));
        // Only the .png files of the sheets folder are kept as sheets to import.
        for (const auto& item : fs::directory_iterator(Sheets())) {
            if (item.path().extension() == ".png") {
                sheets_.push_back(item.path());
            }
        }
    }
    ~ModFolders() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    // Also false when the export left no sheets, so the benchmarks skip instead of timing empty
    // work.
    bool Ready() const { return ready_ && !sheets_.empty(); }
    fs::path Game() const { return root_ / "game"; }
    fs::path Sheets() const { return root_ / "sheets"; }
    fs::path Images() const { return root_ / "images"; }
    fs::path Out() const { return root_ / "mod.dat"; }
    const std::vector<fs::path>& SheetFiles() const { return sheets_; }

private:
    fs::path root_;
    bool ready_ = false;
    std::vector<fs::path> sheets_;
};

const ModFolders& Folders() {
    // Made once on first use and shared by both benchmarks, so the demo folder and its sheets are
    // built outside any timing.
    static const ModFolders folders;
    return folders;
}

template <class Work> void TimeRuns(benchmark::State& state, Work&& work) {
    const ModFolders& folders = Folders();
    if (!folders.Ready()) {
        state.SkipWithError("the demo folder or its sheets could not be made");
        return;
    }
    for (auto _ : state) {
        // Removes the last iteration's output and images untimed, so every run writes from
        // scratch.
        state.PauseTiming();
        std::error_code error;
        fs::remove(folders.Out(), error);
        fs::remove_all(folders.Images(), error);
        fs::create_directories(folders.Images());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!work(folders)) {
            state.SkipWithError("a run failed");
            break;
        }
        // With UseManualTime this is the reported time: the wall time of work alone.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Items are sheets, so the rate reads as sheets put back per second.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(folders.SheetFiles().size()));
}

void BM_PackPutDir(benchmark::State& state) {
    TimeRuns(state, [](const ModFolders& folders) {
        return Run(Quoted(QUILLMARK_TOOL_PATH) + " pack " + Quoted(folders.Game()) + " --put-dir " +
                   Quoted(folders.Sheets()) + " -o " + Quoted(folders.Out()));
    });
}
// Three runs, each a single pack process.
BENCHMARK(BM_PackPutDir)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ImportEachThenPack(benchmark::State& state) {
    TimeRuns(state, [](const ModFolders& folders) {
        std::string pack = Quoted(QUILLMARK_TOOL_PATH) + " pack " + Quoted(folders.Game());
        for (const fs::path& sheet : folders.SheetFiles()) {
            // The sheet's stem names the icon, so a sheet I0042.png is imported to
            // images/I0042.shp and put as I0042.SHP.
            const std::string icon = sheet.stem().string();
            const fs::path image = folders.Images() / (icon + ".shp");
            if (!Run(Quoted(QUILLMARK_TOOL_PATH) + " import " + Quoted(sheet) + " " +
                     Quoted(image))) {
                // Stops at the first failed import, which makes TimeRuns skip with an error.
                return false;
            }
            // The whole option is quoted as one shell argument, name and path together.
            pack += " --put " + Quoted(icon + ".SHP=" + image.string());
        }
        return Run(pack + " -o " + Quoted(folders.Out()));
    });
}
// One run, since it starts one import process per sheet.
BENCHMARK(BM_ImportEachThenPack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
