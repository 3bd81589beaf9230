#pragma once
// quillmark-tool's commands: list, check, export and export-all, each with
// its own options. Needs a QCoreApplication.

#include <QStringList>

namespace qm::tool {

// arguments[0] is the program; the command comes next. Returns the exit code.
int RunTool(const QStringList& arguments);

} // namespace qm::tool
