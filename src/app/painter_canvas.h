#pragma once
// The drawing surface on a QPainter, following the raster canvas's pixel
// rules: aliased, right and bottom edges excluded, lines by ForEachLinePixel.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>

#include "render/canvas.h"

class QPainter;

namespace qm {

class QPainterCanvas;

// Images and text a canvas works in, kept by whoever paints repeatedly (the
// grid) so that a repaint allocates nothing. Grown to the largest use, never
// shrunk. One canvas batches pixels into it at a time.
struct PaintScratch {
    QImage Pixels; // waiting icon pixels; transparent where none waits
    QPainterCanvas* Owner = nullptr;
    QImage Glyphs; // coverage of one cell's text
    QString Text;  // that text, decoded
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
    // The waiting pixel at device point (x, y), which must lie in the device.
    // Inline, and the bounds stored only when they grow: most of an icon is
    // single pixels.
    void Plot(int x, int y, std::uint32_t argb) {
        StartBatch();
        scratchBits_[y * scratchStride_ + x + scratchOrigin_] = argb;
        if (x < pendingLeft_) {
            pendingLeft_ = x;
        }
        if (x >= pendingRight_) {
            pendingRight_ = x + 1;
        }
        if (y < pendingTop_) {
            pendingTop_ = y;
        }
        if (y >= pendingBottom_) {
            pendingBottom_ = y + 1;
        }
    }
    void PlotRun(long long left, long long right, int y, std::uint32_t argb);
    void StartBatch() {
        if (!batching_) {
            TakeScratch();
        }
    }
    void TakeScratch();

    QPainter& painter_;
    QFontMetrics metrics_;
    QRect device_;
    PaintScratch& scratch_;
    TColor font_ = clBlack;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;

    // Waiting pixels: opaque in the scratch image, whose other pixels
    // stay transparent; the pending bounds hold them, in device coordinates,
    // right and bottom excluded.
    bool batching_ = false;
    int pendingLeft_ = 0;
    int pendingTop_ = 0;
    int pendingRight_ = 0;
    int pendingBottom_ = 0;
    std::uint32_t* scratchBits_ = nullptr;
    qsizetype scratchStride_ = 0; // in pixels
    qsizetype scratchOrigin_ = 0; // index offset of device point (0, 0)
};

} // namespace qm
