#pragma once
// Return and Enter (the key table's keys on a push button) press a focused
// push button as Space does, without making it a default button.

class QAbstractButton;

namespace qm::qt {

// Installs the keys on button; the filter goes with the button.
void PressOnReturn(QAbstractButton* button);

} // namespace qm::qt
