#pragma once
// The viewer's command line, one for every shell:
//
//   quillmark [--choose-folder] [--screenshot FILE [--sort class|icon]
//             [--view N]] [FOLDER]
//   quillmark --help | --help-all | --version
//
// Here live the options' names and help texts, how the arguments are read
// (as bytes, as the system passed them), the checks with their messages and
// the exit code of a command line that cannot run. A shell adds only what
// the system answers: whether the folder exists, the program's name, and
// where the texts are printed.
//
// The arguments are read the way Qt's QCommandLineParser reads them, so the
// Qt build keeps its behaviour: "--name value" and "--name=value" for an
// option with a value (a long option may also be named by its one-letter
// name, "--v"); "-hv" is -h and -v; "--" makes every argument after it a
// folder; "-" alone is a folder; an option given twice keeps its last value.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// What the program is asked to do when it runs.
struct StartOptions {
    std::string Folder; // the game folder's path as given; empty: the working folder
    bool ChooseFolder = false;
    std::string Screenshot; // the picture's file; empty: run the window
    int SortIndex = 0;      // the sorting item chosen before "GO": 0 class, 1 icon
    int View = 1;           // the icon view the picture shows, 1 to 9
};

struct ParsedCommandLine {
    // Help and Version print their text and end with exit code 0; Usage
    // prints Error with the help (UsageText) and ends with UsageExitCode.
    enum class Outcome { Run, Help, Version, Usage };
    Outcome What = Outcome::Run;
    // With Help: --help-all, which a shell may answer with its platform's
    // own options added to the help.
    bool HelpAll = false;
    StartOptions Options;
    std::string Error; // for Usage: what was wrong, one line without its end
};

// Exit code of a command line that cannot run: an unknown option, a second
// folder, a folder that does not exist or cannot be entered.
inline constexpr int UsageExitCode = 2;

// One option as the help lists it.
struct CommandOption {
    std::string_view ShortName; // one letter, or empty
    std::string_view LongName;
    std::string_view ValueName; // empty: the option takes no value
    std::string_view DefaultValue;
    std::string_view Description;
};

// Every option, in the order the help lists them.
inline constexpr std::array<CommandOption, 7> CommandOptions{{
    {"h", "help", "", "", "Displays help on commandline options."},
    {"", "help-all", "", "", "Displays help including Qt specific options."},
    {"v", "version", "", "", "Displays version information."},
    {"", "choose-folder", "", "", "Ask for the game folder before loading it."},
    {"", "screenshot", "file", "",
     "Without a display: load, press GO, write the window's picture to <file> (PNG) and exit."},
    {"", "sort", "order", "class", "With --screenshot: the sort order, class or icon."},
    {"", "view", "n", "1", "With --screenshot: the icon view to show, 1 to 9."},
}};

inline constexpr std::string_view ProgramDescription =
    "Lists the equipment of a Vostrel game folder and draws its unit icons.";
inline constexpr std::string_view FolderArgumentName = "folder";
inline constexpr std::string_view FolderArgumentSyntax = "[FOLDER]";
inline constexpr std::string_view FolderArgumentDescription =
    "The game folder to read (default: the working folder).";

// What the system says of the path given for the folder.
enum class FolderState { Folder, Missing, NotAFolder, CannotEnter };
using FolderCheck = std::function<FolderState(const std::string& path)>;

// argv as bytes, the program's name first.
std::vector<std::string> CommandArguments(int argc, const char* const* argv);

// arguments start with the program's name. The folder is checked through
// checkFolder, only when the rest of the command line is sound. Precedence:
// a reading error, then --version, --help, --help-all, then the checks.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const FolderCheck& checkFolder);

// Which program the help is for. The Windows one has no Qt: it takes
// --help-all as --help but does not list it, and says how to read its
// output from cmd, which does not wait for a window program.
enum class HelpSystem { Qt, Windows };

// What the Windows help adds at its end.
inline constexpr std::string_view WindowsConsoleNote =
    "From cmd the output comes after the next prompt, as cmd does not wait for a\n"
    "window program: run it as \"start /wait quillmark --help\", or redirect it,\n"
    "as in \"quillmark --help > help.txt\".\n";

// The help: usage line with programPath (argv[0] as given), description,
// options and the folder argument, each description wrapped to 79 columns.
std::string HelpText(std::string_view programPath, HelpSystem system = HelpSystem::Qt);
// "quillmark 1.6" and a line end.
std::string VersionText(std::string_view applicationName, std::string_view version);
// The message of a command line that cannot run, for standard error:
// "quillmark: <error>", an empty line, then the help.
std::string UsageText(std::string_view applicationName, std::string_view error,
                      std::string_view programPath, HelpSystem system = HelpSystem::Qt);

// True when the program should run without opening a display: for a
// picture, the help or the version, and for a usage error where there is no
// display to show anything on. A shell that reads its own options from the
// command line (Qt's -style) asks this before it has taken them out: they
// read as usage errors, which is why those keep the display when there is
// one.
bool UseOffscreenPlatform(const std::vector<std::string>& arguments, bool displayPresent,
                          const FolderCheck& checkFolder);

} // namespace qm
