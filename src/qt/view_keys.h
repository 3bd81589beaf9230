#pragma once
// The keys 1 to 9 (main row or keypad, no other modifier) in a control show
// that view.

#include <functional>

class QWidget;

namespace qm::qt {

// Installs the keys on control; the filter goes with the control.
void ShowViewOnDigitKeys(QWidget* control, std::function<void(int view)> showView);

} // namespace qm::qt
