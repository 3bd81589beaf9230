/*
 * Turns the file facility's error codes into the messages users see. One switch gives the codes
 * that have wording of their own, and any other code becomes "I/O error" with its number. The same
 * switch also answers IsTableCode, which ForeignCode uses to shift colliding OS numbers so that
 * MessageFor can shift them back.
 */
#include "data/errors.h"

namespace qm {

namespace {

// The codes with a message of their own; nullptr for every other code.
const char* TableMessage(int code) {
    switch (code) {
    case ioFileNotFound:
        return "File not found";
    case ioInvalidFilename:
        return "Invalid filename";
    case ioTooManyOpenFiles:
        return "Too many open files";
    case ioAccessDenied:
        return "File access denied";
    case ioReadBeyondEnd:
        return "Read beyond end of file";
    case ioDiskFull:
        return "Disk full";
    case ioInvalidNumericInput:
        return "Invalid numeric input";
    default:
        return nullptr;
    }
}

} // namespace

// A shifted OS number shows as itself: ioForeignErrnoBase + 5 reads "I/O error 5", not "File
// access denied".
std::string EInOutError::MessageFor(int code) {
    if (const char* message = TableMessage(code)) {
        return message;
    }
    // Codes past the facility's own range carry a colliding OS number.
    return "I/O error " +
           std::to_string(code >= ioForeignErrnoBase ? code - ioForeignErrnoBase : code);
}

bool EInOutError::IsTableCode(int code) {
    return TableMessage(code) != nullptr;
}

// The message names the file, the count and the limit; the switch has no wording for
// ioTooManyRecords.
EInOutError EInOutError::TooManyRecords(const char* fileName, unsigned long count, const char* what,
                                        std::size_t limit) {
    return EInOutError(ioTooManyRecords, std::string(fileName) + " holds " + std::to_string(count) +
                                             " " + what + ", more than the " +
                                             std::to_string(limit) + " this viewer can hold");
}

EInOutError::EInOutError(int code) : EQuillError(MessageFor(code)), Code(code) {}

} // namespace qm
