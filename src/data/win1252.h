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

// The bytes as UTF-16 units in out, a std::u16string, std::wstring (16 bits
// on Windows) or a shell's string type: resized to one unit per byte, so a
// repaint that decodes into the same string allocates nothing once it has
// grown.
template <class String> void Windows1252ToUtf16(std::string_view bytes, String& out) {
    out.resize(static_cast<decltype(out.size())>(bytes.size()));
    auto unit = out.begin();
    for (const char byte : bytes) {
        *unit++ = Windows1252ToUnicode(static_cast<std::uint8_t>(byte));
    }
}

// The bytes as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

// The inverse, one byte per UTF-16 unit. Characters the code page lacks, and
// NUL, become byte 0: no name a user types can hold it, so they match nothing.
std::string UnicodeToWindows1252(std::u16string_view text);

} // namespace qm
