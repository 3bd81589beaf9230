#pragma once
// quillmark-tool diff: what changed between two archives or game folders.

#include <QStringList>

namespace qm::tool {

int RunDiff(const QStringList& arguments);

} // namespace qm::tool
