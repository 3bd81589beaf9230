/*
 * Derives the key texts shown in the grid menu from the key bindings table.
 */
#include "shell/grid_menu.h"

namespace qm {

std::string GridMenuKeyText(const GridMenuEntry& entry) {
    if (entry.Kind != GridMenuEntryKind::Action) {
        return {};
    }
    // The first binding with the entry's command, place and at least one key wins; separators and
    // the views submenu get no text.
    for (const KeyBinding& binding : KeyBindings) {
        if (binding.Command == entry.Command && binding.Place == entry.Place &&
            !binding.Keys.empty()) {
            return KeysText(binding);
        }
    }
    return {};
}

std::string ViewEntryCaption(int view) {
    return "View " + std::to_string(view);
}

std::string ViewEntryKeyText(int view) {
    for (const KeyStroke& key : KeysOf(KeyCommand::ShowView, KeyPlace::Grid)) {
        // Gives the first Grid ShowView key whose view is the one asked for.
        if (ViewOfKey(key) == view) {
            return KeyText(key);
        }
    }
    return {};
}

} // namespace qm
