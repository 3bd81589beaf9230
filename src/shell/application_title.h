#pragma once
// The application title, for both shells: the caption of the error boxes and
// the name the viewer's messages go under. The shells hand in the program
// file's path as the system gives it, as UTF-8.

#include <string>
#include <string_view>

namespace qm {

// The program file's name without its folder and from its first period on,
// every character after the first in lower case: "/usr/bin/quillmark" ->
// "quillmark", "C:\Games\QuillMark.exe" -> "Quillmark" (a backslash divides
// folders on Windows only).
std::string ApplicationTitle(std::string_view programPath);

} // namespace qm
