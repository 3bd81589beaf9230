// The listing build at the file's limit: both orders, beside the lower bound
// of the same pair loop over precomputed integers and the plain port (the
// comparison test's step-by-step build), which copies every text a test
// needs into new strings.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_main.h"
#include "data/text.h"
#include "listing/headless.h"
#include "listing/listing_build.h"
#include "support/plain_build.h"

namespace qm::bench {
namespace {

double ExchangeTests(int records) {
    // Counts the pair loop's tests with slot 0 left out. i from 1 and j down to i + 1 give (n -
    // 1)(n - 2) / 2, so 5 records make 3 + 2 + 1 = 6 tests.
    return (records - 1.0) * (records - 2.0) / 2.0;
}

// Runs body over a fresh copy of the unsorted table each iteration.
template <typename Body> void OverFreshTables(benchmark::State& state, Body body) {
    // Built from Size().Records, so the data matches the count main took from --records.
    const int records = Size().Records;
    auto data = MakeGameData(records);
    bench::OverFreshTables(state, *data, body);
    // Set after the runs, so the table can divide the time per iteration by the tests.
    state.counters["tests"] = ExchangeTests(records);
}

void ListingBuild(benchmark::State& state, ListingOrder order) {
    HeadlessGrid grid;
    HeadlessProgress progress;
    HeadlessPump pump;
    // Kept outside the lambda, so their values carry over from one iteration to the next through
    // ListingControls.
    int frameIndex = 0;
    std::uint64_t generation = 0;
    OverFreshTables(state, [&](GameData& data) {
        ListingControls controls{grid, progress, order, pump, frameIndex, generation};
        RunListingBuild(data, controls);
    });
}

// Ordinal ranks of texts, equal texts sharing one.
std::vector<std::uint64_t> Ranks(const std::vector<std::string>& texts) {
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return CompareOrdinal(a, b) < 0; });
    // Sorted in ordinal order and deduplicated, so each distinct text has one place. {"b", "a",
    // "b"} gives sorted {"a", "b"} and ranks {1, 0, 1}.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<std::uint64_t> ranks;
    for (const auto& text : texts) {
        // The position lower_bound finds is the text's rank, counted densely from 0.
        ranks.push_back(static_cast<std::uint64_t>(
            std::lower_bound(sorted.begin(), sorted.end(), text,
                             [](const std::string& a, const std::string& b) {
                                 return CompareOrdinal(a, b) < 0;
                             }) -
            sorted.begin()));
    }
    return ranks;
}

// One integer per record that orders records as the order's texts do.
std::vector<std::uint64_t> OrderKeys(const GameData& data, ListingOrder order) {
    const int n = data.EquipCount;
    std::vector<std::string> primary;
    std::vector<std::string> country;
    std::vector<std::string> unit;
    for (int slot = 0; slot < n; ++slot) {
        const TEquipRecord& r = data.EquipRecords[slot];
        // The primary text follows the order: the class name, or for the icon order the icon name
        // in upper case.
        primary.push_back(order == ListingOrder::ClassCountryName
                              ? std::string(ClassName(r.UnitClass()))
                              : UpperCase(r.IconName()));
        country.push_back(data.CountryNames.Get(CountryIndex(r.CountryMask())));
        unit.push_back(data.UnitNames.Get(r.Number()));
    }
    const auto p = Ranks(primary);
    const auto k = Ranks(country);
    const auto u = Ranks(unit);
    std::vector<std::uint64_t> keys(n);
    for (int slot = 0; slot < n; ++slot) {
        // Packs the primary, country and unit ranks into one key that compares as the three texts
        // do in turn. Ranks stay below the record count, so they fit their 20-bit fields while
        // records are fewer than 2^20. p 2, k 5, u 7 give 2·2^40 + 5·2^20 + 7.
        keys[slot] = p[slot] << 40 | k[slot] << 20 | u[slot];
    }
    return keys;
}

// The pair loop comparing two precomputed integers, moved with the records;
// the integers are made before the clock runs.
void LowerBound(benchmark::State& state, ListingOrder order) {
    const int records = Size().Records;
    auto data = MakeGameData(records);
    const auto pristine =
        std::make_unique<std::array<TEquipRecord, EquipCapacity>>(data->EquipRecords);
    const std::vector<std::uint64_t> pristineKeys = OrderKeys(*data, order);
    std::vector<std::uint64_t> keys;
    double exchanges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Records and keys go back to their unsorted state untimed, so each iteration sorts the
        // same input.
        data->EquipRecords = *pristine;
        keys = pristineKeys;
        exchanges = 0;
        state.ResumeTiming();
        const int n = data->EquipCount;
        // The same pair loop ExchangeTests counts, starting at slot 1. Records swap through
        // SwapRecord, and the keys swap alongside so each stays with its record.
        for (int i = 1; i <= n - 1; ++i) {
            for (int j = n - 1; j >= i + 1; --j) {
                if (keys[i] > keys[j]) {
                    data->SwapRecord = data->EquipRecords[i];
                    data->EquipRecords[i] = data->EquipRecords[j];
                    data->EquipRecords[j] = data->SwapRecord;
                    std::swap(keys[i], keys[j]);
                    ++exchanges;
                }
            }
        }
        // Keeps the sorted records observable, so the loop is not dropped.
        benchmark::DoNotOptimize(data->EquipRecords.data());
    }
    state.counters["tests"] = ExchangeTests(records);
    // The last iteration's exchanges; every iteration starts from the same input, so the count is
    // the same for each.
    state.counters["exchanges"] = exchanges;
}

void PlainPort(benchmark::State& state) {
    HeadlessGrid grid;
    HeadlessProgress progress;
    HeadlessPump pump;
    const ListingOrder order = ListingOrder::ClassCountryName;
    OverFreshTables(state, [&](GameData& data) {
        // A fresh PlainBuild each iteration; it is registered to run one iteration only.
        test_support::PlainBuild(data, order).Run(grid, progress, pump);
    });
}

} // namespace

void RegisterListingBenchmarks() {
    benchmark::RegisterBenchmark("build/class order", [](benchmark::State& s) {
        ListingBuild(s, ListingOrder::ClassCountryName);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("build/icon order", [](benchmark::State& s) {
        ListingBuild(s, ListingOrder::IconCountryName);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("build/lower bound, class order", [](benchmark::State& s) {
        LowerBound(s, ListingOrder::ClassCountryName);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("build/lower bound, icon order", [](benchmark::State& s) {
        LowerBound(s, ListingOrder::IconCountryName);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("build/plain port", PlainPort)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

} // namespace qm::bench
