#pragma once
// quillmark-tool's commands, each run with its whole command line.

#include <QStringList>

#include "tool_command.h"

namespace qm::tool {

int RunList(const QStringList& arguments, const ToolStreams& streams);
int RunCheck(const QStringList& arguments, const ToolStreams& streams);
int RunExport(const QStringList& arguments, const ToolStreams& streams);
int RunExportAll(const QStringList& arguments, const ToolStreams& streams);
int RunEntries(const QStringList& arguments, const ToolStreams& streams);
int RunExtract(const QStringList& arguments, const ToolStreams& streams);

// One step of a load, its failure worded with the file's path; -1 when it
// went well, else the exit code.
template <class Step> int LoadStep(const CommandLine& line, const std::string& path, Step&& step) {
    try {
        step();
    } catch (const EQuillError& e) {
        return line.LoadError(path, e.what());
    }
    return -1;
}

} // namespace qm::tool
