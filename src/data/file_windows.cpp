// The file facility's Windows half: CreateFileA, ReadFile, SetFilePointerEx,
// GetFileSizeEx and CloseHandle. The code is GetLastError()'s number, which
// for 2 to 5 is already the table's.

#include "data/file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <limits>

namespace qm {

namespace {

// One ReadFile never asks for more than this, so the count fits a DWORD.
constexpr std::size_t MaxReadChunk = std::size_t{1} << 30;

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

int LastErrorCode() {
    return IOCodeFromWinError(::GetLastError());
}

} // namespace

int IOCodeFromWinError(unsigned long err) noexcept {
    switch (err) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
        return ioFileNotFound;
    case ERROR_PATH_NOT_FOUND:
        return ioInvalidFilename;
    case ERROR_TOO_MANY_OPEN_FILES:
        return ioTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
        return ioAccessDenied;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return ioDiskFull;
    default:
        // Past INT_MAX no system number fits the code; such numbers are not
        // Win32 errors anyway.
        if (err > static_cast<unsigned long>(std::numeric_limits<int>::max())) {
            return ioForeignErrnoBase;
        }
        return ForeignCode(static_cast<int>(err));
    }
}

TFile::~TFile() {
    if (IsOpen()) {
        ::CloseHandle(HandleOf(handle_));
    }
}

int TFile::Reset() {
    if (IsOpen()) {
        // Reopening replaces the file held so far.
        ::CloseHandle(HandleOf(handle_));
        handle_ = NoHandle;
    }
    if (path_.empty()) {
        return ioFileNotFound;
    }
    // Others may read, write, rename or delete the file meanwhile: the game
    // or an editor may hold it open, and a modder may replace the archive
    // while the viewer shows it. A folder fails here with 5 by itself.
    const HANDLE file = ::CreateFileA(path_.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LastErrorCode();
    }
    // A device name (NUL, COM1) or a pipe opens, but is no game file; the
    // POSIX half refuses them alike.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return ioAccessDenied;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return 0;
}

int TFile::ReadSome(void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (!IsOpen()) {
        return ioFileNotOpen;
    }
    const std::size_t ask = count < MaxReadChunk ? count : MaxReadChunk;
    DWORD read = 0;
    // At the end ReadFile succeeds with no bytes.
    if (!::ReadFile(HandleOf(handle_), buffer, static_cast<DWORD>(ask), &read, nullptr)) {
        return LastErrorCode();
    }
    got = read;
    return 0;
}

int TFile::Seek(std::uint64_t offset) {
    if (!IsOpen()) {
        return ioFileNotOpen;
    }
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
        return ERROR_NEGATIVE_SEEK;
    }
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(HandleOf(handle_), position, nullptr, FILE_BEGIN)) {
        return LastErrorCode();
    }
    return 0;
}

int TFile::FileSize(std::uint64_t& size) const {
    if (!IsOpen()) {
        return ioFileNotOpen;
    }
    LARGE_INTEGER length;
    if (!::GetFileSizeEx(HandleOf(handle_), &length)) {
        return LastErrorCode();
    }
    size = length.QuadPart > 0 ? static_cast<std::uint64_t>(length.QuadPart) : 0;
    return 0;
}

int TFile::CloseFile() {
    if (!IsOpen()) {
        return ioFileNotOpen;
    }
    const HANDLE file = HandleOf(handle_);
    // The handle is gone either way; a second close would hit another's.
    handle_ = NoHandle;
    if (!::CloseHandle(file)) {
        return LastErrorCode();
    }
    return 0;
}

} // namespace qm
