// Pixel-buffer canvas. Everything is clipped to the buffer; rectangle edges
// are computed in 64 bits so extreme coordinates cannot overflow.

#include "render/raster_canvas.h"

#include <algorithm>

#include "render/line.h"

namespace qm {

namespace {

// Half-open ranges of 64-bit coordinates, for clipping.
struct Span64 {
    long long Begin;
    long long End;
};

// An empty result comes out with Begin >= End: {5, 9} and {12, 20} give {12, 9}, so every loop
// over it runs zero times.
Span64 Intersect(Span64 a, Span64 b) {
    return {std::max(a.Begin, b.Begin), std::min(a.End, b.End)};
}

} // namespace

// Negative sizes clamp to 0, which gives an empty buffer on which every drawing call clips to
// nothing. Pixels are stored row by row, width_ per row.
RasterCanvas::RasterCanvas(int width, int height, TColor background)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), background) {}

void RasterCanvas::Put(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
}

void RasterCanvas::FillClipped(const TRect& rect, const TRect& clip, TColor color) {
    // Each axis is cut to rect, to clip and to the buffer, all in 64 bits, so {INT_MIN, 0,
    // INT_MAX, 10} still gives x from 0 to width_.
    const Span64 xs =
        Intersect(Intersect({rect.Left, rect.Right}, {clip.Left, clip.Right}), {0, width_});
    const Span64 ys =
        Intersect(Intersect({rect.Top, rect.Bottom}, {clip.Top, clip.Bottom}), {0, height_});
    for (long long y = ys.Begin; y < ys.End; ++y) {
        for (long long x = xs.Begin; x < xs.End; ++x) {
            pixels_[static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x)] = color;
        }
    }
}

void RasterCanvas::FillRect(const TRect& rect) {
    FillClipped(rect, {0, 0, width_, height_}, brush_);
}

void RasterCanvas::FrameRect(const TRect& rect) {
    // Since Top < Bottom past this check, Top + 1 and Bottom - 1 below cannot overflow int.
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    const TRect all{0, 0, width_, height_};
    // These are the top, bottom, left and right strips, one pixel thick. The corners get painted
    // twice, which changes nothing since filling only overwrites.
    FillClipped({rect.Left, rect.Top, rect.Right, rect.Top + 1}, all, brush_);
    FillClipped({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, all, brush_);
    FillClipped({rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, all, brush_);
    FillClipped({rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, all, brush_);
}

// The dots form a checkerboard anchored at the rectangle's top-left pixel:
// a border pixel is inverted when its distance (dx + dy) from that corner is
// even. Each border pixel is visited once, so drawing twice restores the
// pixels, as with the platform's focus rectangle.
void RasterCanvas::DrawFocusRect(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    const auto invert = [&](long long x, long long y) {
        // x and y never lie left of or above the rect here, so the sum is non-negative and % 2
        // yields 0 or 1.
        if ((x - rect.Left + y - rect.Top) % 2 != 0) {
            return;
        }
        TColor& pixel = pixels_[static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x)];
        // XOR flips the low 24 bits and leaves the top byte, so a second inversion restores the
        // pixel exactly.
        pixel ^= 0x00FFFFFF;
    };
    const Span64 xs = Intersect({rect.Left, rect.Right}, {0, width_});
    const long long top = rect.Top;
    const long long bottom = static_cast<long long>(rect.Bottom) - 1;
    // A one-pixel-high rectangle has a single border row: invert it once.
    const long long rows[2] = {top, bottom};
    for (int pass = 0; pass < (bottom == top ? 1 : 2); ++pass) {
        const long long y = rows[pass];
        if (y < 0 || y >= height_) {
            continue;
        }
        for (long long x = xs.Begin; x < xs.End; ++x) {
            invert(x, y);
        }
    }
    // The sides run strictly between the two rows, so corners are never inverted twice. For a rect
    // two rows high the range is empty: {2, 3, 6, 5} inverts rows 3 and 4 across x 2 to 5, and no
    // side pixels.
    const Span64 ys = Intersect({top + 1, bottom}, {0, height_});
    const long long left = rect.Left;
    const long long right = static_cast<long long>(rect.Right) - 1;
    const long long columns[2] = {left, right};
    for (int pass = 0; pass < (right == left ? 1 : 2); ++pass) {
        const long long x = columns[pass];
        if (x < 0 || x >= width_) {
            continue;
        }
        for (long long y = ys.Begin; y < ys.End; ++y) {
            invert(x, y);
        }
    }
}

void RasterCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
    // Blank characters therefore show the brush colour, and glyphs are drawn over it in the font
    // colour.
    FillClipped(rect, {0, 0, width_, height_}, brush_);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Glyph i starts at x + 6i: with x = 10, the third character (i = 2) covers columns 22 to
        // 26.
        const long long glyphLeft =
            static_cast<long long>(x) + GlyphAdvance * static_cast<long long>(i);
        if (glyphLeft >= rect.Right || glyphLeft >= width_) {
            break; // every later glyph lies further right
        }
        if (text[i] == ' ') {
            continue;
        }
        // A glyph is cut first to the rect, then to the buffer, so parts left of rect.Left or
        // above rect.Top are dropped as well.
        const Span64 xs = Intersect({glyphLeft, glyphLeft + GlyphWidth}, {rect.Left, rect.Right});
        const Span64 ys =
            Intersect({y, static_cast<long long>(y) + GlyphHeight}, {rect.Top, rect.Bottom});
        const Span64 cx = Intersect(xs, {0, width_});
        const Span64 cy = Intersect(ys, {0, height_});
        for (long long py = cy.Begin; py < cy.End; ++py) {
            for (long long px = cx.Begin; px < cx.End; ++px) {
                pixels_[static_cast<std::size_t>(py) * width_ + static_cast<std::size_t>(px)] =
                    font_;
            }
        }
    }
}

void RasterCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void RasterCanvas::LineTo(int x, int y) {
    if (y == penY_) {
        // Horizontal lines, the icon drawer's runs, walk only the visible part.
        if (y >= 0 && y < height_) {
            const long long from = penX_;
            const long long to = x;
            // Both directions include the start point and leave out the end point. From 2 to 5
            // paints 2, 3, 4; from 5 to 2 paints 5, 4, 3; an equal x paints nothing.
            const Span64 xs = to >= from ? Intersect({from, to}, {0, width_})
                                         : Intersect({to + 1, from + 1}, {0, width_});
            for (long long px = xs.Begin; px < xs.End; ++px) {
                pixels_[static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(px)] = pen_;
            }
        }
    } else {
        ForEachLinePixel(penX_, penY_, x, y, [&](int px, int py) { Put(px, py, pen_); });
    }
    // The pen moves to the end point whatever was drawn, so LineTo calls chain into a polyline.
    penX_ = x;
    penY_ = y;
}

void RasterCanvas::SetPixel(int x, int y, TColor color) {
    Put(x, y, color);
}

} // namespace qm
