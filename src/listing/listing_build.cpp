#include "listing/listing_build.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "data/errors.h"
#include "data/text.h"

namespace qm {

namespace {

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

std::vector<std::uint32_t> OrdinalRanks(const TStringList& list) {
    return OrdinalRanks(std::vector<std::string_view>(list.Items().begin(), list.Items().end()));
}

// Everything the exchange test looks up, prepared once per build; the name
// tables do not change after the load.
class ExchangeTest {
public:
    ExchangeTest(const GameData& data, const SortChoice& sort)
        : sort_(sort), countryRanks_(OrdinalRanks(data.CountryNames)),
          unitRanks_(OrdinalRanks(data.UnitNames)) {
        std::vector<std::string_view> classTexts(256);
        for (int code = 0; code < 256; ++code) {
            classTexts[code] = ClassName(static_cast<std::uint8_t>(code));
        }
        classRanks_ = OrdinalRanks(classTexts);
    }

    // Does the record in slot i go after the one in slot j? Each step fetches
    // only what it needs, in the order of the steps, so a missing name raises
    // exactly where the comparison first asks for it.
    bool GoesAfter(const TEquipRecord& ri, const TEquipRecord& rj) const {
        int primary;
        bool codesEqual;
        if (sort_.ItemIndex() == 0) {
            const std::uint32_t pi = classRanks_[ri.UnitClass()];
            const std::uint32_t pj = classRanks_[rj.UnitClass()];
            primary = pi < pj ? -1 : (pi > pj ? 1 : 0);
            codesEqual = ri.UnitClass() == rj.UnitClass();
        } else {
            char ui[IconNameSize];
            char uj[IconNameSize];
            UpperBytes(ri.IconName().data(), ui, IconNameSize);
            UpperBytes(rj.IconName().data(), uj, IconNameSize);
            primary = std::memcmp(ui, uj, IconNameSize);
            codesEqual = ri.IconName() == rj.IconName();
        }
        if (primary > 0) {
            return true;
        }
        if (!codesEqual) {
            return false;
        }
        const std::uint32_t ki = CountryRank(ri);
        const std::uint32_t kj = CountryRank(rj);
        if (ki != kj) {
            return ki > kj;
        }
        return UnitRank(ri) > UnitRank(rj);
    }

private:
    std::uint32_t CountryRank(const TEquipRecord& r) const {
        const int index = CountryIndex(r.CountryMask());
        if (static_cast<std::size_t>(index) >= countryRanks_.size()) {
            throw EListError(index);
        }
        return countryRanks_[index];
    }

    std::uint32_t UnitRank(const TEquipRecord& r) const {
        const std::uint16_t number = r.Number();
        if (number >= unitRanks_.size()) {
            throw EListError(number);
        }
        return unitRanks_[number];
    }

    const SortChoice& sort_;
    std::vector<std::uint32_t> classRanks_;
    std::vector<std::uint32_t> countryRanks_;
    std::vector<std::uint32_t> unitRanks_;
};

void ExchangeSlots(GameData& data, std::size_t i, std::size_t j) {
    data.SwapRecord = data.EquipRecords[i];
    data.EquipRecords[i] = data.EquipRecords[j];
    data.EquipRecords[j] = data.SwapRecord;
}

// Columns 0 to 4 of one row, each written as soon as its text is known: a
// missing name raises after the columns before it are in the grid.
void WriteRow(const GameData& data, GridRows& grid, int row, const TEquipRecord& r) {
    grid.SetCellText(0, row, NumberLabel(r.Number()));
    grid.SetCellText(1, row, std::string(ClassName(r.UnitClass())));
    grid.SetCellText(2, row, data.CountryNames.Get(CountryIndex(r.CountryMask())));
    grid.SetCellText(3, row, data.UnitNames.Get(r.Number()));
    grid.SetCellText(4, row, std::string(IconNameLabel(r)));
}

} // namespace

void RunListingBuild(GameData& data, ListingControls& controls) {
    const int count = data.EquipCount;
    controls.FrameIndex = 1;
    controls.Grid.SetRowCount(count - 1);
    controls.Progress.SetMax(count - 2);
    if (count - 1 >= 1) {
        const ExchangeTest test(data, controls.Sort);
        for (int i = 1; i <= count - 1; ++i) {
            for (int j = count - 1; j >= i + 1; --j) {
                if (test.GoesAfter(data.EquipRecords[i], data.EquipRecords[j])) {
                    ExchangeSlots(data, i, j);
                }
            }
            WriteRow(data, controls.Grid, i - 1, data.EquipRecords[i]);
            controls.Progress.SetPosition(i);
            controls.Events.ProcessMessages();
            if (controls.Events.Terminated()) {
                break;
            }
        }
    }
    controls.Grid.InvalidateGrid();
}

} // namespace qm
