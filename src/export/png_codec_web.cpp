// The PNG codec in the browser, over fast-png and fflate (bundled into the
// page's codecs.js, src/web/codecs). The library reads only uncompressed
// text, checks every chunk's CRC and refuses a gray or RGB picture's
// transparent colour when the picture has fewer pixels than the chunk
// bytes, where libpng reads every kind of text chunk and drops an ancillary
// chunk with a bad CRC: so the texts are read here as the WIC half reads
// them (KeptTexts), and the chunks walked first, the transparent colour read,
// and it and the damaged ancillary chunks left out of what the library sees,
// to decode as the libpng half does.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>

#include "data/escaping.h"
#include "export/png_codec.h"

// What the library made stays on the JavaScript side until the caller,
// having made room, takes it.
// clang-format off
EM_JS(int, qm_png_encode, (const std::uint8_t* pixels, int width, int height, int indexed,
                           const std::uint8_t* palette, int paletteCount, const char* texts,
                           int textBytes, int level), {
    const heap = HEAPU8;
    const pixelBytes = width * height * (indexed ? 1 : 4);
    const pairs = [];
    const joined = heap.slice(texts, texts + textBytes);
    let start = 0;
    let key = null;
    for (let i = 0; i < joined.length; i++) {
        if (joined[i] != 0) continue;
        if (key == null) {
            key = joined.subarray(start, i);
        } else {
            pairs.push([key, joined.subarray(start, i)]);
            key = null;
        }
        start = i + 1;
    }
    return QuillmarkCodecs.run(function() {
        return QuillmarkCodecs.encodePng(width, height, indexed != 0,
                                         heap.slice(pixels, pixels + pixelBytes),
                                         heap.slice(palette, palette + paletteCount * 4), pairs,
                                         level);
    });
});

EM_JS(int, qm_png_decode, (const std::uint8_t* bytes, int size, const int* key, int keySize,
                           int* info), {
    const png = HEAPU8.slice(bytes, bytes + size);
    const transparent = keySize > 0 ? Array.from(HEAP32.subarray(key >> 2, (key >> 2) + keySize))
                                    : null;
    return QuillmarkCodecs.run(function() {
        const picture = QuillmarkCodecs.decodePng(png, transparent);
        HEAP32[info >> 2] = picture.width;
        HEAP32[(info >> 2) + 1] = picture.height;
        HEAP32[(info >> 2) + 2] = picture.indexed ? 1 : 0;
        HEAP32[(info >> 2) + 3] = picture.palette.length / 4;
        QuillmarkCodecs.palette = picture.palette;
        return picture.pixels;
    });
});

EM_JS(void, qm_png_take_palette, (std::uint8_t* out), {
    HEAPU8.set(QuillmarkCodecs.palette, out);
    QuillmarkCodecs.palette = null;
});

EM_JS(int, qm_png_inflate, (const std::uint8_t* bytes, int size, int limit), {
    const inflated = QuillmarkCodecs.inflate(HEAPU8.slice(bytes, bytes + size), limit);
    if (inflated == null) return -1;
    QuillmarkCodecs.kept = inflated;
    return inflated.length;
});

EM_JS(unsigned, qm_png_crc32, (const std::uint8_t* bytes, int size), {
    return QuillmarkCodecs.crc32(HEAPU8.slice(bytes, bytes + size));
});

EM_JS(void, qm_codec_take, (std::uint8_t* out), {
    HEAPU8.set(QuillmarkCodecs.kept, out);
    QuillmarkCodecs.kept = null;
});
// clang-format on

namespace qm {

namespace {

// The bytes the library kept, of size result, or its message when result
// says it failed (the message's length, negated).
std::string TakenMessage(int result) {
    std::string message(static_cast<std::size_t>(-result), '\0');
    qm_codec_take(reinterpret_cast<std::uint8_t*>(message.data()));
    return message;
}

// The most one compressed text may inflate to, as the libpng half allows.
constexpr int MaxTextBytes = 8 * 1024 * 1024;

struct Chunk {
    std::size_t At = 0; // its length field
    ByteSpan Type;
    ByteSpan Data;
    bool Is(const char* name) const { return std::equal(Type.begin(), Type.end(), name); }
    std::size_t Size() const { return 12 + Data.size(); }
};

// Every chunk up to the end chunk, whose lengths the header check has
// already held to the file.
std::vector<Chunk> ChunksOf(ByteSpan png) {
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; png.size() - at >= 12;) {
        const std::uint32_t length = ReadU32BE(&png[at]);
        if (length > png.size() - at - 12) {
            break;
        }
        Chunk chunk{at, png.subspan(at + 4, 4), png.subspan(at + 8, length)};
        chunks.push_back(chunk);
        if (chunk.Is("IEND")) {
            break;
        }
        at += chunk.Size();
    }
    return chunks;
}

std::uint32_t ChunkCrcOf(ByteSpan typeAndData) {
    return qm_png_crc32(typeAndData.data(), static_cast<int>(typeAndData.size()));
}

bool CrcHolds(ByteSpan png, const Chunk& chunk) {
    return ChunkCrcOf(png.subspan(chunk.At + 4, 4 + chunk.Data.size())) ==
           ReadU32BE(&png[chunk.At + 8 + chunk.Data.size()]);
}

bool Inflated(ByteSpan compressed, std::string& text) {
    const int size =
        qm_png_inflate(compressed.data(), static_cast<int>(compressed.size()), MaxTextBytes);
    if (size < 0) {
        return false;
    }
    text.assign(static_cast<std::size_t>(size), '\0');
    qm_codec_take(reinterpret_cast<std::uint8_t*>(text.data()));
    return true;
}

} // namespace

void EncodePng(const PngImageView& image, std::vector<std::uint8_t>& out,
               const PngEncodeOptions& options) {
    CheckPngImageView(image);
    out.clear();
    const bool indexed = image.Format == PngPixels::Indexed;
    const std::size_t rowBytes = static_cast<std::size_t>(image.Width) * (indexed ? 1 : 4);
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(image.Height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.Height); ++y) {
        std::copy_n(image.Pixels + y * image.Stride, rowBytes, pixels.begin() + y * rowBytes);
    }
    std::vector<std::uint8_t> palette;
    for (const PngColour& colour : image.Palette) {
        palette.insert(palette.end(), {colour.Red, colour.Green, colour.Blue, colour.Alpha});
    }
    // Each key and text ended by a NUL, which neither may hold.
    std::string texts;
    for (const PngText& text : image.Texts) {
        texts += text.Key + '\0' + text.Text + '\0';
    }
    const int size =
        qm_png_encode(pixels.data(), image.Width, image.Height, indexed ? 1 : 0, palette.data(),
                      indexed ? static_cast<int>(image.Palette.size()) : 0, texts.data(),
                      static_cast<int>(texts.size()), std::clamp(options.Compression, 1, 9));
    if (size < 0) {
        throw EPngError("cannot encode the PNG picture: " + Escaped(TakenMessage(size)));
    }
    out.resize(static_cast<std::size_t>(size));
    qm_codec_take(out.data());
}

DecodedPng DecodePng(ByteSpan bytes, std::uint64_t maxPixels) {
    CheckPngHeader(bytes, maxPixels);
    DecodedPng picture;
    picture.Texts = KeptTexts(bytes, ChunkCrcOf, Inflated);
    std::vector<std::uint8_t> kept;
    bool rewritten = false;
    // A gray picture's transparent gray, an RGB one's colour, as stored.
    constexpr int Gray = 0;
    constexpr int Rgb = 2;
    const int colourType = bytes[25];
    int key[3] = {};
    int keySize = 0;
    for (const Chunk& chunk : ChunksOf(bytes)) {
        const bool ancillary = (chunk.Type[0] & 0x20) != 0;
        if (ancillary && !CrcHolds(bytes, chunk)) {
            rewritten = true;
            continue;
        }
        if (chunk.Is("tRNS") && (colourType == Gray || colourType == Rgb)) {
            // One of the wrong size is ignored, as libpng ignores it.
            const int samples = colourType == Gray ? 1 : 3;
            if (chunk.Data.size() == 2u * samples) {
                keySize = samples;
                for (int i = 0; i < samples; ++i) {
                    key[i] = chunk.Data[2 * i] << 8 | chunk.Data[2 * i + 1];
                }
            }
            rewritten = true;
            continue;
        }
        kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(chunk.At),
                    bytes.begin() + static_cast<std::ptrdiff_t>(chunk.At + chunk.Size()));
    }
    if (rewritten) {
        kept.insert(kept.begin(), bytes.begin(), bytes.begin() + 8);
    }
    const ByteSpan png = rewritten ? ByteSpan(kept) : bytes;

    int info[4] = {};
    const int size = qm_png_decode(png.data(), static_cast<int>(png.size()), key, keySize, info);
    if (size < 0) {
        throw EPngError("not a PNG picture: " + Escaped(TakenMessage(size)));
    }
    picture.Width = info[0];
    picture.Height = info[1];
    picture.Indexed = info[2] != 0;
    std::vector<std::uint8_t> palette(static_cast<std::size_t>(info[3]) * 4);
    qm_png_take_palette(palette.data());
    std::vector<std::uint8_t>& samples = picture.Indexed ? picture.Indices : picture.Rgba;
    samples.resize(static_cast<std::size_t>(size));
    qm_codec_take(samples.data());
    if (picture.Indexed) {
        for (std::size_t i = 0; i + 3 < palette.size(); i += 4) {
            picture.Palette.push_back({palette[i], palette[i + 1], palette[i + 2], palette[i + 3]});
        }
        FillRgbaFromPalette(picture);
    }
    return picture;
}

} // namespace qm
