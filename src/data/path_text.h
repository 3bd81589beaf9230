#pragma once
// Paths are UTF-8 everywhere inside the program; these convert them for the
// calls that take another form: std::filesystem (wide on Windows, whose
// narrow form would be the ANSI code page) and, on Windows, the wide file
// calls. The file facility, the safe writer and quillmark-tool use them.

#include <filesystem>
#include <string>
#include <string_view>

namespace qm {

// The path of the UTF-8 text, and the UTF-8 text of a path.
std::filesystem::path FsPath(std::string_view utf8);
std::string Utf8OfPath(const std::filesystem::path& path);

#ifdef _WIN32
// UTF-8 to UTF-16 and back; bytes that are no UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
// The path as the wide file calls take it: '/' written '\', and a path too
// long for the old limit made absolute under the "\\?\" prefix, which every
// Windows 10 takes whatever its long-path setting.
std::wstring WidePath(std::string_view utf8);
#endif

} // namespace qm
