/*
 * Two panels that follow the theme. TTePanel asks its theme link for the panel's frame, client
 * rectangle, bounds and text fonts, and falls back to the stock panel painting when its theme
 * object is not defined. TTeTransPanel paints only what lies behind it. Both register for theme
 * notifications in the constructor, unregister in the destructor, and repaint when a theme message
 * arrives. TTePanel also re-aligns its children, because the themed client rectangle can change
 * with the theme.
 */
#include "skin/controls/te_controls_panel.h"

#include "skin/core/te_const.h"
#include "skin/core/te_forms.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

// ---- TTePanel -------------------------------------------------------------------------------

void TTePanel::DeclareMessages(TMessageTable& t) {
    t.Add<&TTePanel::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTePanel::SNMLinkChanged>(SNM_LINKCHANGED);
    t.Add<&TTePanel::WMEraseBkgnd>(WM_ERASEBKGND);
}

// Registered so theme changes reach SNMThemeMessage; the destructor removes the registration
// again.
TTePanel::TTePanel(TComponent* owner) : TPanel(owner), TTeThemeLinked(this, {ktlrDefaultKeepsPlace}) {
    SetColor(clBtnFace);
    SetBounds(Left(), Top(), 100, 90);
    AddThemeNotification(this);
}

TTePanel::~TTePanel() { RemoveThemeNotification(this); }

void TTePanel::Loaded() {
    TPanel::Loaded();
    // Once the streamed properties are in, the panel takes up its theme link; the link-changed
    // handler passes true instead.
    FollowThemeLink(false);
}

void TTePanel::Notification(TComponent* component, TOperation operation) {
    TPanel::Notification(component, operation);
    // Drops the theme link reference when the linked component is being removed.
    ForgetThemeLink(component, operation);
}

void TTePanel::SNMThemeMessage(TMessage& m) {
    switch (m.WParam) {
        case tmChanged:
        case tmApply:
            Invalidate();
            // Bounds come from the theme only when it supplies a non-empty rectangle, so a theme
            // without them leaves the panel's own size alone.
            if (TteTheme* theme = GetThemeLink(themeLink_)) {
                const TRect bounds = theme->GetBounds(themeObject_);
                if (!bounds.IsEmpty()) SetBoundsRect(bounds);
            }
            // Children are laid out again because GetClientRect follows the theme.
            Realign();
            break;
        case tmReleased:
        case tmSystemChanged:
            Invalidate();
            Realign();
            break;
        default: break;
    }
}

void TTePanel::SNMLinkChanged(TMessage& m) {
    if (IsOwnLinkMessage(m)) FollowThemeLink(true);
}

bool TTePanel::Themed() {
    // Both the theme object and a live link are needed; otherwise GetClientRect and Paint use the
    // plain panel behaviour.
    return IsObjectDefined(kpscPanel, themeObject_, themeLink_) && GetThemeLink(themeLink_);
}

TRect TTePanel::GetClientRect() {
    if (!Themed()) return TPanel::GetClientRect();
    // The theme derives the client area from the whole panel rectangle at the origin, not from the
    // current client rectangle.
    return GetThemeLink(themeLink_)
        ->PanelGetClientRect(kpscPanel, PanelInfo(TRect{0, 0, Width(), Height()}), themeObject_);
}

void TTePanel::Paint() {
    if (!Themed()) {
        TPanel::Paint();
        return;
    }
    TteTheme* theme = GetThemeLink(themeLink_);
    TCanvas& c = *Canvas();
    const TRect whole{0, 0, Width(), Height()};
    // A transparent theme panel needs what lies behind it painted first.
    if (theme->IsPanelTransparent(kpscPanel, themeObject_)) DrawControlBackground(this, c);
    theme->PanelDraw(kpscPanel, c, PanelInfo(whole), themeObject_);
    // The control's own font is the default; a theme font for the enabled or disabled state
    // replaces it.
    c.Font()->Assign(Font());
    if (TFont* f = theme->Fonts()->GetFontForObject(Enabled() ? ktfPanelTextNormal : ktfPanelTextDisabled,
                                                    themeObject_))
        c.Font()->Assign(f);
    // The text band is one line tall and centred vertically: Height 90 and h 16 give top 37,
    // bottom 53.
    const int h = TextHeight(c, u"W");
    const TRect text{0, (Height() - h) / 2, Width(), (Height() - h) / 2 + h};
    // Indexed by Alignment(), so the entries follow that enum's order.
    static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    theme->PanelDrawText(kpscPanel, c, PanelInfo(ClientRect()),
                         TextInfo(text, Utf8ToWide(Caption()),
                                  DrawTextBiDiModeFlags(kAlign[Alignment()] | DT_VCENTER | DT_EXPANDTABS)),
                         themeObject_);
}

// ---- TTeTransPanel --------------------------------------------------------------------------

void TTeTransPanel::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeTransPanel::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeTransPanel::WMEraseBkgnd>(WM_ERASEBKGND);
}

TTeTransPanel::TTeTransPanel(TComponent* owner) : TPanel(owner) {
    SetBounds(Left(), Top(), 100, 90);
    AddThemeNotification(this);
}

TTeTransPanel::~TTeTransPanel() { RemoveThemeNotification(this); }

void TTeTransPanel::SNMThemeMessage(TMessage& m) {
    if (m.WParam == tmChanged || m.WParam == tmApply || m.WParam == tmReleased || m.WParam == tmSystemChanged)
        Invalidate();
}

// Nothing but the background behind the panel is drawn, so children appear on the parent's
// surface.
void TTeTransPanel::Paint() { DrawControlBackground(this, *Canvas()); }

}  // namespace tarvel
