#include "qt/program_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace qm::qt {

// A quill over a small silver tank on dark blue, in a handful of flat colours.
QImage ProgramIconImage() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 128));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Tank: hull, turret and barrel.
    painter.fillRect(QRect(4, 20, 22, 6), QColor(192, 192, 192));
    painter.fillRect(QRect(9, 15, 10, 5), QColor(128, 128, 128));
    painter.fillRect(QRect(19, 16, 9, 2), QColor(128, 128, 128));
    painter.fillRect(QRect(5, 26, 20, 2), QColor(0, 0, 0));
    // Quill: a white vane with a yellow shaft, tip at the bottom left.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPolygon(
        QPolygon({QPoint(29, 2), QPoint(20, 6), QPoint(12, 14), QPoint(16, 14), QPoint(25, 8)}));
    painter.setPen(QColor(255, 255, 0));
    painter.drawLine(QPoint(28, 3), QPoint(8, 18));
    painter.end();
    return image;
}

QIcon ProgramIcon() {
    return QIcon(QPixmap::fromImage(ProgramIconImage()));
}

} // namespace qm::qt
