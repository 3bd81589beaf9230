#pragma once
// Pixels waiting to reach a painter in one draw. An icon is mostly single
// pixels and short runs, and one drawImage per batch instead of one fill per
// pixel is what keeps a repaint cheap. The batch knows where its pixels go
// (a painter and the device area it paints), not who plots them: whoever
// plots aims it first, and pixels still waiting for another painter or area
// reach theirs before the batch turns to the new one.
//
// Kept by whoever paints repeatedly (the grid), so a repaint allocates
// nothing: the image grows to the largest device, never shrinks.

#include <QImage>
#include <QRect>
#include <cstdint>

class QPainter;

namespace qm::qt {

class PixelBatch {
public:
    PixelBatch() = default;
    PixelBatch(const PixelBatch&) = delete;
    PixelBatch& operator=(const PixelBatch&) = delete;

    // True when pixels plotted now go to painter over device.
    bool AimedAt(const QPainter& painter, const QRect& device) const {
        return target_ == &painter && device_ == device;
    }
    // Turns the batch to painter over device (device pixels); what still
    // waits for another target is drawn there first.
    void Aim(QPainter& painter, const QRect& device);

    // One pixel at device point (x, y), which must lie in the device aimed
    // at. Inline, and the bounds stored only when they grow: most of an icon
    // is single pixels.
    void Plot(int x, int y, std::uint32_t argb) {
        bits_[y * stride_ + x + origin_] = argb;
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
    // A run of pixels, a rectangle inside the device aimed at.
    void PlotRun(const QRect& run, std::uint32_t argb);

    // Draws the waiting pixels on their painter, opaque ones replacing what
    // is there, and aims at nothing.
    void Flush();

private:
    QImage pixels_; // waiting pixels opaque, the others transparent
    QPainter* target_ = nullptr;
    QRect device_;
    // Bounds of the waiting pixels in device coordinates, right and bottom
    // excluded.
    int pendingLeft_ = 0;
    int pendingTop_ = 0;
    int pendingRight_ = 0;
    int pendingBottom_ = 0;
    std::uint32_t* bits_ = nullptr;
    qsizetype stride_ = 0; // in pixels
    qsizetype origin_ = 0; // index offset of device point (0, 0)
};

} // namespace qm::qt
