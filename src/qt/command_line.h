#pragma once
// The command line bound to Qt: the options, checks and texts are the
// shells' common ones (listing/command_options.h); here the folder is
// checked through Qt's file information, and --help-all adds Qt's own
// options to the help.

#include <string>
#include <vector>

#include "shell/command_options.h"

class QCommandLineParser;

namespace qm::qt {

// Missing, not a folder, or not enterable (no search permission).
FolderState CheckFolder(const std::string& path);

// arguments start with the program's name. Checks the folder too.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Before the application object exists, which takes Qt's own options out of
// argv; the parse after it is the one acted on.
bool UseOffscreenPlatform(const std::vector<std::string>& arguments, bool displayPresent);

// Declares the options on parser as Qt's own help, version and help-all
// options and the rest of the common table.
void DeclareOptions(QCommandLineParser& parser);

// Prints the help with Qt's own options, as Qt does for --help-all, and ends
// the program with exit code 0. Needs the application object.
[[noreturn]] void ShowHelpWithQtOptions();

} // namespace qm::qt
