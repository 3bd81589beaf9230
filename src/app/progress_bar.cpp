#include "app/progress_bar.h"

namespace qm {

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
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

void TProgressBar::ShowRange() {
    if (range_.Max() == 0) {
        // Qt draws 0..0 as a busy animation; an empty range is an empty bar.
        setRange(0, 1);
        setValue(0);
    } else {
        setRange(0, range_.Max());
        setValue(range_.Position());
    }
}

} // namespace qm
