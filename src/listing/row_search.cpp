/*
 * Finds rows by a case-blind substring of their text columns, visiting each row once from a
 * wrapped start, forward or back, and stopping at the first hit.
 */
#include "listing/row_search.h"

#include "data/text.h"
#include "listing/grid_layout.h"

namespace qm {

bool ContainsCaseBlind(std::string_view text, std::string_view needle) noexcept {
    if (needle.size() > text.size()) {
        return false;
    }
    const std::size_t lastStart = text.size() - needle.size();
    for (std::size_t start = 0; start <= lastStart; ++start) {
        std::size_t i = 0;
        while (i < needle.size() && UpperByte(static_cast<std::uint8_t>(text[start + i])) ==
                                        UpperByte(static_cast<std::uint8_t>(needle[i]))) {
            ++i;
        }
        if (i == needle.size()) {
            return true;
        }
    }
    return false;
}

int FindRow(const GridTexts& texts, int rowCount, std::string_view needle, int from,
            SearchDirection direction) noexcept {
    if (rowCount <= 0 || needle.empty() || needle.find('\0') != std::string_view::npos) {
        return -1;
    }
    // Going back adds rowCount - 1 modulo rowCount, so row never turns negative: with 5 rows, row
    // 0 steps to 4.
    const int step = direction == SearchDirection::Forward ? 1 : rowCount - 1;
    // Normalises any start, negative ones too: with 5 rows, from -1 starts at row 4 and from 7 at
    // row 2.
    int row = ((from % rowCount) + rowCount) % rowCount;
    for (int visited = 0; visited < rowCount; ++visited, row = (row + step) % rowCount) {
        for (int col = 0; col < ListedTextColumns; ++col) {
            if (ContainsCaseBlind(texts.CellText(col, row), needle)) {
                return row;
            }
        }
    }
    return -1;
}

} // namespace qm
