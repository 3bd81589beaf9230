#pragma once
// Windows opened inside the screen's available area, by shell/window_fit.h:
// the main window at its design place, the extra windows at their design
// size, each smaller (and moved) where the screen has less room.

#include <QRect>
#include <QSize>

class QWidget;

namespace qm::qt {

// The available area of the screen near (or the primary screen), in
// logical pixels; empty when there is no screen.
QRect AvailableArea(const QWidget* near);

// Resizes (and moves when corner is given) window so that it lies inside
// available; window's minimum size gives way where it must.
void FitToArea(QWidget& window, QSize design, QRect available, const QPoint* corner = nullptr);
// The same inside the available area of near's screen.
void FitToScreen(QWidget& window, QSize design, const QWidget* near,
                 const QPoint* corner = nullptr);

} // namespace qm::qt
