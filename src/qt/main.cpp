// Quillmark: start-up. The data object exists before the window and goes
// after it; the window is destroyed only once the event loop has returned.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "qt/application.h"
#include "qt/command_line.h"
#include "qt/error_display.h"
#include "qt/main_window.h"
#include "qt/screenshot.h"
#include "shell/form.h"

int main(int argc, char** argv) {
    // A picture, the help or a usage error needs no display; the platform is
    // fixed once QApplication exists.
    const bool displayPresent =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (qm::qt::UseOffscreenPlatform(qm::CommandArguments(argc, argv), displayPresent)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv); // takes Qt's own options out of argv
    QCoreApplication::setApplicationVersion(QString::fromUtf8(
        qm::ProgramVersion().data(), static_cast<qsizetype>(qm::ProgramVersion().size())));
    // The window's close ends the program; an error box closing before the
    // window first appears must not.
    QApplication::setQuitOnLastWindowClosed(false);

    const std::vector<std::string> arguments = qm::CommandArguments(argc, argv);
    const std::string program = arguments.empty() ? std::string() : arguments.front();
    const std::string name = QCoreApplication::applicationName().toLocal8Bit().toStdString();
    const qm::ParsedCommandLine command = qm::qt::ParseCommandLine(arguments);
    switch (command.What) {
    case qm::ParsedCommandLine::Outcome::Help:
        if (command.HelpAll) {
            qm::qt::ShowHelpWithQtOptions();
        }
        std::fputs(qm::HelpText(program).c_str(), stdout);
        return 0;
    case qm::ParsedCommandLine::Outcome::Version:
        std::fputs(qm::VersionText(name, qm::ProgramVersion()).c_str(), stdout);
        return 0;
    case qm::ParsedCommandLine::Outcome::Usage:
        std::fputs(qm::UsageText(name, command.Error, program).c_str(), stderr);
        return qm::UsageExitCode;
    case qm::ParsedCommandLine::Outcome::Run:
        break;
    }

    qm::StartOptions options = command.Options;
    if (options.ChooseFolder) {
        const QString chosen = QFileDialog::getExistingDirectory(
            nullptr, QStringLiteral("Game folder"),
            QFile::decodeName(QByteArray::fromStdString(options.Folder)));
        if (chosen.isEmpty()) {
            return 0;
        }
        options.Folder = QFile::encodeName(chosen).toStdString();
    }

    auto data = std::make_unique<qm::GameData>(); // empty folder: the working folder
    data->DataFolder = options.Folder;
    if (!options.Screenshot.empty()) {
        const int exitCode = qm::qt::RunScreenshot(*data, options);
        data.reset();
        return exitCode;
    }
    {
        qm::qt::TApplication application;
        qm::qt::ErrorDisplay errors(
            qm::qt::ApplicationTitle(QCoreApplication::applicationFilePath()));
        auto Form1 = std::make_unique<qm::qt::TForm1>(*data, errors, application);
        Form1->show();
        QApplication::exec();
    }
    data.reset();
    return 0;
}
