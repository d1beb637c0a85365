/*
 * Speed buttons drawn by the library, plus a divider, a spacer and a container that sit beside
 * them. The button keeps a state (up, down, exclusive, chevron down) that the mouse handlers move
 * and painting reads. Buttons with the same nonzero group index under one parent exchange
 * CM_BUTTONPRESSED, so pressing one releases the others. The face comes from the theme's
 * spin-button or tool-bar parts when those are defined, else from classic frames; the glyph comes
 * from a multi-cell bitmap or an image list. A chevron strip at the right opens its own menu, a
 * click can open a drop-down menu, a timer repeats clicks while the button is held, and an action
 * link can drive Down through a group index of its own.
 */
#include "skin/controls/te_controls_speedbutton.h"

#include <climits>

#include "platform/classlib/Forms.h"
#include "skin/controls/te_controls_button.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

// A reserved caption marks an arrow button: it gets a spin part or a scroll arrow instead of text.
bool IsReservedCaption(const WideString& c) {
    return c == kSpeedCaptionUp || c == kSpeedCaptionDown || c == kSpeedCaptionLeft ||
           c == kSpeedCaptionRight;
}

// The group index of the next action-linked button: counted down from the
// top of the range, which forms never use.
int NextActionGroup() {
    // Each call hands out a new index and moves the counter down, so the first is INT_MAX and the
    // next INT_MAX - 1.
    static int next = INT_MAX;
    return next--;
}

// A raised push-button frame; the rectangle shrinks to what lies inside it.
void DrawPushFrame(TCanvas& c, TRect& r, bool pushed) {
    DrawFrameControl(c.Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? unsigned{DFCS_PUSHED} : 0u));
    r = RectOffset(r, -2);
}

}  // namespace

// ---- TTeSpeedButton -------------------------------------------------------------------------

void TTeSpeedButton::DeclareMessages(TMessageTable& t) {
    // Group membership runs through CM_BUTTONPRESSED; font and system-colour changes share one
    // repaint handler.
    t.Add<&TTeSpeedButton::CMButtonPressed>(CM_BUTTONPRESSED);
    t.Add<&TTeSpeedButton::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeSpeedButton::SNMLinkChanged>(SNM_LINKCHANGED);
    t.Add<&TTeSpeedButton::WMLButtonDblClk>(WM_LBUTTONDBLCLK);
    t.Add<&TTeSpeedButton::CMDialogChar>(CM_DIALOGCHAR);
    t.Add<&TTeSpeedButton::CMRefresh>(CM_FONTCHANGED);
    t.Add<&TTeSpeedButton::CMRefresh>(CM_SYSCOLORCHANGE);
    t.Add<&TTeSpeedButton::CMTextChanged>(CM_TEXTCHANGED);
    t.Add<&TTeSpeedButton::CMEnabledChanged>(CM_ENABLEDCHANGED);
}

TTeSpeedButton::TTeSpeedButton(TComponent* owner)
    : TTeGraphicControl(owner),
      TTeThemeLinked(this, {ktlrDefaultKeepsPlace}),
      glyph_(std::make_unique<TBitmap>()) {
    // Mouse capture lets MouseUp arrive even when the button is released outside the face.
    ControlStyle = {csCaptureMouse, csDoubleClicks};
    SetPerformance(qvpDoubleBuffer);
    SetBounds(Left(), Top(), 29, 29);
    // Any change to the bitmap recounts its cells and repaints the button.
    glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
    AddThemeNotification(this);
}

TTeSpeedButton::~TTeSpeedButton() {
    RemoveThemeNotification(this);
    // The glyph is destroyed only after this body has run, so its callback is cleared first and
    // cannot reach the half-destroyed button.
    glyph_->OnChange = nullptr;
}

// ---- properties ---------------------------------------------------------------------------

void TTeSpeedButton::SetAllowAllUp(bool value) {
    allowAllUp_ = value;
    // The new setting is passed to the group, since CMButtonPressed copies the sender's
    // allowAllUp_.
    UpdateExclusive();
}

void TTeSpeedButton::SetBlackAndWhiteGlyph(bool value) {
    blackAndWhiteGlyph_ = value;
    Invalidate();
}

void TTeSpeedButton::SetCaption(const WideString& value) {
    if (value == caption_) return;
    caption_ = value;
    Invalidate();
}

void TTeSpeedButton::CMTextChanged(TMessage&) { SetCaption(Utf8ToWide(Text())); }

void TTeSpeedButton::SetChevronMenu(TPopupMenu* value) {
    // The free notification is moved to the new menu, so Notification can clear the pointer when
    // the menu is freed.
    if (chevronMenu_) chevronMenu_->RemoveFreeNotification(this);
    chevronMenu_ = value;
    if (chevronMenu_) chevronMenu_->FreeNotification(this);
}

void TTeSpeedButton::SetDropDownMenu(TPopupMenu* value) {
    if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
    dropDownMenu_ = value;
    if (dropDownMenu_) dropDownMenu_->FreeNotification(this);
}

void TTeSpeedButton::SetDown(bool value) {
    if (value == down_) return;
    down_ = value;
    // A grouped button that goes down shows as exclusive, an ungrouped one shows as pressed only
    // while hot, and every other case shows as up.
    if (down_ && groupIndex_ != 0)
        state_ = ksbsExclusive;
    else if (down_ && Hot())
        state_ = ksbsDown;
    else
        state_ = ksbsUp;
    // Only going down releases the rest of the group.
    if (down_) UpdateExclusive();
    Invalidate();
}

void TTeSpeedButton::SetFlat(bool value) {
    flat_ = value;
    Invalidate();
}

void TTeSpeedButton::SetGlyph(TBitmap* value) { glyph_->Assign(value); }

void TTeSpeedButton::GlyphChanged() {
    // Cells are counted only when the width is a whole multiple of the height. 64x16 gives 4 cells
    // and 80x16 gives a ratio of 5, which falls back to 1. For 40x16, or for an empty bitmap, the
    // count is left as it was.
    const int w = glyph_->Empty() ? 0 : glyph_->Width(), h = glyph_->Empty() ? 0 : glyph_->Height();
    if (h != 0 && w % h == 0) numGlyphs_ = w / h < 5 ? w / h : 1;
    Invalidate();
}

void TTeSpeedButton::SetGroupIndex(int value) {
    groupIndex_ = value;
    UpdateExclusive();
    // A button that is already down takes the state its new group membership calls for.
    if (down_) state_ = RestingState();
    Invalidate();
}

void TTeSpeedButton::SetImageIndex(int value) {
    imageIndex_ = value;
    Invalidate();
}

void TTeSpeedButton::SetImages(TCustomImageList* value) {
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    if (images_) images_->FreeNotification(this);
    Invalidate();
}

void TTeSpeedButton::SetLayout(TButtonLayout value) {
    layout_ = value;
    Invalidate();
}
void TTeSpeedButton::SetMargin(int value) {
    margin_ = value;
    Invalidate();
}
void TTeSpeedButton::SetNumGlyphs(int value) {
    // At most four cells are used: up, disabled, down and exclusive.
    numGlyphs_ = std::clamp(value, 1, 4);
    Invalidate();
}
void TTeSpeedButton::SetShowCaption(bool value) {
    showCaption_ = value;
    Invalidate();
}
void TTeSpeedButton::SetShowGlyph(bool value) {
    showGlyph_ = value;
    Invalidate();
}
void TTeSpeedButton::SetSpacing(int value) {
    spacing_ = value;
    Invalidate();
}
void TTeSpeedButton::SetTransparent(bool value) {
    transparent_ = value;
    Invalidate();
}

void TTeSpeedButton::SetShowChevron(bool value) {
    if (value == showChevron_) return;
    showChevron_ = value;
    // While loading, the width is kept as streamed; otherwise it grows or shrinks by the chevron
    // width, so the face keeps its size.
    if (!ComponentState().Contains(csLoading))
        SetWidth(Width() + (value ? GetChevronWidth() : -GetChevronWidth()));
    Invalidate();
}

void TTeSpeedButton::Loaded() {
    TTeGraphicControl::Loaded();
    // Takes the action's settings once loading is done, though not at design time.
    if (TBasicAction* action = Action(); action && !ComponentState().Contains(csDesigning))
        ActionChange(action, true);
    FollowThemeLink(false);
}

TControlActionLink* TTeSpeedButton::CreateActionLink() { return new TTeSpeedButtonActionLink(this); }

void TTeSpeedButton::ActionChange(TObject* sender, bool checkDefaults) {
    TTeGraphicControl::ActionChange(sender, checkDefaults);
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    // With defaults checked, a button that is already down stays down; otherwise it copies the
    // action's Checked.
    if (!checkDefaults || !Down()) SetDown(action->Checked());
    SetCaption(Utf8ToWide(action->Caption()));
    OnClick = action->OnExecute;
}

void TTeSpeedButton::Notification(TComponent* component, TOperation operation) {
    TTeGraphicControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
    // Only removals matter; each freed component that the button points to is forgotten.
    if (operation != TOperation::opRemove) return;
    if (component == chevronMenu_) chevronMenu_ = nullptr;
    if (component == dropDownMenu_) dropDownMenu_ = nullptr;
    if (component == images_) images_ = nullptr;
    if (component == repeatTimer_) repeatTimer_ = nullptr;
}

// ---- groups -------------------------------------------------------------------------------

void TTeSpeedButton::UpdateExclusive() {
    // Group 0 means no group. The message goes to every control of the parent, this one included;
    // the handler ignores its own sender.
    if (groupIndex_ == 0 || !Parent()) return;
    TWinControl* parent = Parent();
    for (int i = 0; i < parent->ControlCount(); ++i)
        parent->Controls(i)->Perform(CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_),
                                     reinterpret_cast<LPARAM>(this));
}

void TTeSpeedButton::CMButtonPressed(TMessage& m) {
    // The group listens only once its parent has a window.
    if (static_cast<int>(m.WParam) != groupIndex_ || !Parent() || !Parent()->HandleAllocated()) return;
    // LParam carries the button that went down.
    auto* sender = reinterpret_cast<TTeSpeedButton*>(m.LParam);
    if (sender == this) return;
    // A button releases itself only when both it and the sender are down.
    if (sender && down_ && sender->down_) {
        down_ = false;
        state_ = ksbsUp;
        Invalidate();
    }
    // Every button in the group takes the sender's AllowAllUp, so the setting spreads through the
    // group.
    if (sender) allowAllUp_ = sender->allowAllUp_;
}

// ---- messages -----------------------------------------------------------------------------

void TTeSpeedButton::SNMThemeMessage(TMessage& m) {
    switch (m.WParam) {
        case tmChanged:
        case tmApply:
            Invalidate();
            FollowThemeLink(true);
            break;
        case tmReleased:
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

void TTeSpeedButton::SNMLinkChanged(TMessage& m) {
    if (IsOwnLinkMessage(m)) FollowThemeLink(true);
}

void TTeSpeedButton::WMLButtonDblClk(TMessage& m) {
    // After the base handling, OnDblClick fires only on a button that is down.
    DispatchFrom(inherited::StaticClass(), m);
    if (down_ && OnDblClick) OnDblClick(this);
}

void TTeSpeedButton::CMDialogChar(TMessage& m) {
    // The accelerator comes from the caption and works only on a button that is enabled, visible
    // and on a showing parent; Result 1 marks the key as taken.
    if (IsAccel(static_cast<char16_t>(m.WParam), WideToUtf8(caption_)) && Enabled() && Visible() &&
        Parent() && Parent()->Showing()) {
        Click();
        m.Result = 1;
        return;
    }
    DispatchFrom(inherited::StaticClass(), m);
}

void TTeSpeedButton::CMRefresh(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    Invalidate();
}

void TTeSpeedButton::CMEnabledChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // Enabling returns the state to rest; disabling keeps it as it was.
    if (Enabled()) state_ = RestingState();
    Invalidate();
}

// ---- clicks and menus ---------------------------------------------------------------------

void TTeSpeedButton::Click() {
    // While the chevron is held, Click does nothing, so an accelerator or the repeat timer cannot
    // fire OnClick then.
    if (state_ == ksbsChevronDown) return;
    TTeGraphicControl::Click();
}

void TTeSpeedButton::ChevronClick() {
    if (OnChevronClick) OnChevronClick(this);
}

void TTeSpeedButton::PopupAt(TPopupMenu* menu, TPoint client) {
    // Needs a menu that pops up on its own and a running program.
    if (!menu || ComponentState().Contains(csDesigning) || !menu->AutoPopup()) return;
    // Ends any capture or mode in the form before the menu takes over the mouse.
    if (TCustomForm* form = GetParentForm(this)) form->Perform(WM_CANCELMODE);
    menu->SetPopupComponent(this);
    // The button stops looking hot while its menu is open.
    ClearHot();
    const TPoint screen = ClientToScreen(client);
    menu->Popup(screen.x, screen.y);
}

// ---- mouse --------------------------------------------------------------------------------

void TTeSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeGraphicControl::MouseDown(button, shift, x, y);
    // Set for any button, even a disabled one, so MouseEnter and MouseUp see that a press
    // happened.
    mouseDown_ = true;
    if (button != mbLeft || !Enabled()) return;
    const TPoint p{x, y};
    // A press on the chevron calls ChevronClick at once and never starts the repeat timer.
    if (GetButtonRect().Contains(p)) {
        state_ = ksbsDown;
    } else if (GetChevronRect().Contains(p)) {
        state_ = ksbsChevronDown;
        ChevronClick();
        Invalidate();
        return;
    }
    Invalidate();
    if (allowTimer_) {
        // The timer is made once and owned by the button; disabling and re-enabling it restarts
        // the countdown, so each press waits the full first delay.
        if (!repeatTimer_) {
            repeatTimer_ = new TTimer(this);
            repeatTimer_->OnTimer = [this](TObject*) { RepeatTick(); };
        }
        repeatTimer_->SetEnabled(false);
        repeatTimer_->SetInterval(kSpeedRepeatDelayMs);
        repeatTimer_->SetEnabled(true);
    }
}

void TTeSpeedButton::RepeatTick() {
    // The first tick switches to the shorter step, and later ticks keep it.
    repeatTimer_->SetInterval(kSpeedRepeatStepMs);
    // Once the pointer is dragged off the face, MouseMove takes the state out of down, so ticks
    // are skipped while the timer keeps running.
    if (state_ != ksbsDown || !MouseCapture()) return;
    // A failing OnClick stops the timer before the exception goes on, so the failing click is not
    // repeated.
    try {
        Click();
    } catch (...) {
        StopRepeat();
        throw;
    }
}

void TTeSpeedButton::StopRepeat() {
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
}

void TTeSpeedButton::MouseEnter() {
    TTeGraphicControl::MouseEnter();
    // Re-entering with the button still held shows it pressed again, except while the chevron is
    // down.
    if (mouseDown_ && Enabled() && state_ != ksbsChevronDown) state_ = ksbsDown;
    Invalidate();
}

void TTeSpeedButton::MouseLeave() {
    TTeGraphicControl::MouseLeave();
    // Leaving returns the state to rest, but a held chevron stays pressed.
    if (state_ != ksbsChevronDown) state_ = RestingState();
    Invalidate();
}

// While held, the button follows the pointer in and out of its face.
void TTeSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TTeGraphicControl::MouseMove(shift, x, y);
    if (!mouseDown_ || !Enabled() || state_ == ksbsChevronDown || !shift.Contains(ssLeft)) return;
    // Inside the face the button shows pressed; outside it shows its resting state.
    const TTeSpeedButtonState now = GetButtonRect().Contains(TPoint{x, y}) ? ksbsDown : RestingState();
    if (now == state_) return;
    state_ = now;
    Invalidate();
}

void TTeSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeGraphicControl::MouseUp(button, shift, x, y);
    mouseDown_ = false;
    // Every release ends the repeat, also one the action link swallows.
    StopRepeat();
    // The action link has already set Down while handling this click, so the toggle below is
    // skipped once.
    if (actionCheck_) {
        actionCheck_ = false;
        return;
    }
    // Only a release over the client area counts as a click.
    const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
    const bool clicked = inside && (state_ == ksbsDown || state_ == ksbsExclusive);
    if (state_ == ksbsChevronDown) {
        // The chevron menu opens either at the right edge, at (Width, -1), or below the button, at
        // (0, Height); OnClick does not fire.
        PopupAt(chevronMenu_, [&] {
            const bool right = menuPosition_ == dmpRight;
            return right ? TPoint{Width(), -1} : TPoint{0, Height()};
        }());
        state_ = ksbsUp;
        Invalidate();
        return;
    }
    // A button that is not down always ends up.
    if (!down_) state_ = ksbsUp;
    if (clicked) {
        // Grouped and not down: it goes down and releases the others. Down and AllowAllUp set: it
        // goes up. Grouped, down and not AllowAllUp: it stays down and exclusive. For example, a
        // second click on a down group button with AllowAllUp false leaves it down.
        if (!down_ && groupIndex_ != 0)
            SetDown(true);
        else if (allowAllUp_)
            SetDown(false);
        else if (groupIndex_ != 0)
            state_ = ksbsExclusive;
        // OnClick fires first, then the drop-down menu opens below the button.
        Click();
        PopupAt(dropDownMenu_, TPoint{0, Height()});
    }
    Invalidate();
}

// ---- geometry -----------------------------------------------------------------------------

TRect TTeSpeedButton::GetButtonRect() {
    TRect r = ClientRect();
    // The face excludes the chevron strip at the right.
    if (showChevron_) r.right -= GetChevronWidth();
    return r;
}

TRect TTeSpeedButton::GetChevronRect() {
    // Empty without a chevron, so hit tests in MouseDown never match it.
    if (!showChevron_) return TRect{};
    const TRect c = ClientRect();
    return TRect{c.right - GetChevronWidth(), c.top, c.right, c.bottom};
}

TRect TTeSpeedButton::GetChevronArrowRect() {
    const TRect ch = GetChevronRect();
    const TSize a = GetChevronArrowSize();
    // The arrow sits 10 pixels in from the chevron's right edge; a chevron 29 high puts its top at
    // 13.
    const int left = ch.right - 10, top = (ch.bottom - 3) / 2;
    return TRect{left, top, left + a.cx, top + a.cy};
}

bool TTeSpeedButton::WorkingGlyph(TteBitmap& whole, uint32_t& key, int& cells) {
    if (!glyph_->Empty()) {
        whole.Assign(glyph_.get());
        // The bottom-left pixel, cut to its 24 colour bits, is the transparent colour.
        key = whole.GetPixel(0, whole.Height() - 1) & 0xFFFFFF;
        cells = numGlyphs_;
        return true;
    }
    // An image index out of range means there is no glyph.
    if (!images_ || imageIndex_ < 0 || imageIndex_ >= images_->Count()) return false;
    int index = imageIndex_;
    // The disabled image wins over the hot one; without either, imageIndex_ is used.
    if (!Enabled() && imageDisabledIndex_ >= 0)
        index = imageDisabledIndex_;
    else if (Hot() && imageHotIndex_ >= 0)
        index = imageHotIndex_;
    TBitmap picture;
    ImageGlyph(*images_, index, picture);
    whole.Assign(&picture);
    key = kImageGlyphKey;
    cells = 1;
    return true;
}

TSize TTeSpeedButton::GetGlyphSize() {
    // Cell width is the bitmap width divided by the cells: 64x16 with 4 cells gives 16x16.
    if (!glyph_->Empty()) return TSize{glyph_->Width() / numGlyphs_, glyph_->Height()};
    if (images_ && imageIndex_ >= 0 && imageIndex_ < images_->Count())
        return TSize{images_->Width(), images_->Height()};
    return TSize{0, 0};
}

TSize TTeSpeedButton::GetCaptionSize() {
    if (caption_.empty()) return TSize{0, 0};
    // Text is measured on a 1x1 scratch bitmap with the font used for painting, so it works before
    // the button has a canvas of its own.
    TteBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas& c = *scratch.GetCanvas();
    c.Font()->Assign(PaintFont());
    return TSize{TextWidth(c, caption_), TextHeight(c, u"Pq")};
}

TRect TTeSpeedButton::GetGlyphRect() {
    const TRect b = GetButtonRect();
    const TSize g = showGlyph_ ? GetGlyphSize() : TSize{0, 0};
    const TSize c = showCaption_ ? GetCaptionSize() : TSize{0, 0};
    const bool hasGlyph = g.cx > 0 && g.cy > 0;
    // Along the layout axis: the glyph's distance from the near edge.
    auto along = [&](int extent, int gs, int cs, int near) {
        if (margin_ != -1) return margin_;
        if (hasGlyph && cs > 0)
            return spacing_ == -1 ? (extent - gs - cs) / 3 : (extent - gs - spacing_ - cs) / 2;
        if (hasGlyph) return (extent - gs) / 2;
        return near;
    };
    int left = 0, top = 0;
    if (layout_ == blGlyphLeft || layout_ == blGlyphRight) {
        left = along(b.Width(), g.cx, c.cx, b.left);
        top = (b.Height() - g.cy) / 2;
    } else {
        left = (b.Width() - g.cx) / 2;
        top = along(b.Height(), g.cy, c.cy, b.top);
    }
    // Right and bottom layouts take the same distance from the far edge: b.right 100, distance 14
    // and glyph 16 give 100-14-16-1 = 69.
    if (layout_ == blGlyphRight) left = b.right - left - g.cx - 1;
    if (layout_ == blGlyphBottom) top = b.bottom - top - g.cy - 1;
    return TRect{left, top, left + g.cx, top + g.cy};
}

TRect TTeSpeedButton::GetCaptionRect() {
    const TRect b = GetButtonRect();
    const TSize c = showCaption_ ? GetCaptionSize() : TSize{0, 0};
    const TSize gs = showGlyph_ ? GetGlyphSize() : TSize{0, 0};
    // Without a glyph, the caption is centred in the face.
    if (gs.cx <= 0 || gs.cy <= 0) {
        TRect r{0, 0, c.cx, c.cy};
        return RectCenter(r, b);
    }
    const TRect g = GetGlyphRect();
    int left = (b.Width() - c.cx) / 2, top = (b.Height() - c.cy) / 2;
    switch (layout_) {
        case blGlyphLeft:
            // Spacing -1 centres the caption in the room right of the glyph: g.right 30, b.right
            // 100 and caption 40 give 30 + 15 = 45. Otherwise the caption follows the glyph at a
            // distance of spacing_.
            left = spacing_ == -1 ? g.right + (b.right - g.right - c.cx) / 2 : g.right + spacing_;
            break;
        case blGlyphRight:
            // Mirrors the left case: the caption goes into the room left of the glyph.
            left = spacing_ == -1 ? (g.left - b.left - c.cx) / 2 : g.left - spacing_ - c.cx;
            break;
        case blGlyphTop:
            top = spacing_ == -1 ? g.bottom + (b.bottom - g.bottom - c.cy) / 2 : g.bottom + spacing_;
            break;
        case blGlyphBottom:
            top = spacing_ == -1 ? (g.top - b.top - c.cy) / 2 : g.top - spacing_ - c.cy;
            break;
    }
    return TRect{left, top, left + c.cx, top + c.cy};
}

// ---- painting -----------------------------------------------------------------------------

bool TTeSpeedButton::IsArrowButton() const {
    // A button on a spin button counts as an arrow button whatever its caption.
    return IsReservedCaption(caption_) || (Parent() && Parent()->ClassName() == "TTeSpinButton");
}

bool TTeSpeedButton::IsToolThemed() {
    return IsObjectDefined(ktscToolBar, themeObject_, themeLink_) && Theme();
}

TteToolItemDrawState TTeSpeedButton::ContentItemState() const {
    if (!Enabled()) return mtidsDisabled;
    if (state_ == ksbsDown) return mtidsPressed;
    // Hot and exclusive show in the content only on flat buttons; a raised exclusive button draws
    // its content normally.
    if (flat_) {
        if (Hot()) return mtidsHot;
        if (state_ == ksbsExclusive) return mtidsPressed;
    }
    return mtidsNormal;
}

// Under a theme the fixed colours take the theme's system colours, so a
// glyph's face-grey background matches the face the theme draws.
ButtonColorMap TTeSpeedButton::GlyphColorMap() {
    if (!IsToolThemed()) return SysButtonColorMap();
    const TteThemeSysColors* sys = Theme()->SysColors();
    auto pixel = [sys](TColor c) {
        // Colours the theme does not set, or any colour when there is no system-colour table, keep
        // their classic value.
        const TColor themed = sys ? sys->GetColor(c) : clNone;
        return ColorRefToPixel(ColorToColorRef(themed == clNone ? c : themed));
    };
    return ButtonColorMap{pixel(clBtnText), pixel(clBtnShadow), pixel(clBtnFace), pixel(cl3DLight),
                          pixel(clBtnHighlight)};
}

void TTeSpeedButton::DrawGlyph(TPoint offset) {
    TteBitmap whole;
    uint32_t key = 0;
    int cells = 1;
    if (!WorkingGlyph(whole, key, cells)) return;
    const TSize g = GetGlyphSize();
    int cell = 0;
    // Cell 0 is up, 1 disabled, 2 down and 3 exclusive; the additions are clamped, so 4 cells,
    // disabled and exclusive give 4, which becomes 3.
    if (cells > 1 && !Enabled()) cell += 1;
    if (cells == 4 && state_ == ksbsExclusive) cell += 3;
    if (cells > 2 && state_ == ksbsDown) cell += 2;
    cell = std::min(cell, cells - 1);
    // The key is matched before the colours are mapped: the map can send two
    // fixed colours to one (face and 3-D light are alike in the classic
    // scheme), and a key matched after it would drop both.
    const ButtonColorMap colors = GlyphColorMap();
    TteBitmap face;
    MakeGlyphFace(
        whole, key, cell, g,
        {.colors = &colors, .grey = blackAndWhiteGlyph_ && !Hot(), .disabledGrey = cells == 1 && !Enabled()},
        face);
    TRect r = GetGlyphRect();
    r.Offset(offset.x, offset.y);
    if (IsToolThemed()) {
        Theme()->ToolDrawItemGlyph(ktscToolBar, *Canvas(), ToolItemInfo(r, kticNormal, ContentItemState()),
                                   ToolGlyphInfo(r, &face, kgfaCenter, ktigGlyph), themeObject_);
        return;
    }
    face.Draw(*Canvas(), r.left, r.top);
}

void TTeSpeedButton::DrawCaption(TPoint offset) {
    TCanvas& c = *Canvas();
    c.Font()->Assign(PaintFont());
    const TRect cap = GetCaptionRect();
    // Themed captions take the theme's font for the state and are drawn at the unshifted
    // rectangle; the pressed offset applies only to classic drawing.
    if (IsToolThemed()) {
        const TteToolItemDrawState state = ContentItemState();
        TteThemeFont font = ktfButtonTextNormal;
        if (state == mtidsDisabled) font = ktfButtonTextDisabled;
        if (state == mtidsPressed) font = ktfButtonTextPressed;
        if (state == mtidsHot) font = ktfButtonTextHot;
        if (TFont* f = Theme()->Fonts()->GetFontForObject(font, themeObject_)) c.Font()->Assign(f);
        Theme()->ToolDrawItemText(ktscToolBar, c, ToolItemInfo(cap, kticNormal, state),
                                  TextInfo(cap, caption_, DrawTextBiDiModeFlags(DT_SINGLELINE)),
                                  themeObject_);
        return;
    }
    TRect r = cap;
    r.Offset(offset.x, offset.y);
    // Disabled text is drawn twice: a highlight copy one pixel down and right, then the text in
    // shadow colour over it.
    if (!Enabled()) {
        TRect shadow = r;
        shadow.Offset(1, 1);
        c.Font()->SetColor(clBtnHighlight);
        DrawText(c, caption_, shadow, DT_SINGLELINE);
        c.Font()->SetColor(clBtnShadow);
    }
    DrawText(c, caption_, r, DT_SINGLELINE);
}

void TTeSpeedButton::DrawChevronArrow(TPoint offset) {
    // Under a tool-bar theme, the chevron part the theme draws already carries its arrow.
    if (IsToolThemed()) return;
    TRect r = GetChevronArrowRect();
    r.Offset(offset.x, offset.y);
    TCanvas& c = *Canvas();
    // A triangle pointing down: the two top corners and the bottom middle.
    const TPoint tri[3] = {{r.left, r.top}, {r.right - 1, r.top}, {(r.left + r.right - 1) / 2, r.bottom - 1}};
    if (!Enabled()) {
        // Disabled arrows are only outlined, with shadow on the left side and the top and
        // highlight on the right side.
        MoveTo(c, tri[2].x, tri[2].y);
        LineTo(c, tri[0].x, tri[0].y, clBtnShadow);
        LineTo(c, tri[1].x, tri[1].y, clBtnShadow);
        LineTo(c, tri[2].x, tri[2].y, clBtnHighlight);
        return;
    }
    // Row by row: each row is two pixels shorter than the one above, so the
    // triangle is solid whatever the rasteriser makes of a sliver.
    for (int row = 0; r.top + row < r.bottom && r.left + row <= r.right - 1 - row; ++row)
        FillRect(c, r.left + row, r.top + row, r.right - row, r.top + row + 1, clBtnText);
}

void TTeSpeedButton::PaintBuffer() {
    TCanvas& c = *Canvas();
    const TRect button = GetButtonRect();
    TteTheme* theme = Theme();
    // Arrow buttons of the bars and spin buttons.
    if (IsArrowButton() && theme && theme->IsButtonDefined(kbscSpinUp, themeObject_) &&
        theme->IsButtonDefined(kbscSpinDown, themeObject_)) {
        TteButtonDrawState s = kbdsNormal;
        if (!Enabled())
            s = kbdsDisabled;
        else if (state_ == ksbsDown)
            s = kbdsPressed;
        else if (Hot())
            s = kbdsHot;
        // A caption containing "up" picks the up part and anything else the down part; the left
        // and right captions then override that.
        TteButtonSubclass sub = caption_.find(u"up") != WideString::npos ? kbscSpinUp : kbscSpinDown;
        if (caption_ == kSpeedCaptionLeft) sub = kbscSpinLeft;
        if (caption_ == kSpeedCaptionRight) sub = kbscSpinRight;
        theme->ButtonDraw(sub, c, ButtonInfo(button, s), themeObject_);
        return;
    }
    if (IsToolThemed()) {
        TteToolItemDrawState s = mtidsNormal;
        if (!Enabled())
            s = mtidsDisabled;
        else if (state_ == ksbsDown)
            s = mtidsPressed;
        else if (Hot())
            s = state_ == ksbsExclusive ? mtidsCheckedHot : mtidsHot;
        else if (state_ == ksbsExclusive)
            s = mtidsChecked;
        theme->ToolDrawItem(ktscToolBar, c,
                            ToolItemInfo(button, showChevron_ ? kticComboButton : kticNormal, s),
                            themeObject_);
        if (showGlyph_) DrawGlyph(TPoint{});
        if (showCaption_) DrawCaption(TPoint{});
        // The chevron shows pressed while it is held; otherwise it takes the state of the face.
        if (showChevron_)
            theme->ToolDrawItem(ktscToolBar, c,
                                ToolItemInfo(GetChevronRect(), kticComboDropDown,
                                             state_ == ksbsChevronDown ? mtidsPressed : s),
                                themeObject_);
    } else {
        PaintClassic();
    }
    // At design time a dotted outline shows where the button is.
    if (ComponentState().Contains(csDesigning))
        DrawFocusRect(c, TRect{0, 0, Width() - 1, Height() - 1}, clBtnShadow);
}

void TTeSpeedButton::PaintClassic() {
    TCanvas& c = *Canvas();
    // A button owned by a spin button is drawn raised while up, even when flat; flat_ is put back
    // at the end.
    const bool spinOwned = Owner() && Owner()->ClassName() == "TTeSpinButton";
    const bool savedFlat = flat_;
    if (spinOwned && state_ == ksbsUp) flat_ = false;
    const bool pushed = state_ == ksbsDown || state_ == ksbsExclusive;
    TRect button = GetButtonRect();
    TRect chevron = GetChevronRect();
    if (!flat_) {
        DrawPushFrame(c, button, pushed);
        // The chevron frame shows pushed while the button is exclusive or the chevron is held.
        if (showChevron_) DrawPushFrame(c, chevron, state_ == ksbsExclusive || state_ == ksbsChevronDown);
        if (state_ == ksbsExclusive) FillHalftoneRect(c, button, clBtnFace, clBtnHighlight);
    } else {
        // A flat button gets a frame only when enabled and pressed, exclusive, hot, held, or with
        // its chevron down; at design time it always has one.
        const bool framed = Enabled() && (state_ == ksbsDown || state_ == ksbsExclusive || Hot() ||
                                          (state_ == ksbsUp && mouseDown_) || state_ == ksbsChevronDown);
        if (framed || ComponentState().Contains(csDesigning)) {
            // The halftone face of an exclusive flat button gives way to the plain face while hot.
            if (state_ == ksbsExclusive && !Hot()) FillHalftoneRect(c, button, clBtnFace, clBtnHighlight);
            if (pushed)
                DrawEdge(c, button, clBtnShadow, clBtnHighlight);
            else
                DrawEdge(c, button, clBtnHighlight, clBtnShadow);
            if (showChevron_) {
                if (state_ == ksbsExclusive || state_ == ksbsChevronDown || down_)
                    DrawEdge(c, chevron, clBtnShadow, clBtnHighlight);
                else
                    DrawEdge(c, chevron, clBtnHighlight, clBtnShadow);
            }
        }
    }
    // Pushed content moves one pixel down and right.
    const TPoint contentOffset = pushed ? TPoint{1, 1} : TPoint{};
    const bool chevronPushed = state_ == ksbsExclusive || state_ == ksbsChevronDown || down_;
    if (showGlyph_) DrawGlyph(contentOffset);
    // Reserved captions are not drawn as text; a scroll arrow over the face replaces them.
    if (showCaption_ && !IsReservedCaption(caption_)) DrawCaption(contentOffset);
    if (showChevron_) DrawChevronArrow(chevronPushed ? TPoint{1, 1} : TPoint{});
    if (IsReservedCaption(caption_)) {
        unsigned kind = DFCS_SCROLLUP;
        if (caption_ == kSpeedCaptionDown) kind = DFCS_SCROLLDOWN;
        if (caption_ == kSpeedCaptionLeft) kind = DFCS_SCROLLLEFT;
        if (caption_ == kSpeedCaptionRight) kind = DFCS_SCROLLRIGHT;
        DrawFrameControlGlyph(c, GetButtonRect(), DFC_SCROLL, kind, clBlack);
    }
    flat_ = savedFlat;
}

// ---- action link --------------------------------------------------------------------------

TTeSpeedButtonActionLink::TTeSpeedButtonActionLink(TTeSpeedButton* client)
    : TControlActionLink(client), client_(client) {}

bool TTeSpeedButtonActionLink::IsCheckedLinked() {
    // Linked only while the action's Checked already matches the button's Down.
    return inherited::IsCheckedLinked() && CustomAction()->Checked() == client_->Down();
}

void TTeSpeedButtonActionLink::SetChecked(bool value) {
    if (!IsCheckedLinked()) return;
    // The link takes a group index once and keeps it, so its button is never grouped with buttons
    // placed on forms.
    if (group_ == 0) group_ = NextActionGroup();
    // Tells the next MouseUp to skip its own toggle; AllowAllUp lets the action raise the button
    // again.
    client_->actionCheck_ = true;
    client_->groupIndex_ = group_;
    client_->allowAllUp_ = true;
    client_->SetDown(value);
}

// ---- companions ---------------------------------------------------------------------------

void TTeSpeedDivider::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeSpeedDivider::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeSpeedDivider::TTeSpeedDivider(TComponent* owner) : TTeGraphicControl(owner) {
    SetWidth(8);
    AddThemeNotification(this);
}

TTeSpeedDivider::~TTeSpeedDivider() { RemoveThemeNotification(this); }

void TTeSpeedDivider::PaintBuffer() {
    TCanvas& c = *Canvas();
    const TRect r = ClientRect();
    // The divider uses the current theme's "default" tool-bar object; without one it draws a
    // shadow line and a highlight line.
    if (CurrentTheme && CurrentTheme->IsToolDefined(ktscToolBar, "default")) {
        CurrentTheme->ToolDrawItem(ktscToolBar, c, ToolItemInfo(r, kticSeparator, mtidsNormal), "default");
        return;
    }
    // Centred: a width of 8 puts the lines at x 3 and 4.
    const int x = r.left + (r.Width() - 2) / 2;
    FillRect(c, x, r.top, x + 1, r.bottom, clBtnShadow);
    FillRect(c, x + 1, r.top, x + 2, r.bottom, clBtnHighlight);
}

void TTeSpeedSpace::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeSpeedSpace::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeSpeedSpace::TTeSpeedSpace(TComponent* owner) : TTeGraphicControl(owner) {
    SetWidth(8);
    AddThemeNotification(this);
}

TTeSpeedSpace::~TTeSpeedSpace() { RemoveThemeNotification(this); }

void TTeSpeedSpace::PaintBuffer() {
    // The spacer draws nothing while the program runs; at design time a grey outline marks it.
    if (ComponentState().Contains(csDesigning)) DrawRect(*Canvas(), ClientRect(), clGray);
}

void TTeSpeedContainer::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeSpeedContainer::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeSpeedContainer::TTeSpeedContainer(TComponent* owner) : TTeControl(owner) {
    // The container can hold other controls and paints the background behind them.
    ControlStyle.Include(csAcceptsControls);
    AddThemeNotification(this);
}

TTeSpeedContainer::~TTeSpeedContainer() { RemoveThemeNotification(this); }

void TTeSpeedContainer::PaintBuffer() {
    DrawControlBackground(this, *Canvas());
    if (ComponentState().Contains(csDesigning)) DrawFocusRect(*Canvas(), ClientRect(), clGray);
}

}  // namespace tarvel
