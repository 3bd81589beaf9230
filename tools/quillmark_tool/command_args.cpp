/*
 * Checks one command's arguments on top of parser_. Parse refuses a line the parser rejects and
 * prints the help for --help; otherwise it drops the command word and checks how many positional
 * arguments remain. It returns -1 only when the command should go on. UsageError, Fail and Note
 * write to standard error after "quillmark-tool COMMAND: ", and ParsePoint and ParseWholeNumber
 * read bounded numbers.
 */
#include "command_args.h"

#include <cstdio>

namespace qm::tool {

CommandArgs::CommandArgs(const char* command, const char* help) : command_(command), help_(help) {
    parser_.addHelpOption();
}

int CommandArgs::Parse(const QStringList& arguments, int minPositional, int maxPositional) {
    if (!parser_.parse(arguments)) {
        return UsageError(parser_.errorText());
    }
    if (parser_.isSet(QStringLiteral("help"))) {
        std::fputs(help_, stdout);
        return ExitFine;
    }
    positional_ = parser_.positionalArguments();
    // With the command word gone, Argument(0) is the command's first own argument.
    positional_.removeFirst(); // the command word
    const int count = PositionalCount();
    if (count < minPositional) {
        return UsageError(QStringLiteral("missing arguments"));
    }
    if (count > maxPositional) {
        return UsageError(QStringLiteral("too many arguments"));
    }
    return -1;
}

QString CommandArgs::Argument(int i) const {
    return i < positional_.size() ? positional_[i] : QString();
}

int CommandArgs::PositionalCount() const {
    return static_cast<int>(positional_.size());
}

int CommandArgs::UsageError(const QString& message) const {
    std::fprintf(stderr, "quillmark-tool %s: %s\n\n%s", command_, message.toUtf8().constData(),
                 help_);
    return ExitUsageError;
}

int CommandArgs::Fail(int code, const std::string& message) const {
    // Flushing first puts what was already printed before the message.
    std::fflush(stdout);
    std::fprintf(stderr, "quillmark-tool %s: %s\n", command_, message.c_str());
    return code;
}

void CommandArgs::Note(const std::string& message) const {
    std::fprintf(stderr, "quillmark-tool %s: %s\n", command_, message.c_str());
}

bool ParsePoint(const QString& text, int& x, int& y) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) {
        return false;
    }
    bool okX = false;
    bool okY = false;
    x = parts[0].trimmed().toInt(&okX);
    y = parts[1].trimmed().toInt(&okY);
    // Two whole numbers strictly within ±100000: " 12 , -3 " gives 12 and -3, while "1,2,3" is
    // refused.
    return okX && okY && x > -100000 && x < 100000 && y > -100000 && y < 100000;
}

bool ParseWholeNumber(const QString& text, int min, int max, int& value) {
    bool ok = false;
    // Bounds are inclusive; value is written even when the answer is false.
    value = text.trimmed().toInt(&ok);
    return ok && value >= min && value <= max;
}

} // namespace qm::tool
