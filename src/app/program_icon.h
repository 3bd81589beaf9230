#pragma once
// The program's own 32 x 32 icon, drawn in code.

#include <QIcon>

namespace qm {

QIcon ProgramIcon();

} // namespace qm
