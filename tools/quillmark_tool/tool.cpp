#include "tool.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "argument_text.h"
#include "commands.h"
#include "data/escaping.h"
#include "data/text.h"
#include "tool_output.h"

#ifndef QUILLMARK_VERSION
#define QUILLMARK_VERSION "unknown"
#endif

namespace qm::tool {

namespace {

std::string ShownName(const ToolCommand& command) {
    std::string name(command.Name);
    if (!command.Form.empty()) {
        name += ' ';
        name += command.Form;
    }
    return name;
}

// "  NAME        summary" for each command of group: the names in a column as
// wide as the widest command's, the forms ("export --sheet") in one of their own.
std::string CommandList(CommandGroup group) {
    std::size_t nameWidth = 0;
    std::size_t formWidth = 0;
    for (const ToolCommand& command : ToolCommands) {
        std::size_t& width = command.Form.empty() ? nameWidth : formWidth;
        width = std::max(width, ShownName(command).size());
    }
    std::string text;
    for (const ToolCommand& command : ToolCommands) {
        if (command.Group != group) {
            continue;
        }
        std::string name = ShownName(command);
        name.resize(std::max(name.size(), command.Form.empty() ? nameWidth : formWidth), ' ');
        text += "  " + name + "  " + std::string(command.Summary) + '\n';
    }
    return text;
}

// What a usage error shows: the commands that read a game folder.
std::string Usage() {
    return "Usage: quillmark-tool COMMAND [options] [arguments]\n"
           "Checks, lists and exports the icons of a Vostrel game folder.\n"
           "\n"
           "Commands:\n" +
           CommandList(CommandGroup::Reading) +
           "\n"
           "Options:\n"
           "  -h, --help  this text\n"
           "  --version   the tool's version\n"
           "\n"
           "Run \"quillmark-tool COMMAND --help\" for the options of a command.\n"
           "Exit codes: 0 fine, 1 problems found or some items failed, 2 usage error,\n"
           "3 the game folder cannot be read, 4 the output cannot be written.\n";
}

// What --help shows: every command.
std::string FullHelp() {
    return Usage() + "\nCommands that put an edited icon back:\n" +
           CommandList(CommandGroup::PuttingBack);
}

int PrintText(const ToolStreams& streams, std::string_view text) {
    CheckedOutput out(streams.Out, "standard output");
    out.Write(text);
    out.Flush();
    return ExitFine;
}

int UnknownCommand(const std::string& command, const ToolStreams& streams) {
    if (command.empty()) {
        std::fputs("quillmark-tool: no command given\n\n", streams.Err);
    } else {
        std::fprintf(streams.Err, "quillmark-tool: unknown command \"%s\"\n\n",
                     Escaped(command).c_str());
    }
    std::fputs(Usage().c_str(), streams.Err);
    return ExitUsage;
}

} // namespace

int RunHelp(const Arguments& arguments, const ToolStreams& streams) {
    if (arguments.size() <= 2) {
        return PrintText(streams, FullHelp());
    }
    if (arguments.size() > 3) {
        std::fputs("quillmark-tool help: Too many arguments.\n\n", streams.Err);
        std::fputs(Usage().c_str(), streams.Err);
        return ExitUsage;
    }
    const std::string& name = arguments[2];
    const ToolCommand* command = FindCommand(name);
    // help has no options of its own to show.
    if (!command || command->Run == RunHelp) {
        return UnknownCommand(name, streams);
    }
    return command->Run({arguments[0], name, "--help"}, streams);
}

int RunTool(const std::vector<std::string>& given, const ToolStreams& streams) {
    // As given: paths are bytes, whatever their encoding. Each use that
    // wants text checks it (names in the game's files, options' values),
    // and messages escape what is no UTF-8.
    const Arguments& arguments = given;
    const std::string command = arguments.size() > 1 ? arguments[1] : std::string();
    try {
        if (command == "--help" || command == "-h") {
            return PrintText(streams, FullHelp());
        }
        if (command == "--version") {
            return PrintText(streams, "quillmark-tool " QUILLMARK_VERSION "\n");
        }
        if (const ToolCommand* found = FindCommand(command)) {
            return found->Run(arguments, streams);
        }
        return UnknownCommand(command, streams);
    } catch (const EOutputError& e) {
        std::fprintf(streams.Err, "quillmark-tool: %s: %s\n", Escaped(e.Path()).c_str(),
                     WithClosingPeriod(e.Reason()).c_str());
        return ExitOutput;
    }
}

} // namespace qm::tool
