/*
 * Drives a screenshot window through a fixed sequence of steps. It starts the window, chooses the
 * sort order, presses go, steps to the requested view, grabs and writes the picture, optionally
 * writes the grid's tab-separated texts, and then closes. It returns 1 if any step failed or any
 * error was reported. ReportError and Fail set separate flags that Run reads only at the end, so a
 * failure does not stop the later steps.
 */
#include "shell/screenshot_run.h"

#include "data/escaping.h"
#include "listing/grid_layout.h"
#include "listing/grid_model.h"

namespace qm {

std::string ErrorLine(std::string_view text, std::string_view concerns) {
    std::string line(text);
    if (!concerns.empty()) {
        line += " (";
        line += concerns;
        line += ')';
    }
    return line;
}

std::string TextsOfGrid(const GridModel& grid) {
    std::string texts;
    for (int row = 0; row < grid.RowCount(); ++row) {
        // Only the columns before IconColumn are written, with a tab between cells and a newline
        // after each row.
        for (int col = 0; col < IconColumn; ++col) {
            if (col > 0) {
                texts += '\t';
            }
            texts += grid.CellText(col, row);
        }
        texts += '\n';
    }
    return texts;
}

void ScreenshotRun::ReportError(std::string_view text, std::string_view concerns) {
    anyError_ = true;
    writeLine_(ErrorLine(text, concerns) + "\n");
}

void ScreenshotRun::Fail(const std::string& line) {
    failed_ = true;
    writeLine_("quillmark: " + line + "\n");
}

int ScreenshotRun::Run(ScreenshotWindow& window, const ScreenshotRequest& request) {
    if (!window.StartUp()) {
        Fail("cannot make the window");
        return 1;
    }
    window.Settle();

    window.ChooseOrder(request.SortIndex);
    window.PressGo();
    window.Settle();
    // Nine presses visit every view; a failing press must not loop forever.
    for (int press = 0; press < 9 && window.CurrentView() != request.View; ++press) {
        window.PressNextView();
    }
    window.Settle();

    window.GrabPicture();
    window.Settle(); // a paint failure met in the picture is reported too
    // A failed picture write does not return early: the texts file is still tried and the window
    // is still closed.
    if (!window.WritePicture(request.Picture)) {
        Fail("cannot write the picture " + Escaped(request.Picture));
    }
    if (!request.TextsFile.empty() &&
        !window.WriteWholeFile(request.TextsFile, TextsOfGrid(window.Grid()))) {
        Fail("cannot write the grid's texts " + Escaped(request.TextsFile));
    }
    window.Close();
    window.Settle();
    // Either flag gives exit status 1.
    return anyError_ || failed_ ? 1 : 0;
}

} // namespace qm
