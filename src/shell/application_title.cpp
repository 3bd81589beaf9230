/*
 * Turns a program path into a display name. It drops everything up to the last folder separator
 * and everything from the first period on, then lower-cases all but the first UTF-8 character
 * through LowerCaseUtf8.
 */
#include "shell/application_title.h"

#include "shell/lower_case.h"

namespace qm {

namespace {

#ifdef _WIN32
constexpr std::string_view FolderSeparators = "\\/";
#else
constexpr std::string_view FolderSeparators = "/";
#endif

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string ApplicationTitle(std::string_view programPath) {
    std::string_view name = programPath;
    if (const std::size_t folder = name.find_last_of(FolderSeparators);
        folder != std::string_view::npos) {
        name.remove_prefix(folder + 1);
    }
    if (const std::size_t period = name.find('.'); period != std::string_view::npos) {
        name = name.substr(0, period);
    }
    // The first character stays as it is, however many bytes it takes.
    std::size_t first = name.empty() ? 0 : 1;
    // Continuation bytes (10xxxxxx) belong to the first character: "Éclair" starts with a two-byte
    // character, so first becomes 2 and the É is kept whole.
    while (first < name.size() && IsContinuationByte(name[first])) {
        ++first;
    }
    return std::string(name.substr(0, first)) + LowerCaseUtf8(name.substr(first));
}

} // namespace qm
