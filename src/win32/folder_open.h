#pragma once
// Opening another game folder: which folder a drop onto the window names.
// The folder dialog is win32/folder_dialog.h.

#include <optional>
#include <string>
#include <vector>

#include "win32/win32.h"

namespace qm::win32 {

// The folder the dropped paths name: folders, or any of the four game files
// in one, all naming the same folder. Nothing for anything else, so the drop
// is refused.
std::optional<std::wstring> GameFolderOfDrop(const std::vector<std::wstring>& paths);

// The paths a WM_DROPFILES carries.
std::vector<std::wstring> DroppedPaths(HDROP drop);

} // namespace qm::win32
