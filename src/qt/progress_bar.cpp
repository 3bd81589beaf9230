#include "qt/progress_bar.h"

#include <QScreen>
#include <QStyleOptionProgressBar>
#include <cmath>

#include "shell/where_status.h"

namespace qm::qt {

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

void TProgressBar::SetStatusText(const QString& text) {
    status_ = text;
    setTextVisible(!text.isEmpty());
    setToolTip(text.isEmpty()
                   ? QString()
                   : text + QString::fromUtf8(WhereClickTip.data(),
                                              static_cast<qsizetype>(WhereClickTip.size())));
    update();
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
    // A hidden bar takes each change at once: it paints nothing anyway.
    if (isVisible()) {
        if (frame_.isActive()) {
            changeWaiting_ = true;
            return;
        }
        frame_.start(FrameInterval());
    }
    HandRange();
}

void TProgressBar::HandRange() {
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
    if (!changeWaiting_) {
        return; // a quiet frame: the next change is handed over at once
    }
    changeWaiting_ = false;
    // One repaint, at the next event processing, whatever the last paint showed.
    setUpdatesEnabled(false);
    HandRange();
    setUpdatesEnabled(true);
    frame_.start(FrameInterval());
}

void TProgressBar::initStyleOption(QStyleOptionProgressBar* option) const {
    QProgressBar::initStyleOption(option);
    // A paint within a frame, an expose say, shows the range as it is now.
    option->minimum = 0;
    option->maximum = range_.Max() == 0 ? 1 : range_.Max();
    option->progress = range_.Max() == 0 ? 0 : range_.Position();
}

} // namespace qm::qt
