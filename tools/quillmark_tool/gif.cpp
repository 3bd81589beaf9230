// export --gif: the nine views as the frames of an animated GIF that loops,
// each on the grid's silver cell or transparent, painted by the strip
// painter the PNG export uses.

#include "gif.h"

#include <gif_lib.h>
#include <memory>
#include <vector>

#include "commands.h"
#include "data/text.h"
#include "icon_commands.h"
#include "listing/icon_strip.h"
#include "tool_output.h"

namespace qm::tool {

namespace {

constexpr int DefaultDelayMs = 150;
constexpr int MinDelayMs = 10;
constexpr int MaxDelayMs = 655350; // the field holds hundredths of a second in 16 bits

int AppendToBuffer(GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

std::string GifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "GIF error " + std::to_string(code);
}

// The GIF of one icon; false, with nothing made, when the drawer refuses it.
bool EncodeGif(ByteSpan image, int scale, bool transparent, int delayMs,
               std::vector<std::uint8_t>& out, FrameReport& report) {
    const int width = IconCellWidth * scale;
    const int height = IconCellHeight * scale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height));
    std::vector<std::vector<std::uint8_t>> views;
    IconStripPainter painter;
    for (int k = 1; k <= static_cast<int>(IconFrameCount); ++k) {
        if (!painter.Paint(image, scale, pixels.data(), static_cast<std::size_t>(width), &report, k,
                           1)) {
            return false;
        }
        views.push_back(pixels);
    }

    const StripColourTable& table = StripColours();
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < table.Count; ++i) {
        const TColor c = table.Colours[static_cast<std::size_t>(i)];
        colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(RedOf(c)),
                                                static_cast<GifByteType>(GreenOf(c)),
                                                static_cast<GifByteType>(BlueOf(c))};
    }
    // The background: silver, or the transparent index.
    colours[static_cast<std::size_t>(table.Background())] = {RedOf(clSilver), GreenOf(clSilver),
                                                             BlueOf(clSilver)};

    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToBuffer, &error);
    if (!gif) {
        throw EQuillError("cannot make the GIF: " + GifError(error));
    }
    const auto fail = [&gif](const char* what) {
        const int code = gif->Error;
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
        throw EQuillError(std::string("cannot make the GIF: ") + what + ": " + GifError(code));
    };
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    const int screen = EGifPutScreenDesc(gif, width, height, 8, table.Background(), map);
    GifFreeMapObject(map);
    if (screen == GIF_ERROR) {
        fail("screen");
    }
    // Loop for ever.
    GifByteType loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    GifByteType loopForEver[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loopForEver, loopForEver) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR) {
        fail("loop");
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.DelayTime = (delayMs + 5) / 10;
    control.TransparentColor = transparent ? table.Background() : NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    EGifGCBToExtension(&control, controlBytes);
    for (auto& view : views) {
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof controlBytes, controlBytes) ==
                GIF_ERROR ||
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR) {
            fail("view");
        }
        for (int y = 0; y < height; ++y) {
            if (EGifPutLine(gif, &view[static_cast<std::size_t>(y) * width], width) == GIF_ERROR) {
                fail("view");
            }
        }
    }
    if (EGifCloseFile(gif, &error) == GIF_ERROR) {
        throw EQuillError("cannot make the GIF: " + GifError(error));
    }
    return true;
}

} // namespace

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
    if (const int code = line.Parse(arguments, 3, 3); code >= 0) {
        return code;
    }
    bool ok = false;
    const int delayMs = line.Parser().value(delay).toInt(&ok);
    if (!ok || delayMs < MinDelayMs || delayMs > MaxDelayMs) {
        return line.UsageError(QStringLiteral("The delay must be a whole number of milliseconds "
                                              "from %1 to %2.")
                                   .arg(MinDelayMs)
                                   .arg(MaxDelayMs));
    }
    auto data = std::make_unique<GameData>();
    std::string archive;
    std::string entry;
    if (const int code = FetchIconArgument(line, *data, archive, entry); code >= 0) {
        return code;
    }
    std::vector<std::uint8_t> gif;
    try {
        FrameReport report;
        if (!EncodeGif(data->IconImage(), line.Scale(), line.Parser().isSet(transparent), delayMs,
                       gif, report)) {
            line.Message(entry + ": the drawer draws nothing of this image; not written.");
            return ExitProblems;
        }
    } catch (const EQuillError& e) {
        line.Message(entry + ": " + WithClosingPeriod(e.what()));
        return ExitProblems;
    }
    const std::string out = line.Argument(2).toStdString();
    return WriteOutput(line, archive, out,
                       std::string_view(reinterpret_cast<const char*>(gif.data()), gif.size()));
}

} // namespace qm::tool
