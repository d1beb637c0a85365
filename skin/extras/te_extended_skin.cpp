/*
 * Thin wrappers that let the extra controls reach a theme's loaded skin and its objects without
 * including the skin headers. A theme counts as a skin only when it is a TTeSkinFile; otherwise
 * GetSkinSource is null and each lookup built on it is null too.
 */
#include "skin/extras/te_extended_skin.h"

#include "skin/themes/theme_se3.h"
#include "skin/themes/theme_se3objects.h"

namespace tarvel {

TSeSkinSource* GetSkinSource(const TteTheme* theme) {
    const auto* skin = dynamic_cast<const TTeSkinFile*>(theme);
    return skin ? skin->WorkSource() : nullptr;
}

bool IsSkinSource(const TteTheme* theme) { return GetSkinSource(theme) != nullptr; }

TSeSkinObject* FindSkinObject(const TteTheme* theme, const String& name) {
    TSeSkinSource* source = GetSkinSource(theme);
    return source ? source->GetObjectByName(name) : nullptr;
}

TRect SkinObjectBounds(const TSeSkinObject* object) { return object->GetBoundsRect(); }

void DrawSkinObject(TSeSkinObject* object, TCanvas& canvas, const TRect& rect) {
    // The object is shared by every control showing it: its own size must
    // survive for the next one that asks.
    const TRect own = object->GetBoundsRect();
    object->SetBoundsRect(rect);
    object->Draw(canvas, rect);
    object->SetBoundsRect(own);
}

void AttachSkinObject(TSeSkinObject* object, TWinControl* control) {
    object->FreeNotification(control);
    object->SetParentControl(control);
}

void DetachSkinObject(TSeSkinObject* object, TWinControl* control) {
    // The parent is cleared only while it is still this control, so one control detaching does not
    // cut off another that attached later.
    if (object->GetParentControl() == control) object->SetParentControl(nullptr);
    object->RemoveFreeNotification(control);
}

TComponent* SkinObjectComponent(TSeSkinObject* object) { return object; }

// Names compare ignoring case; the first direct child that matches wins, and deeper objects are
// not searched.
TSeSkinObject* SkinObjectChild(const TSeSkinObject* object, const String& name) {
    for (int i = 0; i < object->GetCount(); ++i)
        if (SameText(object->GetObject(i)->Name(), name)) return object->GetObject(i);
    return nullptr;
}

TRect SkinObjectMargins(const TSeSkinObject* object) {
    return TRect{object->GetMarginLeft(), object->GetMarginTop(), object->GetMarginRight(),
                 object->GetMarginBottom()};
}

}  // namespace tarvel
