#include "icon_commands.h"

#include <QFile>
#include <filesystem>
#include <memory>

#include "app/error_display.h"
#include "app/win1252.h"
#include "command_args.h"
#include "data/game_data.h"
#include "diff.h"
#include "gif.h"
#include "output_file.h"
#include "pack.h"
#include "sheet.h"

namespace qm::tool {

const char* const IconCommandsUsage =
    "\n"
    "Commands that put an edited icon back:\n"
    "  export --sheet  one icon as an editable sheet (see \"import\")\n"
    "  export --gif    one icon's nine views as an animated GIF\n"
    "  import      an edited sheet as an icon image (.shp)\n"
    "  pack        a new archive with entries put, replaced or removed\n"
    "  diff        what changed between two archives or game folders\n";

namespace {

const char* const ExportSheetHelp =
    "Usage: quillmark-tool export --sheet ARCHIVE-OR-FOLDER ICON OUT.png\n"
    "Writes an icon as an editable sheet: an RGBA PNG of its nine frames side by side in\n"
    "equal cells, each painted pixel in its palette colour, every other pixel transparent.\n"
    "A text chunk keeps the cell size, the origin's place and the image's unused fields,\n"
    "so that \"import\" of the untouched sheet gives an image that draws the same.\n"
    "\n"
    "Arguments:\n"
    "  ARCHIVE-OR-FOLDER  the game folder, or an archive file under any name\n"
    "  ICON               the icon's name as the grid shows it (ICON.SHP is fetched)\n"
    "  OUT.png            the sheet to write\n"
    "\n"
    "Options:\n"
    "  -h, --help         this text\n";

const char* const ImportHelp =
    "Usage: quillmark-tool import [--nearest] [--origin X,Y] SHEET.png OUT.shp\n"
    "Encodes a sheet as an icon image of nine frames, each row in the fewest bytes.\n"
    "Every opaque pixel must have a palette colour (of equal colours the lowest index is\n"
    "taken); other colours and partly transparent pixels are listed (the first ten, and\n"
    "how many in all) and nothing is written. Exit 0 written, 1 refused, 2 usage,\n"
    "3 the sheet cannot be read, 4 the output cannot be written.\n"
    "\n"
    "Options:\n"
    "  --nearest          map other colours to the nearest palette colour and say how\n"
    "                     many were changed; pixels under half opaque become unpainted\n"
    "  --origin X,Y       where the origin lies in each cell of a sheet without the\n"
    "                     text chunk (default 2,2, as in the grid)\n"
    "  -h, --help         this text\n";

// The sheet export: nothing but the flag and the three arguments.
int RunExportSheet(const QStringList& arguments) {
    CommandArgs line("export --sheet", ExportSheetHelp);
    line.Parser().addOption(QCommandLineOption(QStringLiteral("sheet")));
    if (const int code = line.Parse(arguments, 3, 3); code >= 0) {
        return code;
    }
    const std::string archive = QFile::encodeName(line.Argument(0)).toStdString();
    const std::string out = QFile::encodeName(line.Argument(2)).toStdString();
    std::string icon;
    if (!EncodeWindows1252(line.Argument(1), icon) || icon.empty()) {
        return line.UsageError(QStringLiteral("the icon name must be Windows-1252 text"));
    }
    auto data = std::make_unique<GameData>();
    try {
        OpenArchiveArgument(*data, archive);
    } catch (const EQuillError& e) {
        return line.Fail(ExitCannotRead, archive + ": " + WithClosingPeriod(e.what()));
    }
    const std::string entry = line.Argument(1).toStdString() + ".SHP";
    QByteArray png;
    try {
        if (!data->FetchIcon(icon)) {
            return line.Fail(ExitProblems, "no entry " + entry + " in " + archive);
        }
        png = SheetPng(MakeSheet(data->IconImage()));
    } catch (const EQuillError& e) {
        return line.Fail(ExitProblems, entry + ": " + WithClosingPeriod(e.what()));
    }
    if (SameFile(out, data->ArchiveFile.Name())) {
        return line.Fail(ExitCannotWrite, "will not write over the archive " + out);
    }
    try {
        WriteOutputFile(out, png.constData(), static_cast<std::size_t>(png.size()));
    } catch (const EOutputError& e) {
        return line.Fail(ExitCannotWrite, e.what());
    }
    return ExitFine;
}

int RunImport(const QStringList& arguments) {
    CommandArgs line("import", ImportHelp);
    const QCommandLineOption nearest(QStringLiteral("nearest"));
    const QCommandLineOption origin(QStringLiteral("origin"), QString(), QStringLiteral("X,Y"));
    line.Parser().addOption(nearest);
    line.Parser().addOption(origin);
    if (const int code = line.Parse(arguments, 2, 2); code >= 0) {
        return code;
    }
    ImportOptions options;
    options.Nearest = line.Parser().isSet(nearest);
    if (line.Parser().isSet(origin)) {
        options.OriginGiven = true;
        if (!ParsePoint(line.Parser().value(origin), options.OriginX, options.OriginY)) {
            return line.UsageError(QStringLiteral("--origin wants two whole numbers, X,Y"));
        }
    }
    const std::string sheetPath = QFile::encodeName(line.Argument(0)).toStdString();
    const std::string out = QFile::encodeName(line.Argument(1)).toStdString();
    QFile file(line.Argument(0));
    if (!file.open(QIODevice::ReadOnly)) {
        return line.Fail(ExitCannotRead,
                         "cannot read " + sheetPath + ": " + file.errorString().toStdString());
    }
    const QByteArray png = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return line.Fail(ExitCannotRead,
                         "cannot read " + sheetPath + ": " + file.errorString().toStdString());
    }
    std::vector<std::uint8_t> image;
    try {
        const ImportedSheet sheet = ReadSheet(png, options);
        if (sheet.StrayCount > 0 && !options.Nearest) {
            for (const StrayPixel& pixel : sheet.Strays) {
                line.Note(sheetPath + ": " + DescribeStray(pixel));
            }
            return line.Fail(ExitProblems, sheetPath + ": " + std::to_string(sheet.StrayCount) +
                                               (sheet.StrayCount == 1 ? " pixel" : " pixels") +
                                               " in all without a palette colour; nothing "
                                               "written (--nearest maps them)");
        }
        if (sheet.Changed > 0) {
            line.Note(sheetPath + ": " + std::to_string(sheet.Changed) +
                      (sheet.Changed == 1 ? " pixel" : " pixels") +
                      " changed to the nearest palette colour");
        }
        image = EncodeSheet(sheet);
    } catch (const EQuillError& e) {
        return line.Fail(ExitProblems, sheetPath + ": " + e.what());
    }
    if (image.size() > IconBufferSize) {
        line.Note(out + ": " + std::to_string(image.size()) +
                  " bytes, more than the viewer's 100000-byte icon buffer; pack refuses it");
    }
    if (SameFile(out, sheetPath)) {
        return line.Fail(ExitCannotWrite, "will not write over the sheet " + out);
    }
    try {
        WriteOutputFile(out, image.data(), image.size());
    } catch (const EOutputError& e) {
        return line.Fail(ExitCannotWrite, e.what());
    }
    return ExitFine;
}

} // namespace

void OpenArchiveArgument(GameData& data, const std::string& argument) {
    std::error_code error;
    if (std::filesystem::is_directory(argument, error)) {
        data.DataFolder = argument;
        data.ArchivePath.clear();
    } else {
        data.ArchivePath = argument;
    }
    data.OpenArchive();
}

int RunIconCommand(const QStringList& arguments) {
    const QString command = arguments.size() > 1 ? arguments[1] : QString();
    if (command == QStringLiteral("import")) {
        return RunImport(arguments);
    }
    if (command == QStringLiteral("pack")) {
        return RunPack(arguments);
    }
    if (command == QStringLiteral("diff")) {
        return RunDiff(arguments);
    }
    if (command == QStringLiteral("export")) {
        if (arguments.contains(QStringLiteral("--sheet"))) {
            return RunExportSheet(arguments);
        }
        if (arguments.contains(QStringLiteral("--gif"))) {
            return RunExportGif(arguments);
        }
    }
    return -1;
}

} // namespace qm::tool
