/*
 * Shared PNG rules that every backend applies around its library. It checks a view before encoding
 * and walks a PNG's chunks to check sizes before decoding. It reads the text chunks libpng would
 * keep, expands a palette picture to RGBA, and looks up pixels and texts of a decoded picture. The
 * chunk walks start after the 8-byte signature and step by the chunk's length plus 12 (length,
 * type, CRC).
 */
#include "export/png_codec.h"

#include <algorithm>
#include <string_view>

namespace qm {

PngColour DecodedPng::At(int x, int y) const {
    // Rows are packed at 4 bytes a pixel with no padding: for Width 10, pixel (3, 2) starts at (2
    // * 10 + 3) * 4 = 92. x and y are not checked against the picture.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                            static_cast<std::size_t>(x)) *
                           4;
    return {Rgba[at], Rgba[at + 1], Rgba[at + 2], Rgba[at + 3]};
}

// A linear search, so the first chunk wins when keys repeat. The pointer is into Texts and is
// valid only while Texts is unchanged.
const std::string* DecodedPng::TextOf(const std::string& key) const {
    for (const PngText& text : Texts) {
        if (text.Key == key) {
            return &text.Text;
        }
    }
    return nullptr;
}

void CheckPngImageView(const PngImageView& image) {
    constexpr int MaxSide = 0x7FFFFFFF;
    if (image.Width < 1 || image.Height < 1 || image.Width > MaxSide || image.Height > MaxSide) {
        throw EPngError("a PNG picture needs at least one pixel");
    }
    const std::size_t bytesPerPixel = image.Format == PngPixels::Rgba ? 4 : 1;
    // Dividing Stride, rather than multiplying Width, keeps the test free of overflow. For an Rgba
    // picture 2 pixels wide, a Stride of 7 holds 7 / 4 = 1 whole pixel and is refused.
    if (!image.Pixels || image.Stride / bytesPerPixel < static_cast<std::size_t>(image.Width)) {
        throw EPngError("the picture's rows are shorter than its width");
    }
    if (image.Format == PngPixels::Indexed &&
        (image.Palette.empty() || image.Palette.size() > 256)) {
        throw EPngError("a palette picture needs 1 to 256 colours");
    }
    for (const PngText& text : image.Texts) {
        if (text.Key.empty() || text.Key.size() > 79) {
            throw EPngError("a PNG text key has 1 to 79 characters");
        }
        for (const char c : text.Key) {
            const auto byte = static_cast<unsigned char>(c);
            // Allowed key bytes are 32 to 126 and 161 to 255; control bytes and 127 to 160 are
            // refused.
            if (byte < 32 || (byte > 126 && byte < 161)) {
                throw EPngError("a PNG text key holds printable Latin-1 characters only");
            }
        }
        for (const char c : text.Text) {
            if (c == '\0') {
                throw EPngError("a PNG text holds no NUL byte");
            }
        }
    }
}

std::vector<PngText> KeptTexts(ByteSpan png, const ChunkCrc& crcOf, const TextInflater& inflate) {
    // The text chunks the libpng half keeps (its chunk cache of 128 holds
    // 126); later ones are dropped there, so here too.
    constexpr int MaxKeptTextChunks = 126;
    constexpr std::size_t SignatureSize = 8;
    std::vector<PngText> texts;
    int textChunks = 0;
    // Each chunk needs 12 bytes besides its data: length, type and CRC.
    for (std::size_t at = SignatureSize; png.size() - at >= 12;) {
        const std::uint32_t length = ReadU32BE(&png[at]);
        const std::string_view type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        // The length is compared with what remains after those 12 bytes, so the data and the CRC
        // both lie inside png.
        if (type == "IEND" || length > png.size() - at - 12) {
            break;
        }
        const ByteSpan data = png.subspan(at + 8, length);
        const std::size_t chunkAt = at;
        // at moves on before any text test, so each continue below goes on to the next chunk.
        at += 12 + static_cast<std::size_t>(length);
        if (type != "tEXt" && type != "zTXt" && type != "iTXt") {
            continue;
        }
        const bool crcRight =
            crcOf(png.subspan(chunkAt + 4, 4 + static_cast<std::size_t>(length))) ==
            ReadU32BE(&png[chunkAt + 8 + length]);
        const auto nul = std::find(data.begin(), data.end(), std::uint8_t{0});
        // The count rises before the CRC and NUL tests, so a damaged text chunk still uses one of
        // the 126 places. With 130 text chunks, the 127th and later are dropped.
        if (++textChunks > MaxKeptTextChunks || !crcRight || nul == data.end()) {
            continue;
        }
        PngText text;
        text.Key.assign(data.begin(), nul);
        ByteSpan rest = data.subspan(static_cast<std::size_t>(nul - data.begin()) + 1);
        bool compressed = type == "zTXt";
        if (type == "zTXt") {
            if (rest.empty()) {
                continue;
            }
            // The method byte is skipped without being checked.
            rest = rest.subspan(1); // the method, deflate
        } else if (type == "iTXt") {
            // The flag, the method, then the language and the translated key.
            if (rest.size() < 2) {
                continue;
            }
            // A nonzero flag byte means compressed. The method byte after it is skipped.
            compressed = rest[0] != 0;
            rest = rest.subspan(2);
            bool whole = true;
            // Language and translated key each end in a NUL. If either lacks one, the chunk is
            // dropped.
            for (int field = 0; field < 2 && whole; ++field) {
                const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
                whole = end != rest.end();
                if (whole) {
                    rest = rest.subspan(static_cast<std::size_t>(end - rest.begin()) + 1);
                }
            }
            if (!whole) {
                continue;
            }
        }
        if (compressed) {
            // A text that fails to inflate drops the chunk and keeps the rest.
            if (!inflate(rest, text.Text)) {
                continue;
            }
        } else {
            text.Text.assign(rest.begin(), rest.end());
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

void FillRgbaFromPalette(DecodedPng& picture) {
    picture.Rgba.resize(picture.Indices.size() * 4);
    const PngColour black{0, 0, 0, 255};
    for (std::size_t i = 0; i < picture.Indices.size(); ++i) {
        const std::size_t index = picture.Indices[i];
        // With a palette of 4 entries, index 7 becomes {0, 0, 0, 255}.
        const PngColour& colour = index < picture.Palette.size() ? picture.Palette[index] : black;
        std::uint8_t* pixel = &picture.Rgba[i * 4];
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
        pixel[3] = colour.Alpha;
    }
}

namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

} // namespace

bool HasPngSignature(ByteSpan bytes) {
    return bytes.size() >= sizeof Signature && std::equal(Signature, Signature + 8, bytes.begin());
}

bool HasTextChunk(ByteSpan png, std::string_view key) {
    constexpr std::size_t SignatureSize = 8;
    // Unlike the other walks, only length and type must be present and the CRC is neither needed
    // nor checked. at can pass the end after a step, hence the first test.
    for (std::size_t at = SignatureSize; at <= png.size() && png.size() - at >= 8;) {
        const std::uint32_t length = ReadU32BE(&png[at]);
        if (length > png.size() - at - 8) {
            return false;
        }
        const ByteSpan type = png.subspan(at + 4, 4);
        const ByteSpan data = png.subspan(at + 8, length);
        const bool text = std::equal(type.begin(), type.end(), "tEXt") ||
                          std::equal(type.begin(), type.end(), "zTXt") ||
                          std::equal(type.begin(), type.end(), "iTXt");
        // The key, then a NUL.
        if (text && data.size() > key.size() && data[key.size()] == 0 &&
            std::equal(key.begin(), key.end(), data.begin())) {
            return true;
        }
        // The end chunk is tested after the key, and nothing after it is read.
        if (std::equal(type.begin(), type.end(), "IEND")) {
            return false;
        }
        at += 8 + static_cast<std::size_t>(length) + 4;
    }
    return false;
}

void CheckPngHeader(ByteSpan png, std::uint64_t maxPixels) {
    // The signature, then the header chunk, which comes first: its length,
    // "IHDR", the width and the height (big-endian).
    constexpr std::size_t WidthAt = 16;
    constexpr std::size_t HeightAt = 20;
    if (!HasPngSignature(png)) {
        throw EPngError("not a PNG picture");
    }
    // The header chunk must come first, with a length of 13 and the type at bytes 12 to 15.
    if (png.size() < HeightAt + 4 || ReadU32BE(&png[8]) != 13 ||
        !std::equal(png.begin() + 12, png.begin() + 16, "IHDR")) {
        throw EPngError("not a PNG picture: its header is missing or cut short");
    }
    const std::uint32_t width = ReadU32BE(&png[WidthAt]);
    const std::uint32_t height = ReadU32BE(&png[HeightAt]);
    if (width == 0 || height == 0) {
        throw EPngError("not a PNG picture: its header gives no pixels");
    }
    // Each side is tested alone, then their product in 64 bits. 10000 x 10000 = 100,000,000
    // exceeds the default 67,108,864 and raises EPngTooLarge.
    if (width > maxPixels || height > maxPixels ||
        static_cast<std::uint64_t>(width) * height > maxPixels) {
        throw EPngTooLarge("the picture's " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels are more than the " +
                           std::to_string(maxPixels) + " allowed");
    }
    // Each chunk: its length, its type, its data and a CRC of 4 bytes. A
    // file cut inside a chunk's first 8 bytes is left to the backend.
    std::uint64_t pixelData = 0;
    for (std::size_t at = sizeof Signature; png.size() - at >= 8;) {
        const std::uint32_t length = ReadU32BE(&png[at]);
        const bool end = std::equal(png.begin() + at + 4, png.begin() + at + 8, "IEND");
        // The data and its 4 CRC bytes must both fit in what remains.
        if (length > png.size() - at - 8 || png.size() - at - 8 - length < 4) {
            throw EPngError("not a PNG picture: a chunk of " + std::to_string(length) +
                            " bytes reaches past the end of the file");
        }
        if (end) {
            break; // what follows the end is not read
        }
        if (std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT")) {
            // Summed in 64 bits over every IDAT chunk before the end chunk.
            pixelData += length;
        }
        at += 8 + static_cast<std::size_t>(length) + 4;
    }
    // Deflate packs at most 1032 bytes into one, so pixel data this short
    // cannot hold the rows the header promises: refused before the pixels'
    // memory is taken, which a tiny file could otherwise make gigabytes.
    constexpr std::uint64_t MaxDeflateRatio = 1032;
    constexpr std::size_t BitDepthAt = 24;
    constexpr std::size_t ColourTypeAt = 25;
    // Bytes 24 and 25 are bit depth and colour type, so the test only runs when both are present.
    if (png.size() > ColourTypeAt) {
        // Channels per PNG colour type: gray 1, RGB 3, palette 1, gray with alpha 2, RGBA 4. Types
        // 1, 5 and 7 or more give 0 channels, so they pass this test.
        static constexpr int ChannelsOfType[7] = {1, 0, 3, 1, 2, 0, 4};
        const int type = png[ColourTypeAt];
        const int channels = type < 7 ? ChannelsOfType[type] : 0;
        const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(channels) * png[BitDepthAt];
        // Bits are rounded up to whole bytes per row. The filter byte of each row is not counted.
        // An 8-bit RGBA row of 100 pixels is 400 bytes; 100 rows need 40000 bytes. With 30 bytes
        // of IDAT data the bound is 1032 * 31 = 31992, so the picture is refused.
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitsPerPixel + 7) / 8;
        if (rowBytes * height > MaxDeflateRatio * (pixelData + 1)) {
            throw EPngError("not a PNG picture: its pixel data of " + std::to_string(pixelData) +
                            " bytes is too short for " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
        }
    }
}

} // namespace qm
