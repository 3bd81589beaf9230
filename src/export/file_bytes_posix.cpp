/*
 * Reads a whole file into bytes, refusing anything but a regular file and anything larger than
 * maxSize, with reason set to the system's error text or a sentence on each failure. The size is
 * checked twice: once against fstat before reading, and again as blocks arrive, since the file can
 * grow in between.
 */
#include "export/file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason,
                   std::uint64_t maxSize) {
    // Cleared first, so every failure before reading leaves bytes empty.
    bytes.clear();
    if (path.empty()) {
        reason = "No file name specified";
        return false;
    }
    // Without waiting on a FIFO's writer: it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    // A failed fstat reports errno; a directory or any other kind of file gets its own words.
    if (!known || !S_ISREG(info.st_mode)) {
        reason = !known                  ? std::strerror(errno)
                 : S_ISDIR(info.st_mode) ? "file to open is a directory"
                                         : "not a regular file";
        ::close(fd);
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxSize) {
        ::close(fd);
        reason = "the file has " + std::to_string(info.st_size) + " bytes, more than the " +
                 std::to_string(maxSize) + " it may have";
        return false;
    }
    // Read to the end, which may have moved since fstat, but never past maxSize.
    std::uint8_t block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            // A read cut short by a signal is tried again rather than failing the whole file.
            if (errno == EINTR) {
                continue;
            }
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        // Checked before appending, so bytes never holds more than maxSize: with maxSize 100 and
        // 90 bytes held, a block of 20 fails here.
        if (bytes.size() + static_cast<std::size_t>(n) > maxSize) {
            ::close(fd);
            reason = "the file grew past the " + std::to_string(maxSize) + " bytes it may have";
            return false;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    ::close(fd);
    return true;
}

} // namespace qm
