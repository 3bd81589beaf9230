// Writes the program's icon, the one its window shows, as the PNG files of
// the desktop's icon theme. Usage: make_program_icons <folder>
// Gives <folder>/<n>x<n>/apps/quillmark.png for n = 16, 32, 48, 64, 128.

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "app/program_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_program_icons <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QImage icon = qm::ProgramIconImage();
    for (const int size : {16, 32, 48, 64, 128}) {
        // Whole multiples keep the icon's flat pixels sharp; other sizes are
        // resampled.
        const Qt::TransformationMode mode =
            size % icon.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
        const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, mode);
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
