#pragma once
// The problems window (Ctrl+P): the folder check quillmark-tool prints, in a
// report-view list sortable by column (shell/problem_table.h). The check
// loads the folder into data of its own, so the window's listing stays as
// it is; a double-click on a problem, or Return, selects its record's row in
// the grid when the listing shows it and brings the main window forward. A
// level box shows a level and the more serious ones (shell/problem_levels.h),
// a line counts each level.

#include <vector>

#include "check/game_check.h"
#include "shell/problem_levels.h"
#include "shell/problem_table.h"
#include "win32/win32.h"

namespace qm {
class GameData;
}

namespace qm::win32 {

class ErrorDisplay;
class TStringGrid;

class ProblemsWindow {
public:
    static constexpr const wchar_t* ClassName = L"QuillmarkProblems";
    static bool RegisterClass(HINSTANCE instance);

    // data and grid are the main window's: the folder to check and the
    // listing a problem's row is looked up in.
    ProblemsWindow(GameData& data, TStringGrid& grid, ErrorDisplay& errors)
        : data_(data), grid_(grid), errors_(errors) {}
    ~ProblemsWindow();
    ProblemsWindow(const ProblemsWindow&) = delete;
    ProblemsWindow& operator=(const ProblemsWindow&) = delete;

    // Makes the window, hidden, owned by owner, in font at dpi.
    bool Create(HWND owner, HFONT font, int dpi);
    // Checks the folder again and shows what it found.
    void Check();
    void ShowProblems(const std::vector<Problem>& problems);
    // Shows the window in front.
    void Present();
    void Close();
    bool Visible() const;
    // Selects the grid row of the problem in the list's (sorted) row; false
    // when the problem has no slot or its row is not listed.
    bool SelectInGrid(int listRow);
    // A click on a column's header.
    void SortBy(ProblemColumn column);
    // The level box's choice: that level and the more serious ones.
    void SetLevel(ProblemLevel lowest);
    ProblemLevel Level() const { return lowest_; }

    HWND Handle() const { return window_; }
    HWND List() const { return list_; }
    HWND Summary() const { return summary_; }
    HWND LevelChoice() const { return levelChoice_; }
    HWND LevelCounts() const { return counts_; }

private:
    template <class Owner>
    friend LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();
    void FillList();
    LRESULT Notify(const NMHDR& header);

    GameData& data_;
    TStringGrid& grid_;
    ErrorDisplay& errors_;
    HWND window_ = nullptr;
    HWND summary_ = nullptr;
    HWND list_ = nullptr;
    HWND levelLabel_ = nullptr;
    HWND levelChoice_ = nullptr;
    HWND counts_ = nullptr;
    ProblemLevel lowest_ = ProblemLevelChoices.back();
    std::vector<Problem> problems_; // the check's, for the counts
    int dpi_ = 96;
    std::vector<ProblemRow> rows_;
    std::vector<long long> slots_;   // by row of rows_
    std::vector<std::size_t> shown_; // rows_ index of each list row
    ProblemSort sort_;
};

} // namespace qm::win32
