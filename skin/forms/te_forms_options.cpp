/*
 * Holds the option groups of skinned frames and menus: blending, shadow, snapping, dragging,
 * transition animation and font tweaks. Each group's Assign copies from an object of its own type
 * and hands any other source to the base class. Groups that have OnChange fire it after a change,
 * and TTeFormOptions nests three of them and fires its own after theirs. TTeFontOptions applies
 * its settings onto an existing font.
 */
#include "skin/forms/te_forms_options.h"

#include <algorithm>

namespace tarvel {

void TTeBlending::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TTeBlending*>(source);
    // A source of another type is left to the base class.
    if (!other) return inherited::Assign(source);
    enabled_ = other->enabled_;
    value_ = other->value_;
    Changed();
}

void TTeBlending::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    Changed();
}

void TTeBlending::SetValue(int value) {
    if (value == value_) return;
    // Stored values are clamped, so 300 becomes 255 and -5 becomes 0.
    value_ = std::clamp(value, 0, 255);
    Changed();
}

void TTeShadow::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TTeShadow*>(source);
    if (!other) return inherited::Assign(source);
    enabled_ = other->enabled_;
    size_ = other->size_;
    Changed();
}

void TTeShadow::SetEnabled(bool value) {
    if (value == enabled_) return;
    // Turning the shadow on has no effect while the size is 0.
    enabled_ = value && size_ > 0;
    Changed();
}

void TTeShadow::SetSize(int value) {
    if (value == size_) return;
    size_ = std::clamp(value, 0, 20);
    // Shrinking the size to 0 turns the shadow off. Raising it again does not turn it back on.
    if (size_ == 0) enabled_ = false;
    Changed();
}

void TTeGravitation::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TTeGravitation*>(source);
    if (!other) return inherited::Assign(source);
    Enabled = other->Enabled;
    Kind = other->Kind;
    size_ = other->size_;
}

// Clamped, so 0 becomes 1 and 80 becomes 50.
void TTeGravitation::SetSize(int value) { size_ = std::clamp(value, 1, 50); }

void TTeDragging::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TTeDragging*>(source);
    if (!other) return inherited::Assign(source);
    Moveable = other->Moveable;
    Sizeable = other->Sizeable;
    DragMode = other->DragMode;
}

void TTeAnimation::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TTeAnimation*>(source);
    if (!other) return inherited::Assign(source);
    *rec_ = *other->rec_;
}

TTeDirection TTeAnimation::Direction() const {
    // Rotation counts quarter turns. Any count other than 1..3 reads back as kdNone.
    switch (rec_->Rotation) {
        case 1: return kdRotate90;
        case 2: return kdRotate180;
        case 3: return kdRotate270;
        default: return kdNone;
    }
}

void TTeAnimation::SetDirection(TTeDirection value) {
    switch (value) {
        case kdRotate90: rec_->Rotation = 1; break;
        case kdRotate180: rec_->Rotation = 2; break;
        case kdRotate270: rec_->Rotation = 3; break;
        // kdNone and kdNoRotate both store 0 and both read back as kdNone.
        default: rec_->Rotation = 0; break;
    }
}

void TTeFormOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TTeFormOptions*>(source);
    if (!other) return inherited::Assign(source);
    // Each nested Assign fires that group's OnChange, and then this group fires its own.
    blending_.Assign(&other->blending_);
    shadow_.Assign(&other->shadow_);
    animation_.Assign(&other->animation_);
    Changed();
}

void TTeFormOptions::SetBlending(TTeBlending* value) {
    // Copies into the owned member; the caller keeps its object.
    blending_.Assign(value);
    Changed();
}

void TTeFormOptions::SetShadow(TTeShadow* value) {
    shadow_.Assign(value);
    Changed();
}

void TTeFormOptions::SetAnimation(TTeAnimation* value) {
    animation_.Assign(value);
    Changed();
}

void TTeFontOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TTeFontOptions*>(source);
    if (!other) return inherited::Assign(source);
    bold_ = other->bold_;
    italic_ = other->italic_;
    underline_ = other->underline_;
    strikeOut_ = other->strikeOut_;
    sizeDelta_ = other->sizeDelta_;
    fontName_ = other->fontName_;
    fontColor_ = other->fontColor_;
    // OnChange fires after every Assign, even if nothing differed.
    if (OnChange) OnChange(this);
}

// Works on top of the font's current state. With size 9 and a SizeDelta of 2 the font becomes 11,
// and applying the options twice gives 13.
void TTeFontOptions::ApplyOptions(TFont* font) const {
    if (!font) return;
    TFontStyles style = font->Style();
    if (bold_) style.Include(fsBold);
    if (italic_) style.Include(fsItalic);
    if (underline_) style.Include(fsUnderline);
    if (strikeOut_) style.Include(fsStrikeOut);
    font->SetStyle(style);
    font->SetSize(font->Size() + sizeDelta_);
    if (!fontName_.empty()) font->SetName(fontName_);
    if (fontColor_ != NoColor) font->SetColor(fontColor_);
}

}  // namespace tarvel
