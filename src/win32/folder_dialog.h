#pragma once
// The system's folder picker.

#include <string>

namespace qm::win32 {

// The folder chosen, or empty when the user cancels; start is where the
// picker opens (empty: its own choice).
std::wstring ChooseFolder(const std::wstring& start);

} // namespace qm::win32
