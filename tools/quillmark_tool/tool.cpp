#include "tool.h"

#include <QCommandLineParser>
#include <QString>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "data/errors.h"
#include "data/game_data.h"
#include "data/text.h"
#include "data/win1252.h"
#include "export_all.h"
#include "game_check.h"
#include "listing/headless.h"
#include "picture_file.h"

namespace qm::tool {

namespace {

constexpr int ExitProblem = 1;
constexpr int ExitUsage = 2;
constexpr int ExitLoad = 2;

const char* const GeneralUsage =
    "Usage: quillmark-tool COMMAND [options] [arguments]\n"
    "Checks, lists and exports the icons of a Vostrel game folder.\n"
    "\n"
    "Commands:\n"
    "  list        the listing \"GO\" builds, one row per line\n"
    "  check       every problem of a game folder, one per line\n"
    "  export      one icon's nine views as a PNG picture\n"
    "  export-all  every icon as a PNG picture, with a contact sheet\n"
    "\n"
    "Run \"quillmark-tool COMMAND --help\" for the options of a command.\n";

QByteArray Utf8(std::string_view bytes) {
    return QByteArray::fromStdString(Windows1252ToUtf8(bytes));
}

void WriteLine(std::FILE* out, const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), out);
    std::fputc('\n', out);
}

// A command's parser. The command word is its first positional argument, so
// that the parser takes the command line whole and its usage names it.
class CommandLine {
public:
    CommandLine(const char* command, const char* summary, const char* description)
        : command_(command) {
        parser_.setApplicationDescription(QString::fromUtf8(description));
        parser_.addHelpOption();
        parser_.addPositionalArgument(QString::fromLatin1(command), QString::fromUtf8(summary),
                                      QString::fromLatin1(command));
    }

    QCommandLineParser& Parser() { return parser_; }

    void AddScaleOption() { parser_.addOption(scale_); }

    // Qt's usage line names the program as started and puts the options
    // before the command; show the command first, under the tool's name.
    QString HelpText() const {
        QString text = parser_.helpText();
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        const QString usage = QStringLiteral("Usage: quillmark-tool ") +
                              QString::fromLatin1(command_) + QStringLiteral(" [options]");
        const QString optionsThenCommand =
            QStringLiteral(" [options] ") + QString::fromLatin1(command_);
        const qsizetype at = text.indexOf(optionsThenCommand);
        if (at >= 0 && at < end) {
            text.replace(0, at + optionsThenCommand.size(), usage);
        }
        return text;
    }

    // Parses; -1 to go on, else the exit code (help printed, or a usage error).
    int Parse(const QStringList& arguments, int minArguments, int maxArguments) {
        if (!parser_.parse(arguments)) {
            return UsageError(parser_.errorText());
        }
        if (parser_.isSet(QStringLiteral("help")) || parser_.isSet(QStringLiteral("help-all"))) {
            std::fputs(HelpText().toUtf8().constData(), stdout);
            return 0;
        }
        const int count = static_cast<int>(parser_.positionalArguments().size()) - 1;
        if (count < minArguments) {
            return UsageError(QStringLiteral("Missing arguments."));
        }
        if (count > maxArguments) {
            return UsageError(QStringLiteral("Too many arguments."));
        }
        if (parser_.optionNames().contains(QStringLiteral("scale"))) {
            bool ok = false;
            scaleValue_ = parser_.value(scale_).toInt(&ok);
            if (!ok || scaleValue_ < MinScale || scaleValue_ > MaxScale) {
                return UsageError(QStringLiteral("The scale must be a whole number from %1 to %2.")
                                      .arg(MinScale)
                                      .arg(MaxScale));
            }
        }
        return -1;
    }

    // Positional argument i after the command word, or fallback.
    QString Argument(int i, const QString& fallback = {}) const {
        const QStringList positional = parser_.positionalArguments();
        return i + 1 < positional.size() ? positional[i + 1] : fallback;
    }
    int Scale() const { return scaleValue_; }

    int UsageError(const QString& message) const {
        std::fprintf(stderr, "quillmark-tool %s: %s\n\n%s", command_, message.toUtf8().constData(),
                     HelpText().toUtf8().constData());
        return ExitUsage;
    }

    // A failed load, shown as the viewer's error display words it.
    int LoadError(const std::string& message) const {
        std::fprintf(stderr, "quillmark-tool %s: %s\n", command_,
                     Utf8(WithClosingPeriod(message)).constData());
        return ExitLoad;
    }

    const char* Command() const { return command_; }

private:
    const char* command_;
    QCommandLineParser parser_;
    QCommandLineOption scale_{QStringLiteral("scale"),
                              QStringLiteral("Scale every pixel by a whole factor K (1 to 8)."),
                              QStringLiteral("K"), QStringLiteral("1")};
    int scaleValue_ = 1;
};

std::string FolderArgument(const CommandLine& line) {
    return line.Argument(0).toStdString();
}

int RunList(const QStringList& arguments) {
    CommandLine line("list", "the listing as text",
                     "Prints the listing that \"GO\" builds, one row per line: number, "
                     "class, country, unit name and icon name, separated by tabs.");
    const QCommandLineOption sort(QStringLiteral("sort"),
                                  QStringLiteral("The order: class (\"Class, Country, Name\", the "
                                                 "default) or icon (\"Icon, Country, Name\")."),
                                  QStringLiteral("class|icon"), QStringLiteral("class"));
    line.Parser().addOption(sort);
    line.Parser().addPositionalArgument(
        QStringLiteral("FOLDER"), QStringLiteral("The game folder (default: the working folder)."),
        QStringLiteral("[FOLDER]"));
    if (const int code = line.Parse(arguments, 0, 1); code >= 0) {
        return code;
    }
    ListingOrder order;
    std::string sortError;
    if (!ParseListingOrder(line.Parser().value(sort).toStdString(), order, sortError)) {
        return line.UsageError(QString::fromStdString(sortError));
    }

    auto data = std::make_unique<GameData>(); // large: keep it off the stack
    data->DataFolder = FolderArgument(line);
    try {
        data->StartupLoad();
    } catch (const EQuillError& e) {
        return line.LoadError(e.what());
    }

    HeadlessGrid rows;
    QByteArray text;
    rows.OnRow = [&text](int, const HeadlessGrid::RowTexts& row) {
        text.clear();
        for (int col = 0; col < ListedTextColumns; ++col) {
            if (col > 0) {
                text += '\t';
            }
            text += Utf8(row[col]);
        }
        WriteLine(stdout, text);
    };
    try {
        RunHeadlessBuild(*data, order, rows);
    } catch (const EQuillError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "quillmark-tool list: %s\n",
                     Utf8(WithClosingPeriod(e.what())).constData());
        return ExitProblem;
    }
    return 0;
}

int RunCheck(const QStringList& arguments) {
    CommandLine line("check", "the problems of a game folder",
                     "Prints every problem of a game folder, one per line: kind, equipment slot, "
                     "number label, icon name and detail, separated by tabs. A summary goes to "
                     "standard error. Exit code 0 without problems, 1 with one or more.");
    line.Parser().addPositionalArgument(
        QStringLiteral("FOLDER"), QStringLiteral("The game folder (default: the working folder)."),
        QStringLiteral("[FOLDER]"));
    if (const int code = line.Parse(arguments, 0, 1); code >= 0) {
        return code;
    }
    auto data = std::make_unique<GameData>();
    data->DataFolder = FolderArgument(line);
    const std::vector<Problem> problems = CheckGameFolder(*data);

    std::array<int, ProblemKinds.size()> counts{};
    for (const Problem& p : problems) {
        WriteLine(stdout, Utf8(std::string(p.Kind) + '\t' + p.Slot + '\t' + p.Label + '\t' +
                               p.IconName + '\t' + p.Detail));
        for (std::size_t k = 0; k < ProblemKinds.size(); ++k) {
            counts[k] += ProblemKinds[k] == p.Kind;
        }
    }
    std::fflush(stdout);
    if (problems.empty()) {
        std::fputs("quillmark-tool check: no problems\n", stderr);
        return 0;
    }
    std::string summary =
        std::to_string(problems.size()) + (problems.size() == 1 ? " problem:" : " problems:");
    const char* separator = " ";
    for (std::size_t k = 0; k < ProblemKinds.size(); ++k) {
        if (counts[k]) {
            summary += separator + std::string(ProblemKinds[k]) + ' ' + std::to_string(counts[k]);
            separator = ", ";
        }
    }
    std::fprintf(stderr, "quillmark-tool check: %s\n", summary.c_str());
    return ExitProblem;
}

// The folder that holds the archive: the argument itself, or the folder of
// the vostrel.dat it names. -1 to go on, else the exit code.
int ArchiveFolder(const CommandLine& line, const QString& argument, std::string& folder) {
    namespace fs = std::filesystem;
    const std::string text = argument.toStdString();
    const fs::path path(text);
    std::error_code error;
    if (fs::is_directory(path, error)) {
        folder = text;
    } else if (!fs::exists(path, error)) {
        std::fprintf(stderr, "quillmark-tool %s: archive not found: %s\n", line.Command(),
                     text.c_str());
        return ExitLoad;
    } else if (path.filename() == ArchiveFileName) {
        folder = path.parent_path().string(); // empty: the working folder
    } else {
        std::fprintf(stderr,
                     "quillmark-tool %s: the archive must be named %s; give that file or its "
                     "folder: %s\n",
                     line.Command(), ArchiveFileName, text.c_str());
        return ExitLoad;
    }
    return -1;
}

int RunExport(const QStringList& arguments) {
    CommandLine line("export", "one icon as a picture",
                     "Writes the nine views of one icon side by side as a PNG picture, "
                     "each in a silver 94 x 50 cell, drawn as the viewer draws them.");
    line.AddScaleOption();
    line.Parser().addPositionalArgument(QStringLiteral("ARCHIVE"),
                                        QStringLiteral("The game folder, or its vostrel.dat."),
                                        QStringLiteral("ARCHIVE-OR-FOLDER"));
    line.Parser().addPositionalArgument(
        QStringLiteral("ICON"),
        QStringLiteral("The icon's name as the grid shows it; a trailing .SHP is allowed."));
    line.Parser().addPositionalArgument(QStringLiteral("OUT.png"),
                                        QStringLiteral("The picture to write."));
    if (const int code = line.Parse(arguments, 3, 3); code >= 0) {
        return code;
    }
    std::string folder;
    const std::string archiveShown = line.Argument(0).toStdString();
    if (const int code = ArchiveFolder(line, line.Argument(0), folder); code >= 0) {
        return code;
    }
    std::string icon = UnicodeToWindows1252(line.Argument(1).toStdU16String());
    if (std::string_view name; IconNameOfEntry(icon, name)) {
        icon.resize(name.size());
    }
    if (icon.empty()) {
        return line.UsageError(QStringLiteral("No icon name given."));
    }
    const QString iconShown =
        QString::fromStdString(Windows1252ToUtf8(icon) + std::string(IconSuffix));

    auto data = std::make_unique<GameData>();
    data->DataFolder = folder;
    try {
        data->OpenArchive();
    } catch (const EQuillError& e) {
        return line.LoadError("cannot read archive " + archiveShown + ": " + e.what());
    }
    bool found = false;
    try {
        found = data->FetchIcon(icon);
    } catch (const EQuillError& e) {
        std::fprintf(stderr, "quillmark-tool export: cannot read icon %s: %s\n",
                     iconShown.toUtf8().constData(), WithClosingPeriod(e.what()).c_str());
        return ExitProblem;
    }
    if (!found) {
        std::fprintf(stderr, "quillmark-tool export: no icon %s in archive %s\n",
                     iconShown.toUtf8().constData(), archiveShown.c_str());
        return ExitProblem;
    }
    // A refused image gives a strip of plain silver cells, as the grid shows it.
    auto picture = std::make_unique<StripPicture>(line.Scale());
    picture->Paint(data->IconImage());
    std::string error;
    if (!picture->Save(line.Argument(2), error)) {
        std::fprintf(stderr, "quillmark-tool export: cannot write %s: %s\n",
                     line.Argument(2).toUtf8().constData(), error.c_str());
        return ExitProblem;
    }
    return 0;
}

int RunExportAll(const QStringList& arguments) {
    CommandLine line("export-all", "every icon as a picture",
                     "Writes one picture per icon of the archive into OUTDIR, named after the "
                     "icon in capitals (AB12.png), and OUTDIR/index.html, a contact sheet of "
                     "them all with the units that use each.");
    line.AddScaleOption();
    line.Parser().addPositionalArgument(QStringLiteral("ARCHIVE"),
                                        QStringLiteral("The game folder, or its vostrel.dat."),
                                        QStringLiteral("ARCHIVE-OR-FOLDER"));
    line.Parser().addPositionalArgument(
        QStringLiteral("OUTDIR"), QStringLiteral("The folder to write into; created if missing."));
    if (const int code = line.Parse(arguments, 2, 2); code >= 0) {
        return code;
    }
    ExportAllOptions options;
    if (const int code = ArchiveFolder(line, line.Argument(0), options.GameFolder); code >= 0) {
        return code;
    }
    options.ArchiveShown = line.Argument(0).toStdString();
    options.OutDir = line.Argument(1).toStdString();
    options.Scale = line.Scale();
    options.Progress = ::isatty(STDERR_FILENO) != 0;
    return ExportAll(options, stderr);
}

} // namespace

int RunTool(const QStringList& arguments) {
    const QString command = arguments.size() > 1 ? arguments[1] : QString();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h")) {
        std::fputs(GeneralUsage, stdout);
        return 0;
    }
    if (command == QStringLiteral("list")) {
        return RunList(arguments);
    }
    if (command == QStringLiteral("check")) {
        return RunCheck(arguments);
    }
    if (command == QStringLiteral("export")) {
        return RunExport(arguments);
    }
    if (command == QStringLiteral("export-all")) {
        return RunExportAll(arguments);
    }
    if (command.isEmpty()) {
        std::fputs("quillmark-tool: no command given\n\n", stderr);
    } else {
        std::fprintf(stderr, "quillmark-tool: unknown command \"%s\"\n\n",
                     command.toUtf8().constData());
    }
    std::fputs(GeneralUsage, stderr);
    return ExitUsage;
}

} // namespace qm::tool
