#pragma once
// The grid's menu in Qt, built from shell/grid_menu.h: one action per entry,
// its key shown beside its caption, the views in a submenu. The main window
// shows it on a right-click and on the table's menu keys.

#include <functional>

#include "shell/keys.h"

class QMenu;
class QWidget;

namespace qm::qt {

// run gets the entry's command, and for a view of the submenu its view (1
// to 9; 0 for the other entries).
QMenu* MakeGridMenu(QWidget* parent, std::function<void(KeyCommand command, int view)> run);

} // namespace qm::qt
