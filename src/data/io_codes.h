#pragma once
// Every code an input/output error carries. The codes of the table have a
// message of their own; every other code reads "I/O error <code>".

namespace qm {

enum IOCode : int {
    ioFileNotFound = 2,
    ioInvalidFilename = 3,
    ioTooManyOpenFiles = 4,
    ioAccessDenied = 5,
    ioReadBeyondEnd = 100,
    ioDiskFull = 101,
    // An operation on a file object that holds no open file.
    ioFileNotOpen = 103,
    ioInvalidNumericInput = 106,
    // A file that holds more than its table can take; it carries its own
    // message, naming the file and the count.
    ioTooManyRecords = 1000,
    // Codes from here on carry an OS error number that collides with a code
    // above; they read "I/O error <number>".
    ioForeignErrnoBase = 100000,
};

} // namespace qm
