#include "skin/extras/te_extra_effect_composites.h"

namespace tarvel {

TTeEffectHeaderControl::TTeEffectHeaderControl(TComponent* owner) : TTeHeaderControl(owner), fx_(this) {}

TTeEffectHeaderControl::~TTeEffectHeaderControl() { fx_.Stop(); }

// The header is made while the base is built, before the box's own
// animation exists: it starts with the effect-control defaults.
TTeEffectHeaderListBox::TTeEffectHeaderListBox(TComponent* owner)
    : TTeHeaderListBox(owner, [](TTeHeaderListBox* self) { return new TTeEffectHeaderControl(self); }),
      animation_(MakeEffectAnimation()) {}

void TTeEffectHeaderListBox::SetAnimation(TTeAdvancedAnimation* value) {
    if (!value) return;
    if (value != animation_.get()) animation_->Assign(value);
    EffectHeader()->SetAnimation(value);
}

}  // namespace tarvel
