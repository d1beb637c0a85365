// The hint window and the tracking that shows it.

#include "platform/classlib/HintWindow.h"

#include <algorithm>

#include "platform/classlib/Application.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/StdCtrls_Draw.h"
#include "platform/classlib/Timers.h"

namespace tarvel {

namespace {
// CalcHintRect adds two more pixels to each size for the one-pixel border on each side.
constexpr int kPadding = 3;  // around the text, inside the border
constexpr unsigned kTextFormat = DT_LEFT | DT_NOPREFIX | DT_WORDBREAK;
}  // namespace

// ---- THintWindow ----------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    // Paint fills the whole client area itself. The window stays hidden until ActivateHint.
    ControlStyle = {csOpaque};
    SetVisible(false);
    SetColor(Application ? Application->HintColor : clInfoBk);
    Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // A bordered, topmost tool window that is never activated, so the keyboard focus stays where
    // it was; it has no owner.
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    params.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(int maxWidth, const String& hint, TObject*) {
    // The text is word-wrapped at maxWidth, which is never below 1. For example, 100×15 text gives
    // a rect of 0,0,108,23 (100+6+2 by 15+6+2).
    const TSize text = MeasureText(Font(), hint, std::max(1, maxWidth), false);
    return TRect{0, 0, text.cx + 2 * kPadding + 2, text.cy + 2 * kPadding + 2};
}

void THintWindow::ActivateHint(const TRect& screenRect, const String& hint) {
    SetCaption(hint);
    // The bounds are set before HandleNeeded, so the window is made in place. Invalidate repaints
    // the new caption even when the hint was already visible.
    SetBounds(screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height());
    HandleNeeded();
    SetVisible(true);
    Invalidate();
}

void THintWindow::ReleaseHint() { SetVisible(false); }

void THintWindow::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    // The text is inset only at left and top; the wrap width comes from CalcHintRect.
    TRect r = ClientRect();
    r.left += kPadding;
    r.top += kPadding;
    DrawCaption(c->Handle(), Font(), Caption(), r, kTextFormat, Font()->Color());
}

// ---- THintTracker ---------------------------------------------------------------------------

THintTracker::THintTracker(TComponent* owner) : TComponent(owner) {
    // One timer serves both waits, the pause before showing and the hide timeout; phase_ tells
    // TimerFired which one ended.
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject*) { TimerFired(); };
}

bool THintTracker::MayHint(TControl* control) {
    return control && Application && Application->ShowHint && control->ShowHint() && control->Showing();
}

void THintTracker::MouseControl(TControl* control) {
    // Staying on the same control, or moving onto the hint window itself, keeps the current hint
    // or wait.
    if (control == control_ || (control && control == window_)) return;
    const bool wasShown = phase_ == Phase::shown;
    // The free notification follows the tracked control, so Notification can clear control_ if
    // that control is freed.
    if (control_) control_->RemoveFreeNotification(this);
    control_ = control;
    if (control_) control_->FreeNotification(this);
    Hide();
    if (!MayHint(control_)) return;
    // Straight from one hint to the next, the wait is short.
    const int pause = wasShown ? Application->HintShortPause : Application->HintPause;
    phase_ = Phase::pause;
    // A pause of 0 or less is raised to 1 ms.
    timer_->SetInterval(static_cast<UINT>(std::max(1, pause)));
    timer_->SetEnabled(true);
}

void THintTracker::Cancel() { Hide(); }

void THintTracker::DropWindow() {
    Hide();
    // The next Show builds a new window, possibly from HintWindowClass.
    delete std::exchange(window_, nullptr);
}

void THintTracker::Hide() {
    if (timer_) timer_->SetEnabled(false);
    phase_ = Phase::idle;
    if (window_) window_->ReleaseHint();
}

void THintTracker::TimerFired() {
    // The timer is one-shot. Ending the pause shows the hint if the control may still hint; ending
    // the hide timeout, or any other case, hides it.
    if (timer_) timer_->SetEnabled(false);
    if (phase_ == Phase::pause && MayHint(control_)) {
        Show();
        return;
    }
    Hide();
}

void THintTracker::Show() {
    THintInfo info;
    info.HintControl = control_;
    GetCursorPos(info.CursorPos);
    // Below the pointer, so the hint never covers it.
    info.HintPos = TPoint{info.CursorPos.x, info.CursorPos.y + GetSystemMetrics(SM_CYCURSOR) * 3 / 4};
    info.HintColor = Application->HintColor;
    info.HideTimeout = Application->HintHidePause;
    info.HintStr = control_->Hint();
    // The control may give the text for the point, or refuse.
    bool canShow = control_->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    // The handler may free the control or change the window class.
    if (canShow && control_ && Application->OnShowHint) Application->OnShowHint(info.HintStr, canShow, info);
    // Refused or empty, the hint waits for the mouse to go to another control.
    if (!canShow || !control_ || info.HintStr.empty()) {
        Hide();
        return;
    }
    if (!window_)
        window_ = Application->HintWindowClass ? Application->HintWindowClass(this) : new THintWindow(this);
    window_->SetColor(info.HintColor);
    TRect r = window_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    TRect area;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // The hint is clamped to the work area, with the left and top edges winning. For example, in
    // an area spanning 0 to 1920 with a 200-wide rect at x 1800, min(1800, 1720) gives 1720.
    const TPoint at{std::max(area.left, std::min(info.HintPos.x, area.right - r.Width())),
                    std::max(area.top, std::min(info.HintPos.y, area.bottom - r.Height()))};
    r.Offset(at.x, at.y);
    window_->ActivateHintData(r, info.HintStr, info.HintData);
    phase_ = Phase::shown;
    // With no timeout, the hint stays until the mouse reaches another control or Cancel is called.
    if (info.HideTimeout > 0) {
        timer_->SetInterval(static_cast<UINT>(info.HideTimeout));
        timer_->SetEnabled(true);
    }
}

void THintTracker::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == control_) {
        control_ = nullptr;
        Hide();
    }
    // When the window or timer is freed, its pointer is cleared so Hide and TimerFired skip it.
    if (component == window_) window_ = nullptr;
    if (component == timer_) timer_ = nullptr;
}

}  // namespace tarvel
