#pragma once
// The progress bar: minimum 0, a maximum below it refused with the range
// error, a position above the maximum taken as the maximum.
//
// A QProgressBar repaints itself at once whenever its value changes visibly,
// which over a listing build costs more than the rows. This one repaints at
// most once per display frame: within a frame of the last repaint its value
// changes unpainted, and the frame's end paints the value it has then.

#include <QProgressBar>
#include <QTimer>

#include "listing/listing_host.h"

namespace qm {

class TProgressBar : public QProgressBar, public ProgressBar {
public:
    explicit TProgressBar(QWidget* parent = nullptr);

    void SetMax(int max) override;
    void SetPosition(int position) override;
    int Max() const { return range_.Max(); }
    int Position() const { return range_.Position(); }

    // The shortest time between two repaints in milliseconds: one frame of
    // the bar's screen unless set otherwise.
    void SetFrameInterval(int milliseconds);

private:
    void ShowRange();
    void FrameEnded();
    int FrameInterval() const;

    ProgressRange range_;
    QTimer frame_;              // runs for a frame after each repaint
    int frameInterval_ = 0;     // 0: the screen's
    bool paintWaiting_ = false; // a change of this frame is not painted yet
};

} // namespace qm
