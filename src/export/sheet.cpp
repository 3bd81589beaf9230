/*
 * Turns an icon image into a sheet picture of its frames side by side, and a sheet PNG back into
 * frames. Making a sheet runs SheetLayoutOf, which draws every frame through DrawFrame to find the
 * box around all painted pixels and the origin. DrawnFrames then redraws each frame into a cell of
 * palette indices, and MakeSheet copies the cells into RGBA; SheetPng adds the layout as a text
 * chunk written by SheetText. ReadSheet decodes a PNG, takes its layout from ParseSheetText or
 * from the width alone, and turns each opaque pixel into the lowest palette index of its colour,
 * listing the rest as strays; EncodeSheet hands the frames to the icon encoder. Colour lookups
 * share one lazily built table of lowest indices.
 */
#include "export/sheet.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <unordered_map>

#include "render/canvas.h"
#include "render/icon_frame.h"
#include "render/palette.h"
#include "render/pixel_sink.h"

namespace qm {

namespace {

// The frame count as an int, for loop bounds and for the number of cells across a sheet.
constexpr int Frames = static_cast<int>(IconFrameCount);
// Pictures larger than this many pixels are refused before they are decoded.
constexpr std::uint64_t MaxSheetPixels = 64ULL * 1024 * 1024;

// Drops alpha, so lookups by colour ignore transparency.
TColor ColourOf(PngColour colour) {
    return RGBColor(colour.Red, colour.Green, colour.Blue);
}

// Every palette colour is written fully opaque; transparency in a sheet comes only from pixels no
// frame paints.
PngColour OpaqueColourOf(TColor colour) {
    return {static_cast<std::uint8_t>(RedOf(colour)), static_cast<std::uint8_t>(GreenOf(colour)),
            static_cast<std::uint8_t>(BlueOf(colour)), 255};
}

// Maps each palette colour to the lowest index holding it. Walking from 255 down lets each lower
// index overwrite a higher one: a colour at indices 3 and 200 is stored as 200, then replaced by
// 3. The function-local static is built once, on the first call.
const std::unordered_map<TColor, int>& LowestIndexOfColour() {
    static const std::unordered_map<TColor, int> table = [] {
        std::unordered_map<TColor, int> lowest;
        for (int i = 255; i >= 0; --i) {
            lowest[IconPalette[static_cast<std::size_t>(i)]] = i;
        }
        return lowest;
    }();
    return table;
}

// Hands every painted pixel to a function.
template <class Function> class PlotCanvas : public PixelSink {
public:
    explicit PlotCanvas(Function plot) : plot_(std::move(plot)) {}

private:
    // DrawIconFrame reports each painted pixel here, at coordinates relative to the origin the
    // drawer was given, so they may be negative.
    void Plot(int x, int y, TColor color) override { plot_(x, y, color); }
    Function plot_;
};

// Draws frame number frame (callers pass 1 to Frames) with its origin at (0, 0); if the drawer
// refuses the image, its report picks the message: a wrong frame count or a frame table past the
// image's end.
template <class Plot> void DrawFrame(ByteSpan image, int frame, Plot plot) {
    PlotCanvas<Plot> canvas(std::move(plot));
    FrameReport report;
    if (!DrawIconFrame(0, 0, frame, canvas, image, &report)) {
        throw ESheetError(report.Damage == FrameDamage::FrameCountNotNine
                              ? "the icon image has " + std::to_string(report.FrameCount) +
                                    " frames, not 9; the viewer draws nothing of it"
                              : std::string("the icon image is too short for its frame table; "
                                            "the viewer draws nothing of it"));
    }
}

// Eight lowercase hexadecimal digits after 0x, so 255 gives 0x000000ff; the 16-byte buffer holds
// those ten characters and the terminator.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// The blanks a text chunk's values may be padded with.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Always gives at least one part, and empty ones are kept: "" gives one empty part, "1,,2" three,
// and "1,2," three with an empty last one, so a count check in the caller sees stray commas.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(separator, from);
        // At the last part, at is npos and is passed as the length, which substr takes as the rest
        // of the text.
        parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) {
            return parts;
        }
        from = at + 1;
    }
}

// The whole of digits as a number in base; false for anything else.
template <class Number> bool ParseDigits(std::string_view digits, int base, Number& value) {
    // A sign or prefix with nothing after it, such as "0x", reaches here as an empty string.
    if (digits.empty()) {
        return false;
    }
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The whole text must be consumed, so "12ab" fails, and a value too large for Number fails
    // through from_chars's out-of-range error.
    return error == std::errc() && end == digits.data() + digits.size();
}

[[noreturn]] void BadValue(std::string_view text, std::string_view key) {
    throw ESheetError("the sheet's text chunk has a bad value for " + std::string(key) + ": " +
                      std::string(text));
}

// An unsigned word as C writes it: 0x for hexadecimal, 0b for binary, a
// leading 0 for octal, else decimal.
std::uint32_t ParseWord(std::string_view text, std::string_view key) {
    std::string_view digits = Trimmed(text);
    // A plus sign is accepted; a minus is left in place and from_chars refuses it for an unsigned
    // number.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    int base = 10;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    } else if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) {
        base = 2;
        digits.remove_prefix(2);
    } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;
        digits.remove_prefix(1);
    }
    // Parsed in 64 bits and checked against UINT32_MAX, so 0x100000000 is refused rather than cut
    // down.
    std::uint64_t value = 0;
    if (!ParseDigits(digits, base, value) || value > UINT32_MAX) {
        BadValue(text, key);
    }
    return static_cast<std::uint32_t>(value);
}

int ParseInt(std::string_view text, std::string_view key) {
    std::string_view digits = Trimmed(text);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    long long value = 0;
    // Only the digits after the sign are parsed here; the sign is applied afterwards.
    if (!ParseDigits(digits, 10, value)) {
        BadValue(text, key);
    }
    value = negative ? -value : value;
    // Keeps values in -MaxSheetCell to twice MaxSheetCell (-4096 to 8192 with the header's 4096),
    // which also keeps the cast to int below in range.
    if (value < -MaxSheetCell || value > 2 * MaxSheetCell) {
        BadValue(text, key);
    }
    return static_cast<int>(value);
}

std::vector<std::uint32_t> ParseWords(std::string_view text, std::string_view key,
                                      std::size_t count) {
    const std::vector<std::string_view> parts = Split(text, ',');
    // The count must match exactly: a table line with eight or ten values, or with a trailing
    // comma, is refused, and an empty value becomes one empty part that ParseWord refuses.
    if (parts.size() != count) {
        throw ESheetError("the sheet's text chunk wants " + std::to_string(count) + " values for " +
                          std::string(key));
    }
    std::vector<std::uint32_t> words;
    for (const std::string_view part : parts) {
        words.push_back(ParseWord(part, key));
    }
    return words;
}

} // namespace

int PaletteIndexOf(PngColour colour) {
    const auto& table = LowestIndexOfColour();
    // Returns -1 for any colour not in IconPalette.
    const auto found = table.find(ColourOf(colour));
    return found == table.end() ? -1 : found->second;
}

int NearestPaletteIndex(PngColour colour) {
    int best = 0;
    long long bestDistance = LLONG_MAX;
    for (int i = 0; i < 256; ++i) {
        const TColor c = IconPalette[static_cast<std::size_t>(i)];
        const long long dr = RedOf(c) - colour.Red;
        const long long dg = GreenOf(c) - colour.Green;
        const long long db = BlueOf(c) - colour.Blue;
        // Squared distance in RGB, e.g. (12, 3, 0) from (10, 0, 0) is 4 + 9 = 13; no square root
        // is needed to compare.
        const long long distance = dr * dr + dg * dg + db * db;
        // Strict less-than keeps the first, lowest index among equally near colours; an exact
        // match has distance 0 and cannot be beaten.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Writes one key=value line each for cell, origin, header, table and frame1 to frame9, e.g.
// "cell=94,50"; ParseSheetText reads the same keys back, with the unused words in hexadecimal
// through Hex.
std::string SheetText(const SheetLayout& layout) {
    std::string text =
        "cell=" + std::to_string(layout.CellWidth) + "," + std::to_string(layout.CellHeight) + "\n";
    text +=
        "origin=" + std::to_string(layout.OriginX) + "," + std::to_string(layout.OriginY) + "\n";
    text += "header=" + Hex(layout.Unused.Header) + "\n";
    text += "table=";
    for (std::size_t i = 0; i < layout.Unused.TableSecond.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += Hex(layout.Unused.TableSecond[i]);
    }
    text += "\n";
    // Keys are numbered from 1, so FrameWords[0] is written as frame1.
    for (int k = 0; k < Frames; ++k) {
        const auto& words = layout.Unused.FrameWords[static_cast<std::size_t>(k)];
        text += "frame" + std::to_string(k + 1) + "=" + Hex(words[0]) + "," + Hex(words[1]) + "," +
                Hex(words[2]) + "\n";
    }
    return text;
}

SheetLayout ParseSheetText(std::string_view text) {
    SheetLayout layout;
    // cell and origin must each appear at least once; the other keys are optional.
    bool cell = false;
    bool origin = false;
    // No value holds a blank, so any run of blanks ends a line: a program
    // that rewrote the chunk may have folded its line ends into spaces.
    for (std::size_t at = 0; at < text.size();) {
        if (IsBlank(text[at])) {
            ++at;
            continue;
        }
        // A token is a maximal run of non-blanks, each taken as one key=value line.
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) {
            ++end;
        }
        const std::string_view line = text.substr(at, end - at);
        at = end;
        // Splits at the first '='; an empty key or no '=' at all is refused.
        const std::size_t equals = line.find('=');
        if (equals == 0 || equals == std::string_view::npos) {
            throw ESheetError("the sheet's text chunk has a line without key=value: " +
                              std::string(line));
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == "cell" || key == "origin") {
            const std::vector<std::string_view> parts = Split(value, ',');
            if (parts.size() != 2) {
                throw ESheetError("the sheet's text chunk wants two values for " +
                                  std::string(key));
            }
            const int a = ParseInt(parts[0], key);
            const int b = ParseInt(parts[1], key);
            if (key == "cell") {
                // Cell sizes must be 1 to MaxSheetCell; the origin takes any value ParseInt
                // allows, so it may lie outside the cell.
                if (a < 1 || b < 1 || a > MaxSheetCell || b > MaxSheetCell) {
                    throw ESheetError("the sheet's cell size is out of range");
                }
                layout.CellWidth = a;
                layout.CellHeight = b;
                cell = true;
            } else {
                layout.OriginX = a;
                layout.OriginY = b;
                origin = true;
            }
        } else if (key == "header") {
            // As with every key, a repeated line replaces what an earlier one set.
            layout.Unused.Header = ParseWord(value, key);
        } else if (key == "table") {
            const auto words = ParseWords(value, key, 9);
            std::copy(words.begin(), words.end(), layout.Unused.TableSecond.begin());
        } else if (key.size() == 6 && key.substr(0, 5) == "frame" && key[5] >= '1' &&
                   key[5] <= '9') {
            // Only frame1 to frame9 get here; frame0 or frame10 fall through as unknown keys.
            // key[5] - '1' turns frame1 into index 0.
            const auto words = ParseWords(value, key, 3);
            std::copy(words.begin(), words.end(),
                      layout.Unused.FrameWords[static_cast<std::size_t>(key[5] - '1')].begin());
        }
        // Other keys are left for later versions of the sheet.
    }
    // Absent header, table and frame lines leave the default IconUnusedFields of a new
    // SheetLayout.
    if (!cell || !origin) {
        throw ESheetError("the sheet's text chunk lacks its cell or origin line");
    }
    return layout;
}

SheetLayout SheetLayoutOf(ByteSpan image) {
    // The origin itself is always inside the cell.
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    // Any frame the drawer refuses throws and ends the whole layout.
    for (int k = 1; k <= Frames; ++k) {
        DrawFrame(image, k, [&](int x, int y, TColor) {
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        });
    }
    // Computed in long long so a very wide span cannot overflow int. For pixels from x = -3 to x =
    // 90, width is 90 + 3 + 1 = 94 and OriginX below becomes 3.
    const long long width = static_cast<long long>(maxX) - minX + 1;
    const long long height = static_cast<long long>(maxY) - minY + 1;
    if (width > MaxSheetCell || height > MaxSheetCell) {
        throw ESheetError("the icon's frames span " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels, more than a sheet's " +
                          std::to_string(MaxSheetCell) + " x " + std::to_string(MaxSheetCell));
    }
    SheetLayout layout;
    layout.CellWidth = static_cast<int>(width);
    layout.CellHeight = static_cast<int>(height);
    // Negating the smallest coordinate puts the leftmost and topmost painted pixel in column or
    // row 0.
    layout.OriginX = -minX;
    layout.OriginY = -minY;
    // Carried over so the sheet's text chunk can hand them back on import.
    layout.Unused = ReadIconUnusedFields(image);
    return layout;
}

std::array<FramePixels, 9> DrawnFrames(ByteSpan image, const SheetLayout& layout) {
    const auto& lowest = LowestIndexOfColour();
    std::array<FramePixels, 9> frames;
    for (int k = 1; k <= Frames; ++k) {
        FramePixels& frame = frames[static_cast<std::size_t>(k - 1)];
        frame.Width = layout.CellWidth;
        frame.Height = layout.CellHeight;
        frame.OriginX = layout.OriginX;
        frame.OriginY = layout.OriginY;
        // Every cell starts unpainted; only pixels the drawer plots are filled.
        frame.Pixels.assign(static_cast<std::size_t>(frame.Width) *
                                static_cast<std::size_t>(frame.Height),
                            UnpaintedPixel);
        DrawFrame(image, k, [&](int x, int y, TColor colour) {
            const long long column = static_cast<long long>(x) + frame.OriginX;
            const long long row = static_cast<long long>(y) + frame.OriginY;
            // Pixels outside the cell are dropped; with the layout SheetLayoutOf gives for the
            // same image, none are.
            if (column >= 0 && row >= 0 && column < frame.Width && row < frame.Height) {
                // Stores the lowest palette index of the painted colour; at throws
                // std::out_of_range for a colour the table lacks. Where two plots hit the same
                // pixel, the later one stays.
                frame.Pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(frame.Width) +
                             static_cast<std::size_t>(column)] = lowest.at(colour);
            }
        });
    }
    return frames;
}

PngColour SheetPicture::At(int x, int y) const {
    // Rows top to bottom, four bytes a pixel: in a sheet 846 pixels wide, (2, 1) starts at byte
    // (846 + 2) * 4 = 3392.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                            static_cast<std::size_t>(x)) *
                           4;
    return {Rgba[at], Rgba[at + 1], Rgba[at + 2], Rgba[at + 3]};
}

SheetPicture MakeSheet(ByteSpan image) {
    SheetPicture sheet;
    // The layout comes first, since the frames are drawn into its cells.
    sheet.Layout = SheetLayoutOf(image);
    const std::array<FramePixels, 9> frames = DrawnFrames(image, sheet.Layout);
    // Nine cells across: a 94-pixel cell gives a sheet 846 pixels wide and one cell high.
    sheet.Width = sheet.Layout.CellWidth * Frames;
    sheet.Height = sheet.Layout.CellHeight;
    // Transparent black wherever no frame paints.
    sheet.Rgba.assign(
        static_cast<std::size_t>(sheet.Width) * static_cast<std::size_t>(sheet.Height) * 4, 0);
    for (int k = 0; k < Frames; ++k) {
        const FramePixels& frame = frames[static_cast<std::size_t>(k)];
        for (int y = 0; y < frame.Height; ++y) {
            for (int x = 0; x < frame.Width; ++x) {
                const int pixel = frame.At(x, y);
                // Unpainted pixels keep the zero bytes set above.
                if (pixel == UnpaintedPixel) {
                    continue;
                }
                const PngColour colour =
                    OpaqueColourOf(IconPalette[static_cast<std::size_t>(pixel)]);
                // Cell k starts k cell widths from the left: pixel (5, y) of the third frame (k =
                // 2) with 94-pixel cells lands in column 193.
                std::uint8_t* out =
                    &sheet.Rgba[(static_cast<std::size_t>(y) *
                                     static_cast<std::size_t>(sheet.Width) +
                                 static_cast<std::size_t>(k * sheet.Layout.CellWidth + x)) *
                                4];
                out[0] = colour.Red;
                out[1] = colour.Green;
                out[2] = colour.Blue;
                out[3] = colour.Alpha;
            }
        }
    }
    return sheet;
}

std::vector<std::uint8_t> SheetPng(const SheetPicture& sheet) {
    // The layout travels in the one text chunk under SheetTextKey.
    const PngText text{SheetTextKey, SheetText(sheet.Layout)};
    PngImageView view;
    view.Width = sheet.Width;
    view.Height = sheet.Height;
    view.Format = PngPixels::Rgba;
    // The view points into sheet.Rgba; both it and text live until EncodePng returns.
    view.Pixels = sheet.Rgba.data();
    view.Stride = static_cast<std::size_t>(sheet.Width) * 4;
    view.Texts = {&text, 1};
    std::vector<std::uint8_t> png;
    try {
        EncodePng(view, png);
    } catch (const EPngError& e) {
        throw ESheetError(std::string("cannot encode the sheet as PNG: ") + e.what());
    }
    return png;
}

ImportedSheet ReadSheet(ByteSpan png, const ImportOptions& options) {
    DecodedPng picture;
    try {
        // MaxSheetPixels bounds the picture before decoding; EPngTooLarge is caught ahead of the
        // general EPngError to give its own message.
        picture = DecodePng(png, MaxSheetPixels);
    } catch (const EPngTooLarge&) {
        throw ESheetError("the picture is too large for a sheet");
    } catch (const EPngError& e) {
        throw ESheetError(e.what());
    }
    ImportedSheet sheet;
    const std::string* text = picture.TextOf(SheetTextKey);
    // An empty chunk counts as none, and the layout then comes from the width.
    if (text && !text->empty()) {
        sheet.Layout = ParseSheetText(*text);
        sheet.HadText = true;
        // With a text chunk, the picture must be exactly nine of its cells across and one high; a
        // cropped or rescaled sheet is refused.
        if (picture.Width != sheet.Layout.CellWidth * Frames ||
            picture.Height != sheet.Layout.CellHeight) {
            throw ESheetError("the sheet is " + std::to_string(picture.Width) + " x " +
                              std::to_string(picture.Height) +
                              " pixels, but its text chunk says nine cells of " +
                              std::to_string(sheet.Layout.CellWidth) + " x " +
                              std::to_string(sheet.Layout.CellHeight));
        }
        // A given origin replaces the chunk's, but the cell size still comes from the chunk.
        if (options.OriginGiven) {
            sheet.Layout.OriginX = options.OriginX;
            sheet.Layout.OriginY = options.OriginY;
        }
    } else {
        // Width must be a positive multiple of Frames: 846 gives 94-pixel cells, 845 is refused.
        if (picture.Width % Frames != 0 || picture.Width == 0) {
            throw ESheetError("the picture is " + std::to_string(picture.Width) +
                              " pixels wide, which is not nine equal cells");
        }
        sheet.Layout.CellWidth = picture.Width / Frames;
        sheet.Layout.CellHeight = picture.Height;
        sheet.Layout.OriginX = options.OriginX;
        sheet.Layout.OriginY = options.OriginY;
    }
    // All frames get the same cell size and origin and start unpainted, so pixels skipped below
    // stay UnpaintedPixel.
    for (int k = 0; k < Frames; ++k) {
        FramePixels& frame = sheet.Frames[static_cast<std::size_t>(k)];
        frame.Width = sheet.Layout.CellWidth;
        frame.Height = sheet.Layout.CellHeight;
        frame.OriginX = sheet.Layout.OriginX;
        frame.OriginY = sheet.Layout.OriginY;
        frame.Pixels.assign(static_cast<std::size_t>(frame.Width) *
                                static_cast<std::size_t>(frame.Height),
                            UnpaintedPixel);
    }
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            const PngColour colour = picture.At(x, y);
            // Fully transparent pixels are the unpainted ones.
            if (colour.Alpha == 0) {
                continue;
            }
            // x = 200 with 94-pixel cells is cell 2, column 12, reported below as frame 3.
            const int k = x / sheet.Layout.CellWidth;
            const int column = x % sheet.Layout.CellWidth;
            // A partly transparent pixel is a stray even when its colour is in the palette.
            int index = colour.Alpha == 255 ? PaletteIndexOf(colour) : -1;
            if (index < 0) {
                ++sheet.StrayCount;
                // Only the first ten strays are kept for reporting; StrayCount counts them all.
                if (sheet.Strays.size() < 10) {
                    sheet.Strays.push_back({k + 1, column, y, colour});
                }
                if (!options.Nearest || colour.Alpha < 128) {
                    continue; // with Nearest, mostly transparent pixels stay unpainted
                }
                index = NearestPaletteIndex(colour);
            }
            FramePixels& frame = sheet.Frames[static_cast<std::size_t>(k)];
            frame.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.Width) +
                         static_cast<std::size_t>(column)] = index;
        }
    }
    // With Nearest, Changed takes StrayCount; without it, Changed stays 0.
    if (options.Nearest) {
        sheet.Changed = sheet.StrayCount;
    }
    return sheet;
}

std::string DescribeStray(const StrayPixel& pixel) {
    // Sixteen bytes hold '#', six hexadecimal digits and the terminator.
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", pixel.Colour.Red, pixel.Colour.Green,
                  pixel.Colour.Blue);
    std::string text = "frame " + std::to_string(pixel.Frame) + " at (" + std::to_string(pixel.X) +
                       ", " + std::to_string(pixel.Y) + "): colour " + colour;
    // Partial alpha is named first, since ReadSheet treats any alpha but 255 as stray whatever the
    // colour.
    if (pixel.Colour.Alpha != 255) {
        return text + " is partly transparent (alpha " + std::to_string(pixel.Colour.Alpha) + ")";
    }
    return text + " is not in the palette";
}

std::vector<std::uint8_t> EncodeSheet(const ImportedSheet& sheet) {
    // The unused fields come from the layout: from the text chunk when there was one, else those
    // of a default layout.
    return EncodeIconImage(sheet.Frames, sheet.Layout.Unused);
}

} // namespace qm
