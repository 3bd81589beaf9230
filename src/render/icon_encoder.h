#pragma once
// Writing icon images: rows of skip, run and literal commands in the fewest
// bytes, frames placed so that the drawer puts every pixel where it was
// given, and the image's header and frame table around them. The one place
// the format is written; the drawer is the judge of every encoding.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/bytes.h"
#include "data/errors.h"

namespace qm {

// A pixel no command paints; every other pixel is a colour byte 0 to 255.
constexpr int UnpaintedPixel = -1;

// The largest number of rows below the origin a frame that reaches the
// origin's row (or above it) can have: the drawer puts a frame whose last
// stored row number exceeds 50 at the origin's row.
constexpr int MaxRowsBelowOriginFromAbove = 51;

// An image the format cannot hold, or pixels that are no colour byte.
class EIconEncodeError : public EQuillError {
public:
    using EQuillError::EQuillError;
};

// One row's commands, ending with 0, in the fewest bytes the commands allow:
// skips of up to 255 (chained) and skip-one for unpainted pixels, runs of 2
// to 127 equal colours, literals of 1 to 127 colours; unpainted pixels at the
// end need no command. Of equally short encodings the one a plain left-to-
// right scan would write (runs as long as they go, literals up to the next
// repeat) is chosen, so encodings stay stable.
std::vector<std::uint8_t> EncodeIconRow(std::span<const int> pixels);
// Appends the row's commands to out.
void AppendIconRow(std::span<const int> pixels, std::vector<std::uint8_t>& out);

// Bytes of the image the drawer never reads; kept so that an image taken
// apart and put together again keeps them.
struct IconUnusedFields {
    std::uint32_t Header = 0;                   // image bytes 0 to 3
    std::array<std::uint32_t, 9> TableSecond{}; // each frame table entry's bytes 4 to 7
    // Each frame header's bytes 0 to 3 (two 16-bit fields), 4 to 7 and 16 to 19.
    std::array<std::array<std::uint32_t, 3>, 9> FrameWords{};
    bool operator==(const IconUnusedFields&) const = default;
};

// The unused fields of an image as far as it holds them (0 where it does not).
IconUnusedFields ReadIconUnusedFields(ByteSpan image);

// A frame as stored: its header fields and its encoded rows.
struct StoredFrame {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
    std::array<std::uint32_t, 3> Unused{}; // header bytes 0-3, 4-7, 16-19
    std::vector<std::uint8_t> RowData;
};

struct StoredIcon {
    std::uint32_t Header = 0;
    std::uint32_t FrameCount = 9;
    std::array<std::uint32_t, 9> TableSecond{};
    // Up to nine; table entries without a frame hold FrameOffset 0.
    std::vector<StoredFrame> Frames;
    // Frames whose stored bytes are equal are written once, and their table
    // entries point at the same bytes.
    bool ShareEqualFrames = false;
};

// The image: header, frame table (entry k at 8 * k), then the frames in
// order, each a 24-byte header and its rows. Throws EIconEncodeError for more
// than nine frames or an image past 4 GiB.
std::vector<std::uint8_t> AssembleIconImage(const StoredIcon& icon);

// A frame as pixels around the drawing origin: pixel (column c, row r) of
// Pixels is drawn at (X + c - OriginX, Y + r - OriginY).
struct FramePixels {
    int Width = 0;
    int Height = 0;
    int OriginX = 0;
    int OriginY = 0;
    std::vector<int> Pixels; // Width * Height, row by row

    int At(int column, int row) const {
        return Pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(column)];
    }
};

// FrameLeft, FrameTop and FrameBottom of a frame, and where its first stored
// row lies relative to the origin's row.
struct FramePlacement {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Bottom = -1; // no rows
    int FirstRow = 0;         // y - Y of the first stored row
    int RowCount = 0;
};

// The placement of a frame whose painted pixels span the rows top to bottom
// (y - Y) and start at column left (x - X) at the earliest: as few rows as
// the drawer allows, leading empty rows only where a frame reaching past
// row 51 needs them. Throws EIconEncodeError, naming frame `frame`, when the
// frame reaches the origin's row or above it and more than 51 rows below it.
FramePlacement PlaceFrame(int frame, int left, int top, int bottom);

// Nine frames of pixels as an image the drawer draws pixel for pixel the
// same; frames with nothing painted have no rows. Equal frames share their
// bytes. Throws EIconEncodeError for a pixel that is no colour byte or a
// frame the format cannot place.
std::vector<std::uint8_t> EncodeIconImage(const std::array<FramePixels, 9>& frames,
                                          const IconUnusedFields& unused = {});

} // namespace qm
