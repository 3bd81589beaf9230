#pragma once
// The argument handling of the commands that write icons and archives:
// import, pack, diff and the sheet and GIF exports. Each has a help text of
// its own; usage errors print it to standard error.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <string>

namespace qm::tool {

// Exit codes shared by these commands.
constexpr int ExitFine = 0;
constexpr int ExitProblems = 1; // differences found, pixels refused, input refused
constexpr int ExitUsageError = 2;
constexpr int ExitCannotRead = 3;
constexpr int ExitCannotWrite = 4;

class CommandArgs {
public:
    // help: the whole help text, usage line first.
    CommandArgs(const char* command, const char* help);

    QCommandLineParser& Parser() { return parser_; }
    // -1 to go on, else the exit code: 0 after --help, 2 after a usage error.
    int Parse(const QStringList& arguments, int minPositional, int maxPositional);
    // Positional argument i, counted after the command word and its flag.
    QString Argument(int i) const;
    int PositionalCount() const;

    int UsageError(const QString& message) const;
    // "quillmark-tool COMMAND: message" on standard error; returns code.
    int Fail(int code, const std::string& message) const;
    // A line on standard error, for reports that are no failure.
    void Note(const std::string& message) const;

private:
    const char* command_;
    const char* help_;
    QCommandLineParser parser_;
    QStringList positional_;
};

// "--origin X,Y" and "--scale K" values; false for bad text.
bool ParsePoint(const QString& text, int& x, int& y);
bool ParseWholeNumber(const QString& text, int min, int max, int& value);

} // namespace qm::tool
