#include "shell/quiet_change.h"

#include <algorithm>
#include <utility>

namespace qm {

void QuietChange::Watch(std::vector<FileStamp> seen) {
    // A signal already waiting still ends its quiet time, then compares
    // with these.
    seen_ = std::move(seen);
}

void QuietChange::Signalled(std::int64_t nowMs) {
    quietAt_ = nowMs + QuietMs; // again from the latest write
}

std::optional<std::int64_t> QuietChange::WaitFrom(std::int64_t nowMs) const {
    if (!quietAt_) {
        return std::nullopt;
    }
    return std::max<std::int64_t>(0, *quietAt_ - nowMs);
}

bool QuietChange::TakeQuiet(std::int64_t nowMs) {
    if (!quietAt_ || nowMs < *quietAt_) {
        return false;
    }
    quietAt_.reset();
    return true;
}

bool QuietChange::Changed(const std::vector<FileStamp>& now) const {
    return now != seen_;
}

} // namespace qm
