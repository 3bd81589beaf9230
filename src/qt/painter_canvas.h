#pragma once
// The drawing surface on a QPainter, following the raster canvas's pixel
// rules: aliased, right and bottom edges excluded, lines by ForEachLinePixel.
// Above one device pixel per pixel, text and lines are drawn at the device's
// resolution; icon pixels become blocks of device pixels.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>

#include "qt/pixel_batch.h"
#include "render/canvas.h"

class QPainter;

namespace qm::qt {

// What a canvas works in, kept by whoever paints repeatedly (the grid) so
// that a repaint allocates nothing. Grown to the largest use, never shrunk.
struct PaintScratch {
    PixelBatch Pixels; // icon pixels on their way to the painter
    QImage Glyphs;     // coverage of one cell's text
    QString Text;      // that text, decoded
};

class QPainterCanvas : public Canvas {
public:
    // device is the painted area in device pixels; nothing is drawn outside it.
    QPainterCanvas(QPainter& painter, const QFont& font, const QRect& device,
                   PaintScratch& scratch);
    // Puts the pixels still waiting on the painter.
    ~QPainterCanvas() override;
    QPainterCanvas(const QPainterCanvas&) = delete;
    QPainterCanvas& operator=(const QPainterCanvas&) = delete;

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

    // Pixels and lines wait in an image and reach the painter in one draw,
    // before any other operation and at the latest at destruction; call this
    // before painting on the same painter by other means.
    void Flush();

private:
    // rect clipped to the device in 64 bits; empty when nothing is left.
    QRect Clipped(long long left, long long top, long long right, long long bottom) const;
    void Fill(long long left, long long top, long long right, long long bottom, TColor color);
    bool InDevice(int x, int y) const {
        return x >= device_.left() && x <= device_.right() && y >= device_.top() &&
               y <= device_.bottom();
    }
    // The batch, turned to this canvas's painter and device.
    PixelBatch& Batch() {
        PixelBatch& batch = scratch_.Pixels;
        if (!batch.AimedAt(painter_, device_)) {
            batch.Aim(painter_, device_);
        }
        return batch;
    }
    void PlotRun(long long left, long long right, int y, std::uint32_t argb);
    // A line at the device's resolution, as thick as one pixel.
    void DeviceLine(int x0, int y0, int x1, int y1);

    QPainter& painter_;
    QFontMetrics metrics_;
    QRect device_;
    double scale_; // device pixels per pixel
    PaintScratch& scratch_;
    TColor font_ = clBlack;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace qm::qt
