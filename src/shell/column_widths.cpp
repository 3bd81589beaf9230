/*
 * Copies the design column widths. A grid wider than its design width on the main form gives all
 * of the surplus to the unit-name column.
 */
#include "shell/column_widths.h"

#include "listing/grid_layout.h"
#include "shell/form.h"

namespace qm {

std::vector<int> GridColumnWidthsFor(int gridWidth) {
    std::vector<int> widths(GridColumnWidths.begin(), GridColumnWidths.end());
    const int designWidth = MainForm[FormControlId::sg].Design.Width;
    if (gridWidth > designWidth) {
        widths[UnitNameColumn] += gridWidth - designWidth;
    }
    return widths;
}

} // namespace qm
