// The GIF writer in the browser, over gifenc from npm (bundled into the
// page's codecs.js, src/web/codecs).

#include <emscripten/emscripten.h>

#include <string>

#include "data/errors.h"
#include "export/gif_codec.h"

// clang-format off
EM_JS(int, qm_gif_encode, (int width, int height, const std::uint8_t* colours, int background,
                           int transparent, int delay, const std::uint8_t* frames,
                           int frameCount), {
    const heap = HEAPU8;
    const frameBytes = width * height;
    const views = [];
    for (let i = 0; i < frameCount; i++) {
        // slice copies each frame out of the heap, frame i starting at frames + i * frameBytes, as
        // EncodeGifAnimation packed them.
        views.push(heap.slice(frames + i * frameBytes, frames + (i + 1) * frameBytes));
    }
    const table = heap.slice(colours, colours + 256 * 3);
    return QuillmarkCodecs.run(function() {
        return QuillmarkCodecs.encodeGif(width, height, table, background, transparent, delay,
                                         views);
    });
});

// Copies the bytes the last encode kept into out, then drops them; out must have room for as many
// bytes as qm_gif_encode reported.
EM_JS(void, qm_gif_take, (std::uint8_t* out), {
    HEAPU8.set(QuillmarkCodecs.kept, out);
    QuillmarkCodecs.kept = null;
});
// clang-format on

namespace qm {

// Frames are packed end to end, each cut to exactly Width * Height bytes: in a 4 x 3 picture the
// second frame starts at byte 12.
void EncodeGifAnimation(const GifAnimation& animation, std::vector<std::uint8_t>& out) {
    const std::size_t frameBytes =
        static_cast<std::size_t>(animation.Width) * static_cast<std::size_t>(animation.Height);
    std::vector<std::uint8_t> frames;
    frames.reserve(frameBytes * animation.Frames.size());
    for (const std::vector<std::uint8_t>& frame : animation.Frames) {
        if (frame.size() < frameBytes) {
            throw EQuillError("cannot make the GIF: a view is smaller than the picture");
        }
        frames.insert(frames.end(), frame.begin(),
                      frame.begin() + static_cast<std::ptrdiff_t>(frameBytes));
    }
    const int size =
        qm_gif_encode(animation.Width, animation.Height, animation.Colours.data(),
                      animation.Background, animation.Transparent, animation.DelayCentiseconds,
                      frames.data(), static_cast<int>(animation.Frames.size()));
    const std::size_t at = out.size();
    // The result is a byte count, negative when the kept bytes are an error message rather than a
    // GIF; either way they are taken in past out's old end.
    out.resize(at + static_cast<std::size_t>(size < 0 ? -size : size));
    qm_gif_take(out.data() + at);
    // An error's text is read back out of out, which is cut back to its old size before the throw.
    if (size < 0) {
        const std::string message(out.begin() + static_cast<std::ptrdiff_t>(at), out.end());
        out.resize(at);
        throw EQuillError("cannot make the GIF: " + message);
    }
}

} // namespace qm
