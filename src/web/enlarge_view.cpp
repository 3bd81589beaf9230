/*
 * Drives the page's enlarge dialog through EM_JS bridges. Open reads the room the page allows and
 * picks a layout, then Refresh fetches the icon. The icon's views are painted into unscaled_,
 * which ScalePixels widens into the RGBA strip scaled_. Show sends that strip, with each view's
 * place and the mark, to the page, and ShowMarkedView scrolls the marked view into sight. Zoom
 * repeats the scaling and showing at the new scale, while ShowView only moves the mark.
 * ScalePixels must run before Show, since Show hands scaled_ to the page.
 */
#include "web/enlarge_view.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "data/text.h"
#include "data/win1252.h"
#include "listing/grid_layout.h"
#include "shell/error_boxes.h"
#include "web/download.h"

namespace {

// Opens the page's dialog (or keeps the open one) under caption.
EM_JS(void, qm_enlarge_open, (const char* caption),
      { QuillmarkEnlarge.open(UTF8ToString(caption)); });

// The room the views may take in the page: width, height into room.
EM_JS(void, qm_enlarge_room, (int* room), { QuillmarkEnlarge.room(room); });

// The views: the scaled strip (RGBA, width x height) drawn at the places
// (each view's left and top, then the mark's rectangle, or a width of 0 for
// none) on a canvas of the content's size.
EM_JS(void, qm_enlarge_show,
      (const unsigned char* strip, int width, int height, const int* places, int contentWidth,
       int contentHeight),
      {
          QuillmarkEnlarge.show(HEAPU8, strip, width, height, HEAP32, places, contentWidth,
                                contentHeight);
      });

// Sets the dialog's status line, reading text as UTF-8.
EM_JS(void, qm_enlarge_status, (const char* text),
      { QuillmarkEnlarge.status(UTF8ToString(text)); });

// The scroll box's position and viewport: left, top, width, height into state.
EM_JS(void, qm_enlarge_scroll_state, (int* state), { QuillmarkEnlarge.scrollState(state); });

EM_JS(void, qm_enlarge_scroll_to, (int left, int top), { QuillmarkEnlarge.scrollTo(left, top); });

EM_JS(void, qm_enlarge_close, (), { QuillmarkEnlarge.close(); });

// Turns the dialog's save buttons on or off.
EM_JS(void, qm_enlarge_saves_enabled, (int enabled),
      { QuillmarkEnlarge.savesEnabled(enabled != 0); });

} // namespace

namespace qm::web {

EnlargeView::EnlargeView(GameData& data)
    : data_(data), cell_(IconCellWidth, IconCellHeight, clSilver) {}

// Opening again replaces the icon and the view, resets the scale to the new layout's and clears
// the wheel state.
void EnlargeView::Open(std::string iconName, std::string unitName, int view) {
    iconName_ = std::move(iconName);
    view_ = view;
    qm_enlarge_open(Windows1252ToUtf8(EnlargeCaption(iconName_, unitName)).c_str());
    open_ = true;
    // Starts at zero, so any value the page does not write stays 0.
    int room[2] = {0, 0};
    qm_enlarge_room(room);
    layout_ = ChooseEnlargeLayout({room[0], room[1]});
    scale_ = layout_.Scale;
    wheel_ = {};
    Refresh();
}

void EnlargeView::Close() {
    if (!open_) {
        return;
    }
    open_ = false;
    qm_enlarge_close();
}

void EnlargeView::Refresh() {
    if (!open_) {
        return;
    }
    // The fetch's text is the status unless painting reports damage, which replaces it.
    EnlargedIcon icon = FetchEnlargedIcon(data_, iconName_);
    image_ = std::move(icon.Image);
    fetched_ = icon.Fetched;
    unreadable_ = icon.Unreadable;
    const std::string message = std::move(icon.Message);
    std::string status = EnlargeFetchText(iconName_, fetched_, unreadable_, message);
    const std::string damage = PaintEnlargedViews(cell_, image_, fetched_, unreadable_, unscaled_);
    if (!damage.empty()) {
        status = EnlargeDamageText(iconName_, damage);
    }
    SetStatus(status);
    // The save buttons are on only when the icon was fetched, which matches the check in Save.
    qm_enlarge_saves_enabled(fetched_ ? 1 : 0);
    ScalePixels();
    Show();
    ShowMarkedView();
}

void EnlargeView::SetStatus(const std::string& text) {
    qm_enlarge_status(Windows1252ToUtf8(text).c_str());
}

// Each source pixel holds red in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to 7, and
// alpha is set to 0xFF. For example, at scale 3 the pixel at x=5, y=2 fills columns 15 to 17 of
// scaled row 6, and rows 7 and 8 are then copies of row 6.
void EnlargeView::ScalePixels() {
    const int s = scale_;
    const int width = ViewCount * IconCellWidth;
    const std::size_t scaledWidth = static_cast<std::size_t>(width) * s;
    scaled_.resize(scaledWidth * IconCellHeight * s * 4);
    for (int y = 0; y < IconCellHeight; ++y) {
        std::uint8_t* first = &scaled_[static_cast<std::size_t>(y) * s * scaledWidth * 4];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = unscaled_[static_cast<std::size_t>(y) * width + x];
            const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(pixel >> 16),
                                          static_cast<std::uint8_t>(pixel >> 8),
                                          static_cast<std::uint8_t>(pixel), 0xFF};
            for (int k = 0; k < s; ++k) {
                std::copy(rgba, rgba + 4, first + (static_cast<std::size_t>(x) * s + k) * 4);
            }
        }
        // Copies the widened row into the s-1 rows below it. At scale 1 nothing is copied.
        for (int k = 1; k < s; ++k) {
            std::copy(first, first + scaledWidth * 4, first + k * scaledWidth * 4);
        }
    }
}

void EnlargeView::Show() {
    // Uses layout_ with the current scale, since a zoom changes scale_ and leaves layout_ as it
    // is.
    EnlargeLayout shown = layout_;
    shown.Scale = scale_;
    for (int k = 1; k <= ViewCount; ++k) {
        const FormRect cell = EnlargeCellRect(shown, k);
        places_[2 * (k - 1)] = cell.Left;
        places_[2 * (k - 1) + 1] = cell.Top;
    }
    // places_ holds a left and a top for each view, 1 to ViewCount, followed by four values for
    // the mark. A mark whose width is 0 tells the page there is no mark.
    int* mark = &places_[2 * ViewCount];
    std::fill(mark, mark + 4, 0);
    if (view_ >= 1 && view_ <= ViewCount) {
        const FormRect sight = EnlargeSightRect(shown, view_);
        mark[0] = sight.Left;
        mark[1] = sight.Top;
        mark[2] = sight.Width;
        mark[3] = sight.Height;
    }
    const FormSize content = EnlargeContentSize(layout_.Columns, layout_.Rows, scale_);
    qm_enlarge_show(scaled_.data(), ViewCount * IconCellWidth * scale_, IconCellHeight * scale_,
                    places_, content.Width, content.Height);
}

void EnlargeView::ShowMarkedView() {
    if (view_ < 1 || view_ > ViewCount) {
        return;
    }
    EnlargeLayout shown = layout_;
    shown.Scale = scale_;
    const FormRect sight = EnlargeSightRect(shown, view_);
    // Computed separately for each axis from the scroll position, the viewport's extent and the
    // mark's rectangle. Zeros stand for any value the page does not write.
    int state[4] = {0, 0, 0, 0};
    qm_enlarge_scroll_state(state);
    qm_enlarge_scroll_to(ScrollToShow(state[0], state[2], sight.Left, sight.Width),
                         ScrollToShow(state[1], state[3], sight.Top, sight.Height));
}

// Only the mark moves here. The strip is not scaled again.
void EnlargeView::ShowView(int view) {
    if (!open_ || view == view_) {
        return;
    }
    view_ = view;
    Show();
    ShowMarkedView();
}

// When the new scale equals the current one, nothing is redrawn.
void EnlargeView::Zoom(int steps) {
    const int scale = ZoomedScale(scale_, steps);
    if (!open_ || scale == scale_) {
        return;
    }
    scale_ = scale;
    ScalePixels();
    Show();
    ShowMarkedView();
}

void EnlargeView::Key(const KeyStroke& key, const std::function<void(int view)>& showView) {
    if (!open_) {
        return;
    }
    if (IsBound(KeyCommand::ZoomIn, KeyPlace::EnlargeWindow, key)) {
        Zoom(1);
    } else if (IsBound(KeyCommand::ZoomOut, KeyPlace::EnlargeWindow, key)) {
        Zoom(-1);
    } else if (IsBound(KeyCommand::CloseWindow, KeyPlace::EnlargeWindow, key)) {
        Close();
    } else if (const int view = ViewOfKey(key, KeyPlace::EnlargeWindow); view != 0) {
        showView(view);
    }
}

// A picture is made only when the icon was fetched. Failed and Undrawable outcomes go to the
// status line, and only Made offers a download.
void EnlargeView::Save(IconPictureKind kind) {
    if (!open_ || !fetched_) {
        return;
    }
    const bool png = kind == IconPictureKind::Png;
    const std::string name =
        Windows1252ToUtf8(SuggestedPictureName(iconName_, png ? ".png" : ".gif"));
    const IconPicture picture = MakeIconPicture(kind, {image_.data(), image_.size()}, scale_);
    const std::string entry = Windows1252ToUtf8(EnlargeEntryName(iconName_));
    switch (picture.Outcome) {
    case IconPictureOutcome::Failed:
        // name is already UTF-8, so the text goes straight to the page and does not pass through
        // SetStatus's conversion.
        qm_enlarge_status(("Not saved: " + name + ": " + WithClosingPeriod(picture.Error)).c_str());
        return;
    case IconPictureOutcome::Undrawable:
        // The damage text is added only for PNG.
        qm_enlarge_status((entry + " cannot be drawn" +
                           (png ? ": " + picture.Damage : std::string()) + "; not saved.")
                              .c_str());
        return;
    case IconPictureOutcome::Made:
        break;
    }
    OfferDownload(name, picture.Bytes, png ? "image/png" : "image/gif");
    qm_enlarge_status(("Saved as " + name + ".").c_str());
}

} // namespace qm::web
