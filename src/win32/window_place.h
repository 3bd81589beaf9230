#pragma once
// Where the Windows shell's windows open and at what DPI: the monitor's DPI
// of a window, and a window's outer place fitted into a monitor's work area
// by the shared rule (shell/window_fit.h), and the move a DPI change asks
// for. The main window and the Windows shell's other windows use them.

#include "win32/win32.h"

namespace qm::win32 {

// The monitor's DPI for window, where the system can say (Windows 10 1607
// on); 96 otherwise.
int DpiOf(HWND window);

// A window's outer place: wanted where area (the monitor's work area) holds
// it, else smaller and moved inside it; frame is what the frame and title
// bar add to the client area.
RECT FittedOuterRect(const RECT& wanted, const RECT& area, SIZE frame);

// WM_DPICHANGED's lParam: the place the system suggests at the new DPI,
// where window goes (its z-order and activation kept).
void MoveToSuggestedPlace(HWND window, LPARAM suggestedPlace);

} // namespace qm::win32
