#include <set>

#include <gtest/gtest.h>

#include "render/palette.h"

namespace qm {
namespace {

TEST(IconPalette, KnownEntries) {
    EXPECT_EQ(IconPalette[0], clBlack);
    EXPECT_EQ(IconPalette[1], 0x00F0F0F0u);
    EXPECT_EQ(IconPalette[15], 0x00303030u);
    EXPECT_EQ(IconPalette[127], 0x00000008u);
    EXPECT_EQ(IconPalette[232], 0x00FCFCFCu);
    EXPECT_EQ(IconPalette[252], 0x00FC780Cu);
    EXPECT_EQ(IconPalette[255], 0x000010B8u);
}

TEST(IconPalette, RepeatedColoursAndDistinctCount) {
    EXPECT_EQ(IconPalette[1], IconPalette[231]);
    EXPECT_EQ(IconPalette[32], 0x004C686Cu);
    EXPECT_EQ(IconPalette[32], IconPalette[63]);
    EXPECT_EQ(IconPalette[88], 0x0064A8D0u);
    EXPECT_EQ(IconPalette[88], IconPalette[96]);
    EXPECT_EQ(IconPalette[88], IconPalette[150]);
    const std::set<TColor> distinct(IconPalette.begin(), IconPalette.end());
    EXPECT_EQ(distinct.size(), 252u);
}

TEST(IconPalette, HighByteZeroAndNoWhite) {
    for (std::size_t i = 0; i < IconPalette.size(); ++i) {
        EXPECT_EQ(IconPalette[i] >> 24, 0u) << "index " << i;
        EXPECT_NE(IconPalette[i], clWhite) << "index " << i;
    }
}

// FNV-1a 64 over the 256 entries, each as four little-endian bytes. The
// expected value was computed once from the reference colour table of the
// icon format, separately from the table in palette.cpp, so a slip in any
// single digit shows here.
TEST(IconPalette, WholeTableChecksum) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const TColor colour : IconPalette) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (colour >> shift) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    }
    EXPECT_EQ(hash, 0xafced49018cc3d15ull);
}

} // namespace
} // namespace qm
