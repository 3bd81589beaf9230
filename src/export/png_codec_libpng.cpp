// The PNG codec over libpng. libpng reports a failure by a long jump back
// to the setjmp of Guarded; only libpng's own frames, the step lambdas and
// the callbacks below lie between the two, and none of them holds an object
// with a destructor, so the jump skips no cleanup. Everything that allocates
// runs outside the guarded steps.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>

#include "data/escaping.h"
#include "export/png_codec.h"

namespace qm {

namespace {

// What the callbacks share with the code that runs libpng.
struct Session {
    char Message[160] = "";
    ByteSpan Input;
    std::size_t Consumed = 0;
    std::vector<std::uint8_t>* Output = nullptr;
};

void OnError(png_structp png, png_const_charp message) {
    auto* session = static_cast<Session*>(png_get_error_ptr(png));
    std::snprintf(session->Message, sizeof session->Message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are about chunks the picture does without (a bad CRC on an
// ancillary chunk, a text chunk the cache has no room for): not shown.
void OnWarning(png_structp, png_const_charp) {}

void ReadInput(png_structp png, png_bytep data, std::size_t length) {
    auto* session = static_cast<Session*>(png_get_io_ptr(png));
    if (length > session->Input.size() - session->Consumed) {
        png_error(png, "the file is cut short");
    }
    std::memcpy(data, session->Input.data() + session->Consumed, length);
    session->Consumed += length;
}

void WriteOutput(png_structp png, png_bytep data, std::size_t length) {
    auto* session = static_cast<Session*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        session->Output->insert(session->Output->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed) {
        png_error(png, "out of memory");
    }
}

void FlushOutput(png_structp) {}

// libpng's messages may quote the file's own bytes (a profile's name):
// shown escaped.
[[noreturn]] void Refuse(const Session& session) {
    throw EPngError(std::string("not a PNG picture: ") + Escaped(session.Message));
}

// Runs step; false, with libpng's message in the session, when libpng failed.
template <class Step> bool Guarded(png_structp png, Step&& step) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    step();
    return true;
}

class ReadStructs {
public:
    explicit ReadStructs(Session& session)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning)) {
        if (png_) {
            info_ = png_create_info_struct(png_);
        }
        if (!png_ || !info_) {
            png_destroy_read_struct(png_ ? &png_ : nullptr, nullptr, nullptr);
            throw EPngError("not enough memory to read a PNG picture");
        }
    }
    ReadStructs(const ReadStructs&) = delete;
    ReadStructs& operator=(const ReadStructs&) = delete;
    ~ReadStructs() { png_destroy_read_struct(&png_, &info_, nullptr); }
    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

class WriteStructs {
public:
    explicit WriteStructs(Session& session)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning)) {
        if (png_) {
            info_ = png_create_info_struct(png_);
        }
        if (!png_ || !info_) {
            png_destroy_write_struct(png_ ? &png_ : nullptr, nullptr);
            throw EPngError("not enough memory to make a PNG picture");
        }
    }
    WriteStructs(const WriteStructs&) = delete;
    WriteStructs& operator=(const WriteStructs&) = delete;
    ~WriteStructs() { png_destroy_write_struct(&png_, &info_); }
    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Ancillary chunks kept at most, and the most one chunk (a text
// decompressed, a profile) may take; more is skipped with a warning.
constexpr png_uint_32 MaxKeptChunks = 128;
constexpr png_alloc_size_t MaxChunkBytes = 8u * 1024 * 1024;

} // namespace

void EncodePng(const PngImageView& image, std::vector<std::uint8_t>& out,
               const PngEncodeOptions& options) {
    CheckPngImageView(image);
    out.clear();
    const bool indexed = image.Format == PngPixels::Indexed;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (indexed) {
        for (const PngColour& colour : image.Palette) {
            palette.push_back({colour.Red, colour.Green, colour.Blue});
            alphas.push_back(colour.Alpha);
        }
        // The transparency chunk ends at the last entry that is not opaque.
        while (!alphas.empty() && alphas.back() == 255) {
            alphas.pop_back();
        }
    }
    std::vector<png_text> texts(image.Texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
        // libpng copies both; it only wants them writable by type.
        texts[i].key = const_cast<char*>(image.Texts[i].Key.c_str());
        texts[i].text = const_cast<char*>(image.Texts[i].Text.c_str());
        texts[i].text_length = image.Texts[i].Text.size();
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.Height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(image.Pixels + y * image.Stride);
    }

    Session session;
    session.Output = &out;
    WriteStructs structs(session);
    png_structp png = structs.Png();
    png_infop info = structs.Info();
    png_set_write_fn(png, &session, WriteOutput, FlushOutput);
    const bool written = Guarded(png, [&] {
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width),
                     static_cast<png_uint_32>(image.Height), 8,
                     indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (indexed) {
            png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
            if (!alphas.empty()) {
                png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
            }
        }
        if (!texts.empty()) {
            png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
        }
        png_set_compression_level(png, std::clamp(options.Compression, 1, 9));
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, info);
    });
    if (!written) {
        out.clear();
        throw EPngError(std::string("cannot encode the PNG picture: ") + Escaped(session.Message));
    }
}

DecodedPng DecodePng(ByteSpan bytes, std::uint64_t maxPixels) {
    CheckPngHeader(bytes, maxPixels);
    Session session;
    session.Input = bytes;
    ReadStructs structs(session);
    png_structp png = structs.Png();
    png_infop info = structs.Info();
    png_set_read_fn(png, &session, ReadInput);
    // The header has been checked; libpng holds every later size to the same.
    const std::uint64_t side = std::min<std::uint64_t>(maxPixels, PNG_UINT_31_MAX);
    png_set_user_limits(png, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side));
    png_set_chunk_cache_max(png, MaxKeptChunks);
    png_set_chunk_malloc_max(png, MaxChunkBytes);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    if (!Guarded(png, [&] {
            png_read_info(png, info);
            png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr,
                         nullptr);
        })) {
        Refuse(session);
    }

    const bool indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    std::size_t rowBytes = 0;
    if (!Guarded(png, [&] {
            if (indexed) {
                png_set_packing(png); // 1, 2 and 4-bit indices to one byte each
            } else {
                png_set_expand(png); // small grays to 8 bits, transparency to alpha
                png_set_scale_16(png);
                png_set_gray_to_rgb(png);
                png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
            }
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            rowBytes = png_get_rowbytes(png, info);
        })) {
        Refuse(session);
    }
    const std::size_t bytesPerPixel = indexed ? 1 : 4;
    if (rowBytes != static_cast<std::size_t>(width) * bytesPerPixel) {
        throw EPngError("not a PNG picture this reader can take");
    }

    DecodedPng picture;
    picture.Width = static_cast<int>(width);
    picture.Height = static_cast<int>(height);
    picture.Indexed = indexed;
    std::vector<std::uint8_t>& samples = indexed ? picture.Indices : picture.Rgba;
    samples.assign(rowBytes * height, 0); // GCC 12 warns falsely of resize's memset here
    std::vector<png_bytep> rows(height);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = samples.data() + y * rowBytes;
    }
    png_colorp plte = nullptr;
    int plteCount = 0;
    png_bytep trns = nullptr;
    int trnsCount = 0;
    png_textp texts = nullptr;
    int textCount = 0;
    if (!Guarded(png, [&] {
            png_read_image(png, rows.data());
            png_read_end(png, info);
            if (indexed) {
                png_get_PLTE(png, info, &plte, &plteCount);
                if (png_get_valid(png, info, PNG_INFO_tRNS)) {
                    png_get_tRNS(png, info, &trns, &trnsCount, nullptr);
                }
            }
            png_get_text(png, info, &texts, &textCount);
        })) {
        Refuse(session);
    }

    for (int i = 0; i < textCount; ++i) {
        const png_text& text = texts[i];
        const std::size_t length = text.compression == PNG_ITXT_COMPRESSION_NONE ||
                                           text.compression == PNG_ITXT_COMPRESSION_zTXt
                                       ? text.itxt_length
                                       : text.text_length;
        picture.Texts.push_back({text.key, std::string(text.text ? text.text : "", length)});
    }
    if (indexed) {
        for (int i = 0; i < plteCount; ++i) {
            const auto alpha = i < trnsCount ? trns[i] : png_byte{255};
            picture.Palette.push_back({plte[i].red, plte[i].green, plte[i].blue, alpha});
        }
        FillRgbaFromPalette(picture);
    }
    return picture;
}

} // namespace qm
