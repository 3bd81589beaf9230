/*
 * Builds the animation one view at a time: the strip painter draws a single view into a buffer one
 * cell wide, and each result is copied in as a frame. The colour table then follows StripColours,
 * with the background entry silver and, when asked, transparent.
 */
#include "export/gif_encoder.h"

#include "export/gif_codec.h"
#include "export/icon_strip.h"

namespace qm {

bool EncodeGif(ByteSpan image, int scale, bool transparent, int delayMs,
               std::vector<std::uint8_t>& out, FrameReport& report) {
    GifAnimation animation;
    animation.Width = IconCellWidth * scale;
    animation.Height = IconCellHeight * scale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(animation.Width) *
                                     static_cast<std::size_t>(animation.Height));
    IconStripPainter painter;
    for (int k = 1; k <= static_cast<int>(IconFrameCount); ++k) {
        if (!painter.Paint(image, scale, pixels.data(), static_cast<std::size_t>(animation.Width),
                           &report, k, 1)) {
            // Returns before any GIF is made, so out is left as it was.
            return false;
        }
        animation.Frames.push_back(pixels);
    }

    const StripColourTable& table = StripColours();
    const auto setColour = [&animation](int index, TColor c) {
        const auto at = static_cast<std::size_t>(index) * 3;
        animation.Colours[at] = static_cast<std::uint8_t>(RedOf(c));
        animation.Colours[at + 1] = static_cast<std::uint8_t>(GreenOf(c));
        animation.Colours[at + 2] = static_cast<std::uint8_t>(BlueOf(c));
    };
    for (int i = 0; i < table.Count; ++i) {
        setColour(i, table.Colours[static_cast<std::size_t>(i)]);
    }
    // The background: silver, or the transparent index.
    setColour(table.Background(), clSilver);
    animation.Background = table.Background();
    animation.Transparent = transparent ? table.Background() : -1;
    // Rounds milliseconds to the nearest centisecond: 150 gives 15, 154 gives 15 and 155 gives 16.
    animation.DelayCentiseconds = (delayMs + 5) / 10;
    EncodeGifAnimation(animation, out);
    return true;
}

} // namespace qm
