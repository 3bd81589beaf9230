// quillmark-tool check: the problems of a game folder, one line each.

#include <memory>
#include <string>

#include "check/game_check.h"
#include "commands.h"
#include "tool_output.h"

namespace qm::tool {

namespace {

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

std::string TsvLine(const Problem& p, ProblemLevel level) {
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

int RunCheck(const QStringList& arguments, const ToolStreams& streams) {
    CommandLine line("check", "the problems of a game folder",
                     "Prints every problem of a game folder, one per line: level, kind, "
                     "equipment slot, number label, icon name, records concerned and detail, "
                     "separated by tabs. An icon's problem is printed once, at the first record "
                     "using it, with the number of records that use it. A summary goes to "
                     "standard error. Exit code 1 when an error or a warning is shown, else 0.",
                     streams);
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object per problem instead of tabs."));
    const QCommandLineOption level(
        QStringLiteral("level"),
        QStringLiteral("Show problems of this level and above: error, warning or info (the "
                       "default)."),
        QStringLiteral("error|warning|info"), QStringLiteral("info"));
    line.Parser().addOption(json);
    line.Parser().addOption(level);
    line.Parser().addPositionalArgument(
        QStringLiteral("FOLDER"), QStringLiteral("The game folder (default: the working folder)."),
        QStringLiteral("[FOLDER]"));
    line.SetEpilogue(KindsText());
    if (const int code = line.Parse(arguments, 0, 1); code >= 0) {
        return code;
    }
    ProblemLevel lowest;
    const QString levelValue = line.Parser().value(level);
    if (levelValue == QStringLiteral("error")) {
        lowest = ProblemLevel::Error;
    } else if (levelValue == QStringLiteral("warning")) {
        lowest = ProblemLevel::Warning;
    } else if (levelValue == QStringLiteral("info")) {
        lowest = ProblemLevel::Info;
    } else {
        return line.UsageError(
            QStringLiteral("Unknown level \"%1\"; use error, warning or info.").arg(levelValue));
    }
    const bool asJson = line.Parser().isSet(json);

    auto data = std::make_unique<GameData>();
    UseGameFiles(*data, FolderArgument(line.Argument(0)));
    const std::vector<Problem> problems = CheckGameFolder(*data);

    CheckedOutput out(streams.Out, "standard output");
    std::array<std::size_t, ProblemKinds.size()> counts{};
    std::size_t shown = 0;
    bool serious = false;
    for (const Problem& p : problems) {
        const std::size_t k = static_cast<std::size_t>(&KindNamed(p.Kind) - ProblemKinds.data());
        const ProblemLevel kindLevel = ProblemKinds[k].Level;
        if (kindLevel > lowest) {
            continue;
        }
        out.Line(asJson ? JsonLine(p, kindLevel) : TsvLine(p, kindLevel));
        ++counts[k];
        ++shown;
        serious = serious || kindLevel != ProblemLevel::Info;
    }
    out.Flush();
    if (shown == 0) {
        line.Message("no problems");
        return ExitFine;
    }
    std::string summary = std::to_string(shown) + (shown == 1 ? " problem:" : " problems:");
    const char* separator = " ";
    for (std::size_t k = 0; k < ProblemKinds.size(); ++k) {
        if (counts[k]) {
            summary +=
                separator + std::string(ProblemKinds[k].Name) + ' ' + std::to_string(counts[k]);
            separator = ", ";
        }
    }
    line.Message(summary);
    return serious ? ExitProblems : ExitFine;
}

} // namespace qm::tool
