// TCustomEdit and TEdit: the window, its messages, keys, mouse and painting.

#include <algorithm>

#include "platform/classlib/ComCtrlMessages.h"
#include "platform/classlib/Menus.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/StdCtrls_Draw.h"

namespace tarvel {

namespace {
// Pixel gap between the client edge and the text on each side. The room for text is the client
// width minus twice this, so a 100-pixel client leaves 96.
constexpr int kTextIndent = 2;

// GetKeyState returns a negative SHORT while the key is down. DoEnter uses this to tell focus that
// came from a mouse press apart from focus that came from the keyboard.
bool Held(int vk) { return GetKeyState(vk) < 0; }
}  // namespace

// Routes each handled message to its member. WM_VSCROLL and WM_HSCROLL share WMScroll, the five
// clipboard messages share WMClipboard, and every listed EM_ message goes to EMMessage, which
// switches on the id.
void TCustomEdit::DeclareMessages(TMessageTable& t) {
    t.Add<&TCustomEdit::WMGetDlgCode>(WM_GETDLGCODE);
    t.Add<&TCustomEdit::WMKeyDownEdit>(WM_KEYDOWN);
    t.Add<&TCustomEdit::WMCharEdit>(WM_CHAR);
    t.Add<&TCustomEdit::WMSetTextEdit>(WM_SETTEXT);
    t.Add<&TCustomEdit::WMGetTextEdit>(WM_GETTEXT);
    t.Add<&TCustomEdit::WMGetTextLengthEdit>(WM_GETTEXTLENGTH);
    t.Add<&TCustomEdit::WMEraseBkgndEdit>(WM_ERASEBKGND);
    t.Add<&TCustomEdit::WMContextMenuEdit>(WM_CONTEXTMENU);
    t.Add<&TCustomEdit::WMScroll>(WM_VSCROLL);
    t.Add<&TCustomEdit::WMScroll>(WM_HSCROLL);
    t.Add<&TCustomEdit::WMSizeEdit>(WM_SIZE);
    for (UINT msg : {WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, WM_UNDO}) t.Add<&TCustomEdit::WMClipboard>(msg);
    for (UINT msg : {EM_GETSEL, EM_SETSEL, EM_SCROLLCARET, EM_GETMODIFY, EM_SETMODIFY, EM_GETLINECOUNT,
                     EM_LINEINDEX, EM_LINELENGTH, EM_REPLACESEL, EM_LIMITTEXT, EM_CANUNDO, EM_UNDO,
                     EM_LINEFROMCHAR, EM_EMPTYUNDOBUFFER, EM_SETPASSWORDCHAR, EM_GETFIRSTVISIBLELINE,
                     EM_SETREADONLY, EM_GETPASSWORDCHAR, EM_GETLIMITTEXT})
        t.Add<&TCustomEdit::EMMessage>(msg);
    t.Add<&TCustomEdit::CNCtlColorEdit>(CN_CTLCOLOREDIT);
    t.Add<&TCustomEdit::CNCtlColorEdit>(CN_CTLCOLORSTATIC);
    t.Add<&TCustomEdit::CMTextChangedEdit>(CM_TEXTCHANGED);
    t.Add<&TCustomEdit::CMFontChangedEdit>(CM_FONTCHANGED);
    t.Add<&TCustomEdit::CMEnabledChangedEdit>(CM_ENABLEDCHANGED);
}

// text_ is built with the multi-line flag, and text_.MultiLine() then picks the one-line or
// multi-line behaviour throughout. The default size is 185 by 89 when multi-line and 121 by 21
// otherwise.
TCustomEdit::TCustomEdit(TComponent* owner, bool multiLine) : TCustomControl(owner), text_(multiLine) {
    ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    SetBounds(0, 0, multiLine ? 185 : 121, multiLine ? 89 : 21);
    SetTabStop(true);
    SetColor(clWindow);
    SetCursor(crIBeam);
}

// measureDc_ is only created by WidthOf on its first non-empty measurement, so it may still be
// null here.
TCustomEdit::~TCustomEdit() {
    if (measureDc_) DeleteDC(measureDc_);
}

// Text widths in the control's font, on a DC kept for measuring.
int TCustomEdit::WidthOf(std::u16string_view text) {
    // Empty text measures 0 without creating the DC.
    if (text.empty()) return 0;
    // A screen-compatible memory DC, made on first need and freed in the destructor.
    if (!measureDc_) measureDc_ = CreateCompatibleDC(nullptr);
    // The font is selected again on every call, so a font change is picked up without rebuilding
    // the DC.
    SelectObject(measureDc_, Font()->Handle());
    TSize size;
    GetTextExtentPoint32W(measureDc_, text, &size);
    return size.cx;
}

// Turns the edit's properties into native edit style bits for window creation.
void TCustomEdit::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Indexed by alignment_, so its values must map in the order left, right, center.
    static const DWORD kAlign[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    params.Style |= kAlign[alignment_];
    // Auto horizontal scrolling applies only when rows are not wrapped.
    if (!Wrapping()) params.Style |= ES_AUTOHSCROLL;
    if (text_.MultiLine()) params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
    if (readOnly_) params.Style |= ES_READONLY;
    if (passwordChar_) params.Style |= ES_PASSWORD;
    if (!hideSelection_) params.Style |= ES_NOHIDESEL;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
    // While wrapping, no horizontal bar is added even if scrollBars_ asks for one.
    if ((scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) && !Wrapping()) params.Style |= WS_HSCROLL;
    if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateHandleDone() {
    // -1 makes the next Rows() call read the client width again instead of trusting a stale one.
    clientWidth_ = -1;
    bars_.Attach();
    // Runs after bars_.Attach because UpdateScrollBars returns early until a handle exists.
    UpdateScrollBars();
}

void TCustomEdit::WndProc(TMessage& m) {
    // bars_ sees each message first and may pass it to the base WndProc through the lambda. When
    // it reports the message handled, the normal dispatch below is skipped.
    if (bars_.HandleMessage(m, [this](TMessage& msg) { TCustomControl::WndProc(msg); })) return;
    TCustomControl::WndProc(m);
}

// ---- properties ------------------------------------------------------------------------------

void TCustomEdit::SetReadOnly(bool v) {
    readOnly_ = v;
    // With a live window, the style bit is flipped in place. Without one, CreateParams applies
    // readOnly_ when the window is created.
    if (HandleAllocated()) {
        LONG_PTR style = GetWindowLongPtr(Handle(), GWL_STYLE);
        SetWindowLongPtr(Handle(), GWL_STYLE,
                         v ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY)));
    }
}

void TCustomEdit::SetPasswordChar(char16_t c) {
    passwordChar_ = c;
    // Row widths and wrap points depend on the masked text, so the row layout is rebuilt.
    rows_.Reset();
    Invalidate();
}

void TCustomEdit::SetHideSelection(bool v) {
    hideSelection_ = v;
    Invalidate();
}

void TCustomEdit::SetAlignment(TAlignment a) {
    alignment_ = a;
    // TextX depends on alignment, so the caret's scroll position is recomputed.
    ScrollCaret();
    Invalidate();
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle s) {
    // Any style other than bsNone becomes bsSingle. The window is recreated so CreateParams
    // reapplies WS_EX_CLIENTEDGE.
    borderStyle_ = s == bsNone ? bsNone : bsSingle;
    RecreateWnd();
}

// The text is kept as UTF-16 in text_ and converted to UTF-8 on every read.
String TCustomEdit::GetText() const { return WideToUtf8(text_.Text()); }

void TCustomEdit::SetText(const String& text) {
    const WideString wide = Utf8ToWide(text);
    // Setting the same text returns here, so there is no OnChange and the scroll position is kept.
    if (wide == text_.Text()) return;
    text_.SetText(wide);
    scrollX_ = 0;
    topLine_ = 0;
    // false marks this as a program change, so modified_ is left as it was.
    TextChanged(false);
}

void TCustomEdit::SetSelStart(int pos) {
    // Collapses the selection to an insertion point at pos.
    text_.SetSel(pos, pos);
    SelectionChanged();
}

void TCustomEdit::SetSelLength(int length) {
    // A negative length is clamped to 0, which collapses the selection at SelStart.
    text_.SetSel(text_.SelStart(), text_.SelStart() + std::max(0, length));
    SelectionChanged();
}

void TCustomEdit::SelectAll() {
    text_.SetSel(0, text_.Length());
    SelectionChanged();
}

void TCustomEdit::SetSelText(const String& text) {
    // A program replacement: it uses the default colour, is not counted as a user modification,
    // and does not check readOnly_ the way UserReplace does.
    if (text_.Replace(Utf8ToWide(text), clDefault, false, false)) TextChanged(false);
}

void TCustomEdit::ClearSelection() {
    // Acts only on a non-empty selection of an editable edit. TextChanged(true) sets modified_.
    if (!readOnly_ && text_.SelLength() > 0 && text_.Replace(u"", clDefault, true, false)) TextChanged(true);
}

void TCustomEdit::CopyToClipboard() {
    // Nothing is copied when the selection is empty or the text is masked by a password character.
    if (text_.SelLength() > 0 && !passwordChar_) SetClipboardText(SelText());
}

void TCustomEdit::CutToClipboard() {
    // Cut is refused for read-only and password edits. Otherwise it is a copy followed by
    // ClearSelection.
    if (readOnly_ || passwordChar_) return;
    CopyToClipboard();
    ClearSelection();
}

// Paste goes through UserReplace, so the read-only check, the insert colour and modified_ all
// apply to it.
void TCustomEdit::PasteFromClipboard() { UserReplace(Utf8ToWide(GetClipboardText())); }

void TCustomEdit::Undo() {
    // OnChange fires only when text_.Undo reports that it changed something.
    if (!readOnly_ && text_.Undo()) TextChanged(true);
}

// The path for typed and pasted text. New characters take text_.InsertColor(), and the result
// tells whether the text actually changed.
bool TCustomEdit::UserReplace(std::u16string_view text) {
    if (readOnly_) return false;
    if (!text_.Replace(text, text_.InsertColor(), true, true)) return false;
    TextChanged(true);
    return true;
}

// The common follow-up to every text change. It forgets the remembered Up/Down column, clears the
// row-end caret flag, refreshes scroll bars and caret position before repainting, then sends
// CM_TEXTCHANGED, which ends in OnChange.
void TCustomEdit::TextChanged(bool byUser) {
    if (byUser) modified_ = true;
    desiredX_ = -1;
    caretAtRowEnd_ = false;
    UpdateScrollBars();
    ScrollCaret();
    Invalidate();
    Perform(CM_TEXTCHANGED, 0, 0);
}

// Like TextChanged but without modified_, scroll range or change event, since the text itself is
// unchanged.
void TCustomEdit::SelectionChanged() {
    desiredX_ = -1;
    caretAtRowEnd_ = false;
    ScrollCaret();
    Invalidate();
}

// CM_TEXTCHANGED funnels into the overridable Change, so OnChange runs after all layout work is
// done.
void TCustomEdit::CMTextChangedEdit(TMessage&) { Change(); }

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::CMFontChangedEdit(TMessage& m) {
    // Clearing lineHeight_ and the rows forces both to be measured again in the new font. The
    // scroll bars are refreshed afterwards so their page size uses the new line height.
    lineHeight_ = 0;
    rows_.Reset();
    TCustomControl::CMFontChanged(m);
    UpdateScrollBars();
}

void TCustomEdit::CMEnabledChangedEdit(TMessage& m) {
    // Disabled text paints in clGrayText, so a repaint is needed.
    TWinControl::CMEnabledChangedWin(m);
    Invalidate();
}

// ---- geometry --------------------------------------------------------------------------------

int TCustomEdit::LineHeight() {
    // Measured once, on "Wg" for ascender and descender height, and cached until the font changes.
    // It is kept at least 1 because VisibleLines and PositionAt divide by it.
    if (lineHeight_ == 0) lineHeight_ = std::max(1, MeasureText(Font(), "Wg", 0, false).cy);
    return lineHeight_;
}

// At least one line, even when the client is shorter than a line: a 10-pixel client with 16-pixel
// lines still gives 1.
int TCustomEdit::VisibleLines() { return std::max(1, ClientHeight() / LineHeight()); }

WideString TCustomEdit::Shown(int line) const {
    WideString w = text_.Line(line);
    // Masking keeps the length, so column indices into the shown string match those in the real
    // text.
    if (passwordChar_) w.assign(w.size(), passwordChar_);
    return w;
}

WideString TCustomEdit::RowText(const Row& row) const {
    // row.start and row.end are column indices within the line, taken here from the masked line.
    return Shown(row.line).substr(static_cast<size_t>(row.start), static_cast<size_t>(row.end - row.start));
}

// Word wrap applies only to multi-line edits.
bool TCustomEdit::Wrapping() const { return wordWrap_ && text_.MultiLine(); }

const TEditRows& TCustomEdit::Rows() {
    // The client width as the last WM_SIZE left it: asking the window costs, and this runs often.
    if (!HandleAllocated() || clientWidth_ < 0) clientWidth_ = ClientWidth();
    // A wrap width of 0 means no wrapping. When wrapping, the width is the client width minus both
    // indents, at least 1: 100 gives 96.
    rows_.SetWrapWidth(Wrapping() ? std::max(1, clientWidth_ - 2 * kTextIndent) : 0);
    // Sync lays rows out with a width function that measures the masked text when a password
    // character is set, so wrap points match what Paint draws.
    rows_.Sync([this](std::u16string_view t) {
        return passwordChar_ ? WidthOf(WideString(t.size(), passwordChar_)) : WidthOf(t);
    });
    return rows_;
}

// caretAtRowEnd_ tells RowOf which row a position on a wrap boundary belongs to: the end of the
// upper row or the start of the next one.
int TCustomEdit::CaretRow() { return Rows().RowOf(text_.Caret(), caretAtRowEnd_); }

// The x of the row's first character in client coordinates.
int TCustomEdit::TextX(const Row& row) {
    // Left-aligned rows start at the indent minus the horizontal scroll. Right- and center-aligned
    // rows that fit ignore the scroll: with room 96 and width 40, right gives 2+56=58 and center
    // gives 2+28=30. Rows wider than the room fall back to the scrolled left position.
    const int room = ClientWidth() - 2 * kTextIndent;
    int x = kTextIndent - scrollX_;
    if (alignment_ != taLeftJustify) {
        const int width = WidthOf(RowText(row));
        if (width < room)
            x = kTextIndent + (alignment_ == taRightJustify ? room - width : (room - width) / 2);
    }
    return x;
}

// One-line text is centred vertically: a 21-pixel client with 16-pixel lines gives 2. Multi-line
// text starts 1 pixel down.
static int TextTop(TCustomEdit* edit, int lineHeight, bool multiLine) {
    return multiLine ? 1 : std::max(0, (edit->ClientHeight() - lineHeight) / 2);
}

// Walks the row measuring each prefix and stops at the first character whose midpoint lies right
// of the target. For a character spanning 10 to 18, x=13 lands before it and x=15 after it.
// atRowEnd is set only when x falls past a wrapped row's end.
int TCustomEdit::PositionInRow(const Row& row, int x, bool& atRowEnd) {
    const WideString shown = RowText(row);
    const std::u16string_view view(shown);
    const int target = x - TextX(row);
    atRowEnd = false;
    int before = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const int after = WidthOf(view.substr(0, i + 1));
        if (target < (before + after) / 2)
            return text_.LineColToPos(row.line, row.start + static_cast<int>(i));
        before = after;
    }
    // Past a wrapped row's end: its end, shown there rather than on the next row.
    atRowEnd = !row.lastOfLine;
    return text_.LineColToPos(row.line, row.end);
}

int TCustomEdit::PositionAt(TPoint p, bool& atRowEnd) {
    // A one-line edit always uses row 0.
    int row = 0;
    if (text_.MultiLine())
        row = std::clamp(topLine_ + (p.y - 1) / LineHeight() - (p.y < 1 ? 1 : 0), 0, Rows().Count() - 1);
    return PositionInRow(Rows().At(row), p.x, atRowEnd);
}

int TCustomEdit::CaretOffset() {
    // Measures the row's text up to the caret's column. A negative column counts as 0.
    const Row row = Rows().At(CaretRow());
    const int col = text_.PosToLineCol(text_.Caret()).x - row.start;
    return WidthOf(std::u16string_view(RowText(row)).substr(0, static_cast<size_t>(std::max(0, col))));
}

// Moves topLine_ and scrollX_ just enough to keep the caret in view, then refreshes the bars and
// repaints. It does nothing before the window exists.
void TCustomEdit::ScrollCaret() {
    if (!HandleAllocated()) return;
    const int row = CaretRow();
    if (text_.MultiLine()) {
        // First clamps topLine_ to the last full page, so after deletions there is no empty space
        // at the bottom: 30 rows with 10 visible allow at most 20.
        topLine_ = std::min(topLine_, std::max(0, Rows().Count() - VisibleLines()));
        if (row < topLine_)
            topLine_ = row;
        else if (row >= topLine_ + VisibleLines())
            topLine_ = row - VisibleLines() + 1;
    }
    if (Wrapping()) {
        scrollX_ = 0;
    } else {
        const int room = std::max(1, ClientWidth() - 2 * kTextIndent);
        const int caretX = CaretOffset();
        // Multi-line edits jump an extra third of the room so typing does not scroll on every
        // character: room 90, caret at 100 and scroll 0 give 100-90+30=40.
        if (caretX - scrollX_ > room) scrollX_ = caretX - room + (text_.MultiLine() ? room / 3 : 0);
        if (caretX < scrollX_) scrollX_ = std::max(0, caretX - (text_.MultiLine() ? room / 3 : 0));
        if (!text_.MultiLine()) {
            // Keep no blank beyond the text's end while there is text to the left.
            const int width = WidthOf(Shown(0));
            // Clamps the scroll to the text width minus the room: text 150 wide with room 117
            // allows at most 33. The next line then brings a caret beyond that back into view.
            scrollX_ = std::max(0, std::min(scrollX_, width - room));
            if (caretX - scrollX_ > room) scrollX_ = caretX - room;
        }
    }
    UpdateScrollBars();
    Invalidate();
}

void TCustomEdit::UpdateScrollBars() {
    // Only multi-line edits keep vertical scroll info here.
    if (!HandleAllocated() || !text_.MultiLine()) return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = Rows().Count() - 1;
    info.nPage = static_cast<UINT>(VisibleLines());
    info.nPos = topLine_;
    const SCROLLINFO before = bars_.Info(SB_VERT);
    // Leaves the bar alone when range, page and position are unchanged, which avoids a frame
    // redraw.
    if (before.nMax == info.nMax && before.nPage == info.nPage && before.nPos == info.nPos) return;
    bars_.SetInfo(SB_VERT, info, false);
    // The scroll bar lives in the non-client frame, so the frame is redrawn along with the client.
    if (bars_.Visible(SB_VERT))
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// The caret's rectangle in client coordinates.
TRect TCustomEdit::CaretRect() {
    // The caret is a 1-pixel-wide bar one line tall, drawn by Paint.
    const int row = CaretRow();
    const int x = TextX(Rows().At(row)) + CaretOffset();
    const int y = TextTop(this, LineHeight(), text_.MultiLine()) + (row - topLine_) * LineHeight();
    return TRect{x, y, x + 1, y + LineHeight()};
}

void TCustomEdit::Resize() {
    TCustomControl::Resize();
    // The client size may have changed, so the caret is brought back into view.
    ScrollCaret();
}

// The client's new size is known here (also when a scroll bar came or went).
void TCustomEdit::WMSizeEdit(TMessage& m) {
    // Read before WMSize because TopPosition uses rows_ as laid out at the old width. After
    // clientWidth_ is updated, Rows() rewraps and RowOf maps that text position back to a row.
    const int topPos = TopPosition();
    WMSize(m);
    clientWidth_ = ClientWidth();
    if (Wrapping()) topLine_ = Rows().RowOf(topPos, false);
    ScrollCaret();
}

// Re-wrapped rows keep the first line shown: where it starts, by the rows as they were.
int TCustomEdit::TopPosition() const {
    // Reads rows_ directly rather than through Rows(), so it sees the layout before any resync.
    const Row top = rows_.At(topLine_);
    return text_.LineColToPos(top.line, top.start);
}

// Runs when wrapping is switched on or off. It keeps the first shown text at the top the same way
// WMSizeEdit does, and flips ES_AUTOHSCROLL in place.
void TCustomEdit::WrapChanged() {
    const int topPos = TopPosition();
    scrollX_ = 0;
    caretAtRowEnd_ = false;
    if (HandleAllocated()) {
        const LONG_PTR style = GetWindowLongPtr(Handle(), GWL_STYLE);
        SetWindowLongPtr(
            Handle(), GWL_STYLE,
            Wrapping() ? (style & ~static_cast<LONG_PTR>(ES_AUTOHSCROLL)) : (style | ES_AUTOHSCROLL));
    }
    topLine_ = Rows().RowOf(topPos, false);
    ScrollCaret();
    Invalidate();
}

// ---- painting --------------------------------------------------------------------------------

void TCustomEdit::CNCtlColorEdit(TMessage& m) {
    HDC dc = DcFromWParam(m.WParam);
    // Disabled edits paint gray text. The brush is clBtnFace only for a disabled edit that is also
    // read-only.
    SetTextColor(dc, ColorToColorRef(Enabled() ? Font()->Color() : clGrayText));
    SetBkColor(dc, ColorToColorRef(Color()));
    m.Result = static_cast<LRESULT>(AnswerBrush(Enabled() || !readOnly_ ? Color() : clBtnFace).Value());
}

void TCustomEdit::WMEraseBkgndEdit(TMessage& m) {
    HDC dc = DcFromWParam(m.WParam);
    // As a native edit: read-only and disabled ones ask as static text.
    const UINT ask = readOnly_ || !Enabled() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // The brush comes from the colour answer. A zero brush leaves the background unfilled, and
    // Result 1 reports the background as erased either way.
    const LRESULT brush = AskColors(this, ask, dc);
    if (brush) FillRect(dc, ClientRect(), HBRUSH(static_cast<uint64_t>(brush)));
    m.Result = 1;
}

TColor TCustomEdit::DrawColor(TColor stored) const {
    // A per-character clDefault means the font colour. const_cast is needed because Font() is not
    // const.
    return stored == clDefault ? const_cast<TCustomEdit*>(this)->Font()->Color() : stored;
}

// Paints rows from topLine_ downward until one would start below the client, then draws the caret.
void TCustomEdit::Paint() {
    HDC dc = Canvas()->Handle();
    const TRect client = ClientRect();
    const int lh = LineHeight();
    // The selection shows only when there is one and the edit is focused or hideSelection_ is off.
    const bool showSel = text_.SelLength() > 0 && (Focused() || !hideSelection_);
    const int selA = text_.SelStart(), selB = text_.SelStart() + text_.SelLength();
    const int top = TextTop(this, lh, text_.MultiLine());
    // DT_NOCLIP, together with a rectangle far past the right edge, keeps each run on one
    // unclipped line.
    const unsigned format = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
    const TEditRows& rows = Rows();
    const int count = rows.Count();
    for (int r = topLine_; r < count; ++r) {
        const int y = top + (r - topLine_) * lh;
        if (y >= client.bottom) break;
        const Row row = rows.At(r);
        const WideString shown = RowText(row);
        const std::u16string_view view(shown);
        const int x0 = TextX(row);
        const std::vector<TColor>& colors = text_.LineColors(row.line);
        auto colorAt = [&](size_t i) {
            // Characters beyond the stored colours fall back to clDefault.
            return row.start + i < colors.size() ? colors[row.start + i] : clDefault;
        };
        // Runs of one colour, drawn transparently over the erased background.
        size_t from = 0;
        int x = x0;
        // Groups consecutive characters of one colour and draws each group. It advances by the
        // measured width and stops once past the right edge.
        while (from < view.size()) {
            const TColor c = colorAt(from);
            size_t to = from + 1;
            while (to < view.size() && colorAt(to) == c) ++to;
            const std::u16string_view run = view.substr(from, to - from);
            const TColor color = Enabled() ? DrawColor(c) : clGrayText;
            DrawCaption(dc, Font(), WideToUtf8(run), TRect{x, y, client.right + 4096, y + lh}, format, color);
            x += WidthOf(run);
            if (x > client.right) break;
            from = to;
        }
        if (!showSel) continue;
        // The row's first character as a text position. a and b are the selection clipped to this
        // row, in row columns.
        const int start = text_.LineStart(row.line) + row.start;
        const int a = std::max(selA, start) - start;
        const int b = std::min(selB, start + static_cast<int>(view.size())) - start;
        // When the selection runs past this line's end into the next line, the highlight is
        // widened by 4 pixels to show the selected line break.
        const bool breakSelected = row.lastOfLine && selB > start + static_cast<int>(view.size()) &&
                                   row.line + 1 < text_.LineCount();
        // Nothing to highlight on this row unless its line break is selected.
        if (a > b || (a == b && !breakSelected)) continue;
        const int xa = x0 + WidthOf(view.substr(0, static_cast<size_t>(a)));
        const int xb = x0 + WidthOf(view.substr(0, static_cast<size_t>(b))) + (breakSelected ? 4 : 0);
        TRect sel{xa, y, xb, y + lh};
        FillColor(dc, sel, clHighlight);
        // The selected text is drawn again over the highlight in the highlight text colour.
        DrawCaption(dc, Font(), WideToUtf8(view.substr(static_cast<size_t>(a), static_cast<size_t>(b - a))),
                    sel, format, clHighlightText);
    }
    // A steady caret of our own: a blinking one would keep the loop busy.
    if (Focused()) FillColor(dc, CaretRect(), clWindowText);
}

// ---- keys ------------------------------------------------------------------------------------

void TCustomEdit::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; }

void TCustomEdit::WMKeyDownEdit(TMessage& m) {
    // A one-line edit reports Up and Down as Left and Right.
    if (!text_.MultiLine() && (m.WParam == VK_UP || m.WParam == VK_DOWN))
        m.WParam = m.WParam == VK_UP ? VK_LEFT : VK_RIGHT;
    // An OnKeyDown handler may consume the key. Keys EditKey does not handle go to DefaultHandler.
    if (DoKeyDown(m)) return;
    if (!EditKey(static_cast<WORD>(m.WParam), KeyDataToShiftState(m.LParam))) DefaultHandler(m);
}

void TCustomEdit::WMCharEdit(TMessage& m) {
    // Enter and line feeds never reach a one-line edit nor its OnKeyPress.
    if (!text_.MultiLine() && (m.WParam == u'\r' || m.WParam == u'\n')) return;
    // OnKeyPress may consume the character before it is edited in.
    if (DoKeyPress(m)) return;
    EditChar(static_cast<char16_t>(m.WParam));
}

void TCustomEdit::EditChar(char16_t ch) {
    // Backspace with no selection first selects one character back. At column 0 the span reaches
    // onto the previous line, so Backspace joins the lines. Then ClearSelection deletes it.
    if (ch == u'\b') {
        if (readOnly_) return;
        if (text_.SelLength() == 0) {
            if (text_.Caret() == 0) return;
            const TPoint lc = text_.PosToLineCol(text_.Caret());
            const int back = lc.x == 0 ? text_.LineColToPos(lc.y - 1, 1 << 30) : text_.Caret() - 1;
            text_.SetSel(text_.Caret(), back);
        }
        ClearSelection();
        return;
    }
    // Control characters and DEL are dropped. '\r' is below space, so this path never inserts a
    // line break.
    if (ch < u' ' || ch == 127) return;
    UserReplace(std::u16string_view(&ch, 1));
}

void TCustomEdit::MoveCaret(int pos, bool extend, bool atRowEnd) {
    // When extending, the anchor stays put and only the caret moves. desiredX_ is cleared here and
    // set back by rowMove afterwards.
    text_.SetSel(extend ? text_.Anchor() : pos, pos);
    caretAtRowEnd_ = atRowEnd;
    desiredX_ = -1;
    ScrollCaret();
}

bool TCustomEdit::EditKey(WORD key, TShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl), ext = shift.Contains(ssShift);
    const int caret = text_.Caret();
    const TPoint lc = text_.PosToLineCol(caret);
    // Read before any move, because MoveCaret clears desiredX_.
    const int keepX = desiredX_;
    // Up and down go by rows, keeping the caret's x over short ones.
    auto rowMove = [&](int rows) {
        // Repeated Up/Down presses reuse the first x, so passing a short row does not pull the
        // caret left for good.
        const int x = keepX >= 0 ? keepX : CaretOffset();
        // The target row is clamped to existing rows, so PageUp near the top lands on row 0.
        const Row row = Rows().At(std::clamp(CaretRow() + rows, 0, Rows().Count() - 1));
        bool atRowEnd = false;
        const int pos = PositionInRow(row, TextX(row) + x, atRowEnd);
        MoveCaret(pos, ext, atRowEnd);
        desiredX_ = x;
    };
    const Row caretRow = Rows().At(CaretRow());
    switch (key) {
        case VK_LEFT:
            // Left with a selection and no modifier collapses it to its start. Otherwise the caret
            // moves one character, across the line break at column 0, or to the previous word
            // start with Ctrl.
            if (!ext && text_.SelLength() && !ctrl)
                MoveCaret(text_.SelStart(), false);
            else
                MoveCaret(ctrl ? text_.WordStart(caret)
                               : (lc.x == 0 ? text_.LineColToPos(lc.y - 1, 1 << 30) : caret - 1),
                          ext);
            return true;
        case VK_RIGHT:
            // Right mirrors Left: it collapses to the selection end, moves one character across a
            // line end, or moves to the next word end with Ctrl.
            if (!ext && text_.SelLength() && !ctrl)
                MoveCaret(text_.SelStart() + text_.SelLength(), false);
            else
                MoveCaret(ctrl ? text_.WordEnd(caret)
                               : (lc.x >= static_cast<int>(text_.Line(lc.y).size())
                                      ? text_.LineColToPos(lc.y + 1, 0)
                                      : caret + 1),
                          ext);
            return true;
        case VK_HOME:
            // Home goes to the start of the caret's row, which for wrapped text may be mid-line.
            // Ctrl+Home goes to position 0.
            MoveCaret(ctrl ? 0 : text_.LineColToPos(caretRow.line, caretRow.start), ext);
            return true;
        case VK_END:
            if (ctrl)
                MoveCaret(text_.Length(), ext);
            else
                MoveCaret(text_.LineColToPos(caretRow.line, caretRow.end), ext, !caretRow.lastOfLine);
            return true;
        case VK_UP: rowMove(-1); return true;
        case VK_DOWN: rowMove(1); return true;
        case VK_PRIOR: rowMove(-VisibleLines()); return true;
        case VK_NEXT: rowMove(VisibleLines()); return true;
        case VK_DELETE:
            if (ext) {
                // Shift+Delete cuts.
                CutToClipboard();
                return true;
            }
            // A read-only edit swallows Delete without changing anything.
            if (readOnly_) return true;
            if (text_.SelLength() == 0) {
                if (caret >= text_.Length()) return true;
                // At a line end, Delete takes the line break and joins the next line.
                text_.SetSel(caret, lc.x >= static_cast<int>(text_.Line(lc.y).size())
                                        ? text_.LineColToPos(lc.y + 1, 0)
                                        : caret + 1);
            }
            ClearSelection();
            return true;
        case VK_INSERT:
            // Ctrl+Insert copies and Shift+Insert pastes.
            if (ctrl)
                CopyToClipboard();
            else if (ext)
                PasteFromClipboard();
            return true;
    }
    // Letter shortcuts need Ctrl. Anything else is left to the default handler.
    if (!ctrl) return false;
    switch (key) {
        case 'A': SelectAll(); return true;
        case 'C': CopyToClipboard(); return true;
        case 'X': CutToClipboard(); return true;
        case 'V': PasteFromClipboard(); return true;
        case 'Z': Undo(); return true;
    }
    return false;
}

// ---- mouse -----------------------------------------------------------------------------------

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The second press of a double click keeps the word DblClick selected.
    if (button == mbLeft && !shift.Contains(ssDouble)) {
        bool atRowEnd = false;
        // A plain click places the caret. Shift+click extends from the anchor.
        const int pos = PositionAt(TPoint{x, y}, atRowEnd);
        MoveCaret(pos, shift.Contains(ssShift), atRowEnd);
        // Enables drag selection in MouseMove until the button is released.
        selecting_ = true;
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomEdit::MouseMove(TShiftState shift, int x, int y) {
    // Drags extend the selection only after a press in this edit and while the left button is
    // held.
    if (selecting_ && shift.Contains(ssLeft)) {
        bool atRowEnd = false;
        const int pos = PositionAt(TPoint{x, y}, atRowEnd);
        MoveCaret(pos, true, atRowEnd);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) selecting_ = false;
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomEdit::DblClick() {
    const int caret = text_.Caret();
    // Selects the word around the caret. The start is looked up from caret+1, limited to the text
    // length.
    text_.SetSel(text_.WordStart(std::min(caret + 1, text_.Length())), text_.WordEnd(caret));
    // Stops drag selection so a later move does not replace the word selection.
    selecting_ = false;
    SelectionChanged();
    TCustomControl::DblClick();
}

bool TCustomEdit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    // OnMouseWheel handlers come first. One-line edits then leave the wheel unhandled.
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    if (!text_.MultiLine()) return false;
    // Each wheel message scrolls three rows, whatever the size of wheelDelta.
    Perform(WM_VSCROLL, wheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    Perform(WM_VSCROLL, wheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    Perform(WM_VSCROLL, wheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return true;
}

void TCustomEdit::WMScroll(TMessage& m) {
    // Horizontal scroll messages are ignored.
    if (m.Msg != WM_VSCROLL) return;
    // The last top row that still fills the page: 30 rows and 10 visible give 20.
    const int last = std::max(0, Rows().Count() - VisibleLines());
    int top = topLine_;
    switch (LOWORD(m.WParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= VisibleLines(); break;
        case SB_PAGEDOWN: top += VisibleLines(); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = last; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = ThumbPosition(bars_.Info(SB_VERT), m.WParam); break;
        // Codes such as SB_ENDSCROLL change nothing.
        default: return;
    }
    // Out-of-range moves are clamped, and an unchanged top skips the refresh.
    top = std::clamp(top, 0, last);
    if (top == topLine_) return;
    topLine_ = top;
    UpdateScrollBars();
    Invalidate();
}

// ---- focus and menu --------------------------------------------------------------------------

void TCustomEdit::DoEnter() {
    // A click places the caret itself; focus by keyboard selects everything.
    if (autoSelect_ && !text_.MultiLine() && !Held(VK_LBUTTON)) SelectAll();
    // Repaint so the caret and any hidden selection appear.
    Invalidate();
    TCustomControl::DoEnter();
}

void TCustomEdit::DoExit() {
    // Leaving the edit ends any drag selection.
    selecting_ = false;
    Invalidate();
    TCustomControl::DoExit();
}

void TCustomEdit::WMContextMenuEdit(TMessage& m) {
    // An assigned PopupMenu takes over through the base handler.
    if (PopupMenu()) {
        TCustomControl::WMContextMenu(m);
        return;
    }
    // When ContextPopupHandled reports true, the built-in menu is not shown.
    if (ContextPopupHandled(m.LParam)) {
        m.Result = 1;
        return;
    }
    TPoint p = PointFromLParam(m.LParam);
    // A position of (-1,-1) marks a menu opened from the keyboard, so the menu opens at the
    // control's centre.
    if (p.x == -1 && p.y == -1) p = ClientToScreen(TPoint{Width() / 2, Height() / 2});
    // Focus first, so the menu's commands act on this edit.
    if (CanFocus() && !Focused()) SetFocus();
    ShowContextMenu(p);
    m.Result = 1;
}

std::vector<TCustomEdit::TContextMenuEntry> TCustomEdit::ContextMenuEntries() {
    // Each entry's index becomes its menu item Tag, so the list order matters. "-" entries are
    // separators with no action.
    const bool sel = text_.SelLength() > 0, editable = !readOnly_;
    return {
        {"&Undo", editable && CanUndo(), [this] { Undo(); }},
        {"-", true, nullptr},
        {"Cu&t", editable && sel && !passwordChar_, [this] { CutToClipboard(); }},
        {"&Copy", sel && !passwordChar_, [this] { CopyToClipboard(); }},
        {"&Paste", editable && !GetClipboardText().empty(), [this] { PasteFromClipboard(); }},
        {"&Delete", editable && sel, [this] { ClearSelection(); }},
        {"-", true, nullptr},
        {"Select &All", text_.Length() > 0, [this] { SelectAll(); }},
    };
}

void TCustomEdit::ShowContextMenu(TPoint screen) {
    const std::vector<TContextMenuEntry> entries = ContextMenuEntries();
    TMenuItem root(nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Tag records the entry index so the chosen item maps back to its action.
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(entries[i].caption);
        item->SetEnabled(entries[i].enabled);
        item->Tag = static_cast<int>(i);
        root.Add(item);
    }
    // chosen is null when the menu is dismissed. entries outlives TrackMenu, so the actions stay
    // valid.
    TMenuItem* chosen = TrackMenu(&root, screen);
    if (chosen && entries[static_cast<size_t>(chosen->Tag)].action)
        entries[static_cast<size_t>(chosen->Tag)].action();
}

// ---- messages --------------------------------------------------------------------------------

void TCustomEdit::WMSetTextEdit(TMessage& m) {
    // LParam is read as a UTF-8 C string, and null sets empty text.
    const char* t = reinterpret_cast<const char*>(m.LParam);
    SetText(t ? t : "");
    m.Result = 1;
}

void TCustomEdit::WMGetTextEdit(TMessage& m) {
    char* buf = reinterpret_cast<char*>(m.LParam);
    // A null or zero-size buffer returns with Result untouched.
    if (!buf || m.WParam == 0) return;
    const String t = GetText();
    // At most WParam-1 bytes are copied, plus the terminator: WParam 5 with "hello!" gives "hell"
    // and Result 4.
    const size_t n = std::min(t.size(), static_cast<size_t>(m.WParam) - 1);
    std::copy_n(t.data(), n, buf);
    buf[n] = '\0';
    m.Result = static_cast<LRESULT>(n);
}

// The length is counted in UTF-8 bytes, matching WMGetTextEdit.
void TCustomEdit::WMGetTextLengthEdit(TMessage& m) { m.Result = static_cast<LRESULT>(GetText().size()); }

void TCustomEdit::WMClipboard(TMessage& m) {
    switch (m.Msg) {
        case WM_CUT: CutToClipboard(); break;
        case WM_COPY: CopyToClipboard(); break;
        case WM_PASTE: PasteFromClipboard(); break;
        case WM_CLEAR: ClearSelection(); break;
        case WM_UNDO:
            // Result tells whether undo was possible before undoing.
            m.Result = CanUndo();
            Undo();
            break;
    }
}

void TCustomEdit::EMMessage(TMessage& m) {
    // WParam is read as a signed int so that negative values select the caret or the text end
    // below.
    const int w = static_cast<int>(static_cast<intptr_t>(m.WParam));
    switch (m.Msg) {
        case EM_GETSEL:
            // Non-zero WParam and LParam are written as int outputs for the selection start and
            // end.
            if (m.WParam) *reinterpret_cast<int*>(m.WParam) = text_.SelStart();
            if (m.LParam) *reinterpret_cast<int*>(m.LParam) = text_.SelStart() + text_.SelLength();
            // MAKELPARAM packs start and end into 16-bit halves of the result.
            m.Result = MAKELPARAM(text_.SelStart(), text_.SelStart() + text_.SelLength());
            break;
        case EM_SETSEL: {
            // A negative start or end means the text length, so (0,-1) selects everything.
            const int start = w < 0 ? text_.Length() : w;
            const int end = m.LParam < 0 ? text_.Length() : static_cast<int>(m.LParam);
            text_.SetSel(start, end);
            SelectionChanged();
            break;
        }
        case EM_SCROLLCARET: ScrollCaret(); break;
        case EM_GETMODIFY: m.Result = modified_; break;
        case EM_SETMODIFY: modified_ = m.WParam != 0; break;
        case EM_GETLINECOUNT: m.Result = text_.LineCount(); break;
        case EM_LINEINDEX:
            // A negative index asks for the caret's line. A line past the end gives -1.
            m.Result = w < 0 ? text_.LineStart(text_.LineOf(text_.Caret()))
                             : (w < text_.LineCount() ? text_.LineStart(w) : -1);
            break;
        case EM_LINELENGTH:
            // A non-negative WParam is a character position, and the length is that of the line
            // holding it.
            m.Result = static_cast<LRESULT>(text_.Line(text_.LineOf(w < 0 ? text_.Caret() : w)).size());
            break;
        case EM_LINEFROMCHAR: m.Result = text_.LineOf(w < 0 ? text_.Caret() : w); break;
        case EM_REPLACESEL: {
            const char* t = reinterpret_cast<const char*>(m.LParam);
            // WParam is passed as Replace's third flag, and the change is not counted as a user
            // modification.
            if (text_.Replace(Utf8ToWide(t ? t : ""), text_.InsertColor(), m.WParam != 0, false))
                TextChanged(false);
            break;
        }
        case EM_LIMITTEXT: text_.SetMaxLength(w); break;
        // When MaxLength() is 0, 0x7FFFFFFE is reported.
        case EM_GETLIMITTEXT: m.Result = text_.MaxLength() ? text_.MaxLength() : 0x7FFFFFFE; break;
        case EM_CANUNDO: m.Result = CanUndo(); break;
        case EM_UNDO:
            m.Result = CanUndo();
            Undo();
            break;
        case EM_EMPTYUNDOBUFFER: ClearUndo(); break;
        case EM_SETPASSWORDCHAR: SetPasswordChar(static_cast<char16_t>(m.WParam)); break;
        case EM_GETPASSWORDCHAR: m.Result = passwordChar_; break;
        // topLine_ counts rows, so with wrapping this is a row index rather than a line number.
        case EM_GETFIRSTVISIBLELINE: m.Result = topLine_; break;
        case EM_SETREADONLY:
            SetReadOnly(m.WParam != 0);
            // Result 1 reports success.
            m.Result = 1;
            break;
    }
}

}  // namespace tarvel
