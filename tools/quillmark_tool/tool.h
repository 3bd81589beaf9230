#pragma once
// quillmark-tool: list, check, export, export-all, entries and extract, each
// with its own options. Needs a QCoreApplication.

#include <QStringList>

#include "tool_command.h"

namespace qm::tool {

// arguments[0] is the program; the command comes next. Results go to
// streams.Out, messages to streams.Err. Returns the exit code.
int RunTool(const QStringList& arguments, const ToolStreams& streams);

} // namespace qm::tool
