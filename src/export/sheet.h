#pragma once
// Editable sheets: an icon image as a picture of its nine frames side by
// side in equal cells, every painted pixel in its palette colour, every
// other pixel transparent; and back. A sheet is an indexed PNG whose
// palette is the game's (the icon's own colour bytes, so that an untouched
// sheet gives the same bytes back) or an RGBA one. Its cells are the grid's
// 94 x 50 icon cell with the origin at (2, 2), as the grid shows the icon,
// grown by one margin on every side where a frame reaches past it or more
// room is asked for: the size alone tells the layout, so a paint program
// that drops the text chunk loses nothing but the image's unused fields.
// The chunk (key=value lines) keeps those and the layout. quillmark-tool's
// export --sheet, export-all --sheet, import and pack use it, and the
// fuzz_import target.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/bytes.h"
#include "data/errors.h"
#include "export/png_codec.h"
#include "listing/grid_layout.h"
#include "render/icon_encoder.h"

namespace qm {

// The key of the sheet's text chunk.
inline constexpr const char* SheetTextKey = "quillmark-sheet";
// Where the origin lies in a sheet's cell without a margin: the cell
// painter's drawing origin.
constexpr int DefaultSheetOrigin = IconOriginX;
static_assert(IconOriginX == IconOriginY);
// The largest cell a sheet may have, in either direction.
constexpr int MaxSheetCell = 4096;
// The largest margin a sheet's cells may have on every side.
constexpr int MaxSheetMargin = (MaxSheetCell - IconCellWidth) / 2;

// A sheet that cannot be made or read; the message says why.
class ESheetError : public EQuillError {
public:
    using EQuillError::EQuillError;
};
// A sheet whose layout only an origin given with it can tell; the message
// says so.
class ESheetLayoutUnknown : public ESheetError {
public:
    using ESheetError::ESheetError;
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

// The grid's icon cell grown by margin pixels on every side, the origin
// moved with it.
SheetLayout GridSheetLayout(int margin);
// The grid layout of a picture of width x height pixels: nine cells of
// (94 + 2m) x (50 + 2m) side by side; false for any other size.
bool GridSheetLayoutOfSize(int width, int height, SheetLayout& layout);
// The grid layout with the smallest margin, at least `margin`, that holds
// every frame of the image as the drawer places it; its unused fields the
// image's. Throws ESheetError as MakeSheet does.
SheetLayout EditingLayoutOf(ByteSpan image, int margin = 0);

// A sheet's picture: nine cells of the layout side by side.
struct SheetPicture {
    SheetLayout Layout;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba; // 4 bytes a pixel, rows top to bottom
    // The colour byte of each pixel, and the one no frame uses that stands
    // for the pixels no frame paints; -1 when every byte is used.
    std::vector<std::uint8_t> Indices;
    int TransparentIndex = -1;
    PngColour At(int x, int y) const;
};

// The sheet of an image the drawer accepts, in EditingLayoutOf(image,
// margin); throws ESheetError for one it refuses, or whose frames span more
// than MaxSheetCell pixels.
SheetPicture MakeSheet(ByteSpan image, int margin = 0);

enum class SheetFormat {
    Indexed, // the game's 256 colours, one of them transparent
    Rgba,
};
// The sheet as PNG bytes, its layout in the text chunk. An indexed sheet
// needs a colour byte the icon does not use for its transparent pixels;
// when it uses all 256, the sheet is written as RGBA.
std::vector<std::uint8_t> SheetPng(const SheetPicture& sheet,
                                   SheetFormat format = SheetFormat::Indexed);

struct ImportOptions {
    bool Nearest = false; // map other colours to the nearest palette colour
    // The origin's place in every cell, the cells then the picture's ninth
    // by its height, whatever the text chunk or the size says.
    bool OriginGiven = false;
    int OriginX = DefaultSheetOrigin;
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
    long long Unpainted = 0; // pixels left unpainted: 0 for a flattened picture
    std::array<FramePixels, 9> Frames;
    std::vector<StrayPixel> Strays; // the first ten
    long long StrayCount = 0;       // all of them
    long long Changed = 0;          // mapped to the nearest colour with Nearest
};

// Reads a sheet's pixels from PNG bytes; throws ESheetError for bytes that
// are no picture, a sheet of the wrong shape, or one whose layout neither a
// text chunk, its size nor options.OriginGiven tells. A pixel of an indexed
// picture whose palette entry is the game's colour at that index keeps its
// index; every other pixel goes by its colour. Stray pixels are listed, not
// thrown: the caller decides.
ImportedSheet ReadSheet(ByteSpan png, const ImportOptions& options);

// Why a sheet that leaves no pixel unpainted is worth a warning, and what to do.
inline constexpr const char* NoTransparentPixelWarning =
    "no pixel of the sheet is transparent, so every view paints its whole cell over the grid's "
    "silver (a picture flattened onto a background, onto black too, which is colour byte 0); "
    "erase the background to transparency (alpha 0) to keep it unpainted.";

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

// The colour bytes the drawer paints of each frame of image, in the
// layout's cells, or UnpaintedPixel: for telling whether two images draw
// the same with the same bytes. Throws ESheetError as MakeSheet does.
std::array<FramePixels, 9> DrawnColourBytes(ByteSpan image, const SheetLayout& layout);

// The layout that holds every frame of the image as the drawer places it,
// origin included; throws ESheetError as MakeSheet does.
SheetLayout SheetLayoutOf(ByteSpan image);

} // namespace qm
