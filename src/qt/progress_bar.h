#pragma once
// The progress bar: minimum 0, a maximum below it refused with the range
// error, a position above the maximum taken as the maximum.
//
// A QProgressBar weighs every change of its value (repainting at once when it
// shows), which over a listing build costs more than the rows. Shown, this
// one hands its range to the QProgressBar at most once per display frame:
// the first change of a frame at once, the others at the frame's end. Its
// own range (Max, Position) is exact at every change, and so is every paint.

#include <QProgressBar>
#include <QTimer>

#include "listing/listing_host.h"

namespace qm::qt {

class TProgressBar : public QProgressBar, public ProgressBar {
public:
    explicit TProgressBar(QWidget* parent = nullptr);

    void SetMax(int max) override;
    void SetPosition(int position) override;
    int Max() const { return range_.Max(); }
    int Position() const { return range_.Position(); }

    // A line shown as the bar's text (the "where am I" line); empty shows
    // the plain bar.
    void SetStatusText(const QString& text);
    QString text() const override { return status_; }

    // The shortest time between two hand-overs in milliseconds: one frame of
    // the bar's screen unless set otherwise.
    void SetFrameInterval(int milliseconds);

protected:
    void initStyleOption(QStyleOptionProgressBar* option) const override;

private:
    void ShowRange();
    void HandRange(); // to the QProgressBar
    void FrameEnded();
    int FrameInterval() const;

    ProgressRange range_;
    QString status_;
    QTimer frame_;               // runs for a frame after each hand-over
    int frameInterval_ = 0;      // 0: the screen's
    bool changeWaiting_ = false; // a change of this frame is not handed over yet
};

} // namespace qm::qt
