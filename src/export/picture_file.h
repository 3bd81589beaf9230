#pragma once
// Icon pictures as PNG bytes, for the safe writer to put into files.

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "data/bytes.h"
#include "export/icon_strip.h"

namespace qm::tool {

struct PictureOptions {
    int Scale = 1;
    int Frames = static_cast<int>(IconFrameCount); // views side by side
    bool Transparent = false; // pixels no view painted: transparent, not silver
};

// One worker's picture of an icon strip: the pixel buffer and an image over
// it, reused from icon to icon.
class StripPicture {
public:
    explicit StripPicture(const PictureOptions& options);
    StripPicture(const StripPicture&) = delete; // the image points into pixels_
    StripPicture& operator=(const StripPicture&) = delete;

    // Paints views firstFrame on; false when the drawer refuses the image
    // (report says why).
    bool Paint(ByteSpan image, FrameReport* report = nullptr, int firstFrame = 1);
    // The picture as PNG; false with `error` set when it cannot be encoded.
    bool Encode(std::string& error);
    const QByteArray& Encoded() const { return encoded_; }

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    PictureOptions options_;
    int width_;
    int height_;
    std::size_t stride_; // bytes per row, a multiple of four as QImage wants
    std::vector<std::uint8_t> pixels_;
    QImage image_;
    IconStripPainter painter_;
    QByteArray encoded_;
};

} // namespace qm::tool
