/*
 * Thin Qt wrappers over the shared Windows-1252 decoder; the returning form builds on the filling
 * one.
 */
#include "qt/win1252.h"

#include "data/win1252.h"

namespace qm::qt {

void DecodeWindows1252(std::string_view bytes, QString& out) {
    Windows1252ToUtf16(bytes, out);
}

QString DecodeWindows1252(std::string_view bytes) {
    QString out;
    DecodeWindows1252(bytes, out);
    return out;
}

} // namespace qm::qt
