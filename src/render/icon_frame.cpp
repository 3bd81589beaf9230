// Frame drawer for icon images. The image stores no length, so every read is
// checked against the bytes the fetch delivered: damaged data ends the drawing
// where it runs out and keeps what was painted. Positions are computed in 64
// bits so no stored field can overflow them; pixels whose coordinates do not
// fit an int are left out.

#include "render/icon_frame.h"

#include <climits>
#include <cstddef>

#include "render/icon_layout.h"
#include "render/palette.h"

namespace qm {

namespace {

using namespace icon_layout;

// What the next byte of a row is read as.
enum class Expect { Command, SkipCount, RunColour, LiteralColour };

// Reads the image's bytes in order from a position; a read at the image's
// end fails, and this is the one place that knows where the image ends.
class ByteCursor {
public:
    ByteCursor(ByteSpan bytes, std::size_t position) : bytes_(bytes), position_(position) {}
    bool Next(std::uint8_t& byte) {
        if (position_ >= bytes_.size()) {
            return false;
        }
        byte = bytes_[position_++];
        return true;
    }

private:
    ByteSpan bytes_;
    std::size_t position_;
};

void Report(FrameReport* report, FrameDamage damage) {
    if (report) {
        report->Damage = damage;
    }
}

bool FitsInt(long long v) {
    return v >= INT_MIN && v <= INT_MAX;
}

// A run: a line from x to x + n, end excluded, clipped to the coordinates an
// int can hold. The pen is already at (x, y) when x fits.
void DrawRun(Canvas& surface, long long x, long long y, long long n) {
    if (!FitsInt(y)) {
        return;
    }
    const long long first = x < INT_MIN ? INT_MIN : x;
    const long long end = x + n;
    if (first >= end || first > INT_MAX) {
        return;
    }
    if (first != x) {
        surface.MoveTo(static_cast<int>(first), static_cast<int>(y)); // clipped on the left
    }
    if (end <= INT_MAX) {
        surface.LineTo(static_cast<int>(end), static_cast<int>(y));
        return;
    }
    // The end point itself does not fit: draw up to INT_MAX, then that pixel.
    surface.LineTo(INT_MAX, static_cast<int>(y));
    surface.SetPixel(INT_MAX, static_cast<int>(y), surface.PenColor());
}

} // namespace

bool DrawIconFrame(int X, int Y, int frame, Canvas& surface, ByteSpan image, FrameReport* report) {
    return DrawIconFrameInColours(X, Y, frame, surface, image, IconPalette, report);
}

bool DrawIconFrameInColours(int X, int Y, int frame, Canvas& surface, ByteSpan image,
                            const std::array<TColor, 256>& colours, FrameReport* report) {
    if (report) {
        *report = FrameReport{};
    }
    if (frame < 1 || frame > static_cast<int>(IconFrameCount)) {
        return false;
    }
    const std::uint8_t* bytes = image.data();
    const std::size_t size = image.size();
    if (size < FrameCountOffset + 4) {
        Report(report, FrameDamage::ShorterThanHeader);
        return false;
    }
    const std::uint32_t frameCount = ReadU32LE(bytes + FrameCountOffset);
    if (report) {
        report->FrameCount = frameCount;
    }
    if (frameCount != IconFrameCount) {
        Report(report, FrameDamage::FrameCountNotNine);
        return false;
    }
    if (size < ImageHeaderSize) {
        Report(report, FrameDamage::ShorterThanHeader);
        return false;
    }

    // Only the first four bytes of the entry are read.
    const std::size_t frameStart =
        ReadU32LE(bytes + FrameEntrySize * static_cast<std::size_t>(frame));
    if (frameStart > size || size - frameStart < FrameHeaderSize) {
        Report(report, FrameDamage::FramePastData);
        return true; // the frame lies past the image: nothing to draw
    }
    const std::int32_t frameLeft = ReadS32LE(bytes + frameStart + FrameLeftOffset);
    const std::int32_t frameTop = ReadS32LE(bytes + frameStart + FrameTopOffset);
    const std::int32_t frameBottom = ReadS32LE(bytes + frameStart + FrameBottomOffset);

    const long long rowCount = static_cast<long long>(frameBottom) - frameTop + 1;
    const long long topOffset = frameBottom > TopOffsetLimit ? 0 : frameTop;
    const long long rowLeft = static_cast<long long>(X) + frameLeft;

    // Every row takes at least its end byte, so the rows drawn are bounded by
    // the bytes left, whatever the stored count says.
    ByteCursor cursor(image, frameStart + FrameHeaderSize);
    for (long long r = 1; r <= rowCount; ++r) {
        const long long y = static_cast<long long>(Y) + topOffset + r;
        long long x = rowLeft;
        // One byte per step: a command, then what it needs. The pen stands at
        // each command's place before its byte is read.
        Expect expect = Expect::Command;
        long long runLength = 0;
        int literalLeft = 0;
        for (;;) {
            if (expect == Expect::Command && FitsInt(x) && FitsInt(y)) {
                surface.MoveTo(static_cast<int>(x), static_cast<int>(y));
            }
            std::uint8_t byte;
            if (!cursor.Next(byte)) {
                Report(report, FrameDamage::RowsRunOut);
                return true;
            }
            if (expect == Expect::SkipCount) {
                x += byte;
                expect = Expect::Command;
            } else if (expect == Expect::RunColour) {
                surface.SetPenColor(colours[byte]);
                DrawRun(surface, x, y, runLength);
                x += runLength;
                expect = Expect::Command;
            } else if (expect == Expect::LiteralColour) {
                if (FitsInt(x) && FitsInt(y)) {
                    surface.SetPixel(static_cast<int>(x), static_cast<int>(y), colours[byte]);
                }
                x += 1;
                if (--literalLeft == 0) {
                    expect = Expect::Command;
                }
            } else if (byte == EndOfRow) {
                break;
            } else if (byte == SkipOne) {
                x += 1;
            } else if (byte == Skip) {
                expect = Expect::SkipCount;
            } else if (byte % 2 == 0) {
                runLength = byte / 2;
                expect = Expect::RunColour;
            } else {
                literalLeft = (byte - 1) / 2; // at least 1: byte 1 is Skip
                expect = Expect::LiteralColour;
            }
        }
    }
    return true;
}

} // namespace qm
