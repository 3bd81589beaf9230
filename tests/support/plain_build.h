/*
 * Builds the listing with an exchange sort straight over the game data's records and fills each
 * grid row as soon as its slot is settled. GoesAfter decides each comparison from texts looked up
 * afresh on every call. Run drives the sort, the progress bar and the event pump. The records are
 * reordered in place, and the order is held by reference, so it must outlive the build.
 */
#pragma once
// The listing build read step by step, with no keys: every exchange test
// looks its texts up afresh, in the order of the steps. The comparison test
// holds the build to it, and the benchmark measures it as the plain port.

#include <string>

#include "data/game_data.h"
#include "data/text.h"
#include "listing/grid_layout.h"
#include "listing/listing_build.h"
#include "listing/listing_host.h"
#include "listing/listing_order.h"

namespace qm::test_support {

class PlainBuild {
public:
    PlainBuild(GameData& data, const ListingOrder& order) : data_(data), order_(order) {}

    // True when ri must follow rj, first by class name or upper-cased icon name. Only when the raw
    // codes are equal do the country name and then the unit name break the tie, so "good" and
    // "GOOD" neither tie nor follow each other.
    bool GoesAfter(const TEquipRecord& ri, const TEquipRecord& rj) const {
        std::string pi;
        std::string pj;
        bool codesEqual;
        if (order_ == ListingOrder::ClassCountryName) {
            pi = ClassName(ri.UnitClass());
            pj = ClassName(rj.UnitClass());
            codesEqual = ri.UnitClass() == rj.UnitClass();
        } else {
            pi = UpperCase(ri.IconName());
            pj = UpperCase(rj.IconName());
            codesEqual = ri.IconName() == rj.IconName();
        }
        if (CompareOrdinal(pi, pj) > 0) {
            return true;
        }
        if (!codesEqual) {
            return false;
        }
        const std::string ki = data_.CountryNames.Get(CountryIndex(ri.CountryMask()));
        const std::string kj = data_.CountryNames.Get(CountryIndex(rj.CountryMask()));
        if (CompareOrdinal(ki, kj) > 0) {
            return true;
        }
        if (ki != kj) {
            return false;
        }
        const std::string ui = data_.UnitNames.Get(ri.Number());
        const std::string uj = data_.UnitNames.Get(rj.Number());
        return CompareOrdinal(ui, uj) > 0;
    }

    void Run(GridRows& grid, ProgressBar& progress, EventPump& events) {
        const int n = data_.EquipCount;
        // Slot 0 is not listed, so records 1 to n - 1 fill n - 1 rows.
        grid.SetRowCount(n - 1);
        progress.SetMax(n - 2);
        for (int i = 1; i <= n - 1; ++i) {
            // Scanning from the end down to i + 1 leaves the least remaining record in slot i, so
            // its row can be written at once; swaps pass through the shared SwapRecord.
            for (int j = n - 1; j >= i + 1; --j) {
                if (GoesAfter(data_.EquipRecords[i], data_.EquipRecords[j])) {
                    data_.SwapRecord = data_.EquipRecords[i];
                    data_.EquipRecords[i] = data_.EquipRecords[j];
                    data_.EquipRecords[j] = data_.SwapRecord;
                }
            }
            for (int column = 0; column < ListedTextColumns; ++column) {
                grid.SetCellText(column, i - 1, ListedText(data_, data_.EquipRecords[i], column));
            }
            progress.SetPosition(i);
            events.ProcessMessages();
            // Ending here leaves the later rows unsorted and unfilled, though the grid is still
            // invalidated.
            if (events.Terminated()) {
                break;
            }
        }
        grid.InvalidateGrid();
    }

private:
    GameData& data_;
    const ListingOrder& order_;
};

} // namespace qm::test_support
