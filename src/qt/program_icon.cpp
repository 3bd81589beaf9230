/*
 * Copies the program's drawn icon, an RGBA byte buffer, into a square ARGB32 QImage pixel by
 * pixel, then wraps that image in a QIcon through a QPixmap.
 */
#include "qt/program_icon.h"

#include <QPixmap>

#include "export/program_icon.h"

namespace qm::qt {

QImage ProgramIconImage() {
    const ProgramIconPicture icon = qm::ProgramIcon();
    QImage image(icon.Size, icon.Size, QImage::Format_ARGB32);
    for (int y = 0; y < icon.Size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < icon.Size; ++x) {
            // Pixels are four bytes each, row after row: at a Size of 32, pixel x 2, y 1 starts at
            // byte (1 * 32 + 2) * 4 = 136.
            const std::uint8_t* p =
                &icon.Rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.Size) +
                            static_cast<std::size_t>(x)) *
                           4];
            line[x] = qRgba(p[0], p[1], p[2], p[3]);
        }
    }
    return image;
}

QIcon ProgramIcon() {
    return QIcon(QPixmap::fromImage(ProgramIconImage()));
}

} // namespace qm::qt
