/*
 * Turns painted icon views into one-byte colour indices. A single ColourIndex, built on first use,
 * numbers each distinct palette colour and silver in order of first appearance, and serves as both
 * the StripColours table and the lookup. IconStripPainter repaints its one cell canvas for each
 * view, then writes the cell's pixels through that lookup into the caller's buffer, enlarged by
 * scale.
 */
#include "export/icon_strip.h"

#include <algorithm>
#include <vector>

#include "render/palette.h"

namespace qm {

namespace {

// Colour -> index in StripColours, by open addressing over a table four
// times the colours' number; built once.
class ColourIndex {
public:
    ColourIndex() {
        for (int c = 0; c < 256; ++c) {
            Add(IconPalette[c]);
        }
        Add(clSilver);
    }
    std::uint8_t Of(TColor colour) const {
        // The background fill has its high byte set, so it is never in the table; it maps to the
        // index just past the last colour.
        if (colour == StripBackground) {
            return static_cast<std::uint8_t>(Table.Background());
        }
        for (std::size_t slot = Hash(colour);; slot = (slot + 1) % Slots) {
            if (used_[slot] && keys_[slot] == colour) {
                return values_[slot];
            }
            if (!used_[slot]) {
                return 0; // cannot happen: every pixel comes from the palette or silver
            }
        }
    }
    StripColourTable Table;

private:
    static constexpr std::size_t Slots = 1024;
    static std::size_t Hash(TColor colour) { return (colour * 2654435761u >> 16) % Slots; }
    // Linear probing: a colour already present keeps its first index, so equal palette entries
    // share one.
    void Add(TColor colour) {
        std::size_t slot = Hash(colour);
        for (; used_[slot]; slot = (slot + 1) % Slots) {
            if (keys_[slot] == colour) {
                return;
            }
        }
        used_[slot] = true;
        keys_[slot] = colour;
        values_[slot] = static_cast<std::uint8_t>(Table.Count);
        Table.Colours[Table.Count++] = colour;
    }
    std::array<TColor, Slots> keys_{};
    std::array<std::uint8_t, Slots> values_{};
    std::array<bool, Slots> used_{};
};

const ColourIndex& Index() {
    // A function-local static, so the table is built once, on first call, even when several
    // threads call.
    static const ColourIndex index;
    return index;
}

} // namespace

const StripColourTable& StripColours() {
    return Index().Table;
}

bool IconStripPainter::Paint(ByteSpan image, int scale, std::uint8_t* out, std::size_t stride,
                             FrameReport* report, int firstFrame, int frames) {
    const ColourIndex& index = Index();
    const TRect whole{0, 0, IconCellWidth, IconCellHeight};
    bool drawn = true;
    for (int frame = firstFrame; frame < firstFrame + frames; ++frame) {
        // Every view starts from a freshly filled cell, so nothing of the previous view shows
        // through.
        cell_.SetBrushColor(StripBackground);
        cell_.FillRect(whole);
        FrameReport frameReport;
        if (!DrawIconFrame(IconOriginX, IconOriginY, frame, cell_, image, &frameReport)) {
            drawn = false;
            // A refused view still goes through the conversion below, as plain background; report
            // keeps the last refusal.
            if (report) {
                *report = frameReport;
            }
        }
        const std::vector<TColor>& pixels = cell_.Pixels();
        const std::size_t cellLeft =
            static_cast<std::size_t>(frame - firstFrame) * IconCellWidth * scale;
        // Most pixels repeat the one before (background, runs): look each
        // colour up once.
        TColor last = StripBackground;
        std::uint8_t lastIndex = index.Of(StripBackground);
        for (int y = 0; y < IconCellHeight; ++y) {
            std::uint8_t* row = out + static_cast<std::size_t>(y) * scale * stride + cellLeft;
            const TColor* source = &pixels[static_cast<std::size_t>(y) * IconCellWidth];
            std::uint8_t* dst = row;
            for (int x = 0; x < IconCellWidth; ++x) {
                if (source[x] != last) {
                    last = source[x];
                    lastIndex = index.Of(last);
                }
                // Each source pixel fills scale bytes of the first output row, and the rows after
                // it are copies: with scale 3, source row y becomes output rows 3y to 3y + 2.
                for (int k = 0; k < scale; ++k) {
                    *dst++ = lastIndex;
                }
            }
            for (int k = 1; k < scale; ++k) {
                std::copy(row, row + IconCellWidth * scale, row + k * stride);
            }
        }
    }
    return drawn;
}

} // namespace qm
