#include "file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::tool {

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason) {
    bytes.clear();
    if (path.empty()) {
        reason = "No file name specified";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        reason = "file to open is a directory";
        return false;
    }
    // Devices and pipes report no size: read until their end.
    std::uint8_t block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    ::close(fd);
    return true;
}

} // namespace qm::tool
