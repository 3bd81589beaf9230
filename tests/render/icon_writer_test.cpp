// The icon encoder: its command choice, and a round trip through the drawer.

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "render/icon_frame.h"
#include "render/palette.h"
#include "render/raster_canvas.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

using writer::IconSkip;
using Bytes = std::vector<std::uint8_t>;

// Tests the icon encoder three ways: EncodeIconRow's bytes for chosen rows, EncodeIcon's image
// drawn back by DrawIconFrame and compared with a canvas painted directly from the same rows, and
// EncodeRawIcon's header offsets. Repeat and Join build rows from pieces, and MixedRows makes long
// random rows that cross every command's length limit.
std::vector<int> Repeat(int pixel, int count) {
    return std::vector<int>(count, pixel);
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> row;
    for (const auto& part : parts) {
        row.insert(row.end(), part.begin(), part.end());
    }
    return row;
}

TEST(EncodeIconRow, ChoosesSkipsRunsAndLiterals) {
    struct Case {
        const char* name;
        std::vector<int> pixels;
        Bytes encoded;
    };
    // The expected bytes show the commands: 0x00 ends a row, 0x02 skips one pixel, 0x01 n skips n,
    // an even 2n (n of at least two) is a run of n in the next colour, and an odd 2n+1 precedes n
    // literal colours. Skips cap at 255 (300 becomes 255 then 45, 0x2D), runs and literals at 127,
    // and an unpainted tail emits nothing.
    const Case cases[] = {
        {"empty row", {}, {0x00}},
        {"only unpainted", Repeat(IconSkip, 5), {0x00}},
        {"single skip", {IconSkip, 3}, {0x02, 0x03, 0x03, 0x00}},
        {"skip count", {IconSkip, IconSkip, IconSkip, 3}, {0x01, 0x03, 0x03, 0x03, 0x00}},
        {"skip longer than 255",
         Join({Repeat(IconSkip, 300), {5}}),
         {0x01, 0xFF, 0x01, 0x2D, 0x03, 0x05, 0x00}},
        {"skip of 256 ends with skip one",
         Join({Repeat(IconSkip, 256), {5}}),
         {0x01, 0xFF, 0x02, 0x03, 0x05, 0x00}},
        {"run", {7, 7, 7}, {0x06, 0x07, 0x00}},
        {"run of black", {0, 0}, {0x04, 0x00, 0x00}},
        {"run of 127", Repeat(4, 127), {0xFE, 0x04, 0x00}},
        {"run of 128 leaves a literal", Repeat(4, 128), {0xFE, 0x04, 0x03, 0x04, 0x00}},
        {"run of 130", Repeat(4, 130), {0xFE, 0x04, 0x06, 0x04, 0x00}},
        {"literal stops at a repeat", {1, 2, 3, 4, 4}, {0x07, 0x01, 0x02, 0x03, 0x04, 0x04, 0x00}},
        {"literal stops at a skip",
         {1, 2, IconSkip, 3},
         {0x05, 0x01, 0x02, 0x02, 0x03, 0x03, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(writer::EncodeIconRow(c.pixels), c.encoded);
    }
}

TEST(EncodeIconRow, SplitsLongLiterals) {
    std::vector<int> pixels;
    for (int i = 0; i < 130; ++i) {
        pixels.push_back(i % 2 ? 1 : 2);
    }
    const Bytes encoded = writer::EncodeIconRow(pixels);
    // Alternating colours never repeat, so 130 of them split into literals of 127 (0xFF) and 3
    // (0x07 at index 128), plus the end byte: 133 bytes.
    ASSERT_EQ(encoded.size(), 1 + 127 + 1 + 3 + 1u);
    EXPECT_EQ(encoded[0], 0xFF);
    EXPECT_EQ(encoded[128], 0x07);
    EXPECT_EQ(encoded.back(), 0x00);
}

// Neither value is a palette index, and the encoder throws instead of encoding them.
TEST(EncodeIconRow, RejectsPixelsOutsideTheRange) {
    EXPECT_THROW(writer::EncodeIconRow({256}), std::invalid_argument);
    EXPECT_THROW(writer::EncodeIconRow({-2}), std::invalid_argument);
}

// Rows that exercise every command: long skips, long runs, long literals,
// black, and unpainted tails. Deterministic, different per frame.
std::vector<std::vector<int>> MixedRows(int seed, int rowCount) {
    // Xorshift32 with shifts 13, 17 and 5; the state must be nonzero, and the start plus seeds 0
    // to 8 keeps it so.
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(seed);
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < rowCount; ++r) {
        std::vector<int> row;
        const int pieces = static_cast<int>(next() % 6);
        for (int p = 0; p < pieces; ++p) {
            const int kind = static_cast<int>(next() % 4);
            // Only the first piece can reach 300 pixels, forcing split skips, runs and literals;
            // later ones stay at 40 or less, so a row spans at most 460 pixels.
            const int length = 1 + static_cast<int>(next() % (p == 0 ? 300 : 40));
            for (int i = 0; i < length; ++i) {
                if (kind == 0) {
                    row.push_back(IconSkip);
                } else if (kind == 1) {
                    row.push_back(static_cast<int>(next() % 256));
                } else if (kind == 2) {
                    row.push_back(0);
                } else {
                    // One colour per piece, so this kind encodes as runs.
                    row.push_back(200 + p);
                }
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(EncodeIcon, RoundTripsThroughTheDrawer) {
    std::array<writer::IconFrame, 9> frames;
    for (int k = 0; k < 9; ++k) {
        frames[k].Left = k * 3 - 10;
        frames[k].Top = k - 4;
        // Frame 9 reaches past row 50, so it is drawn from the origin's row.
        frames[k].Rows = MixedRows(k, k == 8 ? 60 : 5 + 4 * k);
    }
    const Bytes image = writer::EncodeIcon(frames);
    constexpr int X = 20;
    constexpr int Y = 6;
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k + 1);
        const writer::IconFrame& frame = frames[k];
        const int bottom = frame.Top + static_cast<int>(frame.Rows.size()) - 1;
        // Rows start at Y + 1 + Top unless the bottom row passes 50, then at Y + 1. Frame 1: Top
        // -4, bottom 0, first row 3; frame 9: Top 4, bottom 63, first row 7.
        const int firstRow = Y + (bottom > 50 ? 0 : frame.Top) + 1;

        // Columns reach at most 20 + 14 + 460 = 494 and rows 7 + 59 = 66, so neither canvas clips.
        RasterCanvas expected(600, 80);
        for (std::size_t r = 0; r < frame.Rows.size(); ++r) {
            for (std::size_t i = 0; i < frame.Rows[r].size(); ++i) {
                if (frame.Rows[r][i] != IconSkip) {
                    expected.SetPixel(X + frame.Left + static_cast<int>(i),
                                      firstRow + static_cast<int>(r),
                                      IconPalette[frame.Rows[r][i]]);
                }
            }
        }
        RasterCanvas drawn(600, 80);
        EXPECT_TRUE(DrawIconFrame(X, Y, k + 1, drawn, image));
        EXPECT_TRUE(drawn.Pixels() == expected.Pixels());
    }
}

TEST(EncodeRawIcon, WritesHeaderFieldsWhereTheDrawerReadsThem) {
    // One frame but a claimed count of 8: the header stores the given count.
    const Bytes image = writer::EncodeRawIcon({{-2, 7, 9, {0xAA}}}, 8);
    ASSERT_EQ(image.size(), 80 + 24 + 1u);
    EXPECT_EQ(ReadU32LE(&image[4]), 8u);
    EXPECT_EQ(ReadU32LE(&image[8]), 80u);
    EXPECT_EQ(ReadU32LE(&image[16]), 0u); // entries without a frame
    // The 24-byte frame header after the 80-byte one holds Left at 8, Top at 12 and Bottom at 20,
    // signed; row data follows.
    EXPECT_EQ(ReadS32LE(&image[80 + 8]), -2);
    EXPECT_EQ(ReadS32LE(&image[80 + 12]), 7);
    EXPECT_EQ(ReadS32LE(&image[80 + 20]), 9);
    EXPECT_EQ(image.back(), 0xAA);
    // Ten frames exceed the nine table entries.
    EXPECT_THROW(writer::EncodeRawIcon(std::vector<writer::RawFrame>(10)), std::invalid_argument);
}

} // namespace
} // namespace qm
