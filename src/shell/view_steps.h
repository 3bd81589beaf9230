#pragma once
// The icon view FrameIndex as "Next View" moves it: the one step that leads
// through the views 1 to 9 and round, the step back, and how many steps lead
// to a chosen view, since every change of view goes through that one step.
// Both windows' "Next View" take the step from here; the Linux window's
// view keys and its Shift+click the rest.

#include "render/icon_frame.h" // IconFrameCount

namespace qm {

inline constexpr int ViewCount = static_cast<int>(IconFrameCount);

// "Next View": the view after frameIndex; 9 goes back to 1, and the start's
// 0 goes to 1.
constexpr int NextView(int frameIndex) {
    const int next = frameIndex + 1;
    return next == ViewCount + 1 ? 1 : next;
}

// The view before frameIndex; 1 and the start's 0 go to 9.
constexpr int PreviousView(int frameIndex) {
    return frameIndex <= 1 ? ViewCount : frameIndex - 1;
}

// How many "Next View" steps lead from frameIndex to view; 0 when view is
// already shown or is not one of 1 to 9, and when the steps never lead
// there (from past 9).
constexpr int NextViewStepsTo(int frameIndex, int view) {
    if (view < 1 || view > ViewCount) {
        return 0;
    }
    int steps = 0;
    for (int shown = frameIndex; shown != view; shown = NextView(shown)) {
        if (++steps > ViewCount) {
            return 0;
        }
    }
    return steps;
}

// Shows view by pressing "Next View" (step) as often as it takes, since
// every change of view goes through its one step.
template <class Step> void StepToView(int frameIndex, int view, Step&& step) {
    for (int steps = NextViewStepsTo(frameIndex, view); steps > 0; --steps) {
        step();
    }
}

} // namespace qm
