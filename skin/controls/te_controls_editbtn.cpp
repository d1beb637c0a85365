/*
 * An edit with a second control set into one end of its text area. TTeInplaceControlEdit creates
 * that control through a factory in its constructor and takes the control's width off the left or
 * right of the text rectangle. It places the control just outside that rectangle again whenever
 * the window, bounds, alignment or width change, and saves its caption, hint, hint flag and width
 * as one list in form data. TTeEditButton supplies a push button and keeps its glyph: a default
 * bitmap, a drawn ellipsis sized to the button, or a custom one.
 */
#include "skin/controls/te_controls_editbtn.h"

#include "platform/classlib/Filer.h"

#include <algorithm>

#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

// ---- the edit with a control inside ------------------------------------------------------------

void TTeInplaceControlEdit::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeInplaceControlEdit::CMEnabledChangedInplace>(CM_ENABLEDCHANGED);
}

// The default factory makes a plain TTeControl.
TTeInplaceControlEdit::TTeInplaceControlEdit(TComponent* owner)
    : TTeInplaceControlEdit(owner, [](TTeInplaceControlEdit* self) { return new TTeControl(self); }) {}

TTeInplaceControlEdit::TTeInplaceControlEdit(TComponent* owner, const TButtonFactory& makeButton)
    : TTeEdit(owner) {
    // The factory runs before any other setup. 19 is the default width that BtnWidthStored
    // compares against.
    button_ = makeButton(this);
    button_->SetWidth(19);
    button_->SetParent(this);
    button_->SetShowHint(ShowHint());
    button_->SetTabStop(false);
    button_->OnClick = [this](TObject* s) { EditButtonClick(s); };
    UpdateButtonBounds();
}

TTeInplaceControlEdit::~TTeInplaceControlEdit() {
    // The click lambda captures this, so it is cleared before the edit goes away.
    if (button_) button_->OnClick = nullptr;
}

void TTeInplaceControlEdit::CreateWnd() {
    TTeEdit::CreateWnd();
    // The theme's client rectangle needs the window, so the button is placed again once the window
    // exists.
    UpdateButtonBounds();
}

void TTeInplaceControlEdit::SetBounds(int left, int top, int width, int height) {
    TTeEdit::SetBounds(left, top, width, height);
    UpdateButtonBounds();
}

void TTeInplaceControlEdit::SetButtonAlign(TTeButtonAlign value) {
    if (value == buttonAlign_) return;
    buttonAlign_ = value;
    UpdateButtonBounds();
}

void TTeInplaceControlEdit::SetButtonWidth(int value) {
    if (!button_ || value == button_->Width()) return;
    button_->SetWidth(value);
    UpdateButtonBounds();
}

TRect TTeInplaceControlEdit::GetEditRect() {
    TRect r = TTeEdit::GetEditRect();
    const bool themed = IsObjectDefined(kescEditLeft, ThemeObject(), nullptr) ||
                        IsObjectDefined(kescEditRight, ThemeObject(), nullptr);
    // Only when the theme defines the left or right edit object does its client rectangle replace
    // the base one. A throwaway 1×1 bitmap supplies the canvas for measuring.
    if (themed && CurrentTheme) {
        TBitmap measure(1, 1);
        r = CurrentTheme->EditGetClientRect(
            buttonAlign_ == baRight ? kescEditRight : kescEditLeft, *measure.Canvas(),
            EditInfo(TRect{0, 0, Width(), Height()}, kedsNormal), ThemeObject());
    }
    // With a 100-pixel text rectangle from 2 to 98 and a 19-pixel button on the right, the text
    // ends at 79.
    if (buttonAlign_ == baRight)
        r.right -= GetButtonWidth();
    else
        r.left += GetButtonWidth();
    return r;
}

void TTeInplaceControlEdit::UpdateButtonBounds() {
    if (!button_) return;
    const TRect r = GetEditRect();
    // Visual styles never draw here, so the button always takes two pixels
    // of the frame on each side.
    const int d = 2;
    const int w = GetButtonWidth();
    // Using the rectangle above, a right button gets left 81. It reaches 2 pixels above and below
    // the text rectangle.
    const int left = buttonAlign_ == baRight ? r.right + d : r.left - w - d;
    button_->SetBounds(left, r.top - d, w, r.Height() + 2 * d);
    Invalidate();
}

void TTeInplaceControlEdit::PaintBackground(const TRect& rect, TCanvas& canvas) {
    // The background is widened over the button's strip, so the area behind the button is filled
    // as well.
    TRect wide = rect;
    if (buttonAlign_ == baRight)
        wide.right += GetButtonWidth();
    else
        wide.left -= GetButtonWidth();
    TTeEdit::PaintBackground(wide, canvas);
}

void TTeInplaceControlEdit::ButtonClick() {
    if (OnButtonClick) OnButtonClick(this);
}

void TTeInplaceControlEdit::DefineProperties(TFiler& filer) {
    TTeEdit::DefineProperties(filer);
    filer.DefineProperty(
        "ButtonData", [this](TReader& r) { ReadButtonData(r); }, [this](TWriter& w) { WriteButtonData(w); },
        true);
}

// Seven values: two unused ones, caption, hint, the always-false
// transparency, the hint flag and the width.
void TTeInplaceControlEdit::WriteButtonData(TWriter& w) {
    w.WriteListBegin();
    w.WriteBoolean(false);
    w.WriteInteger(0);
    w.WriteString(button_->Caption());
    w.WriteString(button_->Hint());
    w.WriteBoolean(ButtonTransparent());
    w.WriteBoolean(button_->ShowHint());
    w.WriteInteger(GetButtonWidth());
    w.WriteListEnd();
}

void TTeInplaceControlEdit::ReadButtonData(TReader& r) {
    // Reads in the same order as WriteButtonData. The three skipped values are the two unused ones
    // and the transparency.
    r.ReadListBegin();
    r.SkipValue();
    r.SkipValue();
    const String caption = r.ReadString();
    const String hint = r.ReadString();
    r.SkipValue();
    const bool showHint = r.ReadBoolean();
    const int width = r.ReadInteger();
    r.ReadListEnd();
    button_->SetCaption(caption);
    button_->SetHint(hint);
    button_->SetShowHint(showHint);
    // The width comes last and goes through SetButtonWidth, so the button's bounds follow it.
    SetButtonWidth(width);
}

void TTeInplaceControlEdit::CMEnabledChangedInplace(TMessage& m) {
    // The inherited handler runs first, so the edit's own enabled handling happens before the
    // button is matched to it.
    DispatchFrom(inherited::StaticClass(), m);
    if (button_) button_->SetEnabled(Enabled());
}

// ---- the edit with a push button ---------------------------------------------------------------

TTeEditButton::TTeEditButton(TComponent* owner)
    : TTeEditButton(owner, [](TTeInplaceControlEdit* self) { return new TTeInplaceButton(self); }) {}

TTeEditButton::TTeEditButton(TComponent* owner,
                             const std::function<TTeButton*(TTeInplaceControlEdit*)>& makeButton)
    : TTeInplaceControlEdit(owner, [&makeButton](TTeInplaceControlEdit* self) { return makeButton(self); }) {}

TTeEditButton::~TTeEditButton() { Button()->OnClick = nullptr; }

void TTeEditButton::SetGlyph(TBitmap* value) {
    InplaceButton()->SetGlyph(value);
    // Marking the glyph custom keeps RecreateGlyph from replacing it.
    glyphKind_ = gkCustom;
}

void TTeEditButton::SetNumGlyphs(int value) {
    // The requested count counts only for a custom glyph. An ellipsis always has 1 frame and the
    // default glyph has defaultNumGlyphs_.
    InplaceButton()->SetNumGlyphs(glyphKind_ == gkEllipsis  ? 1
                                  : glyphKind_ == gkDefault ? defaultNumGlyphs_
                                                            : value);
}

void TTeEditButton::SetGlyphKind(TGlyphKind value) {
    if (value == glyphKind_) return;
    glyphKind_ = value;
    // Form data brings the custom glyph after the kind, if it has one.
    if (value == gkCustom && ComponentState().Contains(csReading)) {
        TBitmap none;
        InplaceButton()->SetGlyph(&none);
    }
    RecreateGlyph();
    // The default glyph widens the button to one frame plus 6 but never narrows it. A 32-pixel
    // glyph of 2 frames gives 22, wider than 19.
    if (value == gkDefault && !Glyph()->Empty()) {
        const int n = InplaceButton()->NumGlyphs();
        const int w = (n > 0 ? Glyph()->Width() / n : Glyph()->Width()) + 6;
        SetButtonWidth(std::max(w, GetButtonWidth()));
    }
}

void TTeEditButton::SetButtonWidth(int value) {
    if (value == GetButtonWidth()) return;
    // A width of 1 or less hides the button. The width is applied only while it is narrower than
    // the client area. The glyph is rebuilt because an ellipsis depends on the width.
    Button()->SetVisible(value > 1);
    if (value < ClientWidth()) {
        Button()->SetWidth(std::max(value, 0));
        UpdateButtonBounds();
    }
    RecreateGlyph();
}

bool TTeEditButton::BtnWidthStored() {
    // The width is written only when it differs from what the glyph kind would give by itself.
    // That is one default frame plus 6, at least 19, or otherwise 19.
    if (glyphKind_ == gkDefault && !Glyph()->Empty()) {
        const int n = InplaceButton()->NumGlyphs();
        const int w = n > 0 ? Glyph()->Width() / n + 6 : Glyph()->Width() + 6;
        return GetButtonWidth() != std::max(w, 19);
    }
    return GetButtonWidth() != 19;
}

void TTeEditButton::RecreateGlyph() {
    TTeButton* b = InplaceButton();
    // A custom glyph is left alone. freeIt reports whether this call owns the default bitmap. An
    // empty bitmap stands in when there is none.
    if (glyphKind_ == gkDefault) {
        bool freeIt = false;
        TBitmap* bitmap = GetDefaultBitmap(freeIt);
        TBitmap none;
        b->SetGlyph(bitmap ? bitmap : &none);
        if (freeIt) delete bitmap;
        b->SetNumGlyphs(defaultNumGlyphs_);
    } else if (glyphKind_ == gkEllipsis) {
        const auto glyph = MakeEllipsisGlyph(GetButtonWidth());
        b->SetGlyph(glyph.get());
        b->SetNumGlyphs(1);
    }
}

std::unique_ptr<TBitmap> MakeEllipsisGlyph(int buttonWidth) {
    // A 19-pixel button gives w 13, gap 3 and x0 0, so the three 2-pixel dots start at 0, 5 and 10
    // on a white strip 4 pixels high.
    const int w = std::max(1, buttonWidth - 6);
    auto bitmap = std::make_unique<TBitmap>(w, 4);
    TCanvas& c = *bitmap->Canvas();
    FillRect(c, TRect{0, 0, w, 4}, clWhite);
    const int gap = std::clamp((w - 6) / 2, 1, 3);
    const int x0 = (w - 6 - 2 * gap) / 2;
    for (int x : {x0, x0 + gap + 2, x0 + 2 * gap + 4}) FillRect(c, TRect{x, 1, x + 2, 3}, clBlack);
    return bitmap;
}

}  // namespace tarvel
