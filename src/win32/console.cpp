/*
 * Writes UTF-8 text to the standard output or error handle where that handle leads somewhere.
 * Otherwise it writes to the parent's console, and failing that to a message box titled after the
 * program. A real console gets UTF-16 through WriteConsoleW, while a file or pipe gets the UTF-8
 * bytes unchanged.
 */
#include "win32/console.h"

#include <string>

#include "win32/error_display.h"
#include "win32/text_codec.h"
#include "win32/win32.h"

namespace qm::win32 {

namespace {

// The handle the program was started with, or the parent's console.
HANDLE OutputHandle(OutputStream stream) {
    const DWORD which = stream == OutputStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    HANDLE handle = ::GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
        ::GetFileType(handle) != FILE_TYPE_UNKNOWN) {
        return handle;
    }
    // These are function statics: the attach is tried once per process, and CONOUT$ is opened once
    // and shared by both streams.
    static bool attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (!attached) {
        return nullptr;
    }
    static HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
    return console != INVALID_HANDLE_VALUE ? console : nullptr;
}

} // namespace

void WriteText(OutputStream stream, std::string_view text) {
    HANDLE handle = OutputHandle(stream);
    if (handle == nullptr) {
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        const std::wstring title = ApplicationTitle(path);
        ::MessageBoxW(nullptr, WideFromUtf8(text).c_str(), title.c_str(),
                      MB_OK | (stream == OutputStream::Error ? MB_ICONSTOP : MB_ICONINFORMATION));
        return;
    }
    // FILE_TYPE_CHAR also covers character devices that are not consoles; only a successful
    // GetConsoleMode marks a console, and anything else falls through to WriteFile.
    if (::GetFileType(handle) == FILE_TYPE_CHAR) {
        DWORD mode = 0;
        if (::GetConsoleMode(handle, &mode)) {
            const std::wstring wide = WideFromUtf8(text);
            DWORD written = 0;
            ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                            nullptr);
            return;
        }
    }
    // A file or a pipe gets the bytes as they are.
    DWORD written = 0;
    ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace qm::win32
