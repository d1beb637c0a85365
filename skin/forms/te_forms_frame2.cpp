// The light frame: the full frame's drawing and hit testing over the form's
// own style, buttons and state, with moving and sizing left to the window
// system.

#include "skin/forms/te_forms_frame2.h"

#include "platform/classlib/Application.h"

namespace tarvel {

// Derived from the form's own border style on each call, not from state the frame keeps. It maps
// bsNone to no border, both tool window styles to the tool window subclass, and every other style
// to standard.
TteWindowSubclass WindowSubclass2(TTeDefaultForm2* frame) {
    switch (frame->FormBorderStyle()) {
        case bsNone: return kwscNoBorder;
        case bsToolWindow:
        case bsSizeToolWin: return kwscToolWindow;
        default: return kwscStandard;  // a dialog border too
    }
}

// The set is built in three passes. The border style gives the starting set, each icon the form
// lacks removes its buttons, and the window state removes the variant that does not apply. For
// example, a sizeable normal form with only biSystemMenu and biMinimize starts with every class.
// It loses kwbMax, kwbMaxRestore and kwbHelp for the missing icons, then kwbMinRestore for
// wsNormal.
TteWindowButtons WindowButtons2(TTeDefaultForm2* frame) {
    TteWindowButtons b;
    const TFormBorderStyle style = frame->FormBorderStyle();
    // A borderless form has no buttons at all, so the icon and state passes are skipped.
    if (style == bsNone) return b;
    // Tool windows start from close alone. Other styles take every class from kwbSysMenu through
    // kwbCustom, relying on those enumerators being contiguous.
    if (style == bsToolWindow || style == bsSizeToolWin)
        b.Include(kwbClose);
    else
        for (int i = kwbSysMenu; i <= kwbCustom; ++i) b.Include(static_cast<TteWindowButtonClass>(i));
    const TBorderIcons icons = frame->FormBorderIcons();
    // A missing icon removes both its plain button and its restore variant, so no state pass can
    // bring either back.
    const struct {
        TBorderIcon icon;
        std::initializer_list<TteWindowButtonClass> buttons;
    } needs[] = {{biSystemMenu, {kwbSysMenu, kwbClose}},
                 {biMaximize, {kwbMax, kwbMaxRestore}},
                 {biMinimize, {kwbMin, kwbMinRestore}},
                 {biHelp, {kwbHelp}}};
    for (const auto& n : needs)
        if (!icons.Contains(n.icon))
            for (TteWindowButtonClass c : n.buttons) b.Exclude(c);
    // The state keeps one of each pair. Normal keeps Min and Max, maximized keeps Min and
    // MaxRestore, and minimized keeps MinRestore and Max. Any other state removes nothing here.
    switch (frame->FormWindowState()) {
        case wsNormal: b.Exclude(kwbMinRestore), b.Exclude(kwbMaxRestore); break;
        case wsMaximized: b.Exclude(kwbMinRestore), b.Exclude(kwbMax); break;
        case wsMinimized: b.Exclude(kwbMin), b.Exclude(kwbMaxRestore); break;
    }
    return b;
}

// ---- TTeDefaultForm2 ----

void TTeDefaultForm2::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeDefaultForm2::WMNCHitTest>(WM_NCHITTEST);
    t.Add<&TTeDefaultForm2::WMNCLButton>(WM_NCLBUTTONDOWN);
    t.Add<&TTeDefaultForm2::WMNCLButton>(WM_NCLBUTTONUP);
    t.Add<&TTeDefaultForm2::WMNCMove>(WM_NCMOUSEMOVE);
    t.Add<&TTeDefaultForm2::WMThemeChanged>(WM_THEMECHANGED);
}

TTeDefaultForm2::TTeDefaultForm2(TComponent* owner) : TTeForm(owner) {
    themeable_ = false;
    themeSwitches_ = false;
    readsForm_ = true;
    paintEvent_ = false;
    MinimizeApplication = false;
    // Caption drags here go to the window system, so the frame's own move loop, where gravitation
    // is applied, does not run for them.
    Gravitation()->Enabled = false;
    // The window system must draw no menu or buttons of its own.
    if (auto* control = dynamic_cast<TWinControl*>(owner); control && !Designing()) {
        HWND h = control->Handle();
        SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
    }
    // The look is taken at once, so the frame's style, icons and state match the form before the
    // first message or paint.
    SyncLook();
}

TWindowState TTeDefaultForm2::FormWindowState() const {
    auto* form = dynamic_cast<TCustomForm*>(Owner());
    return form ? form->WindowState() : wsNormal;
}

TBorderIcons TTeDefaultForm2::FormBorderIcons() const {
    auto* form = dynamic_cast<TCustomForm*>(Owner());
    return form ? form->BorderIcons() : TBorderIcons{};
}

TFormBorderStyle TTeDefaultForm2::FormBorderStyle() const {
    auto* form = dynamic_cast<TCustomForm*>(Owner());
    return form ? form->BorderStyle() : bsSizeable;
}

// Only the two sizeable styles count. Single, dialog and borderless forms report false, and their
// edges hit-test as client.
bool TTeDefaultForm2::Sizeable() const {
    const TFormBorderStyle s = FormBorderStyle();
    return s == bsSizeable || s == bsSizeToolWin;
}

// Translates the form's style, icons and state into the frame's own enums through TakeFormLook. It
// runs from the constructor, Loaded, before every message and after each window command, so the
// frame never keeps a state of its own for long.
void TTeDefaultForm2::SyncLook() {
    TTeBorderStyle style = kbsStandard;
    switch (FormBorderStyle()) {
        case bsNone: style = kbsNone; break;
        case bsToolWindow:
        case bsSizeToolWin: style = kbsToolWindow; break;
        default: break;
    }
    const TBorderIcons from = FormBorderIcons();
    TTeBorderIcons icons;
    // The system menu icon brings close with it. No rollup or tray icon is ever produced, so those
    // buttons stay absent.
    if (from.Contains(biSystemMenu)) icons.Include(kbiSystemMenu), icons.Include(kbiClose);
    if (from.Contains(biMinimize)) icons.Include(kbiMinimize);
    if (from.Contains(biMaximize)) icons.Include(kbiMaximize);
    if (from.Contains(biHelp)) icons.Include(kbiHelp);
    const TWindowState ws = FormWindowState();
    // Only maximized and minimized carry over. Every other form state is shown as normal.
    TakeFormLook(style, icons,
                 ws == wsMaximized   ? kwsMaximized
                 : ws == wsMinimized ? kwsMinimized
                                     : kwsNormal);
    // Moving is always allowed. Sizing follows the border style, through Sizeable.
    Dragging()->Sizeable = Sizeable();
    Dragging()->Moveable = true;
}

// The theme hears of every button but those the form's icons rule out,
// the ones this frame never draws included.
TteWindowButtons TTeDefaultForm2::ThemeButtons() { return WindowButtons2(this); }

// Shorter than the full frame's: no tray, state, events or menus to set up,
// and the small icon is copied when first asked for.
void TTeDefaultForm2::Loaded() {
    SyncLook();
    // Calls TTeHook's Loaded directly, so the full frame's own loading steps do not run. The look
    // is synced before it.
    TTeHook::Loaded();
    AttachToOwner();
    // At design time the frame only attaches. It gets no update and no hover timer.
    if (Designing()) return;
    Update();
    // The hover timer drives DoTimer, which drops a button's hot state once the cursor has left it
    // without a non-client move.
    StartHoverTimer();
    if (Themed()) {
        SetActive(true);
        Update();
    }
}

void TTeDefaultForm2::DoBeforeMessage(TMessage& message, bool& handled) {
    // Re-reading the form before every message lets the hit testing and painting below see border,
    // icon or state changes made by the window system or by code, such as a maximize.
    SyncLook();
    inherited::DoBeforeMessage(message, handled);
}

void TTeDefaultForm2::WMNCHitTest(TMessage& m) {
    MessageHandled();
    const TRect w = FormBounds();
    // The point arrives in screen coordinates. Subtracting the form's corner makes it
    // window-relative: a click at (130,60) on a form at (100,50) is tested at (30,10).
    const TPoint p = PointFromLParam(m.LParam);
    // A maximized window must not be sized, so its edges and corners report HTCLIENT, as do a
    // fixed-border form's.
    const bool sizing = Sizeable() && FormWindowState() != wsMaximized;
    switch (const TteWindowHitTest hit = GetHitTest(p.x - w.left, p.y - w.top)) {
        // The caption is always HTCAPTION, whatever the drag settings, because SyncLook always
        // makes the frame moveable.
        case kwhtCaption: m.Result = HTCAPTION; break;
        case kwhtLeft: m.Result = sizing ? HTLEFT : HTCLIENT; break;
        case kwhtTop: m.Result = sizing ? HTTOP : HTCLIENT; break;
        case kwhtRight: m.Result = sizing ? HTRIGHT : HTCLIENT; break;
        case kwhtBottom: m.Result = sizing ? HTBOTTOM : HTCLIENT; break;
        case kwhtTopLeft: m.Result = sizing ? HTTOPLEFT : HTCLIENT; break;
        case kwhtTopRight: m.Result = sizing ? HTTOPRIGHT : HTCLIENT; break;
        case kwhtBottomLeft: m.Result = sizing ? HTBOTTOMLEFT : HTCLIENT; break;
        case kwhtBottomRight: m.Result = sizing ? HTBOTTOMRIGHT : HTCLIENT; break;
        case kwhtBorder: m.Result = HTBORDER; break;
        default:
            // The frame runs its buttons itself; one code keeps the window system out.
            m.Result = hit >= kwhtCloseButton && hit <= kwhtSysMenu ? HTMAXBUTTON : HTCLIENT;
            break;
    }
}

namespace {
// Caption and borders are moved and sized by the window system.
bool LeftToTheWindowSystem(WPARAM hit) { return hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT); }
}  // namespace

// Presses and releases on caption or borders go to the window system's move and size loop. Here
// the frame only focuses the window, closes an open combo box on a press, and repaints its
// non-client area. Button presses go to the full frame's handlers, which track the press and run
// the command on release.
void TTeDefaultForm2::WMNCLButton(TMessage& m) {
    if (LeftToTheWindowSystem(m.WParam)) {
        if (m.Msg == WM_NCLBUTTONDOWN) {
            if (!FrameActive() && GetHandle()) SetFocus(GetHandle());
            CloseActiveComboBox(this);
        }
        UpdateNonClientArea();
        return;
    }
    if (m.Msg == WM_NCLBUTTONDOWN)
        TTeDefaultForm::WMNCLButtonDown(m);
    else
        TTeDefaultForm::WMNCButtonUp(m);
}

void TTeDefaultForm2::WMNCMove(TMessage& m) {
    // Over caption and borders the frame only repaints. Elsewhere the full frame's move handler
    // updates which button is hot or pressed.
    if (LeftToTheWindowSystem(m.WParam)) return UpdateNonClientArea();
    TTeDefaultForm::WMNCMouseMove(m);
}

// The caption fonts and metrics are the full frames' to read again.
void TTeDefaultForm2::WMThemeChanged(TMessage& m) {
    m.Result = 0;
    MessageHandled();
}

void TTeDefaultForm2::Close() {
    // Goes straight to the form's Close, without asking the frame's OnClose as the full frame's
    // Close does.
    if (TCustomForm* form = GetForm()) form->Close();
}

void TTeDefaultForm2::Restore() {
    // The form's state is set first, and SyncLook then pulls it back, so the repaint that follows
    // draws the restored buttons.
    if (TCustomForm* form = GetForm()) form->SetWindowState(wsNormal);
    SyncLook();
    UpdateNonClientArea();
    InvalidateNow();
}

void TTeDefaultForm2::Maximize() {
    if (TCustomForm* form = GetForm())
        form->SetWindowState(form->WindowState() == wsMaximized ? wsNormal : wsMaximized);
    SyncLook();
    UpdateNonClientArea();
    InvalidateNow();
}

void TTeDefaultForm2::Minimize() {
    TCustomForm* form = GetForm();
    if (!form) return;
    // Other forms toggle between minimized and normal. The main form minimizes the whole
    // application instead, and only when it is not minimized already.
    if (form != Application->MainForm())
        form->SetWindowState(form->WindowState() == wsMinimized ? wsNormal : wsMinimized);
    else if (form->WindowState() != wsMinimized)
        Application->Minimize();
    SyncLook();
}

// ---- TTeForm2 ----

TTeForm2::TTeForm2(TComponent* owner) : TTeDefaultForm2(owner) { themeable_ = true; }

}  // namespace tarvel
