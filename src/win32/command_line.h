#pragma once
// The program's command line: quillmark [OPTIONS] [FOLDER], with the Linux
// build's options, messages and exit codes.

#include <string>
#include <vector>

namespace qm {

struct StartOptions {
    std::wstring Folder; // empty: the working folder
    bool ChooseFolder = false;
    std::wstring Screenshot; // empty: run the window
    int SortIndex = 0;
    int View = 1;
};

struct ParsedCommandLine {
    enum class Outcome { Run, Help, Version, Usage };
    Outcome What = Outcome::Run;
    StartOptions Options;
    std::string Error; // for Usage, UTF-8
};

inline constexpr int UsageExitCode = 2;

// arguments without the program's name. Checks the folder too.
ParsedCommandLine ParseCommandLine(const std::vector<std::wstring>& arguments);

// The help text, UTF-8, and the version line.
std::string HelpText(const std::string& programName);
std::string VersionText(const std::string& programName);

} // namespace qm
