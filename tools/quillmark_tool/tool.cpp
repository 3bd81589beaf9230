#include "tool.h"

#include <QString>
#include <array>
#include <memory>
#include <string>

#include "commands.h"
#include "data/errors.h"
#include "data/game_data.h"
#include "data/text.h"
#include "icon_commands.h"
#include "listing/headless.h"
#include "listing/listing_order.h"
#include "listing/tsv_rows.h"
#include "tool_output.h"

#ifndef QUILLMARK_VERSION
#define QUILLMARK_VERSION "unknown"
#endif

namespace qm::tool {

namespace {

const char* const GeneralUsage =
    "Usage: quillmark-tool COMMAND [options] [arguments]\n"
    "Checks, lists and exports the icons of a Vostrel game folder.\n"
    "\n"
    "Commands:\n"
    "  list        the listing \"GO\" builds, one row per line\n"
    "  check       every problem of a game folder, one per line\n"
    "  export      one icon's nine views as a PNG picture\n"
    "  export-all  every icon as a PNG picture, with a contact sheet\n"
    "  entries     the archive's directory, one entry per line\n"
    "  extract     one archive entry's bytes into a file\n"
    "  help        this text, or \"help COMMAND\" for a command's options\n"
    "\n"
    "Options:\n"
    "  -h, --help  this text\n"
    "  --version   the tool's version\n"
    "\n"
    "Run \"quillmark-tool COMMAND --help\" for the options of a command.\n"
    "Exit codes: 0 fine, 1 problems found or some items failed, 2 usage error,\n"
    "3 the game folder cannot be read, 4 the output cannot be written.\n";

int PrintText(const ToolStreams& streams, std::string_view text) {
    CheckedOutput out(streams.Out, "standard output");
    out.Write(text);
    out.Flush();
    return ExitFine;
}

int RunCommand(const QString& command, const QStringList& arguments, const ToolStreams& streams) {
    if (const int code = RunIconCommand(arguments, streams); code >= 0) {
        return code;
    }
    if (command == QStringLiteral("list")) {
        return RunList(arguments, streams);
    }
    if (command == QStringLiteral("check")) {
        return RunCheck(arguments, streams);
    }
    if (command == QStringLiteral("export")) {
        return RunExport(arguments, streams);
    }
    if (command == QStringLiteral("export-all")) {
        return RunExportAll(arguments, streams);
    }
    if (command == QStringLiteral("entries")) {
        return RunEntries(arguments, streams);
    }
    if (command == QStringLiteral("extract")) {
        return RunExtract(arguments, streams);
    }
    return -1;
}

int UnknownCommand(const QString& command, const ToolStreams& streams) {
    if (command.isEmpty()) {
        std::fputs("quillmark-tool: no command given\n\n", streams.Err);
    } else {
        std::fprintf(streams.Err, "quillmark-tool: unknown command \"%s\"\n\n",
                     Escaped(command.toStdString()).c_str());
    }
    std::fputs(GeneralUsage, streams.Err);
    return ExitUsage;
}

int RunHelp(const QStringList& arguments, const ToolStreams& streams) {
    if (arguments.size() <= 2) {
        return PrintText(streams, std::string(GeneralUsage) + IconCommandsUsage);
    }
    if (arguments.size() > 3) {
        std::fputs("quillmark-tool help: Too many arguments.\n\n", streams.Err);
        std::fputs(GeneralUsage, streams.Err);
        return ExitUsage;
    }
    const QString command = arguments[2];
    const int code =
        RunCommand(command, {arguments[0], command, QStringLiteral("--help")}, streams);
    return code >= 0 ? code : UnknownCommand(command, streams);
}

} // namespace

int RunList(const QStringList& arguments, const ToolStreams& streams) {
    CommandLine line("list", "the listing as text",
                     "Prints the listing that \"GO\" builds, one row per line: number, "
                     "class, country, unit name and icon name, separated by tabs. Needs the "
                     "equipment file and the name tables, not the archive.",
                     streams);
    const QCommandLineOption sort(QStringLiteral("sort"),
                                  QStringLiteral("The order: class (\"Class, Country, Name\", the "
                                                 "default) or icon (\"Icon, Country, Name\")."),
                                  QStringLiteral("class|icon"), QStringLiteral("class"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object per row instead of tabs."));
    line.Parser().addOption(sort);
    line.Parser().addOption(json);
    line.Parser().addPositionalArgument(
        QStringLiteral("FOLDER"), QStringLiteral("The game folder (default: the working folder)."),
        QStringLiteral("[FOLDER]"));
    if (const int code = line.Parse(arguments, 0, 1); code >= 0) {
        return code;
    }
    ListingOrder order;
    if (std::string sortError;
        !ParseListingOrder(line.Parser().value(sort).toStdString(), order, sortError)) {
        return line.UsageError(QString::fromStdString(sortError));
    }
    const bool asJson = line.Parser().isSet(json);

    auto data = std::make_unique<GameData>(); // large: keep it off the stack
    UseGameFiles(*data, FolderArgument(line.Argument(0)));
    // What "GO" needs: the names and the records; the archive only paints.
    const std::string equipPath = data->PathOf(EquipFileName);
    if (const int code =
            LoadStep(line, data->PathOf(UnitNamesFileName), [&] { data->LoadUnitNames(); });
        code >= 0) {
        return code;
    }
    if (const int code =
            LoadStep(line, data->PathOf(CountryNamesFileName), [&] { data->LoadCountryNames(); });
        code >= 0) {
        return code;
    }
    if (const int code = LoadStep(line, equipPath, [&] { data->LoadEquipFile(); }); code >= 0) {
        return code;
    }
    if (data->EquipCount < 2) {
        line.Message(Escaped(equipPath) + ": " + std::to_string(data->EquipCount) +
                     (data->EquipCount == 1 ? " record" : " records") +
                     "; nothing to list, since the first record is never listed.");
        return ExitProblems;
    }

    CheckedOutput out(streams.Out, "standard output");
    static constexpr std::array<const char*, ListedTextColumns> JsonKeys = {
        "\"number\":", "\"class\":", "\"country\":", "\"unit\":", "\"icon\":"};
    HeadlessGrid rows;
    std::string text;
    rows.OnRow = [&](int rowIndex, const HeadlessGrid::RowTexts& row) {
        text.clear();
        if (!asJson) {
            AppendTsvLine(rows, rowIndex, text);
            out.Line(text);
            return;
        }
        for (int col = 0; col < ListedTextColumns; ++col) {
            text += col == 0 ? "{" : ",";
            text += JsonKeys[col];
            text += JsonString(Utf8OfGameText(row[col]));
        }
        text += '}';
        out.Line(text);
    };
    try {
        RunHeadlessBuild(*data, order, rows);
    } catch (const EOutputError&) {
        throw;
    } catch (const EQuillError& e) {
        out.Flush();
        line.Message(Escaped(Utf8OfGameText(WithClosingPeriod(e.what()))));
        return ExitProblems;
    }
    out.Flush();
    return ExitFine;
}

int RunTool(const QStringList& arguments, const ToolStreams& streams) {
    const QString command = arguments.size() > 1 ? arguments[1] : QString();
    try {
        if (command == QStringLiteral("--help") || command == QStringLiteral("-h")) {
            return PrintText(streams, std::string(GeneralUsage) + IconCommandsUsage);
        }
        if (command == QStringLiteral("--version")) {
            return PrintText(streams, "quillmark-tool " QUILLMARK_VERSION "\n");
        }
        if (command == QStringLiteral("help")) {
            return RunHelp(arguments, streams);
        }
        const int code = RunCommand(command, arguments, streams);
        return code >= 0 ? code : UnknownCommand(command, streams);
    } catch (const EOutputError& e) {
        std::fprintf(streams.Err, "quillmark-tool: %s: %s\n", Escaped(e.Path()).c_str(),
                     WithClosingPeriod(e.Reason()).c_str());
        return ExitOutput;
    }
}

} // namespace qm::tool
