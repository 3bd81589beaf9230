#include "writer/icon_writer.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "data/bytes.h"

namespace qm::writer {

namespace {

constexpr int MaxPixelsPerCommand = 127;
constexpr int MaxSkip = 255;

bool IsColour(int pixel) {
    return pixel >= 0 && pixel <= 255;
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    const std::size_t at = out.size();
    out.resize(at + 4);
    WriteU32LE(&out[at], value);
}

// Length of the stretch of equal pixels starting at i.
std::size_t RepeatLength(const std::vector<int>& pixels, std::size_t i) {
    std::size_t end = i + 1;
    while (end < pixels.size() && pixels[end] == pixels[i]) {
        ++end;
    }
    return end - i;
}

} // namespace

std::vector<std::uint8_t> EncodeIconRow(const std::vector<int>& pixels) {
    for (const int pixel : pixels) {
        if (pixel != IconSkip && !IsColour(pixel)) {
            throw std::invalid_argument("icon pixel must be -1 or a colour byte 0-255");
        }
    }
    std::size_t last = pixels.size();
    while (last > 0 && pixels[last - 1] == IconSkip) {
        --last;
    }
    const std::vector<int> row(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(last));

    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < row.size()) {
        const std::size_t repeat = RepeatLength(row, i);
        if (row[i] == IconSkip) {
            std::size_t left = repeat;
            while (left > 0) {
                if (left == 1) {
                    out.push_back(2);
                    left = 0;
                } else {
                    const std::size_t s = std::min<std::size_t>(left, MaxSkip);
                    out.push_back(1);
                    out.push_back(static_cast<std::uint8_t>(s));
                    left -= s;
                }
            }
            i += repeat;
        } else if (repeat >= 2) {
            const std::size_t n = std::min<std::size_t>(repeat, MaxPixelsPerCommand);
            out.push_back(static_cast<std::uint8_t>(2 * n));
            out.push_back(static_cast<std::uint8_t>(row[i]));
            i += n; // a single leftover pixel starts the next command
        } else {
            // Literal: colours up to the next unpainted pixel or repeat.
            std::size_t end = i;
            while (end < row.size() && end - i < MaxPixelsPerCommand && IsColour(row[end]) &&
                   (end == i || RepeatLength(row, end) < 2)) {
                ++end;
            }
            out.push_back(static_cast<std::uint8_t>(2 * (end - i) + 1));
            for (std::size_t k = i; k < end; ++k) {
                out.push_back(static_cast<std::uint8_t>(row[k]));
            }
            i = end;
        }
    }
    out.push_back(0);
    return out;
}

std::vector<std::uint8_t> EncodeIcon(const std::array<IconFrame, 9>& frames) {
    std::vector<RawFrame> raw;
    for (const IconFrame& frame : frames) {
        const long long bottom =
            static_cast<long long>(frame.Top) + static_cast<long long>(frame.Rows.size()) - 1;
        if (bottom < INT32_MIN || bottom > INT32_MAX) {
            throw std::invalid_argument("icon frame bottom does not fit 32 bits");
        }
        RawFrame encoded{frame.Left, frame.Top, static_cast<std::int32_t>(bottom), {}};
        for (const auto& row : frame.Rows) {
            const auto bytes = EncodeIconRow(row);
            encoded.RowData.insert(encoded.RowData.end(), bytes.begin(), bytes.end());
        }
        raw.push_back(std::move(encoded));
    }
    return EncodeRawIcon(raw);
}

std::vector<std::uint8_t> EncodeRawIcon(const std::vector<RawFrame>& frames,
                                        std::uint32_t frameCount) {
    if (frames.size() > 9) {
        throw std::invalid_argument("an icon image has at most nine frames");
    }
    std::vector<std::uint8_t> out;
    Append32(out, 0); // not used
    Append32(out, frameCount);
    out.resize(IconImageHeaderSize, 0);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        if (out.size() > UINT32_MAX) {
            throw std::invalid_argument("icon image too large");
        }
        WriteU32LE(&out[IconFrameTableEntry(static_cast<int>(k + 1))],
                   static_cast<std::uint32_t>(out.size()));
        const RawFrame& frame = frames[k];
        Append32(out, 0); // two 16-bit fields, not used
        Append32(out, 0); // not used
        Append32(out, static_cast<std::uint32_t>(frame.Left));
        Append32(out, static_cast<std::uint32_t>(frame.Top));
        Append32(out, 0); // not used
        Append32(out, static_cast<std::uint32_t>(frame.Bottom));
        out.insert(out.end(), frame.RowData.begin(), frame.RowData.end());
    }
    return out;
}

} // namespace qm::writer
