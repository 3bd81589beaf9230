/*
 * Runs the commands that return an edited icon to the game: import, pack, diff and the export of a
 * sheet or GIF, through RunIconCommand. The export commands follow one path. AddIconArguments
 * declares the archive, icon and output arguments. CommandLine::Parse either returns an exit code
 * or -1 to go on. FetchIconArgument loads the icon into the GameData's icon buffer. The bytes are
 * then encoded, and WriteOutput writes them without ever overwriting the input. Each step returns
 * at the first failure with its exit code, after printing the message.
 */
#include "icon_commands.h"

#include <QFile>
#include <memory>

#include "commands.h"
#include "data/text.h"
#include "diff.h"
#include "export/sheet.h"
#include "gif.h"
#include "pack.h"
#include "tool_output.h"

namespace qm::tool {

// Appended to the tool's general usage. Its lines should name the same commands that
// RunIconCommand dispatches.
const char* const IconCommandsUsage =
    "\n"
    "Commands that put an edited icon back:\n"
    "  export --sheet  one icon as an editable sheet, for \"import\"\n"
    "  export --gif    one icon's nine views as an animated GIF\n"
    "  import      an edited sheet as an icon image (.shp)\n"
    "  pack        a new archive with entries put, replaced or removed\n"
    "  diff        what changed between two archives or game folders\n";

namespace {

// Builds a sheet from the fetched icon image and writes its PNG bytes. A read or encoding failure
// prints the entry name with the error and exits with ExitProblems, and nothing is written.
int RunExportSheet(const QStringList& arguments, const ToolStreams& streams) {
    CommandLine line("export", "one icon as an editable sheet",
                     "With --sheet: writes an icon as an editable sheet, an RGBA PNG of its nine "
                     "frames side by side in equal cells, every painted pixel in its palette "
                     "colour and every other pixel transparent. A text chunk keeps the cell "
                     "size, the origin's place in the cell and the image's unused fields, so "
                     "that \"import\" of the untouched sheet gives an image that draws the same.",
                     streams);
    line.Parser().addOption(
        QCommandLineOption(QStringLiteral("sheet"), QStringLiteral("Write an editable sheet.")));
    AddIconArguments(line, "OUT.png", "The sheet to write.");
    // A minimum and maximum of 3 require exactly the three positional arguments: ARCHIVE, ICON and
    // OUT.png.
    if (const int code = line.Parse(arguments, 3, 3); code >= 0) {
        return code;
    }
    auto data = std::make_unique<GameData>();
    std::string archive;
    std::string entry;
    if (const int code = FetchIconArgument(line, *data, archive, entry); code >= 0) {
        return code;
    }
    std::vector<std::uint8_t> png;
    try {
        png = SheetPng(MakeSheet(data->IconImage()));
    } catch (const EQuillError& e) {
        line.Message(entry + ": " + WithClosingPeriod(e.what()));
        return ExitProblems;
    }
    // Argument 2 is OUT, by the order AddIconArguments declares. The archive path is passed as the
    // input, so the sheet can never be written over the archive it came from.
    const std::string out = line.Argument(2).toStdString();
    return WriteOutput(line, archive, out,
                       std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

// Reads a whole PNG file and turns it into sheet pixels. It refuses stray colours unless --nearest
// is set, encodes the result as an icon image and writes it, following the exit codes listed in
// the help text.
int RunImport(const QStringList& arguments, const ToolStreams& streams) {
    CommandLine line("import", "an edited sheet as an icon image",
                     "Encodes a sheet as an icon image of nine frames, each row in the fewest "
                     "bytes. Every opaque pixel must have a palette colour (of equal colours the "
                     "lowest index is taken); other colours and partly transparent pixels are "
                     "listed (the first ten, and how many in all) and nothing is written. "
                     "Exit code 0 written, 1 refused, 2 usage, 3 the sheet cannot be read, "
                     "4 the output cannot be written.",
                     streams);
    const QCommandLineOption nearest(
        QStringLiteral("nearest"),
        QStringLiteral("Map other colours to the nearest palette colour and say how many were "
                       "changed; pixels less than half opaque become unpainted."));
    const QCommandLineOption origin(
        QStringLiteral("origin"),
        QStringLiteral("Where the origin lies in each cell of a sheet without the text chunk "
                       "(default 2,2, as in the grid)."),
        QStringLiteral("X,Y"));
    line.Parser().addOption(nearest);
    line.Parser().addOption(origin);
    line.Parser().addPositionalArgument(QStringLiteral("SHEET.png"),
                                        QStringLiteral("The sheet to read."));
    line.Parser().addPositionalArgument(QStringLiteral("OUT.shp"),
                                        QStringLiteral("The icon image to write."));
    if (const int code = line.Parse(arguments, 2, 2); code >= 0) {
        return code;
    }
    ImportOptions options;
    options.Nearest = line.Parser().isSet(nearest);
    // OriginGiven is set only when --origin appears. A malformed value is a usage error, exit code
    // 2 by the help text.
    if (line.Parser().isSet(origin)) {
        options.OriginGiven = true;
        if (!ParsePoint(line.Parser().value(origin), options.OriginX, options.OriginY)) {
            return line.UsageError(QStringLiteral("--origin wants two whole numbers, X,Y."));
        }
    }
    const std::string sheetPath = line.Argument(0).toStdString();
    const std::string out = line.Argument(1).toStdString();
    // A failure to open and a failure while reading both go through LoadError, exit 3. readAll
    // alone cannot tell a short read from a whole file, so the device's error is checked
    // afterwards.
    QFile file(line.Argument(0));
    if (!file.open(QIODevice::ReadOnly)) {
        return line.LoadError(sheetPath, file.errorString().toStdString());
    }
    const QByteArray png = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return line.LoadError(sheetPath, file.errorString().toStdString());
    }
    std::vector<std::uint8_t> image;
    const std::string shown = Escaped(sheetPath);
    try {
        const ImportedSheet sheet =
            ReadSheet({reinterpret_cast<const std::uint8_t*>(png.constData()),
                       static_cast<std::size_t>(png.size())},
                      options);
        // The listed pixels come from Strays, while the total comes from StrayCount, which may be
        // larger. Nothing is encoded or written in this case.
        if (sheet.StrayCount > 0 && !options.Nearest) {
            for (const StrayPixel& pixel : sheet.Strays) {
                line.Message(shown + ": " + DescribeStray(pixel));
            }
            line.Message(shown + ": " + std::to_string(sheet.StrayCount) +
                         (sheet.StrayCount == 1 ? " pixel" : " pixels") +
                         " in all without a palette colour; nothing written (--nearest maps "
                         "them to the nearest).");
            return ExitProblems;
        }
        if (sheet.Changed > 0) {
            line.Message(shown + ": " + std::to_string(sheet.Changed) +
                         (sheet.Changed == 1 ? " pixel" : " pixels") +
                         " changed to the nearest palette colour.");
        }
        image = EncodeSheet(sheet);
    } catch (const EQuillError& e) {
        line.Message(shown + ": " + WithClosingPeriod(e.what()));
        return ExitProblems;
    }
    // This is only a warning: the image is still written, so it can be inspected even though pack
    // would reject it.
    if (image.size() > IconBufferSize) {
        line.Message(Escaped(out) + ": " + std::to_string(image.size()) +
                     " bytes, more than the viewer's 100000-byte icon buffer; pack refuses it.");
    }
    return WriteOutput(line, sheetPath, out,
                       std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

} // namespace

// The declaration order sets the argument indexes the callers use: 0 is the archive or folder, 1
// is the icon and 2 is the output.
void AddIconArguments(CommandLine& line, const char* out, const char* outHelp) {
    line.Parser().addPositionalArgument(
        QStringLiteral("ARCHIVE"),
        QStringLiteral("The game folder, or its archive under any name."),
        QStringLiteral("ARCHIVE-OR-FOLDER"));
    line.Parser().addPositionalArgument(QStringLiteral("ICON"),
                                        QStringLiteral("The icon's name as the grid shows it."));
    line.Parser().addPositionalArgument(QString::fromLatin1(out), QString::fromUtf8(outHelp));
}

// The icon name is converted to Windows-1252 because game texts are stored in that encoding. entry
// is its UTF-8, escaped, with ".SHP" appended, for messages only. The archive path is set before
// the archive is opened, so it is already filled in when opening fails.
int FetchIconArgument(const CommandLine& line, GameData& data, std::string& archive,
                      std::string& entry) {
    const std::string icon = ToWindows1252(line.Argument(1));
    entry = Escaped(Utf8OfGameText(icon) + ".SHP");
    UseGameFiles(data, ArchiveOrFolderArgument(line.Argument(0)));
    archive = data.ArchiveFilePath();
    // LoadStep returns a code of 0 or more when opening the archive fails, and that code is passed
    // straight back.
    if (const int code = LoadStep(line, archive, [&] { data.OpenArchive(); }); code >= 0) {
        return code;
    }
    try {
        // A false return means the archive has no such entry. That is a problem with the data,
        // exit ExitProblems, not a usage error.
        if (!data.FetchIcon(icon)) {
            line.Message("no entry " + entry + " in " + Escaped(archive));
            return ExitProblems;
        }
    } catch (const EQuillError& e) {
        line.Message(Escaped(archive) + ": " + entry + ": " + WithClosingPeriod(e.what()));
        return ExitProblems;
    }
    return -1;
}

// SafeWriter is told the input path first, so that writing to that same path fails. An
// EOutputError becomes OutputError's exit code, and success returns ExitFine.
int WriteOutput(const CommandLine& line, const std::string& input, const std::string& out,
                std::string_view bytes) {
    SafeWriter writer;
    writer.ProtectInput(input);
    try {
        writer.WriteFile(out, bytes);
    } catch (const EOutputError& e) {
        return line.OutputError(e);
    }
    return ExitFine;
}

// There must be exactly one comma. Each half is trimmed and read as a whole number, and both must
// lie strictly between -MaxSheetCell and 2 * MaxSheetCell. For example, "2, 2" gives 2 and 2,
// while "2,2,2" and "2,x" both return false.
bool ParsePoint(const QString& text, int& x, int& y) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) {
        return false;
    }
    bool okX = false;
    bool okY = false;
    x = parts[0].trimmed().toInt(&okX);
    y = parts[1].trimmed().toInt(&okY);
    return okX && okY && x > -MaxSheetCell && x < 2 * MaxSheetCell && y > -MaxSheetCell &&
           y < 2 * MaxSheetCell;
}

// arguments[1] names the command; with no second argument the command is empty and the result is
// -1.
int RunIconCommand(const QStringList& arguments, const ToolStreams& streams) {
    const QString command = arguments.size() > 1 ? arguments[1] : QString();
    if (command == QStringLiteral("import")) {
        return RunImport(arguments, streams);
    }
    if (command == QStringLiteral("pack")) {
        return RunPack(arguments, streams);
    }
    if (command == QStringLiteral("diff")) {
        return RunDiff(arguments, streams);
    }
    // export is claimed only when --sheet or --gif appears anywhere in the arguments. --sheet is
    // checked first, so it wins when both are present. Any other export returns -1 and is left to
    // the caller.
    if (command == QStringLiteral("export")) {
        if (arguments.contains(QStringLiteral("--sheet"))) {
            return RunExportSheet(arguments, streams);
        }
        if (arguments.contains(QStringLiteral("--gif"))) {
            return RunExportGif(arguments, streams);
        }
    }
    return -1;
}

} // namespace qm::tool
