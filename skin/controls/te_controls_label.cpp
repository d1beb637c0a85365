/*
 * Draws TTeLabel's caption either through the theme's label element, with a font chosen for the
 * normal, hot or disabled state, or plainly with the control's own font, and sizes the control to
 * the measured text. Measuring and painting share DoDrawText and are told apart by DT_CALCRECT:
 * AdjustBounds measures, and PaintBuffer paints after drawing the glyph square as a theme button.
 * TTeScrollingLabel's timer calls Step, which measures the text, lets TTextSlide move the offset
 * and stores it, so the next PaintBuffer hands it to the base class as textOffset_. A pass is
 * counted each time the text turns home, and scrolling stops once ScrollCount passes are done.
 */
#include "skin/controls/te_controls_label.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Ticks.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

// Milliseconds between timer ticks. The slide moves by the ticks that really elapsed, so the speed
// in pixels a second does not depend on this value.
constexpr UINT kStepInterval = 100;

bool Reading(const TComponent* c) { return c->ComponentState().Contains(csReading); }
bool Loading(const TComponent* c) { return c->ComponentState().Contains(csLoading); }

}  // namespace

// ---- TTeLabel -----------------------------------------------------------------------------

void TTeLabel::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeLabel::CMTextChanged>(CM_TEXTCHANGED);
    t.Add<&TTeLabel::CMFontChanged>(CM_FONTCHANGED);
    t.Add<&TTeLabel::CMDialogChar>(CM_DIALOGCHAR);
    t.Add<&TTeLabel::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeLabel::SNMLinkChanged>(SNM_LINKCHANGED);
}

TTeLabel::TTeLabel(TComponent* owner)
    : TTeGraphicControl(owner),
      TTeThemeLinked(this, {ktlrDefaultKeepsPlace}),
      fontOptions_(std::make_unique<TTeFontOptions>()) {
    ControlStyle.Exclude(csOpaque);
    ControlStyle.Include(csReplicatable);
    // A 65 x 17 start size; with AutoSize on, AdjustBounds refits it to the caption.
    SetBounds(Left(), Top(), 65, 17);
    // Options are set while designing or loading; a change shows at once
    // only in the designer.
    fontOptions_->OnChange = [this](TObject*) {
        if (ComponentState().Contains(csDesigning)) Invalidate();
    };
    AddThemeNotification(this);
}

TTeLabel::~TTeLabel() { RemoveThemeNotification(this); }

void TTeLabel::SetAlignment(TAlignment value) {
    alignment_ = value;
    Invalidate();
}
// Turning AutoSize on fits the size at once; turning it off keeps the current size, as
// AdjustBounds returns early.
void TTeLabel::SetAutoSize(bool value) {
    autoSize_ = value;
    AdjustBounds();
}
void TTeLabel::SetGlyphSpace(int value) {
    glyphSpace_ = value;
    Refresh();
}
void TTeLabel::SetGlyphThemeObject(const String& value) {
    glyphThemeObject_ = value;
    Invalidate();
}
void TTeLabel::SetHotTrack(bool value) {
    hotTrack_ = value;
    if (!Loading(this)) Refresh();
}
void TTeLabel::SetLayout(TTextLayout value) {
    layout_ = value;
    Invalidate();
}
void TTeLabel::SetShowAccelChar(bool value) {
    showAccelChar_ = value;
    Invalidate();
}
void TTeLabel::SetShowGlyph(bool value) {
    showGlyph_ = value;
    Invalidate();
}
void TTeLabel::SetWordWrap(bool value) {
    wordWrap_ = value;
    AdjustBounds();
    Invalidate();
}

void TTeLabel::SetTransparent(bool value) {
    if (value == Transparent()) return;
    if (value)
        ControlStyle.Exclude(csOpaque);
    else
        ControlStyle.Include(csOpaque);
    Invalidate();
}

// The window text is left alone.
void TTeLabel::SetCaption(const WideString& value) {
    // Sets the caption without touching the window text, which CMTextChanged reads from; Update
    // then paints at once instead of waiting for the next paint cycle.
    caption_ = value;
    AdjustBounds();
    Invalidate();
    Update();
}

void TTeLabel::SetFocusControl(TWinControl* value) {
    // Moves the free notification to the new control, so Notification can clear focusControl_ when
    // that control is destroyed.
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = value;
    if (focusControl_) focusControl_->FreeNotification(this);
}

void TTeLabel::Loaded() {
    TTeGraphicControl::Loaded();
    // AdjustBounds returns early while properties are read, so the size is fitted here once they
    // are all loaded.
    AdjustBounds();
}

void TTeLabel::Notification(TComponent* component, TOperation operation) {
    TTeGraphicControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == focusControl_) focusControl_ = nullptr;
}

void TTeLabel::CMTextChanged(TMessage&) {
    caption_ = Utf8ToWide(Text());
    AdjustBounds();
    // A label that keeps its size still shows its new text.
    Invalidate();
}

void TTeLabel::CMFontChanged(TMessage& m) {
    // The inherited handler runs first, so the control's font has changed before the text is
    // measured again.
    DispatchFrom(inherited::StaticClass(), m);
    AdjustBounds();
}

void TTeLabel::CMDialogChar(TMessage& m) {
    // Only an enabled label that shows its accelerator mark moves the focus; a Result of 1 marks
    // the key as handled.
    if (focusControl_ && Enabled() && showAccelChar_ &&
        IsAccel(static_cast<char16_t>(m.WParam), WideToUtf8(caption_)) && focusControl_->CanFocus()) {
        focusControl_->SetFocus();
        m.Result = 1;
    }
}

void TTeLabel::SNMThemeMessage(TMessage& m) {
    // Theme changes can bring other fonts and so another size; a system change only repaints.
    switch (m.WParam) {
        case tmChanged:
        case tmApply:
        case tmReleased:
            AdjustBounds();
            FollowThemeLink(true);
            break;
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

void TTeLabel::SNMLinkChanged(TMessage& m) {
    if (IsOwnLinkMessage(m)) FollowThemeLink(true);
}

// ---- text ---------------------------------------------------------------------------------

bool TTeLabel::Themed() { return IsObjectDefined(klscLabel, themeObject_, themeLink_) && Theme(); }

void TTeLabel::SelectFont(TCanvas& canvas, TteThemeFont index) {
    // The theme's font for this object and state comes first and the control's font is the
    // fallback; the font options are laid over either one.
    if (TFont* font = Theme()->Fonts()->GetFontForObject(index, themeObject_))
        canvas.Font()->Assign(font);
    else
        canvas.Font()->Assign(Font());
    fontOptions_->ApplyOptions(canvas.Font());
}

unsigned TTeLabel::TextFlags() const {
    // Both arrays are indexed in the order of the enums: left, right, center, then top, center,
    // bottom.
    static constexpr unsigned align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    static constexpr unsigned layout[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    return (wordWrap_ ? unsigned{DT_WORDBREAK} : 0u) | DT_EXPANDTABS | align[alignment_] | layout[layout_];
}

void TTeLabel::DoDrawText(TRect& rect, unsigned flags) {
    if (!Parent()) return;
    // With DT_CALCRECT the rectangle is widened or heightened to fit the text and nothing is
    // drawn.
    const bool measuring = flags & DT_CALCRECT;
    WideString text = GetLabelText();
    // An empty caption, or a lone accelerator mark, still measures one line.
    if (measuring && (text.empty() || (showAccelChar_ && text == u"&"))) text += u' ';
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    flags = DrawTextBiDiModeFlags(flags);
    // Measuring draws on a 1 x 1 scratch bitmap's canvas, so nothing lands on the control itself.
    TteBitmap scratch;
    if (measuring) scratch.SetSize(1, 1);
    TCanvas& c = measuring ? *scratch.GetCanvas() : *Canvas();
    if (!Themed()) {
        c.Font()->Assign(Font());
        fontOptions_->ApplyOptions(c.Font());
        DrawPlainText(c, text, rect, flags);
        return;
    }
    if (measuring) {
        // Measuring uses only the normal or the disabled font, never the hot one that painting may
        // choose.
        SelectFont(c, Enabled() ? ktfStaticTextNormal : ktfStaticTextDisabled);
        DrawText(c, text, rect, flags);
        return;
    }
    if (Enabled()) {
        SelectFont(c, hotTrack_ && IsHot() ? ktfStaticTextHot : ktfStaticTextNormal);
        Theme()->LabelDrawText(klscLabel, c, LabelInfo(kldsNormal), TextInfo(rect, text, flags),
                               themeObject_);
    } else {
        SelectFont(c, ktfStaticTextDisabled);
        Theme()->LabelDrawText(klscLabel, c, LabelInfo(kldsDisabled), TextInfo(rect, text, flags),
                               themeObject_);
    }
}

void TTeLabel::DrawPlainText(TCanvas& canvas, const WideString& text, TRect& rect, unsigned flags) {
    // A disabled label is drawn twice, first in the highlight colour one pixel down and to the
    // right, then in the shadow colour in place, which gives the embossed look.
    if (!(flags & DT_CALCRECT) && !Enabled()) {
        TRect shadow = rect;
        shadow.Offset(1, 1);
        canvas.Font()->SetColor(clBtnHighlight);
        DrawText(canvas, text, shadow, flags);
        canvas.Font()->SetColor(clBtnShadow);
    }
    DrawText(canvas, text, rect, flags);
}

void TTeLabel::AdjustBounds() {
    if (Reading(this) || !autoSize_) return;
    TRect r = ClientRect();
    // The glyph takes a square as wide as the client is high, plus the gap. Example: height 17,
    // gap 5 and text 40 wide give r.left 22 and r.right 62.
    if (HasGlyph()) r.left += r.Height() + glyphSpace_;
    DoDrawText(r, DT_CALCRECT | DT_EXPANDTABS | (wordWrap_ ? unsigned{DT_WORDBREAK} : 0u));
    int left = Left();
    // The right edge stays where the text is right-aligned, which a
    // right-to-left mode makes of a left alignment and the other way round.
    TAlignment alignment = alignment_;
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    // Example: width 100, measured right 62 and left 10 make the left 48, so the right edge stays
    // at 110.
    if (alignment == taRightJustify) left += Width() - r.right;
    // ClientRect starts at 0,0, so the measured right and bottom become the new width and height.
    SetBounds(left, Top(), r.right, r.bottom);
}

// ---- painting -----------------------------------------------------------------------------

TRect TTeLabel::GlyphSquare() {
    const TRect client = ClientRect();
    return TRect{client.left, client.top, client.left + client.Height(), client.bottom};
}

void TTeLabel::PaintBuffer() {
    TRect r = ClientRect();
    if (HasGlyph()) {
        const TRect square = RectOffset(GlyphSquare(), -1);
        r.left = r.left + r.Height() + glyphSpace_;
        TteButtonDrawState state = kbdsNormal;
        // An active glyph keeps its own hover and press state; otherwise hot tracking gives the
        // whole label's state to the glyph.
        if (activeGlyph_)
            state = glyphPressed_ ? kbdsPressed : IsHot() && glyphHot_ ? kbdsHot : kbdsNormal;
        else if (hotTrack_)
            state = pressed_ ? kbdsPressed : IsHot() ? kbdsHot : kbdsNormal;
        if (TteTheme* theme = Theme())
            theme->ButtonDraw(kbscButton, *Canvas(), ButtonInfo(square, state), glyphThemeObject_);
    }
    // The moved rectangle is merged with the client. Example: client 0 to 100 and offset -30 give
    // -30 to 100, so the text starts 30 pixels left and is clipped at the control's edges.
    if (textOffset_ != 0) {
        r.Offset(textOffset_, 0);
        const TRect client = ClientRect();
        r = TRect{std::min(r.left, client.left), std::min(r.top, client.top), std::max(r.right, client.right),
                  std::max(r.bottom, client.bottom)};
    }
    DoDrawText(r, TextFlags());
}

// ---- mouse --------------------------------------------------------------------------------

void TTeLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeGraphicControl::MouseDown(button, shift, x, y);
    if (activeGlyph_) {
        // Only a press inside the glyph square counts.
        if (GlyphSquare().Contains(TPoint{x, y})) {
            glyphPressed_ = true;
            Refresh();
        }
    } else if (hotTrack_) {
        pressed_ = true;
        Refresh();
    }
}

void TTeLabel::MouseMove(TShiftState shift, int x, int y) {
    TTeGraphicControl::MouseMove(shift, x, y);
    if (!activeGlyph_) return;
    const bool over = GlyphSquare().Contains(TPoint{x, y});
    // Repaints only when the pointer crosses the edge of the glyph square.
    if (over == glyphHot_) return;
    glyphHot_ = over;
    Refresh();
}

void TTeLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeGraphicControl::MouseUp(button, shift, x, y);
    if (activeGlyph_ && glyphPressed_) {
        glyphPressed_ = false;
        Refresh();
    } else if (hotTrack_) {
        pressed_ = false;
        Refresh();
    }
}

void TTeLabel::MouseEnter() {
    TTeGraphicControl::MouseEnter();
    if (hotTrack_) Refresh();
}

void TTeLabel::MouseLeave() {
    TTeGraphicControl::MouseLeave();
    // Leaving clears the glyph's hover; with hot tracking it repaints to drop the hot look.
    if (glyphHot_) {
        glyphHot_ = false;
        Refresh();
    } else if (hotTrack_) {
        Refresh();
    }
}

// ---- TTeScrollingLabel --------------------------------------------------------------------

TTeScrollingLabel::TTeScrollingLabel(TComponent* owner) : TTeLabel(owner), timer_(new TTimer(this)) {
    timer_->SetInterval(kStepInterval);
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject* sender) { Step(sender); };
}

// Stops the timer so Step no longer runs while the label is destroyed.
TTeScrollingLabel::~TTeScrollingLabel() { timer_->SetEnabled(false); }

void TTeScrollingLabel::SetScrollCount(int value) {
    scrollCount_ = value;
    Invalidate();
}

void TTeScrollingLabel::GoHome() {
    slide_.GoHome();
    paintedOffset_ = 0;
    Invalidate();
}

void TTeScrollingLabel::SetActive(bool value) {
    active_ = value;
    // Activating restarts the pass count; deactivating returns a moved text home.
    timer_->SetEnabled(value);
    if (value)
        passes_ = 0;
    else if (paintedOffset_ != 0)
        GoHome();
}

void TTeScrollingLabel::PaintBuffer() {
    textOffset_ = active_ ? paintedOffset_ : 0;
    TTeLabel::PaintBuffer();
}

void TTeScrollingLabel::Step(TObject*) {
    // A hidden label does not move. If it stays hidden for over a second, Advance only restarts
    // its clock on the first visible tick.
    if (!Visible()) return;
    TRect measured = ClientRect();
    DoDrawText(measured, TextFlags() | DT_CALCRECT);
    const TTextSlide::Step step =
        slide_.Advance(GetTickCount(), speed_, pauseTime_, measured.Width(), Width());
    if (step == TTextSlide::Step::Waiting) return;
    if (step == TTextSlide::Step::Fits) {
        if (paintedOffset_ != 0) GoHome();
        return;
    }
    if (step == TTextSlide::Step::TurnedHome) {
        // Home again: one pass done.
        ++passes_;
        // SetActive(false) stops the timer and brings the text home.
        if (scrollCount_ > 0 && passes_ >= scrollCount_) SetActive(false);
    }
    // Any turn starts a rest while scrolling is still active.
    if (step != TTextSlide::Step::Moved && active_) slide_.Rest();
    // Repaints only when the whole-pixel offset changes. Example: speed 5 and ticks of 100 ms move
    // 0.5 pixels, so the offset changes on every other tick.
    if (slide_.Offset() != paintedOffset_) {
        paintedOffset_ = slide_.Offset();
        Invalidate();
    }
}

// ---- TTextSlide ---------------------------------------------------------------------------

TTextSlide::Step TTextSlide::Advance(uint32_t now, int speed, int pauseMs, int textWidth, int room) {
    // The new tick is stored before any early return, so the next call measures its time from
    // here.
    const std::optional<uint32_t> last = std::exchange(lastTick_, now);
    if (!last) return Step::Waiting;
    const uint32_t elapsed = TicksSince(*last, now);
    const double dt = elapsed / 1000.0;
    // After a gap of over a second the text does not move at all, so it never jumps.
    if (dt > 1.0) return Step::Waiting;
    if (resting_) {
        // Whole milliseconds, so a rest lasts the same on every run.
        restMs_ += elapsed;
        if (pauseMs >= restMs_) return Step::Waiting;
        resting_ = false;
    }
    // A text that fits its room reports Fits on every call, even straight after a rest.
    if (textWidth <= room) return Step::Fits;
    // direction_ starts at -1, so the text first moves left, to negative offsets. Example: speed 5
    // for 100 ms gives a step of -0.5.
    const double step = speed * dt * direction_;
    total_ += step;
    if (exactEnds_) {
        // The offset at which the text's right end meets the right edge. Example: room 100 and
        // text 160 give -60.
        const double end = room - textWidth;
        if ((direction_ > 0 && total_ < 0) || (direction_ < 0 && total_ > end)) return Step::Moved;
        // Snaps onto the end it passed and turns back.
        total_ = direction_ > 0 ? 0 : end;
        direction_ = -direction_;
        // After the flip, a negative direction means the text was moving right and has reached
        // home.
        return direction_ < 0 ? Step::TurnedHome : Step::TurnedAtEnd;
    }
    // Moving right, it turns once the rounded offset less this step is still past home. Example:
    // total 0.8 and step 0.5 give 1 - 0.5 = 0.5, which turns; total 0.3 gives -0.5, which does
    // not.
    if (direction_ > 0 && std::lround(total_) - step > 0) {
        direction_ = -direction_;
        return Step::TurnedHome;
    }
    // Example: room 100, text 160 and step -0.5 at total -60.4 give -60 + 160 - 0.5 = 99.5, which
    // is under 100, so it turns; at -59.4 the sum is 100.5 and it keeps moving.
    if (direction_ < 0 && room > std::lround(total_) + textWidth + step) {
        // The text's right end has come inside.
        direction_ = -direction_;
        return Step::TurnedAtEnd;
    }
    return Step::Moved;
}

// std::lround rounds halves away from zero, so -0.5 gives -1.
int TTextSlide::Offset() const { return static_cast<int>(std::lround(total_)); }

}  // namespace tarvel
