// quillmark-tool: the viewer's loaders, fetch, drawer and listing build on
// the command line.

#include <QCoreApplication>
#include <cstdio>
#include <exception>

#include "export/safe_writer.h"
#include "tool.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmark-tool"));
    qm::InstallInterruptCleanup();
    try {
        return qm::tool::RunTool(QCoreApplication::arguments(), {stdout, stderr});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmark-tool: %s\n", e.what());
        return qm::tool::ExitProblems;
    }
}
