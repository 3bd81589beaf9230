#pragma once
// quillmark-tool as a function: the command word picks a row of the command
// table (commands.h), whose runner parses the rest. Used by main.cpp, and
// by the tests and the viewer's tests, which run the tool in their process.

#include <string>
#include <vector>

#include "tool_command.h"

namespace qm::tool {

// arguments[0] is the program; the command comes next. Bytes that are no
// UTF-8 are taken as U+FFFD. Results go to streams.Out, messages to
// streams.Err. Returns the exit code.
int RunTool(const std::vector<std::string>& arguments, const ToolStreams& streams);

} // namespace qm::tool
