// quillmark-tool: the viewer's loaders, fetch, drawer and listing build on
// the command line.

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "export/safe_writer.h"
#include "program_streams.h"
#include "tool.h"

namespace qm::tool {
namespace {

int Main(int argc, char** argv) {
    // The system's error texts in the user's language.
    std::setlocale(LC_ALL, "");
    InstallInterruptCleanup();
    PrepareStandardStreams();
    try {
        return RunTool(ProgramArguments(argc, argv), {stdout, stderr});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmark-tool: %s\n", e.what());
        return ExitProblems;
    }
}

} // namespace
} // namespace qm::tool

int main(int argc, char** argv) {
    return qm::tool::Main(argc, argv);
}
