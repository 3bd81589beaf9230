#pragma once
// The program's icon as the main window's window icon; drawn by
// export/program_icon.h.

#include <QIcon>
#include <QImage>

namespace qm::qt {

// The picture alone; needs no application object.
QImage ProgramIconImage();
QIcon ProgramIcon();

} // namespace qm::qt
