#pragma once
// The commands that put edited icons back: import, pack, diff, and the
// export of editable sheets (--sheet) and animated previews (--gif).

#include <QStringList>

#include "tool_command.h"

namespace qm::tool {

// Runs arguments[1] when it is one of these commands; -1 when it is not.
int RunIconCommand(const QStringList& arguments, const ToolStreams& streams);

// The help lines of these commands, for the tool's general usage.
extern const char* const IconCommandsUsage;

// "--origin X,Y"; false for anything but two whole numbers.
bool ParsePoint(const QString& text, int& x, int& y);

} // namespace qm::tool
