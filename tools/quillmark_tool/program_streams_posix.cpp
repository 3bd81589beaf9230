// quillmark-tool's system half on POSIX: arguments and streams are bytes
// already.

#include <unistd.h>

#include "program_streams.h"

namespace qm::tool {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void PrepareStandardStreams() {}

bool IsTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) != 0;
}

} // namespace qm::tool
