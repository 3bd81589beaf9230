/*
 * Implements the grid window: a GridModel holds texts, selection and view, and each input message
 * becomes a model call followed by ViewChanged, which updates the scroll bars and asks for a
 * repaint. Painting goes through an offscreen PaintBuffer: lines and margins over the whole
 * client, then each visible cell inside the dirty rectangle through OnDrawCell, then only the
 * dirty rectangle copied out. Cell failures are gathered by PaintFailures and shown at most once
 * per paint, through OnPaintError or the error display's queue. The client size reaches the model
 * through FollowClientSize on creation, on WM_SIZE and on new metrics, and updatingScrollBars_
 * keeps the messages that updating the bars sets off from re-entering it.
 */
#include "win32/string_grid.h"

#include <algorithm>
#include <windowsx.h>

#include "win32/error_display.h"
#include "win32/owned_window.h"

namespace qm::win32 {

bool TStringGrid::RegisterClass(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    // An existing registration counts as success, so repeated calls register the class once.
    if (::GetClassInfoExW(instance, ClassName, &type)) {
        return true;
    }
    type.cbSize = sizeof type;
    // CS_DBLCLKS is what makes the system send the WM_LBUTTONDBLCLK that opens a row.
    type.style = CS_DBLCLKS;
    type.lpfnWndProc = OwnedWindowProc<TStringGrid>;
    type.hInstance = instance;
    type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = nullptr; // the paint covers every pixel
    type.lpszClassName = ClassName;
    return ::RegisterClassExW(&type) != 0;
}

TStringGrid::TStringGrid(ErrorDisplay& errors, PaintFailures& failures, std::vector<int> colWidths,
                         int rowHeight, int rowCount)
    : errors_(errors), failures_(failures), model_(std::move(colWidths), rowHeight, rowCount) {}

TStringGrid::~TStringGrid() {
    if (window_ != nullptr) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    }
}

HWND TStringGrid::Create(HWND parent, int id, const RECT& place, HFONT font) {
    font_ = font;
    // this goes as the creation parameter.
    window_ = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, ClassName, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, place.left, place.top,
        place.right - place.left, place.bottom - place.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)), this);
    // The client area is smaller than place by the client edge and any bars, so the model learns
    // its real size only once the window exists.
    FollowClientSize();
    return window_;
}

void TStringGrid::SetMetrics(const std::vector<int>& colWidths, int rowHeight) {
    bool same =
        rowHeight == model_.RowHeight() && static_cast<int>(colWidths.size()) == model_.ColCount();
    for (int c = 0; same && c < model_.ColCount(); ++c) {
        same = colWidths[static_cast<std::size_t>(c)] == model_.ColWidth(c);
    }
    // Unchanged metrics leave the model, and so texts and selection, untouched.
    if (same) {
        return;
    }
    // The model's geometry is fixed: a new one takes over texts, selection
    // and view.
    GridModel scaled(colWidths, rowHeight, model_.RowCount());
    for (int row = 0; row < model_.RowCount(); ++row) {
        for (int col = 0; col < model_.ColCount(); ++col) {
            // Only non-empty texts are copied; the new model's cells start empty.
            if (!model_.CellText(col, row).empty()) {
                scaled.SetCellText(col, row, std::string(model_.CellText(col, row)));
            }
        }
    }
    scaled.SetViewSize(model_.ViewWidth(), model_.ViewHeight());
    // The anchor is the selection's corner across from the current cell.
    const int anchorCol =
        model_.Col() == model_.SelectionLeft() ? model_.SelectionRight() : model_.SelectionLeft();
    const int anchorRow =
        model_.Row() == model_.SelectionTop() ? model_.SelectionBottom() : model_.SelectionTop();
    scaled.SetCurrentCell(anchorCol, anchorRow);
    // Setting the anchor first and then extending to the current cell rebuilds the same rectangle
    // with the same current cell.
    scaled.SetCurrentCell(model_.Col(), model_.Row(), true);
    // Set after the cells, so the copied view stands even if moving the current cell shifted it.
    scaled.SetTopRow(model_.TopRow());
    scaled.SetLeftCol(model_.LeftCol());
    model_ = std::move(scaled);
    FollowClientSize();
    InvalidateGrid();
}

void TStringGrid::FollowClientSize() {
    // SetScrollInfo can show or hide a bar and so send WM_SIZE back here; the flag ends that
    // recursion and the loop below settles the size instead.
    if (window_ == nullptr || updatingScrollBars_) {
        return;
    }
    // Showing or hiding one bar changes the room for the other: settle.
    for (int round = 0; round < 3; ++round) {
        RECT client{};
        ::GetClientRect(window_, &client);
        // The first round always passes the size on; later rounds stop once it holds still, after
        // at most three.
        if (client.right == model_.ViewWidth() && client.bottom == model_.ViewHeight() &&
            round > 0) {
            break;
        }
        model_.SetViewSize(client.right, client.bottom);
        UpdateScrollBars();
    }
}

void TStringGrid::UpdateScrollBars() {
    updatingScrollBars_ = true;
    SCROLLINFO vertical{};
    vertical.cbSize = sizeof vertical;
    vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    const int maxTop = model_.MaxTopRow();
    const int visibleRows = model_.FullyVisibleRows();
    // With maxTop 40 and 10 visible rows, nMax is 49 and nPage 10, so the thumb's last position is
    // 49 - 10 + 1 = 40; zero range and page hide the bar.
    vertical.nMax = maxTop > 0 ? maxTop + visibleRows - 1 : 0;
    vertical.nPage = maxTop > 0 ? static_cast<UINT>(visibleRows) : 0;
    vertical.nPos = model_.TopRow();
    ::SetScrollInfo(window_, SB_VERT, &vertical, TRUE);

    SCROLLINFO horizontal{};
    horizontal.cbSize = sizeof horizontal;
    horizontal.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    const int maxLeft = model_.MaxLeftCol();
    // One column per position, page 1: positions run from 0 to maxLeft.
    horizontal.nMax = maxLeft;
    horizontal.nPage = maxLeft > 0 ? 1 : 0;
    horizontal.nPos = model_.LeftCol();
    ::SetScrollInfo(window_, SB_HORZ, &horizontal, TRUE);
    updatingScrollBars_ = false;
}

void TStringGrid::ViewChanged() {
    // Before Create only the model changes.
    if (window_ != nullptr) {
        UpdateScrollBars();
        InvalidateGrid();
    }
}

void TStringGrid::SetCurrentCell(int col, int row, bool extend) {
    model_.SetCurrentCell(col, row, extend);
    ViewChanged();
}

void TStringGrid::SetTopRow(int row) {
    model_.SetTopRow(row);
    ViewChanged();
}

void TStringGrid::SetRowCount(int rows) {
    // A repaint only when the model reports that the count changed.
    if (model_.SetRowCount(rows)) {
        ViewChanged();
    }
}

void TStringGrid::SetCellText(int col, int row, std::string text) {
    if (!model_.SetCellText(col, row, std::move(text)) || window_ == nullptr) {
        return;
    }
    // Most rows "GO" writes lie outside the view; asking the system to
    // repaint them costs a call each for nothing.
    const TRect r = model_.CellRect(col, row);
    // Cells wholly outside the client area ask for no repaint.
    if (r.Right <= 0 || r.Bottom <= 0 || r.Left >= model_.ViewWidth() ||
        r.Top >= model_.ViewHeight()) {
        return;
    }
    const RECT dirty{r.Left, r.Top, r.Right, r.Bottom};
    ::InvalidateRect(window_, &dirty, FALSE);
}

void TStringGrid::InvalidateGrid() {
    if (window_ != nullptr) {
        ::InvalidateRect(window_, nullptr, FALSE);
    }
}

void TStringGrid::PaintLinesAndMargins(HDC dc, int width, int height) {
    const int lastCol = model_.LastVisibleCol();
    const int lastRow = model_.LastVisibleRow();
    const TRect last = model_.CellRect(lastCol, lastRow);
    // Each cell's right and bottom line belong to it; the last cell's line ends the cells. With
    // the last cell's Right at 300 and a width of 400, cellsRight is 301 and the margin spans 301
    // to 400.
    const int cellsRight = last.Right + GridLineWidth;
    const int cellsBottom = last.Bottom + GridLineWidth;
    HBRUSH line = ::GetSysColorBrush(COLOR_BTNFACE);
    for (int c = model_.LeftCol(); c <= lastCol; ++c) {
        const TRect r = model_.CellRect(c, model_.TopRow());
        // Stripes stop at the last row's line, or at the client's bottom if that comes first.
        const RECT stripe{r.Right, 0, r.Right + GridLineWidth, std::min(cellsBottom, height)};
        ::FillRect(dc, &stripe, line);
    }
    for (int r = model_.TopRow(); r <= lastRow; ++r) {
        const TRect cell = model_.CellRect(model_.LeftCol(), r);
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
    // An empty client area, or a buffer that cannot be reserved, paints nothing, not even the
    // copy.
    if (width <= 0 || height <= 0 || !buffer_.Reserve(dc, width, height)) {
        return;
    }
    PaintLinesAndMargins(buffer_.Dc(), width, height);
    // Without a handler, the cells stay as the buffer held them.
    if (OnDrawCell) {
        GdiCanvas canvas(buffer_, font_, width, height, textScratch_);
        // Read once, so every cell of this paint gets the same focus state.
        const bool focused = Focused();
        // A failing cell ends alone: the rest of the view is still painted;
        // what the failures show is shown once the paint is done.
        failures_.BeginRepaint();
        for (int row = model_.TopRow(); row <= model_.LastVisibleRow(); ++row) {
            for (int col = model_.LeftCol(); col <= model_.LastVisibleCol(); ++col) {
                const TRect r = model_.CellRect(col, row);
                // Cells wholly outside the dirty rectangle are skipped, but the copy below covers
                // only that rectangle anyway.
                if (r.Right <= dirty.left || r.Left >= dirty.right || r.Bottom <= dirty.top ||
                    r.Top >= dirty.bottom) {
                    continue;
                }
                ErrorDisplay::Catch(
                    [&] { OnDrawCell(canvas, col, row, r, model_.CellState(col, row, focused)); },
                    [&](std::string_view message, std::string_view concerns) {
                        // A failure is keyed by its row's text in the icon name column.
                        failures_.Meet(model_.CellText(IconNameColumn, row), message, concerns);
                    });
            }
        }
        if (const std::optional<std::string> shown = failures_.EndRepaint()) {
            if (OnPaintError) {
                OnPaintError(*shown, failures_.ShownConcerns());
            } else {
                errors_.QueuePaintError(*shown, failures_.ShownConcerns());
            }
        }
    }
    // Only the dirty rectangle leaves the buffer.
    buffer_.CopyTo(dc, dirty);
}

void TStringGrid::Paint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window_, &paint);
    RECT client{};
    ::GetClientRect(window_, &client);
    // The dirty rectangle is the system's update region's bounds.
    PaintTo(dc, client.right, client.bottom, paint.rcPaint);
    ::EndPaint(window_, &paint);
}

void TStringGrid::Scroll(int bar, WPARAM request) {
    const int current = bar == SB_VERT ? model_.TopRow() : model_.LeftCol();
    // A horizontal page is one column, matching the bar's page of 1.
    const int page = bar == SB_VERT ? model_.FullyVisibleRows() : 1;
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
        target = bar == SB_VERT ? model_.MaxTopRow() : model_.MaxLeftCol();
        break;
    default:
        return;
    }
    if (bar == SB_VERT) {
        model_.SetTopRow(target);
    } else {
        model_.SetLeftCol(target);
    }
    ViewChanged();
}

void TStringGrid::KeyDown(WPARAM key) {
    // Keys not listed return before any model call or repaint.
    GridKey gridKey;
    switch (key) {
    case VK_UP:
        gridKey = GridKey::Up;
        break;
    case VK_DOWN:
        gridKey = GridKey::Down;
        break;
    case VK_LEFT:
        gridKey = GridKey::Left;
        break;
    case VK_RIGHT:
        gridKey = GridKey::Right;
        break;
    case VK_PRIOR:
        gridKey = GridKey::PageUp;
        break;
    case VK_NEXT:
        gridKey = GridKey::PageDown;
        break;
    case VK_HOME:
        gridKey = GridKey::Home;
        break;
    case VK_END:
        gridKey = GridKey::End;
        break;
    default:
        return;
    }
    // GetKeyState's high bit, a negative value, means the key is down: Shift extends the
    // selection.
    model_.PressKey(gridKey, ::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_CONTROL) < 0);
    ViewChanged();
}

LRESULT TStringGrid::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_PRINTCLIENT: {
        RECT client{};
        ::GetClientRect(window_, &client);
        // Printing paints the whole client into the given DC.
        PaintTo(reinterpret_cast<HDC>(wParam), client.right, client.bottom, client);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the paint covers every pixel
    case WM_SIZE:
        FollowClientSize();
        InvalidateGrid();
        return 0;
    case WM_VSCROLL:
        // Ignored while the bars are being set.
        if (updatingScrollBars_) {
            return 0;
        }
        Scroll(SB_VERT, wParam);
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        // Three rows a notch, as the system's lists scroll.
        wheelRemainder_ += GET_WHEEL_DELTA_WPARAM(wParam);
        // Partial deltas build up in the remainder: two deltas of 60 make one notch, three rows
        // up; a negative delta scrolls down, and truncation toward zero keeps the remainder's
        // sign.
        const int notches = wheelRemainder_ / WHEEL_DELTA;
        wheelRemainder_ -= notches * WHEEL_DELTA;
        if (notches != 0) {
            model_.SetTopRow(model_.TopRow() - 3 * notches);
            ViewChanged();
        }
        return 0;
    }
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave arrow keys to the grid, so they arrive as WM_KEYDOWN.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Cell states depend on focus, so the whole grid repaints.
        InvalidateGrid();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ::SetFocus(window_);
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        // Dragging and the capture start only when the model reports that the click changed
        // something.
        if (model_.Click(x, y, (wParam & MK_SHIFT) != 0)) {
            ViewChanged();
            dragging_ = true;
            ::SetCapture(window_);
        }
        int col = 0;
        int row = 0;
        // The double-click's first click has already moved the selection; the open handler gets
        // the row under the pointer.
        if (message == WM_LBUTTONDBLCLK && OnOpenRow && model_.CellAt(x, y, false, col, row)) {
            errors_.Guard([&] { OnOpenRow(row); });
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_ && (wParam & MK_LBUTTON) != 0 &&
            model_.Drag(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) {
            ViewChanged();
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (dragging_) {
            dragging_ = false;
            // On WM_CAPTURECHANGED the capture is already gone, so only a button release gives it
            // up.
            if (message == WM_LBUTTONUP) {
                ::ReleaseCapture();
            }
        }
        return 0;
    case WM_KEYDOWN:
        KeyDown(wParam);
        return 0;
    case WM_CONTEXTMENU: {
        // From the keyboard the position is -1, -1: those keys are the table's.
        if (lParam == -1 || !OnContextMenu) {
            return 0;
        }
        const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        POINT at = screen;
        ::ScreenToClient(window_, &at);
        // A click outside the selection moves to the cell clicked first.
        int col = 0;
        int row = 0;
        // Only a point on a cell counts; a point outside the cells keeps the selection.
        if (model_.CellAt(at.x, at.y, false, col, row) &&
            (col < model_.SelectionLeft() || col > model_.SelectionRight() ||
             row < model_.SelectionTop() || row > model_.SelectionBottom())) {
            SetCurrentCell(col, row);
        }
        errors_.Guard([&] { OnContextMenu(screen); });
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace qm::win32
