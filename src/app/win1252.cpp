/*
 * Maps each byte to one UTF-16 unit: 0x80-0x9F go through the table, indexed by the byte minus
 * 0x80, and every other byte keeps its own value.
 */
#include "app/win1252.h"

#include <array>
#include <cstdint>

namespace qm {

namespace {

constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

} // namespace

void DecodeWindows1252(std::string_view bytes, QString& out) {
    // There is one QChar per byte, so sizing once and writing through data() fills the whole
    // string; empty input leaves it empty.
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* chars = out.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        chars[i] = (byte >= 0x80 && byte <= 0x9F) ? QChar(HighControlRange[byte - 0x80])
                                                  : QChar(static_cast<char16_t>(byte));
    }
}

QString DecodeWindows1252(std::string_view bytes) {
    QString out;
    DecodeWindows1252(bytes, out);
    return out;
}

} // namespace qm
