#include "win32/string_grid.h"

#include <algorithm>
#include <windowsx.h>

#include "win32/error_display.h"

namespace qm {

bool TStringGrid::RegisterClass(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    if (::GetClassInfoExW(instance, ClassName, &type)) {
        return true;
    }
    type.cbSize = sizeof type;
    type.style = CS_DBLCLKS;
    type.lpfnWndProc = WindowProc;
    type.hInstance = instance;
    type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = nullptr; // the paint covers every pixel
    type.lpszClassName = ClassName;
    return ::RegisterClassExW(&type) != 0;
}

TStringGrid::TStringGrid(ErrorDisplay& errors, std::vector<int> colWidths, int rowHeight,
                         int rowCount)
    : errors_(errors), colWidths_(std::move(colWidths)), rowHeight_(rowHeight),
      rowCount_(std::max(rowCount, 1)),
      cells_(static_cast<std::size_t>(rowCount_) * colWidths_.size()) {}

TStringGrid::~TStringGrid() {
    if (window_ != nullptr) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    }
}

HWND TStringGrid::Create(HWND parent, int id, const RECT& place, HFONT font) {
    font_ = font;
    window_ = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, ClassName, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, place.left, place.top,
        place.right - place.left, place.bottom - place.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)), this);
    UpdateScrollBars();
    return window_;
}

void TStringGrid::SetMetrics(std::vector<int> colWidths, int rowHeight) {
    colWidths_ = std::move(colWidths);
    rowHeight_ = rowHeight;
    UpdateScrollBars();
    InvalidateGrid();
}

int TStringGrid::ClientWidth() const {
    RECT client{};
    if (window_ != nullptr) {
        ::GetClientRect(window_, &client);
    }
    return client.right;
}

int TStringGrid::ClientHeight() const {
    RECT client{};
    if (window_ != nullptr) {
        ::GetClientRect(window_, &client);
    }
    return client.bottom;
}

TRect TStringGrid::CellRect(int col, int row) const {
    long long left = 0;
    if (col >= leftCol_) {
        for (int c = leftCol_; c < col; ++c) {
            left += colWidths_[c] + GridLineWidth;
        }
    } else {
        for (int c = col; c < leftCol_; ++c) {
            left -= colWidths_[c] + GridLineWidth;
        }
    }
    const long long top = static_cast<long long>(row - topRow_) * (rowHeight_ + GridLineWidth);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + colWidths_[col]),
            static_cast<int>(top + rowHeight_)};
}

TGridDrawState TStringGrid::CellState(int col, int row) const {
    TGridDrawState state;
    state.Selected = col >= SelectionLeft() && col <= SelectionRight() && row >= SelectionTop() &&
                     row <= SelectionBottom();
    state.Focused =
        col == currentCol_ && row == currentRow_ && window_ != nullptr && ::GetFocus() == window_;
    state.Fixed = false; // this grid has no fixed rows or columns
    return state;
}

void TStringGrid::SetRowCount(int rows) {
    rows = std::max(rows, 1);
    if (rows == rowCount_) {
        return;
    }
    rowCount_ = rows;
    cells_.resize(static_cast<std::size_t>(rowCount_) * colWidths_.size());
    anchorRow_ = std::min(anchorRow_, rowCount_ - 1);
    currentRow_ = std::min(currentRow_, rowCount_ - 1);
    UpdateScrollBars();
    InvalidateGrid();
}

void TStringGrid::SetCellText(int col, int row, std::string text) {
    // Cells outside the grid have nowhere to go; the listing never writes them.
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_) {
        return;
    }
    cells_[static_cast<std::size_t>(row) * colWidths_.size() + col] = std::move(text);
    if (window_ != nullptr) {
        const TRect r = CellRect(col, row);
        const RECT dirty{r.Left, r.Top, r.Right, r.Bottom};
        ::InvalidateRect(window_, &dirty, FALSE);
    }
}

void TStringGrid::InvalidateGrid() {
    if (window_ != nullptr) {
        ::InvalidateRect(window_, nullptr, FALSE);
    }
}

std::string_view TStringGrid::CellText(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_) {
        return {};
    }
    return cells_[static_cast<std::size_t>(row) * colWidths_.size() + col];
}

int TStringGrid::FullyVisibleRows() const {
    return std::max(1, (ClientHeight() + GridLineWidth) / (rowHeight_ + GridLineWidth));
}

int TStringGrid::FullyVisibleColsFrom(int leftCol) const {
    const int width = ClientWidth();
    int count = 0;
    int right = 0;
    for (int c = leftCol; c < ColCount(); ++c) {
        right += colWidths_[c];
        if (right > width) {
            break;
        }
        right += GridLineWidth;
        ++count;
    }
    return std::max(1, count);
}

void TStringGrid::UpdateScrollBars() {
    if (window_ == nullptr) {
        return;
    }
    // Showing or hiding one bar changes the room for the other: settle twice.
    for (int round = 0; round < 2; ++round) {
        const int visibleRows = FullyVisibleRows();
        const int maxTop = std::max(0, rowCount_ - visibleRows);
        int maxLeft = 0;
        while (maxLeft < ColCount() - 1 && FullyVisibleColsFrom(maxLeft) < ColCount() - maxLeft) {
            ++maxLeft;
        }
        topRow_ = std::min(topRow_, maxTop);
        leftCol_ = std::min(leftCol_, maxLeft);

        SCROLLINFO vertical{};
        vertical.cbSize = sizeof vertical;
        vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        vertical.nMin = 0;
        vertical.nMax = maxTop > 0 ? maxTop + visibleRows - 1 : 0;
        vertical.nPage = maxTop > 0 ? static_cast<UINT>(visibleRows) : 0;
        vertical.nPos = topRow_;
        ::SetScrollInfo(window_, SB_VERT, &vertical, TRUE);

        SCROLLINFO horizontal{};
        horizontal.cbSize = sizeof horizontal;
        horizontal.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        horizontal.nMin = 0;
        horizontal.nMax = maxLeft > 0 ? maxLeft : 0;
        horizontal.nPage = maxLeft > 0 ? 1 : 0;
        horizontal.nPos = leftCol_;
        ::SetScrollInfo(window_, SB_HORZ, &horizontal, TRUE);
    }
}

void TStringGrid::SetTopRow(int row) {
    const int maxTop = std::max(0, rowCount_ - FullyVisibleRows());
    row = std::clamp(row, 0, maxTop);
    if (row != topRow_) {
        topRow_ = row;
        ::SetScrollPos(window_, SB_VERT, topRow_, TRUE);
        InvalidateGrid();
    }
}

void TStringGrid::SetLeftCol(int col) {
    int maxLeft = 0;
    while (maxLeft < ColCount() - 1 && FullyVisibleColsFrom(maxLeft) < ColCount() - maxLeft) {
        ++maxLeft;
    }
    col = std::clamp(col, 0, maxLeft);
    if (col != leftCol_) {
        leftCol_ = col;
        ::SetScrollPos(window_, SB_HORZ, leftCol_, TRUE);
        InvalidateGrid();
    }
}

void TStringGrid::MakeVisible(int col, int row) {
    const int visibleRows = FullyVisibleRows();
    if (row < topRow_) {
        SetTopRow(row);
    } else if (row >= topRow_ + visibleRows) {
        SetTopRow(row - visibleRows + 1);
    }
    int left = leftCol_;
    if (col < left) {
        left = col;
    }
    while (left < col && col >= left + FullyVisibleColsFrom(left)) {
        ++left;
    }
    SetLeftCol(left);
}

void TStringGrid::SetCurrentCell(int col, int row, bool extend) {
    col = std::clamp(col, 0, ColCount() - 1);
    row = std::clamp(row, 0, rowCount_ - 1);
    currentCol_ = col;
    currentRow_ = row;
    if (!extend) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    MakeVisible(col, row);
    InvalidateGrid();
}

bool TStringGrid::CellAt(int x, int y, bool clamp, int& col, int& row) const {
    const int step = rowHeight_ + GridLineWidth;
    row = topRow_ + (y >= 0 ? y / step : -1);
    col = leftCol_;
    if (x < 0) {
        col = leftCol_ - 1;
    } else {
        while (col < ColCount() && x >= colWidths_[col] + GridLineWidth) {
            x -= colWidths_[col] + GridLineWidth;
            ++col;
        }
    }
    const bool inside = col >= 0 && col < ColCount() && row >= 0 && row < rowCount_;
    if (clamp) {
        col = std::clamp(col, 0, ColCount() - 1);
        row = std::clamp(row, 0, rowCount_ - 1);
        return true;
    }
    return inside;
}

void TStringGrid::PaintLinesAndMargins(HDC dc, int width, int height, int lastCol, int lastRow) {
    const TRect last = CellRect(lastCol, lastRow);
    const int cellsRight = last.Right + GridLineWidth;
    const int cellsBottom = last.Bottom + GridLineWidth;
    HBRUSH line = ::GetSysColorBrush(COLOR_BTNFACE);
    for (int c = leftCol_; c <= lastCol; ++c) {
        const TRect r = CellRect(c, topRow_);
        const RECT stripe{r.Right, 0, r.Right + GridLineWidth, std::min(cellsBottom, height)};
        ::FillRect(dc, &stripe, line);
    }
    for (int r = topRow_; r <= lastRow; ++r) {
        const TRect cell = CellRect(leftCol_, r);
        const RECT stripe{0, cell.Bottom, std::min(cellsRight, width), cell.Bottom + GridLineWidth};
        ::FillRect(dc, &stripe, line);
    }
    HBRUSH base = ::GetSysColorBrush(COLOR_WINDOW);
    if (cellsRight < width) {
        const RECT margin{cellsRight, 0, width, height};
        ::FillRect(dc, &margin, base);
    }
    if (cellsBottom < height) {
        const RECT margin{0, cellsBottom, std::min(cellsRight, width), height};
        ::FillRect(dc, &margin, base);
    }
}

void TStringGrid::PaintTo(HDC dc, int width, int height, const RECT& dirty) {
    if (width <= 0 || height <= 0 || !buffer_.Reserve(dc, width, height)) {
        return;
    }
    HDC back = buffer_.Dc();
    int lastCol = leftCol_;
    for (int c = leftCol_, x = 0; c < ColCount() && x < width; ++c) {
        lastCol = c;
        x += colWidths_[c] + GridLineWidth;
    }
    const int step = rowHeight_ + GridLineWidth;
    const int lastRow = std::min(rowCount_ - 1, topRow_ + std::max(0, (height - 1) / step));
    PaintLinesAndMargins(back, width, height, lastCol, lastRow);
    if (OnDrawCell) {
        GdiCanvas canvas(buffer_, font_, width, height, textScratch_);
        // A failing cell ends alone: the rest of the view is still painted.
        // The first failure not met before is shown once the paint is done.
        bool queued = false;
        std::string shown;
        for (int row = topRow_; row <= lastRow; ++row) {
            for (int col = leftCol_; col <= lastCol; ++col) {
                const TRect r = CellRect(col, row);
                if (r.Right <= dirty.left || r.Left >= dirty.right || r.Bottom <= dirty.top ||
                    r.Top >= dirty.bottom) {
                    continue;
                }
                ErrorDisplay::Catch([&] { OnDrawCell(canvas, col, row, r, CellState(col, row)); },
                                    [&](std::string_view message) {
                                        if (MeetPaintFailure(row, message) && !queued) {
                                            queued = true;
                                            shown.assign(message);
                                        }
                                    });
            }
        }
        if (queued) {
            errors_.QueuePaintError(shown);
        }
    }
    buffer_.CopyTo(dc, dirty);
}

bool TStringGrid::MeetPaintFailure(int row, std::string_view message) {
    // Only the icon column's fetch fails, so the row's icon name tells the
    // failures apart.
    return metFailures_.emplace(std::string(CellText(IconNameColumn, row)), std::string(message))
        .second;
}

void TStringGrid::Paint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window_, &paint);
    PaintTo(dc, ClientWidth(), ClientHeight(), paint.rcPaint);
    ::EndPaint(window_, &paint);
}

void TStringGrid::Scroll(int bar, WPARAM request) {
    const int current = bar == SB_VERT ? topRow_ : leftCol_;
    const int page = bar == SB_VERT ? FullyVisibleRows() : 1;
    int target = current;
    switch (LOWORD(request)) {
    case SB_LINEUP:
        target = current - 1;
        break;
    case SB_LINEDOWN:
        target = current + 1;
        break;
    case SB_PAGEUP:
        target = current - page;
        break;
    case SB_PAGEDOWN:
        target = current + page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(window_, bar, &info);
        target = info.nTrackPos;
        break;
    }
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        target = rowCount_;
        break;
    default:
        return;
    }
    if (bar == SB_VERT) {
        SetTopRow(target);
    } else {
        SetLeftCol(target);
    }
}

void TStringGrid::KeyDown(WPARAM key) {
    const bool extend = ::GetKeyState(VK_SHIFT) < 0;
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    int col = currentCol_;
    int row = currentRow_;
    switch (key) {
    case VK_UP:
        --row;
        break;
    case VK_DOWN:
        ++row;
        break;
    case VK_LEFT:
        --col;
        break;
    case VK_RIGHT:
        ++col;
        break;
    case VK_PRIOR:
        row -= FullyVisibleRows();
        break;
    case VK_NEXT:
        row += FullyVisibleRows();
        break;
    case VK_HOME:
        col = 0;
        if (control) {
            row = 0;
        }
        break;
    case VK_END:
        col = ColCount() - 1;
        if (control) {
            row = rowCount_ - 1;
        }
        break;
    default:
        return;
    }
    SetCurrentCell(col, row, extend);
}

LRESULT CALLBACK TStringGrid::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* grid = static_cast<TStringGrid*>(create->lpCreateParams);
        grid->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(grid));
    }
    auto* grid = reinterpret_cast<TStringGrid*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (grid == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return grid->Handle(message, wParam, lParam);
}

LRESULT TStringGrid::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_PRINTCLIENT: {
        const int width = ClientWidth();
        const int height = ClientHeight();
        PaintTo(reinterpret_cast<HDC>(wParam), width, height, RECT{0, 0, width, height});
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the paint covers every pixel
    case WM_SIZE:
        UpdateScrollBars();
        InvalidateGrid();
        return 0;
    case WM_VSCROLL:
        Scroll(SB_VERT, wParam);
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        // Three rows a notch, as the system's lists scroll.
        wheelRemainder_ += GET_WHEEL_DELTA_WPARAM(wParam);
        const int notches = wheelRemainder_ / WHEEL_DELTA;
        wheelRemainder_ -= notches * WHEEL_DELTA;
        SetTopRow(topRow_ - 3 * notches);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateGrid();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ::SetFocus(window_);
        int col;
        int row;
        if (CellAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), false, col, row)) {
            SetCurrentCell(col, row, (wParam & MK_SHIFT) != 0);
            dragging_ = true;
            ::SetCapture(window_);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_ && (wParam & MK_LBUTTON) != 0) {
            int col;
            int row;
            CellAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), true, col, row);
            if (col != currentCol_ || row != currentRow_) {
                SetCurrentCell(col, row, true);
            }
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (dragging_) {
            dragging_ = false;
            if (message == WM_LBUTTONUP) {
                ::ReleaseCapture();
            }
        }
        return 0;
    case WM_KEYDOWN:
        KeyDown(wParam);
        return 0;
    case WM_NCDESTROY: {
        HWND window = window_;
        window_ = nullptr;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace qm
