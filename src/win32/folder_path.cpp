/*
 * Converts folder paths between UTF-16 and UTF-8 with the system's converters. One call measures,
 * and a second fills a buffer of exactly that size. An empty path returns empty before either
 * call.
 */
#include "win32/folder_path.h"

#include "win32/win32.h"

namespace qm::win32 {

namespace {

// The file facility takes UTF-8 and opens by the wide names.
constexpr UINT FolderCodePage = CP_UTF8;

} // namespace

std::string FolderBytesFromWide(std::wstring_view path) {
    if (path.empty()) {
        return {};
    }
    // Lengths are passed explicitly, so the views need no terminator and the result holds none.
    const int size =
        ::WideCharToMultiByte(FolderCodePage, 0, path.data(), static_cast<int>(path.size()),
                              nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(FolderCodePage, 0, path.data(), static_cast<int>(path.size()),
                          bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring WideFromFolderBytes(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    const int size = ::MultiByteToWideChar(FolderCodePage, 0, path.data(),
                                           static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(FolderCodePage, 0, path.data(), static_cast<int>(path.size()),
                          wide.data(), size);
    return wide;
}

} // namespace qm::win32
