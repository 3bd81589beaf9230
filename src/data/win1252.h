#pragma once
// The game's texts are Windows-1252 bytes. These turn them into Unicode and
// back, without any platform's converter: the one code page rule of every
// shell, the tool and the escaping of game texts.

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// 0x80-0x9F by the code page (its five unassigned bytes map to the C1 control
// of the same value, as the system's converter does), every other byte as Latin-1.
char16_t Windows1252ToUnicode(std::uint8_t byte) noexcept;

// The bytes as UTF-16 units written through out (a std::u16string's or a
// shell's string type's iterator, sized by the caller), so a repaint can
// reuse its storage. Returns the end of what was written.
template <class Out> Out Windows1252ToUtf16(std::string_view bytes, Out out) {
    for (const char byte : bytes) {
        *out++ = Windows1252ToUnicode(static_cast<std::uint8_t>(byte));
    }
    return out;
}

// The bytes as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

// The inverse, one byte per UTF-16 unit. Characters the code page lacks, and
// NUL, become byte 0: no name a user types can hold it, so they match nothing.
std::string UnicodeToWindows1252(std::u16string_view text);

} // namespace qm
