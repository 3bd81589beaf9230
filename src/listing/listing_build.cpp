#include "listing/listing_build.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "data/errors.h"
#include "data/text.h"
#include "listing/grid_layout.h"

namespace qm {

namespace {

// Which of a record's two keys an order compares.
int KeySet(ListingOrder order) {
    return order == ListingOrder::IconCountryName ? 1 : 0;
}

// Ordinal rank of every entry of a text table, equal texts sharing a rank, so
// that comparing ranks answers exactly what comparing the texts would.
std::vector<std::uint32_t> OrdinalRanks(const std::vector<std::string_view>& texts) {
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return CompareOrdinal(texts[a], texts[b]) < 0;
    });
    std::vector<std::uint32_t> ranks(texts.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && CompareOrdinal(texts[order[k - 1]], texts[order[k]]) != 0) {
            ++rank;
        }
        ranks[order[k]] = rank;
    }
    return ranks;
}

// Ranks of the first `reach` entries of a list: no record can name a later
// one, so ranking only these keeps every comparison a record can ask for.
std::vector<std::uint32_t> OrdinalRanks(const TStringList& list, std::size_t reach) {
    const auto& items = list.Items();
    const std::size_t n = std::min(items.size(), reach);
    return OrdinalRanks(std::vector<std::string_view>(items.begin(), items.begin() + n));
}

// The six bytes as one big-endian number: comparing numbers is comparing bytes.
std::uint64_t SixBytes(const char* bytes) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < IconNameSize; ++k) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[k]);
    }
    return value;
}

// Dense rank of value among the sorted distinct values.
std::uint64_t DenseRank(const std::vector<std::uint64_t>& distinct, std::uint64_t value) {
    return static_cast<std::uint64_t>(std::lower_bound(distinct.begin(), distinct.end(), value) -
                                      distinct.begin());
}

void SortDistinct(std::vector<std::uint64_t>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The exchange test over keys that depend only on a record, made once per
// build and moved with the records. Per order a record's key packs, from the
// top: the rank of its primary text (16 bits), the rank of its primary code
// (16 bits), the rank of its country name (16 bits) and of its unit name (16
// bits). Equal codes have equal texts, so "goes after" is "key greater",
// except that equal texts with different codes never exchange.
class ExchangeKeys {
public:
    ExchangeKeys(const GameData& data, int count)
        : data_(data), count_(count), countryRanks_(OrdinalRanks(data.CountryNames, 32)),
          unitRanks_(OrdinalRanks(data.UnitNames, 65536)), missing_(count) {
        keys_[0].resize(count);
        keys_[1].resize(count);
        std::vector<std::string_view> classTexts(256);
        for (int code = 0; code < 256; ++code) {
            classTexts[code] = ClassName(static_cast<std::uint8_t>(code));
        }
        classRanks_ = OrdinalRanks(classTexts);
        Refresh();
    }

    // Keys from the table as it is now; after a build that ran between two
    // rows it has another order.
    void Refresh() {
        const auto& records = data_.EquipRecords;
        std::vector<std::uint64_t> capitals;
        std::vector<std::uint64_t> fields;
        for (int slot = 1; slot < count_; ++slot) {
            char upper[IconNameSize];
            UpperBytes(records[slot].IconName().data(), upper, IconNameSize);
            capitals.push_back(SixBytes(upper));
            fields.push_back(SixBytes(records[slot].IconName().data()));
        }
        SortDistinct(capitals);
        SortDistinct(fields);
        anyMissing_ = false;
        for (int slot = 1; slot < count_; ++slot) {
            const TEquipRecord& r = records[slot];
            std::uint8_t missing = 0;
            std::uint64_t names = 0;
            const auto country = static_cast<std::size_t>(CountryIndex(r.CountryMask()));
            if (country < countryRanks_.size()) {
                names |= static_cast<std::uint64_t>(countryRanks_[country]) << 16;
            } else {
                missing |= CountryMissing;
            }
            if (r.Number() < unitRanks_.size()) {
                names |= unitRanks_[r.Number()];
            } else {
                missing |= UnitMissing;
            }
            char upper[IconNameSize];
            UpperBytes(r.IconName().data(), upper, IconNameSize);
            keys_[0][slot] = static_cast<std::uint64_t>(classRanks_[r.UnitClass()]) << 48 |
                             static_cast<std::uint64_t>(r.UnitClass()) << 32 | names;
            keys_[1][slot] = DenseRank(capitals, SixBytes(upper)) << 48 |
                             DenseRank(fields, SixBytes(r.IconName().data())) << 32 | names;
            missing_[slot] = missing;
            anyMissing_ = anyMissing_ || missing != 0;
        }
    }

    // The scan of row i: tests slot i against slots last down to i + 1 in
    // the order the choice names at each test, exchanging as they decide.
    void ScanRow(GameData& data, const ListingOrder& order, int i, int last) {
        if (anyMissing_) {
            Scan<true>(data, order, i, last);
        } else {
            Scan<false>(data, order, i, last);
        }
    }

private:
    static constexpr std::uint8_t CountryMissing = 1;
    static constexpr std::uint8_t UnitMissing = 2;

    static bool SameCode(std::uint64_t a, std::uint64_t b) { return (a ^ b) >> 32 == 0; }
    // Differences whose highest bit is one of the code's: [CodeLow, CodeLow + CodeSpan).
    static constexpr std::uint64_t CodeLow = std::uint64_t{1} << 32;
    static constexpr std::uint64_t CodeSpan = (std::uint64_t{1} << 48) - CodeLow;

    template <bool AskNames> void Scan(GameData& data, const ListingOrder& order, int i, int last) {
        int set = KeySet(order);
        const std::uint64_t* keys = keys_[set].data();
        std::uint64_t ki = keys[i];
        for (int j = last; j >= i + 1; --j) {
            // The choice is read for every test: events may have changed it.
            if (const int now = KeySet(order); now != set) {
                set = now;
                keys = keys_[set].data();
                ki = keys[i];
            }
            const std::uint64_t kj = keys[j];
            bool after;
            if constexpr (AskNames) {
                after = GoesAfterAskingNames(ki, kj, i, j);
            } else {
                // Equal texts with different codes are the only greater keys
                // that never exchange: their highest differing bit lies in the
                // code's bits. One subtraction tells, with no branch whose
                // outcome follows the data.
                after = ki > kj && ((ki ^ kj) - CodeLow) >= CodeSpan;
            }
            if (after) {
                data.SwapRecord = data.EquipRecords[i];
                data.EquipRecords[i] = data.EquipRecords[j];
                data.EquipRecords[j] = data.SwapRecord;
                std::swap(data.FileSlots[i], data.FileSlots[j]);
                std::swap(keys_[0][i], keys_[0][j]);
                std::swap(keys_[1][i], keys_[1][j]);
                if constexpr (AskNames) {
                    std::swap(missing_[i], missing_[j]); // all 0 otherwise
                }
                ki = kj;
            }
        }
    }

    // The steps one by one, for tables where a name may be missing: each
    // name is asked for where the steps first need it, record i's before
    // record j's, so the list error names the position they would.
    bool GoesAfterAskingNames(std::uint64_t ki, std::uint64_t kj, int i, int j) const {
        if (ki >> 48 > kj >> 48) {
            return true;
        }
        if (!SameCode(ki, kj)) {
            return false;
        }
        CheckName(i, CountryMissing);
        CheckName(j, CountryMissing);
        const std::uint64_t countryI = (ki >> 16) & 0xFFFF;
        const std::uint64_t countryJ = (kj >> 16) & 0xFFFF;
        if (countryI != countryJ) {
            return countryI > countryJ;
        }
        CheckName(i, UnitMissing);
        CheckName(j, UnitMissing);
        return (ki & 0xFFFF) > (kj & 0xFFFF);
    }

    void CheckName(int slot, std::uint8_t which) const {
        if ((missing_[slot] & which) == 0) {
            return;
        }
        const TEquipRecord& r = data_.EquipRecords[slot];
        throw EListError(which == CountryMissing ? CountryIndex(r.CountryMask()) : r.Number());
    }

    const GameData& data_;
    int count_;
    std::vector<std::uint32_t> classRanks_;
    std::vector<std::uint32_t> countryRanks_;
    std::vector<std::uint32_t> unitRanks_;
    std::vector<std::uint64_t> keys_[2]; // by order: 0 class, 1 icon
    std::vector<std::uint8_t> missing_;
    bool anyMissing_ = false;
};

// Columns 0 to 4 of one row, each written as soon as its text is known: a
// missing name raises after the columns before it are in the grid.
void WriteRow(const GameData& data, GridRows& grid, int row, const TEquipRecord& r) {
    for (int column = 0; column < ListedTextColumns; ++column) {
        grid.SetCellText(column, row, ListedText(data, r, column));
    }
}

} // namespace

std::string ListedText(const GameData& data, const TEquipRecord& r, int column) {
    switch (column) {
    case NumberColumn:
        return NumberLabel(r.Number());
    case ClassColumn:
        return std::string(ClassName(r.UnitClass()));
    case CountryColumn:
        return data.CountryNames.Get(CountryIndex(r.CountryMask()));
    case UnitNameColumn:
        return data.UnitNames.Get(r.Number());
    default:
        return std::string(IconNameLabel(r));
    }
}

int ListedRowOfFileSlot(const GameData& data, const GridTexts& grid, int rowCount,
                        std::size_t fileSlot) {
    const int count = std::min<int>(data.EquipCount, rowCount + 1);
    for (int i = 1; i < count; ++i) {
        if (data.FileSlots[i] != fileSlot) {
            continue;
        }
        // A build that stopped early left this row empty, or an older listing's.
        const TEquipRecord& r = data.EquipRecords[i];
        const int row = i - 1;
        const bool shown =
            grid.CellText(NumberColumn, row) == ListedText(data, r, NumberColumn) &&
            grid.CellText(IconNameColumn, row) == ListedText(data, r, IconNameColumn);
        return shown ? row : -1;
    }
    return -1;
}

void RunListingBuild(GameData& data, ListingControls& controls) {
    const int count = data.EquipCount;
    controls.FrameIndex = 1;
    controls.Grid.SetRowCount(count - 1);
    controls.Progress.SetMax(count - 2);
    if (count - 1 >= 1) {
        // A build started between two of our rows reorders the table under us.
        const std::uint64_t generation = ++controls.Generation;
        ExchangeKeys keys(data, count);
        std::uint64_t seen = generation;
        for (int i = 1; i <= count - 1; ++i) {
            keys.ScanRow(data, controls.Order, i, count - 1);
            WriteRow(data, controls.Grid, i - 1, data.EquipRecords[i]);
            controls.Progress.SetPosition(i);
            controls.Events.ProcessMessages();
            if (controls.Events.Terminated()) {
                break;
            }
            if (controls.Generation != seen) {
                seen = controls.Generation;
                keys.Refresh();
            }
        }
    }
    controls.Grid.InvalidateGrid();
}

} // namespace qm
