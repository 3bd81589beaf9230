#include "picture_file.h"

#include <QImageWriter>
#include <QSaveFile>

namespace qm::tool {

StripPicture::StripPicture(int scale)
    : scale_(scale), width_(StripWidth * scale), height_(CellHeight * scale),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)),
      image_(reinterpret_cast<const uchar*>(pixels_.data()), width_, height_,
             static_cast<qsizetype>(width_) * 4, QImage::Format_RGB32) {}

bool StripPicture::Paint(ByteSpan image, FrameReport* report) {
    return painter_.Paint(image, scale_, pixels_.data(), static_cast<std::size_t>(width_), report);
}

bool StripPicture::Save(const QString& path, std::string& error) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image_)) {
        error = writer.errorString().toStdString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

bool SaveBytes(const QString& path, const QByteArray& bytes, std::string& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace qm::tool
