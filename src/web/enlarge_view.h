#pragma once
// The page's enlarge view, for the page's main window: one icon's nine views
// in the shape and at the scale shell/enlarge_layout.h chooses for the room
// the page gives, each in the grid's silver icon cell, the current view
// framed, at 1x to 8x by whole pixels (each icon pixel scale x scale of the
// page's pixels). Its keys come from shell/keys.h; the page (enlarge.js)
// shows what it is given in a modal dialog and queues what the user does.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "render/raster_canvas.h"
#include "shell/enlarge_layout.h"
#include "shell/icon_picture.h"
#include "shell/keys.h"
#include "shell/view_steps.h"

namespace qm::web {

class EnlargeView {
public:
    explicit EnlargeView(GameData& data);
    EnlargeView(const EnlargeView&) = delete;
    EnlargeView& operator=(const EnlargeView&) = delete;

    // Opens the view of the row's icon (its texts in Windows-1252) with view
    // marked (0 marks none); one open before is replaced.
    void Open(std::string iconName, std::string unitName, int view);
    bool IsOpen() const { return open_; }
    // Closes it; the grid has the focus again.
    void Close();
    // Fetches the icon again, as after a reload of the game folder.
    void Refresh();
    void ShowView(int view);
    void Zoom(int steps);
    // Ctrl+wheel, in eighths of a degree.
    void Wheel(int eighths) { Zoom(wheel_.Turn(eighths)); }
    // A key pressed in the view; showView gets the view of a digit (the
    // main window's, which the view follows).
    void Key(const KeyStroke& key, const std::function<void(int view)>& showView);
    // "Save as PNG" and "Save as GIF": what the desktop's saves write, as a
    // download under the name the desktop suggests.
    void Save(IconPictureKind kind);

    // The icon the open view shows: a drop onto the view puts into it,
    // whatever row of the grid holds it by then.
    const std::string& IconName() const { return iconName_; }
    int Scale() const { return scale_; }
    const EnlargeLayout& Layout() const { return layout_; }

private:
    void ScalePixels();
    // The views, the mark and the status line to the page.
    void Show();
    void ShowMarkedView();
    void SetStatus(const std::string& text);

    GameData& data_;
    bool open_ = false;
    std::string iconName_;
    int view_ = 0;
    int scale_ = 1;
    EnlargeLayout layout_;
    WheelZoom wheel_;

    std::vector<std::uint8_t> image_; // a copy: every grid paint overwrites the icon buffer
    bool fetched_ = false;
    bool unreadable_ = false;
    RasterCanvas cell_;
    std::vector<std::uint32_t> unscaled_; // the nine cells side by side at 1x
    std::vector<std::uint8_t> scaled_;    // and at the scale, RGBA for the page
    // Each view's cell (left, top), then the mark's rectangle, for the page.
    int places_[2 * ViewCount + 4] = {};
};

} // namespace qm::web
