#include "data/file.h"

#include "data/errors.h"

namespace qm {

int ForeignCode(int err) noexcept {
    // EIO is 5 on Linux, "File access denied" in the table; Windows's 100,
    // 101 and 106 are semaphore errors, not a short read or a full disk.
    return EInOutError::IsTableCode(err) ? ioForeignErrnoBase + err : err;
}

void CheckIO(int code) {
    if (code != 0) {
        throw EInOutError(code);
    }
}

void TFile::AssignFile(std::string path) {
    path_ = std::move(path);
}

} // namespace qm
