#include "data/errors.h"

#include "data/file.h"

namespace qm {

std::string EInOutError::MessageFor(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        // Codes past the facility's own range carry a colliding OS number.
        return "I/O error " +
               std::to_string(code >= ioForeignErrnoBase ? code - ioForeignErrnoBase : code);
    }
}

bool EInOutError::IsTableCode(int code) {
    switch (code) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 100:
    case 101:
    case 106:
        return true;
    default:
        return false;
    }
}

EInOutError::EInOutError(int code) : EQuillError(MessageFor(code)), Code(code) {}

} // namespace qm
