#pragma once
// What makes the page's features findable, for the page's main window: the
// grid's menu and the keys dialog handed to the page (findable.js) from
// shell/grid_menu.h and shell/key_help.h, the "where am I" line in the
// progress bar's place, and the keys table's answer for a key the page
// saw, so that page and desktop bind the same keys.

#include <string>

#include "shell/keys.h"

namespace qm::web {

// The command a key pressed where the focus is runs: the place's own
// binding first, then the main window's (in the find field Ctrl+A and
// Ctrl+C stay the field's); the system's keys are the browser's. View is
// the digit's view for ShowView. False when the key runs nothing.
bool PageKeyCommand(KeyPlace place, const KeyStroke& key, KeyCommand& command, int& view);

// The grid's menu at x, y of the grid's cell area, every entry with its key.
void ShowGridMenu(int x, int y);

// F1: the keys window's rows, the version and the licence.
void ShowKeyHelp();

// The where line (its folder part as file-name bytes); empty for the plain bar.
void ShowWhereLine(const std::string& text);

} // namespace qm::web
