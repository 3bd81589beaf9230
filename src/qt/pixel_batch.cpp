/*
 * Collects pixels in a device-sized image and puts them on a painter with one drawImage. Aim
 * flushes what waits for the old target, grows the image if needed, resets the pending bounds and
 * precomputes the raw pointer and offset that Plot and PlotRun index with. Flush draws only the
 * rectangle the plots touched, then clears it back to transparent.
 */
#include "qt/pixel_batch.h"

#include <QPainter>
#include <algorithm>

namespace qm::qt {

void PixelBatch::Aim(QPainter& painter, const QRect& device) {
    if (AimedAt(painter, device)) {
        return;
    }
    Flush(); // what waits goes before anything its target paints later
    if (pixels_.width() < device.width() || pixels_.height() < device.height()) {
        pixels_ = QImage(std::max(device.width(), pixels_.width()),
                         std::max(device.height(), pixels_.height()),
                         QImage::Format_ARGB32_Premultiplied);
        // Only a new image is filled whole; afterwards Flush keeps every pixel outside the pending
        // bounds transparent.
        pixels_.fill(Qt::transparent);
    }
    target_ = &painter;
    device_ = device;
    // Bounds start inverted (left past the right edge, right at the left edge), so the first plot
    // sets both; e.g. device left 10, width 100: left starts at 110, right at 10, and a plot at x
    // 15 makes them 15 and 16.
    pendingLeft_ = device.right() + 1;
    pendingTop_ = device.bottom() + 1;
    pendingRight_ = device.left();
    pendingBottom_ = device.top();
    // Taken after any reallocation above, since a new image has new bits.
    bits_ = reinterpret_cast<std::uint32_t*>(pixels_.bits());
    stride_ = pixels_.bytesPerLine() / 4;
    // Lets Plot index by device point: with stride 100 and device top-left (10, 20), point (15,
    // 22) gives 2200 + 15 - 2010 = 205, row 2, column 5.
    origin_ = -(device.top() * stride_ + device.left());
}

void PixelBatch::PlotRun(const QRect& run, std::uint32_t argb) {
    for (int y = run.top(); y <= run.bottom(); ++y) {
        std::uint32_t* line = bits_ + (y - device_.top()) * stride_;
        std::fill(line + (run.left() - device_.left()), line + (run.right() + 1 - device_.left()),
                  argb);
    }
    pendingLeft_ = std::min(pendingLeft_, run.left());
    pendingRight_ = std::max(pendingRight_, run.right() + 1);
    pendingTop_ = std::min(pendingTop_, run.top());
    pendingBottom_ = std::max(pendingBottom_, run.bottom() + 1);
}

void PixelBatch::Flush() {
    QPainter* target = target_;
    // Cleared before the empty check, so a Flush with nothing waiting still leaves the batch aimed
    // at nothing.
    target_ = nullptr;
    if (target == nullptr || pendingRight_ <= pendingLeft_ || pendingBottom_ <= pendingTop_) {
        return;
    }
    const QRect pending(pendingLeft_, pendingTop_, pendingRight_ - pendingLeft_,
                        pendingBottom_ - pendingTop_);
    const QRect source = pending.translated(-device_.topLeft());
    // Opaque pixels replace what is there, transparent ones leave it.
    target->drawImage(pending.topLeft(), pixels_, source);
    // Restores transparency over the drawn area only, so the next batch starts clear without
    // refilling the whole image.
    for (int y = source.top(); y <= source.bottom(); ++y) {
        std::uint32_t* line = bits_ + y * stride_;
        std::fill(line + source.left(), line + source.right() + 1, 0u);
    }
}

} // namespace qm::qt
