#include "export/gif_encoder.h"

#include <gif_lib.h>
#include <string>

#include "data/errors.h"
#include "export/icon_strip.h"

namespace qm::tool {

namespace {

int AppendToBuffer(GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

std::string GifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "GIF error " + std::to_string(code);
}

} // namespace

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

} // namespace qm::tool
