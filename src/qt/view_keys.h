#pragma once
// The view keys in a control: those the key table gives the grid, 1 to 9
// (main row or keypad, no modifier), each showing its view.

#include <functional>

class QWidget;

namespace qm::qt {

// Installs the keys on control; the filter goes with the control.
void ShowViewOnDigitKeys(QWidget* control, std::function<void(int view)> showView);

} // namespace qm::qt
