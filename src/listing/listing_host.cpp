/*
 * Holds the progress bar's range: no maximum below zero, and a position kept inside it.
 */
#include "listing/listing_host.h"

#include "data/errors.h"

namespace qm {

void ProgressRange::SetMax(int max) {
    if (max < Min()) {
        throw ERangeError("TProgressBar");
    }
    max_ = max;
    // A lowered maximum pulls the position down to it.
    if (position_ > max_) {
        position_ = max_;
    }
}

void ProgressRange::SetPosition(int position) {
    if (position > max_) {
        position = max_;
    }
    if (position < Min()) {
        position = Min();
    }
    position_ = position;
}

} // namespace qm
