/*
 * Builds each command's ArgumentParser, parses the command line, and turns each outcome into an
 * exit code and a worded message. The help options go in first, and the command word is positional
 * 0. A command constructs a CommandLine, adds its arguments and options, and calls Parse before
 * reading Argument, Scale or Transparent. The error helpers print "quillmark-tool COMMAND: ..." to
 * the error stream and return the matching ExitCode. The free functions write output through
 * SafeWriter and map a path argument to the folder and archive that GameData loads.
 */
#include "tool_command.h"

#include <filesystem>

#include "argument_text.h"
#include "data/path_text.h"
#include "data/text.h"
#include "export/icon_strip.h"
#include "tool_output.h"

namespace qm::tool {

CommandLine::CommandLine(const char* command, const char* summary, const char* description,
                         const ToolStreams& streams)
    : command_(command), streams_(streams) {
    parser_.SetDescription(description);
    // Parse treats help_ and helpAll_ alike, so both print the same text.
    help_ = parser_.AddOption({{"h", "help"}, "Displays help on commandline options.", {}, {}});
    // Kept from the parser this one replaced; the tool has no Qt options to add.
    helpAll_ = parser_.AddOption({{"help-all"}, "The same as --help.", {}, {}});
    // The usage line names the command before the options; the help's
    // arguments list it with its summary.
    parser_.AddPositional({command, summary, {}});
}

void CommandLine::AddArgument(std::string name, std::string description, std::string syntax) {
    // An empty syntax shows the name on the usage line, so AddArgument("FOLDER", "...") shows
    // FOLDER.
    if (syntax.empty()) {
        syntax = name;
    }
    parser_.AddPositional({std::move(name), std::move(description), std::move(syntax)});
}

void CommandLine::AddScaleOption() {
    scale_ =
        parser_.AddOption({{"scale"}, "Scale every pixel by a whole factor K (1 to 8).", "K", "1"});
}

void CommandLine::AddTransparentOption() {
    transparent_ = parser_.AddOption(
        {{"transparent"}, "Pixels the views skip are transparent instead of silver.", {}, {}});
}

std::string CommandLine::HelpText() const {
    // The usage line is headed by the program and the command word, such as "quillmark-tool
    // icons".
    std::string text = parser_.HelpText(std::string("quillmark-tool ") + command_);
    if (!epilogue_.empty()) {
        text += '\n' + epilogue_;
    }
    return text;
}

int CommandLine::Parse(const Arguments& arguments, int minArguments, int maxArguments) {
    if (!parser_.Parse(arguments)) {
        return UsageError(parser_.ErrorText());
    }
    // Help is checked before the argument count, so "--help" with missing arguments still prints
    // help and exits with ExitFine. furtherHelp_ is printed only here and never with a usage
    // error.
    if (parser_.IsSet(*help_) || parser_.IsSet(*helpAll_)) {
        // A failed write of the help throws EOutputError from CheckedOutput, and Parse does not
        // catch it.
        CheckedOutput out(streams_.Out, "standard output");
        out.Write(HelpText());
        out.Write(furtherHelp_);
        out.Flush();
        return ExitFine;
    }
    // The count leaves out the command word, which the parser holds as positional 0.
    const int count = ArgumentCount();
    if (count < minArguments) {
        return UsageError("Missing arguments.");
    }
    if (count > maxArguments) {
        return UsageError("Too many arguments.");
    }
    // scale_ is set only after AddScaleOption; without it, or without --scale, Scale() returns 1.
    // A value such as "0", "9" or "x" gives a usage error.
    if (scale_ && parser_.IsSet(*scale_)) {
        if (!ParseWholeNumber(parser_.Value(*scale_), scaleValue_) || scaleValue_ < MinScale ||
            scaleValue_ > MaxScale) {
            return UsageError("The scale must be a whole number from " + std::to_string(MinScale) +
                              " to " + std::to_string(MaxScale) + ".");
        }
    }
    // -1 tells the command to go on with its work.
    return -1;
}

std::string CommandLine::Argument(int i, const std::string& fallback) const {
    const std::vector<std::string>& positional = parser_.Positional();
    // Index i + 1 skips the command word. With positionals {"icons", "a"}, Argument(0) is "a" and
    // Argument(1) is the fallback.
    return static_cast<std::size_t>(i) + 1 < positional.size() ? positional[i + 1] : fallback;
}

int CommandLine::ArgumentCount() const {
    return static_cast<int>(parser_.Positional().size()) - 1;
}

int CommandLine::UsageError(std::string_view message) const {
    // The message is escaped and followed by a blank line and the full help, so every usage error
    // also shows how the command is called.
    std::fprintf(streams_.Err, "quillmark-tool %s: %s\n\n%s", command_, Escaped(message).c_str(),
                 HelpText().c_str());
    return ExitUsage;
}

int CommandLine::GameName(const std::string& argument, std::string_view what,
                          std::string& bytes) const {
    // Only text that Windows-1252 can hold reaches ToWindows1252; on a usage error, bytes is left
    // as it was.
    if (!InWindows1252(argument)) {
        return UsageError(std::string(what) + " \"" + argument +
                          "\" holds a character that Windows-1252 lacks; no name in the game's "
                          "files can hold it.");
    }
    bytes = ToWindows1252(argument);
    return -1;
}

void CommandLine::Message(std::string_view text) const {
    // %.*s prints by length, because a string_view need not end in a NUL.
    std::fprintf(streams_.Err, "quillmark-tool %s: %.*s\n", command_, static_cast<int>(text.size()),
                 text.data());
}

int CommandLine::LoadError(const std::string& path, const std::string& reason) const {
    // The path is escaped, and the reason gets a closing period.
    Message(Escaped(path) + ": " + WithClosingPeriod(reason));
    return ExitGameFolder;
}

int CommandLine::OutputError(const EOutputError& error) const {
    Message(Escaped(error.Path()) + ": " + WithClosingPeriod(error.Reason()));
    return ExitOutput;
}

int WriteOutput(const CommandLine& line, const std::string& input, const std::string& out,
                std::string_view bytes) {
    SafeWriter writer;
    // ProtectInput keeps WriteFile from writing over the file the command read.
    writer.ProtectInput(input);
    try {
        writer.WriteFile(out, bytes);
    } catch (const EOutputError& e) {
        return line.OutputError(e);
    }
    return ExitFine;
}

GameFiles FolderArgument(const std::string& argument) {
    return {argument, {}};
}

GameFiles ArchiveOrFolderArgument(const std::string& argument) {
    std::error_code error;
    // An empty argument or a directory is the folder, with the default archive. Anything else,
    // including a path that does not exist, is the archive, and its parent is the folder.
    // "game/x.dat" gives folder "game"; "x.dat" gives an empty folder, which is the working
    // folder.
    if (argument.empty() || std::filesystem::is_directory(FsPath(argument), error)) {
        return {argument, {}};
    }
    return {Utf8OfPath(FsPath(argument).parent_path()), argument};
}

void UseGameFiles(GameData& data, const GameFiles& files) {
    data.DataFolder = files.Folder;
    data.ArchivePath = files.Archive;
}

} // namespace qm::tool
