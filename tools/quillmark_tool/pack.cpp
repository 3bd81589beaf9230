#include "pack.h"

#include <cstdio>

namespace qm::tool {

int RunPack(const QStringList&, const ToolStreams&) {
    std::fputs("quillmark-tool: not built yet\n", stderr);
    return 2;
}

} // namespace qm::tool
