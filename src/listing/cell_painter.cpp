/*
 * Paints one grid cell in layers: state colours and focus, then the cell's text, then, only in the
 * icon column, a silver fill with the row's icon frame or a red cross over it. The caller passes
 * the frame to show, and the icon is looked up by the text of the row's name column.
 */
#include "listing/cell_painter.h"

#include "render/icon_frame.h"

namespace qm {

bool IsDark(TColor color) {
    // Rec. 709 weights scaled by 10000 sum to 10000, so white scores 2,550,000; grey 127 gives 2 *
    // 1,270,000 = 2,540,000 and is dark, grey 128 gives 2,560,000 and is not.
    const long luma = 2126L * RedOf(color) + 7152L * GreenOf(color) + 722L * BlueOf(color);
    return 2 * luma < 10000L * 255;
}

TColor OrdinaryTextColor(const GridColors& colors) {
    return IsDark(colors.Color) ? colors.WindowText : clBlack;
}

void DrawMissingIconCross(Canvas& canvas, const TRect& cell) {
    canvas.SetPenColor(clRed);
    canvas.MoveTo(cell.Left, cell.Top);
    canvas.LineTo(cell.Right, cell.Bottom);
    canvas.MoveTo(cell.Left, cell.Bottom);
    canvas.LineTo(cell.Right, cell.Top);
}

void PaintGridCell(GameData& data, const GridTexts& grid, const GridColors& colors, int frameIndex,
                   Canvas& canvas, int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    canvas.SetFontColor(OrdinaryTextColor(colors));
    canvas.SetBrushColor(colors.Color);
    if (State.Fixed) {
        canvas.SetBrushColor(colors.FixedColor);
        canvas.FrameRect(Rect);
        canvas.FillRect(Rect);
    }
    if (State.Selected) {
        canvas.SetBrushColor(colors.Highlight);
        canvas.SetFontColor(clWhite);
        canvas.FillRect(Rect);
        canvas.FrameRect(Rect);
    }
    if (State.Focused) {
        canvas.DrawFocusRect(Rect);
    }
    // The text step fills the whole cell first, covering what came before.
    canvas.TextRect(Rect, Rect.Left + CellTextInset, Rect.Top + CellTextInset,
                    grid.CellText(ACol, ARow));

    // Cells outside the icon column end with their text; in the icon column the silver fill then
    // covers the text.
    if (ACol != IconColumn) {
        return;
    }
    canvas.SetBrushColor(clSilver);
    canvas.FillRect(Rect);
    if (data.FetchIcon(grid.CellText(IconNameColumn, ARow))) {
        // The frame's origin sits IconOriginX and IconOriginY inside the cell's top-left corner.
        DrawIconFrame(Rect.Left + IconOriginX, Rect.Top + IconOriginY, frameIndex, canvas,
                      data.IconImage());
    } else {
        DrawMissingIconCross(canvas, Rect);
    }
}

} // namespace qm
