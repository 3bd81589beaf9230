#pragma once
// quillmark-tool export --gif: an icon's nine views as an animated GIF.

#include <QStringList>

#include "tool_command.h"

namespace qm::tool {

int RunExportGif(const QStringList& arguments, const ToolStreams& streams);

} // namespace qm::tool
