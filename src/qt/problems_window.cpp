/*
 * Shows a folder check's problems in a table: each problem becomes one row of a standard item
 * model, read through a proxy that drops rows below the chosen level and sorts by a separate sort
 * role. Column 0 of each row also carries the slot and level, which the filter and the grid lookup
 * read back. Check loads the folder into a fresh data object and hands the result to ShowProblems,
 * which also keeps the list for the level counts. A double-click or the bound key maps the sorted
 * row back to the model, then to a grid row.
 */
#include "qt/problems_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "listing/listing_build.h"
#include "qt/error_display.h"
#include "qt/keys.h"
#include "qt/string_grid.h"
#include "qt/window_fit.h"

namespace qm::qt {

namespace {

// What a column sorts by, beside the text it shows.
constexpr int SortRole = Qt::UserRole;
// The problem's equipment slot, on its first cell; -1 for none.
constexpr int SlotRole = Qt::UserRole + 1;
// The problem's level, on its first cell, for the filter.
constexpr int LevelRole = Qt::UserRole + 2;

// Every cell's whole text in its tooltip: a cut detail is read there.
QStandardItem* TextItem(const QString& text) {
    auto* item = new QStandardItem(text);
    // The proxy sorts by this role, so text columns sort by their text, case-insensitively; the
    // level column overrides it with a number.
    item->setData(text, SortRole);
    item->setToolTip(text);
    item->setEditable(false);
    return item;
}

// A number column: sorted as a number, nothing shown where there is none.
QStandardItem* NumberItem(const std::string& text, long long value) {
    auto* item = new QStandardItem(QString::fromStdString(text));
    // A cell with no number sorts as -1, while its shown text stays empty.
    item->setData(value, SortRole);
    item->setEditable(false);
    return item;
}

// The sorted rows at the level chosen and more serious.
class LevelFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetLowest(ProblemLevel lowest) {
        lowest_ = lowest;
        // Reruns filterAcceptsRow over every source row with the new lowest level.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        // Only column 0 carries the level role; ShowProblems puts it there.
        const QModelIndex first = sourceModel()->index(row, 0, parent);
        return ShownAtLevel(static_cast<ProblemLevel>(first.data(LevelRole).toInt()), lowest_);
    }

private:
    // The last choice, matching the combo box's initial index and the window's own lowest_.
    ProblemLevel lowest_ = ProblemLevelChoices.back();
};

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Enter on a problem goes to it, as a double-click does.
class EnterGoesToProblem : public QObject {
public:
    EnterGoesToProblem(QTableView* table, std::function<void(int)> go)
        : QObject(table), table_(table), go_(std::move(go)) {
        table->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != table_ || event->type() != QEvent::KeyPress ||
            !IsBound(KeyCommand::SelectProblemRow, KeyPlace::ProblemsTable,
                     KeyStrokeOf(*static_cast<QKeyEvent*>(event)))) {
            // Any other event or key reaches the table untouched.
            return false;
        }
        if (table_->currentIndex().isValid()) {
            // The row is the proxy's, as displayed; GoToProblem maps it to the model.
            go_(table_->currentIndex().row());
        }
        // The key is consumed even with no current row, so the table never handles it itself.
        return true;
    }

private:
    QTableView* table_;
    std::function<void(int)> go_;
};

} // namespace

ProblemsWindow::ProblemsWindow(GameData& data, TStringGrid& grid, ErrorDisplay& errors,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), data_(data), grid_(grid), errors_(errors) {
    setWindowTitle(QStringLiteral("Problems"));
    model_ = new QStandardItemModel(0, ColumnCount, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Level"),
                                       QStringLiteral("Slot"), QStringLiteral("Label"),
                                       QStringLiteral("Icon"), QStringLiteral("Records"),
                                       QStringLiteral("Detail")});
    sorted_ = new LevelFilter(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(SortRole);
    sorted_->setSortCaseSensitivity(Qt::CaseInsensitive);

    Summary = new QLabel(this);
    Table = new QTableView(this);
    Table->setModel(sorted_);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setWordWrap(false);
    // The check's own order until a header is clicked.
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Table->setSortingEnabled(true);
    // The table's own tooltips are its cells' texts; the hint stands above it.
    Summary->setToolTip(
        QStringLiteral("A double-click or Enter selects the problem's row in the list"));
    connect(Table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { GoToProblem(index.row()); });
    new EnterGoesToProblem(Table, [this](int row) { GoToProblem(row); });
    BindShortcuts(KeyCommand::CloseWindow, KeyPlace::ProblemsWindow, this, this,
                  [this] { close(); });

    LevelChoice = new QComboBox(this);
    for (ProblemLevel level : ProblemLevelChoices) {
        LevelChoice->addItem(Utf8(LevelName(level)), static_cast<int>(level));
    }
    LevelChoice->setCurrentIndex(LevelChoice->count() - 1);
    LevelChoice->setToolTip(QStringLiteral("Problems at this level and the more serious ones"));
    // Also fires when SetLevel changes the index; that nested SetLevel finds the index already
    // current and stops there.
    connect(LevelChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        SetLevel(static_cast<ProblemLevel>(LevelChoice->itemData(index).toInt()));
    });
    LevelCounts = new QLabel(this);

    auto* top = new QHBoxLayout;
    top->addWidget(Summary);
    top->addWidget(LevelCounts, 1);
    top->addWidget(new QLabel(QStringLiteral("Level:"), this));
    top->addWidget(LevelChoice);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Table, 1);
    FitToScreen(*this, {900, 420}, parent);
}

void ProblemsWindow::SetLevel(ProblemLevel lowest) {
    lowest_ = lowest;
    // The constructor always makes sorted_ a LevelFilter, so this cast holds.
    static_cast<LevelFilter*>(sorted_)->SetLowest(lowest);
    const int index = LevelChoice->findData(static_cast<int>(lowest));
    if (index >= 0 && index != LevelChoice->currentIndex()) {
        LevelChoice->setCurrentIndex(index);
    }
    ShowCounts();
}

void ProblemsWindow::ShowCounts() {
    // Counted from every problem kept by ShowProblems, not from the rows the filter leaves.
    LevelCounts->setText(QString::fromStdString(LevelCountsText(CountProblems(shown_, lowest_))));
}

void ProblemsWindow::GoToProblem(int tableRow) {
    errors_.Guard([this, tableRow] {
        // The main window is raised only when a grid row was actually selected.
        if (SelectInGrid(tableRow)) {
            QWidget* main = grid_.window();
            main->raise();
            main->activateWindow();
        }
    });
}

void ProblemsWindow::Check() {
    // Data of its own: the check runs every load step itself.
    auto checked = std::make_unique<GameData>();
    checked->DataFolder = data_.DataFolder;
    checked->ArchivePath = data_.ArchivePath;
    ShowProblems(CheckGameFolder(*checked));
    // An empty folder means the current directory, which is what the title then names.
    const QString folder = data_.DataFolder.empty() ? QDir::currentPath()
                                                    : QFile::decodeName(data_.DataFolder.c_str());
    setWindowTitle(QStringLiteral("Problems \u2014 ") + QDir::toNativeSeparators(folder));
}

void ProblemsWindow::ShowProblems(const std::vector<Problem>& problems) {
    // Drops the previous check's rows before appending.
    model_->setRowCount(0);
    for (const Problem& p : problems) {
        const ProblemLevel level = KindNamed(p.Kind).Level;
        const bool ofRecords = !p.Slot.empty();
        // An empty slot marks a problem of no record; it gets -1, which SelectInGrid refuses.
        const long long slot = ofRecords ? std::stoll(p.Slot) : -1;
        QList<QStandardItem*> row;
        row << TextItem(QString::fromUtf8(p.Kind.data(), static_cast<qsizetype>(p.Kind.size())));
        const std::string_view levelName = LevelName(level);
        row << TextItem(
            QString::fromUtf8(levelName.data(), static_cast<qsizetype>(levelName.size())));
        // The level column sorts by level number rather than by its name.
        row.back()->setData(static_cast<int>(level), SortRole);
        row << NumberItem(p.Slot, slot);
        row << TextItem(QString::fromStdString(p.Label));
        row << TextItem(QString::fromStdString(p.IconName));
        row << NumberItem(ofRecords ? std::to_string(p.Records) : std::string(),
                          ofRecords ? static_cast<long long>(p.Records) : -1);
        row << TextItem(QString::fromStdString(p.Detail));
        // Kept on the first cell, the one the filter and SelectInGrid read.
        row.front()->setData(slot, SlotRole);
        row.front()->setData(static_cast<int>(level), LevelRole);
        model_->appendRow(row);
    }
    // Kept so a later level change can recount without rechecking.
    shown_ = problems;
    ShowCounts();
    // Counts every problem found, whatever the level filter hides.
    Summary->setText(problems.empty()       ? QStringLiteral("No problems.")
                     : problems.size() == 1 ? QStringLiteral("1 problem.")
                                            : QStringLiteral("%1 problems.").arg(problems.size()));
    Table->resizeColumnsToContents();
}

bool ProblemsWindow::SelectInGrid(int tableRow) {
    // Sorting and filtering reorder rows, so the proxy row must be mapped to the model row; an
    // out-of-range row maps to an invalid index.
    const QModelIndex source = sorted_->mapToSource(sorted_->index(tableRow, Kind));
    if (!source.isValid()) {
        return false;
    }
    const long long slot = model_->data(source, SlotRole).toLongLong();
    if (slot < 0) {
        return false;
    }
    // A negative row means the listing does not show that slot's record.
    const int row =
        ListedRowOfFileSlot(data_, grid_, grid_.RowCount(), static_cast<std::size_t>(slot));
    if (row < 0) {
        return false;
    }
    // Keeps the grid's current column and moves to the problem's row.
    grid_.SetCurrentCell(grid_.Col(), row);
    return true;
}

} // namespace qm::qt
