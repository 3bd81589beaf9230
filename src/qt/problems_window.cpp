#include "qt/problems_window.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "listing/listing_build.h"
#include "qt/error_display.h"
#include "qt/string_grid.h"

namespace qm::qt {

namespace {

// What a column sorts by, beside the text it shows.
constexpr int SortRole = Qt::UserRole;
// The problem's equipment slot, on its first cell; -1 for none.
constexpr int SlotRole = Qt::UserRole + 1;

QStandardItem* TextItem(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setData(text, SortRole);
    item->setEditable(false);
    return item;
}

// A number column: sorted as a number, nothing shown where there is none.
QStandardItem* NumberItem(const std::string& text, long long value) {
    auto* item = new QStandardItem(QString::fromStdString(text));
    item->setData(value, SortRole);
    item->setEditable(false);
    return item;
}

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
    sorted_ = new QSortFilterProxyModel(this);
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
    Table->setToolTip(QStringLiteral("A double-click selects the problem's row in the list"));
    connect(Table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        errors_.Guard([this, &index] { SelectInGrid(index.row()); });
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(Table, 1);
    resize(900, 420);
}

void ProblemsWindow::Check() {
    // Data of its own: the check runs every load step itself.
    auto checked = std::make_unique<GameData>();
    checked->DataFolder = data_.DataFolder;
    checked->ArchivePath = data_.ArchivePath;
    ShowProblems(CheckGameFolder(*checked));
    const QString folder = data_.DataFolder.empty() ? QDir::currentPath()
                                                    : QFile::decodeName(data_.DataFolder.c_str());
    setWindowTitle(QStringLiteral("Problems \u2014 ") + QDir::toNativeSeparators(folder));
}

void ProblemsWindow::ShowProblems(const std::vector<Problem>& problems) {
    model_->setRowCount(0);
    for (const Problem& p : problems) {
        const ProblemLevel level = KindNamed(p.Kind).Level;
        const bool ofRecords = !p.Slot.empty();
        const long long slot = ofRecords ? std::stoll(p.Slot) : -1;
        QList<QStandardItem*> row;
        row << TextItem(QString::fromUtf8(p.Kind.data(), static_cast<qsizetype>(p.Kind.size())));
        const std::string_view levelName = LevelName(level);
        row << TextItem(
            QString::fromUtf8(levelName.data(), static_cast<qsizetype>(levelName.size())));
        row.back()->setData(static_cast<int>(level), SortRole);
        row << NumberItem(p.Slot, slot);
        row << TextItem(QString::fromStdString(p.Label));
        row << TextItem(QString::fromStdString(p.IconName));
        row << NumberItem(ofRecords ? std::to_string(p.Records) : std::string(),
                          ofRecords ? static_cast<long long>(p.Records) : -1);
        row << TextItem(QString::fromStdString(p.Detail));
        row.front()->setData(slot, SlotRole);
        model_->appendRow(row);
    }
    Summary->setText(problems.empty()       ? QStringLiteral("No problems.")
                     : problems.size() == 1 ? QStringLiteral("1 problem.")
                                            : QStringLiteral("%1 problems.").arg(problems.size()));
    Table->resizeColumnsToContents();
}

bool ProblemsWindow::SelectInGrid(int tableRow) {
    const QModelIndex source = sorted_->mapToSource(sorted_->index(tableRow, Kind));
    if (!source.isValid()) {
        return false;
    }
    const long long slot = model_->data(source, SlotRole).toLongLong();
    if (slot < 0) {
        return false;
    }
    const int row =
        ListedRowOfFileSlot(data_, grid_, grid_.RowCount(), static_cast<std::size_t>(slot));
    if (row < 0) {
        return false;
    }
    grid_.SetCurrentCell(grid_.Col(), row);
    return true;
}

} // namespace qm::qt
