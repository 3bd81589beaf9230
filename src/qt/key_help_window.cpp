/*
 * Builds the keys help window. A two-column table lists each KeyHelpRow, keys beside what they do,
 * with rows tall enough for the wrapped text. Under it sit the about text and a Close button. The
 * window is fitted to the screen from a size of 820 by 560.
 */
#include "qt/key_help_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qt/keys.h"
#include "qt/window_fit.h"
#include "shell/key_help.h"

namespace qm::qt {

namespace {

// The texts are UTF-8 with an explicit size, because a string_view need not end in a null.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

KeyHelpWindow::KeyHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(Utf8(KeyHelpCaption));
    const std::vector<KeyHelpRow>& rows = KeyHelpRows();
    Table = new QTableWidget(static_cast<int>(rows.size()), 2, this);
    Table->setHorizontalHeaderLabels({Utf8(KeyHelpColumnTitles[0]), Utf8(KeyHelpColumnTitles[1])});
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const KeyHelpRow& row = rows[static_cast<std::size_t>(r)];
        auto* keys = new QTableWidgetItem(Utf8(row.Keys));
        auto* does = new QTableWidgetItem(Utf8(row.Does));
        // Enabled and selectable but not editable, so the text can be selected but not changed.
        keys->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        does->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The whole description is also given as a tooltip.
        does->setToolTip(Utf8(row.Does));
        Table->setItem(r, 0, keys);
        Table->setItem(r, 1, does);
    }
    Table->verticalHeader()->hide();
    Table->setWordWrap(true);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setColumnWidth(0, 260);
    // Rows are sized after every item and the first column's width are set, so wrapped
    // descriptions get the height they need.
    Table->resizeRowsToContents();
    About = new QLabel(QString::fromStdString(AboutLines()), this);
    About->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The CloseWindow shortcut closes the window just as the Close button does.
    BindShortcuts(KeyCommand::CloseWindow, KeyPlace::KeysWindow, this, this, [this] { close(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table, 1);
    layout->addWidget(About);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    FitToScreen(*this, {820, 560}, parent);
}

} // namespace qm::qt
