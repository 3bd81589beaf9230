// quillmark-tool check: its command line, the kinds its help lists and its
// summary; the report is check_report.h's.

#include <algorithm>
#include <memory>
#include <string>

#include "check/game_check.h"
#include "check_report.h"
#include "commands.h"
#include "data/escaping.h"
#include "tool_output.h"

namespace qm::tool {

namespace {

// Each kind gets "  name (level)", padded to 32 columns or followed by one space when longer, then
// its meaning.
std::string KindsText() {
    std::string text = "Kinds of problem, with their levels:\n";
    for (const ProblemKind& kind : ProblemKinds) {
        std::string name =
            "  " + std::string(kind.Name) + " (" + std::string(LevelName(kind.Level)) + ")";
        name.resize(std::max<std::size_t>(name.size() + 1, 32), ' ');
        text += name + std::string(kind.Meaning) + "\n";
    }
    return text;
}

// "3 problems: missing-icon 2, empty-view 1".
std::string Summary(const CheckCounts& counts) {
    std::string summary =
        std::to_string(counts.Shown) + (counts.Shown == 1 ? " problem:" : " problems:");
    const char* separator = " ";
    // Kinds follow ProblemKinds' order and are left out when none was shown; the first takes a
    // space, the rest a comma.
    for (std::size_t k = 0; k < ProblemKinds.size(); ++k) {
        if (counts.OfKind[k]) {
            summary += separator + std::string(ProblemKinds[k].Name) + ' ' +
                       std::to_string(counts.OfKind[k]);
            separator = ", ";
        }
    }
    return summary;
}

} // namespace

int RunCheck(const Arguments& arguments, const ToolStreams& streams) {
    CommandLine line("check", "the problems of a game folder",
                     "Prints every problem of a game folder, one per line: level, kind, "
                     "equipment slot, number label, icon name, records concerned and detail, "
                     "separated by tabs. An icon's problem is printed once, at the first record "
                     "using it, with the number of records that use it. A summary goes to "
                     "standard error. Exit code 1 when an error or a warning is shown, else 0.",
                     streams);
    const auto json =
        line.AddOption({{"json"}, "One JSON object per problem instead of tabs.", {}, {}});
    const auto level = line.AddOption({{"level"},
                                       "Show problems of this level and above: error, warning "
                                       "or info (the default).",
                                       "error|warning|info",
                                       "info"});
    // The folder may be left out: Parse below allows 0 or 1 positional argument.
    line.AddArgument("FOLDER", "The game folder (default: the working folder).", "[FOLDER]");
    line.SetEpilogue(KindsText());
    // A code of 0 or more ends the command with it; a negative one lets it go on.
    if (const int code = line.Parse(arguments, 0, 1); code >= 0) {
        return code;
    }
    ProblemLevel lowest;
    // The option's default makes this "info" when --level is absent.
    const std::string levelValue = line.Value(level);
    if (levelValue == "error") {
        lowest = ProblemLevel::Error;
    } else if (levelValue == "warning") {
        lowest = ProblemLevel::Warning;
    } else if (levelValue == "info") {
        lowest = ProblemLevel::Info;
    } else {
        return line.UsageError("Unknown level \"" + levelValue + "\"; use error, warning or info.");
    }
    const RowFormat format = line.IsSet(json) ? RowFormat::Json : RowFormat::Tsv;

    auto data = std::make_unique<GameData>();
    UseGameFiles(*data, FolderArgument(line.Argument(0)));
    const std::vector<Problem> problems = CheckGameFolder(*data);

    CheckedOutput out(streams.Out, "standard output");
    const CheckCounts counts = WriteProblems(problems, lowest, format, out);
    // The report is flushed before the summary is written.
    out.Flush();
    if (counts.Shown == 0) {
        line.Message("no problems");
        return ExitFine;
    }
    line.Message(Summary(counts));
    // Serious is set only by a shown error or warning, so info alone, or a level that hides them,
    // exits with ExitFine.
    return counts.Serious ? ExitProblems : ExitFine;
}

} // namespace qm::tool
