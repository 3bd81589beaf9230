/*
 * Implements the GDI drawing surface and its reusable buffer. PaintBuffer owns a memory DC holding
 * a top-down 32-bit DIB section that only grows, and GdiCanvas borrows that DC and its bits for
 * one paint. Fills, frames, the focus rectangle and text go through GDI calls on the DC, while
 * lines and single pixels are written straight into the bits. The canvas remembers whether GDI ran
 * last and flushes GDI's batch before the next direct write. Its destructor restores the DC's font
 * and flushes, after which CopyTo blits the finished area to the window.
 */
#include "win32/gdi_canvas.h"

#include <algorithm>

#include "data/win1252.h"
#include "render/line.h"
#include "win32/text_codec.h"

namespace qm::win32 {

namespace {

// Clears the top byte, so only the three colour channels reach GDI.
COLORREF ToColorRef(TColor color) {
    // Both are 0x00BBGGRR.
    return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

// A DIB pixel is 0x00RRGGBB.
std::uint32_t ToDibPixel(TColor color) {
    // Reorders the channels: red 0x11, green 0x22, blue 0x33 is the TColor 0x00332211 and becomes
    // the DIB pixel 0x00112233.
    return (static_cast<std::uint32_t>(RedOf(color)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(color)) << 8) |
           static_cast<std::uint32_t>(BlueOf(color));
}

} // namespace

// Selects the DC's original bitmap back before deleting the DC, so the section is no longer
// selected when it is deleted.
PaintBuffer::~PaintBuffer() {
    if (dc_ != nullptr) {
        ::SelectObject(dc_, oldBitmap_);
        ::DeleteDC(dc_);
    }
    if (bitmap_ != nullptr) {
        ::DeleteObject(bitmap_);
    }
}

bool PaintBuffer::Reserve(HDC reference, int width, int height) {
    // Sizes below 1 become 1, so a zero-sized client still gets a valid bitmap.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Already large enough: the present section is kept with its pixels, and nothing is allocated.
    if (dc_ != nullptr && width <= width_ && height <= height_) {
        return true;
    }
    // Each side grows to the larger of asked and held, so growing one side never shrinks the
    // other: held 800x600, asked 500x900 gives 800x900.
    width = std::max(width, width_);
    height = std::max(height, height_);
    // The DC is made once and kept across later growths.
    if (dc_ == nullptr) {
        dc_ = ::CreateCompatibleDC(reference);
        if (dc_ == nullptr) {
            return false;
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // On this failure the buffer keeps its previous section and size.
    if (bitmap == nullptr) {
        return false;
    }
    HGDIOBJ previous = ::SelectObject(dc_, bitmap);
    // The first section remembers the DC's original bitmap for the destructor; a later one
    // replaces the previous section, which is deleted only after this SelectObject has deselected
    // it.
    if (bitmap_ == nullptr) {
        oldBitmap_ = previous;
    } else {
        ::DeleteObject(bitmap_);
    }
    bitmap_ = bitmap;
    // The stride equals the width, because a 32-bit row needs no padding.
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

// Describes the buffer at its full size, so r addresses the same coordinates in the source as on
// dc; the flush makes the bits include pending GDI drawing.
void PaintBuffer::CopyTo(HDC dc, const RECT& r) const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::GdiFlush();
    ::StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, r.top,
                    r.right - r.left, r.bottom - r.top, bits_, &info, DIB_RGB_COLORS, SRCCOPY);
}

// The drawable size is the smaller of the asked size and the buffer, so Clip and Put never reach
// past the section. The previous font is kept for the destructor, and the transparent background
// lets text draw over the fill TextRect lays first.
GdiCanvas::GdiCanvas(PaintBuffer& buffer, HFONT font, int width, int height,
                     std::u16string& textScratch)
    : dc_(buffer.Dc()), bits_(buffer.Bits()), stride_(buffer.Stride()),
      width_(std::min(width, buffer.Width())), height_(std::min(height, buffer.Height())),
      text_(textScratch), oldFont_(::SelectObject(dc_, font)) {
    ::SetBkMode(dc_, TRANSPARENT);
    ::SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

GdiCanvas::~GdiCanvas() {
    ::SelectObject(dc_, oldFont_);
    ::GdiFlush();
}

// Intersects rect with (0, 0, width, height); false when nothing is left. Example: {-5, 2, 3, 2}
// has top and bottom both 2, so it is empty.
bool GdiCanvas::Clip(const TRect& rect, RECT& out) const {
    out.left = std::max(rect.Left, 0);
    out.top = std::max(rect.Top, 0);
    out.right = std::min(rect.Right, width_);
    out.bottom = std::min(rect.Bottom, height_);
    return out.left < out.right && out.top < out.bottom;
}

void GdiCanvas::FillRect(const TRect& rect) {
    RECT r;
    if (!Clip(rect, r)) {
        return;
    }
    // Marks GDI work as pending, so the next pixel write flushes first.
    BeforeGdi();
    // The DC's own brush: a colour change creates no GDI object.
    ::SetDCBrushColor(dc_, ToColorRef(brush_));
    ::FillRect(dc_, &r, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

void GdiCanvas::FrameRect(const TRect& rect) {
    // An empty rectangle draws nothing; in one a single pixel wide, the two sides fill the same
    // column.
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    // Four one-pixel fills, each clipped like a fill.
    FillRect({rect.Left, rect.Top, rect.Right, rect.Top + 1});
    FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom});
    FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom});
    FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom});
}

void GdiCanvas::DrawFocusRect(const TRect& rect) {
    RECT r;
    if (!Clip(rect, r)) {
        return;
    }
    BeforeGdi();
    // The whole rectangle is drawn under a clip instead of the clipped one, so an edge lying
    // outside the canvas is not drawn at the canvas border; SaveDC and RestoreDC remove the clip
    // again.
    const RECT whole{rect.Left, rect.Top, rect.Right, rect.Bottom};
    const int saved = ::SaveDC(dc_);
    ::IntersectClipRect(dc_, r.left, r.top, r.right, r.bottom);
    ::DrawFocusRect(dc_, &whole);
    ::RestoreDC(dc_, saved);
}

// Fills the whole rect in the brush colour, clipped by FillRect, then draws the text from (x, y)
// clipped to the visible part of rect; empty text leaves only the fill.
void GdiCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
    RECT r;
    if (!Clip(rect, r)) {
        return;
    }
    FillRect(rect);
    if (text.empty()) {
        return;
    }
    // Converts the Windows-1252 bytes into the shared scratch string, reused by every call.
    Windows1252ToUtf16(text, text_);
    ::SetTextColor(dc_, ToColorRef(font_));
    ::ExtTextOutW(dc_, x, y, ETO_CLIPPED, &r, reinterpret_cast<const wchar_t*>(text_.data()),
                  static_cast<UINT>(text_.size()), nullptr);
}

void GdiCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

// Plots each pixel ForEachLinePixel gives from the pen to (x, y), each bounded by Put, then moves
// the pen to the end, so the next LineTo continues from there.
void GdiCanvas::LineTo(int x, int y) {
    BeforePixels();
    const std::uint32_t pixel = ToDibPixel(pen_);
    ForEachLinePixel(penX_, penY_, x, y, [&](int px, int py) { Put(px, py, pixel); });
    penX_ = x;
    penY_ = y;
}

void GdiCanvas::SetPixel(int x, int y, TColor color) {
    BeforePixels();
    Put(x, y, ToDibPixel(color));
}

} // namespace qm::win32
