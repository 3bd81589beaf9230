#pragma once
// The progress bar: minimum 0, a maximum below it refused with the range
// error, a position above the maximum taken as the maximum.

#include <QProgressBar>

#include "listing/listing_host.h"

namespace qm {

class TProgressBar : public QProgressBar, public ProgressBar {
public:
    explicit TProgressBar(QWidget* parent = nullptr);

    void SetMax(int max) override;
    void SetPosition(int position) override;
    int Max() const { return range_.Max(); }
    int Position() const { return range_.Position(); }

private:
    void ShowRange();

    ProgressRange range_;
};

} // namespace qm
