#pragma once
// What the window shows of the errors met while its grid paints: a failing
// cell ends only itself, and the failures of one repaint bring up one box at
// most, for the first failure met that is new. Repaints come on every focus
// change, click and scroll, so a failure met once is not shown again until
// the next "GO" forgets them all; the other new failures of that repaint are
// remembered all the same and wait for "GO" too. A failure is told apart by
// its row's icon name and its message: only the icon column's fetch fails.
// While "GO" runs, its rows' icon cells are painted as the rows are
// written, one repaint after another: the whole build brings up one box at
// most, as the one repaint after it did when only that painted the icons.
//
// A shell's grid calls BeginRepaint, then Meet for every cell that failed,
// then EndRepaint, and shows what that returns once the paint is over.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

class PaintFailures {
public:
    // A repaint begins: it has nothing to show yet.
    void BeginRepaint() { toShow_.reset(); }
    // A cell of the row whose icon name is iconName failed with message,
    // concerning the file `concerns` names.
    void Meet(std::string_view iconName, std::string_view message, std::string_view concerns = {});
    // The repaint is over: the message its box shows, if any.
    std::optional<std::string> EndRepaint();
    // The file the message EndRepaint returned last concerns.
    const std::string& ShownConcerns() const { return shownConcerns_; }
    // Every failure shows once more, the next time a repaint meets it.
    void Forget() { met_.clear(); }
    // A build begins and ends (builds nest: one inside another's events).
    void BuildStarted();
    void BuildEnded();

private:
    std::set<std::pair<std::string, std::string>> met_;
    std::optional<std::string> toShow_;
    std::string toShowConcerns_;
    std::string shownConcerns_;
    int building_ = 0;
    bool shownInBuild_ = false; // a box came from the builds running
};

} // namespace qm
