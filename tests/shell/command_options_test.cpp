// The command line every shell shares, without a system: the folder's state
// comes from a table, the arguments are bytes.

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "shell/command_options.h"

namespace qm {
namespace {

using Outcome = ParsedCommandLine::Outcome;

// Paths and what the system would say of them; any other path is missing.
FolderState Check(const std::string& path) {
    // "--help" and "-" are folders here so that the cases can show them being taken as folder
    // names. The name with byte 0xE9 is not valid UTF-8 and must pass through as raw bytes.
    static const std::map<std::string, FolderState> folders{
        {"game", FolderState::Folder},        {"--help", FolderState::Folder},
        {"-", FolderState::Folder},           {"plain.txt", FolderState::NotAFolder},
        {"locked", FolderState::CannotEnter}, {std::string("caf\xE9", 4), FolderState::Folder},
    };
    const auto it = folders.find(path);
    // Any path not in the table, such as "missing", reads as Missing and yields "No such folder".
    return it == folders.end() ? FolderState::Missing : it->second;
}

// ParseCommandLine expects the full argument list, program name first, so the cases list only what
// follows it.
ParsedCommandLine Parse(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"quillmark"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return ParseCommandLine(all, Check);
}

// Members are filled in declaration order by aggregate initialisation. A case that gives only
// Arguments and What therefore expects the defaults of a bare run: no folder, no screenshot,
// SortIndex 0 and View 1.
struct Case {
    std::vector<std::string> Arguments;
    Outcome What;
    std::string Error = "";
    std::string Folder = "";
    bool ChooseFolder = false;
    std::string Screenshot = "";
    // The cases show "class" giving 0 and "icon" giving 1.
    int SortIndex = 0;
    int View = 1;
    bool HelpAll = false;
};

TEST(CommandOptions, ReadsTheArgumentsAndChecksThemInOrder) {
    // Values come either after '=' or as the next argument, and the last one given wins. Short
    // options cluster, so "-hv" sets both help and version, and version wins. "-style" is read as
    // five short letters. "--h" and "--v" act as their short forms, but "--he" matches nothing. A
    // reading error outranks help and version, as with {"--bogus", "--version"}. Help skips the
    // later checks, so two folders after "--help" still give Help. --view accepts surrounding
    // spaces and a plus sign: " 04 " gives 4 and "+9" gives 9. --sort is case-sensitive, so "Icon"
    // is refused. The folder is checked last, so "--view=" with "missing" reports the empty view,
    // not the folder.
    const Case cases[] = {
        {{}, Outcome::Run},
        {{"game"}, Outcome::Run, "", "game"},
        {{std::string("caf\xE9", 4)}, Outcome::Run, "", std::string("caf\xE9", 4)}, // bytes
        {{"--choose-folder", "game"}, Outcome::Run, "", "game", true},
        {{"--screenshot", "a.png"}, Outcome::Run, "", "", false, "a.png"},
        {{"--screenshot=a.png", "--sort", "icon", "--view", "3", "game"},
         Outcome::Run,
         "",
         "game",
         false,
         "a.png",
         1,
         3},
        {{"--view=+9", "--screenshot", "a.png", "--sort=class"},
         Outcome::Run,
         "",
         "",
         false,
         "a.png",
         0,
         9},
        {{"--screenshot=a.png", "--view", " 04 "}, Outcome::Run, "", "", false, "a.png", 0, 4},
        // The last value given counts; "--" and "-" make folders.
        {{"--screenshot=", "--screenshot=b.png"}, Outcome::Run, "", "", false, "b.png"},
        {{"--", "--help"}, Outcome::Run, "", "--help"},
        {{"-"}, Outcome::Run, "", "-"},
        // Help and version; --version wins, then --help, then --help-all.
        {{"--help"}, Outcome::Help},
        {{"-h"}, Outcome::Help},
        {{"--h"}, Outcome::Help},
        {{"--help-all"}, Outcome::Help, "", "", false, "", 0, 1, true},
        {{"--help-all", "-h"}, Outcome::Help},
        {{"--version"}, Outcome::Version},
        {{"--v"}, Outcome::Version},
        {{"-hv"}, Outcome::Version},
        {{"--help", "game", "game"}, Outcome::Help},
        // Reading errors.
        {{"--bogus"}, Outcome::Usage, "Unknown option 'bogus'."},
        {{"-xy"}, Outcome::Usage, "Unknown options: x, y."},
        {{"-style", "fusion"}, Outcome::Usage, "Unknown options: s, t, y, l, e."},
        {{"-h\xC3\xA9"}, Outcome::Usage, "Unknown option '\xC3\xA9'."},
        {{"--he"}, Outcome::Usage, "Unknown option 'he'."},
        {{"--bogus", "--version"}, Outcome::Usage, "Unknown option 'bogus'."},
        {{"--screenshot"}, Outcome::Usage, "Missing value after '--screenshot'."},
        {{"--help=3"}, Outcome::Usage, "Unexpected value after '--help'."},
        {{"-h=3"}, Outcome::Usage, "Unexpected value after '-h'."},
        {{"--choose-folder=yes", "--bogus"},
         Outcome::Usage,
         "Unexpected value after '--choose-folder'."},
        // The checks, in order.
        {{"game", "game"}, Outcome::Usage, "Only one folder can be given."},
        {{"--screenshot="}, Outcome::Usage, "--screenshot needs a file name."},
        {{"--sort", "icon"}, Outcome::Usage, "--sort and --view go with --screenshot."},
        {{"--sort", "--bogus"}, Outcome::Usage, "--sort and --view go with --screenshot."},
        {{"--view", "2"}, Outcome::Usage, "--sort and --view go with --screenshot."},
        {{"--screenshot", "a.png", "--choose-folder"},
         Outcome::Usage,
         "--choose-folder cannot go with --screenshot."},
        {{"--screenshot", "a.png", "--sort", "name"},
         Outcome::Usage,
         "Unknown order \"name\"; use class or icon."},
        {{"--screenshot", "a.png", "--sort=Icon"},
         Outcome::Usage,
         "Unknown order \"Icon\"; use class or icon."},
        {{"--screenshot", "a.png", "--view", "0"},
         Outcome::Usage,
         "--view takes a number from 1 to 9, not 0."},
        {{"--screenshot", "a.png", "--view", "10"},
         Outcome::Usage,
         "--view takes a number from 1 to 9, not 10."},
        {{"--screenshot", "a.png", "--view", "two"},
         Outcome::Usage,
         "--view takes a number from 1 to 9, not two."},
        {{"--screenshot", "a.png", "--view=", "missing"},
         Outcome::Usage,
         "--view takes a number from 1 to 9, not ."},
        {{"missing"}, Outcome::Usage, "No such folder: missing"},
        {{"plain.txt"}, Outcome::Usage, "Not a folder: plain.txt"},
        {{"locked"}, Outcome::Usage, "Cannot enter the folder: locked"},
    };
    // Each argument is wrapped in brackets so that empty values and spaces, as in "[ 04 ]", show
    // in the trace.
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& argument : c.Arguments) {
            name += "[" + argument + "] ";
        }
        SCOPED_TRACE(name);
        const ParsedCommandLine parsed = Parse(c.Arguments);
        EXPECT_EQ(parsed.What, c.What) << parsed.Error;
        EXPECT_EQ(parsed.Error, c.Error);
        EXPECT_EQ(parsed.HelpAll, c.HelpAll);
        // Help, Version and Usage outcomes leave Options unchecked; only What, Error and HelpAll
        // are compared for them.
        if (c.What != Outcome::Run) {
            continue;
        }
        EXPECT_EQ(parsed.Options.Folder, c.Folder);
        EXPECT_EQ(parsed.Options.ChooseFolder, c.ChooseFolder);
        EXPECT_EQ(parsed.Options.Screenshot, c.Screenshot);
        EXPECT_EQ(parsed.Options.SortIndex, c.SortIndex);
        EXPECT_EQ(parsed.Options.View, c.View);
    }
}

// The folder callback must run only after every other rule passes with a Run outcome. A reading
// error, --sort without --screenshot, or --help all leave the counter at 0.
TEST(CommandOptions, TheFolderIsCheckedOnlyOnceTheRestIsSound) {
    int checks = 0;
    // The lambda captures the counter by reference and forwards to the table, so it sees the same
    // folders.
    const FolderCheck counting = [&checks](const std::string& path) {
        ++checks;
        return Check(path);
    };
    ParseCommandLine({"quillmark", "--bogus", "game"}, counting);
    ParseCommandLine({"quillmark", "--sort", "icon", "game"}, counting);
    ParseCommandLine({"quillmark", "--help", "game"}, counting);
    EXPECT_EQ(checks, 0);
    ParseCommandLine({"quillmark", "game"}, counting);
    EXPECT_EQ(checks, 1);
}

// The option descriptions start at column 23. The long --screenshot description wraps onto a
// continuation line indented to that same column. UsageText puts "name: error", then a blank line,
// before the full help text. VersionText is the name, a space, the version and a newline.
TEST(CommandOptions, TheHelpListsEveryOptionWrappedTo79Columns) {
    const std::string expected =
        "Usage: /usr/bin/quillmark [options] [FOLDER]\n"
        "Lists the equipment of a Vostrel game folder and draws its unit icons.\n"
        "\n"
        "Options:\n"
        "  -h, --help           Displays help on commandline options.\n"
        "  --help-all           Displays help including Qt specific options.\n"
        "  -v, --version        Displays version information.\n"
        "  --choose-folder      Ask for the game folder before loading it.\n"
        "  --screenshot <file>  Without a display: load, press GO, write the window's\n"
        "                       picture to <file> (PNG) and exit.\n"
        "  --sort <order>       With --screenshot: the sort order, class or icon.\n"
        "  --view <n>           With --screenshot: the icon view to show, 1 to 9.\n"
        "\n"
        "Arguments:\n"
        "  folder               The game folder to read (default: the working folder).\n";
    EXPECT_EQ(HelpText("/usr/bin/quillmark"), expected);
    EXPECT_EQ(VersionText("quillmark", "1.6"), "quillmark 1.6\n");
    EXPECT_EQ(UsageText("quillmark", "Only one folder can be given.", "/usr/bin/quillmark"),
              "quillmark: Only one folder can be given.\n\n" + expected);
}

// The Windows help is the Qt help minus its --help-all line, followed by a blank line and
// WindowsConsoleNote.
TEST(CommandOptions, TheWindowsHelpNamesNoQtAndSaysHowToReadItFromCmd) {
    const std::string qt = HelpText("quillmark.exe");
    const std::string windows = HelpText("quillmark.exe", HelpSystem::Windows);
    EXPECT_EQ(windows.find("Qt"), std::string::npos);
    EXPECT_EQ(windows.find("--help-all"), std::string::npos);
    // The rest as the Qt build's, the note at the end.
    std::string withoutHelpAll = qt;
    const std::string helpAllLine =
        "  --help-all           Displays help including Qt specific options.\n";
    ASSERT_NE(withoutHelpAll.find(helpAllLine), std::string::npos);
    withoutHelpAll.erase(withoutHelpAll.find(helpAllLine), helpAllLine.size());
    EXPECT_EQ(windows, withoutHelpAll + "\n" + std::string(WindowsConsoleNote));
    EXPECT_NE(windows.find("start /wait"), std::string::npos);
    // Each pass measures one line without its newline as end - start. Text after the last newline
    // is not checked.
    for (std::size_t start = 0, end; (end = windows.find('\n', start)) != std::string::npos;
         start = end + 1) {
        EXPECT_LE(end - start, 79u) << windows.substr(start, end - start);
    }
    EXPECT_EQ(UsageText("quillmark", "Only one folder can be given.", "quillmark.exe",
                        HelpSystem::Windows),
              "quillmark: Only one folder can be given.\n\n" + windows);
    // --help-all still answers with the help.
    EXPECT_EQ(ParseCommandLine({"quillmark", "--help-all"}, Check).What,
              ParsedCommandLine::Outcome::Help);
}

// The boolean argument tells whether a display is present. With one, only --screenshot, --help and
// --version go offscreen. Without one, usage errors and a missing folder go offscreen too. A plain
// run never does.
TEST(CommandOptions, RunsWithoutADisplayWhereNoWindowOpens) {
    struct Offscreen {
        std::vector<std::string> Arguments;
        bool WithDisplay;
        bool WithoutDisplay;
    };
    const Offscreen cases[] = {
        {{}, false, false},
        {{"--choose-folder"}, false, false},
        {{"game"}, false, false},
        {{"--screenshot", "a.png"}, true, true},
        {{"--screenshot=a.png", "--view", "2"}, true, true},
        {{"--help"}, true, true},
        {{"--version"}, true, true},
        {{"-style", "fusion"}, false, true},
        {{"--bogus"}, false, true},
        {{"missing"}, false, true},
    };
    for (const Offscreen& c : cases) {
        std::vector<std::string> arguments{"quillmark"};
        arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
        SCOPED_TRACE(arguments.size() > 1 ? arguments[1] : "nothing");
        EXPECT_EQ(UseOffscreenPlatform(arguments, true, Check), c.WithDisplay);
        EXPECT_EQ(UseOffscreenPlatform(arguments, false, Check), c.WithoutDisplay);
    }
}

// CommandArguments copies argv bytes unchanged, including the non-UTF-8 0xE9. A count of 0 yields
// an empty list.
TEST(CommandOptions, ArgumentsAreArgvsBytes) {
    const char* argv[] = {"quillmark", "caf\xE9", "--view=3"};
    EXPECT_EQ(CommandArguments(3, argv),
              (std::vector<std::string>{"quillmark", "caf\xE9", "--view=3"}));
    EXPECT_TRUE(CommandArguments(0, argv).empty());
    // A command line without even the program's name runs in the working folder.
    EXPECT_EQ(ParseCommandLine({}, Check).What, Outcome::Run);
}

} // namespace
} // namespace qm
