#pragma once
// The window without a display: the start-up load, "GO", the chosen view,
// then the window's picture in a file.

#include "qt/command_line.h"

namespace qm {
class GameData;
}

namespace qm::qt {

// Runs on the platform the application already has (offscreen). Every error
// box message goes to standard error instead; 1 if there was any, else 0.
// The picture is written either way.
int RunScreenshot(GameData& data, const StartOptions& options);

} // namespace qm::qt
