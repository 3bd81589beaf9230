/*
 * Supplies the program's version from the QUILLMARK_VERSION macro the build defines, and builds
 * the window caption from it.
 */
#include "shell/form.h"

#ifndef QUILLMARK_VERSION
#error "QUILLMARK_VERSION names the project's version; CMake passes it"
#endif

namespace qm {

std::string_view ProgramVersion() {
    return QUILLMARK_VERSION;
}

std::string WindowCaption(std::string_view version) {
    std::string caption = "Quillmark version ";
    caption += version;
    return caption;
}

std::string MainWindowCaption() {
    return WindowCaption(ProgramVersion());
}

} // namespace qm
