/*
 * Holds one reusable picture. The constructor sizes a buffer for Frames views side by side at
 * Scale and builds a PNG palette from StripColours plus a background entry. Paint fills the buffer
 * through the strip painter, and Encode turns it into indexed PNG bytes that Encoded() returns, so
 * for each icon Paint comes before Encode.
 */
#include "export/picture_file.h"

namespace qm {

// width_ and height_ are declared before pixels_, so they are set by the time pixels_ is sized
// from them.
StripPicture::StripPicture(const PictureOptions& options)
    : options_(options), width_(IconCellWidth * options.Frames * options.Scale),
      height_(IconCellHeight * options.Scale),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
    const StripColourTable& table = StripColours();
    for (int i = 0; i < table.Count; ++i) {
        const TColor c = table.Colours[static_cast<std::size_t>(i)];
        palette_.push_back({static_cast<std::uint8_t>(RedOf(c)),
                            static_cast<std::uint8_t>(GreenOf(c)),
                            static_cast<std::uint8_t>(BlueOf(c)), 255});
    }
    // The background: silver, or silver that does not show.
    palette_.push_back({static_cast<std::uint8_t>(RedOf(clSilver)),
                        static_cast<std::uint8_t>(GreenOf(clSilver)),
                        static_cast<std::uint8_t>(BlueOf(clSilver)),
                        static_cast<std::uint8_t>(options.Transparent ? 0 : 255)});
}

bool StripPicture::Paint(ByteSpan image, FrameReport* report, int firstFrame) {
    return painter_.Paint(image, options_.Scale, pixels_.data(), static_cast<std::size_t>(width_),
                          report, firstFrame, options_.Frames);
}

bool StripPicture::Encode(std::string& error) {
    PngImageView view;
    view.Width = width_;
    view.Height = height_;
    view.Format = PngPixels::Indexed;
    view.Pixels = pixels_.data();
    view.Stride = static_cast<std::size_t>(width_);
    view.Palette = palette_;
    try {
        EncodePng(view, encoded_); // keeps encoded_'s storage for the next picture
    } catch (const EPngError& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace qm
