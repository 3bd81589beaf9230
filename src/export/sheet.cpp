#include "export/sheet.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <unordered_map>

#include "render/canvas.h"
#include "render/icon_frame.h"
#include "render/palette.h"
#include "render/pixel_sink.h"

namespace qm::tool {

namespace {

constexpr int Frames = static_cast<int>(IconFrameCount);
// Pictures larger than this many pixels are refused before they are decoded.
constexpr qint64 MaxSheetPixels = 64LL * 1024 * 1024;

TColor ColourOf(QRgb rgb) {
    return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QRgb RgbOf(TColor colour) {
    return qRgba(RedOf(colour), GreenOf(colour), BlueOf(colour), 255);
}

const std::unordered_map<TColor, int>& LowestIndexOfColour() {
    static const std::unordered_map<TColor, int> table = [] {
        std::unordered_map<TColor, int> lowest;
        for (int i = 255; i >= 0; --i) {
            lowest[IconPalette[static_cast<std::size_t>(i)]] = i;
        }
        return lowest;
    }();
    return table;
}

// Hands every painted pixel to a function.
template <class Function> class PlotCanvas : public PixelSink {
public:
    explicit PlotCanvas(Function plot) : plot_(std::move(plot)) {}

private:
    void Plot(int x, int y, TColor color) override { plot_(x, y, color); }
    Function plot_;
};

template <class Plot> void DrawFrame(ByteSpan image, int frame, Plot plot) {
    PlotCanvas<Plot> canvas(std::move(plot));
    FrameReport report;
    if (!DrawIconFrame(0, 0, frame, canvas, image, &report)) {
        throw ESheetError(report.Damage == FrameDamage::FrameCountNotNine
                              ? "the icon image has " + std::to_string(report.FrameCount) +
                                    " frames, not 9; the viewer draws nothing of it"
                              : std::string("the icon image is too short for its frame table; "
                                            "the viewer draws nothing of it"));
    }
}

QString Hex(std::uint32_t value) {
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

std::uint32_t ParseWord(const QString& text, const QString& key) {
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok, 0);
    if (!ok || value > UINT32_MAX) {
        throw ESheetError("the sheet's text chunk has a bad value for " + key.toStdString() + ": " +
                          text.toStdString());
    }
    return static_cast<std::uint32_t>(value);
}

int ParseInt(const QString& text, const QString& key) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < -MaxSheetCell || value > 2 * MaxSheetCell) {
        throw ESheetError("the sheet's text chunk has a bad value for " + key.toStdString() + ": " +
                          text.toStdString());
    }
    return value;
}

std::vector<std::uint32_t> ParseWords(const QString& text, const QString& key, std::size_t count) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (static_cast<std::size_t>(parts.size()) != count) {
        throw ESheetError("the sheet's text chunk wants " + std::to_string(count) + " values for " +
                          key.toStdString());
    }
    std::vector<std::uint32_t> words;
    for (const QString& part : parts) {
        words.push_back(ParseWord(part, key));
    }
    return words;
}

} // namespace

int PaletteIndexOf(QRgb colour) {
    const auto& table = LowestIndexOfColour();
    const auto found = table.find(ColourOf(colour));
    return found == table.end() ? -1 : found->second;
}

int NearestPaletteIndex(QRgb colour) {
    int best = 0;
    long long bestDistance = LLONG_MAX;
    for (int i = 0; i < 256; ++i) {
        const TColor c = IconPalette[static_cast<std::size_t>(i)];
        const long long dr = RedOf(c) - qRed(colour);
        const long long dg = GreenOf(c) - qGreen(colour);
        const long long db = BlueOf(c) - qBlue(colour);
        const long long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QString SheetText(const SheetLayout& layout) {
    QStringList lines;
    lines << QStringLiteral("cell=%1,%2").arg(layout.CellWidth).arg(layout.CellHeight)
          << QStringLiteral("origin=%1,%2").arg(layout.OriginX).arg(layout.OriginY)
          << QStringLiteral("header=") + Hex(layout.Unused.Header);
    QStringList table;
    for (const std::uint32_t word : layout.Unused.TableSecond) {
        table << Hex(word);
    }
    lines << QStringLiteral("table=") + table.join(QLatin1Char(','));
    for (int k = 0; k < Frames; ++k) {
        const auto& words = layout.Unused.FrameWords[static_cast<std::size_t>(k)];
        lines << QStringLiteral("frame%1=%2,%3,%4")
                     .arg(k + 1)
                     .arg(Hex(words[0]), Hex(words[1]), Hex(words[2]));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

SheetLayout ParseSheetText(const QString& text) {
    SheetLayout layout;
    bool cell = false;
    bool origin = false;
    // Qt's reader folds the chunk's line ends into spaces, and no value holds
    // a blank: any run of blanks ends a line.
    for (const QString& line :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            throw ESheetError("the sheet's text chunk has a line without key=value: " +
                              line.toStdString());
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1);
        if (key == QStringLiteral("cell") || key == QStringLiteral("origin")) {
            const QStringList parts = value.split(QLatin1Char(','));
            if (parts.size() != 2) {
                throw ESheetError("the sheet's text chunk wants two values for " +
                                  key.toStdString());
            }
            const int a = ParseInt(parts[0], key);
            const int b = ParseInt(parts[1], key);
            if (key == QStringLiteral("cell")) {
                if (a < 1 || b < 1 || a > MaxSheetCell || b > MaxSheetCell) {
                    throw ESheetError("the sheet's cell size is out of range");
                }
                layout.CellWidth = a;
                layout.CellHeight = b;
                cell = true;
            } else {
                layout.OriginX = a;
                layout.OriginY = b;
                origin = true;
            }
        } else if (key == QStringLiteral("header")) {
            layout.Unused.Header = ParseWord(value, key);
        } else if (key == QStringLiteral("table")) {
            const auto words = ParseWords(value, key, 9);
            std::copy(words.begin(), words.end(), layout.Unused.TableSecond.begin());
        } else if (key.startsWith(QStringLiteral("frame")) && key.size() == 6 &&
                   key[5] >= QLatin1Char('1') && key[5] <= QLatin1Char('9')) {
            const auto words = ParseWords(value, key, 3);
            std::copy(
                words.begin(), words.end(),
                layout.Unused.FrameWords[static_cast<std::size_t>(key[5].unicode() - '1')].begin());
        }
        // Other keys are left for later versions of the sheet.
    }
    if (!cell || !origin) {
        throw ESheetError("the sheet's text chunk lacks its cell or origin line");
    }
    return layout;
}

SheetLayout SheetLayoutOf(ByteSpan image) {
    // The origin itself is always inside the cell.
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    for (int k = 1; k <= Frames; ++k) {
        DrawFrame(image, k, [&](int x, int y, TColor) {
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        });
    }
    const long long width = static_cast<long long>(maxX) - minX + 1;
    const long long height = static_cast<long long>(maxY) - minY + 1;
    if (width > MaxSheetCell || height > MaxSheetCell) {
        throw ESheetError("the icon's frames span " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels, more than a sheet's " +
                          std::to_string(MaxSheetCell) + " x " + std::to_string(MaxSheetCell));
    }
    SheetLayout layout;
    layout.CellWidth = static_cast<int>(width);
    layout.CellHeight = static_cast<int>(height);
    layout.OriginX = -minX;
    layout.OriginY = -minY;
    layout.Unused = ReadIconUnusedFields(image);
    return layout;
}

std::array<FramePixels, 9> DrawnFrames(ByteSpan image, const SheetLayout& layout) {
    const auto& lowest = LowestIndexOfColour();
    std::array<FramePixels, 9> frames;
    for (int k = 1; k <= Frames; ++k) {
        FramePixels& frame = frames[static_cast<std::size_t>(k - 1)];
        frame.Width = layout.CellWidth;
        frame.Height = layout.CellHeight;
        frame.OriginX = layout.OriginX;
        frame.OriginY = layout.OriginY;
        frame.Pixels.assign(static_cast<std::size_t>(frame.Width) *
                                static_cast<std::size_t>(frame.Height),
                            UnpaintedPixel);
        DrawFrame(image, k, [&](int x, int y, TColor colour) {
            const long long column = static_cast<long long>(x) + frame.OriginX;
            const long long row = static_cast<long long>(y) + frame.OriginY;
            if (column >= 0 && row >= 0 && column < frame.Width && row < frame.Height) {
                frame.Pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(frame.Width) +
                             static_cast<std::size_t>(column)] = lowest.at(colour);
            }
        });
    }
    return frames;
}

QImage MakeSheet(ByteSpan image) {
    const SheetLayout layout = SheetLayoutOf(image);
    const std::array<FramePixels, 9> frames = DrawnFrames(image, layout);
    QImage sheet(layout.CellWidth * Frames, layout.CellHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    for (int k = 0; k < Frames; ++k) {
        const FramePixels& frame = frames[static_cast<std::size_t>(k)];
        for (int y = 0; y < frame.Height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(sheet.scanLine(y)) + k * layout.CellWidth;
            for (int x = 0; x < frame.Width; ++x) {
                const int pixel = frame.At(x, y);
                if (pixel != UnpaintedPixel) {
                    line[x] = RgbOf(IconPalette[static_cast<std::size_t>(pixel)]);
                }
            }
        }
    }
    sheet.setText(QString::fromLatin1(SheetTextKey), SheetText(layout));
    return sheet;
}

QByteArray SheetPng(const QImage& sheet) {
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "png");
    if (!writer.write(sheet)) {
        throw ESheetError("cannot encode the sheet as PNG: " + writer.errorString().toStdString());
    }
    return bytes;
}

ImportedSheet ReadSheet(const QByteArray& png, const ImportOptions& options) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature)) {
        throw ESheetError("not a PNG picture");
    }
    QBuffer device;
    device.setData(png);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "png");
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > MaxSheetPixels) {
        throw ESheetError(size.isValid()
                              ? "the picture is too large for a sheet"
                              : "not a PNG picture: " + reader.errorString().toStdString());
    }
    ImportedSheet sheet;
    const QString text = reader.text(QString::fromLatin1(SheetTextKey));
    QImage picture;
    if (!reader.read(&picture)) {
        throw ESheetError("not a PNG picture: " + reader.errorString().toStdString());
    }
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (!text.isEmpty()) {
        sheet.Layout = ParseSheetText(text);
        sheet.HadText = true;
        if (picture.width() != sheet.Layout.CellWidth * Frames ||
            picture.height() != sheet.Layout.CellHeight) {
            throw ESheetError("the sheet is " + std::to_string(picture.width()) + " x " +
                              std::to_string(picture.height()) +
                              " pixels, but its text chunk says nine cells of " +
                              std::to_string(sheet.Layout.CellWidth) + " x " +
                              std::to_string(sheet.Layout.CellHeight));
        }
        if (options.OriginGiven) {
            sheet.Layout.OriginX = options.OriginX;
            sheet.Layout.OriginY = options.OriginY;
        }
    } else {
        if (picture.width() % Frames != 0 || picture.width() == 0) {
            throw ESheetError("the picture is " + std::to_string(picture.width()) +
                              " pixels wide, which is not nine equal cells");
        }
        sheet.Layout.CellWidth = picture.width() / Frames;
        sheet.Layout.CellHeight = picture.height();
        sheet.Layout.OriginX = options.OriginX;
        sheet.Layout.OriginY = options.OriginY;
    }
    for (int k = 0; k < Frames; ++k) {
        FramePixels& frame = sheet.Frames[static_cast<std::size_t>(k)];
        frame.Width = sheet.Layout.CellWidth;
        frame.Height = sheet.Layout.CellHeight;
        frame.OriginX = sheet.Layout.OriginX;
        frame.OriginY = sheet.Layout.OriginY;
        frame.Pixels.assign(static_cast<std::size_t>(frame.Width) *
                                static_cast<std::size_t>(frame.Height),
                            UnpaintedPixel);
    }
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb rgb = line[x];
            const int alpha = qAlpha(rgb);
            if (alpha == 0) {
                continue;
            }
            const int k = x / sheet.Layout.CellWidth;
            const int column = x % sheet.Layout.CellWidth;
            int index = alpha == 255 ? PaletteIndexOf(rgb) : -1;
            if (index < 0) {
                ++sheet.StrayCount;
                if (sheet.Strays.size() < 10) {
                    sheet.Strays.push_back({k + 1, column, y, rgb});
                }
                if (!options.Nearest || alpha < 128) {
                    continue; // with Nearest, mostly transparent pixels stay unpainted
                }
                index = NearestPaletteIndex(rgb);
            }
            FramePixels& frame = sheet.Frames[static_cast<std::size_t>(k)];
            frame.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.Width) +
                         static_cast<std::size_t>(column)] = index;
        }
    }
    if (options.Nearest) {
        sheet.Changed = sheet.StrayCount;
    }
    return sheet;
}

std::string DescribeStray(const StrayPixel& pixel) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", qRed(pixel.Colour), qGreen(pixel.Colour),
                  qBlue(pixel.Colour));
    std::string text = "frame " + std::to_string(pixel.Frame) + " at (" + std::to_string(pixel.X) +
                       ", " + std::to_string(pixel.Y) + "): colour " + colour;
    if (qAlpha(pixel.Colour) != 255) {
        return text + " is partly transparent (alpha " + std::to_string(qAlpha(pixel.Colour)) + ")";
    }
    return text + " is not in the palette";
}

std::vector<std::uint8_t> EncodeSheet(const ImportedSheet& sheet) {
    return EncodeIconImage(sheet.Frames, sheet.Layout.Unused);
}

} // namespace qm::tool
