#include "qt/application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QThread>

namespace qm::qt {

TApplication::TApplication() {
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Logging off ends the program without closing the window.
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { Terminate(); });
    }
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { terminated_ = true; });
    }
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() {
    terminated_ = true;
    // exit() rather than quit(): quit() would try to close the windows again
    // from inside their own close handling. With no loop running (a window
    // driven by hand) there is nothing to leave, and exit() would instead make
    // the next modal loop return at once.
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(0);
    }
}

} // namespace qm::qt
