// quillmark-tool export: one icon's views as a PNG picture.

#include <memory>
#include <string>
#include <unistd.h>

#include "check/game_check.h"
#include "commands.h"
#include "data/archive.h"
#include "data/errors.h"
#include "data/text.h"
#include "export/picture_file.h"
#include "export_all.h"
#include "tool_output.h"

namespace qm::tool {

namespace {

// OUT.png -> OUT-3.png; a name without ".png" gets "-3" at its end.
std::string FramePath(const std::string& path, int frame) {
    const std::string suffix = ".png";
    const std::string number = "-" + std::to_string(frame);
    if (path.size() > suffix.size() &&
        QString::fromStdString(path.substr(path.size() - suffix.size()))
                .compare(QString::fromStdString(suffix), Qt::CaseInsensitive) == 0) {
        return path.substr(0, path.size() - suffix.size()) + number +
               path.substr(path.size() - suffix.size());
    }
    return path + number;
}

} // namespace

int RunExport(const QStringList& arguments, const ToolStreams& streams) {
    CommandLine line("export", "one icon as a picture",
                     "Writes the nine views of one icon side by side as a PNG picture, "
                     "each in a silver 94 x 50 cell, drawn as the viewer draws them. An image "
                     "the drawer refuses is not written (exit code 1).",
                     streams);
    line.AddScaleOption();
    const QCommandLineOption view(QStringLiteral("view"),
                                  QStringLiteral("Only view N (1 to 9), in one cell."),
                                  QStringLiteral("N"));
    const QCommandLineOption frames(
        QStringLiteral("frames"),
        QStringLiteral("Nine pictures of one view each: OUT-1.png to OUT-9.png."));
    line.AddTransparentOption();
    const QCommandLineOption entry(
        QStringLiteral("entry"),
        QStringLiteral("Export the archive entry NAME (NAME.SHP, any case) instead of ICON; "
                       "the entry .SHP is the one an empty icon field fetches."),
        QStringLiteral("NAME"));
    for (const QCommandLineOption* option : {&view, &frames, &entry}) {
        line.Parser().addOption(*option);
    }
    line.Parser().addPositionalArgument(
        QStringLiteral("ARCHIVE"),
        QStringLiteral("The game folder, or its archive under any name."),
        QStringLiteral("ARCHIVE-OR-FOLDER"));
    line.Parser().addPositionalArgument(
        QStringLiteral("ICON"),
        QStringLiteral("The icon's name exactly as the grid shows it; not with --entry."));
    line.Parser().addPositionalArgument(QStringLiteral("OUT.png"),
                                        QStringLiteral("The picture to write."));
    if (const int code = line.Parse(arguments, 2, 3); code >= 0) {
        return code;
    }
    const bool byEntry = line.Parser().isSet(entry);
    const int positional = byEntry ? 2 : 3;
    if (line.ArgumentCount() != positional) {
        return line.UsageError(line.ArgumentCount() < positional
                                   ? QStringLiteral("Missing arguments.")
                                   : QStringLiteral("Too many arguments; --entry takes the "
                                                    "place of ICON."));
    }
    PictureOptions options;
    options.Scale = line.Scale();
    options.Transparent = line.Transparent();
    int onlyView = 0;
    if (line.Parser().isSet(view)) {
        bool ok = false;
        onlyView = line.Parser().value(view).toInt(&ok);
        if (!ok || onlyView < 1 || onlyView > static_cast<int>(IconFrameCount)) {
            return line.UsageError(QStringLiteral("The view must be a whole number from 1 to 9."));
        }
        if (line.Parser().isSet(frames)) {
            return line.UsageError(QStringLiteral("Give --view or --frames, not both."));
        }
    }
    const bool separate = line.Parser().isSet(frames);
    if (onlyView || separate) {
        options.Frames = 1;
    }

    std::string icon;
    if (byEntry) {
        const std::string name = ToWindows1252(line.Parser().value(entry));
        std::string_view iconPart;
        if (!IconNameOfEntry(name, iconPart)) {
            return line.UsageError(QStringLiteral("The entry must be an icon's: NAME.SHP."));
        }
        icon = iconPart;
    } else {
        icon = ToWindows1252(line.Argument(1));
    }
    const std::string out = line.Argument(positional - 1).toStdString();
    const std::string entryShown = Escaped(Utf8OfGameText(icon) + ".SHP");

    auto data = std::make_unique<GameData>();
    UseGameFiles(*data, ArchiveOrFolderArgument(line.Argument(0)));
    const std::string archive = data->ArchiveFilePath();
    if (const int code = LoadStep(line, archive, [&] { data->OpenArchive(); }); code >= 0) {
        return code;
    }
    try {
        if (!data->FetchIcon(icon)) {
            line.Message("no entry " + entryShown + " in " + Escaped(archive));
            return ExitProblems;
        }
    } catch (const EQuillError& e) {
        line.Message(Escaped(archive) + ": " + entryShown + ": " + WithClosingPeriod(e.what()));
        return ExitProblems;
    }

    SafeWriter writer;
    writer.ProtectInput(archive);
    auto picture = std::make_unique<StripPicture>(options);
    const int first = separate ? 1 : (onlyView ? onlyView : 1);
    const int last = separate ? static_cast<int>(IconFrameCount) : first;
    try {
        for (int frame = first; frame <= last; ++frame) {
            FrameReport report;
            if (!picture->Paint(data->IconImage(), &report, frame)) {
                line.Message(entryShown + ": cannot be drawn: " +
                             DamageText(report, frame, data->IconLength) + "; not written");
                return ExitProblems;
            }
            std::string error;
            const std::string path = separate ? FramePath(out, frame) : out;
            if (!picture->Encode(error)) {
                line.Message(Escaped(path) + ": " + WithClosingPeriod(error));
                return ExitOutput;
            }
            writer.WriteFile(path, ByteSpan(picture->Encoded()));
        }
    } catch (const EOutputError& e) {
        return line.OutputError(e);
    }
    return ExitFine;
}

} // namespace qm::tool

namespace qm::tool {

int RunExportAll(const QStringList& arguments, const ToolStreams& streams) {
    CommandLine line("export-all", "every icon as a picture",
                     "Writes one picture per icon of the archive into OUTDIR, named after the "
                     "icon in capitals (AB12.png), and OUTDIR/index.html, a contact sheet of "
                     "them all with the units that use each. An OUTDIR that holds an earlier "
                     "export is refreshed; any other OUTDIR that is not empty needs --force.",
                     streams);
    line.AddScaleOption();
    const QCommandLineOption force(
        QStringLiteral("force"),
        QStringLiteral("Write into an OUTDIR that holds other files (same names are replaced)."));
    line.AddTransparentOption();
    line.Parser().addOption(force);
    line.Parser().addPositionalArgument(
        QStringLiteral("ARCHIVE"),
        QStringLiteral("The game folder, or its archive under any name."),
        QStringLiteral("ARCHIVE-OR-FOLDER"));
    line.Parser().addPositionalArgument(
        QStringLiteral("OUTDIR"), QStringLiteral("The folder to write into; created if missing."));
    if (const int code = line.Parse(arguments, 2, 2); code >= 0) {
        return code;
    }
    ExportAllOptions options;
    const GameFiles files = ArchiveOrFolderArgument(line.Argument(0));
    options.GameFolder = files.Folder;
    options.ArchivePath = files.Archive;
    options.OutDir = line.Argument(1).toStdString();
    options.Scale = line.Scale();
    options.Force = line.Parser().isSet(force);
    options.Transparent = line.Transparent();
    options.Progress = ::isatty(::fileno(streams.Err)) != 0;
    return ExportAll(options, streams.Err);
}

} // namespace qm::tool
