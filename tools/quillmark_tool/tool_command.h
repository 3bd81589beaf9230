#pragma once
// What every quillmark-tool command shares: its streams, its exit codes, its
// command line and the way it words a message.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <string>
#include <string_view>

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

// The game's texts are Windows-1252; characters it lacks cannot match any
// name, so they become a byte no name of the user's would hold (0).
std::string ToWindows1252(const QString& text);

// A command's parser and its messages. The command word is its first
// positional argument, so that the parser takes the command line whole and
// its usage names it.
class CommandLine {
public:
    CommandLine(const char* command, const char* summary, const char* description,
                const ToolStreams& streams);

    QCommandLineParser& Parser() { return parser_; }
    void AddScaleOption();
    void AddTransparentOption();
    bool Transparent() const;
    // Text shown after the options in --help.
    void SetEpilogue(std::string text) { epilogue_ = std::move(text); }

    QString HelpText() const;
    // Parses; -1 to go on, else the exit code (help printed, or a usage error).
    int Parse(const QStringList& arguments, int minArguments, int maxArguments);

    // Positional argument i after the command word, or fallback.
    QString Argument(int i, const QString& fallback = {}) const;
    int ArgumentCount() const;
    int Scale() const { return scaleValue_; }
    const char* Command() const { return command_; }
    const ToolStreams& Streams() const { return streams_; }

    int UsageError(const QString& message) const;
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
    QCommandLineParser parser_;
    QCommandLineOption scale_{QStringLiteral("scale"),
                              QStringLiteral("Scale every pixel by a whole factor K (1 to 8)."),
                              QStringLiteral("K"), QStringLiteral("1")};
    QCommandLineOption transparent_{
        QStringLiteral("transparent"),
        QStringLiteral("Pixels the views skip are transparent instead of silver.")};
    int scaleValue_ = 1;
    std::string epilogue_;
};

// The game folder a command reads. FOLDER arguments name the folder;
// ARCHIVE-OR-FOLDER arguments name the folder or an archive file under any
// name, whose folder then holds the other files.
struct GameFiles {
    std::string Folder;  // empty: the working folder
    std::string Archive; // empty: vostrel.dat in Folder
};
GameFiles FolderArgument(const QString& argument);
GameFiles ArchiveOrFolderArgument(const QString& argument);
void UseGameFiles(GameData& data, const GameFiles& files);

} // namespace qm::tool
