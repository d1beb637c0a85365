/*
 * Implements a themed push button. It draws its face, caption and glyph through the current theme
 * when one defines the button's object, and otherwise draws a classic sunken or raised frame
 * itself. The glyph comes from the button's own bitmap, an image list or the linked action's
 * images. A stock kind fills in the caption, modal result, default flag and a generated two-cell
 * glyph. Mouse and space-key handling track a pressed flag, and Click sets the form's modal result
 * or closes it. Hover changes can cross-fade through the transitions object, using before and
 * after pictures painted by PaintInto.
 */
#include "skin/controls/te_controls_button.h"

#include <array>
#include <cmath>

#include "platform/classlib/Forms.h"
#include "skin/controls/te_controls_transition.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

// Length of the hover cross-fade in milliseconds, passed to the transitions Start call in
// FadeHover.
constexpr int kHoverFadeMs = 100;
// Effect name handed to the transitions object for every hover fade.
constexpr const char* kHoverEffect = "[ FADE ] - Fade";

// One row per kind, indexed by the kind's value, giving the caption, the modal result and whether
// the kind makes the button default; SetKind copies all three.
const std::array<TTeButtonKindInfo, 11> KindTable = {{
    {"", mrNone, false},
    {"OK", mrOk, true},
    {"Cancel", mrCancel, false},
    {"&Help", mrNone, false},
    {"&Yes", mrYes, true},
    {"&No", mrNo, false},
    {"&Close", mrNone, false},
    {"Abort", mrAbort, false},
    {"&Retry", mrRetry, false},
    {"&Ignore", mrIgnore, false},
    {"&All", mrAll, false},
}};

// Plain pointers: freed by the control library's end, never at exit, when
// the drawing objects they stand on may be gone.
std::array<TBitmap*, 11> KindGlyphs{};

// Our own stock pictures: a coloured mark in the normal cell, the same mark
// in grey in the disabled cell, on the magenta key.
std::unique_ptr<TBitmap> MakeKindGlyph(TBitBtnKind kind) {
    // Mark colour per kind, indexed like KindTable; only cell 0 uses it, and cell 1 is always
    // grey.
    static const TColor marks[11] = {clNone,   clGreen, clRed,  clBlue,  clGreen, clRed,
                                     clMaroon, clRed,   clNavy, clOlive, clTeal};
    // Two 16x16 cells side by side: the normal and disabled pictures that SetKind's numGlyphs_ of
    // 2 selects between.
    auto glyph = std::make_unique<TBitmap>(32, 16);
    TCanvas& c = *glyph->Canvas();
    // The whole bitmap starts as the key colour, so the bottom-left pixel (0,15), which lies
    // outside both marks, holds the key that PaintGlyph reads with BottomLeft.
    FillRect(c, TRect{0, 0, 32, 16}, TColor(kImageGlyphKey));
    for (int cell = 0; cell < 2; ++cell) {
        const TColor mark = cell == 0 ? marks[kind] : clGray;
        // An 8x8 square inset 4 pixels in each cell: x 4..12 in cell 0 and x 20..28 in cell 1, y
        // 4..12 in both.
        FillRect(c, TRect{cell * 16 + 4, 4, cell * 16 + 12, 12}, mark);
    }
    return glyph;
}

// Key colour of a glyph: its bottom-left pixel.
uint32_t BottomLeft(const TteBitmap& b) { return b.GetPixel(0, b.Height() - 1) & 0xFFFFFF; }

// Maps a colour to a grey byte through its HSL lightness. The plain look spans 0..255. The
// disabled look squeezes lightness into a light band: lightness 0 gives 160 and lightness 1 gives
// 210.
uint8_t GreyLevel(uint32_t rgb, bool disabledLook) {
    float h = 0, s = 0, l = 0;
    // The opaque alpha bit is added because the stored colour has had its alpha masked off.
    RGBtoHSL(0xFF000000 | rgb, h, s, l);
    return disabledLook ? static_cast<uint8_t>((std::lround(l * 50) + 160) % 256)
                        : static_cast<uint8_t>(std::lround(l * 255));
}

}  // namespace

const TTeButtonKindInfo& ButtonKindInfo(TBitBtnKind kind) { return KindTable[kind]; }

// Builds each stock glyph on first use and keeps it in KindGlyphs, so every button of a kind
// shares one bitmap until DoneButtonGlyphs; bkCustom has no stock glyph.
TBitmap* ButtonKindGlyph(TBitBtnKind kind) {
    if (kind == bkCustom) return nullptr;
    if (!KindGlyphs[kind]) KindGlyphs[kind] = MakeKindGlyph(kind).release();
    return KindGlyphs[kind];
}

// Cuts cell number cell out of a strip of equal cells laid left to right and rewrites its colours.
// Key-coloured pixels are left transparent, and the rest pass through the colour map, then the
// grey step, then the disabled grey step, in that order. When both grey flags are set, the
// disabled step works on the already grey value.
void MakeGlyphFace(const TteBitmap& whole, uint32_t key, int cell, TSize size, const GlyphFaceRules& rules,
                   TteBitmap& face) {
    face.SetSize(size.cx, size.cy);
    // Starting from teKeyColor with Transparent set means every skipped key pixel stays
    // see-through in the face.
    face.Clear(teKeyColor);
    face.Transparent = true;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            // Alpha is masked so the comparison with the 24-bit key looks at colour alone.
            uint32_t rgb = whole.GetPixel(cell * size.cx + x, y) & 0xFFFFFF;
            if (rgb == key) continue;
            if (rules.colors) rgb = MapButtonColor(rgb, *rules.colors);
            if (rules.grey) {
                const uint32_t v = GreyLevel(rgb, false);
                rgb = v << 16 | v << 8 | v;
            }
            if (rules.disabledGrey) {
                const uint32_t v = GreyLevel(rgb, true);
                rgb = v << 16 | v << 8 | v;
            }
            face.SetPixel(x, y, 0xFF000000 | rgb);
        }
}

// Renders one image-list entry onto a kImageGlyphKey background, so the image's empty areas come
// out in the key that PaintGlyph removes for images.
void ImageGlyph(TCustomImageList& images, int index, TBitmap& into) {
    into.SetSize(images.Width(), images.Height());
    FillRect(*into.Canvas(), TRect{0, 0, images.Width(), images.Height()}, TColor(kImageGlyphKey));
    images.Draw(into.Canvas(), 0, 0, index);
}

// Deletes the shared kind glyphs and nulls each slot, so a later ButtonKindGlyph call would build
// them again.
void DoneButtonGlyphs() {
    for (TBitmap*& g : KindGlyphs) delete std::exchange(g, nullptr);
}

void TTeButton::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeButton::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeButton::SNMLinkChanged>(SNM_LINKCHANGED);
    t.Add<&TTeButton::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.Add<&TTeButton::CMDialogKey>(CM_DIALOGKEY);
    t.Add<&TTeButton::CMDialogChar>(CM_DIALOGCHAR);
    t.Add<&TTeButton::CMFocusChanged>(CM_FOCUSCHANGED);
    t.Add<&TTeButton::CMTextChanged>(CM_TEXTCHANGED);
}

// The button owns its font options, its glyph and the working bitmap that image-list glyphs are
// rendered into.
TTeButton::TTeButton(TComponent* owner)
    : TTeControl(owner),
      TTeThemeLinked(this),
      fontOptions_(std::make_unique<TTeFontOptions>()),
      glyph_(std::make_unique<TBitmap>()),
      working_(std::make_unique<TBitmap>()) {
    ControlStyle = {csCaptureMouse, csSetCaption, csDoubleClicks, csActionClient};
    SetColor(clBtnFace);
    SetPerformance(qvpDoubleBuffer);
    SetTabStop(true);
    SetParentFont(true);
    // Default size is 75x25, keeping the current position.
    SetBounds(Left(), Top(), 75, 25);
    // Options are set while designing or loading; a change shows at once
    // only in the designer.
    fontOptions_->OnChange = [this](TObject*) {
        if (ComponentState().Contains(csDesigning)) Repaint();
    };
    // Form data and a loaded file change the glyph in place.
    glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
    AddThemeNotification(this);
    // A transitions slot is reserved for this button's fades for its whole life, when a
    // transitions object exists.
    if (TteTransitions* fx = Transitions()) reservedSlot_ = fx->ReserveIndex();
}

TTeButton::~TTeButton() {
    RemoveThemeNotification(this);
    // Fades are stopped while the destructor body runs, before the before_ and after_ pictures
    // they read are destroyed with the members.
    StopFade();
    // Only the slot this button reserved goes back; the one a fade ran in
    // may belong to nobody or to another control.
    if (TteTransitions* fx = Transitions(); fx && reservedSlot_ >= 0) fx->ReleaseReserved(reservedSlot_);
}

// ---- properties ---------------------------------------------------------------------------

void TTeButton::Repaint() { Invalidate(); }

void TTeButton::SetAlignment(TAlignment value) {
    alignment_ = value;
    Repaint();
}
void TTeButton::SetBlackAndWhiteGlyph(bool value) {
    blackAndWhiteGlyph_ = value;
    Repaint();
}
void TTeButton::SetLayout(TButtonLayout value) {
    layout_ = value;
    Repaint();
}
void TTeButton::SetNumGlyphs(int value) {
    // Out-of-range cell counts are clamped, so 0 becomes 1 and 6 becomes 4.
    numGlyphs_ = std::clamp(value, 1, 4);
    Repaint();
}
void TTeButton::SetSpacing(int value) {
    spacing_ = value;
    Repaint();
}
void TTeButton::SetTransparent(bool value) {
    transparent_ = value;
    Repaint();
}
void TTeButton::SetWordWrap(bool value) {
    wordWrap_ = value;
    Repaint();
}

// caption_ keeps the wide text, and SetText stores the UTF-8 form that CMTextChanged reads back.
void TTeButton::SetCaption(const WideString& value) {
    if (value == caption_) return;
    caption_ = value;
    SetText(WideToUtf8(value));
    Repaint();
}

// Keeps caption_ in step when the text is changed by some other route than SetCaption.
void TTeButton::CMTextChanged(TMessage&) {
    caption_ = Utf8ToWide(Text());
    Repaint();
}

// Asks the parent form to resend CM_FOCUSCHANGED with its active control, so CMFocusChanged
// recomputes activeDefault_ at once instead of waiting for the next focus move.
void TTeButton::SetDefault(bool value) {
    default_ = value;
    if (HandleAllocated())
        if (TCustomForm* form = GetParentForm(this))
            form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
    Repaint();
}

void TTeButton::SetGlyph(TBitmap* value) {
    // Assign copies the bitmap into glyph_, which fires its OnChange and so reaches GlyphChanged.
    glyph_->Assign(value);  // its change handler counts the cells
}

// Guesses the cell count from the glyph's shape when the width is a whole multiple of the height.
// 64x16 gives 4 and 48x16 gives 3, while 80x16 gives 1 because 5 cells is too many. A 50x16 or
// empty glyph leaves numGlyphs_ as it was.
void TTeButton::GlyphChanged() {
    const int w = glyph_->Empty() ? 0 : glyph_->Width(), h = glyph_->Empty() ? 0 : glyph_->Height();
    if (h != 0 && w % h == 0) numGlyphs_ = w / h < 5 ? w / h : 1;
    Repaint();
}

void TTeButton::SetImageIndex(int value) {
    imageIndex_ = value;
    Repaint();
}

// Free notification moves from the old list to the new one, so Notification can clear images_ if
// the list is destroyed.
void TTeButton::SetImages(TCustomImageList* value) {
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    if (images_) images_->FreeNotification(this);
    Repaint();
}

// Glyph itself stands in for its copy: nothing draws into the working glyph.
TBitmap* TTeButton::WorkingGlyph() {
    // Sources are tried in order: the button's own glyph, then images_ at imageIndex_, then the
    // action's list at its image index. An index counts only when it lies within [0, Count), and
    // nullptr means no glyph.
    if (!glyph_->Empty()) return glyph_.get();
    TCustomImageList* images = images_;
    int index = imageIndex_;
    if (!images || index < 0 || index >= images->Count()) {
        auto* action = dynamic_cast<TCustomAction*>(Action());
        if (!action) return nullptr;
        images = action->Images();
        index = action->ImageIndex();
        if (!images || index < 0 || index >= images->Count()) return nullptr;
    }
    // Image glyphs are re-rendered into working_ on every call, so a changed image list shows on
    // the next paint.
    ImageGlyph(*images, index, *working_);
    return working_.get();
}

void TTeButton::SetKind(TBitBtnKind value) {
    if (value == kind_) return;
    // bkCustom changes nothing but the recorded kind, leaving caption, result and glyph as they
    // are.
    if (value != bkCustom) {
        const TTeButtonKindInfo& info = KindTable[value];
        // Through the setter, so that the form's focus decides at once whether it looks default.
        SetDefault(info.Default);
        // While loading, a caption already read from form data wins over the kind's stock caption.
        if (!(ComponentState().Contains(csLoading) && !caption_.empty()))
            SetCaption(Utf8ToWide(info.Caption));
        modalResult_ = info.Result;
        // The stock glyph is copied into glyph_, so it is keyed by its bottom-left pixel like any
        // own glyph.
        SetGlyph(ButtonKindGlyph(value));
        numGlyphs_ = 2;
    }
    kind_ = value;
    Repaint();
}

void TTeButton::Loaded() {
    TTeControl::Loaded();
    // Action properties are applied once loading ends, except in the designer.
    if (TBasicAction* action = Action(); action && !ComponentState().Contains(csDesigning))
        ActionChange(action, true);
    FollowThemeLink(false);
}

void TTeButton::ActionChange(TObject* sender, bool checkDefaults) {
    TTeControl::ActionChange(sender, checkDefaults);
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    // The action's caption and execute handler replace the button's, including any OnClick set
    // before.
    SetCaption(Utf8ToWide(action->Caption()));
    OnClick = action->OnExecute;
    // The action's image may have changed.
    Invalidate();
}

void TTeButton::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
    // A destroyed image list is dropped so WorkingGlyph never reaches it.
    if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}

// ---- theme messages -----------------------------------------------------------------------

void TTeButton::SNMThemeMessage(TMessage& m) {
    // On a theme change or apply, the button repaints and also takes the bounds the theme gives
    // its object, if those are not empty; release and system changes only repaint.
    switch (m.WParam) {
        case tmChanged:
        case tmApply:
            Repaint();
            if (TteTheme* theme = Theme()) {
                const TRect bounds = theme->GetBounds(themeObject_);
                if (!bounds.IsEmpty()) SetBoundsRect(bounds);
            }
            break;
        case tmReleased:
        case tmSystemChanged: Repaint(); break;
        default: break;
    }
}

void TTeButton::SNMLinkChanged(TMessage& m) {
    if (IsOwnLinkMessage(m)) FollowThemeLink(true);
}

void TTeButton::CMEnabledChanged(TMessage& m) {
    // The inherited handler runs first, so Enabled() already has its new value when the repaint
    // happens.
    DispatchFrom(inherited::StaticClass(), m);
    Repaint();
}

// ---- state --------------------------------------------------------------------------------

bool TTeButton::Themed() { return IsObjectDefined(kbscButton, themeObject_, themeLink_) && Theme(); }

// The face look is chosen by priority: disabled, pressed, hot, focused, default, then normal. A
// focused default button therefore shows the focused look.
TteButtonDrawState TTeButton::FaceState() {
    if (!Enabled()) return kbdsDisabled;
    if (pressed_ == 1) return kbdsPressed;
    if (IsHot()) return kbdsHot;
    if (IsFocused()) return kbdsFocused;
    if (activeDefault_) return kbdsDefault;
    return kbdsNormal;
}

// The default look has no text of its own.
TteButtonDrawState TTeButton::TextState() {
    const TteButtonDrawState face = FaceState();
    return face == kbdsDefault ? kbdsNormal : face;
}

// Starts from PaintFont. When themed, the theme's font for the current state replaces it if the
// theme has one, and the default state uses the normal text font. The font options are applied
// last in every case.
void TTeButton::SelectTextFont(TCanvas& canvas, bool forText) {
    canvas.Font()->Assign(PaintFont());
    if (Themed()) {
        const TteButtonDrawState state = forText ? TextState() : FaceState();
        TteThemeFont index = ktfButtonTextNormal;
        switch (state) {
            case kbdsDisabled: index = ktfButtonTextDisabled; break;
            case kbdsPressed: index = ktfButtonTextPressed; break;
            case kbdsHot: index = ktfButtonTextHot; break;
            case kbdsFocused: index = ktfButtonTextFocused; break;
            default: break;
        }
        if (TFont* font = Theme()->Fonts()->GetFontForObject(index, themeObject_))
            canvas.Font()->Assign(font);
    }
    fontOptions_->ApplyOptions(canvas.Font());
}

// ---- layout -------------------------------------------------------------------------------

TSize TTeButton::GlyphSize() {
    TBitmap* g = WorkingGlyph();
    // Cell width is the glyph width divided by the cell count; a 64x16 glyph with 4 cells gives
    // 16x16.
    return g ? TSize{g->Width() / numGlyphs_, g->Height()} : TSize{0, 0};
}

// Measures the caption on a throwaway 1x1 bitmap so the control's own canvas is untouched. Without
// word wrap the rect is the text extent, widened by an ampersand's width when the caption has no
// '&'. A glyph extends it along the layout direction by its size plus spacing, and the rect is
// never smaller than the glyph. For example, text 40x13 plus an ampersand of 6, with a 16x16 glyph
// on the left and spacing 4, gives 66 by 16.
TRect TTeButton::GetLayoutRect() {
    TteBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas& c = *scratch.GetCanvas();
    SelectTextFont(c, false);
    const TSize g = GlyphSize();
    // With word wrap the text may fill the button less a 10-pixel margin and the glyph's band.
    TRect r = wordWrap_ ? TRect{0, 0, Width() - 10 - spacing_ - g.cx, Height() - 10 - spacing_ - g.cy}
                        : TRect{0, 0, TextWidth(c, caption_, DT_NOPREFIX), TextHeight(c, caption_)};
    if (caption_.empty()) r.left += 2;
    if (caption_.find(u'&') == WideString::npos) r.right += TextWidth(c, u"&", DT_NOPREFIX);
    if (g.cx > 0 && g.cy > 0) {
        if (layout_ == blGlyphTop || layout_ == blGlyphBottom)
            r.bottom += g.cy + spacing_;
        else
            r.right += g.cx + spacing_;
        r.right = std::max(r.right, g.cx);
        r.bottom = std::max(r.bottom, g.cy);
    }
    const int bw = Width(), bh = Height();
    switch (alignment_) {
        // Left and right alignment keep a 4-pixel inset and centre vertically; any other alignment
        // value leaves the rect at the origin.
        case taLeftJustify: r.Offset(4, (bh - r.bottom) / 2); break;
        case taRightJustify: r.Offset(bw - r.right - 4, (bh - r.bottom) / 2); break;
        case taCenter: r = RectCenter(r, TRect{0, 0, bw, bh}); break;
    }
    // The pressed look shifts caption and glyph one pixel down and right together.
    if (pressed_ == 1) r.Offset(1, 1);
    return r;
}

// The caption gets what remains of the layout rect after the glyph's band and spacing are removed
// from the glyph's side; with no glyph it gets the whole rect.
TRect TTeButton::GetCaptionRect() {
    TRect r = GetLayoutRect();
    const TSize g = GlyphSize();
    if (g.cx == 0) return r;
    switch (layout_) {
        case blGlyphLeft: r.left += g.cx + spacing_; break;
        case blGlyphRight: r.right -= g.cx + spacing_; break;
        case blGlyphTop: r.top += g.cy + spacing_; break;
        case blGlyphBottom: r.bottom -= g.cy + spacing_; break;
    }
    return r;
}

// The glyph's band runs along the layout side and is the glyph's size plus spacing deep;
// PaintGlyph centres the glyph inside it.
TRect TTeButton::GetGlyphRect() {
    TRect r = GetLayoutRect();
    const TSize g = GlyphSize();
    switch (layout_) {
        case blGlyphLeft: r.right = r.left + g.cx + spacing_; break;
        case blGlyphRight: r.left = r.right - g.cx - spacing_; break;
        case blGlyphTop: r.bottom = r.top + g.cy + spacing_; break;
        case blGlyphBottom: r.top = r.bottom - g.cy - spacing_; break;
    }
    return r;
}

// ---- painting -----------------------------------------------------------------------------

void TTeButton::PaintBuffer() {
    TCanvas& c = *Canvas();
    // When themed, the theme decides whether the parent shows through; otherwise the Transparent
    // property does.
    const bool see = Themed() ? Theme()->IsButtonTransparent(kbscButton, themeObject_) : transparent_;
    if (see)
        DrawControlBackground(this, c);
    else
        TTeControl::PaintBuffer();
    // The glyph is painted after the text, so it lands on top where the two overlap.
    PaintFace();
    PainTText();
    PaintGlyph();
}

void TTeButton::PaintFace() {
    TCanvas& c = *Canvas();
    TRect r{0, 0, Width(), Height()};
    if (Themed()) {
        // A themed face covers the whole control for the current face state, and the classic frame
        // is skipped.
        Theme()->ButtonDraw(kbscButton, c, ButtonInfo(r, FaceState()), themeObject_);
        return;
    }
    r = GetBorderRect();
    const TRect border = r;
    // Focus or the default look adds a one-pixel black outer ring, and the face is drawn one pixel
    // further in.
    if (IsFocused() || activeDefault_) {
        DrawRect(c, r, clBlack);
        r = RectOffset(r, -1);
    }
    FillRect(c, r, Color());
    // Released: two bevel rings, a highlight and black outer ring and then a face-colour and
    // shadow inner ring. Pressed: a single flat shadow ring.
    if (pressed_ == 0) {
        DrawEdge(c, r, clBtnHighlight, clBlack);
        r = RectOffset(r, -1);
        DrawEdge(c, r, Color(), clBtnShadow);
    } else {
        DrawEdge(c, r, clBtnShadow, clBtnShadow);
    }
    // The focus rectangle sits 4 pixels inside the border rect.
    if (IsFocused()) DrawFocusRect(c, RectOffset(border, -4), clBtnShadow);
}

// Measures the caption with DT_CALCRECT inside the caption rect, then offsets it by dx and dy,
// half the spare width and height, to centre it.
void TTeButton::PainTText() {
    TCanvas& c = *Canvas();
    SelectTextFont(c, true);
    const TRect cap = GetCaptionRect();
    const unsigned wrap = wordWrap_ ? unsigned{DT_WORDBREAK} : 0u;
    const unsigned flags = DrawTextBiDiModeFlags(wrap);
    TRect t = wordWrap_ ? TRect{0, 0, cap.Width(), TextHeight(c, caption_)}
                        : TRect{0, 0, TextWidth(c, caption_), TextHeight(c, caption_)};
    DrawText(c, caption_, t, DT_CALCRECT | flags);
    const int dx = (cap.Width() - t.Width()) / 2, dy = (cap.Height() - t.Height()) / 2;
    if (Themed()) {
        // Themed text is centred in the caption rect for taCenter and otherwise placed against its
        // right edge, then moved into button coordinates.
        t.Offset(alignment_ == taCenter ? dx : cap.Width() - t.Width(), dy);
        t.Offset(cap.left, cap.top);
        Theme()->ButtonDrawText(kbscButton, c, ButtonInfo(t, TextState()),
                                TextInfo(t, caption_, flags | DT_CENTER), themeObject_);
        return;
    }
    t.Offset(dx + cap.left, dy + cap.top);
    const unsigned plain = DrawTextBiDiModeFlags(DT_CENTER | wrap);
    // Disabled classic text is embossed: a highlight copy one pixel down and right, then the text
    // itself in the shadow colour.
    if (!Enabled()) {
        TRect shadow = t;
        shadow.Offset(1, 1);
        c.Font()->SetColor(clBtnHighlight);
        DrawText(c, caption_, shadow, plain);
        c.Font()->SetColor(clBtnShadow);
    }
    DrawText(c, caption_, t, plain);
}

void TTeButton::PaintGlyph() {
    TBitmap* glyph = WorkingGlyph();
    if (!glyph) return;
    const TSize g = GlyphSize();
    const TRect area = GetGlyphRect();
    TRect r{0, 0, g.cx, g.cy};
    r = RectCenter(r, area);
    // Cell 0 is normal, cell 1 disabled when there are at least 2 cells, and pressed adds 2 when
    // there are at least 3. With 4 cells, pressed and enabled draws cell 2.
    int cell = 0;
    if (numGlyphs_ > 1 && !Enabled()) cell = 1;
    if (numGlyphs_ > 2 && pressed_ == 1) cell += 2;
    TteBitmap whole;
    whole.Assign(glyph);
    // A glyph of its own keys out its bottom-left colour; an image, magenta.
    const uint32_t key = glyph_->Empty() ? kImageGlyphKey : BottomLeft(whole);
    TteBitmap face;
    MakeGlyphFace(whole, key, cell, g,
                  {.grey = blackAndWhiteGlyph_ && !IsHot(), .disabledGrey = numGlyphs_ == 1 && !Enabled()},
                  face);
    if (Themed())
        Theme()->ButtonDrawGlyph(kbscButton, *Canvas(), ButtonInfo(r, FaceState()),
                                 GlyphInfo(r, &face, kgfaCenter), themeObject_);
    else
        face.Draw(*Canvas(), r.left, r.top);
}

// ---- hover fade ---------------------------------------------------------------------------

void TTeButton::PaintInto(TteBitmap& picture) {
    picture.SetSize(Width(), Height());
    TCanvas& c = *Canvas();
    const HDC old = c.HandleAllocated() ? c.Handle() : HDC{};
    c.SetHandle(picture.DC());
    try {
        PaintFont()->Assign(Font());
        PaintBuffer();
    } catch (...) {
        c.SetHandle(old);
        throw;
    }
    c.SetHandle(old);
}

void TTeButton::StopFade() {
    TteTransitions* fx = Transitions();
    if (!fx) return;
    if (runningSlot_ >= 0) fx->Stop(runningSlot_);
    // The reserved slot is stopped too, unless it is the running slot, which was stopped just
    // above.
    if (reservedSlot_ >= 0 && reservedSlot_ != runningSlot_) fx->Stop(reservedSlot_);
}

// The hot flag changes without OnMouseEnter or OnMouseLeave.
void TTeButton::FadeHover(bool entering) {
    StopFade();
    PaintInto(before_);
    auto enterEvent = std::exchange(OnMouseEnter, nullptr);
    auto leaveEvent = std::exchange(OnMouseLeave, nullptr);
    if (entering)
        TTeControl::MouseEnter();
    else
        TTeControl::MouseLeave();
    OnMouseEnter = std::move(enterEvent);
    OnMouseLeave = std::move(leaveEvent);
    PaintInto(after_);
    if (entering) after_.SetAlpha(255);
    TteTransitions* fx = Transitions();
    const int slot = fx && HandleAllocated() ? fx->Start(Canvas(), 0, 0, &before_, &after_, kHoverEffect,
                                                         kHoverFadeMs, reservedSlot_)
                                             : -1;
    // Start's result is kept so StopFade can stop the fade that is really running; without a
    // transitions object or a window handle it is -1.
    runningSlot_ = slot;
    // Nothing animates the change: the new face is shown at once.
    if (slot < 0) InvalidateNow();
}

void TTeButton::MouseEnter() {
    // Disabled buttons ignore hover; with effects off, the base call runs and the hot look is
    // repainted directly.
    if (!Enabled()) return;
    if (!fxEnabled_) {
        TTeControl::MouseEnter();
        Repaint();
        return;
    }
    FadeHover(true);
}

void TTeButton::MouseLeave() {
    if (!Enabled()) return;
    if (!fxEnabled_) {
        TTeControl::MouseLeave();
        Repaint();
        return;
    }
    FadeHover(false);
}

void TTeButton::HasFocus() {
    // Any running fade is stopped before the focus look changes, as it is before every press
    // change.
    StopFade();
    TTeControl::HasFocus();
}

void TTeButton::KillFocus() {
    StopFade();
    TTeControl::KillFocus();
}

// ---- mouse and keys -----------------------------------------------------------------------

void TTeButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    // Only the left button of an enabled control starts tracking; focus is taken unless designing.
    if (button != mbLeft || !Enabled()) return;
    if (!ComponentState().Contains(csDesigning) && CanFocus()) SetFocus();
    pressed_ = 1;
    StopFade();
    Repaint();
    tracking_ = true;
}

void TTeButton::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    if (!tracking_) return;
    // While tracking, pressed_ follows whether the pointer is over the client area, so dragging
    // off releases the look and dragging back presses it again.
    const uint8_t now = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight() ? 1 : 0;
    if (now == pressed_) return;
    pressed_ = now;
    StopFade();
    Repaint();
}

void TTeButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseUp(button, shift, x, y);
    if (!tracking_) return;
    tracking_ = false;
    pressed_ = 0;
    // Click fires only when the button is released over the control.
    if (TRect{0, 0, Width(), Height()}.Contains(TPoint{x, y})) Click();
    StopFade();
    Repaint();
}

void TTeButton::KeyDown(WORD& key, TShiftState shift) {
    TTeControl::KeyDown(key, shift);
    // Space without Alt shows the pressed look; KeyUp delivers the click.
    if (key == VK_SPACE && !shift.Contains(ssAlt)) {
        pressed_ = 1;
        Repaint();
    }
}

void TTeButton::KeyUp(WORD& key, TShiftState shift) {
    TTeControl::KeyUp(key, shift);
    if (key != VK_SPACE) return;
    pressed_ = 0;
    Repaint();
    Click();
    // The key is zeroed so the space is consumed after clicking.
    key = 0;
}

void TTeButton::CMDialogKey(TMessage& m) {
    // Only unmodified keys count: Enter when the button looks default or is focused, Escape when
    // it is the cancel button. A handled key sets Result to 1 and skips the inherited handler.
    const bool plain = (KeyDataToShiftState(m.LParam) * TShiftState{ssShift, ssAlt, ssCtrl}).Empty();
    const bool mine =
        (m.WParam == VK_RETURN && (activeDefault_ || IsFocused())) || (m.WParam == VK_ESCAPE && cancel_);
    if (plain && mine && CanFocus()) {
        Click();
        m.Result = 1;
        return;
    }
    DispatchFrom(inherited::StaticClass(), m);
}

void TTeButton::CMDialogChar(TMessage& m) {
    // A matching accelerator character focuses the button and clicks it.
    if (IsAccel(static_cast<char16_t>(m.WParam), Text()) && CanFocus()) {
        SetFocus();
        Click();
        m.Result = 1;
        return;
    }
    DispatchFrom(inherited::StaticClass(), m);
}

// Another button taking the focus takes the default look too.
void TTeButton::CMFocusChanged(TMessage& m) {
    auto* focus = reinterpret_cast<TWinControl*>(m.LParam);
    // LParam carries the newly focused control. The default look is dropped while any button has
    // the focus, and otherwise follows default_, including when nothing has the focus.
    const bool now = focus && (focus->Is<TTeButton>() || focus->Is<TButton>()) ? false : default_;
    if (now != activeDefault_) {
        activeDefault_ = now;
        Repaint();
    }
    DispatchFrom(inherited::StaticClass(), m);
}

void TTeButton::Click() {
    // A close button closes its form; any other kind puts its modal result on the form, possibly
    // mrNone. Both then fire the normal click.
    if (kind_ == bkClose) {
        if (TCustomForm* form = GetParentForm(this)) form->Close();
    } else if (TCustomForm* form = GetParentForm(this)) {
        form->SetModalResult(modalResult_);
    }
    TTeControl::Click();
}

}  // namespace tarvel
