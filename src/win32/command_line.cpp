/*
 * Wraps two system calls: the process command line split into words and converted to UTF-8, and a
 * path's attributes read as missing, not a folder, or a folder.
 */
#include "win32/command_line.h"

#include "data/path_text.h"
#include "win32/text_codec.h"
#include "win32/win32.h"

namespace qm::win32 {

std::vector<std::string> Utf8Arguments() {
    int count = 0;
    // CommandLineToArgvW's array belongs to the caller, hence the LocalFree once the words are
    // copied.
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        arguments.push_back(Utf8FromWide(words[i]));
    }
    ::LocalFree(words);
    return arguments;
}

FolderState CheckFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(qm::WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return FolderState::Missing;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return FolderState::NotAFolder;
    }
    return FolderState::Folder;
}

} // namespace qm::win32
