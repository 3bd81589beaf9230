#pragma once
// The commands that put edited icons back: import, pack, diff, and the
// export of editable sheets (--sheet) and animated previews (--gif).

#include <QStringList>
#include <string>
#include <string_view>

#include "tool_command.h"

namespace qm::tool {

// Runs arguments[1] when it is one of these commands; -1 when it is not.
int RunIconCommand(const QStringList& arguments, const ToolStreams& streams);

// The help lines of these commands, for the tool's general usage.
extern const char* const IconCommandsUsage;

// The ARCHIVE-OR-FOLDER and ICON arguments of an icon export, and its OUT.
void AddIconArguments(CommandLine& line, const char* out, const char* outHelp);
// Opens the archive argument 0 names and fetches icon argument 1 into data's
// icon buffer; -1 then, else the exit code (the message printed). archive and
// entry are set for the caller's messages.
int FetchIconArgument(const CommandLine& line, GameData& data, std::string& archive,
                      std::string& entry);

// Writes bytes as out through the safe writer, never over input; the exit code.
int WriteOutput(const CommandLine& line, const std::string& input, const std::string& out,
                std::string_view bytes);

// "--origin X,Y"; false for anything but two whole numbers.
bool ParsePoint(const QString& text, int& x, int& y);

} // namespace qm::tool
