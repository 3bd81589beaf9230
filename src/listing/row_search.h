#pragma once
// Finding a row of the listing by its texts: the next row, forward or back
// from a start row and round past either end, whose number, class, country,
// unit name or icon name holds a text, capitals and small letters alike.

#include <string_view>

#include "listing/cell_painter.h"

namespace qm {

enum class SearchDirection { Forward, Backward };

// Whether text holds needle, each byte compared by its Windows-1252 capital.
// An empty needle is held by every text.
bool ContainsCaseBlind(std::string_view text, std::string_view needle) noexcept;

// The first row from `from` on (that row included; a start outside the rows
// wraps round too) in `direction` whose text columns hold needle (Windows-1252
// bytes); -1 when none does, for an empty needle, and for a needle holding
// NUL, which stands for a character the code page lacks.
int FindRow(const GridTexts& texts, int rowCount, std::string_view needle, int from,
            SearchDirection direction) noexcept;

} // namespace qm
