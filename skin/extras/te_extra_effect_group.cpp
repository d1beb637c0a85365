/*
 * A group box whose caption box is an effect check box, and a combo box whose drop button fades
 * between its normal and hot face. The group keeps its own animation and copies it into the
 * caption box it creates and on every SetAnimation, handing down the shared one while the global
 * switch is on. The combo box cuts the button's face out of a full background paint;
 * paintButtonOnly_ makes PaintBackground draw the plain state, and otherwise a repaint during a
 * fade draws the button's starting face. Hovering over the button fades it in, and leaving it for
 * the text or the control fades it out.
 */
#include "skin/extras/te_extra_effect_group.h"

#include <utility>

namespace tarvel {

// ---- TTeEffectGroupBox ----------------------------------------------------------------------

TTeEffectGroupBox::TTeEffectGroupBox(TComponent* owner)
    : TTeGroupBox(owner), animation_(std::make_unique<TTeAdvancedAnimation>()) {
    SetEffectDefaults(*animation_);
}

TTeEffectGroupBox::~TTeEffectGroupBox() = default;

void TTeEffectGroupBox::SetAnimation(TTeAdvancedAnimation* value) {
    if (!value) return;
    if (value != animation_.get()) animation_->Assign(value);
    // Only an effect check box takes the animation; any other caption box is left as it is.
    auto* box = dynamic_cast<TTeEffectCheckBox*>(CheckBox());
    if (!box) return;
    box->SetAnimation(DefaultEffectOptions.Enabled && DefaultEffectOptions.Animation
                          ? DefaultEffectOptions.Animation
                          : value);
}

TTeCheckBox* TTeEffectGroupBox::CreateCheckBox() {
    auto* box = new TTeEffectCheckBox(this);
    // The new box copies the group's own animation, not the shared one.
    box->SetAnimation(animation_.get());
    return box;
}

// ---- TTeEffectComboBox ----------------------------------------------------------------------

TTeEffectComboBox::TTeEffectComboBox(TComponent* owner) : TTeComboBox(owner), fx_(this) {}

TTeEffectComboBox::~TTeEffectComboBox() { fx_.Stop(); }

void TTeEffectComboBox::Notification(TComponent* component, TOperation operation) {
    TTeComboBox::Notification(component, operation);
    fx_.Forget(component, operation);
}

void TTeEffectComboBox::ButtonClick() {
    fx_.SoundClick(kscComboClick);
    TTeComboBox::ButtonClick();
}

void TTeEffectComboBox::PaintButton(TteBitmap& face) {
    TteBitmap whole;
    whole.SetSize(Width(), Height());
    // With the flag set PaintBackground paints the plain state even while a fade runs; the old
    // value comes back also when painting raises.
    const bool was = std::exchange(paintButtonOnly_, true);
    try {
        PaintBackground(TRect{0, 0, Width(), Height()}, *whole.GetCanvas());
    } catch (...) {
        paintButtonOnly_ = was;
        throw;
    }
    paintButtonOnly_ = was;
    // The button rectangle is copied out of the full paint; for a button at (80, 2) sized 18 by
    // 20, face becomes 18 by 20 and holds the pixels from (80, 2).
    const TRect b = GetButtonRect();
    face.SetSize(b.Width(), b.Height());
    whole.Draw(face.DC(), 0, 0, b);
}

void TTeEffectComboBox::ButtonTransit(bool hot) {
    const TRect b = GetButtonRect();
    // Transit draws at the button's top-left, where the face bitmaps belong.
    fx_.Transit(
        hot, HandleAllocated() ? Canvas() : nullptr, TPoint{b.left, b.top},
        [this](TteBitmap& face) { PaintButton(face); }, [this, hot] { SetButtonHotFlag(hot); },
        [this] { Invalidate(); });
}

// A repaint while the button fades (the text's own hover) keeps the
// fade's starting face under it, which the next frame covers, rather than
// jumping to the end.
void TTeEffectComboBox::PaintBackground(const TRect& rect, TCanvas& canvas) {
    // While a fade runs the hot flag is inverted for this paint, so the button shows the face
    // before the flip, and restored after, also on a raise.
    if (paintButtonOnly_ || !fx_.Running()) {
        TTeComboBox::PaintBackground(rect, canvas);
        return;
    }
    const bool hot = ButtonHot();
    SetButtonHotFlag(!hot);
    try {
        TTeComboBox::PaintBackground(rect, canvas);
    } catch (...) {
        SetButtonHotFlag(hot);
        throw;
    }
    SetButtonHotFlag(hot);
}

// Over the button and the border: the button fades in or out as the
// pointer comes onto it or leaves it, silently.
void TTeEffectComboBox::NonClientMouseMove(int x, int y) {
    const bool animate = fx_.Animates(EffectActive(*this));
    // Set during the base call so the repaints it causes take the plain path of PaintBackground.
    paintButtonOnly_ = animate;
    TTeComboBox::NonClientMouseMove(x, y);
    paintButtonOnly_ = false;
    if (!animate) return;
    // A transition starts only when the pointer's side and the hot flag disagree, so moves that
    // stay on or off the button start nothing.
    const bool over = GetButtonRect().Contains(TPoint{x, y});
    if (over && !ButtonHot())
        ButtonTransit(true);
    else if (!over && ButtonHot())
        ButtonTransit(false);
}

// Over the text, off the button: going from the button to the text sounds
// the enter rule.
void TTeEffectComboBox::MouseMove(TShiftState shift, int x, int y) {
    const bool animate = fx_.Animates(EffectActive(*this));
    paintButtonOnly_ = animate;
    TTeComboBox::MouseMove(shift, x, y);
    paintButtonOnly_ = false;
    // Reaching the text while the button is hot fades it out and sounds the enter rule.
    if (!animate || !ButtonHot()) return;
    fx_.SoundEnter(kscCheck);
    ButtonTransit(false);
}

void TTeEffectComboBox::MouseLeave() {
    const bool animate = fx_.Animates(EffectActive(*this));
    paintButtonOnly_ = animate;
    TTeComboBox::MouseLeave();
    paintButtonOnly_ = false;
    if (!animate || !ButtonHot()) return;
    // Leaving the control with the button hot fades it out in the same way.
    fx_.SoundEnter(kscCheck);
    ButtonTransit(false);
}

}  // namespace tarvel
