// The GIF writer over giflib.

#include <gif_lib.h>
#include <string>

#include "data/errors.h"
#include "export/gif_codec.h"

namespace qm {

namespace {

// giflib's output callback: EGifOpen hands it &out as UserData, so the GIF is appended after
// whatever out already held; returning size tells giflib the whole chunk was taken.
int AppendToBuffer(GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

// When GifErrorString has no text for a code, the number is shown instead.
std::string GifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "GIF error " + std::to_string(code);
}

} // namespace

void EncodeGifAnimation(const GifAnimation& animation, std::vector<std::uint8_t>& out) {
    std::vector<GifColorType> colours(256);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = {animation.Colours[3 * i], animation.Colours[3 * i + 1],
                      animation.Colours[3 * i + 2]};
    }
    const int width = animation.Width;
    const int height = animation.Height;

    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToBuffer, &error);
    if (!gif) {
        throw EQuillError("cannot make the GIF: " + GifError(error));
    }
    // The code is read from gif before EGifCloseFile, which the lambda calls before throwing.
    const auto fail = [&gif](const char* what) {
        const int code = gif->Error;
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
        throw EQuillError(std::string("cannot make the GIF: ") + what + ": " + GifError(code));
    };
    // Marks the file GIF89a, the version the loop and graphic control extensions need.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    const int screen = EGifPutScreenDesc(gif, width, height, 8, animation.Background, map);
    GifFreeMapObject(map);
    if (screen == GIF_ERROR) {
        fail("screen");
    }
    // Loop for ever.
    GifByteType loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block 1 of the NETSCAPE2.0 application extension, with a little-endian loop count of 0,
    // which players take as looping for ever.
    GifByteType loopForEver[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loopForEver, loopForEver) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR) {
        fail("loop");
    }
    GraphicsControlBlock control{};
    // Each frame is cleared to the background before the next shows, so its transparent pixels do
    // not reveal the frame before.
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.DelayTime = animation.DelayCentiseconds;
    control.TransparentColor =
        animation.Transparent >= 0 ? animation.Transparent : NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    EGifGCBToExtension(&control, controlBytes);
    for (const std::vector<std::uint8_t>& frame : animation.Frames) {
        // Each frame covers the whole screen at 0,0, with no interlace and no local colour map, so
        // the global table applies.
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof controlBytes, controlBytes) ==
                GIF_ERROR ||
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR) {
            fail("view");
        }
        // Rows go out width bytes at a time from the frame, so every frame must hold at least
        // width * height indices.
        for (int y = 0; y < height; ++y) {
            // giflib takes the line as writable by type only.
            auto* line = const_cast<GifByteType*>(
                &frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]);
            if (EGifPutLine(gif, line, width) == GIF_ERROR) {
                fail("view");
            }
        }
    }
    // Closing writes the trailer; its failure code comes back through error.
    if (EGifCloseFile(gif, &error) == GIF_ERROR) {
        throw EQuillError("cannot make the GIF: " + GifError(error));
    }
}

} // namespace qm
