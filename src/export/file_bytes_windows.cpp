// ReadFileBytes on Windows: the wide calls, so any file name the user has
// opens, with the system's words for what fails.

#include "export/file_bytes.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "data/path_text.h"
#include "export/safe_writer.h"

namespace qm {

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason,
                   std::uint64_t maxSize) {
    bytes.clear();
    if (path.empty()) {
        reason = "No file name specified";
        return false;
    }
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a directory too, so the check below can
    // name it instead of the open failing; the share flags let other processes keep writing to or
    // deleting the file while it is read.
    const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = SystemErrorText(static_cast<int>(::GetLastError()));
        return false;
    }
    BY_HANDLE_FILE_INFORMATION details{};
    // If the information cannot be read, the file is taken as not a directory and reading goes on.
    if (::GetFileInformationByHandle(file, &details) &&
        (details.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(file);
        reason = "file to open is a directory";
        return false;
    }
    LARGE_INTEGER size{};
    // Only disk files are sized up front; for pipes and devices, or when GetFileSizeEx fails, the
    // loop alone keeps the limit.
    if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size) &&
        static_cast<std::uint64_t>(size.QuadPart) > maxSize) {
        ::CloseHandle(file);
        reason = "the file has " + std::to_string(size.QuadPart) + " bytes, more than the " +
                 std::to_string(maxSize) + " it may have";
        return false;
    }
    // Devices and pipes report no size: read until their end, never past maxSize.
    std::uint8_t block[1 << 16];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file, block, sizeof block, &n, nullptr)) {
            const DWORD err = ::GetLastError();
            // A pipe whose writer has closed ends with this error rather than a zero count, so it
            // means the end of the data, not a failure.
            if (err == ERROR_BROKEN_PIPE) {
                break; // a pipe's writer is done
            }
            reason = SystemErrorText(static_cast<int>(err));
            ::CloseHandle(file);
            return false;
        }
        if (n == 0) {
            break;
        }
        // Checked before appending, so bytes never exceeds maxSize.
        if (bytes.size() + n > maxSize) {
            ::CloseHandle(file);
            reason = "the file grew past the " + std::to_string(maxSize) + " bytes it may have";
            return false;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    ::CloseHandle(file);
    return true;
}

} // namespace qm
