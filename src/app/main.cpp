// Quillmark: start-up. The data object exists before the window and goes
// after it; the window is destroyed only once the event loop has returned.

#include <QApplication>
#include <memory>

#include "app/application.h"
#include "app/error_display.h"
#include "app/main_window.h"
#include "data/game_data.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The window's close ends the program; an error box closing before the
    // window first appears must not.
    QApplication::setQuitOnLastWindowClosed(false);

    auto data = std::make_unique<qm::GameData>(); // file names resolve in the working folder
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
