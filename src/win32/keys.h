#pragma once
// The table's keys (shell/keys.h) as the system's: the key a key-down
// message carries, with the modifiers held at the time it was sent. The
// main window, the find field and the other windows match their keys
// through it.

#include "shell/keys.h"
#include "win32/win32.h"

namespace qm::win32 {

// The key of a virtual-key code (the keypad's digits and Enter are the same
// keys as the main ones); Key::None for the others. extended: the message's
// extended-key flag, which tells the keypad's Enter from Return.
Key KeyOfVirtualKey(WPARAM virtualKey, bool extended);

// What a WM_KEYDOWN or WM_SYSKEYDOWN message says was pressed; the modifiers
// are those held when it was posted.
KeyStroke KeyStrokeOf(const MSG& message);

} // namespace qm::win32
