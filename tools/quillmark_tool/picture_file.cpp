/*
 * Writes icon strips as PNG files and raw bytes to files. StripPicture owns an 8-bit indexed pixel
 * buffer, a QImage laid over that buffer with the strip colour table, and a painter that draws
 * into the buffer. Save encodes the image to PNG in memory and, like SaveBytes, hands the bytes to
 * WriteReplacing. WriteReplacing writes a hidden ".part" file beside the target and renames it
 * over the target. One StripPicture serves picture after picture, with Paint before each Save.
 */
#include "picture_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qm::tool {

namespace {

// zlib's fastest level: pictures of a few flat colours gain little from more.
constexpr int PngQuality = 80;

std::string SystemError(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

// The temporary name starts with a period and ends in ".part", so it can
// never be the final name of a picture or the sheet.
bool WriteReplacing(const QString& path, const char* data, std::size_t size, std::string& error) {
    const QFileInfo target(path);
    const QByteArray finalName = QFile::encodeName(path);
    const QByteArray tempName = QFile::encodeName(target.path() + QStringLiteral("/.") +
                                                  target.fileName() + QStringLiteral(".part"));
    // O_TRUNC rather than O_EXCL: an existing file of the temporary name is truncated and reused,
    // not refused.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = SystemError("cannot create a temporary file", errno);
        return false;
    }
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write that returns zero is reported as EIO, so that the loop cannot spin forever.
        if (n <= 0) {
            error = SystemError("cannot write", n < 0 ? errno : EIO);
            ::close(fd);
            ::unlink(tempName.constData());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        error = SystemError("cannot write", errno);
        ::unlink(tempName.constData());
        return false;
    }
    // The temporary sits in the target's folder, so both names are on one file system and rename
    // replaces the target in one step.
    if (::rename(tempName.constData(), finalName.constData()) != 0) {
        error = SystemError("cannot rename", errno);
        ::unlink(tempName.constData());
        return false;
    }
    return true;
}

} // namespace

StripPicture::StripPicture(int scale)
    : scale_(scale), width_(StripWidth * scale), height_(IconCellHeight * scale),
      stride_((static_cast<std::size_t>(width_) + 3) / 4 * 4),
      pixels_(stride_ * static_cast<std::size_t>(height_)),
      image_(pixels_.data(), width_, height_, static_cast<qsizetype>(stride_),
             QImage::Format_Indexed8) {
    const StripColourTable& table = StripColours();
    QList<QRgb> colours;
    for (int i = 0; i < table.Count; ++i) {
        const TColor c = table.Colours[i];
        colours.push_back(qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    }
    image_.setColorTable(colours);
}

bool StripPicture::Paint(ByteSpan image, FrameReport* report) {
    return painter_.Paint(image, scale_, pixels_.data(), stride_, report);
}

bool StripPicture::Save(const QString& path, std::string& error) {
    encoded_.resize(0); // keeps its storage for the next picture
    QBuffer device(&encoded_);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "png");
    writer.setQuality(PngQuality);
    if (!writer.write(image_)) {
        error = writer.errorString().toStdString();
        return false;
    }
    return WriteReplacing(path, encoded_.constData(), static_cast<std::size_t>(encoded_.size()),
                          error);
}

bool SaveBytes(const QString& path, const QByteArray& bytes, std::string& error) {
    return WriteReplacing(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), error);
}

} // namespace qm::tool
