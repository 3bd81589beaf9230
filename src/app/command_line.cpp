#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <string>

#include "listing/listing_order.h"

namespace qm {

namespace {

const QString ChooseFolderOption = QStringLiteral("choose-folder");
const QString ScreenshotOption = QStringLiteral("screenshot");
const QString SortOption = QStringLiteral("sort");
const QString ViewOption = QStringLiteral("view");

ParsedCommandLine Usage(QString error) {
    ParsedCommandLine parsed;
    parsed.What = ParsedCommandLine::Outcome::Usage;
    parsed.Error = std::move(error);
    return parsed;
}

} // namespace

void DeclareOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Lists the equipment of a Vostrel game folder and draws its unit icons."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        {ChooseFolderOption, QStringLiteral("Ask for the game folder before loading it.")});
    parser.addOption({ScreenshotOption,
                      QStringLiteral("Without a display: load, press GO, write the window's "
                                     "picture to <file> (PNG) and exit."),
                      QStringLiteral("file")});
    parser.addOption({SortOption,
                      QStringLiteral("With --screenshot: the sort order, class or icon."),
                      QStringLiteral("order"), QStringLiteral("class")});
    parser.addOption({ViewOption,
                      QStringLiteral("With --screenshot: the icon view to show, 1 to 9."),
                      QStringLiteral("n"), QStringLiteral("1")});
    parser.addPositionalArgument(
        QStringLiteral("folder"),
        QStringLiteral("The game folder to read (default: the working folder)."),
        QStringLiteral("[FOLDER]"));
}

// Checks run in a fixed order, and the first failure returns Usage with its message: parse errors
// first, then help and version, which skip every later check, then the folder count, the option
// pairings, the sort and view values and last the folder on disk.
ParsedCommandLine ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments) {
    if (!parser.parse(arguments)) {
        return Usage(parser.errorText());
    }
    ParsedCommandLine parsed;
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        parsed.What = ParsedCommandLine::Outcome::Help;
        return parsed;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parsed.What = ParsedCommandLine::Outcome::Version;
        return parsed;
    }

    StartOptions& options = parsed.Options;
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        return Usage(QStringLiteral("Only one folder can be given."));
    }
    options.ChooseFolder = parser.isSet(ChooseFolderOption);
    options.Screenshot = parser.value(ScreenshotOption);
    // Catches an option given with an empty value, for example --screenshot= , which would
    // otherwise leave Screenshot empty and silently mean no screenshot.
    if (parser.isSet(ScreenshotOption) && options.Screenshot.isEmpty()) {
        return Usage(QStringLiteral("--screenshot needs a file name."));
    }
    const bool screenshot = !options.Screenshot.isEmpty();
    // Uses isSet rather than the values, so the defaults "class" and "1" never trip this check;
    // only options written out on the command line do.
    if (!screenshot && (parser.isSet(SortOption) || parser.isSet(ViewOption))) {
        return Usage(QStringLiteral("--sort and --view go with --screenshot."));
    }
    // Nobody could answer a folder dialog on the offscreen platform.
    if (screenshot && options.ChooseFolder) {
        return Usage(QStringLiteral("--choose-folder cannot go with --screenshot."));
    }

    ListingOrder order;
    std::string sortError;
    // With no --sort given, the value is the declared default "class", so this succeeds; the
    // message for a bad word comes from ParseListingOrder itself.
    if (!ParseListingOrder(parser.value(SortOption).toStdString(), order, sortError)) {
        return Usage(QString::fromStdString(sortError));
    }
    options.SortIndex = ListingOrderItem(order);
    bool number = false;
    // toInt fails on non-numbers, and number catches that; an omitted --view reads the default "1"
    // and passes.
    options.View = parser.value(ViewOption).toInt(&number);
    if (!number || options.View < 1 || options.View > 9) {
        return Usage(QStringLiteral("--view takes a number from 1 to 9, not %1.")
                         .arg(parser.value(ViewOption)));
    }

    if (!folders.isEmpty()) {
        options.Folder = folders.front();
        const QFileInfo folder(options.Folder);
        if (!folder.exists()) {
            return Usage(QStringLiteral("No such folder: %1").arg(options.Folder));
        }
        if (!folder.isDir()) {
            return Usage(QStringLiteral("Not a folder: %1").arg(options.Folder));
        }
        // For a folder, the executable bit means permission to enter it, which the later file
        // loads need.
        if (!folder.isExecutable()) {
            return Usage(QStringLiteral("Cannot enter the folder: %1").arg(options.Folder));
        }
    }
    return parsed;
}

// Parses the arguments on its own throwaway parser, so it can run before any application object
// exists, and decides from the outcome whether to use the offscreen platform.
bool UseOffscreenPlatform(const QStringList& arguments, bool displayPresent) {
    QCommandLineParser parser;
    DeclareOptions(parser);
    const ParsedCommandLine parsed = ParseCommandLine(parser, arguments);
    switch (parsed.What) {
    case ParsedCommandLine::Outcome::Help:
    case ParsedCommandLine::Outcome::Version:
        // Help and version only print text, so they never need a display.
        return true;
    case ParsedCommandLine::Outcome::Usage:
        // A usage error still shows a message; it goes offscreen only when no display is present.
        return !displayPresent;
    case ParsedCommandLine::Outcome::Run:
        break;
    }
    // A normal run goes offscreen only for --screenshot, which by the checks above has a non-empty
    // file name.
    return !parsed.Options.Screenshot.isEmpty();
}

} // namespace qm
