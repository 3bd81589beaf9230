#pragma once
// A text cell whose text the cell cuts off shows it whole in a tooltip.

namespace qm::qt {

class TStringGrid;

// Whether the cell's text, in the grid's font, is wider than the cell
// leaves it right of the text inset. False for the icon column.
bool CellTextCutOff(const TStringGrid& grid, int col, int row);

// Installs the tooltips on the grid's viewport; the filter goes with it.
void ShowCutTextsInTooltips(TStringGrid* grid);

} // namespace qm::qt
