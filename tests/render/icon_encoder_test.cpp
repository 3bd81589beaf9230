// The icon image writer: shortest rows, frames placed where the drawer puts
// them, errors for frames the format cannot hold, and round trips through
// the drawer.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "render/icon_encoder.h"
#include "render/icon_frame.h"
#include "render/palette.h"
#include "render/raster_canvas.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

using Bytes = std::vector<std::uint8_t>;
// U marks an unpainted pixel in every pixel vector below. Rows need no bytes for trailing U
// pixels, and skips cover the inner ones.
constexpr int U = UnpaintedPixel;

std::vector<int> Repeat(int pixel, int count) {
    return std::vector<int>(static_cast<std::size_t>(count), pixel);
}

// Shortest encoding by an independent search: every command the format has,
// tried at every position, skips of 0 included.
std::size_t ShortestRow(const std::vector<int>& row) {
    // Trailing unpainted pixels cost nothing, so the search ends at the last painted pixel. For
    // 256 U pixels, last is 0 and the result is just the end byte, 1, matching the "skip 255 then
    // skip one" case.
    std::size_t last = row.size();
    while (last > 0 && row[last - 1] == U) {
        --last;
    }
    // best[j] is the fewest bytes that encode pixels [0, j); SIZE_MAX marks a position not yet
    // reached. Each command only moves forward, so one left-to-right pass settles every entry.
    std::vector<std::size_t> best(last + 1, SIZE_MAX);
    best[0] = 0;
    for (std::size_t i = 0; i < last; ++i) {
        // Skipping unreached positions keeps best[i] + bytes from overflowing SIZE_MAX.
        if (best[i] == SIZE_MAX) {
            continue;
        }
        // Lowers best[to] if reaching it through position i with one more command is cheaper;
        // targets past the last painted pixel are ignored.
        const auto offer = [&](std::size_t to, std::size_t bytes) {
            if (to <= last) {
                best[to] = std::min(best[to], best[i] + bytes);
            }
        };
        // Skip commands cover 1 to 255 unpainted pixels and cost 1 byte for a single pixel, 2
        // bytes otherwise.
        for (std::size_t s = 1; s <= 255 && i + s <= last && row[i + s - 1] == U; ++s) {
            offer(i + s, s == 1 ? 1 : 2);
        }
        // A literal of up to 127 painted pixels costs a header byte plus one byte per pixel; a run
        // of 2 to 127 equal pixels costs 2 bytes. The first-and-last comparison only avoids the
        // full equality scan when it cannot succeed.
        for (std::size_t n = 1; n <= 127 && i + n <= last && row[i + n - 1] != U; ++n) {
            offer(i + n, 1 + n);
            if (n >= 2 && row[i + n - 1] == row[i]) {
                bool equal = true;
                for (std::size_t k = i; k < i + n; ++k) {
                    equal = equal && row[k] == row[i];
                }
                if (equal) {
                    offer(i + n, 2);
                }
            }
        }
    }
    // An empty row thus costs 1 byte. For {U, 0, 0, 0}: skip one is 1 byte, a run of three is 2
    // bytes, plus the end byte gives 4.
    return best[last] + 1; // the end of the row
}

// A frame image with one frame holding rowData at (left, top, bottom).
Bytes OneRowImage(const Bytes& rowData) {
    return writer::EncodeRawIcon({{0, 0, 0, rowData}});
}

// What the drawer paints of one row at (0, 1), as pixels.
std::vector<int> DrawnRow(const Bytes& rowData, int width) {
    constexpr TColor Background = 0x00FF00FF; // no palette colour
    RasterCanvas canvas(width, 3, Background);
    // Draws frame 1 with its origin at the canvas corner. The pixels are then read back from
    // canvas row 1.
    EXPECT_TRUE(DrawIconFrame(0, 0, 1, canvas, OneRowImage(rowData)));
    std::vector<int> row;
    for (int x = 0; x < width; ++x) {
        const TColor c = canvas.Pixel(x, 1);
        int pixel = U;
        // Reverse palette lookup: the first index whose colour matches wins. Pixels left at the
        // background colour skip the loop and stay U.
        for (int i = 0; i < 256 && c != Background; ++i) {
            if (IconPalette[static_cast<std::size_t>(i)] == c) {
                pixel = i;
                break;
            }
        }
        row.push_back(pixel);
    }
    return row;
}

TEST(IconEncoderRow, WritesTheFewestBytes) {
    struct Case {
        const char* name;
        std::vector<int> pixels;
        Bytes encoded;
    };
    // Each expected encoding is also checked against the independent search, so it is known to be
    // shortest. For {1, 4, 4, 2}, one literal costs 5 + 1 = 6 bytes, while literal, run, literal
    // and end cost 2 + 2 + 2 + 1 = 7. For {1, 2, 5, 5, 5, 3, 4}, one literal of seven would also
    // cost 9 bytes, so that case fixes the encoder's choice on a tie.
    const Case cases[] = {
        {"empty", {}, {0x00}},
        {"a repeat inside a literal", {1, 4, 4, 2}, {0x09, 0x01, 0x04, 0x04, 0x02, 0x00}},
        {"literal of one", {9}, {0x03, 0x09, 0x00}},
        {"run of two", {9, 9}, {0x04, 0x09, 0x00}},
        {"skip one, then a run", {U, 0, 0, 0}, {0x02, 0x06, 0x00, 0x00}},
        {"skip 255 then skip one", Repeat(U, 256), {0x00}},
        {"a three-run between literals splits them",
         {1, 2, 5, 5, 5, 3, 4},
         {0x05, 0x01, 0x02, 0x06, 0x05, 0x05, 0x03, 0x04, 0x00}},
        {"run of 254 is two runs", Repeat(7, 254), {0xFE, 0x07, 0xFE, 0x07, 0x00}},
        {"colour 255", {255, 255, 255}, {0x06, 0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeIconRow(c.pixels), c.encoded);
        EXPECT_EQ(EncodeIconRow(c.pixels).size(), ShortestRow(c.pixels));
    }
}

TEST(IconEncoderRow, RefusesPixelsThatAreNoColour) {
    // 256 lies past the last palette index, and -2 is neither a palette index nor U.
    EXPECT_THROW(EncodeIconRow(std::vector<int>{256}), EIconEncodeError);
    EXPECT_THROW(EncodeIconRow(std::vector<int>{-2}), EIconEncodeError);
}

// Xorshift with shifts 13, 17 and 5. A fixed non-zero seed gives the same rows on every run; a
// zero state would stay zero.
std::uint32_t NextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Rows of stretches: unpainted, equal colours, few colours, any colours.
std::vector<int> RandomRow(std::uint32_t& state, int maxLength) {
    // Builds 0 to 6 pieces, each 1 to maxLength pixels long, so rows may be empty. With maxLength
    // 300, a row can reach 1800 pixels, enough to cross the 255-pixel skip and 127-pixel literal
    // and run limits.
    std::vector<int> row;
    const int pieces = static_cast<int>(NextRandom(state) % 7);
    for (int p = 0; p < pieces; ++p) {
        const int kind = static_cast<int>(NextRandom(state) % 4);
        const int length =
            1 + static_cast<int>(NextRandom(state) % static_cast<unsigned>(maxLength));
        const int colour = static_cast<int>(NextRandom(state) % 256);
        for (int i = 0; i < length; ++i) {
            switch (kind) {
            case 0:
                row.push_back(U);
                break;
            case 1:
                row.push_back(colour);
                break;
            case 2:
                // Kind 2 mixes a single colour with colour 3, giving short runs broken by single
                // pixels.
                row.push_back(static_cast<int>(NextRandom(state) % 2) ? colour : 3);
                break;
            default:
                row.push_back(static_cast<int>(NextRandom(state) % 256));
            }
        }
    }
    return row;
}

TEST(IconEncoderRow, RandomRowsAreShortestAndDrawAsGiven) {
    std::uint32_t state = 12345;
    for (int n = 0; n < 400; ++n) {
        SCOPED_TRACE(n);
        // Odd n gives short pieces, even n long ones.
        const std::vector<int> row = RandomRow(state, n % 2 ? 12 : 300);
        const Bytes encoded = EncodeIconRow(row);
        EXPECT_EQ(encoded.size(), ShortestRow(row));
        std::vector<int> drawn = DrawnRow(encoded, static_cast<int>(row.size()) + 2);
        // The canvas is drawn two pixels wider than the row; the extra pixels are cut off before
        // the comparison.
        drawn.resize(row.size());
        // Colours the palette holds twice come back as their lowest index.
        std::vector<int> shown = row;
        for (int& pixel : shown) {
            // Maps each pixel to the first palette index holding the same colour, as DrawnRow's
            // lookup does. Index 0 and U are left alone. After one replacement, no earlier index
            // matches, so the loop ends.
            while (pixel > 0 && pixel != U &&
                   std::find(IconPalette.begin(), IconPalette.begin() + pixel,
                             IconPalette[static_cast<std::size_t>(pixel)]) !=
                       IconPalette.begin() + pixel) {
                pixel = static_cast<int>(std::find(IconPalette.begin(), IconPalette.end(),
                                                   IconPalette[static_cast<std::size_t>(pixel)]) -
                                         IconPalette.begin());
            }
        }
        EXPECT_EQ(drawn, shown);
    }
}

// The encoder must never exceed a simple greedy scan, computed here byte for byte.
TEST(IconEncoderRow, NeverLongerThanTheSimpleScan) {
    // The scan the demo generator used before: runs wherever two equal
    // colours meet, literals elsewhere, skips for unpainted pixels.
    const auto scanLength = [](const std::vector<int>& row) {
        std::size_t last = row.size();
        while (last > 0 && row[last - 1] == U) {
            --last;
        }
        // Starts at 1 for the row's end byte.
        std::size_t bytes = 1;
        std::size_t i = 0;
        const auto repeat = [&](std::size_t at) {
            std::size_t end = at + 1;
            while (end < last && row[end] == row[at]) {
                ++end;
            }
            return end - at;
        };
        while (i < last) {
            const std::size_t r = repeat(i);
            if (row[i] == U) {
                // A stretch of r unpainted pixels costs 2 bytes per full 255, plus 0, 1 or 2 bytes
                // for the remainder. For r = 300, that is 2 + 2 = 4 bytes.
                bytes += 2 * (r / 255) + (r % 255 == 0 ? 0 : r % 255 == 1 ? 1 : 2);
                i += r;
            } else if (r >= 2) {
                bytes += 2;
                // A run takes at most 127 pixels; the rest of a longer run becomes the next
                // command.
                i += std::min<std::size_t>(r, 127);
            } else {
                std::size_t end = i;
                // A literal grows until it holds 127 pixels, meets an unpainted pixel, or reaches
                // a pixel that starts a run of two or more.
                while (end < last && end - i < 127 && row[end] != U &&
                       (end == i || repeat(end) < 2)) {
                    ++end;
                }
                bytes += 1 + (end - i);
                i = end;
            }
        }
        return bytes;
    };
    std::uint32_t state = 777;
    for (int n = 0; n < 300; ++n) {
        const std::vector<int> row = RandomRow(state, 40);
        EXPECT_LE(EncodeIconRow(row).size(), scanLength(row));
    }
}

TEST(IconEncoderPlacement, ChoosesFieldsTheDrawerPlacesAsGiven) {
    struct Case {
        int top;
        int bottom;
        std::int32_t frameTop;
        std::int32_t frameBottom;
        int firstRow;
        int rowCount;
    };
    // Each case reads top, bottom, frame Top, frame Bottom, FirstRow, RowCount. Top and Bottom are
    // one less than the first and last stored rows, and RowCount spans them. A frame ending past
    // row 51 below the origin is stored from row 1: 40..60 becomes rows 1 to 60, Top 0, Bottom 59,
    // 60 rows. 51..51 keeps its single row.
    const Case cases[] = {
        {1, 1, 0, 0, 1, 1},     {1, 44, 0, 43, 1, 44},
        {-5, 3, -6, 2, -5, 9},  {-5, 51, -6, 50, -5, 57},
        {0, 0, -1, -1, 0, 1},   {51, 51, 50, 50, 51, 1},
        {1, 52, 0, 51, 1, 52},  {40, 60, 0, 59, 1, 60},
        {52, 52, 0, 51, 1, 52}, {-300, -200, -301, -201, -300, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + ".." + std::to_string(c.bottom));
        const FramePlacement p = PlaceFrame(1, 3, c.top, c.bottom);
        EXPECT_EQ(p.Left, 3);
        EXPECT_EQ(p.Top, c.frameTop);
        EXPECT_EQ(p.Bottom, c.frameBottom);
        EXPECT_EQ(p.FirstRow, c.firstRow);
        EXPECT_EQ(p.RowCount, c.rowCount);
    }
}

TEST(IconEncoderPlacement, RefusesFramesFromTheOriginRowToPastRow51) {
    // Each pair starts at or above the origin's row and ends past row 51, so no placement holds
    // it.
    for (const auto& [top, bottom] :
         std::vector<std::pair<int, int>>{{0, 52}, {-1, 52}, {-9, 80}}) {
        try {
            PlaceFrame(4, 0, top, bottom);
            ADD_FAILURE() << top << ".." << bottom << " was placed";
        } catch (const EIconEncodeError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("frame 4 cannot be placed"), std::string::npos) << message;
            EXPECT_NE(message.find("51 rows below the origin"), std::string::npos) << message;
        }
    }
}

// Pixels are row-major, width × height, all unpainted until a test paints them.
FramePixels EmptyFrame(int width, int height, int originX, int originY) {
    FramePixels frame;
    frame.Width = width;
    frame.Height = height;
    frame.OriginX = originX;
    frame.OriginY = originY;
    frame.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), U);
    return frame;
}

// Draws frame k of image and checks every pixel against the frame's own.
void ExpectDrawsAsGiven(const Bytes& image, int k, const FramePixels& frame) {
    constexpr TColor Background = 0x00FF00FF;
    // The canvas holds the frame's pixels with a margin, the origin at (X, Y).
    constexpr int Margin = 4;
    // Shifting the origin by the margin puts frame pixel (c, r) at canvas (c + Margin, r + Margin)
    // on both canvases. Comparing whole canvases also catches pixels drawn outside the frame
    // within the margin.
    const int X = frame.OriginX + Margin;
    const int Y = frame.OriginY + Margin;
    RasterCanvas drawn(frame.Width + 2 * Margin, frame.Height + 2 * Margin, Background);
    RasterCanvas expected(frame.Width + 2 * Margin, frame.Height + 2 * Margin, Background);
    for (int r = 0; r < frame.Height; ++r) {
        for (int c = 0; c < frame.Width; ++c) {
            if (frame.At(c, r) != U) {
                expected.SetPixel(c + Margin, r + Margin,
                                  IconPalette[static_cast<std::size_t>(frame.At(c, r))]);
            }
        }
    }
    ASSERT_TRUE(DrawIconFrame(X, Y, k, drawn, image));
    EXPECT_TRUE(drawn.Pixels() == expected.Pixels()) << "frame " << k;
}

TEST(IconEncoderImage, RandomFramesDrawAsGiven) {
    std::uint32_t state = 99;
    int placed = 0;
    int refused = 0;
    for (int n = 0; n < 60; ++n) {
        SCOPED_TRACE(n);
        std::array<FramePixels, 9> frames;
        bool placeable = true;
        for (int k = 0; k < 9; ++k) {
            const int width = 1 + static_cast<int>(NextRandom(state) % 90);
            // Some tall: past row 51 below the origin.
            const int height = 1 + static_cast<int>(NextRandom(state) % (k == 3 ? 120 : 50));
            // Origins inside, right of and below the cell, so pixels lie left of and above it.
            const int originX = static_cast<int>(NextRandom(state) % 140) - 20;
            const int originY = static_cast<int>(NextRandom(state) % 90) - 20;
            frames[k] = EmptyFrame(width, height, originX, originY);
            // About one frame in seven stays empty.
            const bool empty = NextRandom(state) % 7 == 0;
            int minRow = INT_MAX;
            int maxRow = INT_MIN;
            for (int r = 0; r < height && !empty; ++r) {
                std::vector<int> row = RandomRow(state, 30);
                row.resize(static_cast<std::size_t>(width), U);
                std::copy(row.begin(), row.end(),
                          frames[k].Pixels.begin() + static_cast<std::ptrdiff_t>(r) * width);
                if (std::any_of(row.begin(), row.end(), [](int p) { return p != U; })) {
                    // Rows are counted from the origin. Painted rows that both start above row 1
                    // and end past row 51 make the image unplaceable, the same rule PlaceFrame
                    // refuses.
                    minRow = std::min(minRow, r - originY);
                    maxRow = std::max(maxRow, r - originY);
                }
            }
            if (maxRow > 51 && minRow < 1) {
                placeable = false;
            }
        }
        if (!placeable) {
            EXPECT_THROW(EncodeIconImage(frames), EIconEncodeError);
            ++refused;
            continue;
        }
        const Bytes image = EncodeIconImage(frames);
        ++placed;
        for (int k = 0; k < 9; ++k) {
            ExpectDrawsAsGiven(image, k + 1, frames[k]);
        }
    }
    // Both branches must be taken often enough for the loop to test anything.
    EXPECT_GT(placed, 20);
    EXPECT_GT(refused, 0);
}

TEST(IconEncoderImage, AllColoursTallAndEmptyFrames) {
    std::array<FramePixels, 9> frames;
    for (FramePixels& frame : frames) {
        frame = EmptyFrame(1, 1, 0, 0); // nothing painted
    }
    // Every colour once, in a 16 x 16 square above and left of the origin.
    frames[0] = EmptyFrame(16, 16, 20, 30);
    for (int i = 0; i < 256; ++i) {
        frames[0].Pixels[static_cast<std::size_t>(i)] = i;
    }
    // 120 rows from row 1 below the origin: drawn from the origin's row.
    frames[1] = EmptyFrame(3, 121, 0, 0);
    for (int r = 1; r <= 120; ++r) {
        frames[1].Pixels[static_cast<std::size_t>(r) * 3 + static_cast<std::size_t>(r % 3)] = r;
    }
    // Rows 40 to 70 only: leading empty rows fill the gap to the origin.
    frames[2] = EmptyFrame(2, 71, 0, 0);
    for (int r = 40; r <= 70; ++r) {
        frames[2].Pixels[static_cast<std::size_t>(r) * 2] = 200;
    }
    // Exactly at the origin's row and row 51: the farthest a frame from there reaches.
    frames[3] = EmptyFrame(1, 52, 0, 0);
    frames[3].Pixels[0] = 5;
    frames[3].Pixels[51] = 6;
    const Bytes image = EncodeIconImage(frames);
    for (int k = 0; k < 9; ++k) {
        ExpectDrawsAsGiven(image, k + 1, frames[k]);
    }
    // An empty frame stores no rows.
    const std::size_t emptyFrame = ReadU32LE(&image[8 * 5]);
    EXPECT_LT(ReadS32LE(&image[emptyFrame + 20]), ReadS32LE(&image[emptyFrame + 12]));
    // Frame 3: 70 stored rows, the first 39 empty.
    const std::size_t third = ReadU32LE(&image[8 * 3]);
    // Frame 3 is stored from row 1 to row 70, hence Top 0 and Bottom 69. Rows 1 to 39 are empty
    // and cost one end byte each.
    EXPECT_EQ(ReadS32LE(&image[third + 12]), 0);
    EXPECT_EQ(ReadS32LE(&image[third + 20]), 69);
    for (std::size_t r = 0; r < 39; ++r) {
        EXPECT_EQ(image[third + 24 + r], 0);
    }
}

TEST(IconEncoderImage, EqualFramesShareTheirBytes) {
    std::array<FramePixels, 9> frames;
    for (FramePixels& frame : frames) {
        // Nine equal frames, each a run of four over a row of U, 2, 3, U.
        frame = EmptyFrame(4, 2, 1, 1);
        frame.Pixels = {1, 1, 1, 1, U, 2, 3, U};
    }
    const Bytes image = EncodeIconImage(frames);
    // One frame: its header, a run of four and its end, skip-one, a literal of two and its end.
    EXPECT_EQ(image.size(), 80u + 24 + 3 + 5);
    for (int k = 1; k <= 9; ++k) {
        // Every table entry points to the single copy at byte 80, right after the ten 8-byte
        // slots.
        EXPECT_EQ(ReadU32LE(&image[8 * static_cast<std::size_t>(k)]), 80u);
        ExpectDrawsAsGiven(image, k, frames[static_cast<std::size_t>(k - 1)]);
    }
}

TEST(IconEncoderImage, KeepsTheUnusedFields) {
    IconUnusedFields unused;
    unused.Header = 0xDEADBEEF;
    // Distinct values per frame and per word, so a swapped or dropped field would fail the
    // comparison.
    for (std::uint32_t k = 0; k < 9; ++k) {
        unused.TableSecond[k] = 0x1000 + k;
        unused.FrameWords[k] = {0x2000 + k, 0x3000 + k, 0x4000 + k};
    }
    std::array<FramePixels, 9> frames;
    for (FramePixels& frame : frames) {
        frame = EmptyFrame(2, 2, 0, 0);
        frame.Pixels = {U, 7, 8, U};
    }
    const Bytes image = EncodeIconImage(frames, unused);
    EXPECT_EQ(ReadIconUnusedFields(image), unused);
    for (int k = 0; k < 9; ++k) {
        ExpectDrawsAsGiven(image, k + 1, frames[static_cast<std::size_t>(k)]);
    }
    // Shorter than its table: what is there, 0 for the rest.
    const IconUnusedFields partial = ReadIconUnusedFields(ByteSpan(image.data(), 6));
    EXPECT_EQ(partial.Header, 0xDEADBEEFu);
    EXPECT_EQ(partial.TableSecond[0], 0u);
}

TEST(IconEncoderImage, NamesTheFrameItCannotEncode) {
    std::array<FramePixels, 9> frames;
    for (FramePixels& frame : frames) {
        frame = EmptyFrame(1, 1, 0, 0);
    }
    // The origin sits two rows down, so pixel row 0 lies 2 rows above the origin and row 59 lies
    // 57 below. The frame spans past row 51 from above row 1, and the error names it as frame 7,
    // counted from 1.
    frames[6] = EmptyFrame(1, 60, 0, 2);
    frames[6].Pixels[0] = 1;  // two rows above the origin
    frames[6].Pixels[59] = 1; // 57 rows below it
    try {
        EncodeIconImage(frames);
        ADD_FAILURE() << "encoded";
    } catch (const EIconEncodeError& e) {
        EXPECT_NE(std::string(e.what()).find("frame 7 cannot be placed: it reaches 2 rows above"),
                  std::string::npos)
            << e.what();
    }
    frames[6] = EmptyFrame(1, 1, 0, 0);
    // Colour 300 is no palette index, and an empty Pixels vector does not match the frame's 1 × 1
    // size; both are refused.
    frames[6].Pixels[0] = 300;
    EXPECT_THROW(EncodeIconImage(frames), EIconEncodeError);
    frames[6].Pixels.clear();
    EXPECT_THROW(EncodeIconImage(frames), EIconEncodeError);
}

// The frames the demo generator hands the writer, as pixels: the same pixels
// encoded from their extent are never longer.
TEST(IconEncoderImage, NeverLargerThanTheWriterForTheSamePixels) {
    std::uint32_t state = 4242;
    for (int n = 0; n < 20; ++n) {
        std::array<writer::IconFrame, 9> given;
        std::array<FramePixels, 9> frames;
        for (int k = 0; k < 9; ++k) {
            writer::IconFrame& frame = given[static_cast<std::size_t>(k)];
            // The writer's row r of a frame is drawn at pixel row Top + 1 + r below the origin, so
            // the pixel frame is Top + height + 1 rows tall with its origin Left pixels from its
            // left edge.
            frame.Left = static_cast<int>(NextRandom(state) % 10);
            frame.Top = static_cast<int>(NextRandom(state) % 5);
            const int width = 40;
            const int height = 1 + static_cast<int>(NextRandom(state) % 44);
            frames[k] = EmptyFrame(width, frame.Top + height + 1, -frame.Left, 0);
            for (int r = 0; r < height; ++r) {
                std::vector<int> row = RandomRow(state, 15);
                row.resize(width, U);
                frame.Rows.push_back(row);
                std::copy(row.begin(), row.end(),
                          frames[k].Pixels.begin() +
                              static_cast<std::ptrdiff_t>(frame.Top + 1 + r) * width);
            }
        }
        const Bytes written = writer::EncodeIcon(given);
        const Bytes encoded = EncodeIconImage(frames);
        // Both images must draw the same pixels, and the encoder's may be no larger than the
        // writer's.
        EXPECT_LE(encoded.size(), written.size());
        for (int k = 0; k < 9; ++k) {
            ExpectDrawsAsGiven(encoded, k + 1, frames[static_cast<std::size_t>(k)]);
            ExpectDrawsAsGiven(written, k + 1, frames[static_cast<std::size_t>(k)]);
        }
    }
}

} // namespace
} // namespace qm
