#include "export/sheet.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <unordered_map>

#include "data/escaping.h"
#include "render/canvas.h"
#include "render/icon_frame.h"
#include "render/palette.h"
#include "render/pixel_sink.h"

namespace qm {

namespace {

constexpr int Frames = static_cast<int>(IconFrameCount);
// Pictures larger than this many pixels are refused before they are decoded.
constexpr std::uint64_t MaxSheetPixels = 64ULL * 1024 * 1024;

TColor ColourOf(PngColour colour) {
    return RGBColor(colour.Red, colour.Green, colour.Blue);
}

PngColour OpaqueColourOf(TColor colour) {
    return {static_cast<std::uint8_t>(RedOf(colour)), static_cast<std::uint8_t>(GreenOf(colour)),
            static_cast<std::uint8_t>(BlueOf(colour)), 255};
}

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
    void Plot(int x, int y, TColor color) override { plot_(x, y, color); }
    Function plot_;
};

// Entry b is b: the drawer then hands over each pixel's colour byte.
const std::array<TColor, 256>& ColourBytes() {
    static const std::array<TColor, 256> bytes = [] {
        std::array<TColor, 256> table{};
        for (std::size_t b = 0; b < table.size(); ++b) {
            table[b] = static_cast<TColor>(b);
        }
        return table;
    }();
    return bytes;
}

// Calls plot(x, y, b) for every pixel frame paints, b its colour byte.
template <class Plot> void DrawFrame(ByteSpan image, int frame, Plot plot) {
    PlotCanvas<Plot> canvas(std::move(plot));
    FrameReport report;
    if (!DrawIconFrameInColours(0, 0, frame, canvas, image, ColourBytes(), &report)) {
        throw ESheetError(report.Damage == FrameDamage::FrameCountNotNine
                              ? "the icon image has " + std::to_string(report.FrameCount) +
                                    " frames, not 9; the viewer draws nothing of it"
                              : std::string("the icon image is too short for its frame table; "
                                            "the viewer draws nothing of it"));
    }
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// A line "key=value,value,..." of one value or more, appended piece by
// piece: GCC 12 at -O3 warns falsely of an overlapping copy in
// "literal" + std::string.
void AppendTextLine(std::string& text, std::string_view key,
                    const std::vector<std::string>& values) {
    text += key;
    text += '=';
    for (const std::string& value : values) {
        text += value;
        text += ',';
    }
    text.back() = '\n';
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

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) {
            return parts;
        }
        from = at + 1;
    }
}

// The whole of digits as a number in base; false for anything else.
template <class Number> bool ParseDigits(std::string_view digits, int base, Number& value) {
    if (digits.empty()) {
        return false;
    }
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return error == std::errc() && end == digits.data() + digits.size();
}

// A text chunk's bytes as a message may show them: no control reaches a
// terminal.
std::string ChunkText(std::string_view bytes) {
    return Escaped(Utf8OfGameText(bytes));
}

[[noreturn]] void BadValue(std::string_view text, std::string_view key) {
    throw ESheetError("the sheet's text chunk has a bad value for " + ChunkText(key) + ": " +
                      ChunkText(text));
}

// An unsigned word as C writes it: 0x for hexadecimal, 0b for binary, a
// leading 0 for octal, else decimal.
std::uint32_t ParseWord(std::string_view text, std::string_view key) {
    std::string_view digits = Trimmed(text);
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
    if (!ParseDigits(digits, 10, value)) {
        BadValue(text, key);
    }
    value = negative ? -value : value;
    if (value < -MaxSheetCell || value > 2 * MaxSheetCell) {
        BadValue(text, key);
    }
    return static_cast<int>(value);
}

std::vector<std::uint32_t> ParseWords(std::string_view text, std::string_view key,
                                      std::size_t count) {
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != count) {
        throw ESheetError("the sheet's text chunk wants " + std::to_string(count) + " values for " +
                          ChunkText(key));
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
        const long long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::string SheetText(const SheetLayout& layout) {
    std::string text;
    AppendTextLine(text, "cell",
                   {std::to_string(layout.CellWidth), std::to_string(layout.CellHeight)});
    AppendTextLine(text, "origin",
                   {std::to_string(layout.OriginX), std::to_string(layout.OriginY)});
    AppendTextLine(text, "header", {Hex(layout.Unused.Header)});
    std::vector<std::string> table;
    for (const std::uint32_t word : layout.Unused.TableSecond) {
        table.push_back(Hex(word));
    }
    AppendTextLine(text, "table", table);
    for (int k = 0; k < Frames; ++k) {
        const auto& words = layout.Unused.FrameWords[static_cast<std::size_t>(k)];
        const char key[] = {'f', 'r', 'a', 'm', 'e', static_cast<char>('1' + k), '\0'};
        AppendTextLine(text, key, {Hex(words[0]), Hex(words[1]), Hex(words[2])});
    }
    return text;
}

SheetLayout ParseSheetText(std::string_view text) {
    SheetLayout layout;
    bool cell = false;
    bool origin = false;
    // No value holds a blank, so any run of blanks ends a line: a program
    // that rewrote the chunk may have folded its line ends into spaces.
    for (std::size_t at = 0; at < text.size();) {
        if (IsBlank(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) {
            ++end;
        }
        const std::string_view line = text.substr(at, end - at);
        at = end;
        const std::size_t equals = line.find('=');
        if (equals == 0 || equals == std::string_view::npos) {
            throw ESheetError("the sheet's text chunk has a line without key=value: " +
                              ChunkText(line));
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == "cell" || key == "origin") {
            const std::vector<std::string_view> parts = Split(value, ',');
            if (parts.size() != 2) {
                throw ESheetError("the sheet's text chunk wants two values for " + ChunkText(key));
            }
            const int a = ParseInt(parts[0], key);
            const int b = ParseInt(parts[1], key);
            if (key == "cell") {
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
            layout.Unused.Header = ParseWord(value, key);
        } else if (key == "table") {
            const auto words = ParseWords(value, key, 9);
            std::copy(words.begin(), words.end(), layout.Unused.TableSecond.begin());
        } else if (key.size() == 6 && key.substr(0, 5) == "frame" && key[5] >= '1' &&
                   key[5] <= '9') {
            const auto words = ParseWords(value, key, 3);
            std::copy(words.begin(), words.end(),
                      layout.Unused.FrameWords[static_cast<std::size_t>(key[5] - '1')].begin());
        }
        // Other keys are left for later versions of the sheet.
    }
    if (!cell || !origin) {
        throw ESheetError("the sheet's text chunk lacks its cell or origin line");
    }
    return layout;
}

namespace {

struct FrameBounds {
    // The origin itself is always inside.
    int MinX = 0;
    int MinY = 0;
    int MaxX = 0;
    int MaxY = 0;
};

FrameBounds BoundsOf(ByteSpan image) {
    FrameBounds bounds;
    for (int k = 1; k <= Frames; ++k) {
        DrawFrame(image, k, [&](int x, int y, TColor) {
            bounds.MinX = std::min(bounds.MinX, x);
            bounds.MinY = std::min(bounds.MinY, y);
            bounds.MaxX = std::max(bounds.MaxX, x);
            bounds.MaxY = std::max(bounds.MaxY, y);
        });
    }
    return bounds;
}

[[noreturn]] void TooLarge(long long width, long long height) {
    throw ESheetError("the icon's frames span " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels, more than a sheet's " +
                      std::to_string(MaxSheetCell) + " x " + std::to_string(MaxSheetCell));
}

// Each frame's pixels in the layout's cells: the colour byte that painted
// them, or with lowest the lowest index of its colour.
std::array<FramePixels, 9> FrameBytes(ByteSpan image, const SheetLayout& layout, bool lowest) {
    const auto& lowestOf = LowestIndexOfColour();
    std::array<FramePixels, 9> frames;
    for (int k = 1; k <= Frames; ++k) {
        FramePixels& frame = frames[static_cast<std::size_t>(k - 1)];
        frame.Width = layout.CellWidth;
        frame.Height = layout.CellHeight;
        frame.OriginX = layout.OriginX;
        frame.OriginY = layout.OriginY;
        frame.Pixels.assign(static_cast<std::size_t>(frame.Width) *
                                static_cast<std::size_t>(frame.Height),
                            UnpaintedPixel);
        DrawFrame(image, k, [&](int x, int y, TColor byte) {
            const long long column = static_cast<long long>(x) + frame.OriginX;
            const long long row = static_cast<long long>(y) + frame.OriginY;
            if (column >= 0 && row >= 0 && column < frame.Width && row < frame.Height) {
                frame.Pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(frame.Width) +
                             static_cast<std::size_t>(column)] =
                    lowest ? lowestOf.at(IconPalette[byte]) : static_cast<int>(byte);
            }
        });
    }
    return frames;
}

} // namespace

SheetLayout SheetLayoutOf(ByteSpan image) {
    const FrameBounds bounds = BoundsOf(image);
    const long long width = static_cast<long long>(bounds.MaxX) - bounds.MinX + 1;
    const long long height = static_cast<long long>(bounds.MaxY) - bounds.MinY + 1;
    if (width > MaxSheetCell || height > MaxSheetCell) {
        TooLarge(width, height);
    }
    SheetLayout layout;
    layout.CellWidth = static_cast<int>(width);
    layout.CellHeight = static_cast<int>(height);
    layout.OriginX = -bounds.MinX;
    layout.OriginY = -bounds.MinY;
    layout.Unused = ReadIconUnusedFields(image);
    return layout;
}

SheetLayout GridSheetLayout(int margin) {
    SheetLayout layout;
    layout.CellWidth = IconCellWidth + 2 * margin;
    layout.CellHeight = IconCellHeight + 2 * margin;
    layout.OriginX = IconOriginX + margin;
    layout.OriginY = IconOriginY + margin;
    return layout;
}

bool GridSheetLayoutOfSize(int width, int height, SheetLayout& layout) {
    if (width <= 0 || width % Frames != 0) {
        return false;
    }
    const int grownX = width / Frames - IconCellWidth;
    const int grownY = height - IconCellHeight;
    if (grownX < 0 || grownX != grownY || grownX % 2 != 0 || grownX / 2 > MaxSheetMargin) {
        return false;
    }
    layout = GridSheetLayout(grownX / 2);
    return true;
}

SheetLayout EditingLayoutOf(ByteSpan image, int margin) {
    const FrameBounds bounds = BoundsOf(image);
    // How far the frames reach past the grid's cell on each side.
    const long long needed = std::max(
        {static_cast<long long>(margin), -static_cast<long long>(IconOriginX) - bounds.MinX,
         -static_cast<long long>(IconOriginY) - bounds.MinY,
         static_cast<long long>(bounds.MaxX) - (IconCellWidth - 1 - IconOriginX),
         static_cast<long long>(bounds.MaxY) - (IconCellHeight - 1 - IconOriginY)});
    if (needed > MaxSheetMargin) {
        TooLarge(static_cast<long long>(bounds.MaxX) - bounds.MinX + 1,
                 static_cast<long long>(bounds.MaxY) - bounds.MinY + 1);
    }
    SheetLayout layout = GridSheetLayout(static_cast<int>(needed));
    layout.Unused = ReadIconUnusedFields(image);
    return layout;
}

std::array<FramePixels, 9> DrawnFrames(ByteSpan image, const SheetLayout& layout) {
    return FrameBytes(image, layout, true);
}

std::array<FramePixels, 9> DrawnColourBytes(ByteSpan image, const SheetLayout& layout) {
    return FrameBytes(image, layout, false);
}

PngColour SheetPicture::At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                            static_cast<std::size_t>(x)) *
                           4;
    return {Rgba[at], Rgba[at + 1], Rgba[at + 2], Rgba[at + 3]};
}

SheetPicture MakeSheet(ByteSpan image, int margin) {
    SheetPicture sheet;
    sheet.Layout = EditingLayoutOf(image, margin);
    const std::array<FramePixels, 9> frames = FrameBytes(image, sheet.Layout, false);
    sheet.Width = sheet.Layout.CellWidth * Frames;
    sheet.Height = sheet.Layout.CellHeight;
    const std::size_t pixels =
        static_cast<std::size_t>(sheet.Width) * static_cast<std::size_t>(sheet.Height);
    // Transparent black wherever no frame paints.
    sheet.Rgba.assign(pixels * 4, 0);
    sheet.Indices.assign(pixels, 0);
    std::array<bool, 256> used{};
    for (int k = 0; k < Frames; ++k) {
        const FramePixels& frame = frames[static_cast<std::size_t>(k)];
        for (int y = 0; y < frame.Height; ++y) {
            for (int x = 0; x < frame.Width; ++x) {
                const int pixel = frame.At(x, y);
                if (pixel == UnpaintedPixel) {
                    continue;
                }
                used[static_cast<std::size_t>(pixel)] = true;
                const std::size_t at =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(sheet.Width) +
                    static_cast<std::size_t>(k * sheet.Layout.CellWidth + x);
                sheet.Indices[at] = static_cast<std::uint8_t>(pixel);
                const PngColour colour =
                    OpaqueColourOf(IconPalette[static_cast<std::size_t>(pixel)]);
                std::uint8_t* out = &sheet.Rgba[at * 4];
                out[0] = colour.Red;
                out[1] = colour.Green;
                out[2] = colour.Blue;
                out[3] = colour.Alpha;
            }
        }
    }
    // The transparent byte: first a second index of a colour the palette
    // holds twice, whose loss costs a painter nothing, else the highest free.
    for (const int candidate : {231, 63, 150, 96}) {
        if (!used[static_cast<std::size_t>(candidate)]) {
            sheet.TransparentIndex = candidate;
            break;
        }
    }
    for (int b = 255; sheet.TransparentIndex < 0 && b >= 0; --b) {
        if (!used[static_cast<std::size_t>(b)]) {
            sheet.TransparentIndex = b;
        }
    }
    if (sheet.TransparentIndex >= 0) {
        for (std::size_t i = 0; i < pixels; ++i) {
            if (sheet.Rgba[i * 4 + 3] == 0) {
                sheet.Indices[i] = static_cast<std::uint8_t>(sheet.TransparentIndex);
            }
        }
    }
    return sheet;
}

std::vector<std::uint8_t> SheetPng(const SheetPicture& sheet, SheetFormat format) {
    const PngText text{SheetTextKey, SheetText(sheet.Layout)};
    PngImageView view;
    view.Width = sheet.Width;
    view.Height = sheet.Height;
    std::array<PngColour, 256> palette;
    if (format == SheetFormat::Indexed && sheet.TransparentIndex >= 0) {
        for (std::size_t b = 0; b < palette.size(); ++b) {
            palette[b] = OpaqueColourOf(IconPalette[b]);
        }
        palette[static_cast<std::size_t>(sheet.TransparentIndex)].Alpha = 0;
        view.Format = PngPixels::Indexed;
        view.Pixels = sheet.Indices.data();
        view.Stride = static_cast<std::size_t>(sheet.Width);
        view.Palette = palette;
    } else {
        view.Format = PngPixels::Rgba;
        view.Pixels = sheet.Rgba.data();
        view.Stride = static_cast<std::size_t>(sheet.Width) * 4;
    }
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
        picture = DecodePng(png, MaxSheetPixels);
    } catch (const EPngTooLarge&) {
        throw ESheetError("the picture is too large for a sheet");
    } catch (const EPngError& e) {
        throw ESheetError(e.what());
    }
    ImportedSheet sheet;
    const std::string* text = picture.TextOf(SheetTextKey);
    if (!text && HasTextChunk(png, SheetTextKey)) {
        // The library drops a text chunk it cannot read (a CRC error, or
        // one after more chunks than it keeps): that is no sheet without one.
        throw ESheetError(std::string("the sheet's ") + SheetTextKey +
                          " text chunk is there but cannot be read (damaged, or after too "
                          "many other chunks)");
    }
    if (text && !text->empty()) {
        sheet.Layout = ParseSheetText(*text);
        sheet.HadText = true;
    }
    const std::string size = std::to_string(picture.Width) + " x " + std::to_string(picture.Height);
    if (options.OriginGiven) {
        if (picture.Width % Frames != 0) {
            throw ESheetError("the picture is " + std::to_string(picture.Width) +
                              " pixels wide, which is not nine equal cells");
        }
        sheet.Layout.CellWidth = picture.Width / Frames;
        sheet.Layout.CellHeight = picture.Height;
        sheet.Layout.OriginX = options.OriginX;
        sheet.Layout.OriginY = options.OriginY;
    } else if (sheet.HadText) {
        if (picture.Width != sheet.Layout.CellWidth * Frames ||
            picture.Height != sheet.Layout.CellHeight) {
            throw ESheetLayoutUnknown(
                "the sheet is " + size + " pixels, but its text chunk says nine cells of " +
                std::to_string(sheet.Layout.CellWidth) + " x " +
                std::to_string(sheet.Layout.CellHeight) +
                "; give --origin X,Y, where the origin lies in each of its nine "
                "cells, to read it as they are now");
        }
    } else {
        if (!GridSheetLayoutOfSize(picture.Width, picture.Height, sheet.Layout)) {
            throw ESheetLayoutUnknown(
                "the sheet is " + size + " pixels and has no " + SheetTextKey +
                " text chunk: neither tells where the origin lies; give "
                "--origin X,Y, its place in each of the nine cells (a sheet of "
                "nine 94 x 50 cells has it at 2,2)");
        }
    }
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
    // Palette entries that are the game's colour at their own index keep it.
    std::array<bool, 256> ownIndex{};
    for (std::size_t i = 0; i < picture.Palette.size() && i < ownIndex.size(); ++i) {
        const PngColour entry = picture.Palette[i];
        ownIndex[i] = entry.Alpha == 255 && entry == OpaqueColourOf(IconPalette[i]);
    }
    // A picture of many colours would search the palette for every pixel.
    std::unordered_map<TColor, int> nearestOf;
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            const PngColour colour = picture.At(x, y);
            if (colour.Alpha == 0) {
                ++sheet.Unpainted;
                continue;
            }
            const int k = x / sheet.Layout.CellWidth;
            const int column = x % sheet.Layout.CellWidth;
            int index = colour.Alpha == 255 ? PaletteIndexOf(colour) : -1;
            if (picture.Indexed) {
                const std::uint8_t stored =
                    picture.Indices[static_cast<std::size_t>(y) *
                                        static_cast<std::size_t>(picture.Width) +
                                    static_cast<std::size_t>(x)];
                if (ownIndex[stored]) {
                    index = stored;
                }
            }
            if (index < 0) {
                ++sheet.StrayCount;
                if (sheet.Strays.size() < 10) {
                    sheet.Strays.push_back({k + 1, column, y, colour});
                }
                if (!options.Nearest || colour.Alpha < 128) {
                    ++sheet.Unpainted;
                    continue; // with Nearest, mostly transparent pixels stay unpainted
                }
                const auto [cached, added] = nearestOf.try_emplace(ColourOf(colour), 0);
                if (added) {
                    cached->second = NearestPaletteIndex(colour);
                }
                index = cached->second;
            }
            FramePixels& frame = sheet.Frames[static_cast<std::size_t>(k)];
            frame.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.Width) +
                         static_cast<std::size_t>(column)] = index;
        }
    }
    if (options.Nearest) {
        sheet.Changed = sheet.StrayCount;
    }
    return sheet;
}

std::string DescribeStray(const StrayPixel& pixel) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", pixel.Colour.Red, pixel.Colour.Green,
                  pixel.Colour.Blue);
    std::string text = "frame " + std::to_string(pixel.Frame) + " at (" + std::to_string(pixel.X) +
                       ", " + std::to_string(pixel.Y) + "): colour " + colour;
    if (pixel.Colour.Alpha != 255) {
        return text + " is partly transparent (alpha " + std::to_string(pixel.Colour.Alpha) + ")";
    }
    return text + " is not in the palette";
}

std::vector<std::uint8_t> EncodeSheet(const ImportedSheet& sheet) {
    return EncodeIconImage(sheet.Frames, sheet.Layout.Unused);
}

} // namespace qm
