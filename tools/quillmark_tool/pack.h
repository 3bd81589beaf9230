#pragma once
// quillmark-tool pack: a new archive with entries put, replaced or removed.

#include <QStringList>

namespace qm::tool {

int RunPack(const QStringList& arguments);

} // namespace qm::tool
