#pragma once
// Rows of the listing as TSV, the way quillmark-tool lists them: the five
// text columns of a row on one line, tab between them, every field's game
// text in UTF-8 with the escapes of data/escaping.h, so a line is always
// one row.

#include <string>

#include "listing/cell_painter.h"

namespace qm {

// Appends row's line to out, without a line end.
void AppendTsvLine(const GridTexts& texts, int row, std::string& out);

// Rows firstRow to lastRow, each line ending in a line feed.
std::string TsvOfRows(const GridTexts& texts, int firstRow, int lastRow);

} // namespace qm
