// The PNG codec over WIC, the system's own codecs on Windows. WIC makes and
// reads the pixels; the text chunks are put in and read out by this file,
// because WIC's metadata writer is missing where it matters (Wine has none,
// and Windows's gives no say over where a chunk goes): a tEXt chunk is a key,
// a NUL and the text, framed by a length and zlib's CRC, and the compressed
// ones are inflated by zlib.

#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "export/png_codec.h"
#include "export/wic_session_windows.h"

namespace qm {

namespace {

using wic::Check;
using wic::Com;

// Eight bytes of PNG signature, as the chunk walk in CheckChunksWhole skips them before reading
// the first chunk.
constexpr std::size_t SignatureSize = 8;
// 33 bytes: the signature (8), the header chunk's length and type (8), its 13 data bytes and its
// CRC (4). EncodePng splices the text chunks in at this offset, so the header chunk must be the
// first one in WIC's output.
constexpr std::size_t HeaderChunkEnd = SignatureSize + 8 + 13 + 4;
// The most one text may take once inflated; more is skipped, as the
// libpng half does.
constexpr uLong MaxTextBytes = 8u * 1024 * 1024;

// Writes the four bytes high byte first, as PNG lengths and CRCs are stored; 0x0000000D gives 00
// 00 00 0D.
void AppendU32BE(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The tEXt chunks of texts, as they go after the header chunk.
std::vector<std::uint8_t> TextChunks(std::span<const PngText> texts) {
    std::vector<std::uint8_t> chunks;
    for (const PngText& text : texts) {
        // The type and the data are built in one buffer because the chunk's CRC covers exactly
        // these bytes, type included, and not the length.
        std::vector<std::uint8_t> typed = {'t', 'E', 'X', 't'};
        typed.insert(typed.end(), text.Key.begin(), text.Key.end());
        typed.push_back(0);
        typed.insert(typed.end(), text.Text.begin(), text.Text.end());
        // The length field counts only the data: typed minus its 4 type bytes, so key "a" and text
        // "bc" give 1 + 1 + 2 = 4.
        AppendU32BE(chunks, static_cast<std::uint32_t>(typed.size() - 4));
        chunks.insert(chunks.end(), typed.begin(), typed.end());
        // A zlib crc32 started from 0 is the CRC that PNG chunks use.
        AppendU32BE(chunks, static_cast<std::uint32_t>(
                                ::crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    }
    return chunks;
}

// The zlib stream's text, or false when it is damaged or larger than allowed.
bool Inflated(ByteSpan packed, std::string& text) {
    z_stream stream{};
    if (::inflateInit(&stream) != Z_OK) {
        return false;
    }
    // Text is cleared only once inflateInit succeeds; an init failure leaves the caller's string
    // as it was.
    text.clear();
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    char block[16384];
    int result = Z_OK;
    // Each pass gives inflate a fresh 16 KiB block and appends what it wrote, so the text grows
    // block by block until the stream ends or fails.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        result = ::inflate(&stream, Z_NO_FLUSH);
        text.append(block, sizeof block - stream.avail_out);
        // Once the whole input is consumed without reaching the stream's end, inflate reports
        // Z_BUF_ERROR; that, or growing past MaxTextBytes, is turned into Z_DATA_ERROR so the loop
        // stops and the call returns false.
        if (text.size() > MaxTextBytes || (result == Z_BUF_ERROR && stream.avail_in == 0)) {
            result = Z_DATA_ERROR;
        }
    }
    ::inflateEnd(&stream);
    // Only a stream that reached its own end counts; any other result, the oversize case included,
    // gives false with text partly filled.
    return result == Z_STREAM_END;
}

// What libpng refuses and WIC may let pass: a damaged critical chunk (its
// CRC wrong) and a file that ends before its end chunk. Ancillary chunks
// with a wrong CRC are skipped by both.
void CheckChunksWhole(ByteSpan png) {
    // The walk starts after the signature and returns only at IEND; every other way out throws.
    for (std::size_t at = SignatureSize;;) {
        // A chunk needs at least 12 bytes: length, type and CRC. at never passes png.size(),
        // because each step below is checked to fit.
        if (png.size() - at < 12) {
            throw EPngError("not a PNG picture: the file is cut short");
        }
        const std::uint32_t length = ReadU32BE(&png[at]);
        // Compared against the space left after the 12 framing bytes, so a huge length cannot wrap
        // the sum at + 12 + length.
        if (length > png.size() - at - 12) {
            throw EPngError("not a PNG picture: the file is cut short");
        }
        // Bit 5 of the first type byte is clear for critical chunks (an uppercase letter, as in
        // IHDR) and set for ancillary ones (tEXt).
        const bool critical = (png[at + 4] & 0x20) == 0;
        const std::uint32_t stored = ReadU32BE(&png[at + 8 + length]);
        // The CRC covers the type and the data, length + 4 bytes from at + 4; only critical chunks
        // are refused on a mismatch.
        if (critical && ::crc32(0, &png[at + 4], static_cast<uInt>(length) + 4) != stored) {
            throw EPngError("not a PNG picture: a chunk's CRC is wrong");
        }
        if (std::equal(png.begin() + at + 4, png.begin() + at + 8, "IEND")) {
            return;
        }
        // Skips the 12 framing bytes and the data; an IHDR with length 13 moves at from 8 to 33.
        at += 12 + static_cast<std::size_t>(length);
    }
}

// libpng's rounding of a 16-bit sample to 8 bits.
std::uint8_t Scaled16(std::uint16_t sample) {
    // Multiplies by 255/65535 with rounding: 65535 gives 255, 257 gives 1 and 0 gives 0.
    return static_cast<std::uint8_t>((sample * 255u + 32895u) >> 16);
}

std::uint16_t Sample16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); // WIC's samples are little-endian
}

[[noreturn]] void RefuseFile(const char* what) {
    throw EPngError(std::string("not a PNG picture: ") + what);
}

} // namespace

void EncodePng(const PngImageView& image, std::vector<std::uint8_t>& out, const PngEncodeOptions&) {
    CheckPngImageView(image);
    out.clear();
    const bool indexed = image.Format == PngPixels::Indexed;
    const auto width = static_cast<UINT>(image.Width);
    const auto height = static_cast<UINT>(image.Height);
    // WIC takes BGRA; indices go as they are.
    const std::size_t stride = indexed ? width : std::size_t{width} * 4;
    // The copy is packed tightly, one row per stride bytes, whatever padding image.Stride allows
    // between source rows.
    std::vector<std::uint8_t> pixels(stride * height);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* from = image.Pixels + y * image.Stride;
        std::uint8_t* to = &pixels[y * stride];
        if (indexed) {
            std::memcpy(to, from, width);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
            // Red and blue swap places to turn each RGBA pixel into BGRA; green and alpha stay
            // where they are.
            to[4 * x] = from[4 * x + 2];
            to[4 * x + 1] = from[4 * x + 1];
            to[4 * x + 2] = from[4 * x];
            to[4 * x + 3] = from[4 * x + 3];
        }
    }

    Com<IWICImagingFactory> factory;
    wic::MakeFactory<EPngError>(factory);
    Com<IStream> stream;
    Check<EPngError>(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()),
                     "cannot encode the PNG picture: no memory");
    Com<IWICBitmapEncoder> encoder;
    Check<EPngError>(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()),
                     "cannot encode the PNG picture: no PNG encoder");
    Check<EPngError>(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache),
                     "cannot encode the PNG picture");
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    Check<EPngError>(encoder->CreateNewFrame(frame.Out(), options.Out()),
                     "cannot encode the PNG picture");
    Check<EPngError>(frame->Initialize(options.Get()), "cannot encode the PNG picture");
    Check<EPngError>(frame->SetSize(width, height), "cannot encode the PNG picture");
    const WICPixelFormatGUID wanted =
        indexed ? GUID_WICPixelFormat8bppIndexed : GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat may replace the format with the nearest one the encoder supports, so a copy
    // is passed and compared afterwards.
    WICPixelFormatGUID format = wanted;
    Check<EPngError>(frame->SetPixelFormat(&format), "cannot encode the PNG picture");
    if (!IsEqualGUID(format, wanted)) {
        throw EPngError("cannot encode the PNG picture: the system's encoder takes no such pixels");
    }
    if (indexed) {
        std::vector<WICColor> colours;
        for (const PngColour& colour : image.Palette) {
            // WICColor is packed as alpha, red, green, blue from the high byte down; DecodePng
            // unpacks the same layout.
            colours.push_back(static_cast<WICColor>(colour.Alpha) << 24 |
                              static_cast<WICColor>(colour.Red) << 16 |
                              static_cast<WICColor>(colour.Green) << 8 | colour.Blue);
        }
        Com<IWICPalette> palette;
        Check<EPngError>(factory->CreatePalette(palette.Out()), "cannot encode the PNG picture");
        Check<EPngError>(
            palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size())),
            "cannot encode the PNG picture");
        Check<EPngError>(frame->SetPalette(palette.Get()), "cannot encode the PNG picture");
    }
    // The buffer's stride and size must match the tight layout built above.
    Check<EPngError>(frame->WritePixels(height, static_cast<UINT>(stride),
                                        static_cast<UINT>(pixels.size()), pixels.data()),
                     "cannot encode the PNG picture");
    Check<EPngError>(frame->Commit(), "cannot encode the PNG picture");
    Check<EPngError>(encoder->Commit(), "cannot encode the PNG picture");
    wic::StreamBytes<EPngError>(stream.Get(), out);
    // Output shorter than signature plus header chunk leaves no place to splice the texts, so it
    // is discarded and refused.
    if (out.size() < HeaderChunkEnd) {
        out.clear();
        throw EPngError("cannot encode the PNG picture: the system's encoder wrote no PNG");
    }
    // The texts right after the header chunk, before the pixels.
    const std::vector<std::uint8_t> texts = TextChunks(image.Texts);
    // Inserting at offset 33 places the tEXt chunks between IHDR and whatever WIC wrote next,
    // before the image data.
    out.insert(out.begin() + HeaderChunkEnd, texts.begin(), texts.end());
}

DecodedPng DecodePng(ByteSpan bytes, std::uint64_t maxPixels) {
    // The header and chunk checks run before WIC sees the bytes, so files that WIC would accept
    // but libpng refuses are turned away here.
    CheckPngHeader(bytes, maxPixels);
    CheckChunksWhole(bytes);
    Com<IWICImagingFactory> factory;
    wic::MakeFactory<EPngError>(factory);
    Com<IWICStream> stream;
    Check<EPngError>(factory->CreateStream(stream.Out()), "cannot read the PNG picture");
    Check<EPngError>(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                                  static_cast<DWORD>(bytes.size())),
                     "cannot read the PNG picture");
    Com<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.Out())) ||
        FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand))) {
        RefuseFile("the system's decoder cannot read it");
    }
    Com<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    if (FAILED(decoder->GetFrame(0, frame.Out())) || FAILED(frame->GetSize(&width, &height)) ||
        FAILED(frame->GetPixelFormat(&format))) {
        RefuseFile("the system's decoder cannot read it");
    }
    // The header was checked, and WIC read the same one.
    if (width == 0 || height == 0 || std::uint64_t{width} * height > maxPixels) {
        RefuseFile("its size is not its header's");
    }

    DecodedPng picture;
    picture.Width = static_cast<int>(width);
    picture.Height = static_cast<int>(height);
    // The texts are read straight from the file's bytes, with this file's CRC and inflation given
    // to KeptTexts.
    picture.Texts = KeptTexts(
        bytes,
        [](ByteSpan typed) {
            return static_cast<std::uint32_t>(
                ::crc32(0, typed.data(), static_cast<uInt>(typed.size())));
        },
        Inflated);
    // The width and height were checked against maxPixels as 64-bit values above, so this product
    // fits.
    const std::size_t count = std::size_t{width} * height;
    int indexBits = 0;
    // Only the four indexed formats take the index path; every other format leaves indexBits at 0.
    if (IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) {
        indexBits = 8;
    } else if (IsEqualGUID(format, GUID_WICPixelFormat4bppIndexed)) {
        indexBits = 4;
    } else if (IsEqualGUID(format, GUID_WICPixelFormat2bppIndexed)) {
        indexBits = 2;
    } else if (IsEqualGUID(format, GUID_WICPixelFormat1bppIndexed)) {
        indexBits = 1;
    }
    if (indexBits > 0) {
        picture.Indexed = true;
        // Rows are packed at indexBits per pixel, rounded up to whole bytes: width 5 at 2 bits
        // gives (10 + 7) / 8 = 2 bytes.
        const std::size_t stride = (std::size_t{width} * indexBits + 7) / 8;
        std::vector<std::uint8_t> packed(stride * height);
        if (FAILED(frame->CopyPixels(nullptr, static_cast<UINT>(stride),
                                     static_cast<UINT>(packed.size()), packed.data()))) {
            RefuseFile("its pixels are damaged or cut short");
        }
        picture.Indices.resize(count);
        const unsigned mask = (1u << indexBits) - 1;
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                const std::size_t bit = x * static_cast<std::size_t>(indexBits);
                const unsigned byte = packed[y * stride + bit / 8];
                // Pixels are packed from the high bits down. At 2 bits, x = 5 starts at bit 10, so
                // it lies in byte 1 with shift 8 - 2 - 2 = 4, and mask 3 keeps bits 5 and 4.
                const unsigned shift = 8 - static_cast<unsigned>(indexBits) - bit % 8;
                picture.Indices[y * width + x] = static_cast<std::uint8_t>((byte >> shift) & mask);
            }
        }
        Com<IWICPalette> palette;
        UINT colours = 0;
        if (FAILED(factory->CreatePalette(palette.Out())) ||
            FAILED(frame->CopyPalette(palette.Get())) || FAILED(palette->GetColorCount(&colours))) {
            RefuseFile("its palette cannot be read");
        }
        // An empty palette skips GetColors, so argb.data() is never passed when it may be null.
        std::vector<WICColor> argb(colours);
        UINT got = 0;
        if (colours > 0 && FAILED(palette->GetColors(colours, argb.data(), &got))) {
            RefuseFile("its palette cannot be read");
        }
        for (UINT i = 0; i < got; ++i) {
            // Only the got entries that GetColors filled are kept, reordered from ARGB into red,
            // green, blue, alpha.
            picture.Palette.push_back(
                {static_cast<std::uint8_t>(argb[i] >> 16), static_cast<std::uint8_t>(argb[i] >> 8),
                 static_cast<std::uint8_t>(argb[i]), static_cast<std::uint8_t>(argb[i] >> 24)});
        }
        FillRgbaFromPalette(picture);
        // WIC reads small grays with a transparent gray as palette
        // pictures too; only a palette file is one, as libpng tells.
        constexpr std::size_t ColourTypeAt = 25;
        constexpr int PaletteColourType = 3;
        // Byte 25 is the header's colour type: 8 signature + 4 length + 4 type + 4 width + 4
        // height + 1 bit depth. The palette form is dropped only after FillRgbaFromPalette, which
        // has already run on it.
        if (bytes[ColourTypeAt] != PaletteColourType) {
            picture.Indexed = false;
            picture.Indices.clear();
            picture.Palette.clear();
        }
        return picture;
    }

    picture.Rgba.resize(count * 4);
    const bool gray16 = IsEqualGUID(format, GUID_WICPixelFormat16bppGray);
    const bool rgb48 = IsEqualGUID(format, GUID_WICPixelFormat48bppRGB);
    const bool rgba64 = IsEqualGUID(format, GUID_WICPixelFormat64bppRGBA);
    if (gray16 || rgb48 || rgba64) {
        // 16-bit samples rounded to 8 bits as libpng rounds them.
        const std::size_t channels = gray16 ? 1 : rgb48 ? 3 : 4;
        // Two bytes per sample, with no row padding; WIC writes the rows at this stride.
        const std::size_t stride = std::size_t{width} * channels * 2;
        std::vector<std::uint8_t> wide(stride * height);
        if (FAILED(frame->CopyPixels(nullptr, static_cast<UINT>(stride),
                                     static_cast<UINT>(wide.size()), wide.data()))) {
            RefuseFile("its pixels are damaged or cut short");
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* from = &wide[i * channels * 2];
            std::uint8_t* to = &picture.Rgba[i * 4];
            for (std::size_t c = 0; c < 3; ++c) {
                // Gray reads sample 0 for all of red, green and blue; RGB and RGBA read the
                // samples at byte offsets 0, 2 and 4.
                to[c] = Scaled16(Sample16(from + (channels == 1 ? 0 : 2 * c)));
            }
            // Only the 64-bit form carries alpha, at byte 6; the others are opaque.
            to[3] = channels == 4 ? Scaled16(Sample16(from + 6)) : 255;
        }
        return picture;
    }
    // Every other form through the system's converter, which keeps 8-bit
    // samples as they are.
    Com<IWICFormatConverter> converter;
    const UINT stride = width * 4;
    // Any failure in creating, setting up or copying from the converter is reported as damaged
    // pixels.
    if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppRGBA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(picture.Rgba.size()),
                                     picture.Rgba.data()))) {
        RefuseFile("its pixels are damaged or cut short");
    }
    return picture;
}

} // namespace qm
