// The edit's geometry and painting: where characters stand, how the text
// scrolls sideways, and the face through the theme or in the classic look.

#include <algorithm>

#include "platform/classlib/Bitmaps.h"
#include "skin/controls/te_controls_edit.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

// A leading half of a surrogate pair; its trailing half follows it.
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Keys the advance cache by name, height and style bits. Colour is not part of the key, so a
// colour change keeps the cached widths.
String FontKey(TFont* f) {
    return f->Name() + "/" + IntToStr(f->Height()) + "/" + IntToStr(f->Style().Bits());
}

}  // namespace

bool TTeEdit::Themed() { return IsObjectDefined(kescEdit, themeObject_, themeLink_); }

// Checked in this order, so a disabled edit shows as disabled even when read-only, hot or focused.
// A read-only one never shows as hot or focused.
TteEditDrawState TTeEdit::DrawState() {
    if (!Enabled()) return kedsDisabled;
    if (readOnly_) return kedsReadOnly;
    if (IsHot()) return kedsHot;
    if (IsFocused()) return kedsFocused;
    return kedsNormal;
}

void TTeEdit::ApplyStateFont(TFont* font) {
    if (Themed()) {
        // Read-only has no font of its own here and takes the hot, focused or normal font.
        TteThemeFont index = !Enabled()    ? ktfEditBoxTextDisabled
                             : IsHot()     ? ktfEditBoxTextHot
                             : IsFocused() ? ktfEditBoxTextFocused
                                           : ktfEditBoxTextNormal;
        Theme()->SetFontForObject(font, index, themeObject_);
    } else {
        font->Assign(Font());
    }
    fontOptions_.ApplyOptions(font);
}

void TTeEdit::ApplyWorkFont(TFont* font) {
    font->Assign(Font());
    fontOptions_.ApplyOptions(font);
}

// The selection is shown while focused, or always when HideSelection is off, and only when it is
// not empty.
bool TTeEdit::SelectionShown() { return (IsFocused() || !hideSelection_) && SelLength() > 0; }

TCanvas& TTeEdit::MeasureCanvas() {
    if (!measure_) measure_ = std::make_unique<TBitmap>(1, 1);
    return *measure_->Canvas();
}

// The advance of the character at pos (a pair as one), in the state's font.
int TTeEdit::CharWidth(int pos) {
    if (pos < 0 || pos >= static_cast<int>(text_.size())) return 0;
    TCanvas& c = MeasureCanvas();
    ApplyStateFont(c.Font());
    const String key = FontKey(c.Font());
    // The cache holds widths for one font; a new key drops every cached width before measuring.
    if (key != advanceFont_) {
        advances_.clear();
        advanceFont_ = key;
    }
    // A high half at the last position has no partner and is measured alone.
    const bool pair = IsHigh(text_[pos]) && pos + 1 < static_cast<int>(text_.size());
    // A pair is keyed by its code point, so the cache has one entry per character.
    const char32_t code =
        pair ? 0x10000 + ((char32_t(text_[pos]) - 0xD800) << 10) + (text_[pos + 1] - 0xDC00) : text_[pos];
    auto it = advances_.find(code);
    if (it != advances_.end()) return it->second;
    const int w = TextWidth(c, std::u16string_view(text_).substr(pos, pair ? 2 : 1));
    advances_.emplace(code, w);
    return w;
}

// Pixels of the characters in [from, to).
int TTeEdit::TextWidthFrom(int from, int to) {
    if (passwordKind_ != pkNone) {
        int n = 0;
        // Each character, with a pair counted once, takes one password cell: three characters with
        // 9-pixel cells give 27.
        for (int i = from; i < to; i = NextCharPos(i)) ++n;
        return n * GetPasswordCharWidth();
    }
    int w = 0;
    for (int i = std::max(from, 0); i < to; i = NextCharPos(i)) w += CharWidth(i);
    return w;
}

TRect TTeEdit::GetEditRect() {
    // Themed, this is the theme's client rectangle for the whole control in the normal state.
    // Classic, it is the border rectangle cut to one line of text; "Pq" has both an ascender and a
    // descender.
    if (Themed()) {
        TCanvas& c = MeasureCanvas();
        return Theme()->EditGetClientRect(kescEdit, c, EditInfo(TRect{0, 0, Width(), Height()}, kedsNormal),
                                          themeObject_);
    }
    TRect r = GetBorderRect();
    TCanvas& c = MeasureCanvas();
    ApplyWorkFont(c.Font());
    r.bottom = r.top + c.TextHeight("Pq");
    return r;
}

int TTeEdit::GetPasswordCharWidth() {
    TCanvas& c = MeasureCanvas();
    ApplyWorkFont(c.Font());
    // 10 remains only for pkNone. The floor of 1 keeps GetCoordinatePosition's division by the
    // cell width defined.
    int w = 10;
    if (passwordKind_ == pkChar)
        w = TextWidth(c, std::u16string_view(&passwordChar_, 1));
    else if (passwordKind_ != pkNone)
        w = c.TextWidth("W");
    return std::max(w, 1);
}

// What the alignment adds while the whole text is narrower than the rectangle.
int TTeEdit::AlignmentOffset(const TRect& r) {
    if (alignment_ == taLeftJustify) return 0;
    const int room = r.Width();
    int w = 0;
    for (int i = 0; i < static_cast<int>(text_.size()); i = NextCharPos(i)) {
        w += passwordKind_ != pkNone ? GetPasswordCharWidth() : CharWidth(i);
        // Stops once the text fills the room, so a long text is never offset and is not measured
        // to its end.
        if (w >= room) return 0;
    }
    // With room 100 and text 60 wide, right alignment adds 40 and centring adds 20.
    return alignment_ == taRightJustify ? room - w : (room - w) / 2;
}

int TTeEdit::GetCharX(int index) {
    const TRect r = GetEditRect();
    int x = r.left;
    // firstVisibleChar_ is one-based, hence the -1. An index at or before the first visible
    // character gives the left edge.
    const int first = Clamp(firstVisibleChar_ - 1);
    const int to = Clamp(index);
    if (to > first) x += TextWidthFrom(first, to);
    return x + AlignmentOffset(r);
}

// Returns the position nearest x, with each boundary halfway between two characters. If the first
// two characters are 8 and 10 wide, boundaries fall at left+4 and left+13, so x from left+5 to
// left+13 gives the second position.
int TTeEdit::GetCoordinatePosition(int x) {
    const int first = Clamp(firstVisibleChar_ - 1);
    if (text_.empty()) return 0;
    const TRect r = GetEditRect();
    x -= AlignmentOffset(r);
    const int len = static_cast<int>(text_.size());
    if (passwordKind_ != pkNone) {
        // Division truncates towards zero, so points left of the rectangle are caught by the x <
        // r.left test instead.
        const int cells = (x - r.left) / GetPasswordCharWidth();
        int p = first;
        for (int k = 0; k < cells && p < len; ++k) p = NextCharPos(p);
        return x < r.left ? first : Clamp(p);
    }
    int index = first;
    double boundary = r.left + CharWidth(index) / 2.0;
    // The walk also stops at the end of the text and once a boundary passes the right edge.
    while (x > boundary && index < len && boundary < r.right) {
        const int next = NextCharPos(index);
        boundary += CharWidth(index) / 2.0 + (next < len ? CharWidth(next) / 2.0 : 0.0);
        index = next;
    }
    return Clamp(index);
}

// Keeps the caret in view. Measured back from the caret, so a long text
// costs only what is shown.
void TTeEdit::UpdateFirstVisibleChar() {
    const int len = static_cast<int>(text_.size());
    int first = Clamp(firstVisibleChar_ - 1);
    // If the caret is right of the first visible character, the loop walks back from it while the
    // widths still fit. The first character then moves right only as far as needed and stays
    // before the last character.
    if (first < caretPos_) {
        const int room = GetEditRect().Width();
        int start = caretPos_, w = 0;
        while (start > first) {
            const int prev = PrevCharPos(start);
            const int cw = passwordKind_ != pkNone ? GetPasswordCharWidth() : CharWidth(prev);
            if (w + cw > room) break;
            w += cw;
            start = prev;
        }
        first = std::min(std::max(first, start), std::max(len - 1, 0));
    } else {
        // If the caret is at or left of the first visible character, the character before it
        // becomes the first one shown.
        first = PrevCharPos(caretPos_);
    }
    firstVisibleChar_ = Clamp(first) + 1;
    Invalidate();
}

TRect TTeEdit::GetSelRect() {
    TRect r = GetEditRect();
    const int start = SelStart();
    // The left edge never lies before the first visible character. The intersection trims what
    // runs past the edit rectangle.
    TRect sel{GetCharX(std::max(start, Clamp(firstVisibleChar_ - 1))), r.top, GetCharX(start + SelLength()),
              r.bottom};
    return Intersect(sel, r);
}

WideString TTeEdit::GetVisibleSelText() {
    // Starts where GetSelRect starts, so the redrawn selected text lines up with its highlight.
    const int start = std::max(SelStart(), Clamp(firstVisibleChar_ - 1));
    const int end = SelStart() + SelLength();
    return end > start ? text_.substr(start, end - start) : WideString();
}

bool TTeEdit::CanAutoSize(int& newWidth, int& newHeight) {
    (void)newWidth;
    // The rectangle first: measuring it sets the canvas's font.
    const int top = GetEditRect().top;
    TCanvas& c = MeasureCanvas();
    ApplyStateFont(c.Font());
    // Height keeps the same margin above and below: top 3 with text 16 high gives 22. The width is
    // left as asked.
    newHeight = 2 * top + TextHeight(c, u"Pq");
    return true;
}

// ---- painting ----------------------------------------------------------------------------------

void TTeEdit::PaintBuffer() {
    TCanvas& c = *Canvas();
    // Layers go in this order: face, selection highlight, all text, the selected text again in its
    // own font, then the composition on top.
    const bool shown = SelectionShown();
    if (Themed()) {
        TteTheme* theme = Theme();
        theme->EditDraw(kescEdit, c, EditInfo(TRect{0, 0, Width(), Height()}, DrawState()), "default");
        ApplyStateFont(PaintFont());
        if (shown) theme->EditDraw(kescEdit, c, EditInfo(GetSelRect(), kedsSelection), "default");
        PaintText();
        if (shown) PaintSelectedText();
        PaintComposition();
        return;
    }
    TRect back = GetEditRect();
    // The background stops as far above the bottom as the text area starts below the top.
    back.bottom = Height() - back.top;
    PaintBackground(back, c);
    if (shown) FillRect(c, GetSelRect(), clHighlight);
    PaintText();
    if (shown) PaintSelectedText();
    PaintComposition();
}

// Pixels of the first `units` of the composition.
int TTeEdit::CompositionWidth(int units) {
    if (composition_.empty() || units <= 0) return 0;
    TCanvas& c = MeasureCanvas();
    ApplyStateFont(c.Font());
    return TextWidth(c, std::u16string_view(composition_).substr(0, static_cast<size_t>(units)));
}

void TTeEdit::PaintComposition() {
    if (composition_.empty()) return;
    TCanvas& c = *Canvas();
    const TRect r = GetEditRect();
    const int x = GetCharX(caretPos_);
    const TRect box{x, r.top, std::min(r.right, x + CompositionWidth(static_cast<int>(composition_.size()))),
                    r.bottom};
    // A zero or negative width, such as a caret at the right edge, draws nothing.
    if (box.right <= box.left) return;
    ApplyStateFont(c.Font());
    // The characters under the composition are blanked first.
    FillRect(c, box, Themed() ? clWindow : Color());
    TRect text = box;
    DrawText(c, composition_, text, DT_NOPREFIX | DT_LEFT);
    // Underlined, as input methods mark text not yet entered.
    FillRect(c, TRect{box.left, box.bottom - 1, box.right, box.bottom}, c.Font()->Color());
}

void TTeEdit::PaintBackground(const TRect& rect, TCanvas& canvas) {
    // Themed, the face was already drawn by the theme in PaintBuffer.
    if (Themed()) return;
    FillRect(canvas, rect, Color());
}

void TTeEdit::PaintText() {
    TCanvas& c = *Canvas();
    const TRect r = GetEditRect();
    const int first = Clamp(firstVisibleChar_ - 1);
    if (passwordKind_ != pkNone) {
        // x0 comes from GetCharX, so password cells get the alignment offset too.
        const int cell = GetPasswordCharWidth(), x0 = GetCharX(first);
        int k = 0;
        for (int i = first; i < static_cast<int>(text_.size()); i = NextCharPos(i), ++k)
            DrawPasswordChar(TRect{x0 + k * cell, r.top, x0 + (k + 1) * cell, r.bottom}, false);
        return;
    }
    ApplyStateFont(c.Font());
    // Grey before the options: an option's colour is laid over it.
    if (!Themed() && !Enabled() && fontOptions_.FontColor() == TTeFontOptions::NoColor)
        c.Font()->SetColor(clGrayText);
    TRect box{GetCharX(first), r.top, r.right, r.bottom};
    DrawText(c, std::u16string_view(text_).substr(first), box, DT_NOPREFIX | DT_LEFT);
}

void TTeEdit::PaintSelectedText() {
    TCanvas& c = *Canvas();
    TRect sel = GetSelRect();
    const WideString visible = GetVisibleSelText();
    if (passwordKind_ != pkNone) {
        const int cell = GetPasswordCharWidth();
        int k = 0;
        // Steps over a pair as one cell, matching TextWidthFrom and GetSelRect.
        for (size_t i = 0; i < visible.size(); i += IsHigh(visible[i]) && i + 1 < visible.size() ? 2 : 1, ++k)
            DrawPasswordChar(TRect{sel.left + k * cell, sel.top, sel.left + (k + 1) * cell, sel.bottom},
                             true);
        return;
    }
    SelectedTextFont(c.Font());
    DrawText(c, visible, sel, DT_NOPREFIX | DT_LEFT);
}

// The selected text's font: the theme's, or the work font in highlight text.
void TTeEdit::SelectedTextFont(TFont* font) {
    if (Themed()) {
        Theme()->SetFontForObject(font, ktfEditBoxTextSelected, themeObject_);
    } else {
        font->Assign(Font());
        font->SetColor(clHighlightText);
    }
    fontOptions_.ApplyOptions(font);
}

void TTeEdit::DrawPasswordChar(const TRect& cell, bool selected) {
    TCanvas& c = *Canvas();
    // The clip keeps each shape or character inside its cell; it is lifted and freed at the end.
    HRGN clip = CreateRectRgn(cell.left, cell.top, cell.right, cell.bottom);
    SelectClipRgn(c.Handle(), clip);
    if (Themed()) {
        const TteThemeFont index = !Enabled()    ? ktfEditBoxTextDisabled
                                   : selected    ? ktfEditBoxTextSelected
                                   : IsHot()     ? ktfEditBoxTextHot
                                   : IsFocused() ? ktfEditBoxTextFocused
                                                 : ktfEditBoxTextNormal;
        Theme()->SetFontForObject(c.Font(), index, themeObject_);
        fontOptions_.ApplyOptions(c.Font());
    } else if (selected) {
        SelectedTextFont(c.Font());
    } else {
        ApplyWorkFont(c.Font());
    }
    const TColor color = c.Font()->Color();
    // Shapes are inset 2 pixels at the sides and 3 at the top and bottom.
    const TRect shape{cell.left + 2, cell.top + 3, cell.right - 2, cell.bottom - 3};
    switch (passwordKind_) {
        case pkChar: {
            TRect box = cell;
            DrawText(c, std::u16string_view(&passwordChar_, 1), box, DT_NOPREFIX);
            break;
        }
        case pkRect: FillRect(c, shape, color); break;
        case pkRoundRect: FillRoundRect(c, shape, 2, color); break;
        case pkCircle:
        case pkTriangle: {
            int side = shape.Width();
            // Triangles get an odd side, so a 12-pixel shape width becomes 13.
            if (passwordKind_ == pkTriangle && side % 2 == 0) ++side;
            TRect sq{0, 0, side, side};
            sq = RectCenter(sq, cell);
            if (passwordKind_ == pkCircle) {
                FillRoundRect(c, sq, side / 2 + 1, color);
            } else {
                const TPoint pts[3] = {
                    {sq.left + sq.Width() / 2 + 1, sq.top}, {sq.right, sq.bottom}, {sq.left, sq.bottom}};
                FillPolygon(c, pts, 2, color);
            }
            break;
        }
        case pkNone: break;
    }
    SelectClipRgn(c.Handle(), nullptr);
    DeleteObject(clip);
}

// ---- theme notifications -----------------------------------------------------------------------

void TTeEdit::SNMThemeMessage(TMessage& m) {
    switch (m.WParam) {
        // tmApply saves the control's font before the theme's font replaces it, then goes on as
        // tmChanged. tmReleased restores the saved font. Both drop the advance cache and resize
        // under AutoSize.
        case tmApply: AddObjectToStore(Font()); [[fallthrough]];
        case tmChanged:
            if (Themed()) ApplyStateFont(Font());
            advances_.clear();
            if (AutoSize()) AdjustSize();
            Invalidate();
            break;
        case tmReleased:
            AssignFromStoredObject(Font());
            advances_.clear();
            if (AutoSize()) AdjustSize();
            Invalidate();
            break;
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

void TTeEdit::SNMLinkChanged(TMessage& m) {
    // The edit follows a link only when the message names its own link.
    if (reinterpret_cast<TteCustomThemeLink*>(m.WParam) == themeLink_) FollowThemeLink(true);
}

}  // namespace tarvel
