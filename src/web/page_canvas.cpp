/*
 * Draws the grid into a buffer at device resolution and collects its texts on the side, then hands
 * both to the page in one call from Show. Each page-pixel rectangle becomes device pixels by
 * rounding its edges. Icon pixels instead go through Blocks, which places them from the anchor
 * that BeginCell computed for the current cell. Texts are stored with their UTF-16 units and are
 * dropped when a later fill covers them whole. BeginCell comes before a cell's icon pixels, and
 * Show ends a repaint and clears the texts.
 */
#include "web/page_canvas.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "data/win1252.h"
#include "render/line.h"

namespace {

// The buffer's pixels (width x height, opaque RGBA) on the page's grid
// canvas, shown cssWidth x cssHeight page pixels large; then count texts,
// nine numbers each (the device rectangle it is clipped to, its corner in
// page pixels, its colour, its first unit and length in units).
EM_JS(void, qm_show_grid,
      (const std::uint32_t* pixels, int width, int height, int cssWidth, int cssHeight,
       double ratio, const int* numbers, int count, const char16_t* units, int unitCount),
      {
          QuillmarkPage.showGrid(HEAPU8, pixels, width, height, cssWidth, cssHeight, ratio, numbers,
                                 count, units, unitCount);
      });

// Every colour reaching the buffer is OR'd with this, so whatever the caller's top byte, the pixel
// is fully opaque.
constexpr qm::TColor Opaque = 0xFF000000u; // the alpha ImageData wants

// Equal edges count as covered; FillRect drops only a text lying wholly inside the fill.
bool Covers(const qm::TRect& outer, const qm::TRect& inner) {
    return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
           outer.Bottom >= inner.Bottom;
}

// Rounds half up, so a shared edge lands on the same device pixel for both neighbours: at ratio
// 1.25, edges 3 and 4 give 3.75→4 and 5→5, and fills meet without gap or overlap.
long long RoundedEdge(long long v, double ratio) {
    return static_cast<long long>(std::floor(static_cast<double>(v) * ratio + 0.5));
}

// Far-off coordinates end at -1 or size+1: still outside the buffer, but within int.
int KeptNear(long long v, int size) {
    return static_cast<int>(std::clamp<long long>(v, -1, static_cast<long long>(size) + 1));
}

} // namespace

namespace qm::web {

// The 1e-9 keeps a ratio computed as 1.9999999 at block 2. Ratios 1.5 or 0.8 give block 1. Width
// 100 at ratio 1.25 makes a 125-pixel-wide buffer, and a negative width is taken as 0.
PageCanvas::PageCanvas(int width, int height, double ratio, TColor background)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), ratio_(ratio),
      block_(std::max(1, static_cast<int>(std::floor(ratio + 1e-9)))),
      device_(static_cast<int>(RoundedEdge(width_, ratio)),
              static_cast<int>(RoundedEdge(height_, ratio)), background | Opaque) {}

int PageCanvas::DeviceEdge(long long v, int deviceSize) const {
    return KeptNear(RoundedEdge(v, ratio_), deviceSize);
}

TRect PageCanvas::DeviceRect(const TRect& rect) const {
    return {DeviceEdge(rect.Left, device_.Width()), DeviceEdge(rect.Top, device_.Height()),
            DeviceEdge(rect.Right, device_.Width()), DeviceEdge(rect.Bottom, device_.Height())};
}

// The spare device pixels are split evenly on both sides. Cell 10..42 at ratio 1.5: left 15, right
// 63, spare 63-15-32=16, anchor 23. At ratio 0.5 the spare is -16, taken as 0, so the icon starts
// at the cell's edge and runs past it.
void PageCanvas::BeginCell(const TRect& cell) {
    cellLeft_ = cell.Left;
    cellTop_ = cell.Top;
    const long long left = RoundedEdge(cell.Left, ratio_);
    const long long top = RoundedEdge(cell.Top, ratio_);
    const long long spareX = RoundedEdge(cell.Right, ratio_) - left - 1LL * cell.Width() * block_;
    const long long spareY = RoundedEdge(cell.Bottom, ratio_) - top - 1LL * cell.Height() * block_;
    anchorX_ = left + std::max(spareX, 0LL) / 2;
    anchorY_ = top + std::max(spareY, 0LL) / 2;
    cellOnDevice_ = DeviceRect(cell);
}

void PageCanvas::Fill(const TRect& rect, TColor color) {
    device_.SetBrushColor(color | Opaque);
    device_.FillRect(DeviceRect(rect));
}

// Pixel x of row y starts at anchorX_ + (x - cellLeft_) * block_. An empty or reversed run draws
// nothing.
void PageCanvas::Blocks(long long x0, long long x1, long long y, TColor color) {
    if (x1 <= x0) {
        return;
    }
    const long long top = anchorY_ + (y - cellTop_) * block_;
    TRect blocks{KeptNear(anchorX_ + (x0 - cellLeft_) * block_, device_.Width()),
                 KeptNear(top, device_.Height()),
                 KeptNear(anchorX_ + (x1 - cellLeft_) * block_, device_.Width()),
                 KeptNear(top + block_, device_.Height())};
    // block_ exceeds ratio_ only when the ratio is below 1; at 1.5 the block is 1 and the centred
    // picture fits the cell.
    if (block_ > ratio_) {
        // Zoomed out, an icon is larger than its cell: it is cut at the
        // cell's edges rather than cover its neighbours.
        blocks.Left = std::max(blocks.Left, cellOnDevice_.Left);
        blocks.Top = std::max(blocks.Top, cellOnDevice_.Top);
        blocks.Right = std::min(blocks.Right, cellOnDevice_.Right);
        blocks.Bottom = std::min(blocks.Bottom, cellOnDevice_.Bottom);
    }
    device_.SetBrushColor(color | Opaque);
    device_.FillRect(blocks);
}

// A text only partly under the fill stays shown and is still drawn over the buffer by the page.
void PageCanvas::FillRect(const TRect& rect) {
    Fill(rect, brush_);
    for (Text& text : texts_) {
        if (text.Shown && Covers(rect, text.Area)) {
            text.Shown = false;
        }
    }
}

// Four one-pixel strips in the brush colour. Fill, not FillRect, so texts inside the frame stay.
// An empty rectangle draws nothing.
void PageCanvas::FrameRect(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    Fill({rect.Left, rect.Top, rect.Right, rect.Top + 1}, brush_);
    Fill({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, brush_);
    Fill({rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, brush_);
    Fill({rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, brush_);
}

// The raster canvas's checkerboard on page pixels, each dot inverting the
// device pixels of its page pixel: drawing twice restores them.
void PageCanvas::DrawFocusRect(const TRect& rect) {
    // An empty rectangle inverts nothing, so a second call still restores the pixels.
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    // Dots fall where the offset from the rectangle's corner sums even. x and y are never left or
    // above the corner, so the remainder is never negative. The XOR leaves the alpha byte full.
    const auto invert = [&](long long x, long long y) {
        if ((x - rect.Left + y - rect.Top) % 2 != 0) {
            return;
        }
        const TRect dot = DeviceRect({static_cast<int>(x), static_cast<int>(y),
                                      static_cast<int>(x + 1), static_cast<int>(y + 1)});
        for (int dy = std::max(dot.Top, 0); dy < std::min(dot.Bottom, device_.Height()); ++dy) {
            for (int dx = std::max(dot.Left, 0); dx < std::min(dot.Right, device_.Width()); ++dx) {
                device_.SetPixel(dx, dy, device_.Pixel(dx, dy) ^ 0x00FFFFFFu);
            }
        }
    };
    const long long xBegin = std::max<long long>(rect.Left, 0);
    const long long xEnd = std::min<long long>(rect.Right, width_);
    const long long top = rect.Top;
    const long long bottom = static_cast<long long>(rect.Bottom) - 1;
    const long long rows[2] = {top, bottom};
    // A one-row rectangle takes one pass; two would invert its row twice and erase it.
    for (int pass = 0; pass < (bottom == top ? 1 : 2); ++pass) {
        if (rows[pass] < 0 || rows[pass] >= height_) {
            continue;
        }
        for (long long x = xBegin; x < xEnd; ++x) {
            invert(x, rows[pass]);
        }
    }
    // The side columns skip the top and bottom rows, already inverted as corners.
    const long long yBegin = std::max<long long>(top + 1, 0);
    const long long yEnd = std::min<long long>(bottom, height_);
    const long long left = rect.Left;
    const long long right = static_cast<long long>(rect.Right) - 1;
    const long long columns[2] = {left, right};
    // A one-column rectangle likewise takes one pass.
    for (int pass = 0; pass < (right == left ? 1 : 2); ++pass) {
        if (columns[pass] < 0 || columns[pass] >= width_) {
            continue;
        }
        for (long long y = yBegin; y < yEnd; ++y) {
            invert(columns[pass], y);
        }
    }
}

// The fill comes first, so an older text wholly under this rectangle is dropped before the new one
// is recorded.
void PageCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
    FillRect(rect);
    const TRect area{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, width_),
                     std::min(rect.Bottom, height_)};
    // Empty text, or a rectangle entirely off the canvas, leaves only the fill.
    if (text.empty() || area.Right <= area.Left || area.Bottom <= area.Top) {
        return;
    }
    Text shown;
    shown.Area = area;
    shown.Device = DeviceRect(area);
    shown.X = x;
    shown.Y = y;
    shown.Font = font_;
    shown.First = units_.size();
    shown.Length = text.size();
    // Each Windows-1252 byte maps to one UTF-16 unit, so Length equals the byte count.
    for (const char byte : text) {
        units_.push_back(Windows1252ToUnicode(static_cast<std::uint8_t>(byte)));
    }
    texts_.push_back(shown);
}

void PageCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

// The pen ends at (x, y) whichever branch draws.
void PageCanvas::LineTo(int x, int y) {
    if (y == penY_) {
        // The icon drawer's runs, end excluded, whichever way they go.
        if (x >= penX_) {
            Blocks(penX_, x, y, pen_);
        } else {
            // A leftward run mirrors the rightward one: from pen 10 to 5 it fills 6..10, the start
            // included and x excluded.
            Blocks(1LL + x, 1LL + penX_, y, pen_);
        }
    } else {
        // Other lines are plotted one icon pixel per point of the line.
        ForEachLinePixel(penX_, penY_, x, y,
                         [&](int px, int py) { Blocks(px, 1LL + px, py, pen_); });
    }
    penX_ = x;
    penY_ = y;
}

void PageCanvas::SetPixel(int x, int y, TColor color) {
    Blocks(x, 1LL + x, y, color);
}

// Hidden texts are skipped, but their units stay in units_ because First indexes into the whole
// string.
void PageCanvas::Show() {
    numbers_.clear();
    for (const Text& text : texts_) {
        if (!text.Shown) {
            continue;
        }
        const int numbers[] = {text.Device.Left,
                               text.Device.Top,
                               text.Device.Right,
                               text.Device.Bottom,
                               text.X,
                               text.Y,
                               static_cast<int>(text.Font),
                               static_cast<int>(text.First),
                               static_cast<int>(text.Length)};
        numbers_.insert(numbers_.end(), std::begin(numbers), std::end(numbers));
    }
    // The count is the number of nine-int records, one per shown text.
    qm_show_grid(device_.Pixels().data(), device_.Width(), device_.Height(), width_, height_,
                 ratio_, numbers_.data(), static_cast<int>(numbers_.size() / 9), units_.data(),
                 static_cast<int>(units_.size()));
    // clear keeps capacity, so later repaints reuse the storage.
    texts_.clear();
    units_.clear();
}

} // namespace qm::web
