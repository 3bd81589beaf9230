#pragma once
// The benchmarks' game data, made with the writer library: a full equipment
// table with a realistic spread and an archive of 9999 icons whose names all
// have the length of the key looked up, with literal-heavy icons where the
// cell benchmarks fetch.

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "writer/gamefile_writer.h"

namespace qm::bench {

// How much data a run uses; --records=N shrinks it.
struct BenchSize {
    int Records = 10000; // slot 0 included
};
BenchSize& Size();

std::vector<std::string> UnitNameLines();    // at least 1000, 4 to 35 bytes
std::vector<std::string> CountryNameLines(); // 30 countries
std::vector<writer::RecordFields> RecordFieldsOf(int count);

// Name tables and records of the given size, as the start-up load leaves them.
std::unique_ptr<GameData> MakeGameData(int records);

// The archive's icon names: six characters each, so every directory name is
// ten bytes, the length of the keys looked up.
std::string ArchiveIconName(int slot); // slot from 1
// Slots holding the literal-heavy icon: the first, the middle and the last six.
bool IsBusySlot(int slot);
constexpr int MiddleSlot = 5000;

writer::Bytes BusyIcon();  // 9 frames, 80 x 44, nearly all literal pixels
writer::Bytes SmallIcon(); // 9 frames of one short run

// A folder of the four game files, removed at exit.
class BenchFolder {
public:
    BenchFolder();
    ~BenchFolder();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
const BenchFolder& Folder();

// Runs body(data) once per iteration, each time over the record table as it
// stood before the first; putting it back is not timed.
template <typename Body> void OverFreshTables(benchmark::State& state, GameData& data, Body body) {
    const auto pristine =
        std::make_unique<std::array<TEquipRecord, EquipCapacity>>(data.EquipRecords);
    for (auto _ : state) {
        state.PauseTiming();
        data.EquipRecords = *pristine;
        state.ResumeTiming();
        body(data);
    }
}

// Peak resident memory of the process so far, in MB (VmHWM).
double PeakMemoryMB();

} // namespace qm::bench
