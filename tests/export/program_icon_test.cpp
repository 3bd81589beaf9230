// The program's icon: every pixel of the drawing, its sizes (whole
// multiples repeat pixels, half averages blocks, others sample between
// centres) and the Windows icon file that holds four of them as PNG.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "data/bytes.h"
#include "export/png_codec.h"
#include "export/program_icon.h"

namespace qm {
namespace {

// One letter a pixel: . navy, s silver, g grey, k black, W white, Y yellow.
const char* const Drawing[32] = {
    "................................", "................................",
    "............................W...", "..........................WYY...",
    ".......................WWWY.....", ".....................WWWWYW.....",
    "....................WWWYYW......", "...................WWWYWW.......",
    "..................WWWYWW........", ".................WWYYWW.........",
    "................WWYWW...........", "...............WWYWW............",
    "..............WYYW..............", ".............WYWW...............",
    ".............Y..................", ".........ggYYgggggg.............",
    ".........gYggggggggggggggggg....", ".........Ygggggggggggggggggg....",
    "........Ygggggggggg.............", ".........gggggggggg.............",
    "....ssssssssssssssssssssss......", "....ssssssssssssssssssssss......",
    "....ssssssssssssssssssssss......", "....ssssssssssssssssssssss......",
    "....ssssssssssssssssssssss......", "....ssssssssssssssssssssss......",
    ".....kkkkkkkkkkkkkkkkkkkk.......", ".....kkkkkkkkkkkkkkkkkkkk.......",
    "................................", "................................",
    "................................", "................................",
};

// Letters map to opaque colours, and any letter not listed, '.' included, falls to navy (0, 0,
// 128), so a stray character in the drawing would read as background.
PngColour ColourOf(char letter) {
    switch (letter) {
    case 's':
        return {192, 192, 192, 255};
    case 'g':
        return {128, 128, 128, 255};
    case 'k':
        return {0, 0, 0, 255};
    case 'W':
        return {255, 255, 255, 255};
    case 'Y':
        return {255, 255, 0, 255};
    default:
        return {0, 0, 128, 255};
    }
}

// Pixels are stored row by row at four bytes each, so (x, y) starts at byte (y * Size + x) * 4;
// for example (1, 2) on the 32-pixel icon starts at byte 260. Callers must keep x and y below
// Size.
PngColour At(const ProgramIconPicture& icon, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * icon.Size + x) * 4;
    return {icon.Rgba[at], icon.Rgba[at + 1], icon.Rgba[at + 2], icon.Rgba[at + 3]};
}

TEST(ProgramIcon, EveryPixelOfTheDrawing) {
    const ProgramIconPicture icon = ProgramIcon();
    ASSERT_EQ(icon.Size, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The streamed coordinates name the first pixel that differs from its letter.
            EXPECT_EQ(At(icon, x, y), ColourOf(Drawing[y][x])) << x << ", " << y;
        }
    }
}

TEST(ProgramIcon, Sizes) {
    const ProgramIconPicture icon = ProgramIcon();
    // Each enlarged pixel must copy its source pixel at (x / factor, y / factor); for example, at
    // factor 4, pixel (9, 5) comes from (2, 1). Mismatches are counted, so a failure reports once
    // per factor.
    for (const int factor : {2, 4, 8}) {
        const ProgramIconPicture big = ProgramIconOfSize(32 * factor);
        ASSERT_EQ(big.Size, 32 * factor);
        int wrong = 0;
        for (int y = 0; y < big.Size; ++y) {
            for (int x = 0; x < big.Size; ++x) {
                wrong += At(big, x, y) != At(icon, x / factor, y / factor);
            }
        }
        EXPECT_EQ(wrong, 0) << factor;
    }
    // Half: block (26, 2) holds navy, navy, white and yellow.
    const ProgramIconPicture half = ProgramIconOfSize(16);
    // Block columns 26-27, rows 2-3 sum to 510 in red and green and 511 in blue over four pixels,
    // giving 127.5 and 127.75, which are expected as 0x7F and 0x80.
    EXPECT_EQ(At(half, 13, 1), (PngColour{0x7F, 0x7F, 0x80, 255}));
    // Block columns 20-21, rows 4-5 hold three navy and one white: red 255 / 4 and blue (3 * 128 +
    // 255) / 4 are expected as 0x40 and 0xA0.
    EXPECT_EQ(At(half, 10, 2), (PngColour{0x40, 0x40, 0xA0, 255})); // one white of four
    EXPECT_EQ(At(half, 0, 0), ColourOf('.'));
    // Columns 10-11, rows 22-23 lie wholly inside the silver hull, so averaging changes nothing.
    EXPECT_EQ(At(half, 5, 11), ColourOf('s'));
    // One and a half: the hull's left edge lies a sixth and five sixths of
    // the way from navy to silver.
    const ProgramIconPicture larger = ProgramIconOfSize(48);
    // At 1.5 times, centre 5.5 maps to source 5.5 / 1.5 - 0.5 = 3.17, a sixth from navy column 3
    // toward silver column 4: red 192 / 6 = 32, blue 128 + 64 / 6 ≈ 139. Row 34 maps to 22.5,
    // between two silver rows.
    EXPECT_EQ(At(larger, 5, 34), (PngColour{32, 32, 139, 255}));
    // Centre 6.5 maps to 3.83, five sixths of the way: red 160, blue about 181.
    EXPECT_EQ(At(larger, 6, 34), (PngColour{160, 160, 181, 255}));
    // Centre 7.5 maps to 4.5, between two silver columns.
    EXPECT_EQ(At(larger, 7, 34), ColourOf('s'));
    EXPECT_THROW(ProgramIconOfSize(0), std::invalid_argument);
}

TEST(ProgramIcon, DrawnAtALargeSizeItIsNoBlockyCopyButTheSameDrawing) {
    EXPECT_EQ(ProgramIconDrawnAt(32).Rgba, ProgramIcon().Rgba);
    const ProgramIconPicture icon = ProgramIcon();
    const ProgramIconPicture big = ProgramIconDrawnAt(256);
    ASSERT_EQ(big.Size, 256);
    int mixedBlocks = 0;
    int sameBlocks = 0;
    for (int by = 0; by < 32; ++by) {
        for (int bx = 0; bx < 32; ++bx) {
            bool mixed = false;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const PngColour colour = At(big, 8 * bx + x, 8 * by + y);
                    // A block counts as mixed once any pixel differs from its top-left pixel.
                    mixed = mixed || !(colour == At(big, 8 * bx, 8 * by));
                    // Only the drawing's flat colours, nothing blended.
                    bool known = false;
                    for (const char letter : std::string(".sgkWY")) {
                        known = known || colour == ColourOf(letter);
                    }
                    // ASSERT stops at the first blended pixel instead of reporting thousands.
                    ASSERT_TRUE(known) << 8 * bx + x << "," << 8 * by + y;
                }
            }
            mixedBlocks += mixed;
            // The centre of each 8 by 8 block is compared with the drawing pixel it stands for.
            sameBlocks += At(big, 8 * bx + 4, 8 * by + 4) == At(icon, bx, by);
        }
    }
    // The slanted edges cut through blocks; everything else is the drawing.
    EXPECT_GT(mixedBlocks, 20);
    // 32 * 32 * 9 / 10 is 921 in integer arithmetic, so at least 922 of the 1024 block centres
    // must match.
    EXPECT_GT(sameBlocks, 32 * 32 * 9 / 10);
    // DrawnAt refuses 48, though ProgramIconOfSize accepts it.
    EXPECT_THROW(ProgramIconDrawnAt(48), std::invalid_argument);
}

TEST(ProgramIcon, ThePngAndTheIconFile) {
    const DecodedPng png = DecodePng(ProgramIconPng(32));
    ASSERT_EQ(png.Width, 32);
    const ProgramIconPicture icon = ProgramIcon();
    EXPECT_EQ(png.Rgba, icon.Rgba);

    const int sizes[] = {16, 32, 48, 256};
    const std::vector<std::uint8_t> ico = ProgramIconIco(sizes);
    // The directory is a 6-byte header followed by one 16-byte entry per image, 70 bytes for four
    // images.
    ASSERT_GE(ico.size(), 6u + 16 * 4);
    EXPECT_EQ(ReadU16LE(&ico[0]), 0); // reserved
    EXPECT_EQ(ReadU16LE(&ico[2]), 1); // an icon
    ASSERT_EQ(ReadU16LE(&ico[4]), 4);
    // The images must follow the directory packed in entry order: each offset equals the previous
    // image's end, and the last must end at the file's end.
    std::uint32_t next = 6 + 16 * 4;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::uint8_t* entry = &ico[6 + 16 * static_cast<std::size_t>(i)];
        // A width or height byte of 0 stands for 256, since a byte cannot hold it.
        EXPECT_EQ(entry[0], sizes[i] == 256 ? 0 : sizes[i]);
        EXPECT_EQ(entry[1], sizes[i] == 256 ? 0 : sizes[i]);
        EXPECT_EQ(ReadU16LE(entry + 4), 1);  // planes
        EXPECT_EQ(ReadU16LE(entry + 6), 32); // bits per pixel
        const std::uint32_t length = ReadU32LE(entry + 8);
        const std::uint32_t offset = ReadU32LE(entry + 12);
        EXPECT_EQ(offset, next);
        // The length is bounded by the bytes after the offset, so the decoded span stays inside
        // the file.
        ASSERT_LE(length, ico.size() - offset);
        const DecodedPng image = DecodePng({ico.data() + offset, length});
        EXPECT_EQ(image.Width, sizes[i]);
        EXPECT_EQ(image.Rgba,
                  (sizes[i] == 256 ? ProgramIconDrawnAt(256) : ProgramIconOfSize(sizes[i])).Rgba);
        next = offset + length;
    }
    EXPECT_EQ(next, ico.size());
}

} // namespace
} // namespace qm
