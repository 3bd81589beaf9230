#include "export_bytes.h"

#include <QByteArray>

namespace qm::tool {

std::string_view PngOf(const StripPicture& picture) {
    const QByteArray& bytes = picture.Encoded();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::vector<std::uint8_t> SheetPngOf(ByteSpan image) {
    const QByteArray png = SheetPng(MakeSheet(image));
    return {png.begin(), png.end()};
}

ImportedSheet ReadSheetPng(const std::vector<std::uint8_t>& png, const ImportOptions& options) {
    return ReadSheet(
        QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size())),
        options);
}

} // namespace qm::tool
