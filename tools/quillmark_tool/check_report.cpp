/*
 * Writes the problems at or above a level as tab-separated or JSON lines and counts what it wrote.
 * WriteProblems takes each problem's level from its kind in ProblemKinds and skips the problems
 * below the level asked. It formats the rest with TsvLine or JsonLine.
 */
#include "check_report.h"

#include <string>

#include "data/escaping.h"

namespace qm::tool {

namespace {

std::string TsvLine(const Problem& p, ProblemLevel level) {
    // An empty Slot marks a problem tied to no records: its records field is left empty here and
    // is null in JSON.
    const bool ofRecords = !p.Slot.empty();
    return std::string(LevelName(level)) + '\t' + std::string(p.Kind) + '\t' + p.Slot + '\t' +
           p.Label + '\t' + Escaped(p.IconName) + '\t' +
           (ofRecords ? std::to_string(p.Records) : std::string()) + '\t' + Escaped(p.Detail);
}

std::string JsonLine(const Problem& p, ProblemLevel level) {
    const bool ofRecords = !p.Slot.empty();
    return "{\"level\":\"" + std::string(LevelName(level)) + "\",\"kind\":\"" +
           std::string(p.Kind) + "\",\"slot\":" + (ofRecords ? p.Slot : "null") +
           ",\"label\":" + (ofRecords ? JsonString(p.Label) : "null") +
           ",\"icon\":" + JsonString(p.IconName) +
           ",\"records\":" + (ofRecords ? std::to_string(p.Records) : "null") +
           ",\"detail\":" + JsonString(p.Detail) + "}";
}

} // namespace

CheckCounts WriteProblems(const std::vector<Problem>& problems, ProblemLevel lowest,
                          RowFormat format, CheckedOutput& out) {
    CheckCounts counts;
    for (const Problem& p : problems) {
        // KindNamed's result lies in ProblemKinds, so its distance from the start indexes OfKind.
        const std::size_t k = static_cast<std::size_t>(&KindNamed(p.Kind) - ProblemKinds.data());
        const ProblemLevel kindLevel = ProblemKinds[k].Level;
        // Kinds that compare above lowest are neither written nor counted.
        if (kindLevel > lowest) {
            continue;
        }
        out.Line(format == RowFormat::Json ? JsonLine(p, kindLevel) : TsvLine(p, kindLevel));
        ++counts.OfKind[k];
        ++counts.Shown;
        counts.Serious = counts.Serious || kindLevel != ProblemLevel::Info;
    }
    return counts;
}

} // namespace qm::tool
