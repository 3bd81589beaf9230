/*
 * Reads an argument vector in two stages. Read walks the arguments once, with ReadShortOptions,
 * Found and TakeValue recording into a ReadArguments which options were set, their last values,
 * the folders and any unknown names or value errors. ParseCommandLine then judges that record in a
 * fixed order and fills a ParsedCommandLine. Option positions come from the CommandOptions table
 * by long name, looked up once at static initialisation. HelpText builds the help from the same
 * table, wrapping each description through HelpLines, and UseOffscreenPlatform reruns
 * ParseCommandLine to choose a display.
 */
#include "shell/command_options.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "listing/listing_order.h"

namespace qm {

namespace {

// One past the last index. It stands for "no option" both as a lookup failure and, in TakeValue,
// as nothing to take a value for.
constexpr std::size_t NoOption = CommandOptions.size();

std::size_t OptionIndex(std::string_view longName) {
    for (std::size_t i = 0; i < CommandOptions.size(); ++i) {
        if (CommandOptions[i].LongName == longName) {
            return i;
        }
    }
    return NoOption;
}

// These are the positions of the options the checks below read, found by long name so they follow
// the table's order.
const std::size_t HelpOption = OptionIndex("help");
const std::size_t HelpAllOption = OptionIndex("help-all");
const std::size_t VersionOption = OptionIndex("version");
const std::size_t ChooseFolderOption = OptionIndex("choose-folder");
const std::size_t ScreenshotOption = OptionIndex("screenshot");
const std::size_t SortOption = OptionIndex("sort");
const std::size_t ViewOption = OptionIndex("view");

// Either of an option's names.
std::size_t OptionNamed(std::string_view name) {
    for (std::size_t i = 0; i < CommandOptions.size(); ++i) {
        // The emptiness test matters for "--=x", whose name is empty: without it, that name would
        // match every option without a short name.
        if (name == CommandOptions[i].LongName ||
            (!CommandOptions[i].ShortName.empty() && name == CommandOptions[i].ShortName)) {
            return i;
        }
    }
    return NoOption;
}

bool TakesValue(std::size_t option) {
    return !CommandOptions[option].ValueName.empty();
}

// What the arguments say, before any check of their meaning.
struct ReadArguments {
    // Set, Value and the option indices all share the table's order. Value keeps only the last
    // value given, so "--view 2 --view 3" reads 3.
    std::array<bool, CommandOptions.size()> Set{};
    std::array<std::optional<std::string>, CommandOptions.size()> Value; // the last one given
    std::vector<std::string> Folders;
    std::vector<std::string> Unknown;
    std::string Error; // a missing or unexpected value; the last one wins
    bool Failed = false;

    // An option not given falls back to the table's default: sort gives "class", view gives "1"
    // and screenshot gives an empty string.
    std::string ValueOf(std::size_t option) const {
        return Value[option] ? *Value[option] : std::string(CommandOptions[option].DefaultValue);
    }
    std::string ErrorText() const;
};

std::string ReadArguments::ErrorText() const {
    // Read sets Failed only together with an Error or an unknown name, so one branch below always
    // has text. A value error wins over unknown names.
    if (!Error.empty()) {
        return Error;
    }
    if (Unknown.size() == 1) {
        return "Unknown option '" + Unknown.front() + "'.";
    }
    // Unknown names are listed without their dashes: "--foo -x" gives "Unknown options: foo, x."
    std::string text = "Unknown options: ";
    for (std::size_t i = 0; i < Unknown.size(); ++i) {
        text += (i ? ", " : "") + Unknown[i];
    }
    return text + ".";
}

using ArgumentIt = std::vector<std::string>::const_iterator;

// Takes the value of a known option named in argument: after its '=', or
// the next argument. False, with the error, when there is none or when an
// option without a value got one.
bool TakeValue(std::size_t option, const std::string& argument, ArgumentIt& it, ArgumentIt end,
               ReadArguments& read) {
    // ReadShortOptions passes NoOption when its last letter was unknown. That letter already
    // counts as a failure, so nothing more is reported.
    if (option == NoOption) {
        return true;
    }
    const std::size_t assign = argument.find('=');
    if (TakesValue(option)) {
        if (assign == std::string::npos) {
            // The next argument is consumed whatever it is, even one starting with a dash, and the
            // caller's ++it then steps past it.
            ++it;
            if (it == end) {
                read.Error = "Missing value after '" + argument + "'.";
                return false;
            }
            read.Value[option] = *it;
        } else {
            read.Value[option] = argument.substr(assign + 1);
        }
    } else if (assign != std::string::npos) {
        // Only the part before '=' is named: "--version=2" gives "Unexpected value after
        // '--version'."
        read.Error = "Unexpected value after '" + argument.substr(0, assign) + "'.";
        return false;
    }
    return true;
}

std::size_t Found(std::string_view name, ReadArguments& read) {
    const std::size_t option = OptionNamed(name);
    if (option == NoOption) {
        read.Unknown.emplace_back(name);
    } else {
        read.Set[option] = true;
    }
    return option;
}

// The length of the character at the start of text: a UTF-8 sequence goes
// whole, so an unknown "-é" is named as one letter.
std::size_t CharacterLength(std::string_view text) {
    std::size_t length = 1;
    // Bytes below 0xC0 (ASCII, or a stray continuation byte) count as one character. Callers
    // always pass a position before the end, so text is never empty.
    if (static_cast<unsigned char>(text[0]) >= 0xC0) {
        while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            ++length;
        }
    }
    return length;
}

// Letters after one dash: each is an option; one that takes a value takes
// the rest of the argument (after an optional '='), or else the next one.
void ReadShortOptions(const std::string& argument, ArgumentIt& it, ArgumentIt end,
                      ReadArguments& read) {
    std::size_t last = NoOption;
    bool valueFound = false;
    // pos advances by whole characters and each letter is looked up on its own, so "-hv" sets both
    // help and version.
    for (std::size_t pos = 1; pos < argument.size();) {
        const std::size_t length = CharacterLength(std::string_view(argument).substr(pos));
        last = Found(std::string_view(argument).substr(pos, length), read);
        // Reading goes on after an unknown letter, so "-ab" reports both a and b.
        if (last == NoOption) {
            read.Failed = true;
            pos += length;
            continue;
        }
        const std::size_t next = pos + length;
        if (TakesValue(last)) {
            if (next < argument.size()) {
                // A letter that takes a value swallows the rest of the argument, skipping one '='
                // right after it.
                read.Value[last] = argument.substr(argument[next] == '=' ? next + 1 : next);
                valueFound = true;
            }
            break;
        }
        // Stopping here lets TakeValue below report the stray value: "-h=x" gives "Unexpected
        // value after '-h'."
        if (next < argument.size() && argument[next] == '=') {
            break;
        }
        pos = next;
    }
    // When no value was found inline, TakeValue fetches one from the next argument for a
    // value-taking last letter, or checks the argument for a stray '='.
    if (!valueFound && !TakeValue(last, argument, it, end, read)) {
        read.Failed = true;
    }
}

ReadArguments Read(const std::vector<std::string>& arguments) {
    ReadArguments read;
    bool onlyFolders = false;
    const ArgumentIt end = arguments.end();
    // arguments[0] is the program's name and is skipped; an empty vector reads as no arguments at
    // all.
    for (ArgumentIt it = arguments.empty() ? end : arguments.begin() + 1; it != end; ++it) {
        const std::string& argument = *it;
        if (onlyFolders) {
            read.Folders.push_back(argument);
        } else if (argument.starts_with("--")) {
            // A bare "--" is not recorded. It only makes every later argument a folder, including
            // ones starting with a dash.
            if (argument.size() == 2) {
                onlyFolders = true;
                continue;
            }
            // The name ends at the first '=' after the dashes: "--sort=icon" gives "sort". Without
            // '=', find returns npos, and the length npos - 2 takes the rest.
            const std::string_view name =
                std::string_view(argument).substr(2, argument.find('=', 2) - 2);
            const std::size_t option = Found(name, read);
            if (option == NoOption || !TakeValue(option, argument, it, end, read)) {
                read.Failed = true;
            }
        } else if (argument.starts_with('-') && argument.size() > 1) {
            ReadShortOptions(argument, it, end, read);
        } else {
            read.Folders.push_back(argument);
        }
        // TakeValue may have moved it to end while looking for a value, and incrementing past end
        // is undefined, so the loop stops here.
        if (it == end) {
            break;
        }
    }
    return read;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal number, blanks around it and a sign allowed, as Qt's toInt reads
// it; nothing when it is none or lies outside 1 to 9 (the only values used).
std::optional<int> ViewNumber(std::string_view text) {
    // " +07 " reads as 7, while "10", "0", "-3" and "" all give nothing.
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Leading zeros go but one digit stays, so "000" is left as "0" and is rejected below.
    while (text.size() > 1 && text.front() == '0') {
        text.remove_prefix(1);
    }
    if (text.size() != 1 || text.front() == '0') {
        return std::nullopt;
    }
    return text.front() - '0';
}

ParsedCommandLine Usage(std::string error) {
    ParsedCommandLine parsed;
    parsed.What = ParsedCommandLine::Outcome::Usage;
    parsed.Error = std::move(error);
    return parsed;
}

// One option's or argument's help lines: the names in a column of nameWidth,
// the description wrapped beside them to 79 columns, at blanks where it can.
std::string HelpLines(std::string_view names, std::size_t nameWidth, std::string_view description) {
    const std::string_view indentation = "  ";
    std::size_t nameIndex = 0;
    // Names wider than nameWidth are cut into nameWidth-sized pieces, one per output line.
    // nameIndex tracks how much has been written.
    const auto nextNames = [&] {
        const std::string_view section = names.substr(std::min(nameIndex, names.size()), nameWidth);
        nameIndex += section.size();
        return section;
    };
    std::string text;
    const auto line = [&](std::string_view part) {
        const std::string_view section = nextNames();
        text += indentation;
        text += section;
        // Pads a short piece to nameWidth so that every description starts in the same column.
        text.append(nameWidth > section.size() ? nameWidth - section.size() : 0, ' ');
        text += ' ';
        text += part;
        text += '\n';
    };
    // This is the room left after the indentation, the names column and one space. With the
    // present table nameWidth is 20, so max is 56.
    const std::size_t max = 79 - (indentation.size() + nameWidth + 1);
    const std::size_t length = description.size();
    constexpr std::size_t None = std::string_view::npos;
    std::size_t lineStart = 0;
    std::size_t lastBreakable = None;
    std::size_t x = 0;
    for (std::size_t i = 0; i < length; ++i) {
        ++x;
        const char c = description[i];
        if (IsBlank(c)) {
            lastBreakable = i;
        }
        std::size_t breakAt = None;
        std::size_t nextLineStart = 0;
        // A line ends in one of three ways. Past max, it breaks at the last blank seen, which is
        // dropped. At max with no blank, it is cut hard after i. At the last character or at a
        // line feed, it ends there, and the line feed itself is left out.
        if (x > max && lastBreakable != None) {
            breakAt = lastBreakable;
            nextLineStart = lastBreakable + 1;
        } else if ((x + 1 > max && lastBreakable == None) || i == length - 1) {
            breakAt = i + 1;
            nextLineStart = i + 1;
        } else if (c == '\n') {
            breakAt = i;
            nextLineStart = i + 1;
        }
        if (breakAt != None) {
            line(description.substr(lineStart, breakAt - lineStart));
            x = 0;
            lastBreakable = None;
            lineStart = nextLineStart;
            if (lineStart < length && IsBlank(description[lineStart])) {
                ++lineStart; // no line starts with a blank
            }
            // The scan moves back to the new line's start, so the text carried past the break is
            // measured against the next line.
            i = lineStart;
        }
    }
    // Name pieces left over after the description get lines of their own, as do all of them for an
    // empty description.
    while (nameIndex < names.size()) {
        text += indentation;
        text += nextNames();
        text += '\n';
    }
    return text;
}

std::string OptionNames(const CommandOption& option) {
    std::string names;
    if (!option.ShortName.empty()) {
        names += "-";
        names += option.ShortName;
        names += ", ";
    }
    names += "--";
    names += option.LongName;
    if (!option.ValueName.empty()) {
        names += " <";
        names += option.ValueName;
        names += ">";
    }
    return names;
}

} // namespace

std::vector<std::string> CommandArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        // A null entry becomes an empty string rather than being skipped, so positions keep
        // matching argv.
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    return arguments;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const FolderCheck& checkFolder) {
    const ReadArguments read = Read(arguments);
    // Reading errors come first, so "--version --foo" is a usage error, not the version.
    if (read.Failed) {
        return Usage(read.ErrorText());
    }
    ParsedCommandLine parsed;
    // Version is checked before help, so "--help --version" prints the version.
    if (read.Set[VersionOption]) {
        parsed.What = ParsedCommandLine::Outcome::Version;
        return parsed;
    }
    if (read.Set[HelpOption] || read.Set[HelpAllOption]) {
        parsed.What = ParsedCommandLine::Outcome::Help;
        // HelpAll is true only when --help-all comes without --help; both together count as plain
        // help.
        parsed.HelpAll = !read.Set[HelpOption];
        return parsed;
    }

    StartOptions& options = parsed.Options;
    if (read.Folders.size() > 1) {
        return Usage("Only one folder can be given.");
    }
    options.ChooseFolder = read.Set[ChooseFolderOption];
    // An empty Screenshot marks a window run, so "--screenshot=" sets the option with an empty
    // value and is refused.
    options.Screenshot = read.ValueOf(ScreenshotOption);
    if (read.Set[ScreenshotOption] && options.Screenshot.empty()) {
        return Usage("--screenshot needs a file name.");
    }
    const bool screenshot = !options.Screenshot.empty();
    if (!screenshot && (read.Set[SortOption] || read.Set[ViewOption])) {
        return Usage("--sort and --view go with --screenshot.");
    }
    // Nobody could answer a folder dialog without a display.
    if (screenshot && options.ChooseFolder) {
        return Usage("--choose-folder cannot go with --screenshot.");
    }

    ListingOrder order;
    if (std::string sortError; !ParseListingOrder(read.ValueOf(SortOption), order, sortError)) {
        return Usage(sortError);
    }
    options.SortIndex = ListingOrderItem(order);
    const std::string view = read.ValueOf(ViewOption);
    // The default "1" passes ViewNumber, so without --view the picture shows view 1.
    const std::optional<int> number = ViewNumber(view);
    if (!number) {
        return Usage("--view takes a number from 1 to 9, not " + view + ".");
    }
    options.View = *number;

    // The folder is checked last, after every other check has passed, so a bad option never leads
    // to a file-system query.
    if (!read.Folders.empty()) {
        options.Folder = read.Folders.front();
        switch (checkFolder(options.Folder)) {
        case FolderState::Folder:
            break;
        case FolderState::Missing:
            return Usage("No such folder: " + options.Folder);
        case FolderState::NotAFolder:
            return Usage("Not a folder: " + options.Folder);
        case FolderState::CannotEnter:
            return Usage("Cannot enter the folder: " + options.Folder);
        }
    }
    return parsed;
}

std::string HelpText(std::string_view programPath, HelpSystem system) {
    // The Windows help leaves --help-all out of the listing, yet Read still accepts it.
    const auto listed = [system](const CommandOption& option) {
        return system == HelpSystem::Qt || option.LongName != "help-all";
    };
    std::string text = "Usage: ";
    text += programPath;
    text += " [options] ";
    text += FolderArgumentSyntax;
    text += '\n';
    text += ProgramDescription;
    text += "\n\nOptions:\n";
    // One column for the names of the options and of the argument.
    std::size_t nameWidth = FolderArgumentName.size();
    for (const CommandOption& option : CommandOptions) {
        if (listed(option)) {
            nameWidth = std::max(nameWidth, OptionNames(option).size());
        }
    }
    // This adds one column of gap after the widest name, capped at 50. A longer name is then cut
    // into pieces by HelpLines.
    nameWidth = std::min<std::size_t>(50, nameWidth + 1);
    for (const CommandOption& option : CommandOptions) {
        if (listed(option)) {
            text += HelpLines(OptionNames(option), nameWidth, option.Description);
        }
    }
    text += "\nArguments:\n";
    text += HelpLines(FolderArgumentName, nameWidth, FolderArgumentDescription);
    if (system == HelpSystem::Windows) {
        text += '\n';
        text += WindowsConsoleNote;
    }
    return text;
}

std::string VersionText(std::string_view applicationName, std::string_view version) {
    std::string text(applicationName);
    text += ' ';
    text += version;
    text += '\n';
    return text;
}

std::string UsageText(std::string_view applicationName, std::string_view error,
                      std::string_view programPath, HelpSystem system) {
    // For example, "quillmark: Only one folder can be given.", then a blank line, then the help.
    std::string text(applicationName);
    text += ": ";
    text += error;
    text += "\n\n";
    text += HelpText(programPath, system);
    return text;
}

bool UseOffscreenPlatform(const std::vector<std::string>& arguments, bool displayPresent,
                          const FolderCheck& checkFolder) {
    const ParsedCommandLine parsed = ParseCommandLine(arguments, checkFolder);
    // Qt's own options such as "-style" read here as unknown letters and give Usage, so with a
    // display the program keeps it.
    switch (parsed.What) {
    case ParsedCommandLine::Outcome::Help:
    case ParsedCommandLine::Outcome::Version:
        return true;
    case ParsedCommandLine::Outcome::Usage:
        return !displayPresent;
    case ParsedCommandLine::Outcome::Run:
        break;
    }
    // A run goes offscreen only when it writes a picture.
    return !parsed.Options.Screenshot.empty();
}

} // namespace qm
