#pragma once
// The system's folder picker.

#include <string>

#include "win32/win32.h"

namespace qm::win32 {

// The folder chosen, or empty when the user cancels; start is where the
// picker opens (empty: its own choice); owner is disabled while it is up.
std::wstring ChooseFolder(const std::wstring& start, HWND owner = nullptr);

} // namespace qm::win32
