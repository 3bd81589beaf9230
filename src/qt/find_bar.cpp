#include "qt/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <string>

#include "data/win1252.h"
#include "qt/error_display.h"
#include "qt/string_grid.h"

namespace qm::qt {

namespace {

QShortcut* WindowKey(const QKeySequence& keys, QWidget* window) {
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    return shortcut;
}

} // namespace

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

    connect(field_, &QLineEdit::textEdited, this,
            [this] { errors_.Guard([this] { Find(0, SearchDirection::Forward); }); });
    connect(WindowKey(QKeySequence(Qt::CTRL | Qt::Key_F), window), &QShortcut::activated, this,
            [this] { errors_.Guard([this] { Open(); }); });
    connect(WindowKey(QKeySequence(Qt::Key_F3), window), &QShortcut::activated, this,
            [this] { errors_.Guard([this] { Step(SearchDirection::Forward); }); });
    connect(WindowKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), window), &QShortcut::activated, this,
            [this] { errors_.Guard([this] { Step(SearchDirection::Backward); }); });
    // Escape is the bar's only while it is open.
    escape_ = WindowKey(QKeySequence(Qt::Key_Escape), window);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] { errors_.Guard([this] { Close(); }); });
}

bool FindBar::NoMatchShown() const {
    return !noMatch_->isHidden();
}

void FindBar::Open() {
    replaced_.hide();
    show();
    escape_->setEnabled(true);
    field_->setFocus();
    field_->selectAll();
}

void FindBar::Close() {
    hide();
    escape_->setEnabled(false);
    replaced_.show();
    grid_.setFocus();
}

void FindBar::Step(SearchDirection direction) {
    if (isHidden()) {
        Open();
    }
    Find(direction == SearchDirection::Forward ? 1 : -1, direction);
}

void FindBar::Find(int offset, SearchDirection direction) {
    const QString typed = field_->text();
    if (typed.isEmpty()) {
        noMatch_->hide();
        return;
    }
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
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return false;
    }
    const bool back = key->modifiers() & Qt::ShiftModifier;
    errors_.Guard([this, back] {
        Find(back ? -1 : 1, back ? SearchDirection::Backward : SearchDirection::Forward);
    });
    return true;
}

} // namespace qm::qt
