/*
 * Converts text for the Windows shell. Game bytes are widened one at a time through the
 * Windows-1252 table. UTF-8 and wide strings are converted by MultiByteToWideChar and
 * WideCharToMultiByte, each called twice: once to measure, then once to fill.
 */
#include "win32/text_codec.h"

#include <cstdint>

#include "data/win1252.h"
#include "win32/win32.h"

namespace qm::win32 {

void DecodeGameText(std::string_view bytes, std::u16string& out) {
    // One UTF-16 unit per input byte, so the result is exactly as long as the input; a 5-byte name
    // gives 5 units.
    out.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out[i] = Windows1252ToUnicode(static_cast<std::uint8_t>(bytes[i]));
    }
}

std::wstring WideFromUtf8(std::string_view text) {
    // Empty input returns at once, before any system call is made for it.
    if (text.empty()) {
        return {};
    }
    // With a null buffer and zero size the call only returns the length needed, which sizes the
    // string the second call fills.
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    // Same measure-then-fill pattern as above, in the other direction.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          size, nullptr, nullptr);
    return narrow;
}

} // namespace qm::win32
