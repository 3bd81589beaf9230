#pragma once
// The drawing surface on a QPainter, following the raster canvas's pixel
// rules: aliased, right and bottom edges excluded, lines by ForEachLinePixel.

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

#include "render/canvas.h"

class QPainter;

namespace qm {

class QPainterCanvas : public Canvas {
public:
    // device is the painted area in device pixels; nothing is drawn outside it.
    QPainterCanvas(QPainter& painter, const QFont& font, const QRect& device);

    void SetFontColor(TColor color) override { font_ = color; }
    void SetBrushColor(TColor color) override { brush_ = color; }
    void SetPenColor(TColor color) override { pen_ = color; }
    TColor PenColor() const override { return pen_; }
    TColor FontColor() const { return font_; }
    TColor BrushColor() const { return brush_; }

    void FillRect(const TRect& rect) override;
    void FrameRect(const TRect& rect) override;
    void DrawFocusRect(const TRect& rect) override;
    void TextRect(const TRect& rect, int x, int y, std::string_view text) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SetPixel(int x, int y, TColor color) override;

private:
    // rect clipped to the device in 64 bits; empty when nothing is left.
    QRect Clipped(long long left, long long top, long long right, long long bottom) const;
    void Fill(long long left, long long top, long long right, long long bottom, TColor color);

    QPainter& painter_;
    QFontMetrics metrics_;
    QRect device_;
    QString scratch_;
    TColor font_ = clBlack;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace qm
