// The bitmap-drawn and state skin objects: nine-part bitmaps, buttons,
// caption buttons, state fonts and colours, the roll panel.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/classlib/Application.h"
#include "platform/classlib/PropertyTable.h"
#include "skin/core/te_bitmap_colors.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/themes/theme_se3objects.h"

namespace tarvel {

namespace {

// Each link slot owns its own link object; CopyLink below builds a fresh one rather than taking
// the source's pointer, so two skin objects never hold the same link.
std::unique_ptr<TteBitmapLink> NewLink() { return std::make_unique<TteBitmapLink>(); }

void CopyLink(std::unique_ptr<TteBitmapLink>& to, const std::unique_ptr<TteBitmapLink>& from) {
    to = NewLink();
    to->Assign(from.get());
}

void CopyFont(TFont* to, TFont* from) { to->Assign(from); }

// Centres a width×height box in outer, with integer division rounding toward zero: a 10-wide box
// in an outer running from 100 to 125 gets left 100 + 15/2 = 107 and spans 107..117. A box larger
// than outer gets a negative offset and overhangs both sides: 30 in 20 starts 5 before outer.left.
TRect Centred(int width, int height, const TRect& outer) {
    const int l = outer.left + (outer.Width() - width) / 2;
    const int t = outer.top + (outer.Height() - height) / 2;
    return TRect{l, t, l + width, t + height};
}

// Takes the rectangle by value, so callers can build pieces in object-local coordinates and shift
// copies onto the canvas.
TRect Moved(TRect r, int dx, int dy) {
    r.Offset(dx, dy);
    return r;
}

// IsTiled and IsStretched group each plain style with its axis-centred variants, so DrawPiece
// treats them all as the plain tile or stretch.
bool IsTiled(TscTileStyle s) { return s == tsTile || s == tsVertCenterTile || s == tsHorzCenterTile; }
bool IsStretched(TscTileStyle s) {
    return s == tsStretch || s == tsVertCenterStretch || s == tsHorzCenterStretch;
}

// One piece of a nine-part drawing. A tsCenter piece goes unscaled to
// `origin`, the object's top-left corner; `axisCentred` says whether the
// family tiles and stretches pieces in the four axis-centred styles (boxes
// leave them out).
void DrawPiece(const TteBitmap& image, HDC dc, const TRect& dst, const TRect& src, TscTileStyle style,
               TPoint origin, bool axisCentred) {
    // A side whose margin is zero yields an empty source or destination, so its piece is skipped
    // instead of drawn zero-sized.
    if (src.IsEmpty() || dst.IsEmpty()) return;
    // For boxes (axisCentred false), only tsTile, tsStretch and tsCenter get through; the four
    // axis-centred styles draw nothing.
    if (!axisCentred && style != tsTile && style != tsStretch && style != tsCenter) return;
    if (IsTiled(style)) {
        image.Tile(dc, dst, src);
    } else if (IsStretched(style)) {
        image.Draw(dc, dst, src);
    } else if (style == tsCenter) {
        // The tsCenter piece ignores dst and is placed at origin at the picture's own size.
        image.Draw(dc, origin.x, origin.y, src);
    }
}

bool AnyOf(TSeState s, std::initializer_list<TSeState> states) {
    for (TSeState x : states) {
        if (s == x) return true;
    }
    return false;
}

// A null link counts as unassigned, so callers can pass an optional state link straight in.
bool Assigned(const TteBitmapLink* link) { return link && link->GetAssigned(); }

// The margins a nine-part drawing uses: within the picture's rectangle, so
// a damaged skin's values never carry a piece outside the object nor
// overflow the sums.
TRect DrawnMargins(const TSeSkinObject& o, const TRect& s) {
    // Clamps v into [0, most], and clamps most itself into [0, INT32_MAX]. A reversed picture
    // rectangle, whose width is negative, therefore allows no margin at all. With a picture 30
    // wide, a margin of 40 becomes 30 and a margin of -5 becomes 0. Left and right are cut
    // separately, so their sum can still exceed the width.
    const auto cut = [](int v, int64_t most) {
        return static_cast<int>(std::clamp<int64_t>(v, 0, std::clamp<int64_t>(most, 0, INT32_MAX)));
    };
    // The sizes are computed in 64 bits so that right minus left cannot overflow for extreme
    // coordinates.
    const int64_t w = int64_t{s.right} - s.left, h = int64_t{s.bottom} - s.top;
    return TRect{cut(o.GetMarginLeft(), w), cut(o.GetMarginTop(), h), cut(o.GetMarginRight(), w),
                 cut(o.GetMarginBottom(), h)};
}

// Replaces link by the list's link to its image and rectangle, its masked
// flags checked with margins; a missing image leaves the link unassigned.
void BindToList(TteBitmapList* list, std::unique_ptr<TteBitmapLink>& link, const TRect& margins) {
    // Without a bitmap list the link is left exactly as loaded.
    if (!list) return;
    // The list is asked for the link by the loaded name and rectangle; the returned pointer is
    // taken into ownership here.
    std::unique_ptr<TteBitmapLink> bound(list->GetBitmapLink(link->Name, link->Rect()));
    // No such image: the link keeps its name and rectangle but loses its bitmap.
    if (!bound) {
        link->Bitmap = nullptr;
        return;
    }
    // The skin's name is carried over onto the new link.
    bound->Name = link->Name;
    // An empty margins rectangle is passed by callers that do not want margins checked.
    bound->CheckingMasked(margins);
    // Move-assigning drops the link that was loaded from the skin.
    link = std::move(bound);
}

// Visibility of a caption button by the window's state.
void FollowState(bool& visible, TSeAction action, TSeState state) {
    // Each state hides the buttons that make no sense in it, and shows every other button, so a
    // later state re-shows what an earlier one hid. For example, ssMaximized hides Maximize and
    // RollDown but leaves Restore visible. States not listed leave the visibility untouched.
    switch (state) {
        case ssNormal: visible = action != sbaRestore && action != sbaRollDown; break;
        case ssMaximized: visible = action != sbaMaximize && action != sbaRollDown; break;
        case ssMinimized:
            visible = action != sbaMinimize && action != sbaMaximize && action != sbaRollUp &&
                      action != sbaRollDown;
            break;
        case ssRollup: visible = action != sbaRestore && action != sbaRollUp; break;
        default: break;
    }
}

// Visibility of a caption button by the window's buttons.
void FollowButtons(bool& visible, TSeAction action, TSeState state, TteWindowButtons buttons) {
    // Maps the action to the window-button class it depends on; actions without a class return
    // early and keep their visibility.
    TteWindowButtonClass button;
    switch (action) {
        case sbaClose: button = kwbClose; break;
        case sbaHelp: button = kwbHelp; break;
        case sbaMinimize: button = kwbMin; break;
        case sbaMaximize: button = kwbMax; break;
        // Restore follows the maximize-restore button when maximized, otherwise the
        // minimize-restore one.
        case sbaRestore: button = state == ssMaximized ? kwbMaxRestore : kwbMinRestore; break;
        case sbaRollUp: button = kwbRoll; break;
        case sbaRollDown: button = kwbRollRestore; break;
        case sbaTray: button = kwbTray; break;
        case sbaSysMenu: button = kwbSysMenu; break;
        default: return;
    }
    // This overwrites the visibility that FollowState set, and FollowState overwrites this in
    // turn, so whichever of SetState and SetSysButtons ran last decides.
    visible = buttons.Contains(button);
}

// The icon of the form the button lies on, else the application's, else
// the system's; none when the button lies on no form (the window frames'
// buttons: the frame hands its own glyph over). It is drawn at the
// small-icon size from the button's top-left corner: at its own size the
// standard icon spills over the caption beside the button.
void DrawSysMenuIcon(TCanvas& canvas, const TRect& bounds, TWinControl* parent) {
    // dynamic_cast yields null for a null parent or one that is not a form, and nothing is drawn
    // then.
    auto* form = dynamic_cast<TCustomForm*>(parent);
    if (!form) return;
    // A null window handle is passed when the form has no handle yet, so its handle is never
    // created just for the icon.
    const HICON icon = CopySmallIcon(form->HandleAllocated() ? form->Handle() : HWND{});
    if (!icon) return;
    // With zero width and height, DrawIconEx draws the copy at the copy's own size.
    DrawIconEx(canvas.Handle(), bounds.left, bounds.top, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL);
    // The icon is a copy owned here, so it is destroyed after each draw.
    DestroyIcon(icon);
}

// Each Declare function lists only the properties its class adds over its base class. Object
// entries get only a getter, because the sub-object is reached through it and changed in place.
void DeclareBitmapObject(TPropertyTable& t) {
    using O = TSeBitmapObject;
    t.Object<&O::GetBitmap>("Bitmap")
        .Enumeration<&O::GetBorderTileStyle, &O::SetBorderTileStyle>("BorderTileStyle", TileStyleIdents())
        .Boolean<&O::GetMaskedBorder, &O::SetMaskedBorder>("MaskedBorder")
        .Boolean<&O::GetMaskedAngles, &O::SetMaskedAngles>("MaskedAngles")
        .Enumeration<&O::GetTileStyle, &O::SetTileStyle>("TileStyle", TileStyleIdents());
}
// Only the active bitmap and active font are listed here; the main bitmap comes from the
// TSeBitmapObject table.
void DeclareActiveBitmap(TPropertyTable& t) {
    t.Object<&TSeActiveBitmap::GetActiveBitmap>("ActiveBitmap")
        .Object<&TSeActiveBitmap::ActiveFont>("ActiveFont");
}
// Action is stored by its identifier from SeActionIdents.
void DeclareSystemButton(TPropertyTable& t) {
    using O = TSeSystemButton;
    t.Enumeration<&O::GetAction, &O::SetAction>("Action", SeActionIdents())
        .Object<&O::GetBitmapHot>("BitmapHot")
        .Object<&O::GetBitmapPressed>("BitmapPressed");
}
void DeclareButtonObject(TPropertyTable& t) {
    using O = TSeButtonObject;
    t.Object<&O::GetBitmapHot>("BitmapHot")
        .Object<&O::GetBitmapFocused>("BitmapFocused")
        .Object<&O::GetBitmapPressed>("BitmapPressed")
        .Object<&O::GetBitmapDisabled>("BitmapDisabled");
}
void DeclareActiveObject(TPropertyTable& t) {
    using O = TSeActiveObject;
    t.Color<&O::GetActiveColor, &O::SetActiveColor>("ActiveColor")
        .Object<&O::ActiveFont>("ActiveFont")
        .Object<&O::DisabledFont>("DisabledFont");
}
// The four state fonts of the text object are listed one by one.
void DeclareTextObject(TPropertyTable& t) {
    using O = TSeTextObject;
    t.Object<&O::FontHot>("FontHot")
        .Object<&O::FontFocused>("FontFocused")
        .Object<&O::FontPressed>("FontPressed")
        .Object<&O::FontDisabled>("FontDisabled");
}
void DeclareLinkObject(TPropertyTable& t) {
    using O = TSeLinkSkinObject;
    t.Text<&O::GetLinkControl, &O::SetLinkControl>("LinkControl");
}
// The base bitmap skin object has no margins-related masking flags, only a picture and one tile
// style.
void DeclareBitmapSkinObject(TPropertyTable& t) {
    using O = TSeBitmapSkinObject;
    t.Object<&O::GetBitmap>("Bitmap").Enumeration<&O::GetTileStyle, &O::SetTileStyle>("TileStyle",
                                                                                      TileStyleIdents());
}
void DeclareFormBitmapSkinObject(TPropertyTable& t) {
    t.Object<&TSeFormBitmapSkinObject::GetInactiveBitmap>("InactiveBitmap");
}
void DeclareSysButtonSkinObject(TPropertyTable& t) {
    using O = TSeSysButtonSkinObject;
    t.Enumeration<&O::GetAction, &O::SetAction>("Action", SeActionIdents())
        .Object<&O::GetBitmapHover>("BitmapHover")
        .Object<&O::GetBitmapDown>("BitmapDown")
        .Text<&O::GetRollPanel, &O::SetRollPanel>("RollPanel");
}
void DeclareActiveSkinObject(TPropertyTable& t) {
    using O = TSeActiveSkinObject;
    t.Color<&O::GetActiveColor, &O::SetActiveColor>("ActiveColor").Object<&O::ActiveFont>("ActiveFont");
}
// Built by hand because the colours and fonts are reached by index. The order Hot, Pressed,
// Focused, Disabled gives indices 0 to 3, which must match the state-to-index switch in
// TSeColorButtonObject::Draw.
void DeclareColorButtonObject(TPropertyTable& t) {
    static const char* const kNames[] = {"Hot", "Pressed", "Focused", "Disabled"};
    for (int i = 0; i < 4; ++i) {
        // For example, i = 1 gives the entries "PressedColor" and "PressedFont".
        TPropInfo color(String(kNames[i]) + "Color", TPropKind::Color);
        // i is captured by value, so each lambda keeps its own index after the loop moves on.
        color.GetOrd = [i](TPersistent& o) {
            return static_cast<int64_t>(static_cast<TSeColorButtonObject&>(o).GetStateColor(i));
        };
        // The ordinal is narrowed back to TColor on the way in.
        color.SetOrd = [i](TPersistent& o, int64_t v) {
            static_cast<TSeColorButtonObject&>(o).SetStateColor(i, static_cast<TColor>(v));
        };
        t.Add(std::move(color));
        // The font entries have only an object getter, like the Object entries elsewhere.
        TPropInfo font(String(kNames[i]) + "Font", TPropKind::Class);
        font.GetObject = [i](TPersistent& o) -> TPersistent* {
            return static_cast<TSeColorButtonObject&>(o).StateFont(i);
        };
        t.Add(std::move(font));
    }
}
void DeclareBitmapBoxObject(TPropertyTable& t) {
    using O = TSeBitmapBoxObject;
    t.Enumeration<&O::GetBorderTileStyle, &O::SetBorderTileStyle>("BorderTileStyle", TileStyleIdents());
}
void DeclareActiveBitmapBoxObject(TPropertyTable& t) {
    t.Object<&TSeActiveBitmapBoxObject::GetFocusedBitmap>("FocusedBitmap");
}
void DeclareButtonBitmapBoxObject(TPropertyTable& t) {
    using O = TSeButtonBitmapBoxObject;
    t.Object<&O::GetHotBitmap>("HotBitmap")
        .Object<&O::GetFocusedBitmap>("FocusedBitmap")
        .Object<&O::GetPressedBitmap>("PressedBitmap")
        .Object<&O::GetDisabledBitmap>("DisabledBitmap");
}
void DeclareRollPanelObject(TPropertyTable& t) {
    using O = TSeRollPanelObject;
    t.Enumeration<&O::GetRollKind, &O::SetRollKind>("RollKind", SeRollKindIdents())
        .Integer<&O::GetRollValue, &O::SetRollValue>("RollValue");
}

}  // namespace

// Registers one table per class.
void DeclareSkinObjectSubclasses() {
    RegisterPropertyTable(TSeBitmapObject::StaticClass(), DeclareBitmapObject);
    RegisterPropertyTable(TSeActiveBitmap::StaticClass(), DeclareActiveBitmap);
    RegisterPropertyTable(TSeSystemButton::StaticClass(), DeclareSystemButton);
    RegisterPropertyTable(TSeButtonObject::StaticClass(), DeclareButtonObject);
    RegisterPropertyTable(TSeActiveObject::StaticClass(), DeclareActiveObject);
    RegisterPropertyTable(TSeTextObject::StaticClass(), DeclareTextObject);
    RegisterPropertyTable(TSeLinkSkinObject::StaticClass(), DeclareLinkObject);
    RegisterPropertyTable(TSeBitmapSkinObject::StaticClass(), DeclareBitmapSkinObject);
    RegisterPropertyTable(TSeFormBitmapSkinObject::StaticClass(), DeclareFormBitmapSkinObject);
    RegisterPropertyTable(TSeSysButtonSkinObject::StaticClass(), DeclareSysButtonSkinObject);
    RegisterPropertyTable(TSeActiveSkinObject::StaticClass(), DeclareActiveSkinObject);
    RegisterPropertyTable(TSeColorButtonObject::StaticClass(), DeclareColorButtonObject);
    RegisterPropertyTable(TSeBitmapBoxObject::StaticClass(), DeclareBitmapBoxObject);
    RegisterPropertyTable(TSeActiveBitmapBoxObject::StaticClass(), DeclareActiveBitmapBoxObject);
    RegisterPropertyTable(TSeButtonBitmapBoxObject::StaticClass(), DeclareButtonBitmapBoxObject);
    RegisterPropertyTable(TSeRollPanelObject::StaticClass(), DeclareRollPanelObject);
}

// ---- TSeBitmapObject -----------------------------------------------------------

TSeBitmapObject::TSeBitmapObject(TComponent* owner) : TSeSkinObject(owner), bitmap_(NewLink()) {}

// The base part is assigned first. The rest is copied only from a source of this class that is not
// this object itself, and any other source updates only the TSeSkinObject part.
void TSeBitmapObject::Assign(TPersistent* source) {
    TSeSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeBitmapObject*>(source); src && src != this) {
        // A fresh link copy, so the two objects do not share the link.
        CopyLink(bitmap_, src->bitmap_);
        tileStyle_ = src->tileStyle_;
        borderTileStyle_ = src->borderTileStyle_;
        maskedBorder_ = src->maskedBorder_;
        maskedAngles_ = src->maskedAngles_;
    }
}

// The raw margins are passed here, not the clamped ones used for drawing; an empty rectangle is
// passed when withMargins is false.
void TSeBitmapObject::BindLink(std::unique_ptr<TteBitmapLink>& link, bool withMargins) {
    BindToList(
        GetBitmaps(), link,
        withMargins ? TRect{GetMarginLeft(), GetMarginTop(), GetMarginRight(), GetMarginBottom()} : TRect{});
}

void TSeBitmapObject::AfterLoad() {
    TSeSkinObject::AfterLoad();
    // The main bitmap is bound after the base has loaded; subclasses bind their extra links after
    // calling this.
    BindLink(bitmap_, true);
}

// Puts `link` in `slot` for the call of draw, and the slot's own link back after.
void SwapLink(std::unique_ptr<TteBitmapLink>& slot, TteBitmapLink* link, const std::function<void()>& draw) {
    // Nothing is swapped when the state link is unassigned or already in the slot. A missing state
    // picture therefore falls back to the object's own bitmap.
    if (!Assigned(link) || link == slot.get()) {
        draw();
        return;
    }
    // The slot briefly holds a link it does not own, while own keeps the real one.
    std::unique_ptr<TteBitmapLink> own = std::move(slot);
    slot.reset(link);
    // undo releases the borrowed pointer without deleting it, because that link belongs to another
    // slot, and then moves the own link back.
    Restore undo([&] {
        (void)slot.release();
        slot = std::move(own);
    });
    draw();
}

void TSeBitmapObject::DrawWith(TteBitmapLink* link, const std::function<void()>& draw) {
    SwapLink(bitmap_, link, draw);
}

// skMaskOnly objects paint nothing on screen; RegionFromDrawing switches the kind to skNone so
// that they do draw when tracing a region.
void TSeBitmapObject::Draw(TCanvas& canvas, const TRect& clip) {
    if (!Assigned(bitmap_.get()) || GetWidth() <= 0 || GetHeight() <= 0 || GetKind() == skMaskOnly) return;
    DrawBitmap(canvas, clip);
}

void TSeBitmapObject::DrawBitmap(TCanvas& canvas, const TRect& clip) {
    TteBitmapLink& link = *bitmap_;
    TteBitmap& image = *link.Bitmap;
    // The Transparent flag is changed per piece below, and undo puts the image's original value
    // back on every path out of this method.
    const bool wasTransparent = image.Transparent;
    Restore undo([&] { image.Transparent = wasTransparent; });
    const TRect b = GetBoundsRect();
    const TRect s = link.Rect();
    HDC dc = canvas.Handle();
    // Clamped margins keep every source piece inside the picture rectangle.
    const TRect margins = DrawnMargins(*this, s);
    const int ml = margins.left, mt = margins.top, mr = margins.right, mb = margins.bottom;
    // With no margins, the whole picture is drawn in a single style.
    if (ml == 0 && mt == 0 && mr == 0 && mb == 0) {
        // With colour clNone, the bitmap is not drawn at all: the plain drawing is used, and text
        // and children are drawn here before the early return.
        if (GetColor() == clNone) {
            DrawPlain(canvas, clip);
            DrawObjectText(canvas);
            Aligning();
            DrawChild(canvas, clip);
            return;
        }
        image.Transparent = link.Masked;
        switch (tileStyle_) {
            case tsTile:
                // An empty clip tiles the whole bounds; otherwise the tiling is limited to the
                // clip.
                if (IsRectEmpty(clip)) {
                    image.Tile(dc, b, s);
                } else {
                    image.TileClip(dc, b, clip, s);
                }
                break;
            case tsStretch: image.Draw(dc, b, s); break;
            case tsCenter: {
                // A 16×16 picture in bounds spanning 100..140 by 20..44 lands at 112,24.
                const TRect c = Centred(s.Width(), s.Height(), b);
                image.Draw(dc, c.left, c.top, s);
                break;
            }
            // The vertical styles draw a strip the picture's width wide and the object's full
            // height tall, centred horizontally. The horizontal styles at 347 and 348 draw a strip
            // the object's full width wide and the picture's height tall, centred vertically.
            case tsVertCenterStretch: image.Draw(dc, Centred(s.Width(), GetHeight(), b), s); break;
            case tsVertCenterTile: image.Tile(dc, Centred(s.Width(), GetHeight(), b), s); break;
            case tsHorzCenterStretch: image.Draw(dc, Centred(GetWidth(), s.Height(), b), s); break;
            case tsHorzCenterTile: image.Tile(dc, Centred(GetWidth(), s.Height(), b), s); break;
        }
    } else {
        // Pieces are laid out with the object at 0,0, and each piece is shifted by left and top
        // when drawn. d is the frame the nine parts fill, narrowed for centred styles.
        const TRect own{0, 0, GetWidth(), GetHeight()};
        TRect d = own;
        switch (tileStyle_) {
            case tsCenter: d = Centred(s.Width(), s.Height(), own); break;
            case tsVertCenterStretch:
            case tsVertCenterTile: d = Centred(s.Width(), GetHeight(), own); break;
            case tsHorzCenterStretch:
            case tsHorzCenterTile: d = Centred(GetWidth(), s.Height(), own); break;
            default: break;
        }
        // The top-left corner is where a tsCenter centre piece lands, whatever d is.
        const int x = GetLeft(), y = GetTop();
        const TPoint origin{x, y};
        const auto piece = [&](const TRect& dst, const TRect& src, TscTileStyle style) {
            DrawPiece(image, dc, Moved(dst, x, y), src, style, origin, true);
        };
        image.Transparent = link.Masked;
        // Centre piece. With picture 0,0,30,30, all margins 5 and an object 100×40, the
        // destination is 5,5,95,35 and the source is 5,5,25,25.
        piece(TRect{d.left + ml, d.top + mt, d.right - mr, d.bottom - mb},
              TRect{s.left + ml, s.top + mt, s.right - mr, s.bottom - mb}, tileStyle_);
        // The four edges use the border mask flag and borderTileStyle_. Each edge spans only
        // between the corners.
        image.Transparent = link.MaskedBorder;
        piece(TRect{d.left + ml, d.top, d.right - mr, d.top + mt},
              TRect{s.left + ml, s.top, s.right - mr, s.top + mt}, borderTileStyle_);
        piece(TRect{d.left + ml, d.bottom - mb, d.right - mr, d.bottom},
              TRect{s.left + ml, s.bottom - mb, s.right - mr, s.bottom}, borderTileStyle_);
        piece(TRect{d.left, d.top + mt, d.left + ml, d.bottom - mb},
              TRect{s.left, s.top + mt, s.left + ml, s.bottom - mb}, borderTileStyle_);
        piece(TRect{d.right - mr, d.top + mt, d.right, d.bottom - mb},
              TRect{s.right - mr, s.top + mt, s.right, s.bottom - mb}, borderTileStyle_);
        // The corners are drawn unscaled at canvas positions, so d is shifted once here rather
        // than per corner.
        d = Moved(d, x, y);
        image.Transparent = link.MaskedAngles;
        const auto corner = [&](int cx, int cy, const TRect& src) {
            // A corner whose margins are zero has an empty source and is skipped.
            if (!src.IsEmpty()) image.Draw(dc, cx, cy, src);
        };
        corner(d.left, d.top, TRect{s.left, s.top, s.left + ml, s.top + mt});
        // In the 100×40 example, the top-right corner goes to 95,0 from source 25,0,30,5.
        corner(d.right - mr, d.top, TRect{s.right - mr, s.top, s.right, s.top + mt});
        corner(d.left, d.bottom - mb, TRect{s.left, s.bottom - mb, s.left + ml, s.bottom});
        corner(d.right - mr, d.bottom - mb, TRect{s.right - mr, s.bottom - mb, s.right, s.bottom});
    }
    // Text and children come after the picture so that they lie over it.
    DrawObjectText(canvas);
    Aligning();
    DrawChild(canvas, clip);
}

// Draws the object alone into a key-filled image and keeps what it painted.
template <class O>
HRGN RegionFromDrawing(O& object) {
    // Draws the object alone into an image of its own size, and builds the region from that
    // drawing.
    TteBitmap image;
    try {
        // SetSize can throw for sizes too large to allocate.
        image.SetSize(object.GetWidth(), object.GetHeight());
    } catch (const Exception&) {
        // Too large to draw into memory: the object covers its rectangle.
        return CreateRectRgnIndirect(object.GetBoundsRect());
    }
    // The image is filled before drawing, so pixels the object does not paint keep this fill.
    image.Clear(teColor(0x7F007F, 0));
    const TRect bounds = object.GetBoundsRect();
    const TSeKind kind = object.GetKind();
    {
        // undo restores the kind and bounds when the inner block ends, before the region is built.
        Restore undo([&] {
            object.SetKind(kind);
            object.SetBoundsRect(bounds);
        });
        // TSeBitmapObject::Draw returns early for skMaskOnly, so the kind is lowered to skNone
        // just for this drawing.
        if (kind == skMaskOnly) object.SetKind(skNone);
        // Drawing at 0,0 makes the image coordinates match the object's. CreateRegionFromBitmap
        // then shifts the region back by bounds.left and bounds.top.
        object.SetBoundsRect(TRect{0, 0, bounds.Width(), bounds.Height()});
        // The empty clip sends the tsTile path through the whole-bounds Tile call.
        object.Draw(*image.GetCanvas(), TRect{});
    }
    return CreateRegionFromBitmap(image, bounds.left, bounds.top);
}

HRGN TSeBitmapObject::CreateRegion() {
    // No region at all when there is no picture or no area.
    if (!Assigned(bitmap_.get()) || GetWidth() <= 0 || GetHeight() <= 0) return nullptr;
    // Client objects and unmasked pictures cover their whole rectangle; only masked, non-client
    // objects pay for a drawing.
    if (GetKind() == skClient || !GetMasked()) return CreateRectRgnIndirect(GetBoundsRect());
    return RegionFromDrawing(*this);
}

// ---- TSeActiveBitmap -----------------------------------------------------------

TSeActiveBitmap::TSeActiveBitmap(TComponent* owner)
    : TSeBitmapObject(owner), activeBitmap_(NewLink()), activeFont_(NewSkinFont()) {}

void TSeActiveBitmap::Assign(TPersistent* source) {
    TSeBitmapObject::Assign(source);
    if (auto* src = dynamic_cast<TSeActiveBitmap*>(source); src && src != this) {
        CopyLink(activeBitmap_, src->activeBitmap_);
        CopyFont(activeFont_.get(), src->activeFont_.get());
    }
}

// Only hot and focused use the active font. A pressed object keeps the base font, although Draw
// uses the active bitmap when pressed.
TFont* TSeActiveBitmap::GetFont() {
    return AnyOf(state_, {ssHot, ssFocused}) ? activeFont_.get() : TSeBitmapObject::GetFont();
}

void TSeActiveBitmap::AfterLoad() {
    TSeBitmapObject::AfterLoad();
    BindLink(activeBitmap_, true);
}

void TSeActiveBitmap::Draw(TCanvas& canvas, const TRect& clip) {
    // The active bitmap is used when the object is active, or when it is hot, pressed or focused,
    // but only if that bitmap is assigned.
    if ((active_ || AnyOf(state_, {ssHot, ssPressed, ssFocused})) && Assigned(activeBitmap_.get())) {
        DrawWith(activeBitmap_.get(), [&] { TSeBitmapObject::Draw(canvas, clip); });
    } else {
        TSeBitmapObject::Draw(canvas, clip);
    }
}

// The charset goes to the active font too, so it follows the base font.
void TSeActiveBitmap::SetCharset(TFontCharset charset) {
    TSeBitmapObject::SetCharset(charset);
    activeFont_->SetCharset(charset);
}

// ---- TSeSystemButton ------------------------------------------------------------

TSeSystemButton::TSeSystemButton(TComponent* owner)
    : TSeActiveBitmap(owner), bitmapHot_(NewLink()), bitmapPressed_(NewLink()) {
    // Every system button starts as skSysButton.
    SetKind(skSysButton);
}

void TSeSystemButton::Assign(TPersistent* source) {
    TSeActiveBitmap::Assign(source);
    if (auto* src = dynamic_cast<TSeSystemButton*>(source); src && src != this) {
        action_ = src->action_;
        CopyLink(bitmapHot_, src->bitmapHot_);
        CopyLink(bitmapPressed_, src->bitmapPressed_);
    }
}

void TSeSystemButton::SetState(TSeState state) {
    TSeActiveBitmap::SetState(state);
    // The state is stored by the base class first, then visibility follows it.
    FollowState(Visible, action_, state);
}

void TSeSystemButton::SetSysButtons(TteWindowButtons buttons) {
    TSeActiveBitmap::SetSysButtons(buttons);
    // The base class sees the buttons first, then visibility follows them.
    FollowButtons(Visible, action_, state_, buttons);
}

void TSeSystemButton::SetChildState(TSeState state) {
    // Each direct child gets the same state; Draw uses this to give glyphs the button's look.
    for (int i = 0; i < GetCount(); ++i) GetObject(i)->SetState(state);
}

void TSeSystemButton::AfterLoad() {
    TSeActiveBitmap::AfterLoad();
    BindLink(bitmapHot_, true);
    BindLink(bitmapPressed_, true);
}

void TSeSystemButton::Draw(TCanvas& canvas, const TRect& clip) {
    // The system-menu action draws only the form's icon, never a bitmap.
    if (GetWidth() <= 0 || GetHeight() <= 0) return;
    if (action_ == sbaSysMenu) {
        DrawSysMenuIcon(canvas, GetBoundsRect(), GetParentControl());
        return;
    }
    // Whatever branch runs, undo restores active_ and sets every child back to ssNormal, so no
    // state leaks into the next paint.
    const bool wasActive = active_;
    Restore undo([&] {
        active_ = wasActive;
        SetChildState(ssNormal);
    });
    // Inactive window: the children are shown disabled. With active_ false, the active bitmap is
    // used only if state_ is hot, pressed or focused.
    if (!active_) {
        SetChildState(ssDisabled);
        TSeActiveBitmap::Draw(canvas, clip);
    } else if (ButtonState == sbsNormal) {
        TSeActiveBitmap::Draw(canvas, clip);
    } else {
        // Hover or pressed. active_ is cleared so that TSeActiveBitmap::Draw keeps the hot or
        // pressed link now in the slot, unless state_ itself is hot, pressed or focused. An
        // unassigned link falls back to the main bitmap through SwapLink.
        const bool hover = ButtonState == sbsHover;
        active_ = false;
        SetChildState(hover ? ssHot : ssPressed);
        TteBitmapLink* link = hover ? bitmapHot_.get() : bitmapPressed_.get();
        DrawWith(link, [&] { TSeActiveBitmap::Draw(canvas, clip); });
    }
}

// ---- TSeButtonObject ------------------------------------------------------------

TSeButtonObject::TSeButtonObject(TComponent* owner) : TSeBitmapObject(owner) {
    // Each of the state link slots gets its own empty link before loading.
    for (auto& l : links_) l = NewLink();
}

void TSeButtonObject::Assign(TPersistent* source) {
    TSeBitmapObject::Assign(source);
    if (auto* src = dynamic_cast<TSeButtonObject*>(source); src && src != this) {
        for (size_t i = 0; i < links_.size(); ++i) CopyLink(links_[i], src->links_[i]);
    }
}

void TSeButtonObject::AfterLoad() {
    TSeBitmapObject::AfterLoad();
    // Each state picture is bound with the same margins as the main one.
    for (auto& l : links_) BindLink(l, true);
}

void TSeButtonObject::Draw(TCanvas& canvas, const TRect& clip) {
    // The main bitmap must be there even when a state picture would replace it.
    if (!Assigned(bitmap_.get()) || GetWidth() <= 0 || GetHeight() <= 0) return;
    TteBitmapLink* link = nullptr;
    // Normal and any unlisted state keep the null link, which SwapLink treats as "draw the main
    // bitmap".
    switch (state_) {
        case ssFocused: link = GetBitmapFocused(); break;
        case ssHot: link = GetBitmapHot(); break;
        case ssDisabled: link = GetBitmapDisabled(); break;
        case ssPressed: link = GetBitmapPressed(); break;
        default: break;
    }
    DrawWith(link, [&] { TSeBitmapObject::Draw(canvas, clip); });
}

// ---- TSeActiveObject ------------------------------------------------------------

TSeActiveObject::TSeActiveObject(TComponent* owner)
    : TSeSkinObject(owner), activeFont_(NewSkinFont()), disabledFont_(NewSkinFont()) {}

void TSeActiveObject::Assign(TPersistent* source) {
    TSeSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeActiveObject*>(source); src && src != this) {
        activeColor_ = src->activeColor_;
        CopyFont(activeFont_.get(), src->activeFont_.get());
        CopyFont(disabledFont_.get(), src->disabledFont_.get());
    }
}

TFont* TSeActiveObject::GetFont() {
    // Unlike TSeActiveBitmap, pressed counts as active for the font here.
    return AnyOf(state_, {ssHot, ssPressed, ssFocused}) ? activeFont_.get() : TSeSkinObject::GetFont();
}

// Draws as a plain object with the colour and font swapped for the call.
template <class O>
void DrawSwapped(O& object, TColor color, TFont* font, TCanvas& canvas, const TRect& clip,
                 void (O::*plain)(TCanvas&, const TRect&)) {
    // The colour and a copy of the current font are saved, and undo puts them back after the plain
    // drawing, so the swap lasts only for this call.
    const TColor ownColor = object.GetColor();
    TFont ownFont;
    ownFont.Assign(object.Font());
    Restore undo([&] {
        object.SetColor(ownColor);
        object.SetFont(&ownFont);
    });
    object.SetColor(color);
    object.SetFont(font);
    (object.*plain)(canvas, clip);
}

void TSeActiveObject::Draw(TCanvas& canvas, const TRect& clip) {
    if (GetWidth() <= 0 || GetHeight() <= 0) return;
    // Active, hot, pressed and focused objects use activeColor_ and activeFont_.
    if (active_ || AnyOf(state_, {ssHot, ssPressed, ssFocused})) {
        DrawSwapped<TSeSkinObject>(*this, activeColor_, activeFont_.get(), canvas, clip,
                                   &TSeActiveObject::DrawPlain);
    } else if (state_ == ssDisabled) {
        // Disabled keeps its own colour and changes only the font.
        DrawSwapped<TSeSkinObject>(*this, GetColor(), disabledFont_.get(), canvas, clip,
                                   &TSeActiveObject::DrawPlain);
    } else {
        DrawPlain(canvas, clip);
    }
}

namespace {
void ShiftFontHue(TFont* font, int amount) {
    font->SetColor(teColorToColor(ChangeHue(teColor(font->Color(), 255), amount)));
}
void ShiftFontBrightness(TFont* font, int amount) {
    font->SetColor(teColorToColor(ChangeBrightness(teColor(font->Color(), 255), amount)));
}
TColor ShiftHue(TColor c, int amount) {
    // clNone is kept as it is, so "no colour" survives hue and brightness shifts. The font
    // versions above do not check for clNone.
    return c == clNone ? c : teColorToColor(ChangeHue(teColor(c, 255), amount));
}
TColor ShiftBrightness(TColor c, int amount) {
    return c == clNone ? c : teColorToColor(ChangeBrightness(teColor(c, 255), amount));
}
}  // namespace

// The base colours shift first, then the active colour and both extra fonts by the same amount.
void TSeActiveObject::ChangeHue(int amount) {
    TSeSkinObject::ChangeHue(amount);
    activeColor_ = ShiftHue(activeColor_, amount);
    ShiftFontHue(activeFont_.get(), amount);
    ShiftFontHue(disabledFont_.get(), amount);
}

void TSeActiveObject::ChangeBrightness(int amount) {
    TSeSkinObject::ChangeBrightness(amount);
    activeColor_ = ShiftBrightness(activeColor_, amount);
    ShiftFontBrightness(activeFont_.get(), amount);
    ShiftFontBrightness(disabledFont_.get(), amount);
}

// Charset changes reach the base font and the active font.
void TSeActiveObject::SetCharset(TFontCharset charset) {
    TSeSkinObject::SetCharset(charset);
    activeFont_->SetCharset(charset);
}

// ---- TSeTextObject --------------------------------------------------------------

TSeTextObject::TSeTextObject(TComponent* owner) : TSeSkinObject(owner) {
    // One font per state: hot, focused, pressed, disabled.
    for (auto& f : fonts_) f = NewSkinFont();
}

void TSeTextObject::Assign(TPersistent* source) {
    TSeSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeTextObject*>(source); src && src != this) {
        for (size_t i = 0; i < fonts_.size(); ++i) CopyFont(fonts_[i].get(), src->fonts_[i].get());
    }
}

// Null means "no state font", and callers then fall back to the base font or the plain drawing.
TFont* TSeTextObject::StateFont() {
    switch (state_) {
        case ssHot: return FontHot();
        case ssPressed: return FontPressed();
        case ssFocused: return FontFocused();
        case ssDisabled: return FontDisabled();
        default: return nullptr;
    }
}

TFont* TSeTextObject::GetFont() {
    TFont* f = StateFont();
    return f ? f : TSeSkinObject::GetFont();
}

void TSeTextObject::Draw(TCanvas& canvas, const TRect& clip) {
    if (GetWidth() <= 0 || GetHeight() <= 0) return;
    // A state font is swapped in with the object's own colour, so only the text changes.
    if (TFont* f = StateFont()) {
        DrawSwapped<TSeSkinObject>(*this, GetColor(), f, canvas, clip, &TSeTextObject::DrawPlain);
    } else {
        DrawPlain(canvas, clip);
    }
}

void TSeTextObject::ChangeHue(int amount) {
    TSeSkinObject::ChangeHue(amount);
    // Every state font shifts by the same amount as the base colours.
    for (auto& f : fonts_) ShiftFontHue(f.get(), amount);
}

void TSeTextObject::ChangeBrightness(int amount) {
    TSeSkinObject::ChangeBrightness(amount);
    for (auto& f : fonts_) ShiftFontBrightness(f.get(), amount);
}

void TSeTextObject::SetCharset(TFontCharset charset) {
    TSeSkinObject::SetCharset(charset);
    for (auto& f : fonts_) f->SetCharset(charset);
}

// ---- TSeLinkSkinObject ----------------------------------------------------------

void TSeLinkSkinObject::Assign(TPersistent* source) {
    TSeSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeLinkSkinObject*>(source)) linkControl_ = src->linkControl_;
}

void TSeLinkSkinObject::Draw(TCanvas& canvas, const TRect& clip) {
    (void)clip;
    // The object draws only in design state, as a white box outlined in black that names the
    // linked control; at run time it paints nothing.
    if (state_ != ssDesign || GetWidth() <= 0 || GetHeight() <= 0) return;
    TRect r = GetBoundsRect();
    FillRect(canvas, r, clWhite);
    DrawRect(canvas, r, clBlack);
    TFont font;
    font.SetName("Arial");
    font.SetStyle(TFontStyles{fsItalic});
    font.SetColor(clBlack);
    canvas.SetFont(&font);
    // linkControl_ is treated as UTF-8 text.
    const WideString text = StringToWideString(CP_UTF8, linkControl_);
    DrawText(canvas, text, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// ---- TSeBitmapSkinObject --------------------------------------------------------

TSeBitmapSkinObject::TSeBitmapSkinObject(TComponent* owner) : TSeSkinObject(owner), bitmap_(NewLink()) {}

void TSeBitmapSkinObject::Assign(TPersistent* source) {
    TSeSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeBitmapSkinObject*>(source); src && src != this) {
        CopyLink(bitmap_, src->bitmap_);
        tileStyle_ = src->tileStyle_;
    }
}

// The main link and every subclass link are bound without margins, so masked-flag checking gets an
// empty margin rectangle.
void TSeBitmapSkinObject::BindLink(std::unique_ptr<TteBitmapLink>& link) {
    BindToList(GetBitmaps(), link, TRect{});
}

void TSeBitmapSkinObject::AfterLoad() {
    TSeSkinObject::AfterLoad();
    BindLink(bitmap_);
}

void TSeBitmapSkinObject::DrawWith(TteBitmapLink* link, const std::function<void()>& draw) {
    SwapLink(bitmap_, link, draw);
}

void TSeBitmapSkinObject::Draw(TCanvas& canvas, const TRect& clip) {
    (void)clip;
    // The guard comes before the dereference below, so Bitmap is never null there.
    if (!Assigned(bitmap_.get()) || GetWidth() <= 0 || GetHeight() <= 0) return;
    TteBitmap& image = *bitmap_->Bitmap;
    const bool wasTransparent = image.Transparent;
    Restore undo([&] { image.Transparent = wasTransparent; });
    image.Transparent = bitmap_->Masked;
    const TRect b = GetBoundsRect();
    const TRect s = bitmap_->Rect();
    // Only tile, stretch and centre draw the picture; axis-centred styles draw nothing but the
    // text.
    switch (tileStyle_) {
        // Tiling covers the whole bounds, whatever the clip.
        case tsTile: image.Tile(canvas.Handle(), b, s); break;
        case tsStretch: image.Draw(canvas.Handle(), b, s); break;
        case tsCenter: {
            const TRect c = Centred(s.Width(), s.Height(), b);
            image.Draw(canvas.Handle(), c.left, c.top, s);
            break;
        }
        default: break;
    }
    // Only the text follows the picture; children are not drawn here.
    DrawObjectText(canvas);
}

HRGN TSeBitmapSkinObject::CreateRegion() {
    if (!Assigned(bitmap_.get()) || GetWidth() <= 0 || GetHeight() <= 0) return nullptr;
    // Unlike TSeBitmapObject, there is no masked check: every non-client object traces its
    // drawing.
    if (GetKind() == skClient) return CreateRectRgnIndirect(GetBoundsRect());
    return RegionFromDrawing(*this);
}

// ---- TSeFormBitmapSkinObject ----------------------------------------------------

TSeFormBitmapSkinObject::TSeFormBitmapSkinObject(TComponent* owner)
    : TSeBitmapSkinObject(owner), inactiveBitmap_(NewLink()) {}

void TSeFormBitmapSkinObject::Assign(TPersistent* source) {
    TSeBitmapSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeFormBitmapSkinObject*>(source); src && src != this)
        CopyLink(inactiveBitmap_, src->inactiveBitmap_);
}

void TSeFormBitmapSkinObject::AfterLoad() {
    TSeBitmapSkinObject::AfterLoad();
    BindLink(inactiveBitmap_);
}

void TSeFormBitmapSkinObject::Draw(TCanvas& canvas, const TRect& clip) {
    // The inactive picture replaces the main one only when the window is not active and the
    // picture is assigned.
    if (!active_ && Assigned(inactiveBitmap_.get())) {
        DrawWith(inactiveBitmap_.get(), [&] { TSeBitmapSkinObject::Draw(canvas, clip); });
    } else {
        TSeBitmapSkinObject::Draw(canvas, clip);
    }
}

// ---- TSeSysButtonSkinObject -----------------------------------------------------

TSeSysButtonSkinObject::TSeSysButtonSkinObject(TComponent* owner)
    : TSeBitmapSkinObject(owner), bitmapHover_(NewLink()), bitmapDown_(NewLink()) {
    // Every system button starts as skSysButton.
    SetKind(skSysButton);
}

void TSeSysButtonSkinObject::Assign(TPersistent* source) {
    TSeBitmapSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeSysButtonSkinObject*>(source); src && src != this) {
        action_ = src->action_;
        CopyLink(bitmapHover_, src->bitmapHover_);
        CopyLink(bitmapDown_, src->bitmapDown_);
        rollPanel_ = src->rollPanel_;
    }
}

void TSeSysButtonSkinObject::SetState(TSeState state) {
    TSeBitmapSkinObject::SetState(state);
    FollowState(Visible, action_, state);
}

void TSeSysButtonSkinObject::SetSysButtons(TteWindowButtons buttons) {
    TSeBitmapSkinObject::SetSysButtons(buttons);
    FollowButtons(Visible, action_, state_, buttons);
}

void TSeSysButtonSkinObject::AfterLoad() {
    TSeBitmapSkinObject::AfterLoad();
    BindLink(bitmapHover_);
    BindLink(bitmapDown_);
}

void TSeSysButtonSkinObject::Draw(TCanvas& canvas, const TRect& clip) {
    if (GetWidth() <= 0 || GetHeight() <= 0) return;
    if (action_ == sbaSysMenu) {
        DrawSysMenuIcon(canvas, GetBoundsRect(), GetParentControl());
        return;
    }
    // Hover and down swap in their pictures, and a missing one falls back to the main bitmap.
    // There is no active-window handling here, unlike TSeSystemButton.
    switch (ButtonState) {
        case sbsHover: DrawWith(bitmapHover_.get(), [&] { TSeBitmapSkinObject::Draw(canvas, clip); }); break;
        case sbsDown: DrawWith(bitmapDown_.get(), [&] { TSeBitmapSkinObject::Draw(canvas, clip); }); break;
        default: TSeBitmapSkinObject::Draw(canvas, clip); break;
    }
}

// ---- TSeActiveSkinObject --------------------------------------------------------

TSeActiveSkinObject::TSeActiveSkinObject(TComponent* owner)
    : TSeSkinObject(owner), activeFont_(NewSkinFont()) {}

void TSeActiveSkinObject::Assign(TPersistent* source) {
    TSeSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeActiveSkinObject*>(source); src && src != this) {
        activeColor_ = src->activeColor_;
        CopyFont(activeFont_.get(), src->activeFont_.get());
    }
}

void TSeActiveSkinObject::Draw(TCanvas& canvas, const TRect& clip) {
    if (GetWidth() <= 0 || GetHeight() <= 0) return;
    // Only focused and hot switch colour and font; pressed draws plain.
    if (AnyOf(state_, {ssFocused, ssHot})) {
        DrawSwapped<TSeSkinObject>(*this, activeColor_, activeFont_.get(), canvas, clip,
                                   &TSeActiveSkinObject::DrawPlain);
    } else {
        DrawPlain(canvas, clip);
    }
}

void TSeActiveSkinObject::ChangeHue(int amount) {
    TSeSkinObject::ChangeHue(amount);
    activeColor_ = ShiftHue(activeColor_, amount);
    ShiftFontHue(activeFont_.get(), amount);
}

void TSeActiveSkinObject::ChangeBrightness(int amount) {
    TSeSkinObject::ChangeBrightness(amount);
    activeColor_ = ShiftBrightness(activeColor_, amount);
    ShiftFontBrightness(activeFont_.get(), amount);
}

// ---- TSeColorButtonObject -------------------------------------------------------

TSeColorButtonObject::TSeColorButtonObject(TComponent* owner) : TSeSkinObject(owner) {
    for (auto& f : fonts_) f = NewSkinFont();
}

void TSeColorButtonObject::Assign(TPersistent* source) {
    TSeSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeColorButtonObject*>(source); src && src != this) {
        // All state colours are copied at once; the fonts are copied one by one, since each is an
        // owned object.
        colors_ = src->colors_;
        for (size_t i = 0; i < fonts_.size(); ++i) CopyFont(fonts_[i].get(), src->fonts_[i].get());
    }
}

void TSeColorButtonObject::Draw(TCanvas& canvas, const TRect& clip) {
    // A size below 1 means no area; this is the same test as <= 0 elsewhere.
    if (GetWidth() < 1 || GetHeight() < 1) return;
    int i = -1;
    // The indices follow the order of kNames in DeclareColorButtonObject: Hot 0, Pressed 1,
    // Focused 2, Disabled 3.
    switch (state_) {
        case ssHot: i = 0; break;
        case ssPressed: i = 1; break;
        case ssFocused: i = 2; break;
        case ssDisabled: i = 3; break;
        default: break;
    }
    if (i < 0) {
        DrawPlain(canvas, clip);
    } else {
        DrawSwapped<TSeSkinObject>(*this, colors_[static_cast<size_t>(i)],
                                   fonts_[static_cast<size_t>(i)].get(), canvas, clip,
                                   &TSeColorButtonObject::DrawPlain);
    }
}

// ---- TSeBitmapBoxObject family --------------------------------------------------

void TSeBitmapBoxObject::Assign(TPersistent* source) {
    TSeBitmapSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeBitmapBoxObject*>(source)) borderTileStyle_ = src->borderTileStyle_;
}

void TSeBitmapBoxObject::Draw(TCanvas& canvas, const TRect& clip) {
    if (!Assigned(bitmap_.get()) || GetWidth() <= 0 || GetHeight() <= 0) return;
    DrawBox(canvas, clip);
}

// Like the nine-part path of TSeBitmapObject, but the frame is always the whole object, and
// axis-centred styles draw nothing.
void TSeBitmapBoxObject::DrawBox(TCanvas& canvas, const TRect& clip) {
    const TRect s = bitmap_->Rect();
    const TRect margins = DrawnMargins(*this, s);
    const int ml = margins.left, mt = margins.top, mr = margins.right, mb = margins.bottom;
    // With no margins, the plain bitmap skin drawing is used, with its three styles.
    if (ml == 0 && mt == 0 && mr == 0 && mb == 0) {
        TSeBitmapSkinObject::Draw(canvas, clip);
        return;
    }
    TteBitmap& image = *bitmap_->Bitmap;
    const bool wasTransparent = image.Transparent;
    Restore undo([&] { image.Transparent = wasTransparent; });
    image.Transparent = bitmap_->Masked;
    // Pieces are laid out with the object at 0,0 and shifted by x and y.
    const int w = GetWidth(), h = GetHeight(), x = GetLeft(), y = GetTop();
    HDC dc = canvas.Handle();
    const TPoint origin{x, y};
    const auto piece = [&](const TRect& dst, const TRect& src, TscTileStyle style) {
        DrawPiece(image, dc, Moved(dst, x, y), src, style, origin, false);
    };
    // Centre piece in GetTileStyle(). For a 100×40 object, picture 0,0,30,30 and margins 5, the
    // destination is 5,5,95,35 and the source is 5,5,25,25.
    piece(TRect{ml, mt, w - mr, h - mb}, TRect{s.left + ml, s.top + mt, s.right - mr, s.bottom - mb},
          GetTileStyle());
    // The edges span between the corners in borderTileStyle_, all under the same mask flag as the
    // centre.
    piece(TRect{ml, 0, w - mr, mt}, TRect{s.left + ml, s.top, s.right - mr, s.top + mt}, borderTileStyle_);
    piece(TRect{ml, h - mb, w - mr, h}, TRect{s.left + ml, s.bottom - mb, s.right - mr, s.bottom},
          borderTileStyle_);
    piece(TRect{0, mt, ml, h - mb}, TRect{s.left, s.top + mt, s.left + ml, s.bottom - mb}, borderTileStyle_);
    piece(TRect{w - mr, mt, w, h - mb}, TRect{s.right - mr, s.top + mt, s.right, s.bottom - mb},
          borderTileStyle_);
    const auto corner = [&](int cx, int cy, const TRect& src) {
        // Corners are drawn unscaled at canvas positions; an empty source, from a zero margin, is
        // skipped.
        if (!src.IsEmpty()) image.Draw(dc, x + cx, y + cy, src);
    };
    corner(0, 0, TRect{s.left, s.top, s.left + ml, s.top + mt});
    corner(w - mr, 0, TRect{s.right - mr, s.top, s.right, s.top + mt});
    corner(0, h - mb, TRect{s.left, s.bottom - mb, s.left + ml, s.bottom});
    corner(w - mr, h - mb, TRect{s.right - mr, s.bottom - mb, s.right, s.bottom});
    DrawObjectText(canvas);
}

TSeActiveBitmapBoxObject::TSeActiveBitmapBoxObject(TComponent* owner)
    : TSeBitmapBoxObject(owner), focusedBitmap_(NewLink()) {}

void TSeActiveBitmapBoxObject::Assign(TPersistent* source) {
    TSeBitmapBoxObject::Assign(source);
    if (auto* src = dynamic_cast<TSeActiveBitmapBoxObject*>(source); src && src != this)
        CopyLink(focusedBitmap_, src->focusedBitmap_);
}

void TSeActiveBitmapBoxObject::AfterLoad() {
    TSeBitmapBoxObject::AfterLoad();
    BindLink(focusedBitmap_);
}

void TSeActiveBitmapBoxObject::Draw(TCanvas& canvas, const TRect& clip) {
    if (!Assigned(bitmap_.get()) || GetWidth() <= 0 || GetHeight() <= 0) return;
    // The focused picture is also used when the box is hot, but only if it is assigned.
    if (AnyOf(state_, {ssFocused, ssHot}) && Assigned(focusedBitmap_.get())) {
        // DrawBox reads bitmap_, so swapping the slot is enough to draw the focused picture as a
        // nine-part box.
        DrawWith(focusedBitmap_.get(), [&] { DrawBox(canvas, clip); });
    } else {
        DrawBox(canvas, clip);
    }
}

TSeButtonBitmapBoxObject::TSeButtonBitmapBoxObject(TComponent* owner) : TSeBitmapBoxObject(owner) {
    // Each of the state link slots gets its own empty link before loading.
    for (auto& l : links_) l = NewLink();
}

void TSeButtonBitmapBoxObject::Assign(TPersistent* source) {
    TSeBitmapBoxObject::Assign(source);
    if (auto* src = dynamic_cast<TSeButtonBitmapBoxObject*>(source); src && src != this) {
        for (size_t i = 0; i < links_.size(); ++i) CopyLink(links_[i], src->links_[i]);
    }
}

void TSeButtonBitmapBoxObject::AfterLoad() {
    TSeBitmapBoxObject::AfterLoad();
    for (auto& l : links_) BindLink(l);
}

void TSeButtonBitmapBoxObject::Draw(TCanvas& canvas, const TRect& clip) {
    if (!Assigned(bitmap_.get()) || GetWidth() <= 0 || GetHeight() <= 0) return;
    // Normal and any unlisted state keep the null link, which draws the main box.
    TteBitmapLink* link = nullptr;
    switch (state_) {
        case ssFocused: link = GetFocusedBitmap(); break;
        case ssHot: link = GetHotBitmap(); break;
        case ssDisabled: link = GetDisabledBitmap(); break;
        case ssPressed: link = GetPressedBitmap(); break;
        default: break;
    }
    DrawWith(link, [&] { DrawBox(canvas, clip); });
}

// ---- TSeRollPanelObject ---------------------------------------------------------

void TSeRollPanelObject::Assign(TPersistent* source) {
    TSeSkinObject::Assign(source);
    if (auto* src = dynamic_cast<TSeRollPanelObject*>(source)) {
        rollKind_ = src->rollKind_;
        rollValue_ = src->rollValue_;
    }
}

// Toggles between the rolled size rollValue_ and the size saved before rolling. Example with
// rkBottom: height 200 and rollValue_ 20 saves 200 and sets the height to 20; the next call finds
// 20 equal to rollValue_ and restores 200.
void TSeRollPanelObject::Roll() {
    // A panel without a parent is never resized.
    if (!Parent()) return;
    // Left and right rolls change the width; top and bottom rolls change the height.
    const bool horizontal = rollKind_ == rkLeft || rollKind_ == rkRight;
    const int extent = horizontal ? GetWidth() : GetHeight();
    int target;
    if (extent != rollValue_) {
        savedExtent_ = extent;
        target = rollValue_;
    } else {
        target = savedExtent_;
    }
    const TRect b = GetBoundsRect();
    switch (rollKind_) {
        // rkLeft and rkTop keep the right or bottom edge fixed and move the opposite one. rkRight
        // and rkBottom keep the left or top edge fixed.
        case rkLeft: SetBoundsRect(TRect{b.right - target, b.top, b.right, b.bottom}); break;
        case rkTop: SetBoundsRect(TRect{b.left, b.bottom - target, b.right, b.bottom}); break;
        case rkRight: SetWidth(target); break;
        case rkBottom: SetHeight(target); break;
    }
    // Called after every roll, once the bounds have changed.
    OwnerUpdate();
}

void TSeRollPanelObject::OwnerUpdate() {
    // Processes the application's pending messages before Roll returns; nothing is done when there
    // is no Application object.
    if (Application) Application->ProcessMessages();
}

}  // namespace tarvel
