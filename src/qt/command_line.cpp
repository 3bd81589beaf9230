#include "qt/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::qt {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

FolderState CheckFolder(const std::string& path) {
    // File names are bytes: a name that is not UTF-8 has no QString that
    // names it, so the system is asked with the bytes as given.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return FolderState::Missing;
    }
    if (!S_ISDIR(info.st_mode)) {
        return FolderState::NotAFolder;
    }
    if (::access(path.c_str(), X_OK) != 0) {
        return FolderState::CannotEnter;
    }
    return FolderState::Folder;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    return ParseCommandLine(arguments, CheckFolder);
}

bool UseOffscreenPlatform(const std::vector<std::string>& arguments, bool displayPresent) {
    return UseOffscreenPlatform(arguments, displayPresent, CheckFolder);
}

void DeclareOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(Text(ProgramDescription));
    // Qt's own help and version options, with the table's names and texts.
    parser.addHelpOption();
    parser.addVersionOption();
    for (const CommandOption& option : CommandOptions) {
        if (option.LongName == "help" || option.LongName == "help-all" ||
            option.LongName == "version") {
            continue;
        }
        QStringList names;
        if (!option.ShortName.empty()) {
            names << Text(option.ShortName);
        }
        names << Text(option.LongName);
        parser.addOption(QCommandLineOption(names, Text(option.Description), Text(option.ValueName),
                                            Text(option.DefaultValue)));
    }
    parser.addPositionalArgument(Text(FolderArgumentName), Text(FolderArgumentDescription),
                                 Text(FolderArgumentSyntax));
}

void ShowHelpWithQtOptions() {
    QCommandLineParser parser;
    DeclareOptions(parser);
    // Answers --help-all and ends the program.
    parser.process(
        QStringList{QCoreApplication::arguments().value(0), QStringLiteral("--help-all")});
    std::exit(0);
}

} // namespace qm::qt
