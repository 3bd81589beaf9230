#include "app/progress_bar.h"

#include <QScreen>
#include <cmath>

namespace qm {

namespace {

// A screen that tells no refresh rate is taken as 60 Hz.
constexpr int FallbackFrameInterval = 17;

} // namespace

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    frame_.setSingleShot(true);
    frame_.setTimerType(Qt::PreciseTimer);
    connect(&frame_, &QTimer::timeout, this, [this] { FrameEnded(); });
    ShowRange();
}

void TProgressBar::SetMax(int max) {
    range_.SetMax(max); // raises before anything changes
    ShowRange();
}

void TProgressBar::SetPosition(int position) {
    range_.SetPosition(position);
    ShowRange();
}

void TProgressBar::SetFrameInterval(int milliseconds) {
    frameInterval_ = milliseconds;
    if (frame_.isActive()) {
        frame_.start(FrameInterval());
    }
}

int TProgressBar::FrameInterval() const {
    if (frameInterval_ > 0) {
        return frameInterval_;
    }
    const QScreen* shown = screen();
    const double rate = shown ? shown->refreshRate() : 0;
    return rate >= 1 ? static_cast<int>(std::ceil(1000 / rate)) : FallbackFrameInterval;
}

void TProgressBar::ShowRange() {
    // A hidden bar paints nothing anyway. The first change of a frame paints
    // at once and opens the frame; later ones wait for its end.
    const bool holdPaint = isVisible() && frame_.isActive();
    if (holdPaint && !paintWaiting_) {
        paintWaiting_ = true;
        setUpdatesEnabled(false);
    } else if (isVisible() && !frame_.isActive()) {
        frame_.start(FrameInterval());
    }
    if (range_.Max() == 0) {
        // Qt draws 0..0 as a busy animation; an empty range is an empty bar.
        setRange(0, 1);
        setValue(0);
    } else {
        setRange(0, range_.Max());
        setValue(range_.Position());
    }
}

void TProgressBar::FrameEnded() {
    if (!paintWaiting_) {
        return; // a quiet frame: the next change paints at once
    }
    paintWaiting_ = false;
    setUpdatesEnabled(true); // repaints at the next event processing
    frame_.start(FrameInterval());
}

} // namespace qm
