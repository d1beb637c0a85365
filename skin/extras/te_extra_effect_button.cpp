/*
 * Gives the effect controls their hover cross-fade and sounds. TTeEffectParts owns an animation
 * set to the fade defaults and a reserved slot; Transit stops what runs, paints the old face into
 * source_, flips the state, paints the new face into target_ and starts the in-use animation's
 * enter or leave effect between them, or calls showNow when nothing starts. HoverTransit fires the
 * user's enter or leave event first and runs the flip with those events silenced. The button and
 * the boxes send hover through this only when EffectActive and the in-use animation is enabled,
 * else to the plain base.
 */
#include "skin/extras/te_extra_effect_button.h"

#include <utility>

#include "skin/core/te_theme_api.h"
#include "skin/extras/te_effect.h"

namespace tarvel {

// ---- TTeEffectParts -------------------------------------------------------------------------

void SetEffectDefaults(TTeAdvancedAnimation& animation) {
    // SetEffectDefaults is shared by the parts' constructor and MakeEffectAnimation, so every
    // effect control and edit animation starts with the same settings.
    animation.SetResolution(10);
    animation.SetEffect(kFadeEffect);
    animation.SetEnabled(true);
    animation.SetEffectMouseEnter(kFadeEffect);
    animation.SetEffectMouseLeave(kFadeEffect);
}

TTeEffectParts::TTeEffectParts(TComponent* owner)
    : owner_(owner), animation_(std::make_unique<TTeAdvancedAnimation>()) {
    SetEffectDefaults(*animation_);
    // This slot is handed to StartMultiAnimation on each Transit and given back only by the
    // destructor.
    reserved_ = ReserveIndex();
}

TTeEffectParts::~TTeEffectParts() {
    // Stopping first keeps any transition from drawing out of source_ and target_ once they are
    // gone.
    Stop();
    // Only the reservation is ours; a slot a leave ran in may be another's.
    if (reserved_ >= 0) ReleaseReserved(reserved_);
}

TTeAdvancedAnimation* TTeEffectParts::InUse() const {
    // While the global switch is on and a shared animation exists, changes to the own animation_
    // have no effect on transitions.
    return DefaultEffectOptions.Enabled && DefaultEffectOptions.Animation ? DefaultEffectOptions.Animation
                                                                          : animation_.get();
}

void TTeEffectParts::SetWaveList(TTeExtraWaveList* value) {
    // Setting the same list again returns early, so its free notification is neither added twice
    // nor dropped.
    if (value == waveList_) return;
    // Unhooks the old list so its destruction no longer reaches this owner.
    if (waveList_) waveList_->RemoveFreeNotification(owner_);
    waveList_ = value;
    if (waveList_) {
        waveList_->FreeNotification(owner_);
    } else {
        waveIn_ = -1;
        waveOut_ = -1;
    }
}

void TTeEffectParts::Forget(TComponent* component, TOperation operation) {
    // Only the removal of the list held now clears it, and SetWaveList(nullptr) also resets the
    // enter and leave indexes.
    if (operation == TOperation::opRemove && component == waveList_) SetWaveList(nullptr);
}

namespace {

bool GlobalSoundFor(const TTeExtraSoundOptions& own, TTeSoundControl kind) {
    // All three must hold: the global switch on, the control not ignoring global options, and its
    // kind in the global set.
    return DefaultSoundOptions.Enabled && !own.Contains(esoIgnoreGlobalOptions) &&
           DefaultSoundOptions.SoundControls.Contains(kind);
}

}  // namespace

void TTeEffectParts::SoundEnter(TTeSoundControl kind) const {
    if (GlobalSoundFor(SoundOptions, kind)) PlayWaveInFromList(waveList_, waveIn_, true);
}

void TTeEffectParts::SoundLeave() const {
    // Not gated; the last argument is false only when the control ignores the global options.
    PlayWaveOutFromList(waveList_, waveOut_, !SoundOptions.Contains(esoIgnoreGlobalOptions));
}

void TTeEffectParts::SoundClick(TTeSoundControl kind) const {
    if (GlobalSoundFor(SoundOptions, kind)) PlayWaveClickFromList(waveList_, waveClick_, true);
}

bool TTeEffectParts::Running() const { return IsAnimating(running_); }

void TTeEffectParts::Stop() {
    // running_ keeps its value after stopping; Running asks the engine about that slot.
    if (running_ >= 0) StopMultiAnimation(running_, false);
    // Also stops the own reservation when the last transition ran in another slot.
    if (reserved_ >= 0 && reserved_ != running_) StopMultiAnimation(reserved_, false);
}

void TTeEffectParts::Transit(bool entering, TCanvas* canvas, TPoint at,
                             const std::function<void(TteBitmap&)>& paint, const std::function<void()>& flip,
                             const std::function<void()>& showNow) {
    Stop();
    // source_ is painted before flip and target_ after it, so source_ holds the old face and
    // target_ the new.
    paint(source_);
    flip();
    paint(target_);
    TTeAdvancedAnimation* animation = InUse();
    // This writes the effect onto whichever animation InUse returns, the shared one included.
    animation->SetEffect(entering ? animation->EffectMouseEnter() : animation->EffectMouseLeave());
    // Without a canvas running_ becomes -1 and no start is tried, so showNow shows the new state.
    running_ =
        canvas ? StartMultiAnimation(canvas, at.x, at.y, &source_, &target_, animation->Record(), reserved_)
               : -1;
    // A transition that does not run must not leave the old face standing.
    if (!IsAnimating(running_)) showNow();
}

void WithoutHoverEvents(TControl& control, const std::function<void()>& act) {
    // The handlers are taken out and left null, so the base MouseEnter or MouseLeave run by act
    // fires no user event.
    auto enterEvent = std::exchange(control.OnMouseEnter, nullptr);
    auto leaveEvent = std::exchange(control.OnMouseLeave, nullptr);
    act();
    control.OnMouseEnter = std::move(enterEvent);
    control.OnMouseLeave = std::move(leaveEvent);
}

void TTeEffectParts::HoverTransit(TControl& control, bool entering, TCanvas* canvas,
                                  const std::function<void(TteBitmap&)>& paint,
                                  const std::function<void()>& setHover,
                                  const std::function<void()>& showNow) {
    TNotifyEvent& event = entering ? control.OnMouseEnter : control.OnMouseLeave;
    // The user's event fires here because the flip silences it, so each hover fires it once.
    if (event) event(&control);
    Transit(
        entering, canvas, TPoint{0, 0}, paint,
        [&control, &setHover] { WithoutHoverEvents(control, setHover); }, showNow);
}

void TTeEffectParts::HoverTransit(TTeGraphicControl& control, bool entering,
                                  const std::function<void()>& setHover) {
    TWinControl* parent = control.Parent();
    // Without a parent or with no parent handle the canvas is null, so nothing runs and Invalidate
    // repaints the new state.
    HoverTransit(
        control, entering, parent && parent->HandleAllocated() ? control.Canvas() : nullptr,
        [&control](TteBitmap& face) { PaintControlFace(control, face); }, setHover,
        [&control] { control.Invalidate(); });
}

namespace {

// Points the control's canvas at picture while paint runs, and back after,
// also when painting raises.
template <class Control>
void PaintFaceInto(Control& control, TteBitmap& picture, const std::function<void(TCanvas&)>& behind) {
    // The picture is resized to the control on every paint, so a resized control still yields full
    // faces.
    picture.SetSize(control.Width(), control.Height());
    TCanvas& c = *control.Canvas();
    auto paint = [&] {
        if (behind) behind(c);
        control.PaintFont()->Assign(control.Font());
        control.PaintBuffer();
    };
    // A control canvas takes a fresh DC of its own after, where the
    // transition then draws.
    if (auto* own = dynamic_cast<TControlCanvas*>(&c)) {
        own->PaintOn(picture.DC(), paint);
        return;
    }
    // Keeps the canvas's previous DC, or none when it had no handle, to put back afterwards.
    const HDC old = c.HandleAllocated() ? c.Handle() : HDC{};
    c.SetHandle(picture.DC());
    try {
        paint();
    } catch (...) {
        c.SetHandle(old);
        throw;
    }
    c.SetHandle(old);
}

}  // namespace

bool EffectActive(TControl& c) { return !c.ComponentState().Contains(csDesigning) && c.Enabled(); }

void PaintControlFace(TTeControl& control, TteBitmap& picture) { PaintFaceInto(control, picture, nullptr); }

void PaintControlFace(TTeGraphicControl& control, TteBitmap& picture) {
    // The parent's background is drawn first so the windowless face is seen over what lies behind
    // it.
    PaintFaceInto(control, picture, [&control](TCanvas& c) { DrawControlBackground(&control, c); });
}

// ---- TTeEffectButton ------------------------------------------------------------------------

TTeEffectButton::TTeEffectButton(TComponent* owner) : TTeButton(owner), fx_(this) {}

// Stops in the body while the whole button still exists; fx_'s own destructor then releases the
// reservation.
TTeEffectButton::~TTeEffectButton() { fx_.Stop(); }

void TTeEffectButton::Notification(TComponent* component, TOperation operation) {
    // The base is told first, then fx_ drops its wave list if that list is the one going.
    TTeButton::Notification(component, operation);
    fx_.Forget(component, operation);
}

// The hover flag changes without OnMouseEnter or OnMouseLeave, which the
// transition fires itself before it starts.
void TTeEffectButton::Hover(bool entering) {
    fx_.HoverTransit(
        *this, entering, HandleAllocated() ? Canvas() : nullptr,
        [this](TteBitmap& face) { PaintControlFace(*this, face); },
        [this, entering] { entering ? TTeControl::MouseEnter() : TTeControl::MouseLeave(); },
        [this] { InvalidateNow(); });
}

void TTeEffectButton::MouseEnter() {
    fx_.SoundEnter(kscButton);
    // With no effect the base handles the enter itself, flag and event alike; the sound above
    // plays in both cases.
    if (!fx_.Animates(EffectActive(*this))) {
        TTeButton::MouseEnter();
        return;
    }
    Hover(true);
}

void TTeEffectButton::MouseLeave() {
    fx_.SoundLeave();
    if (!fx_.Animates(EffectActive(*this))) {
        TTeButton::MouseLeave();
        return;
    }
    Hover(false);
}

void TTeEffectButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A left press stops the fade so the pressed face is drawn at once instead of under a running
    // transition.
    if (button == mbLeft) fx_.Stop();
    TTeButton::MouseDown(button, shift, x, y);
}

void TTeEffectButton::Click() {
    fx_.SoundClick(kscButton);
    TTeButton::Click();
}

// ---- the boxes ------------------------------------------------------------------------------

template <class Box>
void TTeEffectBox<Box>::Hover(bool entering) {
    // The sound plays whether or not the box then animates.
    entering ? fx_.SoundEnter(kscCheck) : fx_.SoundLeave();
    if (!fx_.Animates(EffectActive(*this))) {
        entering ? Box::MouseEnter() : Box::MouseLeave();
        return;
    }
    fx_.HoverTransit(
        *this, entering, this->HandleAllocated() ? this->Canvas() : nullptr,
        [this](TteBitmap& face) { PaintControlFace(*this, face); },
        [this, entering] { entering ? TTeControl::MouseEnter() : TTeControl::MouseLeave(); },
        [this] { this->InvalidateNow(); });
}

template <class Box>
void TTeEffectBox<Box>::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // Its own fade may still run after the shared animation took over.
    if (fx_.Animation()->Enabled() || fx_.InUse()->Enabled()) fx_.Stop();
    // WndProc sends the press straight here, so capture, the pressed state and the repaint are
    // done by hand.
    this->SetMouseCapture(true);
    this->SetPressed(true);
    this->Repaint();
}

template <class Box>
void TTeEffectBox<Box>::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The click sounds on any button's release, before the base release runs.
    fx_.SoundClick(kscCheck);
    Box::MouseUp(button, shift, x, y);
}

// The template's members defined here exist only for these two boxes.
template class TTeEffectBox<TTeCheckBox>;
template class TTeEffectBox<TTeRadioButton>;

std::unique_ptr<TTeAdvancedAnimation> MakeEffectAnimation() {
    auto animation = std::make_unique<TTeAdvancedAnimation>();
    SetEffectDefaults(*animation);
    return animation;
}

TTeEffectButtonAnimation::TTeEffectButtonAnimation() : animation_(MakeEffectAnimation()) {}

void TTeEffectButtonAnimation::Set(TTeAdvancedAnimation* value, TTeEffectButton* button) {
    if (!value) return;
    if (value != animation_.get()) animation_->Assign(value);
    // While the shared animation is switched on the button is given that one, which its
    // SetAnimation copies into its own.
    TTeAdvancedAnimation* down = DefaultEffectOptions.Enabled && DefaultEffectOptions.Animation
                                     ? DefaultEffectOptions.Animation
                                     : value;
    if (button) button->SetAnimation(down);
}

}  // namespace tarvel
