#pragma once
// The enlarge window: one icon's nine views in the shape and at the scale
// shell/enlarge_layout.h chooses for the monitor's work area, each in the
// grid's silver icon cell, the current view framed and kept in sight, shown
// at 1x to 8x by whole pixels (Ctrl+wheel, Ctrl+plus, Ctrl+minus). The main
// window opens one on a double-click on a row or Space in the grid; they
// follow its view and its reloads and close with it. "Save as PNG" and
// "Save as GIF" write the views at the shown scale (win32/icon_save.h),
// where the build can save.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "render/raster_canvas.h"
#include "shell/enlarge_layout.h"
#include "shell/keys.h"
#include "win32/win32.h"

namespace qm::win32 {

class ErrorDisplay;

// Asks where to save: the path chosen, or empty when the user cancels; kind
// names the picture ("PNG", "GIF"). Tests replace it.
using SaveFileAsker = std::function<std::wstring(HWND owner, const std::wstring& kind,
                                                 const std::wstring& suggested)>;
// The system's save dialog.
std::wstring AskSaveFileName(HWND owner, const std::wstring& kind, const std::wstring& suggested);

class IconWindow {
public:
    static constexpr const wchar_t* ClassName = L"QuillmarkEnlarge";
    // The current view's frame lies in the space around the cells, this
    // wide at 96 DPI.
    static constexpr int MarkWidth = EnlargeMarkWidth;

    // iconName and unitName are the row's texts (Windows-1252); view is the
    // main window's FrameIndex (0 marks none). saveFolder is where the last
    // picture went (shared by the windows; empty at first).
    IconWindow(GameData& data, ErrorDisplay& errors, std::string iconName, int view,
               SaveFileAsker askSaveFile, std::wstring& saveFolder);
    ~IconWindow();
    IconWindow(const IconWindow&) = delete;
    IconWindow& operator=(const IconWindow&) = delete;

    // available is the work area the window opens in (empty: its
    // monitor's).
    bool Create(HWND owner, HFONT font, const std::string& unitName, const RECT& available = {});
    HWND Handle() const { return window_; }
    bool Open() const { return window_ != nullptr; }

    // Fetches the icon again, as after a reload of the game folder.
    void Refresh();
    void ShowView(int view);
    int View() const { return view_; }
    void SetScale(int scale);
    int Scale() const { return scale_; }
    void Zoom(int steps);
    // A key pressed in the window; true when it was the window's.
    bool KeyPressed(const KeyStroke& key);

    // The shape chosen when the window opened; it stays while zooming.
    const EnlargeLayout& Layout() const { return layout_; }
    // The views' area at a scale in the window's shape, margins included,
    // in device pixels.
    SIZE ContentSize(int scale) const;
    // Where view k (1 to 9) lies in the client area at the current scale.
    RECT CellRect(int view) const;
    // The client area's part the views are shown in, above the status line
    // and the buttons.
    RECT ViewsRect() const;
    // The pixel of the drawn views at 1x: view k's cell, x, y.
    TColor CellPixel(int view, int x, int y) const;
    std::wstring StatusText() const;

    void SavePng();
    void SaveGif();
    // Nullptr where the build cannot save.
    HWND SavePngButton() const { return savePng_; }
    HWND SaveGifButton() const { return saveGif_; }

private:
    template <class Owner>
    friend LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void DrawCells();
    void Paint(HDC dc);
    void PlaceControls();
    // Scrolls the marked view, with its frame, into sight.
    void ShowMarkedView();
    void ScrollTo(int bar, int position);
    void SetStatus(const std::wstring& text);
    int Scaled(int designPixels) const;
    std::string EntryName() const;
    int BottomHeight() const;
    void Save(int kind);

    GameData& data_;
    ErrorDisplay& errors_;
    std::string iconName_;
    int view_;
    int scale_ = 1;
    EnlargeLayout layout_;
    int dpi_ = 96;
    WheelZoom wheel_; // a notch is WHEEL_DELTA
    HWND window_ = nullptr;
    HWND status_ = nullptr;
    HWND savePng_ = nullptr;
    HWND saveGif_ = nullptr;
    SaveFileAsker askSaveFile_;
    std::wstring& saveFolder_;
    std::vector<std::uint8_t> image_; // a copy: every grid paint overwrites the icon buffer
    bool fetched_ = false;            // else a red cross, as in the grid,
    bool unreadable_ = false;         // or, when the fetch failed, plain silver
    RasterCanvas cell_;
    std::vector<std::uint32_t> unscaled_; // the nine cells side by side at 1x
};

// The enlarge windows the main window opened.
class IconWindows {
public:
    IconWindows(GameData& data, ErrorDisplay& errors) : data_(data), errors_(errors) {}

    SaveFileAsker AskSaveFile = AskSaveFileName;
    // The work area windows open in; empty: their monitor's.
    RECT Available{};
    // Where the last picture was saved, for the next save dialog (in memory
    // only: the program keeps no settings).
    std::wstring SaveFolder;

    IconWindow* Open(HWND owner, HFONT font, std::string iconName, const std::string& unitName,
                     int view);
    void ShowView(int view);
    void Refresh();
    void CloseAll();
    // The one whose window is window (or holds it), or nullptr.
    IconWindow* Of(HWND window) const;
    std::vector<IconWindow*> Windows() const;

private:
    GameData& data_;
    ErrorDisplay& errors_;
    std::vector<std::unique_ptr<IconWindow>> windows_;
};

} // namespace qm::win32
