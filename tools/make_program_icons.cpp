// Writes the program's icon, the one its window shows, as the PNG files of
// the desktop's icon theme, or as the Windows build's icon file.
// Usage: make_program_icons <folder>
//   gives <folder>/<n>x<n>/apps/quillmark.png for n = 16, 32, 48, 64, 128;
// make_program_icons --ico <file.ico>
//   gives one icon file of 16, 32, 48 and 256 pixels, each stored as PNG.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <vector>

#include "qt/program_icon.h"

namespace {

// Whole multiples keep the icon's flat pixels sharp; other sizes are resampled.
QImage IconOfSize(const QImage& icon, int size) {
    const Qt::TransformationMode mode =
        size % icon.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
    return icon.scaled(size, size, Qt::IgnoreAspectRatio, mode);
}

void AppendLittleEndian(QByteArray& bytes, unsigned value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// An ICO file: the 6-byte header, a 16-byte entry per image, the images.
// PNG images are what Windows Vista and later read at every size.
int WriteIco(const QString& file, const QImage& icon) {
    const int sizes[] = {16, 32, 48, 256};
    std::vector<QByteArray> images;
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!IconOfSize(icon, size).convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
            std::fprintf(stderr, "make_program_icons: cannot encode the %d-pixel icon\n", size);
            return 1;
        }
        images.push_back(png);
    }
    QByteArray bytes;
    AppendLittleEndian(bytes, 0, 2); // reserved
    AppendLittleEndian(bytes, 1, 2); // an icon
    AppendLittleEndian(bytes, static_cast<unsigned>(images.size()), 2);
    unsigned offset = 6 + 16 * static_cast<unsigned>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = sizes[i];
        bytes.append(static_cast<char>(size == 256 ? 0 : size)); // 0 means 256
        bytes.append(static_cast<char>(size == 256 ? 0 : size));
        bytes.append('\0'); // no palette
        bytes.append('\0');
        AppendLittleEndian(bytes, 1, 2);  // planes
        AppendLittleEndian(bytes, 32, 2); // bits per pixel
        AppendLittleEndian(bytes, static_cast<unsigned>(images[i].size()), 4);
        AppendLittleEndian(bytes, offset, 4);
        offset += static_cast<unsigned>(images[i].size());
    }
    for (const QByteArray& image : images) {
        bytes.append(image);
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "make_program_icons: cannot write %s\n",
                     file.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QImage icon = qm::qt::ProgramIconImage();
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--ico")) {
        return WriteIco(QString::fromLocal8Bit(argv[2]), icon);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_program_icons <folder>\n"
                             "       make_program_icons --ico <file.ico>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const int size : {16, 32, 48, 64, 128}) {
        const QImage scaled = IconOfSize(icon, size);
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = folder + QStringLiteral("/quillmark.png");
        if (!QDir().mkpath(folder) || !scaled.save(file, "PNG")) {
            std::fprintf(stderr, "make_program_icons: cannot write %s\n",
                         file.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
