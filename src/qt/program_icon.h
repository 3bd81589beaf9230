#pragma once
// The program's own 32 x 32 icon, drawn in code.

#include <QIcon>
#include <QImage>

namespace qm::qt {

// The picture alone; needs no application object.
QImage ProgramIconImage();
QIcon ProgramIcon();

} // namespace qm::qt
