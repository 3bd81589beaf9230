#pragma once
// --screenshot: the window made but never shown, the start-up load, the
// chosen order, "GO", the chosen view; its client area drawn into a bitmap
// and written as PNG through the system's imaging component (WIC).

#include <string>

#include "data/game_data.h"
#include "shell/screenshot_run.h"

namespace qm::win32 {

// The shared run (shell/screenshot_run.h) on this window; its file names
// are UTF-8. 0, or 1 when the load, a paint or a file failed (said on the
// error stream, a line each).
int RunScreenshot(GameData& data, const ScreenshotRequest& request);

// Writes bytes to path whole, or leaves nothing there. False on failure.
bool WriteWholeFile(const std::wstring& path, const void* bytes, std::size_t size);

} // namespace qm::win32
