// The error boxes' rule with a shell of its own: boxes recorded instead of
// shown, posts kept in a queue that the test runs as the event loop would.

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/error_boxes.h"

namespace qm {
namespace {

// Records one Present call. The defaulted == lets whole vectors of boxes be compared with
// EXPECT_EQ.
struct Box {
    bool Owned;
    std::string Text;
    std::string Concerns;
    bool operator==(const Box&) const = default;
};

// Lets gtest print Box values when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "{" << (box.Owned ? "owned, " : "") << '"' << box.Text << "\", \"" << box.Concerns
               << "\"}";
}

// OnScreen answers OwnerOnScreen, CanPost decides whether a post succeeds, and Posts counts posts
// not yet run.
class FakeShell : public ErrorBoxShell {
public:
    bool OnScreen = false;
    bool CanPost = true;
    std::vector<Box> Boxes;
    int Posts = 0;
    // Runs inside the box, as the events its loop runs would.
    std::function<void()> WhileShown;

    bool OwnerOnScreen() const override { return OnScreen; }
    // Recording comes before the nested events so that boxes appear in the order they came up.
    // WhileShown is cleared before it runs, so a Show made inside it does not run the events
    // again.
    void Present(bool owned, std::string_view text, std::string_view concerns) override {
        Boxes.push_back({owned, std::string(text), std::string(concerns)});
        if (WhileShown) {
            const std::function<void()> events = WhileShown;
            WhileShown = nullptr; // the events run once
            events();
        }
    }
    // Returning false stands for a failed post. The cases expect ErrorBoxes then to drop that
    // paint error and stop waiting.
    bool PostWaitingPaintError() override {
        if (!CanPost) {
            return false;
        }
        ++Posts;
        return true;
    }
    // The event loop's turn: every post made so far, and those they make.
    void RunPosts(ErrorBoxes& boxes) {
        while (Posts > 0) {
            --Posts;
            boxes.ShowWaitingPaintError();
        }
    }
};

struct Case {
    const char* Name;
    std::function<void(ErrorBoxes&, FakeShell&)> Act;
    std::vector<Box> Shown;
};

// Show appends a period to most messages; the one ending in ")" keeps none in these cases.
// QueuePaintError posts at most once while an error waits. Paint errors are dropped while a box is
// up or when their turn comes under one. Once that box closes, later paint errors show again.
TEST(ErrorBoxes, WhichBoxesComeUp) {
    const Case cases[] = {
        {"a handler's error, the closing period added",
         [](ErrorBoxes& boxes, FakeShell&) { boxes.Show("File not found", "equip97.eqp in /g"); },
         {{false, "File not found.", "equip97.eqp in /g"}}},
        {"a message that needs no period",
         [](ErrorBoxes& boxes, FakeShell&) { boxes.Show("List index out of bounds (3)"); },
         {{false, "List index out of bounds (3)", ""}}},
        {"the window on screen owns the box",
         [](ErrorBoxes& boxes, FakeShell& shell) {
             shell.OnScreen = true;
             boxes.Show("File not found");
         },
         {{true, "File not found.", ""}}},
        {"a box inside a box is shown over it",
         [](ErrorBoxes& boxes, FakeShell& shell) {
             shell.WhileShown = [&] {
                 boxes.Show("Read beyond end of file");
                 EXPECT_TRUE(boxes.BoxUp()); // the outer one still is
             };
             boxes.Show("File not found");
         },
         {{false, "File not found.", ""}, {false, "Read beyond end of file.", ""}}},
        {"a paint error waits for the event loop",
         [](ErrorBoxes& boxes, FakeShell& shell) {
             boxes.QueuePaintError("Read beyond end of file", "vostrel.dat in /g");
             EXPECT_TRUE(shell.Boxes.empty());
             EXPECT_EQ(shell.Posts, 1);
             shell.RunPosts(boxes);
         },
         {{false, "Read beyond end of file.", "vostrel.dat in /g"}}},
        {"two paint errors: the first is shown, the second dropped",
         [](ErrorBoxes& boxes, FakeShell& shell) {
             boxes.QueuePaintError("Read beyond end of file");
             boxes.QueuePaintError("File access denied");
             EXPECT_EQ(shell.Posts, 1);
             shell.RunPosts(boxes);
         },
         {{false, "Read beyond end of file.", ""}}},
        {"a paint error while a box is up is dropped",
         [](ErrorBoxes& boxes, FakeShell& shell) {
             shell.WhileShown = [&] {
                 boxes.QueuePaintError("Read beyond end of file");
                 EXPECT_EQ(shell.Posts, 0);
             };
             boxes.Show("File not found");
             shell.RunPosts(boxes);
         },
         {{false, "File not found.", ""}}},
        {"a paint error whose turn comes under a handler's box is dropped",
         [](ErrorBoxes& boxes, FakeShell& shell) {
             boxes.QueuePaintError("Read beyond end of file");
             shell.WhileShown = [&] { shell.RunPosts(boxes); };
             boxes.Show("List index out of bounds (50)");
             EXPECT_FALSE(boxes.PaintErrorWaiting());
         },
         {{false, "List index out of bounds (50)", ""}}},
        {"after that box, paint errors are shown again",
         [](ErrorBoxes& boxes, FakeShell& shell) {
             boxes.QueuePaintError("Read beyond end of file");
             shell.WhileShown = [&] { shell.RunPosts(boxes); };
             boxes.Show("List index out of bounds (50)");
             boxes.QueuePaintError("File not found");
             shell.RunPosts(boxes);
         },
         {{false, "List index out of bounds (50)", ""}, {false, "File not found.", ""}}},
        {"a paint error with nowhere to post is dropped, and the next one may post",
         [](ErrorBoxes& boxes, FakeShell& shell) {
             shell.CanPost = false;
             boxes.QueuePaintError("Read beyond end of file");
             EXPECT_FALSE(boxes.PaintErrorWaiting());
             shell.CanPost = true;
             boxes.QueuePaintError("File not found");
             shell.RunPosts(boxes);
         },
         {{false, "File not found.", ""}}},
        {"a post that runs with nothing waiting shows nothing",
         [](ErrorBoxes& boxes, FakeShell&) { boxes.ShowWaitingPaintError(); },
         {}},
        {"a paint error's box over the window on screen is owned",
         [](ErrorBoxes& boxes, FakeShell& shell) {
             boxes.QueuePaintError("Read beyond end of file");
             shell.OnScreen = true;
             shell.RunPosts(boxes);
         },
         {{true, "Read beyond end of file.", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeShell shell;
        ErrorBoxes boxes(shell);
        c.Act(boxes, shell);
        EXPECT_EQ(shell.Boxes, c.Shown);
        // Every case must end with no box up, including those whose boxes opened inside others.
        EXPECT_FALSE(boxes.BoxUp());
    }
}

// Records the box and then throws, as if showing it had failed.
class RaisingShell : public FakeShell {
public:
    void Present(bool owned, std::string_view text, std::string_view concerns) override {
        FakeShell::Present(owned, text, concerns);
        throw std::runtime_error("the box failed");
    }
};

// Show must absorb the exception and clear BoxUp. Otherwise the later paint error would be dropped
// and only one box recorded.
TEST(ErrorBoxes, AFailingBoxTakesNothingDownAndTheNextComesUp) {
    RaisingShell shell;
    ErrorBoxes boxes(shell);
    EXPECT_NO_THROW(boxes.Show("File not found"));
    EXPECT_FALSE(boxes.BoxUp());
    boxes.QueuePaintError("Read beyond end of file");
    EXPECT_NO_THROW(shell.RunPosts(boxes));
    EXPECT_EQ(shell.Boxes.size(), 2u);
    EXPECT_FALSE(boxes.BoxUp());
}

} // namespace
} // namespace qm
