#pragma once
// Ctrl+C in the window: the rows the selection touches as TSV text
// (CF_UNICODETEXT) and, when it holds one row, that row's icon in the shown
// view as the grid shows it, as bitmaps (CF_DIBV5 and CF_DIB) and as PNG.

#include "win32/win32.h"

namespace qm {
class GameData;
class GridModel;
} // namespace qm

namespace qm::win32 {

// The clipboard's format name for PNG bytes, as other programs register it.
inline constexpr const wchar_t* PngClipboardFormat = L"PNG";

// False when the clipboard could not be had; it then keeps what it held.
bool CopySelection(HWND owner, GameData& data, const GridModel& grid, int view);

} // namespace qm::win32
