/*
 * Checks pixel values and frame extents, then hands rows and frames to the encoder of
 * render/icon_encoder.h. EncodeIcon encodes each frame's rows into RowData and passes the frames
 * on to EncodeRawIcon. EncodeRawIcon assembles the image and rethrows the encoder's
 * EIconEncodeError as std::invalid_argument.
 */
#include "writer/icon_writer.h"

#include <cstdint>
#include <stdexcept>

#include "render/icon_encoder.h"

namespace qm::writer {

namespace {

void CheckPixels(const std::vector<int>& pixels) {
    for (const int pixel : pixels) {
        // IconSkip (-1) is the only value allowed outside 0 to 255.
        if (pixel != IconSkip && (pixel < 0 || pixel > 255)) {
            throw std::invalid_argument("icon pixel must be -1 or a colour byte 0-255");
        }
    }
}

} // namespace

std::vector<std::uint8_t> EncodeIconRow(const std::vector<int>& pixels) {
    CheckPixels(pixels);
    return qm::EncodeIconRow(pixels);
}

std::vector<std::uint8_t> EncodeIcon(const std::array<IconFrame, 9>& frames) {
    std::vector<RawFrame> raw;
    for (const IconFrame& frame : frames) {
        // Bottom is computed in 64 bits so that it cannot overflow: Top 10 with 5 rows gives 14,
        // and a frame with no rows gives Top - 1.
        const long long bottom =
            static_cast<long long>(frame.Top) + static_cast<long long>(frame.Rows.size()) - 1;
        if (bottom < INT32_MIN || bottom > INT32_MAX) {
            throw std::invalid_argument("icon frame bottom does not fit 32 bits");
        }
        RawFrame encoded{frame.Left, frame.Top, static_cast<std::int32_t>(bottom), {}};
        for (const auto& row : frame.Rows) {
            CheckPixels(row);
            AppendIconRow(row, encoded.RowData);
        }
        raw.push_back(std::move(encoded));
    }
    return EncodeRawIcon(raw);
}

std::vector<std::uint8_t> EncodeRawIcon(const std::vector<RawFrame>& frames,
                                        std::uint32_t frameCount) {
    // Fewer than nine frames are accepted; frameCount is stored as given.
    if (frames.size() > 9) {
        throw std::invalid_argument("an icon image has at most nine frames");
    }
    StoredIcon icon;
    icon.FrameCount = frameCount;
    for (const RawFrame& frame : frames) {
        icon.Frames.push_back({frame.Left, frame.Top, frame.Bottom, {}, frame.RowData});
    }
    try {
        return AssembleIconImage(icon);
    } catch (const EIconEncodeError& e) {
        // Converting the exception lets callers catch the one exception type that the header names
        // for invalid arguments.
        throw std::invalid_argument(e.what());
    }
}

} // namespace qm::writer
