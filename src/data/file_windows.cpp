// The file facility's Windows half: CreateFileW, ReadFile, SetFilePointerEx,
// GetFileSizeEx and CloseHandle, and the conversions of UTF-8 paths for the
// wide calls. The code is GetLastError()'s number, which for 2 to 5 is
// already the table's.

#include "data/file.h"
#include "data/path_text.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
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

std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), MaxReadChunk));
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), wide);
    return out;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), MaxReadChunk));
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::wstring WidePath(std::string_view utf8) {
    std::wstring path = WideFromUtf8(utf8);
    for (wchar_t& c : path) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    // A folder's own limit is MAX_PATH less a short name (12); below it every
    // call takes the path as it is, and so do paths that have the prefix.
    constexpr std::size_t OldLimit = MAX_PATH - 12;
    if (path.size() < OldLimit || path.starts_with(L"\\\\?\\")) {
        return path;
    }
    // The prefix turns off the system's own parsing: the path must be
    // absolute and free of "." and "..", which GetFullPathNameW gives.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return path;
    }
    full.resize(length);
    if (full.starts_with(L"\\\\")) {
        return L"\\\\?\\UNC\\" + full.substr(2); // \\server\share
    }
    return L"\\\\?\\" + full;
}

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
    const HANDLE file = ::CreateFileW(WidePath(path_).c_str(), GENERIC_READ,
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
