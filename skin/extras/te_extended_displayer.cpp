/*
 * Shows one object of the theme's skin, chosen by name, or else the theme's panel or a plain fill
 * colour. InitObject is the lookup. It drops the current object, works out the fill colour, then
 * searches the theme for ThemeObject and, failing that, DefaultObject, and attaches to the object
 * it finds. The lookup runs again on Loaded, after each window move or resize, on theme-change
 * messages, and from the object-name setters; during loading it is put off until Loaded.
 * PaintBuffer only reads what the last lookup left in object_ and fillColor_. The container
 * variant differs only in accepting child controls.
 */
#include "skin/extras/te_extended_displayer.h"

#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils_draw.h"
#include "skin/extras/te_extended_skin.h"
#include "skin/extras/te_extended_theme.h"

namespace tarvel {

void TTeObjectDisplayer::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeObjectDisplayer::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeObjectDisplayer::TTeObjectDisplayer(TComponent* owner) : TTeExtraControl(owner) {
    TTeExtraControl::SetThemeObject("default");
    // A starting colour for before the first lookup: the current theme's window colour, or the
    // system window colour when no theme is active.
    fillColor_ = CurrentTheme ? CurrentTheme->Colors()->GetColor(ktcWindow)
                              : ExtraGetThemeSysColor(clWindow, "Window");
    AddThemeNotification(this);
}

TTeObjectDisplayer::~TTeObjectDisplayer() {
    // Detaching comes before the theme deregistration, so the skin object no longer points at this
    // control when it is destroyed.
    SetObject(nullptr);
    RemoveThemeNotification(this);
}

// The object is told of its displayer and the displayer of the object's end,
// so neither keeps a pointer to the other once it is gone.
void TTeObjectDisplayer::SetObject(TSeSkinObject* object) {
    // Setting the same object again skips the detach but still attaches once more.
    if (object_ && object_ != object) DetachSkinObject(object_, this);
    object_ = object;
    if (object_) AttachSkinObject(object_, this);
}

TteTheme* TTeObjectDisplayer::Theme() const { return GetThemeLink(themeLink_); }

void TTeObjectDisplayer::SetThemeObject(const String& value) {
    if (value == ThemeObject()) return;
    TTeExtraControl::SetThemeObject(value);
    // While loading only the name is stored; Loaded does the lookup once every property has been
    // read.
    if (IsLoading()) return;
    InitObject();
    Invalidate();
}

void TTeObjectDisplayer::SetDefaultObject(const String& value) {
    if (value == defaultObject_) return;
    defaultObject_ = value;
    InitObject();
    Invalidate();
}

void TTeObjectDisplayer::SetThemeLink(TteCustomThemeLink* value) {
    if (value == themeLink_) return;
    // The free notification lets Notification clear themeLink_ when the link is destroyed, so
    // Theme never uses a freed link.
    if (themeLink_) themeLink_->RemoveFreeNotification(this);
    themeLink_ = value;
    if (themeLink_) themeLink_->FreeNotification(this);
    Invalidate();
}

void TTeObjectDisplayer::SetGetColorFromTheme(bool value) {
    getColorFromTheme_ = value;
    Invalidate();
}

void TTeObjectDisplayer::SetThemedColor(TteThemeColor value) {
    themedColor_ = value;
    Invalidate();
}

void TTeObjectDisplayer::SetDefaultColor(TColor value) {
    defaultColor_ = value;
    Invalidate();
}

void TTeObjectDisplayer::SetFillWithColorWhenObjectIsNotDefined(bool value) {
    fillWhenUndefined_ = value;
    Invalidate();
}

void TTeObjectDisplayer::InitObject() {
    if (IsLoading()) return;
    // Dropped first, so a failed lookup leaves no object and painting falls back to the fill
    // colour.
    SetObject(nullptr);
    TteTheme* linked = themeLink_ ? themeLink_->GetTheme() : nullptr;
    if (!getColorFromTheme_)
        fillColor_ = defaultColor_;
    else if (TteTheme* theme = linked ? linked : CurrentTheme)
        fillColor_ = theme->Colors()->GetColor(themedColor_);
    else
        fillColor_ = ExtraGetThemeSysColor(defaultColor_, "Window");

    // Only a theme that is a skin source holds objects; any other theme keeps object_ null and
    // painting uses the theme's panel or the fill colour.
    TteTheme* theme = Theme();
    if (!IsSkinSource(theme)) return;
    TSeSkinObject* object = FindSkinObject(theme, ThemeObject());
    // The default object is used only when ThemeObject names nothing in this skin.
    if (!object && !defaultObject_.empty()) {
        object = FindSkinObject(theme, defaultObject_);
        // A panel shows its frame when it has one.
        if (object && LowerCase(defaultObject_) == "panel")
            if (TSeSkinObject* frame = SkinObjectChild(object, "Frame")) object = frame;
    }
    SetObject(object);
}

void TTeObjectDisplayer::PaintBuffer() {
    TCanvas& canvas = *Canvas();
    const TRect r{0, 0, Width(), Height()};
    TteTheme* theme = Theme();
    if (IsSkinSource(theme)) {
        if (object_)
            DrawSkinObject(object_, canvas, r);
        else
            FillRect(canvas, r, fillColor_);
        return;
    }
    if (!CurrentTheme) {
        FillRect(canvas, r, fillColor_);
        return;
    }
    // Panel choice: when ThemeObject is "default", the "default" panel is used only if the theme
    // defines it. Otherwise "Panel" is used when DefaultObject is "default" or "panel" (any case),
    // or when fill-when-undefined is off. In every other case the control is filled.
    String panel;
    if (ThemeObject() == "default") {
        if (theme->IsPanelDefined(kpscPanel, "default")) panel = "default";
    } else if (defaultObject_ == "default" || SameText(defaultObject_, "panel") || !fillWhenUndefined_) {
        panel = "Panel";
    }
    if (panel.empty()) {
        FillRect(canvas, r, fillColor_);
        return;
    }
    // A transparent panel needs the parent's background drawn under it first.
    if (theme->IsPanelTransparent(kpscPanel, panel)) DrawControlBackground(this, canvas);
    theme->PanelDraw(kpscPanel, canvas, PanelInfo(r), panel);
}

void TTeObjectDisplayer::Loaded() {
    TTeExtraControl::Loaded();
    InitObject();
    Invalidate();
}

void TTeObjectDisplayer::WndProc(TMessage& message) {
    TTeExtraControl::WndProc(message);
    // The base handles the message first. Each move or resize repeats the full lookup.
    if (message.Msg == WM_WINDOWPOSCHANGED && !IsLoading()) {
        InitObject();
        Invalidate();
    }
}

void TTeObjectDisplayer::Notification(TComponent* component, TOperation operation) {
    TTeExtraControl::Notification(component, operation);
    // The skin object or link is already going away, so the pointers are only cleared and no
    // detach is attempted.
    if (operation != TOperation::opRemove) return;
    if (component == themeLink_) themeLink_ = nullptr;
    if (object_ && component == SkinObjectComponent(object_)) object_ = nullptr;
}

void TTeObjectDisplayer::SNMThemeMessage(TMessage& m) {
    switch (m.WParam) {
        // The skin the object belongs to is about to go.
        case tmBeforeChange:
        // The object belongs to the old skin, so it is released before the change and after a
        // release.
        case tmReleased: SetObject(nullptr); break;
        case tmAfterChange:
        case tmSystemChanged:
            InitObject();
            Invalidate();
            break;
        default: break;
    }
}

TTeObjectDisplayerContainer::TTeObjectDisplayerContainer(TComponent* owner) : TTeObjectDisplayer(owner) {
    // This is the only difference from the displayer: it lets the control hold child controls.
    ControlStyle.Include(csAcceptsControls);
}

}  // namespace tarvel
