#include "app/painter_canvas.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "app/win1252.h"
#include "render/line.h"

namespace qm {

namespace {

QColor ToQColor(TColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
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

// Glyph coverage of one text, reused across texts: grows, never shrinks.
QImage& GlyphScratch(const QSize& size) {
    static QImage scratch;
    if (scratch.width() < size.width() || scratch.height() < size.height()) {
        scratch =
            QImage(std::max(scratch.width(), size.width()),
                   std::max(scratch.height(), size.height()), QImage::Format_ARGB32_Premultiplied);
    }
    return scratch;
}

} // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, const QFont& font, const QRect& device)
    : painter_(painter), metrics_(CellFont(font)), device_(device) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setFont(CellFont(font));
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
    DecodeWindows1252(text, scratch_);
    // The glyphs go through a coverage image first, where solid pixels are
    // made exactly the font colour; edges keep their blend.
    const QRect area(QPoint(0, 0), clip.size());
    QImage& glyphs = GlyphScratch(clip.size());
    const QColor color = ToQColor(font_);
    {
        QPainter ink(&glyphs);
        ink.setCompositionMode(QPainter::CompositionMode_Source);
        ink.fillRect(area, Qt::transparent);
        ink.setCompositionMode(QPainter::CompositionMode_SourceOver);
        ink.setClipRect(area);
        ink.setRenderHint(QPainter::TextAntialiasing, true);
        ink.setFont(painter_.font());
        ink.setPen(color);
        // (x, y) is the text's top-left corner; Qt places text by its baseline.
        ink.drawText(QPoint(x - clip.left(), y - clip.top() + metrics_.ascent()), scratch_);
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
    painter_.drawImage(clip.topLeft(), glyphs, area);
}

void QPainterCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void QPainterCanvas::LineTo(int x, int y) {
    if (y == penY_) {
        // Horizontal runs, most of an icon, go as one fill.
        const long long from = penX_;
        const long long to = x;
        if (to >= from) {
            Fill(from, y, to, y + 1LL, pen_);
        } else {
            Fill(to + 1, y, from + 1, y + 1LL, pen_);
        }
    } else {
        const QColor color = ToQColor(pen_);
        ForEachLinePixel(penX_, penY_, x, y, [&](int px, int py) {
            if (device_.contains(px, py)) {
                painter_.fillRect(QRect(px, py, 1, 1), color);
            }
        });
    }
    penX_ = x;
    penY_ = y;
}

void QPainterCanvas::SetPixel(int x, int y, TColor color) {
    if (device_.contains(x, y)) {
        painter_.fillRect(QRect(x, y, 1, 1), ToQColor(color));
    }
}

} // namespace qm
