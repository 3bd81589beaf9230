#include "tool_command.h"

#include <filesystem>

#include "data/text.h"
#include "data/win1252.h"
#include "export/icon_strip.h"
#include "tool_output.h"

namespace qm::tool {

std::string ToWindows1252(const QString& text) {
    return UnicodeToWindows1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}

CommandLine::CommandLine(const char* command, const char* summary, const char* description,
                         const ToolStreams& streams)
    : command_(command), streams_(streams) {
    parser_.setApplicationDescription(QString::fromUtf8(description));
    parser_.addHelpOption();
    parser_.addPositionalArgument(QString::fromLatin1(command), QString::fromUtf8(summary),
                                  QString::fromLatin1(command));
}

void CommandLine::AddScaleOption() {
    parser_.addOption(scale_);
}

void CommandLine::AddTransparentOption() {
    parser_.addOption(transparent_);
}

bool CommandLine::Transparent() const {
    return parser_.isSet(transparent_);
}

// Qt's usage line names the program as started and puts the options before
// the command; show the command first, under the tool's name.
QString CommandLine::HelpText() const {
    QString text = parser_.helpText();
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    const QString usage = QStringLiteral("Usage: quillmark-tool ") + QString::fromLatin1(command_) +
                          QStringLiteral(" [options]");
    const QString optionsThenCommand =
        QStringLiteral(" [options] ") + QString::fromLatin1(command_);
    const qsizetype at = text.indexOf(optionsThenCommand);
    if (at >= 0 && at < end) {
        text.replace(0, at + optionsThenCommand.size(), usage);
    }
    if (!epilogue_.empty()) {
        text += QLatin1Char('\n') + QString::fromStdString(epilogue_);
    }
    return text;
}

int CommandLine::Parse(const QStringList& arguments, int minArguments, int maxArguments) {
    if (!parser_.parse(arguments)) {
        return UsageError(parser_.errorText());
    }
    if (parser_.isSet(QStringLiteral("help")) || parser_.isSet(QStringLiteral("help-all"))) {
        CheckedOutput out(streams_.Out, "standard output");
        out.Write(HelpText().toStdString());
        out.Flush();
        return ExitFine;
    }
    const int count = ArgumentCount();
    if (count < minArguments) {
        return UsageError(QStringLiteral("Missing arguments."));
    }
    if (count > maxArguments) {
        return UsageError(QStringLiteral("Too many arguments."));
    }
    if (parser_.optionNames().contains(QStringLiteral("scale"))) {
        bool ok = false;
        scaleValue_ = parser_.value(scale_).toInt(&ok);
        if (!ok || scaleValue_ < MinScale || scaleValue_ > MaxScale) {
            return UsageError(QStringLiteral("The scale must be a whole number from %1 to %2.")
                                  .arg(MinScale)
                                  .arg(MaxScale));
        }
    }
    return -1;
}

QString CommandLine::Argument(int i, const QString& fallback) const {
    const QStringList positional = parser_.positionalArguments();
    return i + 1 < positional.size() ? positional[i + 1] : fallback;
}

int CommandLine::ArgumentCount() const {
    return static_cast<int>(parser_.positionalArguments().size()) - 1;
}

int CommandLine::UsageError(const QString& message) const {
    std::fprintf(streams_.Err, "quillmark-tool %s: %s\n\n%s", command_,
                 Escaped(message.toStdString()).c_str(), HelpText().toUtf8().constData());
    return ExitUsage;
}

void CommandLine::Message(std::string_view text) const {
    std::fprintf(streams_.Err, "quillmark-tool %s: %.*s\n", command_, static_cast<int>(text.size()),
                 text.data());
}

int CommandLine::LoadError(const std::string& path, const std::string& reason) const {
    Message(Escaped(path) + ": " + WithClosingPeriod(reason));
    return ExitGameFolder;
}

int CommandLine::OutputError(const EOutputError& error) const {
    Message(Escaped(error.Path()) + ": " + WithClosingPeriod(error.Reason()));
    return ExitOutput;
}

GameFiles FolderArgument(const QString& argument) {
    return {argument.toStdString(), {}};
}

GameFiles ArchiveOrFolderArgument(const QString& argument) {
    const std::string text = argument.toStdString();
    std::error_code error;
    if (text.empty() || std::filesystem::is_directory(text, error)) {
        return {text, {}};
    }
    return {std::filesystem::path(text).parent_path().string(), text};
}

void UseGameFiles(GameData& data, const GameFiles& files) {
    data.DataFolder = files.Folder;
    data.ArchivePath = files.Archive;
}

} // namespace qm::tool
