/*
 * Counts problems by level and turns those counts into the problems window's summary line.
 * CountProblems looks up each problem's level from its kind once, tallies it under that level, and
 * also counts it as shown when the chosen lowest level lets it through. LevelCountsText names only
 * the levels that have problems and adds the shown count only when it differs from the total.
 */
#include "shell/problem_levels.h"

#include <vector>

namespace qm {

namespace {

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

ProblemCounts CountProblems(const std::vector<Problem>& problems, ProblemLevel lowest) {
    ProblemCounts counts;
    for (const Problem& problem : problems) {
        const ProblemLevel level = KindNamed(problem.Kind).Level;
        switch (level) {
        case ProblemLevel::Error:
            ++counts.Errors;
            break;
        case ProblemLevel::Warning:
            ++counts.Warnings;
            break;
        case ProblemLevel::Info:
            ++counts.Infos;
            break;
        }
        // ShownAtLevel gives a bool, which adds 1 or 0; with Warning as the lowest level, an Info
        // adds 0 and an Error adds 1.
        counts.Shown += ShownAtLevel(level, lowest);
    }
    return counts;
}

std::string LevelCountsText(const ProblemCounts& counts) {
    const std::size_t all = counts.Errors + counts.Warnings + counts.Infos;
    if (all == 0) {
        return {};
    }
    std::vector<std::string> parts;
    if (counts.Errors) {
        parts.push_back(Counted(counts.Errors, "error", "errors"));
    }
    if (counts.Warnings) {
        parts.push_back(Counted(counts.Warnings, "warning", "warnings"));
    }
    if (counts.Infos) {
        parts.push_back(Counted(counts.Infos, "info", "infos"));
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i ? ", " : "") + parts[i];
    }
    // When every problem is shown, as with Info chosen, the "; N shown" part is left out.
    if (counts.Shown != all) {
        text += "; " + std::to_string(counts.Shown) + " shown";
    }
    return text + ".";
}

} // namespace qm
