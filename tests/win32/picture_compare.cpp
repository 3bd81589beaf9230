// Checks the Windows build against the Linux build, on the Linux side:
//   picture_compare icons LINUX.png WINDOWS.(png|xwd)
//     the icon column of both pictures equal pixel for pixel, row for row;
//   picture_compare texts FOLDER class|icon TEXTS
//     the grid's texts the Windows build wrote (a row a line, columns
//     tab-separated) equal the Linux build's listing of FOLDER;
//   picture_compare pixels LINUX.(png|gif) WINDOWS.(png|gif)
//     every frame of both pictures equal pixel for pixel, alpha included,
//     and for an animation each frame's delay and the loop count too.
// Fonts differ between the systems, so texts are compared as texts.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "listing/grid_layout.h"
#include "listing/headless.h"
#include "listing/listing_order.h"

namespace {

// Compares the Windows build's output with the Linux build's, chosen by main's first argument:
// icon cells, grid texts or whole pictures. Each compare reads both sides itself. Pictures come
// through ReadPicture (Qt's reader, or an X window dump through ReadXwd) or through ReadFrames.
// The Linux listing comes from a headless build of the folder in this process. Differences are
// counted over everything; icons and texts print the first five to stderr, and each compare prints
// a summary to stdout. A compare returns 0 only when nothing differs; Silver is the fill colour
// that IconColumn looks for.
constexpr QRgb Silver = 0xFFC0C0C0u;

// An X window dump of a TrueColor screen (xwd -root), as a picture.
QImage ReadXwd(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    // Reads 32-bit header word index most significant byte first. A word past the end of the file
    // reads as 0, so a file too short for its header gets width 0 and is turned down by the check
    // below.
    const auto field = [&bytes](int index) -> quint32 {
        const int at = index * 4;
        if (at + 4 > bytes.size()) {
            return 0;
        }
        return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16) |
               (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
    };
    const quint32 headerSize = field(0);
    const int width = static_cast<int>(field(4));
    const int height = static_cast<int>(field(5));
    const quint32 byteOrder = field(7); // 0: least significant byte first
    const int pixelBytes = static_cast<int>(field(11)) / 8;
    const quint32 lineBytes = field(12);
    const quint32 colours = field(19);
    // Pixel lines start after the header and after the colour table of 12 bytes an entry. For
    // example, a header of 100 bytes and 256 colours put the first line at 100 + 256 * 12 = 3172.
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    // Only dumps whose pixels are stored low byte first, at 3 or 4 bytes a pixel, are read, and
    // every line must lie inside the file. Anything else gives a null image, which CompareIcons
    // reports as no icon column.
    if (width <= 0 || height <= 0 || (pixelBytes != 3 && pixelBytes != 4) || byteOrder != 0 ||
        start + qint64(lineBytes) * height > bytes.size()) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Lines lie lineBytes apart, so any padding at the end of a line is stepped over.
        const char* line = bytes.constData() + start + qint64(lineBytes) * y;
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const quint8*>(line + x * pixelBytes);
            // Bytes 0, 1 and 2 of a pixel are taken as blue, green and red without reading the
            // header's colour masks. A fourth byte, if any, is ignored.
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    }
    return image;
}

// Picks the reader by a case-sensitive .xwd suffix; any other path goes through Qt's reader. Both
// give RGB32, whose alpha is always full like Silver's, so pixel() values compare with Silver and
// with each other. A file Qt cannot read stays a null image.
QImage ReadPicture(const QString& path) {
    if (path.endsWith(QStringLiteral(".xwd"))) {
        return ReadXwd(path);
    }
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The icon column's cells: the only silver area 94 pixels wide. Grid lines
// and scroll bars may be silver too, but they are thin, or not that wide.
// False when there is none.
bool IconColumn(const QImage& picture, QRect& bounds) {
    // First pass: the number of silver pixels in each x column over the whole height.
    std::vector<int> perColumn(static_cast<std::size_t>(picture.width()), 0);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            perColumn[static_cast<std::size_t>(x)] += picture.pixel(x, y) == Silver ? 1 : 0;
        }
    }
    // Columns that are silver for at least two cells' height.
    const int tall = 2 * qm::GridRowHeight;
    int left = -1;
    // Scans runs of columns that qualify, left to right. x goes one past the width so that a run
    // touching the right edge is closed too. The first run exactly IconCellWidth wide is kept,
    // with left at its start. Other runs reset left to -1, so left < 0 afterwards means none
    // matched. For example, columns 10 to 10 + IconCellWidth - 1 qualifying end the scan when x
    // reaches 10 + IconCellWidth.
    for (int x = 0; x <= picture.width(); ++x) {
        const bool silver = x < picture.width() && perColumn[static_cast<std::size_t>(x)] >= tall;
        if (silver && left < 0) {
            left = x;
        } else if (!silver && left >= 0) {
            if (x - left == qm::IconCellWidth) {
                break;
            }
            left = -1;
        }
    }
    if (left < 0) {
        return false;
    }
    // Its rows: cells are mostly silver across, whatever their icon.
    int top = -1;
    int bottom = -1;
    // Second pass, inside the found columns. top is the first y and bottom the last y where the
    // row is at least half silver. Rows between them need not qualify, so the grid lines between
    // cells fall inside the bounds.
    for (int y = 0; y < picture.height(); ++y) {
        int silver = 0;
        for (int x = left; x < left + qm::IconCellWidth; ++x) {
            silver += picture.pixel(x, y) == Silver ? 1 : 0;
        }
        // Doubling instead of halving keeps the odd-width case exact: with a width of 94, 47
        // silver pixels are enough.
        if (silver * 2 >= qm::IconCellWidth) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    if (top < 0) {
        return false;
    }
    bounds = QRect(left, top, qm::IconCellWidth, bottom - top + 1);
    return true;
}

// Finds the icon column in each picture on its own, so the two may sit at different places. Cells
// are then compared at equal offsets from each column's top-left. A missing or unreadable picture,
// or no column, returns 1.
int CompareIcons(const QString& linuxPath, const QString& windowsPath) {
    const QImage linux = ReadPicture(linuxPath);
    const QImage windows = ReadPicture(windowsPath);
    QRect linuxCells;
    QRect windowsCells;
    if (linux.isNull() || windows.isNull() || !IconColumn(linux, linuxCells) ||
        !IconColumn(windows, windowsCells)) {
        std::fprintf(stderr, "picture_compare: no icon column in %s or %s\n", qPrintable(linuxPath),
                     qPrintable(windowsPath));
        return 1;
    }
    if (linuxCells.width() != qm::IconCellWidth || windowsCells.width() != qm::IconCellWidth) {
        std::fprintf(stderr, "picture_compare: icon columns %d and %d pixels wide, not %d\n",
                     linuxCells.width(), windowsCells.width(), qm::IconCellWidth);
        return 1;
    }
    // Whole cells that both pictures show; the lines between them are each
    // system's own colour.
    const int step = qm::GridRowHeight + 1;
    // Every cell is GridRowHeight rows plus one line row below it. The last cell's line lies
    // outside the bounds, hence + 1 before dividing. For example, with a row height of 20, bounds
    // 62 rows high hold (62 + 1) / 21 = 3 whole cells, and a partly shown fourth is left out.
    const int rows = (std::min(linuxCells.height(), windowsCells.height()) + 1) / step;
    if (rows < 1) {
        std::fprintf(stderr, "picture_compare: no whole icon cell to compare\n");
        return 1;
    }
    int differences = 0;
    for (int row = 0; row < rows; ++row) {
        for (int y = 0; y < qm::GridRowHeight; ++y) {
            for (int x = 0; x < qm::IconCellWidth; ++x) {
                // Cell row starts row * step below the top. y stops before GridRowHeight, so the
                // line rows between cells are never compared.
                const QPoint offset(x, row * step + y);
                if (linux.pixel(linuxCells.topLeft() + offset) !=
                    windows.pixel(windowsCells.topLeft() + offset)) {
                    // Only the first five differing pixels are printed; all of them are counted.
                    if (differences < 5) {
                        std::fprintf(stderr, "picture_compare: row %d pixel (%d, %d) differs\n",
                                     row, x, y);
                    }
                    ++differences;
                }
            }
        }
    }
    std::printf("icons: %d whole cells compared (at %d,%d and %d,%d), %d pixels differ\n", rows,
                linuxCells.left(), linuxCells.top(), windowsCells.left(), windowsCells.top(),
                differences);
    return differences == 0 ? 0 : 1;
}

// Lists folder on this side with the order that orderWord names, then compares the grid cell by
// cell with the rows in textsPath. An unknown order word returns 2. A failed load or read, a
// different row count or any differing cell returns 1.
int CompareTexts(const char* folder, const char* orderWord, const QString& textsPath) {
    qm::ListingOrder order{};
    std::string error;
    if (!qm::ParseListingOrder(orderWord, order, error)) {
        std::fprintf(stderr, "picture_compare: %s\n", error.c_str());
        return 2;
    }
    auto data = std::make_unique<qm::GameData>();
    data->DataFolder = folder;
    qm::HeadlessGrid grid;
    // Loading and the headless build report failure by exception; any std::exception becomes
    // status 1 with its message.
    try {
        data->StartupLoad();
        qm::RunHeadlessBuild(*data, order, grid);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "picture_compare: %s\n", failure.what());
        return 1;
    }
    QFile file(textsPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "picture_compare: cannot read %s\n", qPrintable(textsPath));
        return 1;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The file ends with a line break: one empty piece after the last row.
    const int windowsRows = static_cast<int>(lines.size()) - 1;
    // A file without the final line break therefore counts one row short and fails here. An empty
    // file counts as 0 rows.
    if (windowsRows != grid.RowCount()) {
        std::fprintf(stderr, "picture_compare: %d rows on Windows, %d on Linux\n", windowsRows,
                     grid.RowCount());
        return 1;
    }
    int differences = 0;
    for (int row = 0; row < grid.RowCount(); ++row) {
        // Only the first ListedTextColumns fields of a line are compared, and extra tab-separated
        // fields are ignored. A short line gives <missing> for its absent cells, which then
        // differ. The Windows bytes are compared as they are, without decoding.
        const QList<QByteArray> cells = lines[row].split('\t');
        for (int col = 0; col < qm::ListedTextColumns; ++col) {
            const std::string windows =
                col < cells.size() ? cells[col].toStdString() : std::string("<missing>");
            if (windows != grid.CellText(col, row)) {
                if (differences < 5) {
                    std::fprintf(stderr, "picture_compare: row %d column %d: \"%s\", not \"%s\"\n",
                                 row, col, windows.c_str(),
                                 std::string(grid.CellText(col, row)).c_str());
                }
                ++differences;
            }
        }
    }
    std::printf("texts: %d rows compared, %d cells differ\n", grid.RowCount(), differences);
    return differences == 0 ? 0 : 1;
}

// Every frame of a picture, with its delay; the loop count in loops.
struct Frames {
    // Each frame is converted to ARGB32, so pixel() includes alpha whatever way the file stored
    // it.
    std::vector<QImage> Images;
    // One entry per image, pushed in step with Images, in milliseconds as Qt reports it after each
    // read.
    std::vector<int> Delays;
    int Loops = 0;
};

// Reads frames until the reader gives a null image; a format without animation support stops after
// the first. Auto-transform is off so that an orientation stored in a file cannot turn one side's
// picture. An unreadable file gives no frames, which ComparePixels reports.
Frames ReadFrames(const QString& path) {
    Frames frames;
    QImageReader reader(path);
    reader.setAutoTransform(false);
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        frames.Images.push_back(image.convertToFormat(QImage::Format_ARGB32));
        frames.Delays.push_back(reader.nextImageDelay());
        if (!reader.supportsAnimation()) {
            break;
        }
    }
    frames.Loops = reader.loopCount();
    return frames;
}

// Reads every frame of both pictures and compares frame count, delays, loop count, sizes and then
// every pixel. Any difference returns 1.
int ComparePixels(const QString& linuxPath, const QString& windowsPath) {
    const Frames linux = ReadFrames(linuxPath);
    const Frames windows = ReadFrames(windowsPath);
    if (linux.Images.empty() || windows.Images.empty()) {
        std::fprintf(stderr, "pixels: cannot read %s\n",
                     (linux.Images.empty() ? linuxPath : windowsPath).toLocal8Bit().constData());
        return 1;
    }
    // Frame count, every delay and the loop count must all match before any pixel is compared. The
    // message shows only the first frames' delays, which exist because both lists are non-empty
    // here.
    if (linux.Images.size() != windows.Images.size() || linux.Delays != windows.Delays ||
        linux.Loops != windows.Loops) {
        std::fprintf(stderr,
                     "pixels: %zu frames (delay %d, loops %d) against %zu (delay %d, loops %d)\n",
                     linux.Images.size(), linux.Delays[0], linux.Loops, windows.Images.size(),
                     windows.Delays[0], windows.Loops);
        return 1;
    }
    int differences = 0;
    for (std::size_t f = 0; f < linux.Images.size(); ++f) {
        const QImage& a = linux.Images[f];
        const QImage& b = windows.Images[f];
        // A size mismatch in any frame ends the compare at once, without counting pixels.
        if (a.size() != b.size()) {
            std::fprintf(stderr, "pixels: frame %zu is %dx%d against %dx%d\n", f, a.width(),
                         a.height(), b.width(), b.height());
            return 1;
        }
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                // ARGB32 pixels include alpha, so a difference in transparency alone counts too.
                differences += a.pixel(x, y) != b.pixel(x, y);
            }
        }
    }
    // The summary gives the first frame's size only.
    std::printf("pixels: %zu frame(s) of %dx%d, %d pixels differ\n", linux.Images.size(),
                linux.Images[0].width(), linux.Images[0].height(), differences);
    return differences == 0 ? 0 : 1;
}

} // namespace

// Dispatches on the first argument, and only with that command's exact argument count; anything
// else prints the usage and returns 2. Paths are decoded from the local 8-bit encoding. The texts
// command passes its folder and order word on as raw char strings.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "icons" && argc == 4) {
        return CompareIcons(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (command == "texts" && argc == 5) {
        return CompareTexts(argv[2], argv[3], QString::fromLocal8Bit(argv[4]));
    }
    if (command == "pixels" && argc == 4) {
        return ComparePixels(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    std::fprintf(stderr, "usage: picture_compare icons LINUX.png WINDOWS.png|WINDOWS.xwd\n"
                         "       picture_compare texts FOLDER class|icon TEXTS\n"
                         "       picture_compare pixels LINUX.png|gif WINDOWS.png|gif\n");
    return 2;
}
