#pragma once
// Editable sheets: an icon image as an RGBA picture of its nine frames side
// by side in equal cells, every painted pixel in its palette colour and
// alpha 255, every other pixel alpha 0; and back. The cell size, the
// origin's place in the cell and the image's unused fields travel in a PNG
// text chunk, one key=value line each, so that an untouched sheet imports to
// an image that draws the same and keeps those fields. quillmark-tool's
// export --sheet, import and pack use it, and the fuzz_import target.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/bytes.h"
#include "data/errors.h"
#include "export/png_codec.h"
#include "render/icon_encoder.h"

namespace qm {

// The key of the sheet's text chunk.
inline constexpr const char* SheetTextKey = "quillmark-sheet";
// Where the origin lies in a cell of a sheet without the text chunk: the
// cell painter's drawing origin.
constexpr int DefaultSheetOrigin = 2;
// The largest cell a sheet may have, in either direction.
constexpr int MaxSheetCell = 4096;

// A sheet that cannot be made or read; the message says why.
class ESheetError : public EQuillError {
public:
    using EQuillError::EQuillError;
};

struct SheetLayout {
    int CellWidth = 0;
    int CellHeight = 0;
    int OriginX = DefaultSheetOrigin; // the origin's column and row in every cell
    int OriginY = DefaultSheetOrigin;
    IconUnusedFields Unused;
};

// The text chunk's lines for layout, and the layout from them.
std::string SheetText(const SheetLayout& layout);
SheetLayout ParseSheetText(std::string_view text); // throws ESheetError

// Palette index of a colour (its alpha aside): the lowest index of that
// colour, or -1.
int PaletteIndexOf(PngColour colour);
// The palette index nearest in colour (lowest index of equals).
int NearestPaletteIndex(PngColour colour);

// A sheet's picture: nine cells of the layout side by side.
struct SheetPicture {
    SheetLayout Layout;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba; // 4 bytes a pixel, rows top to bottom
    PngColour At(int x, int y) const;
};

// The sheet of an image the drawer accepts; throws ESheetError for one it
// refuses, or whose frames span more than MaxSheetCell pixels.
SheetPicture MakeSheet(ByteSpan image);
// The sheet as PNG bytes, its layout in the text chunk.
std::vector<std::uint8_t> SheetPng(const SheetPicture& sheet);

struct ImportOptions {
    bool Nearest = false; // map other colours to the nearest palette colour
    bool OriginGiven = false;
    int OriginX = DefaultSheetOrigin; // for a sheet without the text chunk
    int OriginY = DefaultSheetOrigin;
};

// A pixel no palette index matches.
struct StrayPixel {
    int Frame = 0; // 1 to 9
    int X = 0;     // in the frame's cell
    int Y = 0;
    PngColour Colour; // with its alpha
};

struct ImportedSheet {
    SheetLayout Layout;
    bool HadText = false;
    std::array<FramePixels, 9> Frames;
    std::vector<StrayPixel> Strays; // the first ten
    long long StrayCount = 0;       // all of them
    long long Changed = 0;          // mapped to the nearest colour with Nearest
};

// Reads a sheet's pixels from PNG bytes; throws ESheetError for bytes that
// are no picture or a sheet of the wrong shape. Stray pixels are listed, not
// thrown: the caller decides.
ImportedSheet ReadSheet(ByteSpan png, const ImportOptions& options);

// "frame 3 at (12, 7): colour #12AB34 is not in the palette" and the like.
std::string DescribeStray(const StrayPixel& pixel);

// The icon image of a sheet that has no stray pixels: its frames encoded,
// its unused fields kept. Throws EIconEncodeError for a frame the format
// cannot place.
std::vector<std::uint8_t> EncodeSheet(const ImportedSheet& sheet);

// The pixels the drawer paints of each frame of image, in the layout's
// cells, as palette indices (the lowest index of each colour) or
// UnpaintedPixel; for comparing images by what they show.
std::array<FramePixels, 9> DrawnFrames(ByteSpan image, const SheetLayout& layout);

// The layout that holds every frame of the image as the drawer places it,
// origin included; throws ESheetError as MakeSheet does.
SheetLayout SheetLayoutOf(ByteSpan image);

} // namespace qm
