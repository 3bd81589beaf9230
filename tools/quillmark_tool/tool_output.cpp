#include "tool_output.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "app/win1252.h"
#include "safe_writer.h"

namespace qm::tool {

namespace {

// UTF-8 of every byte, decoded once.
const std::array<std::string, 256>& Utf8OfByte() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            t[b] = DecodeWindows1252(std::string_view(&c, 1)).toUtf8().toStdString();
        }
        return t;
    }();
    return table;
}

constexpr char Hex[] = "0123456789abcdef";

// Calls onControl(codePoint) for C0, DEL and C1 characters and
// onText(bytes) for runs of everything else.
template <class OnText, class OnControl>
void SplitControls(std::string_view utf8, OnText&& onText, OnControl&& onControl) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        unsigned control = 0x100; // none
        std::size_t length = 1;
        if (b < 0x20 || b == 0x7F) {
            control = b;
        } else if (b == 0xC2 && i + 1 < utf8.size()) {
            const auto next = static_cast<std::uint8_t>(utf8[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                control = next;
                length = 2;
            }
        }
        if (control != 0x100) {
            onText(utf8.substr(runStart, i - runStart));
            onControl(control);
            i += length - 1;
            runStart = i + 1;
        }
    }
    onText(utf8.substr(runStart));
}

} // namespace

std::string Utf8OfGameText(std::string_view bytes) {
    const auto& table = Utf8OfByte();
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        text += table[static_cast<std::uint8_t>(c)];
    }
    return text;
}

std::string Escaped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    SplitControls(
        utf8,
        [&out](std::string_view text) {
            for (const char c : text) {
                if (c == '\\') {
                    out += "\\\\";
                } else {
                    out += c;
                }
            }
        },
        [&out](unsigned control) {
            switch (control) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\x";
                out += Hex[control >> 4];
                out += Hex[control & 15];
            }
        });
    return out;
}

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    out.reserve(utf8.size() + 2);
    SplitControls(
        utf8,
        [&out](std::string_view text) {
            for (const char c : text) {
                if (c == '"' || c == '\\') {
                    out += '\\';
                }
                out += c;
            }
        },
        [&out](unsigned control) {
            switch (control) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += Hex[control >> 4];
                out += Hex[control & 15];
            }
        });
    return out + '"';
}

void CheckedOutput::Write(std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
        Fail();
    }
}

void CheckedOutput::Line(std::string_view line) {
    Write(line);
    if (std::fputc('\n', stream_) == EOF) {
        Fail();
    }
}

void CheckedOutput::Flush() {
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
        Fail();
    }
}

void CheckedOutput::Fail() const {
    const int err = errno != 0 ? errno : EIO;
    throw EOutputError(name_, std::strerror(err), err);
}

} // namespace qm::tool
