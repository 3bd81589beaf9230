#include "web/page_canvas.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "data/win1252.h"

namespace {

// Draws text (UTF-8) over a w x h area of the brush colour, its top-left
// corner at (x, y) of the area, and leaves the area's RGBA pixels in out.
EM_JS(void, qm_draw_text,
      (int w, int h, int x, int y, const char* text, int font, int brush, std::uint8_t* out),
      { QuillmarkPage.drawText(w, h, x, y, UTF8ToString(text), font, brush, HEAPU8, out); });

EM_JS(void, qm_show_grid, (const std::uint32_t* pixels, int w, int h),
      { QuillmarkPage.showGrid(HEAPU8, pixels, w, h); });

} // namespace

namespace qm::web {

PageCanvas::PageCanvas(int width, int height, TColor background)
    : RasterCanvas(width, height, background),
      shown_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

void PageCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
    FillRect(rect);
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, Width());
    const int bottom = std::min(rect.Bottom, Height());
    if (text.empty() || right <= left || bottom <= top) {
        return;
    }
    const int w = right - left;
    const int h = bottom - top;
    utf8_ = Windows1252ToUtf8(text);
    glyphs_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    qm_draw_text(w, h, x - left, y - top, utf8_.c_str(), static_cast<int>(FontColor()),
                 static_cast<int>(BrushColor()), glyphs_.data());
    const std::uint8_t* p = glyphs_.data();
    for (int row = top; row < bottom; ++row) {
        for (int col = left; col < right; ++col, p += 4) {
            SetPixel(col, row, RGBColor(p[0], p[1], p[2]));
        }
    }
}

void PageCanvas::Show() {
    const std::vector<TColor>& pixels = Pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        shown_[i] = pixels[i] | 0xFF000000u; // red in the lowest byte, as ImageData has it
    }
    qm_show_grid(shown_.data(), Width(), Height());
}

} // namespace qm::web
