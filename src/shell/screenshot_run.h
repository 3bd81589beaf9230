#pragma once
// --screenshot, the same run for both shells (qt/screenshot, win32/screenshot):
// the window made and the start-up load run, the chosen order, "GO", "Next
// View" pressed until the chosen view shows, the window's picture written,
// the window closed. Every error box becomes one line on standard error,
// `message (file in folder)`, or the message alone when it concerns no
// file; the exit code is 1 when there was any error. A shell gives the
// steps on its window (ScreenshotWindow) and the error stream.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

class GridModel;

struct ScreenshotRequest {
    std::string Picture; // the picture's file, as named on the command line
    int SortIndex = 0;
    int View = 1;
    // For the tests that compare the grid's texts: the five text columns,
    // tab-separated, a row a line, in this file; empty for none.
    std::string TextsFile;
};

class ScreenshotWindow {
public:
    virtual ~ScreenshotWindow() = default;
    // Makes the window, not to be seen, and runs the start-up load. False
    // when the system refuses the window.
    virtual bool StartUp() = 0;
    // Runs the events already posted and those they post: repaints and
    // waiting paint errors.
    virtual void Settle() = 0;
    virtual void ChooseOrder(int sortIndex) = 0;
    // The buttons, each through its handler's edge.
    virtual void PressGo() = 0;
    virtual void PressNextView() = 0;
    virtual int CurrentView() const = 0;
    // Draws the window into the picture; writes it whole, or nothing, to
    // file. False when it cannot.
    virtual void GrabPicture() = 0;
    virtual bool WritePicture(const std::string& file) = 0;
    virtual const GridModel& Grid() const = 0;
    // Writes bytes whole to file, or nothing. False when it cannot.
    virtual bool WriteWholeFile(const std::string& file, std::string_view bytes) = 0;
    // The user's close: the archive closed, the program told to end.
    virtual void Close() = 0;
};

class ScreenshotRun {
public:
    // Writes one whole line (with its line end) on standard error.
    using LineWriter = std::function<void(std::string_view line)>;

    explicit ScreenshotRun(LineWriter writeLine) : writeLine_(std::move(writeLine)) {}

    // The error display's presenter for the run: text (the message with its
    // closing period) and the file it concerns, both in the error stream's
    // encoding.
    void ReportError(std::string_view text, std::string_view concerns);
    bool AnyError() const { return anyError_; }

    // The run; its exit code.
    int Run(ScreenshotWindow& window, const ScreenshotRequest& request);

private:
    // A step of the run's own that failed: its line, and exit code 1.
    void Fail(const std::string& line);

    LineWriter writeLine_;
    bool anyError_ = false;
    bool failed_ = false;
};

// The line of one error: "text (concerns)", or text alone.
std::string ErrorLine(std::string_view text, std::string_view concerns);

// The grid's text columns, tab-separated, every row on a line of its own.
std::string TextsOfGrid(const GridModel& grid);

} // namespace qm
