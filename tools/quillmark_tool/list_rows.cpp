/*
 * Streams the rows of the headless listing build to the tool's output as each row completes. In
 * the Tsv format, each row is written as the line AppendTsvLine builds. In the Json format, each
 * row is written as one object whose keys follow JsonKeys' column order. The OnRow callback is
 * installed before RunHeadlessBuild, and one text buffer is reused for every row.
 */
#include "list_rows.h"

#include <array>
#include <string>

#include "data/escaping.h"
#include "listing/headless.h"
#include "listing/tsv_rows.h"

namespace qm::tool {

void WriteListRows(GameData& data, ListingOrder order, RowFormat format, CheckedOutput& out) {
    static constexpr std::array<const char*, ListedTextColumns> JsonKeys = {
        "\"number\":", "\"class\":", "\"country\":", "\"unit\":", "\"icon\":"};
    HeadlessGrid rows;
    std::string text;
    rows.OnRow = [&](int rowIndex, const HeadlessGrid::RowTexts& row) {
        text.clear();
        if (format == RowFormat::Tsv) {
            AppendTsvLine(rows, rowIndex, text);
            out.Line(text);
            return;
        }
        for (int col = 0; col < ListedTextColumns; ++col) {
            text += col == 0 ? "{" : ",";
            text += JsonKeys[col];
            // Game text is converted to UTF-8 before JSON escaping, so each value is a quoted JSON
            // string.
            text += JsonString(Utf8OfGameText(row[col]));
        }
        text += '}';
        out.Line(text);
    };
    RunHeadlessBuild(data, order, rows);
}

} // namespace qm::tool
