// The PNG codec: what it writes reads back pixel for pixel with its palette
// indices and text chunks; pictures other writers make (gray, 16-bit, RGB
// with a transparent colour, small palettes, interlaced, compressed text)
// read as the same RGBA; text chunks keep their order, one with a bad CRC
// dropped; damaged and oversized files are refused with a
// reason, the size before anything is allocated. Foreign fixtures are built
// here chunk by chunk, compressed with zlib.

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

#include "export/png_codec.h"

namespace qm {
namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendU32BE(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

Bytes Compressed(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
    out.resize(size);
    return out;
}

// A PNG assembled chunk by chunk.
class PngFile {
public:
    PngFile() : bytes_{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'} {}

    PngFile& Chunk(const char* type, const Bytes& data) {
        AppendU32BE(bytes_, static_cast<std::uint32_t>(data.size()));
        Bytes typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        bytes_.insert(bytes_.end(), typed.begin(), typed.end());
        AppendU32BE(bytes_, static_cast<std::uint32_t>(
                                crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
        return *this;
    }
    // Width, height, bit depth, colour type, then compression, filter and
    // interlace method.
    PngFile& Header(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                    int interlace = 0) {
        Bytes data;
        AppendU32BE(data, width);
        AppendU32BE(data, height);
        data.insert(data.end(),
                    {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0,
                     static_cast<std::uint8_t>(interlace)});
        return Chunk("IHDR", data);
    }
    // Rows that already carry their filter byte.
    PngFile& Pixels(const Bytes& filteredRows) { return Chunk("IDAT", Compressed(filteredRows)); }
    PngFile& End() { return Chunk("IEND", {}); }
    const Bytes& Bytes_() const { return bytes_; }

private:
    Bytes bytes_;
};

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

PngImageView RgbaView(const Bytes& rgba, int width, int height) {
    PngImageView view;
    view.Width = width;
    view.Height = height;
    view.Format = PngPixels::Rgba;
    view.Pixels = rgba.data();
    view.Stride = static_cast<std::size_t>(width) * 4;
    return view;
}

TEST(PngCodec, RgbaRoundTripsWithItsTexts) {
    Bytes rgba;
    for (int i = 0; i < 5 * 3; ++i) {
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(i * 17), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>(i * 3),
                     static_cast<std::uint8_t>(i % 3 == 0 ? 0 : 128 + i)});
    }
    const PngText texts[] = {{"quillmark-sheet", "cell=1,2\norigin=0,0\n"}, {"Comment", "two"}};
    PngImageView view = RgbaView(rgba, 5, 3);
    view.Texts = texts;
    Bytes png;
    EncodePng(view, png);
    const DecodedPng decoded = DecodePng(png);
    EXPECT_EQ(decoded.Width, 5);
    EXPECT_EQ(decoded.Height, 3);
    EXPECT_FALSE(decoded.Indexed);
    EXPECT_EQ(decoded.Rgba, rgba); // alpha 0 keeps its colour too
    ASSERT_EQ(decoded.Texts.size(), 2u);
    EXPECT_EQ(decoded.Texts[0], texts[0]);
    EXPECT_EQ(decoded.Texts[1], texts[1]);
    ASSERT_NE(decoded.TextOf("Comment"), nullptr);
    EXPECT_EQ(*decoded.TextOf("Comment"), "two");
    EXPECT_EQ(decoded.TextOf("Other"), nullptr);
    EXPECT_EQ(decoded.At(4, 2), (PngColour{rgba[56], rgba[57], rgba[58], rgba[59]}));
}

TEST(PngCodec, PaletteRoundTripsWithItsIndicesAndAlphas) {
    const PngColour palette[] = {{10, 20, 30, 255}, {192, 192, 192, 0}, {1, 2, 3, 255}};
    // Rows of 3 pixels in a stride of 4; the padding byte is never read.
    const Bytes indices = {0, 1, 2, 99, 2, 2, 0, 99};
    PngImageView view;
    view.Width = 3;
    view.Height = 2;
    view.Format = PngPixels::Indexed;
    view.Pixels = indices.data();
    view.Stride = 4;
    view.Palette = palette;
    Bytes png;
    EncodePng(view, png);
    const DecodedPng decoded = DecodePng(png);
    ASSERT_TRUE(decoded.Indexed);
    EXPECT_EQ(decoded.Indices, (Bytes{0, 1, 2, 2, 2, 0}));
    ASSERT_EQ(decoded.Palette.size(), 3u);
    EXPECT_EQ(decoded.Palette[1], palette[1]);
    EXPECT_EQ(decoded.At(1, 0), palette[1]);
    EXPECT_EQ(decoded.At(0, 1), palette[2]);
    EXPECT_EQ(decoded.At(2, 1), palette[0]);
}

TEST(PngCodec, EncodingReusesTheOutputAndCompressionChangesNoPixel) {
    const Bytes rgba(4 * 64 * 64, 7);
    Bytes png(100000, 1); // cleared first
    EncodePng(RgbaView(rgba, 64, 64), png, {9});
    const Bytes smallest = png;
    EncodePng(RgbaView(rgba, 64, 64), png, {1});
    EXPECT_EQ(DecodePng(smallest).Rgba, rgba);
    EXPECT_EQ(DecodePng(png).Rgba, rgba);
}

struct ForeignCase {
    const char* name;
    Bytes png;
    int width;
    std::vector<PngColour> pixels;
    bool indexed;
};

std::vector<ForeignCase> ForeignCases() {
    std::vector<ForeignCase> cases;
    // 8-bit gray, two pixels.
    cases.push_back({"gray8",
                     PngFile().Header(2, 1, 8, 0).Pixels({0, 0x40, 0xFF}).End().Bytes_(),
                     2,
                     {{0x40, 0x40, 0x40, 255}, {255, 255, 255, 255}},
                     false});
    // 16-bit gray with alpha: samples round to the nearest 8-bit value
    // (0x8080 is 128, 0x807F rounds up to it, 0x8180 to 129).
    cases.push_back({"gray_alpha16",
                     PngFile()
                         .Header(2, 1, 16, 4)
                         .Pixels({0, 0x80, 0x80, 0x80, 0x7F, 0x81, 0x80, 0xFF, 0xFF})
                         .End()
                         .Bytes_(),
                     2,
                     {{128, 128, 128, 128}, {129, 129, 129, 255}},
                     false});
    // 8-bit RGB whose transparency chunk names one colour.
    cases.push_back({"rgb_with_transparent_colour",
                     PngFile()
                         .Header(2, 1, 8, 2)
                         .Chunk("tRNS", {0, 1, 0, 2, 0, 3})
                         .Pixels({0, 1, 2, 3, 4, 5, 6})
                         .End()
                         .Bytes_(),
                     2,
                     {{1, 2, 3, 0}, {4, 5, 6, 255}},
                     false});
    // A 4-bit palette of three colours, the second half transparent, and an
    // index past the palette (opaque black).
    cases.push_back({"palette4_with_alpha",
                     PngFile()
                         .Header(3, 1, 4, 3)
                         .Chunk("PLTE", {9, 8, 7, 6, 5, 4, 3, 2, 1})
                         .Chunk("tRNS", {255, 128})
                         .Pixels({0, 0x12, 0xF0})
                         .End()
                         .Bytes_(),
                     3,
                     {{6, 5, 4, 128}, {3, 2, 1, 255}, {0, 0, 0, 255}},
                     true});
    // 2-bit gray stretched to 8 bits, its transparency chunk naming gray 2.
    cases.push_back(
        {"gray2_with_transparent_gray",
         PngFile().Header(4, 1, 2, 0).Chunk("tRNS", {0, 2}).Pixels({0, 0x1B}).End().Bytes_(),
         4,
         {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 0}, {255, 255, 255, 255}},
         false});
    // 16-bit RGB rounded to 8 bits, the transparent colour compared before.
    cases.push_back(
        {"rgb16_with_transparent_colour",
         PngFile()
             .Header(2, 1, 16, 2)
             .Chunk("tRNS", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC})
             .Pixels({0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0, 0, 0x80, 0x80})
             .End()
             .Bytes_(),
         2,
         {{18, 86, 154, 0}, {255, 0, 128, 255}},
         false});
    // Adam7 interlaced RGBA, 2 x 2: pass 1 holds (0,0), pass 6 (1,0), pass 7
    // the second row.
    cases.push_back({"interlaced_rgba",
                     PngFile()
                         .Header(2, 2, 8, 6, 1)
                         .Pixels({0, 1, 1, 1, 255, 0, 2, 2, 2, 255, 0, 3, 3, 3, 255, 4, 4, 4, 255})
                         .End()
                         .Bytes_(),
                     2,
                     {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}, {4, 4, 4, 255}},
                     false});
    return cases;
}

TEST(PngCodec, ForeignPicturesReadAsTheSameRgba) {
    for (const ForeignCase& c : ForeignCases()) {
        SCOPED_TRACE(c.name);
        const DecodedPng decoded = DecodePng(c.png);
        EXPECT_EQ(decoded.Indexed, c.indexed);
        ASSERT_EQ(decoded.Width, c.width);
        ASSERT_EQ(static_cast<std::size_t>(decoded.Width * decoded.Height), c.pixels.size());
        for (std::size_t i = 0; i < c.pixels.size(); ++i) {
            EXPECT_EQ(decoded.At(static_cast<int>(i) % c.width, static_cast<int>(i) / c.width),
                      c.pixels[i])
                << "pixel " << i;
        }
    }
}

TEST(PngCodec, CompressedAndInternationalTextChunksAreRead) {
    // zTXt: key, NUL, method 0, compressed text. iTXt: key, NUL, flag 1,
    // method 0, language tag and translated key (both empty), compressed text.
    Bytes ztxt = Text("quillmark-sheet");
    ztxt.insert(ztxt.end(), {0, 0});
    const Bytes packed = Compressed(Text("cell=1,1\norigin=0,0\n"));
    ztxt.insert(ztxt.end(), packed.begin(), packed.end());
    Bytes itxt = Text("Title");
    itxt.insert(itxt.end(), {0, 1, 0, 0, 0});
    const Bytes title = Compressed(Text("Panzer \xC3\xA4"));
    itxt.insert(itxt.end(), title.begin(), title.end());
    const Bytes png = PngFile()
                          .Header(1, 1, 8, 0)
                          .Chunk("zTXt", ztxt)
                          .Pixels({0, 7})
                          .Chunk("iTXt", itxt) // after the pixels
                          .End()
                          .Bytes_();
    const DecodedPng decoded = DecodePng(png);
    ASSERT_NE(decoded.TextOf("quillmark-sheet"), nullptr);
    EXPECT_EQ(*decoded.TextOf("quillmark-sheet"), "cell=1,1\norigin=0,0\n");
    ASSERT_NE(decoded.TextOf("Title"), nullptr);
    EXPECT_EQ(*decoded.TextOf("Title"), "Panzer \xC3\xA4");
}

TEST(PngCodec, TextChunksAreKeptInFileOrderAndOneWithABadCrcIsDropped) {
    Bytes png =
        PngFile().Header(1, 1, 8, 0).Chunk("tEXt", Text(std::string("Comment\0one", 11))).Bytes_();
    const std::size_t damaged = png.size() - 1; // the first chunk's CRC
    const Bytes rest = PngFile()
                           .Chunk("tEXt", Text(std::string("Comment\0two", 11)))
                           .Pixels({0, 7})
                           .Chunk("tEXt", Text(std::string("Comment\0three", 13)))
                           .End()
                           .Bytes_();
    png.insert(png.end(), rest.begin() + 8, rest.end());
    ASSERT_EQ(DecodePng(png).Texts.size(), 3u);
    png[damaged] ^= 1;
    const DecodedPng decoded = DecodePng(png);
    EXPECT_EQ(decoded.At(0, 0), (PngColour{7, 7, 7, 255}));
    ASSERT_EQ(decoded.Texts.size(), 2u);
    EXPECT_EQ(decoded.Texts[0], (PngText{"Comment", "two"}));
    EXPECT_EQ(decoded.Texts[1], (PngText{"Comment", "three"}));
    EXPECT_TRUE(HasTextChunk(png, "Comment"));
}

// A 1 x 1 gray picture, then a text chunk whose length field says length
// though it holds 24 bytes and no CRC, then the end.
Bytes TextChunkClaiming(std::uint32_t length) {
    Bytes png = PngFile().Header(1, 1, 8, 0).Pixels({0, 7}).Bytes_();
    AppendU32BE(png, length);
    const Bytes rest = Text(std::string("tEXtComment\0sixteen bytes...", 28));
    png.insert(png.end(), rest.begin(), rest.end());
    const Bytes end = PngFile().End().Bytes_();
    png.insert(png.end(), end.begin() + 8, end.end());
    return png;
}

TEST(PngCodec, BadBytesAreRefusedWithAReason) {
    const Bytes good = PngFile().Header(2, 1, 8, 0).Pixels({0, 1, 2}).End().Bytes_();
    Bytes badCrc = good;
    badCrc[8 + 8 + 13] ^= 1; // the header chunk's CRC
    Bytes cut(good.begin(), good.end() - 20);
    struct Case {
        const char* name;
        Bytes png;
        const char* says;
    };
    const Case cases[] = {
        {"empty", {}, "not a PNG picture"},
        {"text", Text("not a png at all"), "not a PNG picture"},
        {"signature only", Bytes(good.begin(), good.begin() + 8), "header is missing"},
        {"header cut", Bytes(good.begin(), good.begin() + 20), "header is missing"},
        {"first chunk not the header", PngFile().Chunk("IHDX", Bytes(13, 1)).End().Bytes_(),
         "header is missing"},
        {"no pixels", PngFile().Header(0, 1, 8, 0).End().Bytes_(), "no pixels"},
        {"header crc", badCrc, "not a PNG picture: "},
        {"cut in the pixels", cut, "not a PNG picture: "},
        {"no pixel data", PngFile().Header(2, 1, 8, 0).End().Bytes_(), "not a PNG picture: "},
        {"too little pixel data", PngFile().Header(2, 2, 8, 0).Pixels({0, 1}).End().Bytes_(),
         "not a PNG picture: "},
        {"bad depth", PngFile().Header(2, 1, 3, 0).Pixels({0, 1}).End().Bytes_(),
         "not a PNG picture: "},
        {"a text chunk claiming 2 GiB", TextChunkClaiming(0x7A00002D), "reaches past the end"},
        // Its 24 bytes and the end chunk's 12 leave 32 for data before a CRC.
        {"a chunk one byte longer than the file", TextChunkClaiming(33), "reaches past the end"},
        {"a chunk that swallows the end", TextChunkClaiming(32), "not a PNG picture: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodePng(c.png);
            ADD_FAILURE() << "decoded";
        } catch (const EPngError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(PngCodec, AHugeDeclaredSizeIsRefusedBeforeAnythingIsRead) {
    // No pixel data at all: only the header speaks, and it is believed
    // enough to refuse.
    const Bytes huge = PngFile().Header(0x7FFFFFFF, 0x7FFFFFFF, 8, 6).Bytes_();
    EXPECT_THROW(DecodePng(huge), EPngTooLarge);
    const Bytes wide = PngFile().Header(1u << 20, 1, 8, 0).Pixels({0}).End().Bytes_();
    EXPECT_THROW(DecodePng(wide, 1000), EPngTooLarge);
    const Bytes justFits = PngFile().Header(10, 10, 8, 0).Pixels(Bytes(110, 0)).End().Bytes_();
    EXPECT_EQ(DecodePng(justFits, 100).Width, 10);
    EXPECT_THROW(DecodePng(justFits, 99), EPngTooLarge);
}

// A few hundred bytes that promise a picture of a quarter gigabyte: the
// pixel data cannot inflate to that many rows, so nothing is allocated for
// them. A picture that compresses as well as deflate can still reads.
TEST(PngCodec, PixelDataTooShortForTheHeadersRowsIsRefusedBeforeTheRowsAreTaken) {
    const Bytes promise = PngFile().Header(8000, 8000, 8, 6).Pixels(Bytes(200, 0)).End().Bytes_();
    ASSERT_LT(promise.size(), 120u);
    try {
        DecodePng(promise);
        ADD_FAILURE() << "decoded";
    } catch (const EPngError& e) {
        EXPECT_NE(std::string(e.what()).find("too short for 8000 x 8000 pixels"), std::string::npos)
            << e.what();
    }
    const Bytes oneBit = PngFile().Header(60000, 1000, 1, 0).Pixels(Bytes(20, 0)).End().Bytes_();
    EXPECT_THROW(DecodePng(oneBit), EPngError);

    Bytes rows;
    for (int y = 0; y < 1500; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), 1500, 0);
    }
    const Bytes flat = PngFile().Header(1500, 1500, 8, 0).Pixels(rows).End().Bytes_();
    ASSERT_LT(flat.size() * 800, rows.size()); // deflate at its best
    EXPECT_EQ(DecodePng(flat).Height, 1500);
}

TEST(PngCodec, PicturesThePngFormatCannotHoldAreRefused) {
    const Bytes rgba(16, 0);
    const PngColour colour{};
    const std::vector<PngColour> tooMany(257, colour);
    const PngText badKeys[] = {{"", "x"}, {std::string(80, 'k'), "x"}, {"tab\tkey", "x"}};
    const PngText nulText[] = {{"key", std::string("a\0b", 3)}};
    Bytes png;
    EXPECT_THROW(EncodePng(RgbaView(rgba, 0, 1), png), EPngError);
    PngImageView shortRows = RgbaView(rgba, 2, 2);
    shortRows.Stride = 7;
    EXPECT_THROW(EncodePng(shortRows, png), EPngError);
    PngImageView indexed = RgbaView(rgba, 2, 2);
    indexed.Format = PngPixels::Indexed;
    indexed.Stride = 2;
    EXPECT_THROW(EncodePng(indexed, png), EPngError); // no palette
    indexed.Palette = tooMany;
    EXPECT_THROW(EncodePng(indexed, png), EPngError);
    for (const PngText& key : badKeys) {
        PngImageView view = RgbaView(rgba, 2, 2);
        view.Texts = {&key, 1};
        EXPECT_THROW(EncodePng(view, png), EPngError) << key.Key;
    }
    PngImageView view = RgbaView(rgba, 2, 2);
    view.Texts = nulText;
    EXPECT_THROW(EncodePng(view, png), EPngError);
}

} // namespace
} // namespace qm
