/*
 * Skins a date-time picker: when the theme defines the edit object, its window messages are
 * intercepted so the border is painted as a skinned edit frame and the drop-down button is drawn
 * by the theme over the stock one. Mouse tracking keeps the button's hot state. A calendar opening
 * starts a short timer that keeps repainting the button. The up-down child is hooked whenever the
 * theme is live. Calendar colours are saved before theming so a theme release can restore them.
 */
#include "skin/extctrls/te_extctrls_datetime.h"

#include "platform/classlib/ComCtrlMessages.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils_draw.h"
#include "skin/extctrls/te_extctrls_edits.h"

namespace tarvel {

namespace {

// GetButtonRect takes this many pixels at the client's right: a client spanning 0..120 gives a
// button at 104..120.
constexpr int kButtonWidth = 16;
// Ticks of button redraw after the calendar opens.
constexpr int kRedrawTicks = 6;

}  // namespace

void TTeDateTimePicker::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeDateTimePicker::CNNotify>(CN_NOTIFY);
    t.Add<&TTeDateTimePicker::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeDateTimePicker::TTeDateTimePicker(TComponent* owner)
    : TDateTimePicker(owner),
      TTeThemeLinked(this, {ktlrSkipSame, ktlrRepaintOnly}),
      timer_(new TTimer(this)),
      upDown_(true, [this] { return GetThemeLink(ThemeLink()); }) {
    // The timer stays off until a DTN_DROPDOWN notification starts it.
    timer_->SetEnabled(false);
    timer_->SetInterval(50);
    timer_->OnTimer = [this](TObject*) { DoBtnTimer(); };
    // The unthemed calendar colours, restored on tmReleased.
    saved_.Assign(CalColors());
    AddThemeNotification(this);
}

TTeDateTimePicker::~TTeDateTimePicker() {
    RemoveThemeNotification(this);
    UnhookUpDown();
}

void TTeDateTimePicker::Loaded() {
    TDateTimePicker::Loaded();
    // Taken again because loading may have set other calendar colours since construction.
    saved_.Assign(CalColors());
}

void TTeDateTimePicker::Notification(TComponent* component, TOperation operation) {
    TDateTimePicker::Notification(component, operation);
    ForgetThemeLink(component, operation);
}

bool TTeDateTimePicker::EditThemed() const { return IsObjectDefined(kescEdit, ThemeObject(), ThemeLink()); }

TRect TTeDateTimePicker::GetButtonRect() {
    const TRect c = ClientRect();
    return TRect{c.right - kButtonWidth, c.top, c.right, c.bottom};
}

void TTeDateTimePicker::InvalidateButton() {
    // Without a window there is nothing to invalidate.
    if (!HandleAllocated()) return;
    const TRect button = GetButtonRect();
    InvalidateRect(Handle(), &button, false);
}

// ---- painting ----------------------------------------------------------------------------------

void TTeDateTimePicker::PaintBorder(TCanvas& canvas, const TRect& rect) {
    PaintSkinnedEditFrame(canvas, rect, ThemeLink(), ThemeObject(), SkinnedEditState(this, MouseInside()));
}

void TTeDateTimePicker::PaintBuffer(TCanvas& canvas, const TRect& rect) {
    // Disabled wins over pressed, and pressed wins over hot.
    TteEditButtonDrawState state = kebdsNormal;
    if (!Enabled())
        state = kebdsDisabled;
    else if (DroppedDown())
        state = kebdsPressed;
    else if (buttonHot_)
        state = kebdsHot;
    // A themed button covers only the button rectangle and returns without filling the rest.
    if (EditThemed()) {
        GetThemeLink(ThemeLink())
            ->EditDrawButton(kescComboBoxRight, canvas, EditButtonInfo(GetButtonRect(), state, kebcDropDown),
                             "default");
        return;
    }
    // Unthemed fallback: fill the whole rectangle and draw the classic combo-box arrow, pushed
    // while dropped down.
    FillRect(canvas, rect, Color());
    TRect button = GetButtonRect();
    DrawFrameControl(canvas.Handle(), &button, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (DroppedDown() ? DFCS_PUSHED : 0u));
}

// The picker draws its fields; the theme's button goes over its own.
void TTeDateTimePicker::Paint() {
    TDateTimePicker::Paint();
    // Unthemed pickers keep the stock painting alone.
    if (!EditThemed()) return;
    HookUpDown();
    PaintBuffer(*Canvas(), ClientRect());
}

void TTeDateTimePicker::WndProc(TMessage& m) {
    // Unthemed, every message goes to the stock handler.
    if (!EditThemed()) {
        TDateTimePicker::WndProc(m);
        return;
    }
    switch (m.Msg) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            TDateTimePicker::WndProc(m);
            // A focus change repaints the whole client without erasing, so the frame state follows
            // focus.
            if (HandleAllocated()) InvalidateRect(Handle(), nullptr, false);
            return;
        // Reports the background as erased so it is not filled before the buffer paints over it.
        case WM_ERASEBKGND: m.Result = 1; return;
        case WM_NCPAINT:
            PaintNonClientFrame(this, false, [this](TCanvas& c, const TRect& r) { PaintBorder(c, r); });
            m.Result = 0;
            return;
        case WM_MOUSEMOVE:
            TDateTimePicker::WndProc(m);
            // Hot only while the pointer's client point lies inside the button rectangle.
            buttonHot_ = GetButtonRect().Contains(PointFromLParam(m.LParam));
            InvalidateButton();
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE:
            TDateTimePicker::WndProc(m);
            // The hot state is cleared only once the pointer is outside the picker.
            if (FollowMouse(m, IsOwnMouseMessage(m)) && !MouseInside()) {
                buttonHot_ = false;
                InvalidateButton();
            }
            return;
        case SNM_LINKCHANGED:
            if (IsOwnLinkMessage(m)) FollowThemeLink(true);
            return;
    }
    TDateTimePicker::WndProc(m);
}

// ---- the drop-down -----------------------------------------------------------------------------

void TTeDateTimePicker::CNNotify(TMessage& m) {
    // The stock handling runs first; the result is then forced to 0.
    DispatchFrom(inherited::StaticClass(), m);
    m.Result = 0;
    const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
    if (!header) return;
    if (header->code == DTN_DROPDOWN) {
        // The pressed button is drawn again while the calendar settles.
        ticks_ = 0;
        timer_->SetEnabled(true);
    } else if (header->code == DTN_CLOSEUP) {
        InvalidateButton();
    }
}

void TTeDateTimePicker::DoBtnTimer() {
    InvalidateButton();
    // After the sixth tick the timer stops until the next drop-down.
    if (++ticks_ >= kRedrawTicks) timer_->SetEnabled(false);
}

// ---- the up-down child -------------------------------------------------------------------------

// A picker made after the theme came missed its message: the window's
// arrival counts as one.
void TTeDateTimePicker::CreateHandleDone() {
    TDateTimePicker::CreateHandleDone();
    HookUpDown();
    if (TteTheme* theme = GetThemeLink(ThemeLink())) ApplyThemeCalColors(*CalColors(), theme);
}

void TTeDateTimePicker::HookUpDown() {
    // No hooking at design time, without a window, or when the edit object is not themed.
    if (ComponentState().Contains(csDesigning) || !HandleAllocated() || !EditThemed()) return;
    // Only a direct child with this class name is hooked; if there is none, nothing changes.
    HWND upDown = FindWindowEx(Handle(), nullptr, "msctls_updown32");
    if (upDown) upDown_.Hook(upDown);
}

// ---- theme -------------------------------------------------------------------------------------

void TTeDateTimePicker::SNMThemeMessage(TMessage& m) {
    if (!HandleAllocated() || !RepaintsOnThemeMessage(m)) return;
    // Changed or applied themes re-hook the up-down child and recolour the calendar.
    if (m.WParam == tmChanged || m.WParam == tmApply) {
        HookUpDown();
        if (TteTheme* theme = GetThemeLink(ThemeLink())) ApplyThemeCalColors(*CalColors(), theme);
    } else if (m.WParam == tmReleased) {
        UnhookUpDown();
        CalColors()->Assign(&saved_);
    }
    // WParam 1 redraws the whole non-client frame before the client is invalidated with erasing.
    SendMessage(Handle(), WM_NCPAINT, 1, 0);
    InvalidateRect(Handle(), nullptr, true);
}

}  // namespace tarvel
