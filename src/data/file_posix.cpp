// The file facility's POSIX half: open, read, seek, size and close on a
// descriptor.

#include "data/file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "data/errors.h"

namespace qm {

namespace {

OpenWatcher openWatcher = nullptr;

int Descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// One read() never asks for more than this, so its result fits ssize_t.
constexpr std::size_t MaxReadChunk = std::size_t{1} << 30;

// The folder part of a path: "" for a bare name, "/" for a name in the root.
std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

// True when the name resolves to something that exists but is neither a
// regular file nor a folder: a FIFO, a device, a socket.
bool IsSpecialFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool IsFolder(const std::string& path) {
    if (path.empty()) {
        return true; // the working folder
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

int IOCodeFromErrno(int err) noexcept {
    switch (err) {
    case 0:
        return 0;
    case ENOENT:
        return ioFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return ioInvalidFilename;
    case EMFILE:
    case ENFILE:
        return ioTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ioAccessDenied;
    case ENOSPC:
        return ioDiskFull;
    default:
        return ForeignCode(err);
    }
}

int IOCodeFromTransferErrno(int err) noexcept {
    switch (err) {
    case 0:
        return 0;
    case ENOSPC:
        return ioDiskFull;
    default:
        return ForeignCode(err);
    }
}

void SetOpenWatcher(OpenWatcher watcher) noexcept {
    openWatcher = watcher;
}

TFile::~TFile() {
    if (IsOpen()) {
        ::close(Descriptor(handle_));
    }
}

int TFile::Reset() {
    if (IsOpen()) {
        // Reopening replaces the file held so far.
        ::close(Descriptor(handle_));
        handle_ = NoHandle;
    }
    if (path_.empty()) {
        return ioFileNotFound;
    }
    // Without O_NONBLOCK a FIFO with no writer would hold the open forever.
    int fd;
    do {
        fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        // Linux says ENOENT for a missing folder in the path too; that is an
        // unusable name, not a missing file.
        if (err == ENOENT && !IsFolder(ParentOf(path_))) {
            return ioInvalidFilename;
        }
        // A socket, or a device without its driver, fails to open at all; it
        // is refused like every other name that is not a file.
        if (IsSpecialFile(path_)) {
            return ioAccessDenied;
        }
        return IOCodeFromErrno(err);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        return IOCodeFromErrno(err);
    }
    if (!S_ISREG(info.st_mode)) {
        // A folder opens on Linux but cannot be read as a file, and a FIFO or
        // a device is no game file; the game's own platform refuses a folder
        // as access denied, and so the viewer refuses them all.
        ::close(fd);
        return ioAccessDenied;
    }
    // Reads of the file itself may block as a file's reads do.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int err = errno;
        ::close(fd);
        return IOCodeFromErrno(err);
    }
    handle_ = fd;
    if (openWatcher != nullptr) {
        openWatcher(fd);
    }
    return 0;
}

int TFile::ReadSome(void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (!IsOpen()) {
        return ioFileNotOpen;
    }
    const std::size_t ask = count < MaxReadChunk ? count : MaxReadChunk;
    ssize_t result;
    do {
        result = ::read(Descriptor(handle_), buffer, ask);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        return IOCodeFromTransferErrno(errno);
    }
    got = static_cast<std::size_t>(result);
    return 0;
}

int TFile::Seek(std::uint64_t offset) {
    if (!IsOpen()) {
        return ioFileNotOpen;
    }
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        return EOVERFLOW;
    }
    if (::lseek(Descriptor(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) {
        return IOCodeFromTransferErrno(errno);
    }
    return 0;
}

int TFile::FileSize(std::uint64_t& size) const {
    if (!IsOpen()) {
        return ioFileNotOpen;
    }
    struct stat info {};
    if (::fstat(Descriptor(handle_), &info) != 0) {
        return IOCodeFromTransferErrno(errno);
    }
    size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return 0;
}

int TFile::CloseFile() {
    if (!IsOpen()) {
        return ioFileNotOpen;
    }
    const int fd = Descriptor(handle_);
    // Linux releases the descriptor even when close fails, so never retry.
    handle_ = NoHandle;
    if (::close(fd) != 0 && errno != EINTR) {
        return IOCodeFromTransferErrno(errno);
    }
    return 0;
}

} // namespace qm
