#include "diff.h"

#include <cstdio>

namespace qm::tool {

int RunDiff(const QStringList&, const ToolStreams&) {
    std::fputs("quillmark-tool: not built yet\n", stderr);
    return 2;
}

} // namespace qm::tool
