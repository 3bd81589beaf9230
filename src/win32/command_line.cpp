#include "win32/command_line.h"

#include "win32/text_codec.h"
#include "win32/win32.h"

namespace qm {

namespace {

ParsedCommandLine Usage(std::string error) {
    ParsedCommandLine parsed;
    parsed.What = ParsedCommandLine::Outcome::Usage;
    parsed.Error = std::move(error);
    return parsed;
}

// "--name=value" or "--name" "value": the value, or false when none follows.
bool TakeValue(const std::vector<std::wstring>& arguments, std::size_t& i, const std::wstring& name,
               std::wstring& value, bool& attached) {
    const std::wstring& argument = arguments[i];
    attached = argument.size() > name.size() && argument[name.size()] == L'=';
    if (attached) {
        value = argument.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= arguments.size()) {
        return false;
    }
    value = arguments[++i];
    return true;
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::wstring>& arguments) {
    ParsedCommandLine parsed;
    StartOptions& options = parsed.Options;
    std::vector<std::wstring> folders;
    bool screenshotSet = false;
    bool sortSet = false;
    bool viewSet = false;
    std::wstring sort = L"class";
    std::wstring view = L"1";
    bool help = false;
    bool version = false;
    bool onlyArguments = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (onlyArguments || argument.empty() || argument[0] != L'-' || argument == L"-") {
            folders.push_back(argument);
            continue;
        }
        if (argument == L"--") {
            onlyArguments = true;
            continue;
        }
        const std::wstring name = argument.substr(0, argument.find(L'='));
        bool attached = false;
        if (name == L"-h" || name == L"--help" || name == L"-?" || name == L"--help-all") {
            help = true;
        } else if (name == L"-v" || name == L"--version") {
            version = true;
        } else if (name == L"--choose-folder") {
            options.ChooseFolder = true;
        } else if (name == L"--screenshot" || name == L"--sort" || name == L"--view") {
            std::wstring value;
            if (!TakeValue(arguments, i, name, value, attached)) {
                return Usage("Missing value after '" + Utf8FromWide(name) + "'.");
            }
            if (name == L"--screenshot") {
                screenshotSet = true;
                options.Screenshot = value;
            } else if (name == L"--sort") {
                sortSet = true;
                sort = value;
            } else {
                viewSet = true;
                view = value;
            }
        } else {
            const std::size_t dashes = argument.rfind(L"--", 0) == 0 ? 2 : 1;
            return Usage("Unknown option '" + Utf8FromWide(name.substr(dashes)) + "'.");
        }
    }
    if (help) {
        parsed.What = ParsedCommandLine::Outcome::Help;
        return parsed;
    }
    if (version) {
        parsed.What = ParsedCommandLine::Outcome::Version;
        return parsed;
    }
    if (folders.size() > 1) {
        return Usage("Only one folder can be given.");
    }
    if (screenshotSet && options.Screenshot.empty()) {
        return Usage("--screenshot needs a file name.");
    }
    const bool screenshot = !options.Screenshot.empty();
    if (!screenshot && (sortSet || viewSet)) {
        return Usage("--sort and --view go with --screenshot.");
    }
    if (screenshot && options.ChooseFolder) {
        return Usage("--choose-folder cannot go with --screenshot.");
    }
    if (sort == L"class") {
        options.SortIndex = 0;
    } else if (sort == L"icon") {
        options.SortIndex = 1;
    } else {
        return Usage("--sort takes class or icon, not " + Utf8FromWide(sort) + ".");
    }
    const bool oneDigit = view.size() == 1 && view[0] >= L'1' && view[0] <= L'9';
    if (!oneDigit) {
        return Usage("--view takes a number from 1 to 9, not " + Utf8FromWide(view) + ".");
    }
    options.View = view[0] - L'0';

    if (!folders.empty()) {
        options.Folder = folders.front();
        const DWORD attributes = ::GetFileAttributesW(options.Folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return Usage("No such folder: " + Utf8FromWide(options.Folder));
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return Usage("Not a folder: " + Utf8FromWide(options.Folder));
        }
    }
    return parsed;
}

std::string HelpText(const std::string& programName) {
    return "Usage: " + programName +
           " [options] [FOLDER]\n"
           "Lists the equipment of a Vostrel game folder and draws its unit icons.\n"
           "\n"
           "Options:\n"
           "  -?, -h, --help       Displays help on commandline options.\n"
           "  --help-all           Displays help, including generic Qt options.\n"
           "  -v, --version        Displays version information.\n"
           "  --choose-folder      Ask for the game folder before loading it.\n"
           "  --screenshot <file>  Without a display: load, press GO, write the window's\n"
           "                       picture to <file> (PNG) and exit.\n"
           "  --sort <order>       With --screenshot: the sort order, class or icon.\n"
           "  --view <n>           With --screenshot: the icon view to show, 1 to 9.\n"
           "\n"
           "Arguments:\n"
           "  folder               The game folder to read (default: the working folder).\n";
}

std::string VersionText(const std::string& programName) {
    return programName + " 1.6\n";
}

} // namespace qm
