// export --gif: the nine views as the frames of an animated GIF that loops.

#include "gif.h"

#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "data/text.h"
#include "export/gif_encoder.h"
#include "icon_commands.h"
#include "tool_output.h"

namespace qm::tool {

namespace {

// 10 ms is one hundredth of a second, the smallest unit the delay field can hold.
constexpr int MinDelayMs = 10;
// 65535 hundredths of a second, the most 16 bits can hold, is 655350 ms.
constexpr int MaxDelayMs = 655350; // the field holds hundredths of a second in 16 bits

} // namespace

// Parses the delay, fetches the icon from the archive, encodes all nine views as one looping GIF
// and writes it. Each failure returns its exit code after printing a message.
int RunExportGif(const QStringList& arguments, const ToolStreams& streams) {
    CommandLine line("export", "one icon's nine views as an animated GIF",
                     "With --gif: writes the nine views of one icon as an animated GIF that "
                     "turns in a loop, each view in the grid's silver 94 x 50 cell (or "
                     "transparent), drawn as the viewer draws them.",
                     streams);
    line.AddScaleOption();
    line.Parser().addOption(
        QCommandLineOption(QStringLiteral("gif"), QStringLiteral("Write an animated GIF.")));
    const QCommandLineOption transparent(
        QStringLiteral("transparent"),
        QStringLiteral("Pixels the views skip are transparent instead of silver."));
    const QCommandLineOption delay(QStringLiteral("delay"),
                                   QStringLiteral("Milliseconds each view is shown (default "
                                                  "150)."),
                                   QStringLiteral("MS"), QString::number(DefaultDelayMs));
    line.Parser().addOption(transparent);
    line.Parser().addOption(delay);
    AddIconArguments(line, "OUT.gif", "The GIF to write.");
    // Exactly three positional arguments are required: ARCHIVE, ICON and OUT.gif.
    if (const int code = line.Parse(arguments, 3, 3); code >= 0) {
        return code;
    }
    bool ok = false;
    const int delayMs = line.Parser().value(delay).toInt(&ok);
    // A value that is not a number, such as "1.5" or "abc", fails toInt. Both that and an
    // out-of-range value are usage errors that print the allowed range.
    if (!ok || delayMs < MinDelayMs || delayMs > MaxDelayMs) {
        return line.UsageError(QStringLiteral("The delay must be a whole number of milliseconds "
                                              "from %1 to %2.")
                                   .arg(MinDelayMs)
                                   .arg(MaxDelayMs));
    }
    // GameData lives on the heap, as in the other commands that load a whole game.
    auto data = std::make_unique<GameData>();
    std::string archive;
    std::string entry;
    if (const int code = FetchIconArgument(line, *data, archive, entry); code >= 0) {
        return code;
    }
    std::vector<std::uint8_t> gif;
    try {
        FrameReport report;
        // A false return means the drawer produced nothing for this image. The command then exits
        // with ExitProblems without writing a file.
        if (!EncodeGif(data->IconImage(), line.Scale(), line.Parser().isSet(transparent), delayMs,
                       gif, report)) {
            line.Message(entry + ": the drawer draws nothing of this image; not written.");
            return ExitProblems;
        }
    } catch (const EQuillError& e) {
        line.Message(entry + ": " + WithClosingPeriod(e.what()));
        return ExitProblems;
    }
    // Argument 2 is OUT.gif. Passing the archive path as the input ensures the GIF can never
    // overwrite the archive.
    const std::string out = line.Argument(2).toStdString();
    return WriteOutput(line, archive, out,
                       std::string_view(reinterpret_cast<const char*>(gif.data()), gif.size()));
}

} // namespace qm::tool
