// The installed way of starting: the real program on a real X server (Xvfb,
// started here), given the game folder as its argument from another working
// folder, closed as a window manager closes a window.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <string>

#include "window_fixtures.h"

// Xlib's macros (None, Bool, Status) clash with Qt's names: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qm::qt {
namespace {

// A display number no X server holds on this machine.
int FreeDisplay() {
    // Tries displays 90 to 189 and takes the first with neither a lock file nor a socket; if :90
    // is taken and :91 free, it returns 91.
    for (int n = 90; n < 190; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
            return n;
        }
    }
    // No free display in the range: the server is not started and Connection() stays null.
    return -1;
}

// The top-level window named title, or 0.
Window FindWindow(Display* display, Window parent, const char* title) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A failed query is treated as no window found.
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) {
        return 0;
    }
    Window found = 0;
    // Searches depth first: each child's name is checked before its own children, and the loop
    // stops at the first match.
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        // A nameless child is skipped but its subtree is still searched; XFetchName's string is
        // freed after comparing.
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == title) {
                found = children[i];
            }
            XFree(name);
        }
        if (!found) {
            found = FindWindow(display, children[i], title);
        }
    }
    // Xlib allocates the children list, so it is freed once this level ends, also after an early
    // match.
    if (children) {
        XFree(children);
    }
    return found;
}

// What a window manager sends for the close box.
void SendDeleteWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW is the close request of the X
    // window-manager conventions; the program itself decides how to close.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent only queues; the flush sends it before the test starts waiting.
    XFlush(display);
}

// Starts Xvfb on a free display and holds a connection to it; a null Connection() means no server
// is usable, which the test reports.
class XServer {
public:
    XServer() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        number_ = FreeDisplay();
        if (xvfb.isEmpty() || number_ < 0) {
            return;
        }
        name_ = QStringLiteral(":%1").arg(number_);
        // Listens only locally, one 1024x768 screen at 24 bits.
        server_.start(xvfb, {name_, QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        if (!server_.waitForStarted()) {
            return;
        }
        // The server takes a moment before it accepts clients.
        for (int attempt = 0; attempt < 200 && !display_; ++attempt) {
            // Up to 200 tries 50 ms apart, about ten seconds, before display_ stays null.
            display_ = XOpenDisplay(name_.toLatin1().constData());
            if (!display_) {
                QThread::msleep(50);
            }
        }
    }
    // Closes the connection before stopping the server, waiting up to five seconds for it to exit.
    ~XServer() {
        if (display_) {
            XCloseDisplay(display_);
        }
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            server_.waitForFinished(5000);
        }
    }
    Display* Connection() const { return display_; }
    const QString& Name() const { return name_; }

private:
    int number_ = -1;
    QString name_;
    QProcess server_;
    Display* display_ = nullptr;
};

TEST(RealWindow, StartsOnAFolderGivenAsArgumentAndEndsWithExitCodeZeroWhenClosed) {
    XServer x;
    ASSERT_NE(x.Connection(), nullptr) << "no Xvfb server could be started";
    test_support::Folder game;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());

    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.Name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    viewer.setProcessEnvironment(environment);
    viewer.setWorkingDirectory(elsewhere.path());
    // The working folder is an unrelated temporary one, so the program must find the game files
    // through the argument alone.
    viewer.start(QStringLiteral(QUILLMARK_PATH), {QString::fromStdString(game.Path())});
    ASSERT_TRUE(viewer.waitForStarted());

    Window window = 0;
    // Polls up to 400 times at 50 ms, about twenty seconds, for the titled window, stopping early
    // if the viewer has exited.
    for (int attempt = 0; attempt < 400 && !window && viewer.state() == QProcess::Running;
         ++attempt) {
        window =
            FindWindow(x.Connection(), DefaultRootWindow(x.Connection()), "Quillmark version 1.6");
        if (!window) {
            QThread::msleep(50);
        }
    }
    ASSERT_NE(window, 0u) << viewer.readAllStandardError().toStdString();
    SendDeleteWindow(x.Connection(), window);

    // A viewer that does not end within 30 s is killed so the QProcess destructor does not wait on
    // it; the test then fails.
    const bool ended = viewer.waitForFinished(30000);
    if (!ended) {
        viewer.kill();
        viewer.waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    const QByteArray err = viewer.readAllStandardError();
    EXPECT_EQ(viewer.exitCode(), 0) << err.toStdString();
    // Any standard-error output fails the test, even with exit code zero.
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
}

} // namespace
} // namespace qm::qt
