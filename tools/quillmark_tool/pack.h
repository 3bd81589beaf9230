#pragma once
// quillmark-tool pack: a new archive with entries put, replaced or removed.

#include <QStringList>

#include "tool_command.h"

namespace qm::tool {

int RunPack(const QStringList& arguments, const ToolStreams& streams);

} // namespace qm::tool
