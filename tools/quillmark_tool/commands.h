#pragma once
// quillmark-tool's commands as one table: name, help group, one-line summary
// and the function that runs it. Dispatch, the usage and the --help text
// (tool.cpp) all read it. Each runner lives in its command's *_command.cpp
// and takes the whole command line.

#include <array>
#include <string_view>

#include "tool_command.h"

namespace qm::tool {

using CommandRunner = int (*)(const Arguments& arguments, const ToolStreams& streams);

int RunList(const Arguments& arguments, const ToolStreams& streams);
int RunCheck(const Arguments& arguments, const ToolStreams& streams);
int RunExport(const Arguments& arguments, const ToolStreams& streams);
int RunExportAll(const Arguments& arguments, const ToolStreams& streams);
int RunEntries(const Arguments& arguments, const ToolStreams& streams);
int RunExtract(const Arguments& arguments, const ToolStreams& streams);
int RunHelp(const Arguments& arguments, const ToolStreams& streams);
int RunImport(const Arguments& arguments, const ToolStreams& streams);
int RunPalette(const Arguments& arguments, const ToolStreams& streams);
int RunPack(const Arguments& arguments, const ToolStreams& streams);
int RunDiff(const Arguments& arguments, const ToolStreams& streams);

// Where the help lists a command: with the commands that read a game folder,
// which the usage shows too, or with those that put an edited icon back.
enum class CommandGroup { Reading, PuttingBack };

struct ToolCommand {
    std::string_view Name; // the word after the program
    std::string_view Form; // the option that picks this form of the command, or empty
    CommandGroup Group;
    std::string_view Summary;
    CommandRunner Run;
};

// In the order the help lists them; a command's forms share its runner, and
// dispatch takes the first row of a name.
inline constexpr std::array<ToolCommand, 13> ToolCommands{{
    {"list", {}, CommandGroup::Reading, "the listing \"GO\" builds, one row per line", RunList},
    {"check", {}, CommandGroup::Reading, "every problem of a game folder, one per line", RunCheck},
    {"export", {}, CommandGroup::Reading, "one icon's nine views as a PNG picture", RunExport},
    {"export-all",
     {},
     CommandGroup::Reading,
     "every icon as a PNG picture, with a contact sheet",
     RunExportAll},
    {"entries",
     {},
     CommandGroup::Reading,
     "the archive's directory, one entry per line",
     RunEntries},
    {"extract", {}, CommandGroup::Reading, "one archive entry's bytes into a file", RunExtract},
    {"help",
     {},
     CommandGroup::Reading,
     "this text, or \"help COMMAND\" for a command's options",
     RunHelp},
    {"export", "--sheet", CommandGroup::PuttingBack,
     "one icon as an editable sheet, for \"import\"", RunExport},
    {"export", "--gif", CommandGroup::PuttingBack, "one icon's nine views as an animated GIF",
     RunExport},
    {"palette",
     {},
     CommandGroup::PuttingBack,
     "the icons' 256 colours for paint programs (.gpl, .act, .pal)",
     RunPalette},
    {"import", {}, CommandGroup::PuttingBack, "an edited sheet as an icon image (.shp)", RunImport},
    {"pack",
     {},
     CommandGroup::PuttingBack,
     "a new archive with entries put, replaced or removed",
     RunPack},
    {"diff",
     {},
     CommandGroup::PuttingBack,
     "what changed between two archives or game folders",
     RunDiff},
}};

// The first row named name, or nullptr.
constexpr const ToolCommand* FindCommand(std::string_view name) {
    for (const ToolCommand& command : ToolCommands) {
        if (command.Name == name) {
            return &command;
        }
    }
    return nullptr;
}

} // namespace qm::tool
