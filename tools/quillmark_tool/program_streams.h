#pragma once
// What quillmark-tool's main() asks of its system: the arguments as UTF-8,
// standard output and error made ready for UTF-8 bytes, and whether a
// stream is a terminal. One system half each (program_streams_posix.cpp,
// program_streams_windows.cpp); used by main.cpp and export-all's progress
// line.

#include <cstdio>
#include <string>
#include <vector>

namespace qm::tool {

// The program's arguments, the program's name first, as UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Results and messages leave as UTF-8 bytes exactly as written: on Windows
// no line feed becomes a carriage return and line feed, and a console shows
// UTF-8 while the program runs.
void PrepareStandardStreams();

bool IsTerminal(std::FILE* stream);

} // namespace qm::tool
