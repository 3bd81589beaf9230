#pragma once
// The grid's menu (right-click, the menu key, Shift+F10) as data, for every
// shell's main window: its entries in order, each a command of the keys
// table (shell/keys.h) with its caption, and the key the table gives it, so
// the menu, the README and the keys window cannot disagree. The Qt window
// builds its menu from it (qt/grid_menu).

#include <array>
#include <string>
#include <string_view>

#include "shell/keys.h"

namespace qm {

enum class GridMenuEntryKind {
    Action,    // one command
    Separator, // a line between groups
    Views,     // a submenu of the views 1 to 9, their digit keys beside them
};

struct GridMenuEntry {
    GridMenuEntryKind Kind = GridMenuEntryKind::Action;
    KeyCommand Command = KeyCommand::Reload;
    std::string_view Caption = {};
    // Where the command's keys are looked up in the table.
    KeyPlace Place = KeyPlace::Window;
};

namespace grid_menu {
constexpr GridMenuEntry Action(KeyCommand command, std::string_view caption,
                               KeyPlace place = KeyPlace::Window) {
    return {GridMenuEntryKind::Action, command, caption, place};
}
constexpr GridMenuEntry Separator() {
    return {GridMenuEntryKind::Separator};
}
} // namespace grid_menu

inline constexpr std::array GridMenuEntries{
    grid_menu::Action(KeyCommand::Enlarge, "Enlarge", KeyPlace::Grid),
    grid_menu::Action(KeyCommand::Copy, "Copy"),
    grid_menu::Action(KeyCommand::SelectAll, "Select all"),
    grid_menu::Action(KeyCommand::Find, "Find..."),
    grid_menu::Separator(),
    grid_menu::Action(KeyCommand::ShowProblems, "Problems"),
    grid_menu::Action(KeyCommand::OpenFolder, "Open folder..."),
    grid_menu::Action(KeyCommand::Reload, "Reload"),
    grid_menu::Separator(),
    grid_menu::Action(KeyCommand::NextView, "Next View", KeyPlace::NextView),
    grid_menu::Action(KeyCommand::PreviousView, "Previous View", KeyPlace::NextView),
    GridMenuEntry{GridMenuEntryKind::Views, KeyCommand::ShowView, "View", KeyPlace::Grid},
    grid_menu::Separator(),
    grid_menu::Action(KeyCommand::ShowKeys, "Keys and About"),
};

// The key shown beside an action: the table's keys of its command in its
// place ("Ctrl+C", "Space"); empty when it has none (a gesture, or none).
std::string GridMenuKeyText(const GridMenuEntry& entry);

// The caption of view k (1 to 9) in the views' submenu, and its key.
std::string ViewEntryCaption(int view);
std::string ViewEntryKeyText(int view);

} // namespace qm
