#include "export/picture_file.h"

#include <QBuffer>
#include <QImageWriter>

namespace qm::tool {

namespace {

// zlib's fastest level: pictures of a few flat colours gain little from more.
constexpr int PngQuality = 80;

} // namespace

StripPicture::StripPicture(const PictureOptions& options)
    : options_(options), width_(IconCellWidth * options.Frames * options.Scale),
      height_(IconCellHeight * options.Scale),
      stride_((static_cast<std::size_t>(width_) + 3) / 4 * 4),
      pixels_(stride_ * static_cast<std::size_t>(height_)),
      image_(pixels_.data(), width_, height_, static_cast<qsizetype>(stride_),
             QImage::Format_Indexed8) {
    const StripColourTable& table = StripColours();
    QList<QRgb> colours;
    for (int i = 0; i < table.Count; ++i) {
        const TColor c = table.Colours[i];
        colours.push_back(qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    }
    const QRgb silver = qRgb(RedOf(clSilver), GreenOf(clSilver), BlueOf(clSilver));
    colours.push_back(options.Transparent ? qRgba(qRed(silver), qGreen(silver), qBlue(silver), 0)
                                          : silver);
    image_.setColorTable(colours);
}

bool StripPicture::Paint(ByteSpan image, FrameReport* report, int firstFrame) {
    return painter_.Paint(image, options_.Scale, pixels_.data(), stride_, report, firstFrame,
                          options_.Frames);
}

bool StripPicture::Encode(std::string& error) {
    encoded_.resize(0); // keeps its storage for the next picture
    QBuffer device(&encoded_);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "png");
    writer.setQuality(PngQuality);
    if (!writer.write(image_)) {
        error = writer.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace qm::tool
