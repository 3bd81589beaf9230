#pragma once
// Icon strips as PNG bytes, for the safe writer to put into files: the
// pictures of quillmark-tool export, export-all and diff, and of the enlarge
// window's "Save as PNG".

#include <cstdint>
#include <string>
#include <vector>

#include "data/bytes.h"
#include "export/icon_strip.h"
#include "export/png_codec.h"

namespace qm {

struct PictureOptions {
    int Scale = 1;
    int Frames = static_cast<int>(IconFrameCount); // views side by side
    bool Transparent = false; // pixels no view painted: transparent, not silver
};

// One worker's picture of an icon strip: its pixels and its PNG bytes,
// reused from icon to icon.
class StripPicture {
public:
    explicit StripPicture(const PictureOptions& options);

    // Paints views firstFrame on; false when the drawer refuses the image
    // (report says why).
    bool Paint(ByteSpan image, FrameReport* report = nullptr, int firstFrame = 1);
    // The picture as PNG, a palette picture of the strip colours; false with
    // `error` set when it cannot be encoded.
    bool Encode(std::string& error);
    const std::vector<std::uint8_t>& Encoded() const { return encoded_; }

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    PictureOptions options_;
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_; // one strip colour index a pixel
    std::vector<PngColour> palette_;
    IconStripPainter painter_;
    std::vector<std::uint8_t> encoded_;
};

} // namespace qm
