#include "qt/win1252.h"

#include <cstdint>

#include "data/win1252.h"

namespace qm::qt {

void DecodeWindows1252(std::string_view bytes, QString& out) {
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* chars = out.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        chars[i] = QChar(Windows1252ToUnicode(static_cast<std::uint8_t>(bytes[i])));
    }
}

QString DecodeWindows1252(std::string_view bytes) {
    QString out;
    DecodeWindows1252(bytes, out);
    return out;
}

} // namespace qm::qt
