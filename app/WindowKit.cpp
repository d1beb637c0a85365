/*
 * Helpers the tool's windows share: a key filter for numeric edits, column widening and cell
 * painting for string grids, and a tool-button setter. The functions keep no state, and
 * PaintWhiteCell ends by calling FrameFocusedCell.
 */
#include "app/WindowKit.h"

#include <algorithm>

#include "platform/classlib/Boxes.h"
#include "skin/controls/te_controls_speedbutton.h"

namespace tarvel {

// Digits, backspace and Enter pass, then any other control key, then keys found in `extra`; only
// the rest are dropped.
void FilterNumericKey(char16_t& key, std::u16string_view extra, bool blankSilently) {
    constexpr char16_t kBackspace = 8, kEnter = 13;
    if ((key >= u'0' && key <= u'9') || key == kBackspace || key == kEnter) return;
    // Ctrl+A, Ctrl+C and the like insert nothing: the edit acts on them itself.
    if (key < u' ') return;
    if (extra.find(key) != std::u16string_view::npos) return;
    if (key != u' ' || !blankSilently)
        MessageDlg("Please input numeric!", mtInformation, TMsgDlgButtons{mbOK});
    // Setting the key to 0 drops it.
    key = 0;
}

void WidenColumnsToTexts(TStringGrid& grid, int firstRow, int lastRow) {
    constexpr int kMargin = 6;  // the cell's inset before and after the text
    TCanvas& canvas = *grid.Canvas();
    // The canvas takes the grid's font first, so TextWidth measures as the cells will draw.
    canvas.Font()->Assign(grid.Font());
    for (int col = 0; col < grid.ColCount(); ++col) {
        // Starting from the current width means a column never narrows; if `firstRow` > `lastRow`,
        // nothing changes.
        int width = grid.ColWidths(col);
        for (int row = firstRow; row <= lastRow; ++row)
            width = std::max(width, canvas.TextWidth(grid.Cells(col, row)) + kMargin);
        if (width != grid.ColWidths(col)) grid.SetColWidths(col, width);
    }
}

void FrameFocusedCell(TStringGrid& grid, const TRect& rect, TGridDrawState state) {
    if (state.Contains(gdFocused)) grid.Canvas()->DrawFocusRect(rect);
}

void PaintWhiteCell(TStringGrid& grid, int col, int row, const TRect& rect, TGridDrawState state) {
    TCanvas& canvas = *grid.Canvas();
    canvas.Brush()->SetColor(clWhite);
    canvas.Font()->SetColor(clBlack);
    const String text = grid.Cells(col, row);
    const TSize size = canvas.TextExtent(text);
    // Centring: with a rect 100 wide and text 40 wide, the text starts 30 in from `rect.left`.
    canvas.TextRect(rect, rect.left + (rect.Width() - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2,
                    text);
    FrameFocusedCell(grid, rect, state);
}

void SetToolButton(TTeSpeedButton* button, const char* caption, int imageIndex) {
    if (!button) return;
    button->SetText(caption);
    button->SetImageIndex(imageIndex);
}

}  // namespace tarvel
