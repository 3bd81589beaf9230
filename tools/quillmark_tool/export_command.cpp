// quillmark-tool export in its three forms: the views as a PNG picture, an
// editable sheet (--sheet) and an animated GIF (--gif). The form comes from
// the parsed options; each form has its own options, messages and help, and
// "export --help" shows them all. The pictures are export_picture.h's work,
// the sheet and the GIF src/export's.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "argument_text.h"
#include "check/game_check.h"
#include "commands.h"
#include "data/archive.h"
#include "data/errors.h"
#include "data/escaping.h"
#include "data/text.h"
#include "export/gif_encoder.h"
#include "export/sheet.h"
#include "export_picture.h"

namespace qm::tool {

namespace {

// A GIF holds hundredths of a second in 16 bits, and most browsers play a
// delay under 20 ms as about 100 ms: what no viewer shows as asked is refused.
constexpr int MinDelayMs = 20;
constexpr int MaxDelayMs = 655350;
constexpr int DelayStepMs = 10;

void AddArchiveArgument(CommandLine& line) {
    line.AddArgument("ARCHIVE-OR-FOLDER", "The game folder, or its archive under any name.");
}

struct PictureForm {
    explicit PictureForm(const ToolStreams& streams)
        : Line("export", "one icon as a picture",
               "Writes the nine views of one icon side by side as a PNG picture, each in a "
               "silver 94 x 50 cell, drawn as the viewer draws them. An image the drawer refuses "
               "is not written (exit code 1).",
               streams) {
        Line.AddScaleOption();
        Line.AddTransparentOption();
        View = Line.AddOption({{"view"}, "Only view N (1 to 9), in one cell.", "N", {}});
        Frames = Line.AddOption(
            {{"frames"}, "Nine pictures of one view each: OUT-1.png to OUT-9.png.", {}, {}});
        Entry = Line.AddOption({{"entry"},
                                "Export the archive entry NAME (NAME.SHP, any case) instead of "
                                "ICON; the entry .SHP is the one an empty icon field fetches.",
                                "NAME",
                                {}});
        AddArchiveArgument(Line);
        Line.AddArgument("ICON", "The icon's name exactly as the grid shows it; not with --entry.");
        Line.AddArgument("OUT.png", "The picture to write.");
    }

    CommandLine Line;
    CommandLine::OptionId View = 0;
    CommandLine::OptionId Frames = 0;
    CommandLine::OptionId Entry = 0;
};

struct SheetForm {
    explicit SheetForm(const ToolStreams& streams)
        : Line("export", "one icon as an editable sheet",
               "With --sheet: writes an icon as an editable sheet, an indexed PNG in the game's "
               "256 colours of its nine frames side by side, each in the grid's 94 x 50 cell "
               "with the origin at (2, 2) as the grid shows it, grown by the same margin on "
               "every side where a frame reaches past it. Painted pixels keep their colour "
               "byte; the others are transparent. The size alone tells \"import\" the layout, "
               "so a paint program may drop the text chunk, which only keeps the image's "
               "unused fields. The untouched sheet imports to an image that draws the same in "
               "the same colour bytes, and \"pack\" keeps such an entry's own bytes.",
               streams) {
        Line.AddOption({{"sheet"}, "Write an editable sheet.", {}, {}});
        Rgba = Line.AddOption({{"rgba"},
                               "Write an RGBA sheet instead: colours only, so of the palette's "
                               "equal colours (1 and 231, 32 and 63, 88, 96 and 150) import "
                               "takes the lowest index.",
                               {},
                               {}});
        Grow = Line.AddOption({{"grow"},
                               "N more pixels of room on every side of each cell, to paint past "
                               "the grid's cell (0 to " +
                                   std::to_string(MaxSheetMargin) + ").",
                               "N",
                               "0"});
        AddArchiveArgument(Line);
        Line.AddArgument("ICON", "The icon's name as the grid shows it.");
        Line.AddArgument("OUT.png", "The sheet to write.");
    }

    CommandLine Line;
    CommandLine::OptionId Rgba = 0;
    CommandLine::OptionId Grow = 0;
};

struct GifForm {
    explicit GifForm(const ToolStreams& streams)
        : Line("export", "one icon's nine views as an animated GIF",
               "With --gif: writes the nine views of one icon as an animated GIF that turns in "
               "a loop, each view in the grid's silver 94 x 50 cell (or transparent), drawn as "
               "the viewer draws them.",
               streams) {
        Line.AddScaleOption();
        Line.AddOption({{"gif"}, "Write an animated GIF.", {}, {}});
        Line.AddTransparentOption();
        Delay = Line.AddOption({{"delay"},
                                "Milliseconds each view is shown (default 150): a multiple of 10, "
                                "since a GIF counts hundredths of a second, from 20, since most "
                                "browsers show shorter delays as about 100 ms, to 655350.",
                                "MS",
                                std::to_string(DefaultDelayMs)});
        AddArchiveArgument(Line);
        Line.AddArgument("ICON", "The icon's name as the grid shows it.");
        Line.AddArgument("OUT.gif", "The GIF to write.");
    }

    CommandLine Line;
    CommandLine::OptionId Delay = 0;
};

// Whether the line asks for --sheet or --gif, read with the options of every
// form, so that a value is never taken for an option. Errors are left to the
// chosen form's own parse.
enum class ExportForm { Picture, Sheet, Gif };

ExportForm FormOf(const Arguments& arguments, const std::vector<const CommandLine*>& forms) {
    ArgumentParser every;
    for (const CommandLine* form : forms) {
        for (const OptionDefinition& option : form->Parser().Options()) {
            if (!every.Knows(option.Names.front())) {
                every.AddOption(option);
            }
        }
    }
    every.Parse(arguments);
    if (every.IsSet("sheet")) {
        return ExportForm::Sheet;
    }
    return every.IsSet("gif") ? ExportForm::Gif : ExportForm::Picture;
}

// "AB12.SHP", as messages show the entry an icon name fetches.
std::string EntryShown(std::string_view icon) {
    return Escaped(Utf8OfGameText(icon) + std::string(IconSuffix));
}

// Opens the archive that argument names and fetches icon (Windows-1252) into
// data's icon buffer; -1 then, else the exit code, the message printed.
// archive is set for the writes that must not replace it.
int FetchIcon(const CommandLine& line, const std::string& argument, const std::string& icon,
              GameData& data, std::string& archive) {
    UseGameFiles(data, ArchiveOrFolderArgument(argument));
    archive = data.ArchiveFilePath();
    if (const int code = LoadStep(line, archive, [&] { data.OpenArchive(); }); code >= 0) {
        return code;
    }
    try {
        if (!data.FetchIcon(icon)) {
            line.Message("no entry " + EntryShown(icon) + " in " + Escaped(archive));
            return ExitProblems;
        }
    } catch (const EQuillError& e) {
        line.Message(Escaped(archive) + ": " + EntryShown(icon) + ": " +
                     WithClosingPeriod(e.what()));
        return ExitProblems;
    }
    return -1;
}

// OUT.png -> OUT-3.png; a name without ".png" (in any case) gets "-3" at its end.
std::string FramePath(const std::string& path, int frame) {
    const std::string_view suffix = ".png";
    // Appended, not joined with +, which MinGW's GCC 12 takes for an overlap.
    std::string number = "-";
    number += std::to_string(frame);
    if (path.size() > suffix.size()) {
        const std::string tail = path.substr(path.size() - suffix.size());
        bool same = true;
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            const char c =
                tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] + 32) : tail[i];
            same = same && c == suffix[i];
        }
        if (same) {
            return path.substr(0, path.size() - suffix.size()) + number + tail;
        }
    }
    return path + number;
}

int ExportPictures(const CommandLine& line, const std::string& archiveArgument,
                   const std::string& icon, const PictureOptions& options,
                   const std::vector<PictureFile>& files) {
    auto data = std::make_unique<GameData>();
    std::string archive;
    if (const int code = FetchIcon(line, archiveArgument, icon, *data, archive); code >= 0) {
        return code;
    }
    try {
        const PictureFailure failure = WritePictures(data->IconImage(), options, files, archive);
        if (failure.What == PictureFailure::Kind::NotDrawn) {
            line.Message(EntryShown(icon) + ": cannot be drawn: " +
                         DamageText(failure.Report, failure.View, data->IconLength) +
                         "; not written");
            return ExitProblems;
        }
        if (failure.What == PictureFailure::Kind::NotEncoded) {
            line.Message(Escaped(failure.Path) + ": " + WithClosingPeriod(failure.Reason));
            return ExitOutput;
        }
    } catch (const EOutputError& e) {
        return line.OutputError(e);
    }
    return ExitFine;
}

int RunPictureExport(PictureForm& form, const Arguments& arguments) {
    CommandLine& line = form.Line;
    if (const int code = line.Parse(arguments, 2, 3); code >= 0) {
        return code;
    }
    const bool byEntry = line.IsSet(form.Entry);
    const int positional = byEntry ? 2 : 3;
    if (line.ArgumentCount() != positional) {
        return line.UsageError(line.ArgumentCount() < positional
                                   ? "Missing arguments."
                                   : "Too many arguments; --entry takes the place of ICON.");
    }
    PictureOptions options;
    options.Scale = line.Scale();
    options.Transparent = line.Transparent();
    int onlyView = 0;
    if (line.IsSet(form.View)) {
        if (!ParseWholeNumber(line.Value(form.View), onlyView) || onlyView < 1 ||
            onlyView > static_cast<int>(IconFrameCount)) {
            return line.UsageError("The view must be a whole number from 1 to 9.");
        }
        if (line.IsSet(form.Frames)) {
            return line.UsageError("Give --view or --frames, not both.");
        }
    }
    const bool separate = line.IsSet(form.Frames);
    if (onlyView || separate) {
        options.Frames = 1;
    }
    std::string icon;
    if (byEntry) {
        std::string_view iconPart;
        std::string name;
        if (const int code = line.GameName(line.Value(form.Entry), "ENTRY", name); code >= 0) {
            return code;
        }
        if (!IconNameOfEntry(name, iconPart)) {
            return line.UsageError("The entry must be an icon's: NAME.SHP.");
        }
        icon = iconPart;
    } else if (const int code = line.GameName(line.Argument(1), "ICON", icon); code >= 0) {
        return code;
    }
    const std::string out = line.Argument(positional - 1);
    std::vector<PictureFile> files;
    if (separate) {
        for (int view = 1; view <= static_cast<int>(IconFrameCount); ++view) {
            files.push_back({view, FramePath(out, view)});
        }
    } else {
        files.push_back({onlyView ? onlyView : 1, out});
    }
    return ExportPictures(line, line.Argument(0), icon, options, files);
}

int RunSheetExport(SheetForm& form, const Arguments& arguments) {
    CommandLine& line = form.Line;
    if (const int code = line.Parse(arguments, 3, 3); code >= 0) {
        return code;
    }
    int margin = 0;
    if (!ParseWholeNumber(line.Value(form.Grow), margin) || margin < 0 || margin > MaxSheetMargin) {
        return line.UsageError("--grow wants a whole number of pixels from 0 to " +
                               std::to_string(MaxSheetMargin) + ".");
    }
    std::string icon;
    if (const int code = line.GameName(line.Argument(1), "ICON", icon); code >= 0) {
        return code;
    }
    auto data = std::make_unique<GameData>();
    std::string archive;
    if (const int code = FetchIcon(line, line.Argument(0), icon, *data, archive); code >= 0) {
        return code;
    }
    std::vector<std::uint8_t> png;
    try {
        const SheetPicture sheet = MakeSheet(data->IconImage(), margin);
        const bool rgba = line.IsSet(form.Rgba);
        if (!rgba && sheet.TransparentIndex < 0) {
            line.Message(EntryShown(icon) +
                         ": the icon uses all 256 colour bytes, which leaves none for the "
                         "transparent pixels of an indexed sheet; written as RGBA.");
        }
        png = SheetPng(sheet, rgba ? SheetFormat::Rgba : SheetFormat::Indexed);
    } catch (const EQuillError& e) {
        line.Message(EntryShown(icon) + ": " + WithClosingPeriod(e.what()));
        return ExitProblems;
    }
    return WriteOutput(line, archive, line.Argument(2),
                       std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

int RunGifExport(GifForm& form, const Arguments& arguments) {
    CommandLine& line = form.Line;
    if (const int code = line.Parse(arguments, 3, 3); code >= 0) {
        return code;
    }
    int delayMs = 0;
    if (!ParseWholeNumber(line.Value(form.Delay), delayMs) || delayMs < MinDelayMs ||
        delayMs > MaxDelayMs || delayMs % DelayStepMs != 0) {
        return line.UsageError("The delay must be a whole number of milliseconds from " +
                               std::to_string(MinDelayMs) + " to " + std::to_string(MaxDelayMs) +
                               ", a multiple of " + std::to_string(DelayStepMs) +
                               " (a GIF counts hundredths of a second; most browsers show a "
                               "delay under 20 ms as about 100 ms).");
    }
    std::string icon;
    if (const int code = line.GameName(line.Argument(1), "ICON", icon); code >= 0) {
        return code;
    }
    auto data = std::make_unique<GameData>();
    std::string archive;
    if (const int code = FetchIcon(line, line.Argument(0), icon, *data, archive); code >= 0) {
        return code;
    }
    std::vector<std::uint8_t> gif;
    try {
        FrameReport report;
        if (!EncodeGif(data->IconImage(), line.Scale(), line.Transparent(), delayMs, gif, report)) {
            line.Message(EntryShown(icon) +
                         ": the drawer draws nothing of this image; not written.");
            return ExitProblems;
        }
    } catch (const EQuillError& e) {
        line.Message(EntryShown(icon) + ": " + WithClosingPeriod(e.what()));
        return ExitProblems;
    }
    return WriteOutput(line, archive, line.Argument(2),
                       std::string_view(reinterpret_cast<const char*>(gif.data()), gif.size()));
}

} // namespace

int RunExport(const Arguments& arguments, const ToolStreams& streams) {
    PictureForm picture(streams);
    SheetForm sheet(streams);
    GifForm gif(streams);
    switch (FormOf(arguments, {&picture.Line, &sheet.Line, &gif.Line})) {
    case ExportForm::Sheet:
        return RunSheetExport(sheet, arguments);
    case ExportForm::Gif:
        return RunGifExport(gif, arguments);
    case ExportForm::Picture:
        break;
    }
    // Plain "export --help" is the help of every form.
    picture.Line.SetFurtherHelp('\n' + sheet.Line.HelpText() + '\n' + gif.Line.HelpText());
    return RunPictureExport(picture, arguments);
}

} // namespace qm::tool
