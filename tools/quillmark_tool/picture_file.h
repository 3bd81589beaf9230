#pragma once
// Writing icon pictures and texts to files: each goes to a temporary name
// beside its target and is renamed into place once complete, so a file of
// the final name is always whole.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "data/bytes.h"
#include "icon_strip.h"

namespace qm::tool {

// One worker's picture of an icon strip: the pixel buffer and an image over
// it, reused from icon to icon.
class StripPicture {
public:
    explicit StripPicture(int scale);
    StripPicture(const StripPicture&) = delete; // the image points into pixels_
    StripPicture& operator=(const StripPicture&) = delete;

    // Paints image; false when the drawer refuses it (report says why).
    bool Paint(ByteSpan image, FrameReport* report = nullptr);
    // Writes the picture as PNG; the error, if any, in `error`.
    bool Save(const QString& path, std::string& error);

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int scale_;
    int width_;
    int height_;
    std::size_t stride_; // bytes per row, a multiple of four as QImage wants
    std::vector<std::uint8_t> pixels_;
    QImage image_;
    IconStripPainter painter_;
    QByteArray encoded_;
};

// Writes bytes to path through a temporary file; false with `error` set.
bool SaveBytes(const QString& path, const QByteArray& bytes, std::string& error);

} // namespace qm::tool
