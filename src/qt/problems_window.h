#pragma once
// The problems window: the folder check quillmark-tool prints, as a table
// sortable by column and filtered by level (as check --level), each cell's
// whole text in its tooltip. The check loads the folder into data of its
// own, so the window's listing stays as it is; a double-click or Enter on a
// problem selects its record's row in the grid when the listing shows it
// and brings the main window forward; Escape closes the window.

#include <QWidget>
#include <cstddef>
#include <vector>

#include "check/game_check.h"
#include "data/game_data.h"
#include "shell/problem_levels.h"

class QComboBox;
class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace qm::qt {

class ErrorDisplay;
class TStringGrid;

class ProblemsWindow : public QWidget {
public:
    // The columns quillmark-tool check prints, kind first.
    enum Column { Kind, Level, Slot, Label, Icon, Records, Detail, ColumnCount };

    // data and grid are the main window's: the folder to check and the
    // listing a problem's row is looked up in.
    ProblemsWindow(GameData& data, TStringGrid& grid, ErrorDisplay& errors, QWidget* parent);

    // Checks the folder again and shows what it found.
    void Check();
    void ShowProblems(const std::vector<Problem>& problems);
    // Selects the grid row of the problem in the table's (sorted) row; false
    // when the problem has no slot or its row is not listed.
    bool SelectInGrid(int tableRow);
    // The lowest level shown: every problem at it or more serious.
    void SetLevel(ProblemLevel lowest);

    QTableView* Table;
    QLabel* Summary;
    QComboBox* LevelChoice;
    QLabel* LevelCounts; // each level counted, and how many are shown

private:
    GameData& data_;
    TStringGrid& grid_;
    ErrorDisplay& errors_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* sorted_;
    std::vector<Problem> shown_;
    ProblemLevel lowest_ = ProblemLevelChoices.back();
    void ShowCounts();
    // The problem in the table's row, its row selected in the grid and the
    // main window brought forward.
    void GoToProblem(int tableRow);
};

} // namespace qm::qt
