/*
 * Puts the grid's selection on the clipboard: the selected rows as TSV text, converted from UTF-8
 * to UTF-16, and, when a single row is selected and its icon can be drawn, the icon cell as a V5
 * bitmap, a plain bitmap and PNG bytes. Each format is copied into moveable global memory that the
 * clipboard takes over. A format whose memory cannot be made or set is skipped, and the others
 * still go. The picture is drawn before the clipboard is opened, so the clipboard is held only
 * while copying.
 */
#include "win32/grid_copy.h"

#include <cstring>
#include <string>

#include "data/game_data.h"
#include "listing/grid_layout.h"
#include "listing/grid_model.h"
#include "listing/tsv_rows.h"
#include "win32/icon_cell_picture.h"
#include "win32/text_codec.h"

namespace qm::win32 {

namespace {

// Moveable memory holding size bytes from bytes, for the clipboard to own.
HGLOBAL GlobalCopy(const void* bytes, std::size_t size) {
    // Null when the allocation or the lock fails; in the second case the memory is freed here, so
    // the caller only has to handle null.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) {
        return nullptr;
    }
    void* target = ::GlobalLock(memory);
    if (target == nullptr) {
        ::GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(target, bytes, size);
    ::GlobalUnlock(memory);
    return memory;
}

// Null memory from a failed GlobalCopy is skipped. Once SetClipboardData succeeds the system owns
// the memory; when it fails the memory is freed here.
void Put(UINT format, HGLOBAL memory) {
    if (memory != nullptr && ::SetClipboardData(format, memory) == nullptr) {
        ::GlobalFree(memory); // still ours
    }
}

// The picture's rows bottom-up after a header of headerSize bytes.
std::vector<std::uint8_t> BottomUpAfter(const void* header, std::size_t headerSize,
                                        const IconCellPicture& picture) {
    // A positive height in the headers below means a bottom-up DIB, so the rows go in reverse:
    // with 3 rows, source row 0 lands in the last slot and row 2 in the first. A 32-bit row is
    // Width * 4 bytes with no padding.
    std::vector<std::uint8_t> dib(headerSize + picture.Bgra.size() * 4);
    std::memcpy(dib.data(), header, headerSize);
    const std::size_t rowBytes = static_cast<std::size_t>(picture.Width) * 4;
    for (int y = 0; y < picture.Height; ++y) {
        std::memcpy(dib.data() + headerSize +
                        static_cast<std::size_t>(picture.Height - 1 - y) * rowBytes,
                    picture.Bgra.data() + static_cast<std::size_t>(y) * picture.Width, rowBytes);
    }
    return dib;
}

// A 32-bit CF_DIB of the picture, for programs that read no other bitmap.
std::vector<std::uint8_t> DibOf(const IconCellPicture& picture) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = picture.Width;
    header.biHeight = picture.Height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // The image size is the pixel count times 4, the bytes BottomUpAfter appends after the header.
    header.biSizeImage = static_cast<DWORD>(picture.Bgra.size() * 4);
    return BottomUpAfter(&header, sizeof header, picture);
}

// A 32-bit CF_DIBV5 of the picture, opaque.
std::vector<std::uint8_t> DibV5Of(const IconCellPicture& picture) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = picture.Width;
    header.bV5Height = picture.Height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    // Bit fields with these masks describe the 0xAARRGGBB pixels; the alpha mask lets readers use
    // the alpha byte, which the picture sets to 255.
    header.bV5Compression = BI_BITFIELDS;
    header.bV5SizeImage = static_cast<DWORD>(picture.Bgra.size() * 4);
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    header.bV5CSType = 0x73524742; // LCS_sRGB, "sRGB"
    header.bV5Intent = LCS_GM_IMAGES;
    return BottomUpAfter(&header, sizeof header, picture);
}

} // namespace

bool CopySelection(HWND owner, GameData& data, const GridModel& grid, int view) {
    // The text covers every selected row; the picture is tried only when top equals bottom, from
    // that row's icon-name column.
    const int top = grid.SelectionTop();
    const int bottom = grid.SelectionBottom();
    const std::wstring text = WideFromUtf8(TsvOfRows(grid, top, bottom));
    IconCellPicture picture;
    const bool withPicture =
        top == bottom && DrawIconCell(data, grid.CellText(IconNameColumn, top), view, picture);

    // Failing here returns before EmptyClipboard, so the previous contents stay.
    if (!::OpenClipboard(owner)) {
        return false;
    }
    ::EmptyClipboard();
    // The length includes the terminating null, which CF_UNICODETEXT needs.
    Put(CF_UNICODETEXT, GlobalCopy(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
    if (withPicture) {
        const std::vector<std::uint8_t> dibV5 = DibV5Of(picture);
        Put(CF_DIBV5, GlobalCopy(dibV5.data(), dibV5.size()));
        const std::vector<std::uint8_t> dib = DibOf(picture);
        Put(CF_DIB, GlobalCopy(dib.data(), dib.size()));
        // PNG goes only when encoding succeeded; registering the name gives the id other programs
        // use for it, or 0, in which case PNG is skipped.
        if (!picture.Png.empty()) {
            if (const UINT png = ::RegisterClipboardFormatW(PngClipboardFormat); png != 0) {
                Put(png, GlobalCopy(picture.Png.data(), picture.Png.size()));
            }
        }
    }
    ::CloseClipboard();
    // True even when a format could not be set: only the opening is reported.
    return true;
}

} // namespace qm::win32
