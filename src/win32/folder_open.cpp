/*
 * Decides which folder a drop names. Each path resolves to itself if it is a directory, or to its
 * parent if it is a game file. All the paths must agree, compared ordinally without case.
 * DroppedPaths reads the paths out of the drop handle for that check.
 */
#include "win32/folder_open.h"

#include "shell/game_files.h"
#include "win32/text_codec.h"

namespace qm::win32 {

namespace {

// The full path without a trailing separator (but "C:\" stays as it is).
std::wstring FullPath(const std::wstring& path) {
    // The first call reports the size with terminator; the second returns the length without it,
    // hence the resize.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return {};
    }
    std::wstring full(size, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(written);
    // Trailing separators go, never below three characters, so "C:\" stays a root while
    // "C:\Games\" becomes "C:\Games".
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) {
        full.pop_back();
    }
    return full;
}

// The folder one dropped path names, or empty.
std::wstring FolderOfPath(const std::wstring& path) {
    // A path that does not exist names no folder.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    const std::wstring full = FullPath(path);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return full;
    }
    const std::size_t slash = full.find_last_of(L"\\/");
    if (slash == std::wstring::npos || !IsGameFileName(Utf8FromWide(full.substr(slash + 1)))) {
        return {};
    }
    // A file at a drive root keeps the root's separator: "C:\f" gives "C:\", not "C:".
    return slash == 2 && full[1] == L':' ? full.substr(0, 3) : full.substr(0, slash);
}

} // namespace

std::optional<std::wstring> GameFolderOfDrop(const std::vector<std::wstring>& paths) {
    std::wstring folder;
    for (const std::wstring& path : paths) {
        const std::wstring named = FolderOfPath(path);
        // One path naming nothing, or naming a different folder than those before, refuses the
        // whole drop.
        if (named.empty() ||
            (!folder.empty() &&
             ::CompareStringOrdinal(named.c_str(), -1, folder.c_str(), -1, TRUE) != CSTR_EQUAL)) {
            return std::nullopt;
        }
        folder = named;
    }
    // An empty list refuses too.
    if (folder.empty()) {
        return std::nullopt;
    }
    return folder;
}

std::vector<std::wstring> DroppedPaths(HDROP drop) {
    std::vector<std::wstring> paths;
    // Index 0xFFFFFFFF asks for the number of files rather than a name.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length excludes the terminator, so the buffer takes one more for it.
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        const UINT copied = ::DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(copied);
        paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace qm::win32
