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
#include "listing/listing_host.h"
#include "render/canvas.h"
#include "win32/gdi_canvas.h"
#include "win32/win32.h"

namespace qm {

class ErrorDisplay;

class TStringGrid : public GridRows, public GridTexts {
public:
    using DrawCellHandler = std::function<void(Canvas& canvas, int ACol, int ARow,
                                               const TRect& Rect, TGridDrawState State)>;

    static constexpr int GridLineWidth = 1;
    static constexpr const wchar_t* ClassName = L"TStringGrid";

    // Registers the window class once per process.
    static bool RegisterClass(HINSTANCE instance);

    TStringGrid(ErrorDisplay& errors, std::vector<int> colWidths, int rowHeight, int rowCount);
    ~TStringGrid() override;
    TStringGrid(const TStringGrid&) = delete;
    TStringGrid& operator=(const TStringGrid&) = delete;

    // Makes the window as a child of parent, at design place; id is its control id.
    HWND Create(HWND parent, int id, const RECT& place, HFONT font);
    HWND Handle() const { return window_; }
    void SetFont(HFONT font) { font_ = font; }
    // Column widths and row height in device pixels (the window scales the
    // design values by its DPI).
    void SetMetrics(std::vector<int> colWidths, int rowHeight);

    DrawCellHandler OnDrawCell;

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    int RowCount() const { return rowCount_; }
    int TopRow() const { return topRow_; }
    int LeftCol() const { return leftCol_; }
    int Col() const { return currentCol_; }
    int Row() const { return currentRow_; }
    int SelectionLeft() const { return std::min(anchorCol_, currentCol_); }
    int SelectionRight() const { return std::max(anchorCol_, currentCol_); }
    int SelectionTop() const { return std::min(anchorRow_, currentRow_); }
    int SelectionBottom() const { return std::max(anchorRow_, currentRow_); }
    void SetCurrentCell(int col, int row, bool extend = false);

    TRect CellRect(int col, int row) const;
    TGridDrawState CellState(int col, int row) const;

    void ForgetPaintFailures() { metFailures_.clear(); }

    // Paints the client area (width x height) into dc, the dirty rectangle
    // only; the screenshot passes the whole area.
    void PaintTo(HDC dc, int width, int height, const RECT& dirty);

    // GridRows
    void SetRowCount(int rows) override;
    void SetCellText(int col, int row, std::string text) override;
    void InvalidateGrid() override;
    // GridTexts
    std::string_view CellText(int col, int row) const override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    int ClientWidth() const;
    int ClientHeight() const;
    int FullyVisibleRows() const;
    int FullyVisibleColsFrom(int leftCol) const;
    void UpdateScrollBars();
    void SetTopRow(int row);
    void SetLeftCol(int col);
    void MakeVisible(int col, int row);
    bool CellAt(int x, int y, bool clamp, int& col, int& row) const;
    void Scroll(int bar, WPARAM request);
    void KeyDown(WPARAM key);
    void Paint();
    void PaintLinesAndMargins(HDC dc, int width, int height, int lastCol, int lastRow);
    bool MeetPaintFailure(int row, std::string_view message);

    ErrorDisplay& errors_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    PaintBuffer buffer_;
    std::u16string textScratch_;
    std::vector<int> colWidths_;
    int rowHeight_;
    int rowCount_;
    std::vector<std::string> cells_; // row-major, rowCount_ x ColCount()
    int topRow_ = 0;
    int leftCol_ = 0;
    int anchorCol_ = 0;
    int anchorRow_ = 0;
    int currentCol_ = 0;
    int currentRow_ = 0;
    bool dragging_ = false;
    int wheelRemainder_ = 0;
    std::set<std::pair<std::string, std::string>> metFailures_;
};

} // namespace qm
