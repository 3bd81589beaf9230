#pragma once
// The grid's fixed layout: its columns, their widths, the row height and
// where in its cell an icon is drawn. The window, the tool's pictures and
// the benchmarks all take it from here.

#include <array>

namespace qm {

constexpr int NumberColumn = 0;
constexpr int ClassColumn = 1;
constexpr int CountryColumn = 2;
constexpr int UnitNameColumn = 3;
constexpr int IconNameColumn = 4;
constexpr int IconColumn = 5;
// Columns 0 to 4 hold texts the build writes; the icon column is painted.
constexpr int ListedTextColumns = 5;
constexpr int GridColumnCount = 6;

inline constexpr std::array<int, GridColumnCount> GridColumnWidths = {30, 121, 135, 127, 57, 94};
constexpr int GridRowHeight = 50;
// Rows the grid holds before the first build.
constexpr int GridInitialRowCount = 2;

// A cell's text starts this far right of and below the cell's top-left corner.
constexpr int CellTextInset = 3;

// The icon cell, and the frame's origin two pixels right of and below its
// top-left corner.
constexpr int IconCellWidth = GridColumnWidths[IconColumn];
constexpr int IconCellHeight = GridRowHeight;
constexpr int IconOriginX = 2;
constexpr int IconOriginY = 2;

} // namespace qm
