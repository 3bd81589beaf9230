#pragma once
// --screenshot: the window made but never shown, the start-up load, the
// chosen order, "GO", the chosen view; its client area drawn into a bitmap
// and written as PNG through the system's imaging component (WIC).

#include <string>

#include "data/game_data.h"

namespace qm::win32 {

struct ScreenshotRequest {
    std::wstring File;
    int SortIndex = 0;
    int View = 1;
    // Where the grid's texts go too, tab-separated, a row a line; empty for none.
    std::wstring TextsFile;
};

// 0, or 1 when the load, a paint or the file failed (said on the error stream).
int RunScreenshot(GameData& data, const ScreenshotRequest& request);

// Writes bytes to path whole, or leaves nothing there. False on failure.
bool WriteWholeFile(const std::wstring& path, const void* bytes, std::size_t size);

} // namespace qm::win32
