#pragma once
// export-all: one picture per icon a fetch can reach, and a contact sheet
// of them all, written into one folder and nowhere else.

#include <cstdio>
#include <string>

namespace qm::tool {

struct ExportAllOptions {
    std::string GameFolder;   // holds vostrel.dat; empty: the working folder
    std::string ArchiveShown; // the archive as the user named it, for messages
    std::string OutDir;
    int Scale = 1;
    bool Progress = false; // a progress line on standard error
    unsigned Workers = 0;  // 0: one per core
};

inline constexpr const char* SheetFileName = "index.html";

// 0 when every icon was written, 1 when one or more could not be (each named
// on `errors`), 2 when the archive could not be opened.
int ExportAll(const ExportAllOptions& options, std::FILE* errors);

} // namespace qm::tool
