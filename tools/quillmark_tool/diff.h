#pragma once
// quillmark-tool diff: what changed between two archives or game folders.

#include <QStringList>

#include "tool_command.h"

namespace qm::tool {

int RunDiff(const QStringList& arguments, const ToolStreams& streams);

} // namespace qm::tool
