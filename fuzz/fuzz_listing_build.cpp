// Fuzzes the listing build over records and name tables from the input, with
// the sort choice flipping between input-chosen rows and the program told to end
// at an input-chosen row. List errors may arise; whatever happens, the record
// table keeps the same records, and every cell written shows the record that
// its row's slot holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"
#include "data/game_data.h"
#include "fuzz_inputs.h"
#include "listing/grid_layout.h"
#include "listing/headless.h"
#include "listing/listing_build.h"

namespace {

using namespace qm;

// More would only make each run slower: the build compares every pair.
constexpr std::size_t MaxRecords = 400;
// Slots past the records that must stay as they were.
constexpr std::size_t GuardSlots = 4;

qm::GameData& Data() {
    static const std::unique_ptr<GameData> data = std::make_unique<GameData>();
    return *data;
}

bool SameBytes(const TEquipRecord& a, const TEquipRecord& b) {
    return a.Bytes == b.Bytes;
}

bool ByBytes(const TEquipRecord& a, const TEquipRecord& b) {
    return a.Bytes < b.Bytes;
}

// The text column col of a row shows for record r; false if a name is missing.
bool ExpectedText(const GameData& data, int col, const TEquipRecord& r, std::string& text) {
    try {
        text = ListedText(data, r, col);
        return true;
    } catch (const EListError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const fuzz::ListingInput input = fuzz::ListingInput::Read(bytes, size);
    GameData& data = Data();

    data.UnitNames.SetText(std::string_view(reinterpret_cast<const char*>(input.UnitNames.data()),
                                            input.UnitNames.size()));
    data.CountryNames.SetText(std::string_view(
        reinterpret_cast<const char*>(input.CountryNames.data()), input.CountryNames.size()));
    data.CountryNames.Insert(0, AllCountries);
    const std::vector<std::string> unitsBefore = data.UnitNames.Items();
    const std::vector<std::string> countriesBefore = data.CountryNames.Items();

    const std::size_t count = std::min(input.Records.size() / EquipRecordSize, MaxRecords);
    for (std::size_t slot = 0; slot < count + GuardSlots; ++slot) {
        if (slot < count) {
            std::memcpy(data.EquipRecords[slot].Bytes.data(),
                        input.Records.data() + slot * EquipRecordSize, EquipRecordSize);
        } else {
            data.EquipRecords[slot].Bytes.fill(static_cast<std::uint8_t>(slot));
        }
    }
    data.EquipCount = static_cast<std::uint16_t>(count);
    const std::vector<TEquipRecord> before(data.EquipRecords.begin(),
                                           data.EquipRecords.begin() + count + GuardSlots);

    HeadlessGrid grid;
    HeadlessProgress progress;
    // The sort choice, which only the window's events change: pending events
    // flip it at the calls whose numbers are among the flip points, and from
    // call number TerminateAt on (0: never) the program counts as told to end.
    ListingOrder order = ListingOrderOfItem(input.SortIndex);
    HeadlessPump pump;
    pump.OnEvents = [&input, &order, &pump](int call) {
        for (std::size_t k = 0; k < input.FlipCount; ++k) {
            if (input.Flips[k] == call) {
                order = order == ListingOrder::ClassCountryName ? ListingOrder::IconCountryName
                                                                : ListingOrder::ClassCountryName;
            }
        }
        if (input.TerminateAt != 0 && call >= input.TerminateAt) {
            pump.TerminateRequested = true;
        }
    };
    int frameIndex = 0;
    std::uint64_t generation = 0;
    ListingControls controls{grid, progress, order, pump, frameIndex, generation};
    bool finished = false;
    try {
        RunListingBuild(data, controls);
        finished = true;
    } catch (const EQuillError&) {
        // List errors and the progress bar's range error end the build.
    }

    // The tables the build reads are left alone.
    if (data.UnitNames.Items() != unitsBefore || data.CountryNames.Items() != countriesBefore ||
        data.EquipCount != count) {
        __builtin_trap();
    }
    // Slot 0 and the slots past the records are untouched; the others hold
    // the same records, exchanged whole.
    if (!SameBytes(data.EquipRecords[0], before[0])) {
        __builtin_trap();
    }
    for (std::size_t slot = count; slot < count + GuardSlots; ++slot) {
        if (!SameBytes(data.EquipRecords[slot], before[slot])) {
            __builtin_trap();
        }
    }
    if (count > 1) {
        std::vector<TEquipRecord> now(data.EquipRecords.begin() + 1,
                                      data.EquipRecords.begin() + count);
        std::vector<TEquipRecord> then(before.begin() + 1, before.begin() + count);
        std::sort(now.begin(), now.end(), ByBytes);
        std::sort(then.begin(), then.end(), ByBytes);
        if (!std::equal(now.begin(), now.end(), then.begin(), SameBytes)) {
            __builtin_trap();
        }
    }

    // A fresh grid counts its rows from the build; the written cells are a
    // prefix of rows, each row's cells from the left, each showing the record
    // its slot holds now.
    const int rows = static_cast<int>(count) - 1;
    if (grid.RowCount() != (rows < 1 ? 1 : rows)) {
        __builtin_trap();
    }
    if (grid.OutsideWrites != 0) {
        __builtin_trap(); // the build writes only cells of its rows
    }
    bool gap = false;
    int fullRows = 0;
    std::string expected;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < ListedTextColumns; ++col) {
            if (!grid.Written(col, row)) {
                gap = true;
                continue;
            }
            if (gap) {
                __builtin_trap();
            }
            const TEquipRecord& r = data.EquipRecords[static_cast<std::size_t>(row) + 1];
            if (!ExpectedText(data, col, r, expected) || grid.CellText(col, row) != expected) {
                __builtin_trap();
            }
        }
        if (!gap) {
            ++fullRows;
        }
    }
    if (frameIndex != 1) {
        __builtin_trap();
    }
    if (progress.Range.Position() > progress.Range.Max() || progress.Range.Position() > fullRows) {
        __builtin_trap();
    }
    if (finished && pump.Calls != fullRows) {
        __builtin_trap(); // one event processing after each row written
    }
    return 0;
}
