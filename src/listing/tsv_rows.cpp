/*
 * Writes grid rows as tab-separated lines, each field turned from game text into UTF-8 and
 * escaped.
 */
#include "listing/tsv_rows.h"

#include "data/escaping.h"
#include "listing/grid_layout.h"

namespace qm {

void AppendTsvLine(const GridTexts& texts, int row, std::string& out) {
    for (int col = 0; col < ListedTextColumns; ++col) {
        if (col > 0) {
            out += '\t';
        }
        out += Escaped(Utf8OfGameText(texts.CellText(col, row)));
    }
}

std::string TsvOfRows(const GridTexts& texts, int firstRow, int lastRow) {
    std::string tsv;
    // Both ends are included; a lastRow below firstRow gives an empty string.
    for (int row = firstRow; row <= lastRow; ++row) {
        AppendTsvLine(texts, row, tsv);
        tsv += '\n';
    }
    return tsv;
}

} // namespace qm
