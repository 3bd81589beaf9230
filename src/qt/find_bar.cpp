/*
 * Runs the find bar: it swaps itself in for another widget while open, turns what is typed into
 * Windows-1252 bytes, asks FindRow for a row and makes that the grid's current cell, keeping the
 * column. Window-wide shortcuts open it and step through matches; Escape is enabled only from Open
 * to Close. Its filter on the field takes the copy key and the field's next and previous keys.
 * Every handler runs inside the error display's Guard.
 */
#include "qt/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <string>

#include "data/win1252.h"
#include "qt/error_display.h"
#include "qt/keys.h"
#include "qt/string_grid.h"

namespace qm::qt {

FindBar::FindBar(TStringGrid& grid, QWidget& replaced, ErrorDisplay& errors, QWidget* window)
    : QWidget(window), grid_(grid), replaced_(replaced), errors_(errors) {
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Find number, class, country, unit or icon"));
    field_->installEventFilter(this);
    noMatch_ = new QLabel(QStringLiteral("No match"), this);
    QPalette red = noMatch_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    noMatch_->setPalette(red);
    noMatch_->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_, 1);
    layout->addWidget(noMatch_);
    hide();

    // Typing searches from the current row itself (offset 0), so a row that still matches as the
    // text grows stays selected.
    connect(field_, &QLineEdit::textEdited, this,
            [this] { errors_.Guard([this] { Find(0, SearchDirection::Forward); }); });
    BindShortcuts(KeyCommand::Find, KeyPlace::Window, window, this,
                  [this] { errors_.Guard([this] { Open(); }); });
    BindShortcuts(KeyCommand::FindNext, KeyPlace::Window, window, this,
                  [this] { errors_.Guard([this] { Step(SearchDirection::Forward); }); });
    BindShortcuts(KeyCommand::FindPrevious, KeyPlace::Window, window, this,
                  [this] { errors_.Guard([this] { Step(SearchDirection::Backward); }); });
    // Escape is the bar's only while it is open.
    escape_ = BindShortcuts(KeyCommand::CloseFind, KeyPlace::Finding, window, this,
                            [this] { errors_.Guard([this] { Close(); }); });
    // The bar starts hidden, so Escape stays with the rest of the window until Open.
    EnableEscape(false);
}

void FindBar::EnableEscape(bool enabled) {
    for (QShortcut* shortcut : escape_) {
        shortcut->setEnabled(enabled);
    }
}

bool FindBar::NoMatchShown() const {
    return !noMatch_->isHidden();
}

void FindBar::Open() {
    replaced_.hide();
    show();
    EnableEscape(true);
    field_->setFocus();
    field_->selectAll();
}

void FindBar::Close() {
    hide();
    EnableEscape(false);
    replaced_.show();
    // Focus goes back to the grid, since the now hidden field held it.
    grid_.setFocus();
}

void FindBar::Step(SearchDirection direction) {
    if (isHidden()) {
        Open();
    }
    // Stepping skips the current row: forward starts at the row after it, back at the one before,
    // both wrapped by FindRow.
    Find(direction == SearchDirection::Forward ? 1 : -1, direction);
}

void FindBar::Find(int offset, SearchDirection direction) {
    const QString typed = field_->text();
    // An empty field has nothing to find; the marker is cleared and the selection stays.
    if (typed.isEmpty()) {
        noMatch_->hide();
        return;
    }
    // A character the code page lacks comes through as NUL, which FindRow matches to no row.
    const std::string needle = UnicodeToWindows1252(typed.toStdU16String());
    const int row = FindRow(grid_, grid_.RowCount(), needle, grid_.Row() + offset, direction);
    noMatch_->setVisible(row < 0);
    if (row >= 0) {
        grid_.SetCurrentCell(grid_.Col(), row);
    }
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_ || event->type() != QEvent::KeyPress) {
        return false;
    }
    const KeyStroke key = KeyStrokeOf(*static_cast<QKeyEvent*>(event));
    // The field takes the copy key from the window: its own text when some
    // is selected, else the rows found.
    if (IsBound(KeyCommand::Copy, KeyPlace::Window, key)) {
        // Returning false lets the field copy its own selection; with no handler set, the key goes
        // on to the field as well.
        if (field_->hasSelectedText() || !CopyFound) {
            return false;
        }
        CopyFound();
        return true;
    }
    const bool back = IsBound(KeyCommand::FindPrevious, KeyPlace::FindField, key);
    if (!back && !IsBound(KeyCommand::FindNext, KeyPlace::FindField, key)) {
        return false;
    }
    errors_.Guard([this, back] {
        Find(back ? -1 : 1, back ? SearchDirection::Backward : SearchDirection::Forward);
    });
    return true;
}

} // namespace qm::qt
