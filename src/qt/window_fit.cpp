/*
 * Sizes a window, and optionally places it, to fit the available area of its screen, using the
 * shared fitting rule with a frame allowance.
 */
#include "qt/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "shell/window_fit.h"

namespace qm::qt {

QRect AvailableArea(const QWidget* near) {
    QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void FitToArea(QWidget& window, QSize design, QRect available, const QPoint* corner) {
    // With no known area, the design size and the requested corner are used as they are.
    if (available.isEmpty()) {
        if (corner) {
            window.move(*corner);
        }
        window.resize(design);
        return;
    }
    const QPoint wanted = corner ? *corner : window.pos();
    const FormRect fitted = FitWindow(
        {wanted.x(), wanted.y(), design.width(), design.height()},
        {available.x(), available.y(), available.width(), available.height()}, FrameAllowance);
    const QSize size(fitted.Width, fitted.Height);
    // The minimum size is lowered to the fitted size, else resize could not shrink the window
    // below it.
    window.setMinimumSize(window.minimumSize().boundedTo(size));
    if (corner) {
        window.move(fitted.Left, fitted.Top);
    }
    window.resize(size);
}

void FitToScreen(QWidget& window, QSize design, const QWidget* near, const QPoint* corner) {
    FitToArea(window, design, AvailableArea(near), corner);
}

} // namespace qm::qt
