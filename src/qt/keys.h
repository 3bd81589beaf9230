#pragma once
// The table's keys (shell/keys.h) as Qt's: the key a key event carries, the
// key sequence a binding's key makes, and window shortcuts made from the
// table. The main window, the find field, the grid, the buttons and the
// enlarge window bind their keys through it.

#include <QKeySequence>
#include <functional>
#include <vector>

#include "shell/keys.h"

class QKeyEvent;
class QObject;
class QShortcut;
class QWidget;

namespace qm::qt {

// What was pressed; the keypad's keys are the same keys.
KeyStroke KeyStrokeOf(const QKeyEvent& event);
QKeySequence KeySequenceOf(const KeyStroke& key);

// A shortcut on window for each key of command in place, working anywhere in
// the window; each runs run in receiver's context.
std::vector<QShortcut*> BindShortcuts(KeyCommand command, KeyPlace place, QWidget* window,
                                      QObject* receiver, const std::function<void()>& run);

} // namespace qm::qt
