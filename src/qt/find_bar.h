#pragma once
// The find field: Ctrl+F shows it in the progress bar's place. Typing
// selects the next row, from the current one, whose texts hold what was
// typed; Enter and F3 go to the next such row, Shift+Enter and Shift+F3 to
// the one before, round past either end; Escape closes it and gives the
// grid the focus back. "No match" shows beside the field.

#include <QWidget>
#include <functional>
#include <vector>

#include "listing/row_search.h"

class QLabel;
class QLineEdit;
class QShortcut;

namespace qm::qt {

class ErrorDisplay;
class TStringGrid;

class FindBar : public QWidget {
public:
    // The bar stands in for `replaced` while open; its keys work anywhere in window.
    FindBar(TStringGrid& grid, QWidget& replaced, ErrorDisplay& errors, QWidget* window);

    void Open();
    void Close();
    void EnableEscape(bool enabled);
    // The next or previous matching row; the bar opens if closed.
    void Step(SearchDirection direction);

    QLineEdit* Field() const { return field_; }
    // Ctrl+C in the field with no text selected: the rows found (the
    // window's copy of its selection).
    std::function<void()> CopyFound;
    bool NoMatchShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Selects the first match from the current row + offset on.
    void Find(int offset, SearchDirection direction);

    TStringGrid& grid_;
    QWidget& replaced_;
    ErrorDisplay& errors_;
    QLineEdit* field_;
    QLabel* noMatch_;
    std::vector<QShortcut*> escape_; // enabled while the bar is open
};

} // namespace qm::qt
