/*
 * Turns key-down messages into the table's KeyStroke. KeyOfVirtualKey maps a virtual-key code to a
 * Key or Key::None, and KeyStrokeOf adds the Shift, Control, Alt and Windows keys that GetKeyState
 * reports as held.
 */
#include "win32/keys.h"

namespace qm::win32 {

Key KeyOfVirtualKey(WPARAM virtualKey, bool extended) {
    // For these keys the virtual-key codes are their ASCII characters, so they are cast straight
    // to Key.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        return static_cast<Key>(virtualKey);
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) {
        // VK_NUMPAD5 becomes '5', the same key as the main row's 5.
        return static_cast<Key>(U'0' + (virtualKey - VK_NUMPAD0));
    }
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12) {
        // The F keys are consecutive, so VK_F3 becomes Key::F1 + 2.
        return static_cast<Key>(static_cast<unsigned>(Key::F1) + (virtualKey - VK_F1));
    }
    switch (virtualKey) {
    case VK_SPACE:
        return Key::Space;
    case VK_OEM_PLUS: // the "=" key, "+" with Shift
        return Key::Equal;
    case VK_ADD:
        return Key::Plus;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
        return Key::Minus;
    case VK_RETURN:
        return extended ? Key::Enter : Key::Return;
    case VK_ESCAPE:
        return Key::Escape;
    case VK_TAB:
        return Key::Tab;
    case VK_APPS:
        return Key::Menu;
    default:
        return Key::None;
    }
}

KeyStroke KeyStrokeOf(const MSG& message) {
    // Bit 24 of lParam is the extended-key flag.
    const bool extended = (message.lParam & (1 << 24)) != 0;
    KeyStroke stroke{KeyOfVirtualKey(message.wParam, extended), KeyModifiers::None};
    const auto held = [](int key) { return ::GetKeyState(key) < 0; };
    // "+" typed with Shift on the main row is the plus key.
    if (stroke.Code == Key::Equal && held(VK_SHIFT)) {
        stroke.Code = Key::Plus;
        // Shift is used up in making the plus and is not reported; only Control is kept, so
        // Ctrl+Shift+= gives Plus with Control.
        if (held(VK_CONTROL)) {
            stroke.Modifiers = KeyModifiers::Control;
        }
        return stroke;
    }
    if (held(VK_SHIFT)) {
        stroke.Modifiers = stroke.Modifiers | KeyModifiers::Shift;
    }
    if (held(VK_CONTROL)) {
        stroke.Modifiers = stroke.Modifiers | KeyModifiers::Control;
    }
    if (held(VK_MENU)) {
        stroke.Modifiers = stroke.Modifiers | KeyModifiers::Alt;
    }
    if (held(VK_LWIN) || held(VK_RWIN)) {
        stroke.Modifiers = stroke.Modifiers | KeyModifiers::Meta;
    }
    return stroke;
}

} // namespace qm::win32
