#pragma once
// The grid's column widths in a grid of any width, for every shell: up to
// the grid's design width every column keeps its design width (every pixel
// as designed); above it, the unit-name column takes the spare width, so a
// maximised window shows whole names instead of an empty grid.

#include <vector>

namespace qm {

// The widths for the grid control gridWidth wide (its outer width, as the
// form places it).
std::vector<int> GridColumnWidthsFor(int gridWidth);

} // namespace qm
