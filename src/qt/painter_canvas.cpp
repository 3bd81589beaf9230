#include "qt/painter_canvas.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qt/win1252.h"
#include "render/line.h"

namespace qm::qt {

namespace {

QColor ToQColor(TColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

std::uint32_t ToArgb(TColor color) {
    return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(color)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(color)) << 8) |
           static_cast<std::uint32_t>(BlueOf(color));
}

// Cell text is antialiased like the captions, in grey levels only (no
// coloured fringes), so an edge pixel always lies between the background and
// the font colour.
QFont CellFont(QFont font) {
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

// Coverage from which a glyph pixel counts as solid: the rasterizer leaves
// full strokes a shade short of full, and solid pixels must be exactly the
// font colour.
constexpr int SolidCoverage = 0xF0;

// Grows an image to at least size; never shrinks, so reuse allocates nothing.
void GrowTo(QImage& image, const QSize& size) {
    if (image.width() < size.width() || image.height() < size.height()) {
        image =
            QImage(std::max(size.width(), image.width()), std::max(size.height(), image.height()),
                   QImage::Format_ARGB32_Premultiplied);
    }
}

} // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, const QFont& font, const QRect& device,
                               PaintScratch& scratch)
    : painter_(painter), metrics_(CellFont(font)), device_(device),
      scale_(painter.deviceTransform().m11()), scratch_(scratch) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    // Icon pixels are scaled to the device by repeating them, never blurred.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setFont(CellFont(font));
}

QPainterCanvas::~QPainterCanvas() {
    Flush();
}

void QPainterCanvas::PlotRun(long long left, long long right, int y, std::uint32_t argb) {
    const QRect run = Clipped(left, y, right, y + 1LL);
    if (!run.isEmpty()) {
        Batch().PlotRun(run, argb);
    }
}

void QPainterCanvas::Flush() {
    // Only this canvas's pixels: a batch turned elsewhere was flushed then.
    if (scratch_.Pixels.AimedAt(painter_, device_)) {
        scratch_.Pixels.Flush();
    }
}

QRect QPainterCanvas::Clipped(long long left, long long top, long long right,
                              long long bottom) const {
    left = std::max<long long>(left, device_.left());
    top = std::max<long long>(top, device_.top());
    right = std::min<long long>(right, static_cast<long long>(device_.right()) + 1);
    bottom = std::min<long long>(bottom, static_cast<long long>(device_.bottom()) + 1);
    if (right <= left || bottom <= top) {
        return {};
    }
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
}

void QPainterCanvas::Fill(long long left, long long top, long long right, long long bottom,
                          TColor color) {
    Flush();
    const QRect area = Clipped(left, top, right, bottom);
    if (!area.isEmpty()) {
        painter_.fillRect(area, ToQColor(color));
    }
}

void QPainterCanvas::FillRect(const TRect& rect) {
    Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, brush_);
}

void QPainterCanvas::FrameRect(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    Fill(rect.Left, rect.Top, rect.Right, rect.Top + 1LL, brush_);
    Fill(rect.Left, rect.Bottom - 1LL, rect.Right, rect.Bottom, brush_);
    Fill(rect.Left, rect.Top, rect.Left + 1LL, rect.Bottom, brush_);
    Fill(rect.Right - 1LL, rect.Top, rect.Right, rect.Bottom, brush_);
}

// Same dots as the raster canvas: border pixels at an even distance (dx + dy)
// from the top-left corner are inverted, each once; difference with white
// inverts an opaque pixel.
void QPainterCanvas::DrawFocusRect(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    const QRect border = Clipped(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (border.isEmpty()) {
        return;
    }
    Flush();
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_Difference);
    const auto invert = [&](long long x, long long y) {
        if ((x - rect.Left + y - rect.Top) % 2 == 0 && border.contains(int(x), int(y))) {
            painter_.fillRect(QRect(int(x), int(y), 1, 1), Qt::white);
        }
    };
    const long long top = rect.Top;
    const long long bottom = rect.Bottom - 1LL;
    const long long left = rect.Left;
    const long long right = rect.Right - 1LL;
    for (long long x = border.left(); x <= border.right(); ++x) {
        invert(x, top);
        if (bottom != top) {
            invert(x, bottom);
        }
    }
    for (long long y = std::max<long long>(top + 1, border.top());
         y < std::min<long long>(bottom, border.bottom() + 1LL); ++y) {
        invert(left, y);
        if (right != left) {
            invert(right, y);
        }
    }
    painter_.restore();
}

void QPainterCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
    FillRect(rect);
    const QRect clip = Clipped(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (clip.isEmpty() || text.empty()) {
        return;
    }
    DecodeWindows1252(text, scratch_.Text);
    // The glyphs go through a coverage image first, at the device's
    // resolution, where solid pixels are made exactly the font colour; edges
    // keep their blend.
    const bool scaled = scale_ != 1;
    const QSize deviceSize = scaled ? QSize(static_cast<int>(std::ceil(clip.width() * scale_)),
                                            static_cast<int>(std::ceil(clip.height() * scale_)))
                                    : clip.size();
    const QRect area(QPoint(0, 0), deviceSize);
    GrowTo(scratch_.Glyphs, deviceSize);
    QImage& glyphs = scratch_.Glyphs;
    glyphs.setDevicePixelRatio(scale_);
    const QColor color = ToQColor(font_);
    {
        QPainter ink(&glyphs);
        const QRectF inked(0, 0, deviceSize.width() / scale_, deviceSize.height() / scale_);
        ink.setCompositionMode(QPainter::CompositionMode_Source);
        ink.fillRect(inked, Qt::transparent);
        ink.setCompositionMode(QPainter::CompositionMode_SourceOver);
        ink.setClipRect(inked);
        ink.setRenderHint(QPainter::TextAntialiasing, true);
        ink.setFont(painter_.font());
        ink.setPen(color);
        // (x, y) is the text's top-left corner; Qt places text by its baseline.
        ink.drawText(QPoint(x - clip.left(), y - clip.top() + metrics_.ascent()), scratch_.Text);
    }
    const QRgb solid = color.rgba();
    for (int row = 0; row < area.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(glyphs.scanLine(row));
        for (int col = 0; col < area.width(); ++col) {
            if (qAlpha(line[col]) >= SolidCoverage) {
                line[col] = solid;
            }
        }
    }
    if (scaled) {
        painter_.drawImage(QRectF(clip), glyphs,
                           QRectF(0, 0, clip.width() * scale_, clip.height() * scale_));
    } else {
        painter_.drawImage(clip.topLeft(), glyphs, area);
    }
}

void QPainterCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void QPainterCanvas::LineTo(int x, int y) {
    const std::uint32_t argb = ToArgb(pen_);
    if (y == penY_) {
        // Horizontal runs, most of an icon, go as one run.
        const long long from = penX_;
        const long long to = x;
        if (to >= from) {
            PlotRun(from, to, y, argb);
        } else {
            PlotRun(to + 1, from + 1, y, argb);
        }
    } else if (scale_ != 1) {
        DeviceLine(penX_, penY_, x, y);
    } else {
        ForEachLinePixel(penX_, penY_, x, y, [&](int px, int py) {
            if (InDevice(px, py)) {
                Batch().Plot(px, py, argb);
            }
        });
    }
    penX_ = x;
    penY_ = y;
}

// The line rule over device pixels, each widened to the pixel's thickness
// across the line, so that the line is continuous and as thick as at one
// device pixel per pixel. Lines far outside any device keep the pixel rule.
void QPainterCanvas::DeviceLine(int x0, int y0, int x1, int y1) {
    constexpr int Reach = 1 << 20;
    const auto near = [](int v) { return v > -Reach && v < Reach; };
    if (!(near(x0) && near(y0) && near(x1) && near(y1))) {
        ForEachLinePixel(x0, y0, x1, y1, [&](int px, int py) {
            if (InDevice(px, py)) {
                Batch().Plot(px, py, ToArgb(pen_));
            }
        });
        return;
    }
    Flush();
    const auto toDevice = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
    const int thickness = std::max(1, static_cast<int>(std::lround(scale_)));
    const bool across = std::abs(x1 - x0) >= std::abs(y1 - y0); // runs go down the columns
    const QRectF deviceArea(device_.left() * scale_, device_.top() * scale_,
                            device_.width() * scale_, device_.height() * scale_);
    const QColor color = ToQColor(pen_);
    ForEachLinePixel(toDevice(x0), toDevice(y0), toDevice(x1), toDevice(y1), [&](int px, int py) {
        const QRectF run(px, py, across ? 1 : thickness, across ? thickness : 1);
        const QRectF shown = run.intersected(deviceArea);
        if (!shown.isEmpty()) {
            painter_.fillRect(QRectF(shown.x() / scale_, shown.y() / scale_, shown.width() / scale_,
                                     shown.height() / scale_),
                              color);
        }
    });
}

void QPainterCanvas::SetPixel(int x, int y, TColor color) {
    if (InDevice(x, y)) {
        Batch().Plot(x, y, ToArgb(color));
    }
}

} // namespace qm::qt
