// Measuring and painting of menu items: as tool buttons on a menu bar that
// stands on a band container whose theme defines tool bars, with the
// theme's menu-bar or popup element when the theme defines it, else in the
// classic look from the system colours.

#include <array>

#include "platform/classlib/Application.h"
#include "platform/gdi/Gdi.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/forms/te_forms_bandhost.h"
#include "skin/forms/te_forms_frame.h"
#include "skin/forms/te_forms_mdichild.h"
#include "skin/forms/te_forms_menubar.h"
#include "skin/forms/te_forms_menus.h"
#include "skin/forms/te_forms_menuview.h"

namespace tarvel {

namespace {

// A menu-bar entry centres its caption; a popup entry puts its caption at the left and its
// short-cut at the right. Both stay on one line, centred vertically.
constexpr unsigned kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr unsigned kLeft = DT_VCENTER | DT_SINGLELINE;
constexpr unsigned kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
// GetGlyphSize falls back to this width when the image list is no wider than MenuItemHeight.
constexpr int kGlyphColumn = 22;
// These are added to the measured caption width: kPopupExtra for a popup entry (beside the glyph
// column and short-cut) and kBarExtra for a bar entry.
constexpr int kPopupExtra = 42;
constexpr int kBarExtra = 12;
// A popup separator's height. The classic one draws its two-pixel line from top+7 to top+9, near
// the middle of these 15 pixels.
constexpr int kSeparatorHeight = 15;
constexpr int kShortCutGap = 22;
// The sub-menu arrow's box starts kArrowColumn left of the entry's right edge. Its top centres a
// kArrowSize-high box: a 24-pixel entry gives top+2.
constexpr int kArrowColumn = 24;
constexpr int kArrowSize = 20;

// Offsets from a centre point in the glyph box. The classic check is drawn as a black polyline,
// which closes on its first point, then a white one over it.
constexpr std::array<TPoint, 7> kCheckBlack{{{-2, -2}, {0, 0}, {4, -4}, {4, -3}, {0, 1}, {-2, -1}, {-2, -2}}};
constexpr std::array<TPoint, 5> kCheckWhite{{{-3, -2}, {-3, -1}, {0, 2}, {5, -3}, {5, -5}}};

// The fonts of a state, in the order normal, hot, selected, disabled.
constexpr TteThemeFont kBarFonts[] = {ktfMenuItemTextNormal, ktfMenuItemTextHot, ktfMenuItemTextSelected,
                                      ktfMenuItemTextDisabled};
// Like kBarFonts, these tables are indexed by the draw state, so their order has to follow the
// state numbering.
constexpr TteThemeFont kToolFonts[] = {ktfToolItemTextNormal, ktfToolItemTextHot, ktfToolItemTextSelected,
                                       ktfToolItemTextDisabled};
constexpr TteThemeFont kPopupFonts[] = {ktfPopupMenuItemTextNormal, ktfPopupMenuItemTextHot,
                                        ktfPopupMenuItemTextSelected, ktfPopupMenuItemTextDisabled};

// Disabled wins over selected. A selected entry counts as hot while no menu loop runs (notInLoop)
// and as selected while one does. For example, enabled + selected + notInLoop gives kmidsHot.
TteMenuItemDrawState StateOf(const TTeItem* item, bool selected, bool notInLoop) {
    if (!item->Enabled()) return kmidsDisabled;
    if (selected) return notInLoop ? kmidsHot : kmidsSelected;
    return kmidsNormal;
}

// The tool style's states carry the same numbers as the menu's.
TteToolItemDrawState ToolState(TteMenuItemDrawState state) {
    return static_cast<TteToolItemDrawState>(state);
}

// The canvas font is left as it is when there is no theme, no font list or no font for the object,
// so the font set before (MenuFont) stays in use.
void UseThemeFont(TCanvas* canvas, TteTheme* theme, TteThemeFont index, const String& object) {
    if (!theme || !theme->Fonts()) return;
    if (TFont* font = theme->Fonts()->GetFontForObject(index, object)) canvas->SetFont(font);
}

// The short-cut text arrives as UTF-8 and is widened so it is measured and drawn like the
// WideString captions.
WideString ShortCutText(TShortCut shortCut) { return Utf8ToWide(ShortCutToText(shortCut)); }

}  // namespace

// Images wider than the item height widen the column to their width plus 6; otherwise it is 22.
// For example, 32-pixel images over a 20-pixel MenuItemHeight give 38, and 16-pixel ones give 22.
int TTeItem::GetGlyphSize() {
    TCustomImageList* images = GetImgList();
    if (images && images->Width() > MenuItemHeight) return images->Width() + 6;
    return kGlyphColumn;
}

// Returns before touching width and height when canvas or view is null, so the caller's values
// stand. Otherwise both start from the shared metrics and are then grown for the bar or popup
// case.
void TTeItem::CalcSize(TCanvas* canvas, TTeItemView* view, int& width, int& height) {
    if (!canvas || !view) return;
    SetView(view);
    // MenuFont is set first so a theme font, when defined, replaces it. Measuring uses the
    // normal-state font that the themed painting also starts from.
    if (MenuFont) canvas->SetFont(MenuFont);
    width = MenuItemWidth;
    height = MenuItemHeight;
    TCustomImageList* images = GetImgList();
    TteTheme* theme = GetThemeLink(ThemeLink());
    // An image list taller than the metric makes the entry image height plus 4: 24-pixel images
    // over a 20-pixel metric give 28.
    const bool tallImages = images && images->Height() > height;
    if (view->IsMenuBar()) {
        if (IsObjectDefined(kmscMenuBar, ThemeObject(), ThemeLink()))
            UseThemeFont(canvas, theme, ktfMenuItemTextNormal, ThemeObject());
        width = TextWidth(*canvas, Caption(), DT_NOPREFIX) + kBarExtra;
        if (tallImages) height = images->Height() + 4;
        if (images && ImageIndex() >= 0) width += GetGlyphSize();
        // The MDI buttons and the system item become square, as wide as they are high, whatever
        // their caption measured.
        if (MDIKind != mikNone) width = height;
        return;
    }
    if (IsObjectDefined(kmscPopupMenu, ThemeObject(), ThemeLink()))
        UseThemeFont(canvas, theme, ktfPopupMenuItemTextNormal, ThemeObject());
    // For example, a 60-pixel caption with a 22-pixel glyph column gives 124, and the short-cut's
    // width is added next.
    width = TextWidth(*canvas, Caption(), DT_NOPREFIX) + GetGlyphSize() + kPopupExtra;
    if (ShortCut != scNone) width += TextWidth(*canvas, ShortCutText(ShortCut));
    // A separator is 15 high even when the image list is tall.
    if (IsSeparator())
        height = kSeparatorHeight;
    else if (tallImages)
        height = images->Height() + 4;
}

namespace {

// A bar entry drawn through a theme: as a tool button over a band
// container, or with the menu bar's own element. Only the element differs.
struct TToolElement {
    // The font table, indexed by the draw state.
    static constexpr const TteThemeFont* Fonts = kToolFonts;
    // Only the three caption buttons reach this. Any kind other than close or restore maps to the
    // minimize class.
    static TteToolItemClass ButtonClass(TTeMDIItemKind kind) {
        return kind == mikClose ? kticClose : kind == mikRestore ? kticRestore : kticMin;
    }
    static void Item(TteTheme* t, TCanvas& c, const TRect& r, TteToolItemClass kind, TteMenuItemDrawState s,
                     const String& obj) {
        // Tool drawing takes its own state enumeration, hence the ToolState cast.
        t->ToolDrawItem(ktscToolBar, c, ToolItemInfo(r, kind, ToolState(s)), obj);
    }
    static void Glyph(TteTheme* t, TCanvas& c, const TRect& g, TteMenuItemDrawState s,
                      TCustomImageList* images, int index, bool enabled) {
        // The glyph is drawn with the theme object "default", not the item's own.
        t->ToolDrawItemGlyph(ktscToolBar, c, ToolItemInfo(g, kticNormal, ToolState(s)),
                             ToolGlyphInfo(g, images, index, kgfaCenter, enabled), "default");
    }
    static void SysGlyph(TteTheme* t, TCanvas& c, const TRect& r, TteMenuItemDrawState s, TteBitmap* glyph) {
        t->ToolDrawItemGlyph(ktscToolBar, c, ToolItemInfo(r, kticNormal, ToolState(s)),
                             ToolGlyphInfo(r, glyph, kgfaCenter, ktigSysMenu), "default");
    }
    static void Text(TteTheme* t, TCanvas& c, const TRect& r, TteMenuItemDrawState s, const TteTextInfo& text,
                     const String& obj) {
        t->ToolDrawItemText(ktscToolBar, c, ToolItemInfo(r, kticNormal, ToolState(s)), text, obj);
    }
    // The class used for plain entries and for the system item's background.
    static constexpr TteToolItemClass kNormal = kticNormal;
};

struct TMenuBarElement {
    static constexpr const TteThemeFont* Fonts = kBarFonts;
    static TteMenuItemClass ButtonClass(TTeMDIItemKind kind) {
        return kind == mikClose ? kmicClose : kind == mikRestore ? kmicRestore : kmicMin;
    }
    static void Item(TteTheme* t, TCanvas& c, const TRect& r, TteMenuItemClass kind, TteMenuItemDrawState s,
                     const String& obj) {
        t->MenuDrawItem(kmscMenuBar, c, MenuItemInfo(r, kind, s), obj);
    }
    static void Glyph(TteTheme* t, TCanvas& c, const TRect& g, TteMenuItemDrawState s,
                      TCustomImageList* images, int index, bool enabled) {
        t->MenuDrawItemGlyph(kmscMenuBar, c, MenuItemInfo(g, kmicNormal, s),
                             MenuGlyphInfo(g, images, index, kgfaCenter, enabled), "default");
    }
    static void SysGlyph(TteTheme* t, TCanvas& c, const TRect& r, TteMenuItemDrawState s, TteBitmap* glyph) {
        t->MenuDrawItemGlyph(kmscMenuBar, c, MenuItemInfo(r, kmicNormal, s),
                             MenuGlyphInfo(r, glyph, kgfaCenter, kmgSysMenu), "default");
    }
    static void Text(TteTheme* t, TCanvas& c, const TRect& r, TteMenuItemDrawState s, const TteTextInfo& text,
                     const String& obj) {
        t->MenuDrawItemText(kmscMenuBar, c, MenuItemInfo(r, kmicNormal, s), text, obj);
    }
    static constexpr TteMenuItemClass kNormal = kmicNormal;
};

// Shared by both themed bar styles, with Element supplying the theme calls. Caption buttons get
// only their button. The system item gets a background plus the child's icon. Other entries get a
// background, the font for their state, an optional glyph column and the caption centred in what
// is left.
template <class Element>
void DrawBarEntry(TTeItem* item, TCanvas& c, TteTheme* theme, TRect R, TteMenuItemDrawState state) {
    const TTeMDIItemKind kind = item->MDIKind;
    if (kind == mikClose || kind == mikRestore || kind == mikMinimize) {
        Element::Item(theme, c, R, Element::ButtonClass(kind), state, "default");
        return;
    }
    if (kind == mikSysMenu) {
        // The maximized child's icon, when its frame is a skinned one.
        TCustomForm* main = Application ? Application->MainForm() : nullptr;
        // With no application, main form or active MDI child, nothing is painted.
        TCustomForm* child = main ? main->ActiveMDIChild() : nullptr;
        if (!child) return;
        const std::unique_ptr<TteBitmap> glyph =
            FrameIconGlyph(GetParentQvMDIChild(child) ? child->Handle() : HWND{});
        Element::Item(theme, c, R, Element::kNormal, state, "default");
        Element::SysGlyph(theme, c, R, state, glyph.get());
        return;
    }
    Element::Item(theme, c, R, Element::kNormal, state, item->ThemeObject());
    // The state from StateOf picks the normal, hot, selected or disabled font from Element's
    // table.
    UseThemeFont(&c, theme, Element::Fonts[state], item->ThemeObject());
    TCustomImageList* images = item->GetImgList();
    if (images && item->ImageIndex() >= 0) {
        const int glyph = item->GetGlyphSize();
        Element::Glyph(theme, c, TRect{R.left, R.top, R.left + glyph, R.bottom}, state, images,
                       item->ImageIndex(), item->Enabled());
        // The caption is centred in the space right of the glyph column.
        R.left += glyph;
    }
    Element::Text(theme, c, R, state, TextInfo(R, item->Caption(), item->DrawTextBiDiModeFlags(kCentred)),
                  item->ThemeObject());
}

// The classic text of an entry: raised out of the face when disabled and
// not hot, flat grey when disabled and hot.
void ClassicText(TTeItem* item, TCanvas& c, const WideString& text, TRect r, unsigned format, TColor color,
                 bool selected) {
    const unsigned flags = item->DrawTextBiDiModeFlags(format);
    if (!item->Enabled()) {
        // The highlight copy is drawn one pixel down-right before the shadow-coloured text on top,
        // giving the raised look.
        if (!selected) {
            TRect shadow = r;
            shadow.Offset(1, 1);
            c.Font()->SetColor(clBtnHighlight);
            DrawText(c, text, shadow, flags);
        }
        // The colour passed in is replaced for every disabled entry.
        color = clBtnShadow;
    }
    c.Font()->SetColor(color);
    DrawText(c, text, r, flags);
}

// Centres the image in the box: a 22-pixel box and a 16-pixel image put it at left+3.
void DrawImageCentred(TCanvas& c, TCustomImageList* images, int index, const TRect& g, bool enabled) {
    images->Draw(&c, g.left + (g.Width() - images->Width()) / 2, g.top + (g.Height() - images->Height()) / 2,
                 index, enabled);
}

}  // namespace

namespace {

// A maximized MDI child's system item on a classic bar: the child's icon at
// the small-icon size, in a raised edge when hot, a sunken one while open.
void DrawClassicSysMenuItem(TTeItem* item, TCanvas& c, TRect R, bool selected, bool notInLoop) {
    // The bar is handed the child form; a frame stands for its form.
    TComponent* active = item->ActiveMDIForm();
    if (auto* frame = dynamic_cast<TTeDefaultForm*>(active)) active = frame->GetForm();
    auto* form = dynamic_cast<TCustomForm*>(active);
    if (!form) return;
    // The form's handle is read only when HandleAllocated says it exists; otherwise an empty
    // handle is passed.
    const HICON icon = CopySmallIcon(form->HandleAllocated() ? form->Handle() : HWND{});
    if (selected) {
        if (notInLoop)
            DrawEdge(c, R, clBtnHighlight, clBtnShadow);
        else
            DrawEdge(c, R, clBtnShadow, clBtnHighlight);
    }
    R = RectOffset(R, -1);
    if (icon) {
        DrawIconEx(c.Handle(), R.left, R.top, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL);
        // The icon is destroyed right after drawing, so each paint takes and frees one.
        DestroyIcon(icon);
    }
}

}  // namespace

// Tries four looks in order, and the first that applies wins: tool buttons on a band host whose
// theme defines tool bars, the theme's menu-bar element, the theme's popup element, then classic.
// For example, a bar on a band host whose theme lacks tool bars but defines a menu bar takes the
// second.
void TTeItem::DrawItem(TCanvas* canvas, TTeItemView* view, const TRect& rect, bool selected, bool notInLoop) {
    if (!canvas || !view) return;
    // Set before the visibility check, so a hidden item is still tied to the view painting it.
    SetView(view);
    if (!Visible()) return;
    TCanvas& c = *canvas;
    TteTheme* theme = GetThemeLink(ThemeLink());
    TCustomImageList* images = GetImgList();
    const bool hasImage = images && ImageIndex() >= 0;
    const TteMenuItemDrawState state = StateOf(this, selected, notInLoop);
    const int glyph = GetGlyphSize();
    TRect R = rect;

    if (view->IsMenuBar() && theme && IsOnBandHost(dynamic_cast<TTeMenuBar*>(GetParentComponent())) &&
        IsObjectDefined(ktscToolBar, ThemeObject(), ThemeLink())) {
        DrawBarEntry<TToolElement>(this, c, theme, R, state);
        return;
    }
    if (view->IsMenuBar() && theme && IsObjectDefined(kmscMenuBar, ThemeObject(), ThemeLink())) {
        DrawBarEntry<TMenuBarElement>(this, c, theme, R, state);
        return;
    }

    if (!view->IsMenuBar() && theme && IsObjectDefined(kmscPopupMenu, ThemeObject(), ThemeLink())) {
        if (IsSeparator()) {
            // A themed separator is always drawn in the normal state, whether selected or
            // disabled.
            theme->MenuDrawItem(kmscPopupMenu, c, MenuItemInfo(R, kmicSeparator, kmidsNormal), ThemeObject());
            return;
        }
        theme->MenuDrawItem(kmscPopupMenu, c, MenuItemInfo(R, kmicNormal, state), ThemeObject());
        UseThemeFont(canvas, theme, kPopupFonts[state], ThemeObject());
        // An image, when there is one, is drawn instead of the check glyph.
        if (Checked() || hasImage) {
            const TRect g{R.left, R.top, R.left + glyph, R.bottom};
            theme->MenuDrawItemGlyph(kmscPopupMenu, c, MenuItemInfo(g, kmicNormal, state),
                                     hasImage ? MenuGlyphInfo(g, images, ImageIndex(), kgfaCenter, Enabled())
                                              : MenuGlyphInfo(g, kmgCheckGlyph),
                                     ThemeObject());
        }
        TRect t = R;
        // The caption starts 4 pixels past the glyph column: a 22-pixel column puts it at left+26.
        t.left += glyph + 4;
        theme->MenuDrawItemText(kmscPopupMenu, c, MenuItemInfo(t, kmicNormal, state),
                                TextInfo(t, Caption(), DrawTextBiDiModeFlags(kLeft)), ThemeObject());
        if (ShortCut != scNone) {
            // The short-cut shares the caption's rectangle, narrowed by 22 at the right and
            // aligned right, so the two texts sit at opposite ends.
            t.right -= kShortCutGap;
            theme->MenuDrawItemText(kmscPopupMenu, c, MenuItemInfo(t, kmicNormal, state),
                                    TextInfo(t, ShortCutText(ShortCut), DrawTextBiDiModeFlags(kRight)),
                                    ThemeObject());
        }
        if (Count() > 0) {
            // For example, R from 0 to 200 and 24 high gives an arrow box from 176 to 198,
            // starting 2 pixels down.
            const TRect a{R.right - kArrowColumn, R.top + (R.Height() - kArrowSize) / 2, R.right - 2,
                          R.bottom};
            theme->MenuDrawItemGlyph(kmscPopupMenu, c, MenuItemInfo(a, kmicNormal, state),
                                     MenuGlyphInfo(a, kmgSubMenuGlyph), ThemeObject());
        }
        return;
    }

    // ---- classic ----
    if (MenuFont) c.SetFont(MenuFont);
    if (view->IsMenuBar()) {
        FillRect(c, R, clMenu);
        if (MDIKind == mikClose || MDIKind == mikRestore || MDIKind == mikMinimize) {
            unsigned dfcs = 0x10;
            // A hot button is drawn flat; an open one is drawn pushed.
            if (selected) dfcs |= notInLoop ? DFCS_FLAT : DFCS_PUSHED;
            dfcs |= MDIKind == mikClose     ? DFCS_CAPTIONCLOSE
                    : MDIKind == mikRestore ? DFCS_CAPTIONRESTORE
                                            : DFCS_CAPTIONMIN;
            TRect b = RectOffset(R, -2);
            b.right += 1;
            b.bottom -= 1;
            DrawFrameControl(c.Handle(), &b, DFC_CAPTION, dfcs);
            return;
        }
        if (MDIKind == mikSysMenu) {
            DrawClassicSysMenuItem(this, c, R, selected, notInLoop);
            return;
        }
        // A disabled bar entry gets no edge even when selected.
        if (Enabled() && selected) {
            if (notInLoop)
                DrawEdge(c, R, clBtnHighlight, clBtnShadow);
            else
                DrawEdge(c, R, clBtnShadow, clBtnHighlight);
        }
        if (hasImage) {
            // The image is centred in a square as tall as the entry, and the caption then starts
            // the glyph size further right.
            DrawImageCentred(c, images, ImageIndex(), TRect{R.left, R.top, R.left + R.Height(), R.bottom},
                             Enabled());
            R.left += glyph;
        }
        // Passing false gives a disabled bar caption the raised look even when hot. Bar text stays
        // clMenuText whatever the state.
        ClassicText(this, c, Caption(), R, kCentred, clMenuText, false);
        return;
    }

    if (IsSeparator()) {
        FillRect(c, R, clMenu);
        // A two-pixel band inset 2 at each side, drawn shadow over highlight.
        const TRect line{R.left + 2, R.top + 7, R.right - 2, R.top + 9};
        DrawEdge(c, line, clBtnShadow, clBtnHighlight);
        return;
    }
    const TColor text = selected ? clHighlightText : clMenuText;
    FillRect(c, R, selected ? clHighlight : clMenu);
    if (Checked() || hasImage) {
        TRect g{R.left, R.top, R.left + glyph, R.bottom};
        // The whole glyph column gets the button face, even on a highlighted row.
        FillRect(c, g, clBtnFace);
        // Narrowed to a square as wide as the entry is high: a 20-pixel entry gives a 20-pixel box
        // for the edge, image or check.
        g.right = g.left + g.Height();
        // Checked and not selected gets a halftone face plus a sunken edge. Checked and selected
        // gets only the sunken edge. An unchecked image row that is selected gets a raised edge.
        if (Checked() && !selected) {
            FillHalftoneRect(c, g, clBtnFace, clWhite);
            DrawEdge(c, g, clBtnShadow, clBtnHighlight);
        } else if (Checked()) {
            DrawEdge(c, g, clBtnShadow, clBtnHighlight);
        } else if (selected) {
            DrawEdge(c, g, clBtnHighlight, clBtnShadow);
        }
        if (hasImage) {
            DrawImageCentred(c, images, ImageIndex(), g, Enabled());
        } else {
            // For a box spanning 0 to 20 both ways the centre is (8, 11), so the black shape's
            // first point lands at (6, 9).
            const TPoint centre{(g.left + g.right) / 2 - 2, (g.top + g.bottom) / 2 + 1};
            auto polyline = [&](const auto& shape, TColor color) {
                // The point array's size comes from the shape's own type, so one lambda serves the
                // 7-point and 5-point tables.
                std::array<TPoint, std::tuple_size_v<std::decay_t<decltype(shape)>>> points;
                for (size_t i = 0; i < shape.size(); ++i)
                    points[i] = TPoint{centre.x + shape[i].x, centre.y + shape[i].y};
                c.Pen()->SetColor(color);
                c.Polyline(points);
            };
            // Black first, so the white lines sit on top where the two cross.
            polyline(kCheckBlack, clBlack);
            polyline(kCheckWhite, clWhite);
        }
    }
    TRect t = R;
    t.left += glyph + 4;
    ClassicText(this, c, Caption(), t, kLeft, text, selected);
    if (ShortCut != scNone) {
        t.right -= kShortCutGap;
        ClassicText(this, c, ShortCutText(ShortCut), t, kRight, text, selected);
    }
    if (Count() > 0)
        DrawMenuArrow(c, R.right - kArrowColumn, R.top + (R.Height() - kArrowSize) / 2, c.Font()->Color());
}

void TTeItem::DrawScrollButton(TCanvas* canvas, TTeItemView*, const TRect& rect, TTeMenuScrollButton button,
                               bool hot) {
    // ksbNone paints nothing.
    if (!canvas || button == ksbNone) return;
    TCanvas& c = *canvas;
    TteTheme* theme = GetThemeLink(ThemeLink());
    if (theme && IsObjectDefined(kmscPopupMenu, ThemeObject(), ThemeLink())) {
        // Only the root's Enabled matters here. A hot button shows as selected; up maps to the
        // home class and down to the end class.
        const TteMenuItemDrawState state = !Root()->Enabled() ? kmidsDisabled
                                           : hot              ? kmidsSelected
                                                              : kmidsNormal;
        theme->MenuDrawItem(kmscPopupMenu, c,
                            MenuItemInfo(rect, button == ksbUp ? kmicHomeButton : kmicEndButton, state),
                            "default");
        return;
    }
    if (MenuFont) c.SetFont(MenuFont);
    FillRect(c, rect, clMenu);
    if (hot) DrawEdge(c, rect, clBtnShadow, clBtnHighlight);
    // A 7-by-4 triangle centred in the button. With t.left at 10, t.right is 17 and mid is 13. Up
    // puts the base on the bottom row with the tip at the top; down reverses it.
    TRect t{0, 0, 7, 4};
    RectCenter(t, rect);
    const int mid = (t.left + t.right - 1) / 2;
    const std::array<TPoint, 3> up{{{t.left, t.bottom - 1}, {t.right - 1, t.bottom - 1}, {mid, t.top}}};
    const std::array<TPoint, 3> down{{{t.left, t.top}, {t.right - 1, t.top}, {mid, t.bottom - 1}}};
    // Filled in the canvas font colour, which is MenuFont's when that font exists.
    FillPolygon(c, button == ksbUp ? up.data() : down.data(), 2, c.Font()->Color());
}

}  // namespace tarvel
