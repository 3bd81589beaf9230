#include "shell/where_status.h"

namespace qm {

namespace {

std::string Counted(int count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

std::string WhereText(const WhereFacts& facts) {
    if (!facts.ListingShown || facts.Building) {
        return {};
    }
    std::string text =
        facts.Folder.empty() ? std::string("the working folder") : std::string(facts.Folder);
    text += ": " + Counted(facts.Rows, "row", "rows");
    if (facts.Problems) {
        text += ", " + Counted(*facts.Problems, "problem", "problems");
    }
    return text;
}

} // namespace qm
