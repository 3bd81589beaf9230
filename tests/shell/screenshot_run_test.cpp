// The screenshot run with a window of the test's own: the steps in their
// order, the presses until the view shows, one line on standard error per
// error, and the exit code.

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "listing/grid_layout.h"
#include "listing/grid_model.h"
#include "shell/screenshot_run.h"

namespace qm {
namespace {

// Records the steps; "GO" shows view 1 and each press of "Next View" the
// next, as the window does, unless the press fails.
class FakeWindow : public ScreenshotWindow {
public:
    // The window keeps a reference to the run so that Step can hand a step's queued errors to
    // run_.ReportError while that step is under way. The run must therefore outlive the window,
    // which the Fixture gets by declaring Run before Window.
    explicit FakeWindow(ScreenshotRun& run) : run_(run) {}

    std::vector<std::string> Steps;
    // Made decides StartUp's result. PressesFail leaves the view unchanged on each press. The two
    // Writable flags make the writes return false without storing anything in Files.
    bool Made = true;
    bool PressesFail = false;
    bool PictureWritable = true;
    bool FilesWritable = true;
    std::map<std::string, std::string> Files;
    // Errors the window's display reports at a step: text, concerns.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> ErrorsAt;
    // The grid comes from the layout's column widths and row height. The screenshot tests read it
    // only through Grid() when the run writes the texts file.
    GridModel Model{{GridColumnWidths.begin(), GridColumnWidths.end()}, GridRowHeight, 2};

    // The step is recorded and its errors are reported before Made is checked, so a failed start
    // still leaves "start up" in Steps and its lines on standard error.
    bool StartUp() override { return Step("start up") && Made; }
    void Settle() override { Step("settle"); }
    void ChooseOrder(int sortIndex) override { Step("order " + std::to_string(sortIndex)); }
    void PressGo() override {
        Step("GO");
        view_ = 1;
    }
    void PressNextView() override {
        Step("Next View");
        if (!PressesFail) {
            // Views wrap from 9 back to 1, as NextView does. With PressesFail the view stays at 1,
            // so only the run's own limit ends its pressing.
            view_ = view_ == 9 ? 1 : view_ + 1;
        }
    }
    int CurrentView() const override { return view_; }
    void GrabPicture() override { Step("grab"); }
    bool WritePicture(const std::string& file) override {
        Step("write " + file);
        if (PictureWritable) {
            Files[file] = "PNG";
        }
        return PictureWritable;
    }
    const GridModel& Grid() const override { return Model; }
    bool WriteWholeFile(const std::string& file, std::string_view bytes) override {
        Step("write " + file);
        if (FilesWritable) {
            Files[file] = std::string(bytes);
        }
        return FilesWritable;
    }
    void Close() override { Step("close"); }

private:
    bool Step(const std::string& name) {
        Steps.push_back(name);
        // The errors queued under this step's name are reported and then erased. A step that
        // recurs, such as "settle", which appears five times in a settled run, reports them only
        // the first time.
        for (const auto& [text, concerns] : ErrorsAt[name]) {
            run_.ReportError(text, concerns);
        }
        ErrorsAt.erase(name);
        // This always returns true, so StartUp's result depends on Made alone.
        return true;
    }
    ScreenshotRun& run_;
    int view_ = 0;
};

// Member order matters. Errors exists before Run's sink can append to it, and Run exists before
// Window takes its reference. The request asks for order 1 and view 4, which SettledSteps(3)
// reflects as "order 1" and three presses after GO.
struct Fixture {
    std::string Errors;
    // Each line the run emits ends in its own "\n", so the concatenation in Errors is compared
    // whole, and an empty Errors means nothing was written.
    ScreenshotRun Run{[this](std::string_view line) { Errors += line; }};
    FakeWindow Window{Run};
    ScreenshotRequest Request{"shot.png", 1, 4, ""};
};

// These are the steps of a run that succeeds, for a given number of presses of "Next View". The
// texts file's write is not included; callers insert it when a request asks for one.
std::vector<std::string> SettledSteps(int presses) {
    std::vector<std::string> steps{"start up", "settle", "order 1", "GO", "settle"};
    for (int press = 0; press < presses; ++press) {
        steps.push_back("Next View");
    }
    for (const char* step : {"settle", "grab", "settle", "write shot.png", "close", "settle"}) {
        steps.push_back(step);
    }
    return steps;
}

TEST(ScreenshotRun, PressesNextViewUntilTheViewShowsAtMostNineTimes) {
    const struct {
        const char* Name;
        int View;
        bool PressesFail;
        int Presses;
    } cases[] = {
        {"view 1: GO shows it", 1, false, 0},
        {"view 4", 4, false, 3},
        {"view 9", 9, false, 8},
        {"a press that fails does not loop", 4, true, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Fixture f;
        // From view 1 after GO, reaching view v takes v-1 presses (view 9 takes 8). With failing
        // presses the view never moves, and the run gives up after nine presses yet still grabs
        // and writes with exit code 0.
        f.Request.View = c.View;
        f.Window.PressesFail = c.PressesFail;
        EXPECT_EQ(f.Run.Run(f.Window, f.Request), 0);
        EXPECT_EQ(f.Window.Steps, SettledSteps(c.Presses));
        EXPECT_EQ(f.Errors, "");
        EXPECT_EQ(f.Window.Files.count("shot.png"), 1u);
    }
}

TEST(ScreenshotRun, EveryErrorIsOneLineAndTheExitCodeOne) {
    using Reported = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* Name;
        const char* Step;
        Reported Errors;
        std::string Lines;
    } cases[] = {
        {"the start-up load's, with its file",
         "start up",
         {{"File not found.", "vostrel.dat in /games/vostrel"}},
         "File not found. (vostrel.dat in /games/vostrel)\n"},
        {"one without a file",
         "GO",
         {{"List index out of bounds (3)", ""}},
         "List index out of bounds (3)\n"},
        {"two, a line each",
         "settle",
         {{"Cannot open file equip97.txt.", "equip97.txt in /g"},
          {"Read beyond end of file.", "vostrel.dat in /g"}},
         "Cannot open file equip97.txt. (equip97.txt in /g)\n"
         "Read beyond end of file. (vostrel.dat in /g)\n"},
        {"a paint failure met in the picture",
         "grab",
         {{"Read beyond end of file.", ""}},
         "Read beyond end of file.\n"},
        {"the close's",
         "close",
         {{"I/O error 9.", "vostrel.dat in /g"}},
         "I/O error 9. (vostrel.dat in /g)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Fixture f;
        // Errors are keyed by step name. The "settle" case fires only at the first settle because
        // Step erases the entry once it has reported it.
        f.Window.ErrorsAt[c.Step] = c.Errors;
        // Any reported error makes the exit code 1, while the run still goes through every step
        // and writes the picture.
        EXPECT_EQ(f.Run.Run(f.Window, f.Request), 1);
        EXPECT_EQ(f.Errors, c.Lines);
        EXPECT_TRUE(f.Run.AnyError());
        // The picture is written all the same.
        EXPECT_EQ(f.Window.Steps, SettledSteps(3));
        EXPECT_EQ(f.Window.Files.count("shot.png"), 1u);
    }
}

TEST(ScreenshotRun, WhatTheRunCannotDoIsSaidOnALineOfItsOwn) {
    {
        SCOPED_TRACE("no window");
        Fixture f;
        // When the window cannot be made, the run stops right after "start up", with no settle,
        // close or picture.
        f.Window.Made = false;
        EXPECT_EQ(f.Run.Run(f.Window, f.Request), 1);
        EXPECT_EQ(f.Errors, "quillmark: cannot make the window\n");
        EXPECT_EQ(f.Window.Steps, std::vector<std::string>{"start up"});
    }
    {
        SCOPED_TRACE("no picture");
        Fixture f;
        f.Window.PictureWritable = false;
        EXPECT_EQ(f.Run.Run(f.Window, f.Request), 1);
        EXPECT_EQ(f.Errors, "quillmark: cannot write the picture shot.png\n");
        // The run's own failures carry the "quillmark: " prefix and do not count as reported
        // errors, so AnyError stays false while the exit code is still 1.
        EXPECT_FALSE(f.Run.AnyError()); // no error box
        EXPECT_EQ(f.Window.Steps, SettledSteps(3));
    }
    {
        SCOPED_TRACE("no texts");
        Fixture f;
        f.Request.TextsFile = "texts.txt";
        f.Window.FilesWritable = false;
        EXPECT_EQ(f.Run.Run(f.Window, f.Request), 1);
        EXPECT_EQ(f.Errors, "quillmark: cannot write the grid's texts texts.txt\n");
    }
    {
        SCOPED_TRACE("a path that would drive the terminal");
        Fixture f;
        // Control bytes and the 0xff byte in the path come out as backslash-x hex escapes on
        // standard error, while printable characters pass through unchanged.
        f.Request.Picture = "shot\x1b]0;owned\x07\xff.png";
        f.Window.PictureWritable = false;
        EXPECT_EQ(f.Run.Run(f.Window, f.Request), 1);
        EXPECT_EQ(f.Errors,
                  "quillmark: cannot write the picture shot\\x1b]0;owned\\x07\\xff.png\n");
    }
}

TEST(ScreenshotRun, TheGridsTextsGoBesideThePictureWhenAsked) {
    Fixture f;
    f.Request.TextsFile = "texts.txt";
    f.Window.Model.SetRowCount(2);
    // Row 0 is filled up to and including the icon column. The expected file shows the icon
    // column's text is left out: each row holds only the text columns, joined by tabs and ended by
    // a newline.
    for (int col = 0; col <= IconColumn; ++col) {
        f.Window.Model.SetCellText(col, 0, "r0c" + std::to_string(col));
    }
    // The 0xE9 byte is written raw into the texts file, unlike the hex escaping applied to the
    // standard-error line.
    f.Window.Model.SetCellText(UnitNameColumn, 1, "Tank \xE9");
    EXPECT_EQ(f.Run.Run(f.Window, f.Request), 0);
    // The text columns only, bytes as the grid holds them.
    EXPECT_EQ(f.Window.Files["texts.txt"], "r0c0\tr0c1\tr0c2\tr0c3\tr0c4\n"
                                           "\t\t\tTank \xE9\t\n");
    std::vector<std::string> steps = SettledSteps(3);
    // The texts file is written after the picture and before the final "close" and "settle", the
    // last two steps.
    steps.insert(steps.end() - 2, "write texts.txt");
    EXPECT_EQ(f.Window.Steps, steps);
}

TEST(ScreenshotRun, AnErrorLineIsTheMessageAndItsFileInParentheses) {
    // With concerns present, the line is the message, a space, and the concerns in parentheses.
    // With empty concerns it is the message alone, and two empty strings give an empty line.
    EXPECT_EQ(ErrorLine("File not found.", "vostrel.dat in /g"),
              "File not found. (vostrel.dat in /g)");
    EXPECT_EQ(ErrorLine("File not found.", ""), "File not found.");
    EXPECT_EQ(ErrorLine("", ""), "");
}

} // namespace
} // namespace qm
