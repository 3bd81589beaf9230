// Quillmark: start-up. The data object exists before the window and goes
// after it; the window is destroyed only once the event loop has returned.

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/command_line.h"
#include "app/error_display.h"
#include "app/main_window.h"
#include "app/screenshot.h"
#include "data/game_data.h"

#ifndef QUILLMARK_VERSION
#define QUILLMARK_VERSION "1.6"
#endif

int main(int argc, char** argv) {
    // A picture, the help or a usage error needs no display; the platform is
    // fixed once QApplication exists.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i) {
        rawArguments << QString::fromLocal8Bit(argv[i]);
    }
    const bool displayPresent =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (qm::UseOffscreenPlatform(rawArguments, displayPresent)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    // The window's close ends the program; an error box closing before the
    // window first appears must not.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    qm::DeclareOptions(parser);
    const qm::ParsedCommandLine command = qm::ParseCommandLine(parser, QApplication::arguments());
    switch (command.What) {
    case qm::ParsedCommandLine::Outcome::Help:
    case qm::ParsedCommandLine::Outcome::Version:
        // Qt's own answers (--help-all included); they end the program.
        parser.process(QApplication::arguments());
        return 0;
    case qm::ParsedCommandLine::Outcome::Usage:
        std::fprintf(stderr, "%s: %s\n\n%s", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(command.Error), qPrintable(parser.helpText()));
        return qm::UsageExitCode;
    case qm::ParsedCommandLine::Outcome::Run:
        break;
    }

    qm::StartOptions options = command.Options;
    if (options.ChooseFolder) {
        options.Folder = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Game folder"),
                                                           options.Folder);
        if (options.Folder.isEmpty()) {
            return 0;
        }
    }

    auto data = std::make_unique<qm::GameData>(); // empty folder: the working folder
    data->DataFolder = QFile::encodeName(options.Folder).toStdString();
    if (!options.Screenshot.isEmpty()) {
        const int exitCode = qm::RunScreenshot(*data, options);
        data.reset();
        return exitCode;
    }
    {
        qm::TApplication application;
        qm::ErrorDisplay errors(qm::ApplicationTitle(QCoreApplication::applicationFilePath()));
        auto Form1 = std::make_unique<qm::TForm1>(*data, errors, application);
        Form1->show();
        QApplication::exec();
    }
    data.reset();
    return 0;
}
