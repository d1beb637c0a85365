/*
 * Implements picture, divider, transparent panel and simple tool bar controls that draw from the
 * linked or current theme. TTePicture looks up the skin object named by ThemeObject when it paints
 * and when a theme message arrives. It renders that object once into a cached picture, which
 * AdjustBounds uses for sizing and which the divider widens by Space across its line. Theme
 * messages drop the cached skin object on tmBeforeChange and tmReleased, and rebuild it on
 * tmAfterChange. The tool bar chooses a tool object of the current theme for its client rectangle
 * and painting, and a registered background painter lets its children show its face.
 */
#include "skin/extras/te_extended.h"

#include "platform/classlib/Bitmaps.h"
#include "skin/core/te_canvas_state.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils.h"
#include "skin/extctrls/te_extctrls_controlbar.h"
#include "skin/extctrls/te_extctrls_toolbar.h"
#include "skin/extras/te_extended_skin.h"

namespace tarvel {

// ---- TTeCustomPicture ---------------------------------------------------------------------

TTeCustomPicture::TTeCustomPicture(TComponent* owner) : TTeExtraGraphicControl(owner) {}

TTeCustomPicture::~TTeCustomPicture() = default;

// Turning AutoSize off keeps the current bounds; only turning it on resizes.
void TTeCustomPicture::SetAutoSize(bool value) {
    autoSize_ = value;
    if (value) AdjustBounds();
}

void TTeCustomPicture::SetTransparent(bool value) {
    transparent_ = value;
    Invalidate();
}

// The flag is stored even when there is no picture or graphic yet; TTePicture::Loaded applies it
// again once a picture can be built. For TTePicture, the GetPicture call here may build the
// picture.
void TTeCustomPicture::SetTranparentPicture(bool value) {
    tranparentPicture_ = value;
    if (TPicture* picture = GetPicture(); picture && picture->Graphic())
        picture->Graphic()->SetTransparent(value);
}

void TTeCustomPicture::SetPicture(std::unique_ptr<TPicture> picture) { picture_ = std::move(picture); }

// The virtual GetPicture lets derived controls build their picture lazily before it is measured.
void TTeCustomPicture::AdjustBounds() {
    if (TPicture* picture = GetPicture())
        SetBounds(Left(), Top(), picture->Width(), picture->Height());
    else
        SetBounds(Left(), Top(), Width(), Height());
    Invalidate();
}

void TTeCustomPicture::PaintBuffer() {
    if (transparent_)
        DrawControlBackground(this, *Canvas());
    else
        TTeExtraGraphicControl::PaintBuffer();
}

// Runs once the streamed properties are in, so the size follows the picture chosen by them.
void TTeCustomPicture::Loaded() {
    TTeExtraGraphicControl::Loaded();
    AdjustBounds();
}

TteTheme* TTeCustomPicture::Theme() const { return GetThemeLink(ThemeLink()); }

// ---- TTePicture ---------------------------------------------------------------------------

void TTePicture::DeclareMessages(TMessageTable& t) { t.Add<&TTePicture::SNMThemeMessage>(SNM_THEMEMESSAGE); }

TTePicture::TTePicture(TComponent* owner) : TTeCustomPicture(owner) {
    SetThemeObject("Picture");
    AddThemeNotification(this);
}

TTePicture::~TTePicture() { RemoveThemeNotification(this); }

// The bitmap takes the size of the object's skin bounds. For example, bounds {100,20,140,26} give
// a 40x6 bitmap, drawn at {0,0,40,6}.
TPicture* TTePicture::GetPicture() {
    if (!skinObject_) return nullptr;
    if (!picture_) {
        const TRect bounds = SkinObjectBounds(skinObject_);
        auto bitmap = std::make_unique<TBitmap>(bounds.Width(), bounds.Height());
        // At the bitmap's origin: the object's own place may lie anywhere in the skin.
        DrawSkinObject(skinObject_, *bitmap->Canvas(), TRect{0, 0, bounds.Width(), bounds.Height()});
        picture_ = std::make_unique<TPicture>();
        picture_->SetGraphic(bitmap.get());
    }
    return picture_.get();
}

// The background is painted first, then the object over it. A failed lookup keeps the object found
// earlier.
void TTePicture::PaintBuffer() {
    TTeCustomPicture::PaintBuffer();
    if (TteTheme* theme = Theme(); IsSkinSource(theme))
        if (TSeSkinObject* object = FindSkinObject(theme, ThemeObject())) skinObject_ = object;
    if (skinObject_) DrawSkinObject(skinObject_, *Canvas(), ClientRect());
}

// Handles theme changes so the control never draws an object from a skin that is going away.
void TTePicture::SNMThemeMessage(TMessage& m) {
    switch (m.WParam) {
        // The skin the object belongs to is about to go.
        case tmBeforeChange:
        case tmReleased: skinObject_ = nullptr; break;
        // The object is found again and the picture rebuilt from it, so sizing follows the new
        // skin.
        case tmAfterChange:
            skinObject_ = nullptr;
            if (TteTheme* theme = Theme(); IsSkinSource(theme)) {
                skinObject_ = FindSkinObject(theme, ThemeObject());
                picture_.reset();
                GetPicture();
                if (AutoSize()) AdjustBounds();
            }
            break;
        // A system change only repaints; any other code returns without repainting.
        case tmSystemChanged: break;
        default: return;
    }
    Invalidate();
}

// Applies the flag again now that GetPicture can build a picture from the skin.
void TTePicture::Loaded() {
    TTeCustomPicture::Loaded();
    SetTranparentPicture(TranparentPicture());
}

// ---- TTeDivider ---------------------------------------------------------------------------

TTeDivider::TTeDivider(TComponent* owner) : TTePicture(owner) {
    SetThemeObject("Divider");
    // Also aligns the divider to the top, since horizontal maps to alTop.
    SetOrientation(sdHorizontal);
}

void TTeDivider::SetOrientation(TTeDividerOrientation value) {
    orientation_ = value;
    // Indexed by the enum's value, which relies on the order sdNone 0, sdHorizontal 1, sdVertical
    // 2.
    static constexpr TAlign kAlign[] = {alNone, alTop, alLeft};
    SetAlign(kAlign[value]);
}

void TTeDivider::AdjustBounds() {
    TPicture* picture = GetPicture();
    if (!picture) {
        TTePicture::AdjustBounds();
        return;
    }
    // With a 100x2 picture, Space 4 and horizontal orientation: w = 100 and h = 2 + 8 = 10. With
    // sdNone, the margin is added to both sides.
    const int across = 2 * space_;
    const int w = picture->Width() + (orientation_ == sdHorizontal ? 0 : across);
    const int h = picture->Height() + (orientation_ == sdVertical ? 0 : across);
    SetBounds(Left(), Top(), w, h);
    Invalidate();
}

// Insets by Space across the line; sdNone insets all four sides.
TRect TTeDivider::GetClientRect() {
    TRect r = TTePicture::GetClientRect();
    if (orientation_ != sdVertical) {
        r.top += space_;
        r.bottom -= space_;
    }
    if (orientation_ != sdHorizontal) {
        r.left += space_;
        r.right -= space_;
    }
    return r;
}

// ---- TTeTransparentPanel ------------------------------------------------------------------

TTeTransparentPanel::TTeTransparentPanel(TComponent* owner) : TTeExtraControl(owner) {
    // Lets other controls be dropped into the panel as children.
    ControlStyle.Include(csAcceptsControls);
    SetThemeObject("default");
    AddThemeNotification(this);
}

TTeTransparentPanel::~TTeTransparentPanel() { RemoveThemeNotification(this); }

void TTeTransparentPanel::SetTransparent(bool value) {
    transparent_ = value;
    Invalidate();
}

void TTeTransparentPanel::PaintBuffer() {
    if (transparent_)
        DrawControlBackground(this, *Canvas());
    else
        TTeExtraControl::PaintBuffer();
}

// ---- TTeSimpleToolBar ---------------------------------------------------------------------

void TTeSimpleToolBar::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeSimpleToolBar::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeSimpleToolBar::TTeSimpleToolBar(TComponent* owner) : TTeExtraControl(owner) {
    ControlStyle.Include(csAcceptsControls);
    // The theme's own tool bar until another object is named.
    SetThemeObject("default");
    // Height 29 is the bar's default when nothing else sets it.
    SetColor(clBtnFace);
    SetHeight(29);
    AddThemeNotification(this);
}

TTeSimpleToolBar::~TTeSimpleToolBar() { RemoveThemeNotification(this); }

// An unchanged width returns early, so no realign happens.
void TTeSimpleToolBar::SetBorderWidth(int value) {
    if (value == toolBorder_) return;
    toolBorder_ = value;
    Realign();
    Invalidate();
}

void TTeSimpleToolBar::SetDrawAsControlBar(bool value) {
    drawAsControlBar_ = value;
    Invalidate();
}

void TTeSimpleToolBar::SetControlAlignWithClientRect(bool value) {
    controlAlignWithClientRect_ = value;
    Invalidate();
}

String TTeSimpleToolBar::ToolObjectName() const {
    // The current theme only: the bar follows no link.
    if (!CurrentTheme) return "";
    if (CurrentTheme->IsToolDefined(ktscToolBar, ThemeObject())) return ThemeObject();
    if (CurrentTheme->IsToolDefined(ktscToolBar, "default")) return "default";
    return "";
}

// Without a tool object and off a control bar, a 200x29 bar gets {9,3,200,26} to leave room for
// the classic grip. With BorderWidth 2, that is then inset to {11,5,198,24}.
TRect TTeSimpleToolBar::GetClientRect() {
    const int w = Width(), h = Height();
    const String name = ToolObjectName();
    TRect r{0, 0, w, h};
    if (name.empty()) {
        // On a control bar the band carries the grip.
        if (!OnControlBar()) r = TRect{9, 3, w, h - 3};
    } else if (controlAlignWithClientRect_) {
        // The skin object is chosen in this order: the named ThemeObject unless it is "default",
        // then "ToolBar" unless drawing as a control bar, then "ControlBar". Margins come from its
        // "Frame" child when there is one.
        if (IsSkinSource(CurrentTheme)) {
            TSeSkinObject* object =
                SameText(ThemeObject(), "default") ? nullptr : FindSkinObject(CurrentTheme, ThemeObject());
            if (!object && !drawAsControlBar_) object = FindSkinObject(CurrentTheme, "ToolBar");
            if (!object) object = FindSkinObject(CurrentTheme, "ControlBar");
            if (object) {
                TSeSkinObject* frame = SkinObjectChild(object, "Frame");
                const TRect m = SkinObjectMargins(frame ? frame : object);
                r = TRect{r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
                if (drawAsControlBar_)
                    if (TSeSkinObject* grabber = SkinObjectChild(object, "Grabber"))
                        r.left += SkinObjectBounds(grabber).Width();
            }
        }
        // While the theme is building, the theme's own rectangle replaces the one taken from the
        // skin.
        if (CurrentTheme->ThemeClass()->GetThemeConfig().Building)
            r = CurrentTheme->ToolGetClientRect(ktscToolBar, ToolInfo(TRect{0, 0, w, h}), name);
    }
    return RectOffset(r, -toolBorder_);
}

// The same painting serves the bar itself and, through PaintAsBackground, its children's
// backgrounds.
void TTeSimpleToolBar::PaintBuffer() {
    TCanvas& c = *Canvas();
    const int w = Width(), h = Height();
    const String name = ToolObjectName();
    // On a control bar the band draws the grip and the edge: the bar shows
    // the band's face, or its own colour without a theme.
    if (OnControlBar()) {
        if (name.empty())
            FillRect(c, 0, 0, w, h, Color());
        else
            DrawControlBackground(this, c);
        // The bar's picture on a band holds its windowless children, unless
        // it is only the background of one of them.
        if (!paintingBackground_ && !ComponentState().Contains(csDesigning))
            PaintControls(c.Handle(), nullptr);
        return;
    }
    // No visual-style library on this platform: without a theme object the
    // bar takes its classic face.
    if (name.empty()) {
        DrawClassicToolBar(c, w, h, Color());
        return;
    }
    // Drawn as dock, then tool bar, then a gripper in the 6-pixel-wide strip from x = 2 to x = 8.
    CurrentTheme->DockDraw(kdscDock, c, DockInfo(TRect{0, 0, w, h}), name);
    CurrentTheme->ToolDraw(ktscToolBar, c, ToolInfo(TRect{0, 0, w, h}), name);
    CurrentTheme->ToolDrawItem(ktscToolBar, c, ToolItemInfo(TRect{2, 4, 8, h - 4}, kticGripper, mtidsNormal),
                               name);
}

bool TTeSimpleToolBar::OnControlBar() const {
    return dynamic_cast<const TTeControlBar*>(Parent()) != nullptr;
}

// Points the canvas at the given DC for this call only. The flag is restored on the exception path
// too, so later paints still draw children.
void TTeSimpleToolBar::PaintAsBackground(HDC dc, bool withChildren) {
    TCanvasOnDC on(*Canvas(), dc);
    const bool was = paintingBackground_;
    paintingBackground_ = !withChildren;
    try {
        PaintBuffer();
    } catch (...) {
        paintingBackground_ = was;
        throw;
    }
    paintingBackground_ = was;
}

void TTeSimpleToolBar::SNMThemeMessage(TMessage& m) {
    // Base handling runs first; realigning after a change lets children follow margins that depend
    // on the theme.
    DispatchFrom(inherited::StaticClass(), m);
    if (m.WParam == tmAfterChange) Realign();
}

// The painter returns true in every case, including when the parent is not a simple tool bar.
void RegisterSimpleToolBarBackground() {
    RegisterDrawControlBackground(
        TTeSimpleToolBar::StaticClass(), [](TCanvas* canvas, const TteBackground& bg) {
            if (auto* bar = dynamic_cast<TTeSimpleToolBar*>(bg.Parent))
                bar->PaintAsBackground(canvas->Handle(),
                                       bg.Control && bg.Control->ComponentState().Contains(csDesigning));
            return true;
        });
}

}  // namespace tarvel
