/*
 * Answers questions about the KeyBindings table: which keys a command has in a place, whether a
 * pressed key triggers it, which view a digit shows, and how keys read as text. Each lookup scans
 * the whole table, so a command bound by several rows in one place gathers all of them.
 */
#include "shell/keys.h"

#include <algorithm>
#include <vector>

namespace qm {

namespace {

bool IsDigit(Key key) {
    // Digit0 to Digit9 are the consecutive codes of '0' to '9', so one range test covers them.
    return key >= Key::Digit0 && key <= Key::Digit9;
}

// An empty result sends KeyText on to the F-key and character cases. Return and keypad Enter both
// read "Enter".
std::string_view NamedKeyText(Key key) {
    switch (key) {
    case Key::Space:
        return "Space";
    case Key::Plus:
        return "plus";
    case Key::Minus:
        return "minus";
    case Key::Return:
    case Key::Enter:
        return "Enter";
    case Key::Escape:
        return "Escape";
    case Key::Tab:
        return "Tab";
    case Key::Menu:
        return "Menu";
    default:
        return {};
    }
}

} // namespace

std::vector<KeyStroke> KeysOf(KeyCommand command, KeyPlace place) {
    std::vector<KeyStroke> keys;
    for (const KeyBinding& binding : KeyBindings) {
        if (binding.Command == command && binding.Place == place) {
            // Keys come out in table order. For example, ZoomIn in EnlargeWindow gives Ctrl+plus,
            // then Ctrl+equal.
            keys.insert(keys.end(), binding.Keys.begin(), binding.Keys.end());
        }
    }
    return keys;
}

bool IsBound(KeyCommand command, KeyPlace place, const KeyStroke& pressed) {
    for (const KeyBinding& binding : KeyBindings) {
        if (binding.Command != command || binding.Place != place) {
            continue;
        }
        // Only the pressed key loses the binding's ignored modifiers. In the find field,
        // Ctrl+Return counts as Return, while Shift survives, so Shift+Return matches only
        // FindPrevious.
        const KeyStroke counted{pressed.Code, pressed.Modifiers & ~binding.Ignored};
        for (const KeyStroke& key : binding.Keys) {
            if (key == counted) {
                return true;
            }
        }
    }
    return false;
}

int ViewOfKey(const KeyStroke& pressed, KeyPlace place) {
    // Digit0 is in no binding, and a digit held with Shift matches nothing, so both give 0. Digit7
    // in the grid gives 7.
    if (!IsDigit(pressed.Code) || !IsBound(KeyCommand::ShowView, place, pressed)) {
        return 0;
    }
    return static_cast<int>(pressed.Code) - static_cast<int>(Key::Digit0);
}

std::string KeyText(const KeyStroke& key) {
    std::string text;
    // Modifiers are always written in the order Ctrl, Alt, Meta, Shift. Other is never written.
    if (Has(key.Modifiers, KeyModifiers::Control)) {
        text += "Ctrl+";
    }
    if (Has(key.Modifiers, KeyModifiers::Alt)) {
        text += "Alt+";
    }
    if (Has(key.Modifiers, KeyModifiers::Meta)) {
        text += "Meta+";
    }
    if (Has(key.Modifiers, KeyModifiers::Shift)) {
        text += "Shift+";
    }
    const auto code = static_cast<std::uint32_t>(key.Code);
    if (const std::string_view name = NamedKeyText(key.Code); !name.empty()) {
        text += name;
    } else if (key.Code >= Key::F1 && key.Code <= Key::F12) {
        text += 'F';
        text += std::to_string(code - static_cast<std::uint32_t>(Key::F1) + 1);
    } else if (code > 0 && code < 0x80) {
        text += static_cast<char>(code);
    }
    return text;
}

std::string KeysText(const KeyBinding& binding) {
    std::vector<std::string> texts;
    const KeyStroke* key = binding.Keys.begin();
    while (key != binding.Keys.end()) {
        // A run of three or more digits in a row, with the same modifiers.
        const KeyStroke* run = key;
        // The run grows while the next key is the next digit with the start's modifiers. For
        // ViewDigits it stops at 9.
        while (run + 1 != binding.Keys.end() && IsDigit(run->Code) && IsDigit(run[1].Code) &&
               run[1].Modifiers == key->Modifiers &&
               static_cast<std::uint32_t>(run[1].Code) ==
                   static_cast<std::uint32_t>(run->Code) + 1) {
            ++run;
        }
        std::string text = KeyText(*key);
        // Three or more digits collapse into one text: for 1 to 9, run − key = 8, giving "1 to 9".
        // Two digits stay two texts.
        if (run - key >= 2) {
            text += " to " + KeyText(*run);
            key = run + 1;
        } else {
            ++key;
        }
        // Return and Enter both read "Enter", so {Return, Enter} gives one "Enter". A gesture has
        // no keys and gives an empty string.
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) {
            texts.push_back(std::move(text));
        }
    }
    std::string joined;
    for (const std::string& text : texts) {
        joined += joined.empty() ? "" : " or ";
        joined += text;
    }
    return joined;
}

} // namespace qm
