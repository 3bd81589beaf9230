#pragma once
// The view keys in a control: those the key table gives the control's
// place (the grid, a button, an enlarge window), 1 to 9 (main row or
// keypad, no modifier), each showing its view.

#include <functional>

#include "shell/keys.h"

class QWidget;

namespace qm::qt {

// Installs the keys on control; the filter goes with the control.
void ShowViewOnDigitKeys(QWidget* control, std::function<void(int view)> showView,
                         KeyPlace place = KeyPlace::Grid);

} // namespace qm::qt
