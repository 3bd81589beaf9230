#pragma once
// Animated GIF bytes from indexed frames: the one way the export library
// writes GIF (quillmark-tool export --gif, the enlarge window's "Save as
// GIF"). One system half implements it: giflib where Debian's packages give
// it (Linux, and the browser build, compiled by emscripten from the same
// sources), WIC where the system gives it (Windows).

#include <array>
#include <cstdint>
#include <vector>

namespace qm {

// Frames of Width x Height colour indices over one colour table of 256
// entries, shown one after another in a loop for ever; each frame replaces
// the one before.
struct GifAnimation {
    int Width = 0;
    int Height = 0;
    std::array<std::uint8_t, 256 * 3> Colours{}; // red, green and blue of each index
    int Background = 0;                          // the screen's background index
    int Transparent = -1;                        // the index that does not show, or -1
    int DelayCentiseconds = 0;                   // how long each frame shows
    std::vector<std::vector<std::uint8_t>> Frames;
};

// The GIF of animation in out (appended). Raises EQuillError when the
// backend fails.
void EncodeGifAnimation(const GifAnimation& animation, std::vector<std::uint8_t>& out);

} // namespace qm
