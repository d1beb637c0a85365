/*
 * A container control with a caption strip whose button either hides the panel or rolls it up to
 * the strip and back down. Painting takes one of two paths: explorer-bar theme calls when the
 * theme defines the object, or plain fills, edges and frame controls otherwise. Mouse handlers
 * track the button's hot and pressed state and the shown cursor, and a click on release ends in
 * DoButtonClick. A roll runs SetRolled or RollUp/RollDown, then BeginRoll, then either FinishRoll
 * at once or a timer whose RollTick sets heights until FinishRoll. The flags inRoll_ and rolling_
 * decide whether a nested request is dropped or kept in pendingRoll_ for replay. Because SetBounds
 * pins a rolled panel's height, every roll step goes through SetHeightDirect.
 */
#include "skin/extctrls/te_extctrls_hdrpanel.h"

#include <algorithm>

#include "platform/base/Ticks.h"
#include "platform/classlib/HintWindow.h"
#include "platform/winsys/PaintApi.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

void TTeHeaderPanel::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeHeaderPanel::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeHeaderPanel::SNMLinkChanged>(SNM_LINKCHANGED);
    t.Add<&TTeHeaderPanel::CMTextChanged>(CM_TEXTCHANGED);
    t.Add<&TTeHeaderPanel::CMHintShow>(CM_HINTSHOW);
}

TTeHeaderPanel::TTeHeaderPanel(TComponent* owner) : TTeControl(owner), TTeThemeLinked(this) {
    // Child controls may be dropped on the panel. The 90-pixel default height is also recorded as
    // normalHeight_, so a RollDown before any RollUp returns to 90.
    ControlStyle.Include(csAcceptsControls);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 100, 90);
    normalHeight_ = Height();
    AddThemeNotification(this);
}

TTeHeaderPanel::~TTeHeaderPanel() {
    RemoveThemeNotification(this);
    delete timer_;
}

// After streaming, the theme link is followed and children are realigned, because the client rect
// depends on the theme.
void TTeHeaderPanel::Loaded() {
    TTeControl::Loaded();
    FollowThemeLink(false);
    Realign();
}

void TTeHeaderPanel::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
}

// On a change or apply, a non-empty bounds rect that the theme holds for themeObject_ replaces the
// panel's own bounds. A realign follows because the client rect may have moved. Release and system
// changes only repaint.
void TTeHeaderPanel::SNMThemeMessage(TMessage& m) {
    switch (m.WParam) {
        case tmChanged:
        case tmApply:
            Invalidate();
            if (TteTheme* theme = Theme()) {
                const TRect bounds = theme->GetBounds(themeObject_);
                if (!bounds.IsEmpty()) SetBoundsRect(bounds);
            }
            Realign();
            break;
        case tmReleased:
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

void TTeHeaderPanel::SNMLinkChanged(TMessage& m) {
    if (IsOwnLinkMessage(m)) FollowThemeLink(true);
}

void TTeHeaderPanel::CMTextChanged(TMessage& m) {
    // The inherited handler runs first so Text() already holds the new value. The caption then
    // mirrors it, so setting Text overwrites any Caption set earlier.
    DispatchFrom(inherited::StaticClass(), m);
    caption_ = Utf8ToWide(Text());
    Invalidate();
}

// ---- properties ------------------------------------------------------------------------------

void TTeHeaderPanel::SetCaption(const WideString& value) {
    caption_ = value;
    Invalidate();
}

// Negative heights become 0. A realign follows because the client rect's top moves by the caption
// height.
void TTeHeaderPanel::SetCaptionHeight(int value) {
    captionHeight_ = std::max(0, value);
    Invalidate();
    Realign();
}

// GetClientRect only subtracts the caption height while the caption is shown, so children must be
// realigned.
void TTeHeaderPanel::SetShowCaption(bool value) {
    showCaption_ = value;
    Realign();
    Invalidate();
}

// The button only affects painting, not layout, so no realign is needed.
void TTeHeaderPanel::SetShowButton(bool value) {
    showButton_ = value;
    Invalidate();
}

void TTeHeaderPanel::SetButtonKind(TTePanelButtonKind value) {
    buttonKind_ = value;
    Invalidate();
}

void TTeHeaderPanel::SetShowBevel(bool value) {
    showBevel_ = value;
    Invalidate();
    Realign();
}

void TTeHeaderPanel::SetBevelWidth(int value) {
    bevelWidth_ = std::max(0, value);
    Invalidate();
    Realign();
}

void TTeHeaderPanel::SetBorderWidth(int value) {
    borderWidth_ = std::max(0, value);
    Invalidate();
    Realign();
}

// A step of 0 could not divide the heights; below 1 it counts as 1.
void TTeHeaderPanel::SetAniSpeed(int value) { aniSpeed_ = std::max(1, value); }

// The request returns early when AskedDuringRoll keeps or drops it, or when the panel is already
// in the asked state. Example: with rolled_ false, SetRolled(true) reaches RollUp and then
// BeginRoll(true).
void TTeHeaderPanel::SetRolled(bool value) {
    if (AskedDuringRoll(value) || value == rolled_) return;
    if (rolled_)
        RollDown();
    else
        RollUp();
}

// ---- geometry --------------------------------------------------------------------------------

bool TTeHeaderPanel::Themed() {
    // A theme alone is not enough: it must also define the explorer-bar object for this panel's
    // link.
    return Theme() && IsObjectDefined(kbscExplorerBar, themeObject_, themeLink_);
}

// With a bevel, the rect first passes through RectOffset by -bevelWidth_, the same step
// GetClientRect takes. The strip is then exactly captionHeight_ tall from that top.
TRect TTeHeaderPanel::GetCaptionRect() {
    TRect r{0, 0, Width(), Height()};
    if (showBevel_) r = RectOffset(r, -bevelWidth_);
    r.bottom = r.top + captionHeight_;
    return r;
}

// The button is a square as tall as the strip at its right end, taken in by RectOffset by -2.
// Example: for a strip {0,0,100,20}, the square is {80,0,100,20}. The rect is empty while the
// caption or the button is hidden, so hover, press and click tests never match.
TRect TTeHeaderPanel::GetButtonRect() {
    if (!showCaption_ || !showButton_) return TRect{};
    const TRect c = GetCaptionRect();
    return RectOffset(TRect{c.right - c.Height(), c.top, c.right, c.bottom}, -2);
}

// The theme may replace the base rect. Then the border and bevel are taken off, and the top drops
// by captionHeight_ while the caption shows.
TRect TTeHeaderPanel::GetClientRect() {
    TRect r{0, 0, Width(), Height()};
    if (Themed())
        r = Theme()->BarGetClientRect(kbscExplorerBar, *Canvas(), BarInfo(r, showBevel_, showCaption_),
                                      themeObject_);
    r = RectOffset(r, -borderWidth_);
    if (showBevel_) r = RectOffset(r, -bevelWidth_);
    if (showCaption_) r.top += captionHeight_;
    return r;
}

// A rolled panel keeps its height; the roll itself goes past this.
void TTeHeaderPanel::SetBounds(int left, int top, int width, int height) {
    // Only the height is frozen while rolled. Position and width still apply, so alignment and
    // streaming cannot expand a rolled panel.
    TTeControl::SetBounds(left, top, width, rolled_ ? Height() : height);
}

// This bypasses the override above, so roll steps can change a rolled panel's height. With
// ParentRoll set, the parent's height follows the panel's.
void TTeHeaderPanel::SetHeightDirect(int height) {
    TTeControl::SetBounds(Left(), Top(), Width(), height);
    if (ParentRoll && Parent()) Parent()->SetHeight(Height());
}

// ---- painting --------------------------------------------------------------------------------

void TTeHeaderPanel::PaintBuffer() {
    // For a transparent themed bar the parent's background is painted first. The caption is drawn
    // over the face.
    if (Themed() && Theme()->IsBarTransparent(kbscExplorerBar, themeObject_))
        DrawControlBackground(this, *Canvas());
    DrawFace();
    if (showCaption_) DrawCaption();
}

void TTeHeaderPanel::DrawFace() {
    TCanvas& c = *Canvas();
    TRect r{0, 0, Width(), Height()};
    if (Themed()) {
        // The themed face starts below a shown caption, since DrawCaption paints the strip itself.
        if (showCaption_) r.top = captionHeight_;
        Theme()->BarDraw(kbscExplorerBar, c, BarInfo(r, showBevel_, showCaption_), themeObject_);
        return;
    }
    FillRect(c, r, Color());
    // The unthemed bevel is two nested edges, with the colour pair swapped between the outer and
    // the inner one.
    if (!showBevel_) return;
    DrawEdge(c, r, clBtnShadow, clBtnHighlight);
    DrawEdge(c, RectOffset(r, -1), clBtnHighlight, clBtnShadow);
}

void TTeHeaderPanel::DrawCaption() {
    if (!showCaption_) return;
    TCanvas& c = *Canvas();
    TRect r = GetCaptionRect();
    const unsigned flags = DrawTextBiDiModeFlags(DT_VCENTER | DT_SINGLELINE);
    const bool themed = Themed();
    if (themed) {
        Theme()->BarDrawCaption(kbscExplorerBar, c, BarInfo(r, showBevel_, showCaption_),
                                BarCaptionInfo(r, caption_), themeObject_);
    } else {
        FillRect(c, r, clBtnFace);
        DrawEdge(c, r, clBtnHighlight, clBtnShadow);
    }
    // The button rect is taken before the 5-pixel text margins are cut from r.
    const TRect button = GetButtonRect();
    r.left += 5;
    r.right -= 5;
    if (themed) {
        // A theme font for panel text is used when the theme has one; otherwise the control's own
        // font is used.
        if (TFont* font = Theme()->Fonts()->GetFontForObject(ktfPanelTextNormal, themeObject_))
            c.Font()->Assign(font);
        else
            c.Font()->Assign(Font());
    } else {
        c.Font()->Assign(Font());
    }
    // The caption is formatted to the width left between the margins.
    const WideString text = FormatStr(c.Handle(), caption_, r.Width());
    if (themed)
        Theme()->BarDrawText(kbscExplorerBar, c, TextInfo(r, text, flags), "default");
    else
        DrawText(c, text, r, flags);
    if (!showButton_ || button.IsEmpty()) return;
    if (themed) {
        // A close-kind button draws the close glyph. A roll button points down while rolled and up
        // while open. The drawn state takes the first match in this order: disabled, pressed, hot,
        // normal.
        const TteBarButtonClass kind = buttonKind_ == kpbkClose ? kbbcClose : rolled_ ? kbbcDown : kbbcUp;
        const TteBarButtonDrawState state = !Enabled() ? kbbdsDisabled
                                            : pressed_ ? kbbdsPressed
                                            : hot_     ? kbbdsHot
                                                       : kbbdsNormal;
        Theme()->BarDrawButton(kbscExplorerBar, c, BarButtonInfo(button, kind, state), themeObject_);
        return;
    }
    FillRect(c, button, clBtnFace);
    // The unthemed button is the system close glyph or scroll arrow, pushed while pressed. It is
    // framed sunken when pressed, raised when hot and flat otherwise, and then a ring one pixel in
    // is painted in the face colour.
    const unsigned type = buttonKind_ == kpbkClose ? DFC_CAPTION : DFC_SCROLL;
    const unsigned glyph = buttonKind_ == kpbkClose ? DFCS_CAPTIONCLOSE
                           : rolled_                ? DFCS_SCROLLDOWN
                                                    : DFCS_SCROLLUP;
    TRect frame = button;
    DrawFrameControl(c.Handle(), &frame, type, glyph | (pressed_ ? DFCS_PUSHED : 0u));
    if (pressed_)
        DrawEdge(c, button, clBtnShadow, clBtnHighlight);
    else if (hot_)
        DrawEdge(c, button, clBtnHighlight, clBtnShadow);
    else
        DrawRect(c, button, clBtnFace);
    DrawRect(c, RectOffset(button, -1), clBtnFace);
}

// ---- mouse -----------------------------------------------------------------------------------

void TTeHeaderPanel::InvalidateButton() {
    const TRect r = GetButtonRect();
    // Only the button area is invalidated, without erasing, and only once a window handle exists.
    if (!r.IsEmpty() && HandleAllocated()) tarvel::InvalidateRect(Handle(), &r, false);
}

void TTeHeaderPanel::CMHintShow(TMessage& m) {
    auto* info = reinterpret_cast<THintInfo*>(m.LParam);
    // The inherited handling applies when there is no hint info, no caption, or the cursor,
    // converted to client coordinates, lies outside the strip.
    if (!info || !showCaption_ || !GetCaptionRect().Contains(ScreenToClient(info->CursorPos))) {
        DispatchFrom(inherited::StaticClass(), m);
        return;
    }
    info->HintStr = showButton_ && hot_ ? ButtonHint : CaptionHint;
}

void TTeHeaderPanel::SetShownCursor(TCursor cursor) {
    // The control's own cursor is remembered only when a different cursor is first shown.
    // cursorSet_ stays true while the shown cursor differs, so MouseMove and MouseLeave can
    // restore ownCursor_.
    if (!cursorSet_) ownCursor_ = Cursor();
    cursorSet_ = cursor != ownCursor_;
    SetCursor(cursor);
}

void TTeHeaderPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    // Only a left press inside the button rect arms it; an empty rect never contains the point.
    if (button != mbLeft || !GetButtonRect().Contains(TPoint{x, y})) return;
    pressed_ = true;
    InvalidateButton();
}

void TTeHeaderPanel::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    const TPoint p{x, y};
    const TRect button = GetButtonRect();
    // The cursor starts from the control's own one; the caption's cursor overrides it, and the
    // button's overrides both.
    TCursor cursor = cursorSet_ ? ownCursor_ : Cursor();
    if (showCaption_ && GetCaptionRect().Contains(p)) cursor = CaptionCursor;
    if (button.Contains(p)) cursor = ButtonCursor;
    SetShownCursor(cursor);
    const bool hot = button.Contains(p);
    // While the left button is held, the pressed state follows the pointer, so leaving the button
    // unpresses it and coming back presses it again. Without the button held, pressed_ is kept. A
    // repaint happens only when hot or pressed actually changes.
    const bool pressed = shift.Contains(ssLeft) ? hot : pressed_;
    if (hot == hot_ && pressed == pressed_) return;
    hot_ = hot;
    pressed_ = pressed;
    InvalidateButton();
}

void TTeHeaderPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseUp(button, shift, x, y);
    if (button != mbLeft) return;
    const bool inside = GetButtonRect().Contains(TPoint{x, y});
    if (pressed_) {
        pressed_ = false;
        InvalidateButton();
    }
    // The click fires whenever the left button is released over the button rect.
    if (inside) DoButtonClick();
}

void TTeHeaderPanel::MouseLeave() {
    TTeControl::MouseLeave();
    if (cursorSet_) SetShownCursor(ownCursor_);
    if (!hot_) return;
    hot_ = false;
    InvalidateButton();
}

void TTeHeaderPanel::DoButtonClick() {
    // A close-kind button fires OnHide and then hides the panel. A roll-kind button toggles the
    // roll unless an animated roll is under way. OnButtonClick fires in every case.
    if (buttonKind_ == kpbkClose) {
        if (OnHide) OnHide(this);
        SetVisible(false);
    } else if (!rolling_) {  // a click while the panel rolls asks nothing
        SetRolled(!rolled_);
    }
    if (OnButtonClick) OnButtonClick(this);
}

// ---- rolling ---------------------------------------------------------------------------------

int TTeHeaderPanel::RolledHeight() { return GetCaptionRect().Height() + 2 * bevelWidth_; }

void TTeHeaderPanel::RollUp() { BeginRoll(true); }
void TTeHeaderPanel::RollDown() { BeginRoll(false); }

// Marks the roll's own code running; cleared even when a handler fails.
struct TTeHeaderPanel::InRoll {
    explicit InRoll(bool& flag) : flag_(flag) { flag_ = true; }
    ~InRoll() { flag_ = false; }
    InRoll(const InRoll&) = delete;
    InRoll& operator=(const InRoll&) = delete;
    bool& flag_;
};

bool TTeHeaderPanel::AskedDuringRoll(bool up) {
    // Asked from the roll's own steps and handlers: a nested roll does nothing.
    if (inRoll_) return true;
    // Asked by a caller between the steps of an animated roll: made once it
    // ends, the last asked standing.
    if (!rolling_) return false;
    // Each request overwrites the earlier one. Example: during a roll up, SetRolled(false) then
    // SetRolled(true) leaves true, and when FinishRoll replays it SetRolled returns because
    // rolled_ is already true.
    pendingRoll_ = up;
    return true;
}

void TTeHeaderPanel::BeginRoll(bool up) {
    // This check is repeated because RollUp and RollDown reach BeginRoll without passing through
    // SetRolled.
    if (AskedDuringRoll(up)) return;
    {
        // OnBeforeRoll runs under the guard, so a roll it asks for is ignored. Setting allowed to
        // false cancels with nothing changed. The block ends the guard before the roll proper
        // begins.
        InRoll in(inRoll_);
        bool allowed = true;
        if (OnBeforeRoll) OnBeforeRoll(this, up, allowed);
        if (!allowed) return;
    }
    rollingUp_ = up;
    heightBefore_ = Height();
    // Rolling up saves the current height to come back to. Rolling down clears rolled_ at the
    // start, so the glyph and Rolled() read as open during the animation.
    if (up) {
        normalHeight_ = Height();
        target_ = RolledHeight();
    } else {
        rolled_ = false;
        target_ = normalHeight_;
    }
    // The roll is animated only if AnimateRoll is set, the component is not loading, and the
    // height really moves in the roll's direction. Otherwise FinishRoll sets the end height at
    // once.
    const bool animate = AnimateRoll && !ComponentState().Contains(csLoading) &&
                         (up ? target_ < heightBefore_ : target_ > heightBefore_);
    if (!animate) {
        FinishRoll();
        return;
    }
    // The heights on the way divisible by AniSpeed, the end's own included.
    const int s = aniSpeed_;
    // Example: rolling up from 95 to 22 at speed 10 gives first 90, last (22+9)/10*10 = 30 and
    // count (90-30)/10+1 = 7, so the heights shown are 90, 80, … 30, and FinishRoll then sets 22.
    firstShown_ = up ? heightBefore_ / s * s : (heightBefore_ + s - 1) / s * s;
    const int lastShown = up ? (target_ + s - 1) / s * s : target_ / s * s;
    shownCount_ = std::max(0, (up ? firstShown_ - lastShown : lastShown - firstShown_) / s + 1);
    rollStart_ = GetTickCount();
    rolling_ = true;
    // The timer is created once, owned by the panel and deleted in the destructor, then reused by
    // later rolls.
    if (!timer_) {
        timer_ = new TTimer(nullptr);
        timer_->SetEnabled(false);
        timer_->SetInterval(kRollStepMs);
        timer_->OnTimer = [this](TObject* sender) { RollTick(sender); };
    }
    timer_->SetEnabled(true);
}

// By the clock, not by ticks: a late tick skips the heights it missed
// rather than slowing the roll.
void TTeHeaderPanel::RollTick(TObject*) {
    // Example: 10 ms after the start, shown is 3, so a roll up at speed 10 sets firstShown_ - 30.
    // With 7 heights the roll ends once 21 ms have passed.
    const uint32_t shown = TicksSince(rollStart_, GetTickCount()) / kShownHeightMs;
    if (shown >= static_cast<uint32_t>(shownCount_)) {
        timer_->SetEnabled(false);
        FinishRoll();
        return;
    }
    const int step = static_cast<int>(shown) * aniSpeed_;
    SetHeightDirect(rollingUp_ ? firstShown_ - step : firstShown_ + step);
}

void TTeHeaderPanel::MovePanelsBelow(int edge, int by) {
    TWinControl* parent = Parent();
    // Nothing moves without LinkPanels, without a parent, or for a zero shift.
    if (!LinkPanels || !parent || by == 0) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* other = dynamic_cast<TTeHeaderPanel*>(parent->Controls(i));
        // Only sibling header panels that share this panel's left and width, and whose top lies
        // within 2 pixels of the edge, are shifted. Example: rolling a panel at top 0 from 90 to
        // 22 moves a sibling at top 91 to 23.
        if (!other || other == this || other->Left() != Left() || other->Width() != Width()) continue;
        if (std::abs(other->Top() - edge) <= 2) other->SetTop(other->Top() + by);
    }
}

void TTeHeaderPanel::FinishRoll() {
    std::optional<bool> next;
    {
        // A roll that fails forgets what was asked during it.
        struct Clear {
            bool& flag;
            std::optional<bool>& pending;
            ~Clear() {
                flag = false;
                pending.reset();
            }
        } clear{rolling_, pendingRoll_};
        InRoll in(inRoll_);
        // Setting this keeps Rolling() true and button clicks from toggling while the handlers
        // below run, also on the unanimated path.
        rolling_ = true;
        SetHeightDirect(target_);
        if (rollingUp_) {
            // Rolling up moves panels from the old bottom (top + normalHeight_) by the negative
            // difference. Rolling down moves them from the rolled bottom (top + heightBefore_) by
            // the positive difference.
            MovePanelsBelow(Top() + normalHeight_, Height() - normalHeight_);
            rolled_ = true;
            Invalidate();
        } else {
            MovePanelsBelow(Top() + heightBefore_, Height() - heightBefore_);
        }
        if (ParentRoll && Parent()) Parent()->SetHeight(Height());
        if (Parent()) Parent()->Realign();
        if (OnRollup) OnRollup(this);
        if (OnPanelChange) OnPanelChange(this);
        // The pending request is copied before the Clear guard resets it.
        next = pendingRoll_;
    }
    // The request is replayed only after both guards are released, so it runs as a fresh roll.
    if (next) SetRolled(*next);
}

}  // namespace tarvel
