/*
 * Builds a QMenu from the shared entry table. Separators become separators, and plain actions call
 * run with view 0. The Views entry becomes a submenu with one action per view, 1 to ViewCount,
 * each passing its own view. Each lambda holds its own copy of run and of the command, so the
 * built menu needs nothing else from the caller. The menu is the context of every connection, so
 * the connections end with it.
 */
#include "qt/grid_menu.h"

#include <QAction>
#include <QMenu>
#include <QString>

#include "shell/grid_menu.h"
#include "shell/view_steps.h"

namespace qm::qt {

namespace {

// Qt shows the text after a tab as the action's key, without binding it:
// the window's own shortcuts do that.
QString EntryText(std::string_view caption, const std::string& keys) {
    // caption is a string_view that need not end in a null, so its size is passed explicitly.
    QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    if (!keys.empty()) {
        text += QLatin1Char('\t') + QString::fromStdString(keys);
    }
    return text;
}

} // namespace

QMenu* MakeGridMenu(QWidget* parent, std::function<void(KeyCommand command, int view)> run) {
    auto* menu = new QMenu(parent);
    for (const GridMenuEntry& entry : GridMenuEntries) {
        switch (entry.Kind) {
        case GridMenuEntryKind::Separator:
            menu->addSeparator();
            break;
        case GridMenuEntryKind::Action: {
            QAction* action = menu->addAction(EntryText(entry.Caption, GridMenuKeyText(entry)));
            const KeyCommand command = entry.Command;
            QObject::connect(action, &QAction::triggered, menu,
                             [run, command] { run(command, 0); });
            break;
        }
        case GridMenuEntryKind::Views: {
            QMenu* views = menu->addMenu(EntryText(entry.Caption, {}));
            for (int view = 1; view <= ViewCount; ++view) {
                QAction* action =
                    views->addAction(EntryText(ViewEntryCaption(view), ViewEntryKeyText(view)));
                // Every view action carries the Views entry's single command; only the view number
                // tells them apart.
                const KeyCommand command = entry.Command;
                QObject::connect(action, &QAction::triggered, menu,
                                 [run, command, view] { run(command, view); });
            }
            break;
        }
        }
    }
    return menu;
}

} // namespace qm::qt
