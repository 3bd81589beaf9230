#pragma once
// The string grid as a window class of the program's own: fixed column
// widths and row height, one-pixel lines between cells, scroll bars when
// needed, a rectangle selection by mouse and keyboard, the wheel, focus.
// The grid paints only its lines and the area beyond the last cells; every
// cell is painted by the draw-cell handler.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listing/cell_painter.h"
#include "listing/grid_model.h"
#include "listing/listing_host.h"
#include "listing/paint_failures.h"
#include "render/canvas.h"
#include "win32/gdi_canvas.h"
#include "win32/win32.h"

namespace qm::win32 {

class ErrorDisplay;

class TStringGrid : public GridRows {
public:
    using DrawCellHandler = std::function<void(Canvas& canvas, int ACol, int ARow,
                                               const TRect& Rect, TGridDrawState State)>;

    static constexpr int GridLineWidth = GridModel::GridLineWidth;
    static constexpr const wchar_t* ClassName = L"TStringGrid";

    // Registers the window class once per process.
    static bool RegisterClass(HINSTANCE instance);

    // The grid reports its paint failures to failures, which the window keeps.
    TStringGrid(ErrorDisplay& errors, PaintFailures& failures, std::vector<int> colWidths,
                int rowHeight, int rowCount);
    ~TStringGrid() override;
    TStringGrid(const TStringGrid&) = delete;
    TStringGrid& operator=(const TStringGrid&) = delete;

    // Makes the window as a child of parent, at place; id is its control id.
    HWND Create(HWND parent, int id, const RECT& place, HFONT font);
    HWND Handle() const { return window_; }
    void SetFont(HFONT font) { font_ = font; }
    HFONT Font() const { return font_; }
    // Column widths and row height in device pixels (the window scales the
    // design values by its DPI); texts, selection and view stay.
    void SetMetrics(const std::vector<int>& colWidths, int rowHeight);

    DrawCellHandler OnDrawCell;
    // A double-click on a row's cell, and the enlarge key on the current row.
    std::function<void(int row)> OnOpenRow;
    // A right-click (the system's context menu request by the mouse), at a
    // point on the screen; the keyboard's menu keys come by the key table.
    std::function<void(POINT screen)> OnContextMenu;
    // What a paint's failures show, in place of the error display's box
    // once the paint has returned.
    std::function<void(const std::string& message, const std::string& concerns)> OnPaintError;

    // Texts, selection, view and what input does to them.
    const GridModel& Model() const { return model_; }
    void SetCurrentCell(int col, int row, bool extend = false);
    void SetTopRow(int row);

    // Paints the client area (width x height) into dc, the dirty rectangle
    // only; the screenshot passes the whole area.
    void PaintTo(HDC dc, int width, int height, const RECT& dirty);

    // GridRows
    void SetRowCount(int rows) override;
    void SetCellText(int col, int row, std::string text) override;
    void InvalidateGrid() override;

private:
    template <class Owner>
    friend LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    // The model takes the client area's size; the scroll bars show its view.
    void FollowClientSize();
    void UpdateScrollBars();
    // After the model's view or selection changed: bars and repaint.
    void ViewChanged();
    void Scroll(int bar, WPARAM request);
    void KeyDown(WPARAM key);
    void Paint();
    void PaintLinesAndMargins(HDC dc, int width, int height);
    bool Focused() const { return window_ != nullptr && ::GetFocus() == window_; }

    ErrorDisplay& errors_;
    PaintFailures& failures_;
    GridModel model_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    PaintBuffer buffer_;
    std::u16string textScratch_;
    bool dragging_ = false;
    bool updatingScrollBars_ = false;
    int wheelRemainder_ = 0;
};

} // namespace qm::win32
