#pragma once
// quillmark-tool export --gif: an icon's nine views as an animated GIF.

#include <QStringList>

namespace qm::tool {

int RunExportGif(const QStringList& arguments);

} // namespace qm::tool
