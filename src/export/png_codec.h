#pragma once
// PNG bytes from pixels and pixels from PNG bytes: the one way the export
// library reads and writes PNG. The strip pictures (quillmark-tool export and
// export-all, the enlarge window's "Save as PNG"), the sheets (export --sheet,
// import, pack) and make_program_icons encode through it; the sheet reader
// and the fuzz_png target decode through it.
//
// One system half implements it: libpng from Debian's package on Linux
// (png_codec_libpng.cpp); WIC, part of the system, on Windows
// (png_codec_wic.cpp); in the browser fast-png and fflate from npm, bundled
// into the page (png_codec_web.cpp). Two backends are the fewest that give
// what sheets need on every target: exact 8-bit samples with no colour
// management, palette pictures with their indices, and text chunks.
// stb_image expands palettes and skips text chunks, and stb_image_write
// writes neither; the browser's own decoder keeps no text and its encoder
// writes no palette.
// The same picture decodes to the same pixels through every backend; the
// bytes each one writes may differ, and sheets keep their text
// uncompressed, which every backend reads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/bytes.h"
#include "data/errors.h"

namespace qm {

// PNG bytes that cannot be made or read; the message says why.
class EPngError : public EQuillError {
public:
    using EQuillError::EQuillError;
};
// A picture larger than the decoder was allowed to take.
class EPngTooLarge : public EPngError {
public:
    using EPngError::EPngError;
};

struct PngColour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Alpha = 255;
    bool operator==(const PngColour&) const = default;
};

// A text chunk: a key of 1 to 79 Latin-1 characters and its Latin-1 text.
struct PngText {
    std::string Key;
    std::string Text;
    bool operator==(const PngText&) const = default;
};

enum class PngPixels {
    Rgba,    // 4 bytes a pixel: red, green, blue, alpha (not premultiplied)
    Indexed, // 1 byte a pixel: an index into Palette
};

// A picture to encode, borrowed from its owner: Height rows of Stride bytes,
// the first Width pixels of each used.
struct PngImageView {
    int Width = 0;
    int Height = 0;
    PngPixels Format = PngPixels::Rgba;
    const std::uint8_t* Pixels = nullptr;
    std::size_t Stride = 0;
    std::span<const PngColour> Palette; // Indexed: 1 to 256 entries
    // Written uncompressed: before the pixels, after them in the browser.
    std::span<const PngText> Texts;
};

struct PngEncodeOptions {
    // zlib's level: 1 is fastest, 9 smallest. Pictures of a few flat
    // colours gain little from more than the fastest.
    int Compression = 1;
};

// The PNG of image in out, which is cleared first and keeps its storage.
// Raises EPngError for a picture the format cannot hold (no pixels, more
// than 2^31 - 1 in a direction, a palette of no or more than 256 entries,
// a bad text key) or when the backend fails.
void EncodePng(const PngImageView& image, std::vector<std::uint8_t>& out,
               const PngEncodeOptions& options = {});

// The largest picture DecodePng accepts unless told otherwise.
constexpr std::uint64_t DefaultMaxPngPixels = 64ULL * 1024 * 1024;

struct DecodedPng {
    int Width = 0;
    int Height = 0;
    // Every picture as Rgba: gray becomes red = green = blue, a missing alpha
    // 255, 16-bit samples are rounded to 8 bits, and no gamma or colour
    // profile is applied.
    std::vector<std::uint8_t> Rgba;
    // Palette pictures only: each pixel's index as stored, and the palette
    // with the alphas of its transparency chunk. An index past the palette
    // shows as opaque black in Rgba.
    bool Indexed = false;
    std::vector<std::uint8_t> Indices;
    std::vector<PngColour> Palette;
    // Every tEXt, zTXt and iTXt chunk, in file order.
    std::vector<PngText> Texts;

    PngColour At(int x, int y) const;
    // The text of the first chunk with key, or nullptr.
    const std::string* TextOf(const std::string& key) const;
};

// Whether png holds a tEXt, zTXt or iTXt chunk with key, read from the
// bytes themselves: also one that a backend would drop (a CRC error, or
// past the chunks it keeps).
bool HasTextChunk(ByteSpan png, std::string_view key);

// Decodes png. The header's size is checked against maxPixels (and each
// side against it) before anything is allocated for the pixels. Raises
// EPngError with the reason for bytes that are no PNG, a damaged or cut
// file, or a picture too large.
DecodedPng DecodePng(ByteSpan png, std::uint64_t maxPixels = DefaultMaxPngPixels);

// Whether bytes begin with the PNG signature: how a PNG is told from other
// files, whatever its name.
bool HasPngSignature(ByteSpan bytes);

// For the system halves, which share these rules.
// Raises EPngError for a view EncodePng refuses.
void CheckPngImageView(const PngImageView& image);
// Reads the signature, the header chunk's size and every chunk's length
// from png itself, before a backend sees it: raises EPngError for bytes
// that are no PNG, a chunk longer than the bytes left (which a backend
// would allocate before it reads) or pixel data too short to inflate to
// the header's rows, and EPngTooLarge for a picture of more than maxPixels
// (or wider or taller).
void CheckPngHeader(ByteSpan png, std::uint64_t maxPixels);
// Fills a palette picture's Rgba from its Indices and Palette.
void FillRgbaFromPalette(DecodedPng& picture);
// For the halves whose library keeps no text: the tEXt, zTXt and iTXt
// chunks of png that libpng keeps, in file order: none with a wrong CRC,
// none past libpng's limit, none damaged or inflating to too much. crcOf
// gives the CRC-32 of a chunk's type and data; inflate a zlib stream's text
// (at most 8 MiB), false when it cannot. png's chunk lengths are those
// CheckPngHeader has checked.
using ChunkCrc = std::function<std::uint32_t(ByteSpan typeAndData)>;
using TextInflater = std::function<bool(ByteSpan packed, std::string& text)>;
std::vector<PngText> KeptTexts(ByteSpan png, const ChunkCrc& crcOf, const TextInflater& inflate);

} // namespace qm
