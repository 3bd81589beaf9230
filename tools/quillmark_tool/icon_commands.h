#pragma once
// The commands that put edited icons back: import, pack, diff, and the
// export of editable sheets (--sheet) and animated previews (--gif).

#include <QStringList>
#include <string>

namespace qm {
class GameData;
}

namespace qm::tool {

// Runs arguments[1] when it is one of these commands; -1 when it is not.
int RunIconCommand(const QStringList& arguments);

// Opens the archive an ARCHIVE-OR-FOLDER argument names: a folder's
// vostrel.dat, or the file itself under any name. Raises the file error.
void OpenArchiveArgument(GameData& data, const std::string& argument);

// The help lines of these commands, for the tool's general usage.
extern const char* const IconCommandsUsage;

} // namespace qm::tool
