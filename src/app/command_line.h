#pragma once
// The program's command line: quillmark [OPTIONS] [FOLDER].

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace qm {

struct StartOptions {
    QString Folder; // empty: the working folder
    bool ChooseFolder = false;
    QString Screenshot; // empty: run the window
    int SortIndex = 0;  // the sorting item chosen before "GO"
    int View = 1;       // the icon view the picture shows
};

struct ParsedCommandLine {
    enum class Outcome { Run, Help, Version, Usage };
    Outcome What = Outcome::Run;
    StartOptions Options;
    QString Error; // for Usage: what was wrong
};

// Exit code of a command line that cannot run: an unknown option, a second
// folder, a folder that does not exist or cannot be entered.
inline constexpr int UsageExitCode = 2;

// Declares the options on parser; the caller keeps it for the help text.
void DeclareOptions(QCommandLineParser& parser);

// arguments start with the program's name. Checks the folder too.
ParsedCommandLine ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments);

// True when the program should run on the offscreen platform: for a picture,
// the help or the version, which open no window, and for a usage error where
// there is no display to open one on. The platform is chosen before the
// application object exists, so this runs without one; Qt's own options
// (-style) are not known yet and read as usage errors, which is why those
// keep the display when there is one. The parse after the application
// object's is the one acted on.
bool UseOffscreenPlatform(const QStringList& arguments, bool displayPresent);

} // namespace qm
