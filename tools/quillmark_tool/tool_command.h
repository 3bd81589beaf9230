#pragma once
// What every quillmark-tool command shares: its streams, its exit codes, its
// command line and the way it words a message. Used by each command's
// *_command.cpp; the work below the commands sees none of it but the exit
// codes and the streams.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "argument_parser.h"
#include "data/errors.h"
#include "data/game_data.h"
#include "export/safe_writer.h"

namespace qm::tool {

enum ExitCode : int {
    ExitFine = 0,
    ExitProblems = 1, // problems found, or some items failed
    ExitUsage = 2,
    ExitGameFolder = 3, // the game folder cannot be read
    ExitOutput = 4,     // the output cannot be written
};

// The streams a command writes to: its results and its messages.
struct ToolStreams {
    std::FILE* Out;
    std::FILE* Err;
};

// A whole command line: the program, the command word, then the rest. UTF-8.
using Arguments = std::vector<std::string>;

// A command's parser and its messages. The command word is its first
// positional argument, so that the parser takes the command line whole and
// its help lists the command with its summary.
class CommandLine {
public:
    using OptionId = ArgumentParser::OptionId;

    CommandLine(const char* command, const char* summary, const char* description,
                const ToolStreams& streams);

    OptionId AddOption(OptionDefinition option) { return parser_.AddOption(std::move(option)); }
    // An argument the help lists; syntax is how the usage line shows it.
    void AddArgument(std::string name, std::string description, std::string syntax = {});
    void AddScaleOption();
    void AddTransparentOption();
    // Text shown after the options in --help and with usage errors.
    void SetEpilogue(std::string text) { epilogue_ = std::move(text); }
    // Text that --help prints after the help text, and usage errors do not.
    void SetFurtherHelp(std::string text) { furtherHelp_ = std::move(text); }
    const ArgumentParser& Parser() const { return parser_; }

    std::string HelpText() const;
    // Parses; -1 to go on, else the exit code (help printed, or a usage error).
    int Parse(const Arguments& arguments, int minArguments, int maxArguments);

    bool IsSet(OptionId option) const { return parser_.IsSet(option); }
    std::string Value(OptionId option) const { return parser_.Value(option); }
    std::vector<std::string> Values(OptionId option) const { return parser_.Values(option); }
    bool Transparent() const { return transparent_ && parser_.IsSet(*transparent_); }
    int Scale() const { return scaleValue_; }

    // Positional argument i after the command word, or fallback.
    std::string Argument(int i, const std::string& fallback = {}) const;
    int ArgumentCount() const;
    const char* Command() const { return command_; }
    const ToolStreams& Streams() const { return streams_; }

    int UsageError(std::string_view message) const;
    // The Windows-1252 bytes of an argument that names something in the
    // game's files (what: how the help calls it); -1 to go on, else the
    // usage error for a character the code page lacks.
    int GameName(const std::string& argument, std::string_view what, std::string& bytes) const;
    // "quillmark-tool COMMAND: text" on the error stream; text is UTF-8 whose
    // parts from files and arguments are escaped already.
    void Message(std::string_view text) const;
    // "PATH: reason." for a file of the game folder that cannot be read.
    int LoadError(const std::string& path, const std::string& reason) const;
    // The message of an output that cannot be written; ExitOutput.
    int OutputError(const EOutputError& error) const;

private:
    const char* command_;
    ToolStreams streams_;
    ArgumentParser parser_;
    std::optional<OptionId> help_;
    std::optional<OptionId> helpAll_;
    std::optional<OptionId> scale_;
    std::optional<OptionId> transparent_;
    int scaleValue_ = 1;
    std::string epilogue_;
    std::string furtherHelp_;
};

// The game folder a command reads. FOLDER arguments name the folder;
// ARCHIVE-OR-FOLDER arguments name the folder or an archive file under any
// name, whose folder then holds the other files.
struct GameFiles {
    std::string Folder;  // empty: the working folder
    std::string Archive; // empty: vostrel.dat in Folder
};
GameFiles FolderArgument(const std::string& argument);
GameFiles ArchiveOrFolderArgument(const std::string& argument);
void UseGameFiles(GameData& data, const GameFiles& files);

// Writes bytes as out through the safe writer, never over input; the exit
// code, the message printed when out cannot be written.
int WriteOutput(const CommandLine& line, const std::string& input, const std::string& out,
                std::string_view bytes);

// One step of a load, its failure worded with the file's path; -1 when it
// went well, else the exit code.
template <class Step> int LoadStep(const CommandLine& line, const std::string& path, Step&& step) {
    try {
        step();
    } catch (const EQuillError& e) {
        return line.LoadError(path, e.what());
    }
    return -1;
}

} // namespace qm::tool
