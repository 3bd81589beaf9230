#pragma once
// The grid's menu on the system's popup menus, built from shell/grid_menu.h:
// one item per entry with its key after a tab (shown, not bound: the window
// binds the keys from the table), the views in a submenu. The main window
// shows it on a right-click in the grid and on the table's menu keys, and
// runs the chosen item's command as its key does.

#include <memory>
#include <type_traits>

#include "shell/keys.h"
#include "win32/win32.h"

namespace qm::win32 {

// What an item chosen stands for: its command and, for a view of the
// submenu, its view (1 to 9; 0 for the others).
struct GridMenuChoice {
    KeyCommand Command = KeyCommand::Reload;
    int View = 0;
};

using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, decltype(&::DestroyMenu)>;

// The menu, its submenu within it.
MenuHandle MakeGridMenu();
// The item id's choice; false for an id of no item (0: nothing chosen).
bool ChoiceOfMenuId(UINT id, GridMenuChoice& choice);

} // namespace qm::win32
