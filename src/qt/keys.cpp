/*
 * Converts between Qt's key codes and the table's own keys in both directions, and makes window
 * shortcuts from the table's bindings. KeyStrokeOf turns a key event into a KeyStroke for handlers
 * that compare against the table. KeySequenceOf turns a stroke back into a QKeySequence.
 * BindShortcuts uses it to create one QShortcut for each key the table lists for a command in a
 * place.
 */
#include "qt/keys.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace qm::qt {

namespace {

// Qt names the printable keys by their character too.
bool IsCharacterKey(int key) {
    // Space, plus, minus, equal, digits and letters keep the same numeric code on both sides, so
    // KeyOf and QtKeyOf cast them unchanged.
    return key == Qt::Key_Space || key == Qt::Key_Plus || key == Qt::Key_Minus ||
           key == Qt::Key_Equal || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
           (key >= Qt::Key_A && key <= Qt::Key_Z);
}

Key KeyOf(int qtKey) {
    if (IsCharacterKey(qtKey)) {
        return static_cast<Key>(qtKey);
    }
    // F1 to F12 are consecutive in both enums, so the offset carries over: Qt::Key_F3 is 2 past
    // Qt::Key_F1 and becomes Key::F1 plus 2.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (qtKey - Qt::Key_F1));
    }
    switch (qtKey) {
    case Qt::Key_Return:
        return Key::Return;
    case Qt::Key_Enter:
        return Key::Enter;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Menu:
        return Key::Menu;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Tab with Shift
        return Key::Tab;
    // Any other key becomes Key::None, which matches no binding.
    default:
        return Key::None;
    }
}

Qt::Key QtKeyOf(Key key) {
    const auto code = static_cast<int>(key);
    if (IsCharacterKey(code)) {
        return static_cast<Qt::Key>(code);
    }
    if (key >= Key::F1 && key <= Key::F12) {
        return static_cast<Qt::Key>(Qt::Key_F1 + (code - static_cast<int>(Key::F1)));
    }
    switch (key) {
    case Key::Return:
        return Qt::Key_Return;
    case Key::Enter:
        return Qt::Key_Enter;
    case Key::Escape:
        return Qt::Key_Escape;
    case Key::Menu:
        return Qt::Key_Menu;
    case Key::Tab:
        return Qt::Key_Tab;
    default:
        // Key::None and any key not listed here give Qt::Key_unknown.
        return Qt::Key_unknown;
    }
}

} // namespace

KeyStroke KeyStrokeOf(const QKeyEvent& event) {
    // The keypad modifier is dropped, so a keypad digit gives the same stroke as the main-row
    // digit.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    KeyModifiers modifiers = KeyModifiers::None;
    if (held & Qt::ShiftModifier) {
        modifiers = modifiers | KeyModifiers::Shift;
    }
    if (held & Qt::ControlModifier) {
        modifiers = modifiers | KeyModifiers::Control;
    }
    if (held & Qt::AltModifier) {
        modifiers = modifiers | KeyModifiers::Alt;
    }
    if (held & Qt::MetaModifier) {
        modifiers = modifiers | KeyModifiers::Meta;
    }
    // Any modifier left over, other than the four named ones, is recorded as Other.
    if (held & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        modifiers = modifiers | KeyModifiers::Other;
    }
    return {KeyOf(event.key()), modifiers};
}

// KeyModifiers::Other has no Qt counterpart here, so it is not carried into the sequence.
QKeySequence KeySequenceOf(const KeyStroke& key) {
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (Has(key.Modifiers, KeyModifiers::Shift)) {
        modifiers |= Qt::ShiftModifier;
    }
    if (Has(key.Modifiers, KeyModifiers::Control)) {
        modifiers |= Qt::ControlModifier;
    }
    if (Has(key.Modifiers, KeyModifiers::Alt)) {
        modifiers |= Qt::AltModifier;
    }
    if (Has(key.Modifiers, KeyModifiers::Meta)) {
        modifiers |= Qt::MetaModifier;
    }
    return QKeySequence(QKeyCombination(modifiers, QtKeyOf(key.Code)));
}

std::vector<QShortcut*> BindShortcuts(KeyCommand command, KeyPlace place, QWidget* window,
                                      QObject* receiver, const std::function<void()>& run) {
    std::vector<QShortcut*> shortcuts;
    for (const KeyStroke& key : KeysOf(command, place)) {
        // Each shortcut is parented to window, which deletes it. Qt::WindowShortcut makes it fire
        // while any widget of that window has focus. Connecting through receiver disconnects run
        // when receiver is destroyed.
        auto* shortcut = new QShortcut(KeySequenceOf(key), window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, receiver, run);
        shortcuts.push_back(shortcut);
    }
    return shortcuts;
}

} // namespace qm::qt
