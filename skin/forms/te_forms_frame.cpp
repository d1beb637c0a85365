// The frame's model: properties, lifecycle, metrics and the messages that
// size the non-client area.

#include <algorithm>

#include "platform/classlib/Application.h"
#include "skin/core/te_const.h"
#include "skin/core/te_controls_scrollbar.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils_draw.h"
#include "skin/forms/te_forms_frame.h"
#include "skin/forms/te_forms_menubar.h"
#include "skin/forms/te_forms_popupmenu.h"
#include "skin/forms/te_forms_resources.h"

namespace tarvel {

// Maps the frame's border style to the theme's window subclass. The standard style and any value
// not listed fall to kwscStandard.
TteWindowSubclass WindowSubclass(TTeDefaultForm* frame) { return WindowSubclassOf(frame->BorderStyle()); }

TteWindowSubclass WindowSubclassOf(TTeBorderStyle style) {
    switch (style) {
        case kbsNone: return kwscNoBorder;
        case kbsBorder: return kwscBorder;
        case kbsDialog: return kwscDialog;
        case kbsToolWindow: return kwscToolWindow;
        default: return kwscStandard;
    }
}

// For the three toggling buttons the state picks the restore variant: minimize becomes
// kwbMinRestore while minimized, maximize becomes kwbMaxRestore while maximized, and rollup
// becomes kwbRollRestore while rolled up.
TteWindowButtonClass WindowButtonOf(TTeBorderIcon icon, TTeWindowState state) {
    switch (icon) {
        case kbiClose: return kwbClose;
        case kbiSystemMenu: return kwbSysMenu;
        case kbiMinimize: return state == kwsMinimized ? kwbMinRestore : kwbMin;
        case kbiMaximize: return state == kwsMaximized ? kwbMaxRestore : kwbMax;
        case kbiHelp: return kwbHelp;
        case kbiRollup: return state == kwsRollup ? kwbRollRestore : kwbRoll;
        case kbiTray: return kwbTray;
        default: return kwbCustom;
    }
}

TteWindowButtons WindowButtons(TTeDefaultForm* frame) {
    return WindowButtonsOf(frame->BorderStyle(), frame->BorderIcons(), frame->WindowState());
}

// Starts from every class from kwbSysMenu to kwbCustom, strikes those whose border icon is absent,
// then strikes the variants that the state rules out. Borderless and border-only styles get an
// empty set. Example: a maximized window with only close and maximize icons keeps kwbClose,
// kwbMaxRestore and any class in the range that no icon row governs, such as kwbCustom.
TteWindowButtons WindowButtonsOf(TTeBorderStyle style, TTeBorderIcons icons, TTeWindowState state) {
    TteWindowButtons b;
    if (style == kbsNone || style == kbsBorder) return b;
    for (int i = kwbSysMenu; i <= kwbCustom; ++i) b.Include(static_cast<TteWindowButtonClass>(i));
    const struct {
        TTeBorderIcon icon;
        std::initializer_list<TteWindowButtonClass> buttons;
    } needs[] = {{kbiSystemMenu, {kwbSysMenu}},
                 {kbiClose, {kwbClose}},
                 {kbiMaximize, {kwbMax, kwbMaxRestore}},
                 {kbiMinimize, {kwbMin, kwbMinRestore}},
                 {kbiTray, {kwbTray}},
                 {kbiRollup, {kwbRoll, kwbRollRestore}},
                 {kbiHelp, {kwbHelp}}};
    for (const auto& n : needs)
        if (!icons.Contains(n.icon))
            for (TteWindowButtonClass c : n.buttons) b.Exclude(c);
    // The restore buttons stand in for the button of the state the window is in.
    switch (state) {
        case kwsNormal:
            for (auto c : {kwbMinRestore, kwbMaxRestore, kwbRollRestore}) b.Exclude(c);
            break;
        case kwsMaximized:
            for (auto c : {kwbMinRestore, kwbMax, kwbRollRestore}) b.Exclude(c);
            break;
        case kwsMinimized:
            for (auto c : {kwbMin, kwbMaxRestore, kwbRollRestore}) b.Exclude(c);
            break;
        case kwsRollup:
            for (auto c : {kwbMinRestore, kwbRoll}) b.Exclude(c);
            break;
        // In the tray state nothing more is struck, so both forms of each toggling button stay if
        // their icon is set.
        case kwsTray: break;
    }
    return b;
}

// ---- TTeDefaultForm -------------------------------------------------------------------

void TTeDefaultForm::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeDefaultForm::WMNCCalcSize>(WM_NCCALCSIZE);
    t.Add<&TTeDefaultForm::WMNCHitTest>(WM_NCHITTEST);
    t.Add<&TTeDefaultForm::WMSetCursor>(WM_SETCURSOR);
    t.Add<&TTeDefaultForm::WMNCPaint>(WM_NCPAINT);
    t.Add<&TTeDefaultForm::WMNCActivate>(WM_NCACTIVATE);
    t.Add<&TTeDefaultForm::WMActivate>(WM_ACTIVATE);
    t.Add<&TTeDefaultForm::WMNCLButtonDown>(WM_NCLBUTTONDOWN);
    t.Add<&TTeDefaultForm::WMNCRButtonDown>(WM_NCRBUTTONDOWN);
    t.Add<&TTeDefaultForm::WMNCLButtonDblClk>(WM_NCLBUTTONDBLCLK);
    // Both the left and the right button-up go to the same handler.
    t.Add<&TTeDefaultForm::WMNCButtonUp>(WM_NCLBUTTONUP);
    t.Add<&TTeDefaultForm::WMNCButtonUp>(WM_NCRBUTTONUP);
    t.Add<&TTeDefaultForm::WMNCMouseMove>(WM_NCMOUSEMOVE);
    t.Add<&TTeDefaultForm::WMMouseMove>(WM_MOUSEMOVE);
    t.Add<&TTeDefaultForm::WMLButtonUp>(WM_LBUTTONUP);
    t.Add<&TTeDefaultForm::WMCaptureChanged>(WM_CAPTURECHANGED);
    t.Add<&TTeDefaultForm::WMSysCommand>(WM_SYSCOMMAND);
    t.Add<&TTeDefaultForm::WMWindowPosChanging>(WM_WINDOWPOSCHANGING);
    t.Add<&TTeDefaultForm::WMGetMinMaxInfo>(WM_GETMINMAXINFO);
    t.Add<&TTeDefaultForm::WMEraseBkgnd>(WM_ERASEBKGND);
    t.Add<&TTeDefaultForm::WMPaint>(WM_PAINT);
    t.Add<&TTeDefaultForm::WMThemeChanged>(WM_THEMECHANGED);
    t.Add<&TTeDefaultForm::WMDwmCompositionChanged>(WM_DWMCOMPOSITIONCHANGED);
    t.Add<&TTeDefaultForm::FMUpdateNCArea>(FM_UPDATENCAREA);
    // A menu loop starting finds the frame drawn, as the update request does.
    t.Add<&TTeDefaultForm::FMUpdateNCArea>(WM_ENTERMENULOOP);
    t.Add<&TTeDefaultForm::FMMaximize>(FM_MAXIMIZE);
    t.Add<&TTeDefaultForm::FMStartAction>(FM_STARTACTION);
    t.Add<&TTeDefaultForm::CMPaintToBitmap>(CM_PAINTTOBITMAP);
}

TTeDefaultForm::TTeDefaultForm(TComponent* owner) : TTeHook(owner) {
    // A change in blending or shadow lays the frame out again at once, except while loading.
    blending_.OnChange = [this](TObject*) {
        if (!Loading()) Update();
    };
    // The shadow shares the blending handler, so either change has the same effect.
    shadow_.OnChange = blending_.OnChange;
    // The constraints start as the owner form's own. The window size is read at once only if the
    // form's window already exists.
    if (auto* form = dynamic_cast<TCustomForm*>(owner)) {
        constraints_.Assign(form->Constraints());
        if (form->HandleAllocated()) TakeWindowSize();
    }
    // The tray window's procedure reaches the frame through the slot self_ points at. The
    // destructor nulls that slot before destroying the window, so a message that arrives during
    // teardown goes to DefWindowProc instead of to a freed object.
    trayWindow_ =
        AllocateMessageWindow([self = self_](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            return *self ? (*self)->TrayWndProc(msg, wParam, lParam)
                         : DefWindowProc(hwnd, msg, wParam, lParam);
        });
    // At design time no tray data or hover timer is made, so hoverTimer_ stays null and
    // StartHoverTimer does nothing.
    if (!Designing()) {
        trayData_.hWnd = trayWindow_;
        // The icon's number: the component's address, cut to its width.
        trayData_.uID = static_cast<UINT>(reinterpret_cast<uintptr_t>(this));
        trayData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        trayData_.uCallbackMessage = FM_TRAYNOTIFY;
        hoverTimer_ = std::make_unique<TTimer>(nullptr);
        hoverTimer_->SetEnabled(false);
        hoverTimer_->SetInterval(400);
        hoverTimer_->OnTimer = [this](TObject* sender) { DoTimer(sender); };
    }
}

TTeDefaultForm::~TTeDefaultForm() {
    UnhookMDIClient();
    UnhookApplication();
    hoverTimer_.reset();
    if (icon_) DestroyIcon(icon_);
    if (systemMenuLink_) systemMenuLink_->RemoveFreeNotification(this);
    if (trayMenuLink_) trayMenuLink_->RemoveFreeNotification(this);
    ReleaseWindowMenu();
    // Order matters here: the tray icon is removed and the self_ slot is cleared before the tray
    // window is destroyed, so late tray messages cannot reach the frame.
    if (!Designing() && trayWindow_) Shell_NotifyIcon(NIM_DELETE, &trayData_);
    *self_ = nullptr;
    if (trayWindow_) DestroyWindow(trayWindow_);
    if (outlineWindow_) DestroyWindow(outlineWindow_);
}

void TTeDefaultForm::SetActive(bool value) { SwitchFrame(*this, value); }

void TTeDefaultForm::SetBorderStyle(TTeBorderStyle value) {
    borderStyle_ = value;
    // The dialog style turns drag-resizing off, and no other style in this setter turns it back
    // on.
    if (value == kbsDialog) dragging_.Sizeable = false;
    if (Loading()) return;
    if (auto* form = dynamic_cast<TCustomForm*>(Owner())) {
        // The table is indexed by the frame style's numeric value, so its order must follow the
        // order of TTeBorderStyle.
        static const TFormBorderStyle kStyles[] = {bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow};
        form->SetBorderStyle(kStyles[value]);
        // A new style is a new window, hooked again only later: the frame
        // takes it over at once so that Update lays out the new window.
        if (ControlHook()) ControlHook()->HookWindow();
    }
    Update();
}

void TTeDefaultForm::SetBorderIcons(TTeBorderIcons value) {
    borderIcons_ = value;
    if (Loading()) return;
    // While readsForm_ is set, the form's own icons are left as they are and only the frame is
    // redrawn.
    if (auto* form = dynamic_cast<TCustomForm*>(Owner()); form && !readsForm_) {
        TBorderIcons icons;
        // The form has no separate close icon, so close or system menu both ask for biSystemMenu.
        // Rollup and tray have no form icon.
        if (value.Contains(kbiClose) || value.Contains(kbiSystemMenu)) icons.Include(biSystemMenu);
        if (value.Contains(kbiMinimize)) icons.Include(biMinimize);
        if (value.Contains(kbiMaximize)) icons.Include(biMaximize);
        if (value.Contains(kbiHelp)) icons.Include(biHelp);
        form->SetBorderIcons(icons);
    }
    UpdateNonClientArea();
}

namespace {

void MakeTopmost(HWND h, bool topmost) {
    SetWindowPos(h, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace

void TTeDefaultForm::SetStayOnTop(bool value) {
    stayOnTop_ = value;
    // While the form data are read there is no window yet: Loaded places it.
    if (Loading() || Designing()) return;
    if (HWND h = GetHandle()) MakeTopmost(h, value);
}

WideString TTeDefaultForm::Caption() const {
    auto* form = dynamic_cast<TCustomForm*>(Owner());
    return form ? Utf8ToWide(form->Caption()) : WideString();
}

void TTeDefaultForm::SetCaption(const WideString& value) {
    if (auto* form = dynamic_cast<TCustomForm*>(Owner())) form->SetCaption(WideToUtf8(value));
    UpdateNonClientArea();
}

void TTeDefaultForm::SetConstraints(const TSizeConstraints& value) {
    constraints_.Assign(const_cast<TSizeConstraints*>(&value));
    if (auto* form = GetForm()) {
        // This only grows the form; a form already above the new minimums keeps its size. Example:
        // minimums of 300×200 on a 250×400 form give 300×400.
        const int w = std::max(form->Width(), constraints_.MinWidth());
        const int h = std::max(form->Height(), constraints_.MinHeight());
        if (w != form->Width() || h != form->Height()) form->SetBounds(form->Left(), form->Top(), w, h);
    }
    Update();
}

void TTeDefaultForm::SetTrayMenuLink(TPopupMenu* menu) {
    if (trayMenuLink_) trayMenuLink_->RemoveFreeNotification(this);
    trayMenuLink_ = menu;
    if (menu) menu->FreeNotification(this);
}

void TTeDefaultForm::SetSystemMenuLink(TPopupMenu* menu) {
    if (systemMenuLink_) systemMenuLink_->RemoveFreeNotification(this);
    systemMenuLink_ = menu;
    if (menu) menu->FreeNotification(this);
}

void TTeDefaultForm::SetWindowState(TTeWindowState value) {
    if (value == windowState_) return;
    // At design time the state is only stored. While loading it is kept in loadedState_ for Loaded
    // to apply. Otherwise the matching action runs, and windowState_ is left to that action.
    if (Designing()) {
        windowState_ = value;
        return;
    }
    if (Loading()) {
        loadedState_ = value;
        return;
    }
    switch (value) {
        case kwsNormal: Restore(); break;
        case kwsMaximized: Maximize(); break;
        case kwsMinimized: Minimize(); break;
        case kwsRollup: Rollup(); break;
        case kwsTray: MinToTray(); break;
    }
}

// Each call destroys the copy made on the previous call, so a returned handle is valid only until
// the next call. The destructor frees the last copy.
HICON TTeDefaultForm::GetIcon() {
    if (icon_) DestroyIcon(icon_);
    TCustomForm* form = GetForm();
    icon_ = CopySmallIcon(form && form->HandleAllocated() ? form->Handle() : HWND{});
    return icon_;
}

void TTeDefaultForm::Loaded() {
    inherited::Loaded();
    auto* form = dynamic_cast<TCustomForm*>(Owner());
    if (form && !readsForm_) {
        // Style and icons are pushed to the form again because their setters returned early while
        // loading.
        SetBorderStyle(borderStyle_);
        SetBorderIcons(borderIcons_);
    }
    AttachToOwner();
    if (GetWinControl() && !Designing()) HookShortCuts();
    // kfdmSystemSettings resolves once, here, to the system's full-window-drag setting. full
    // starts at 1, so a failed query leaves full drag.
    if (!Designing() && dragging_.DragMode == kfdmSystemSettings) {
        int full = 1;
        SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
        dragging_.DragMode = full ? kfdmFullDrag : kfdmBorder;
    }
    // Before OnCreate, so that the form's own set-up meets the client as
    // the frame shows it.
    HookMDIClient();
    if (Designing()) return;
    UpdateTrayIcon();
    if (loadedState_ != kwsNormal) {
        // Shown below the screen first: the state is taken by a window that
        // exists on the display, and nobody sees it at its normal place.
        if (loadedState_ != kwsRollup && form) {
            restoreBounds_ = form->BoundsRect();
            if (HWND h = GetHandle())
                SetWindowPos(h, nullptr, 0, GetSystemMetrics(SM_CYSCREEN), restoreBounds_.Width(),
                             restoreBounds_.Height(), SWP_SHOWWINDOW);
        }
        // The state is applied through a posted FM_STARTACTION, so it runs only after Loaded and
        // OnCreate have returned.
        if (HWND h = GetHandle()) PostMessage(h, FM_STARTACTION, static_cast<WPARAM>(loadedState_), 0);
    }
    // OnResize is taken off the form while Update lays it out, and Put's destructor hands it back
    // even if Update throws. The form's handler therefore never sees this layout resize.
    if (form && loadedState_ == kwsNormal) {
        TNotifyEvent onResize = std::move(form->OnResize);
        struct Put {
            TCustomForm* form;
            TNotifyEvent& saved;
            ~Put() { form->OnResize = std::move(saved); }
        } put{form, onResize};
        Update();
    }
    if (OnCreate) OnCreate(this);
    // Topmost is applied here because SetStayOnTop skipped it while loading.
    if (HWND h = GetHandle(); h && stayOnTop_) MakeTopmost(h, true);
    if (windowMenu_) SetWindowMenu(windowMenu_);
    StartHoverTimer();
    GetIcon();
}

// The frame attaches to a windowed owner and takes its size only outside design time.
void TTeDefaultForm::AttachToOwner() {
    auto* control = dynamic_cast<TWinControl*>(Owner());
    if (!control || Designing()) return;
    SetWinControl(control);
    TakeWindowSize();
}

void TTeDefaultForm::StartHoverTimer() {
    if (hoverTimer_) hoverTimer_->SetEnabled(true);
}

void TTeDefaultForm::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == TOperation::opRemove && component == systemMenuLink_) systemMenuLink_ = nullptr;
    if (operation == TOperation::opRemove && component == trayMenuLink_) trayMenuLink_ = nullptr;
    if (operation == TOperation::opRemove && component == menuBar_) menuBar_ = nullptr;
    // For the window menu, the parent link is released first, while windowMenu_ still points at
    // it.
    if (operation == TOperation::opRemove && component == windowMenu_) {
        ReleaseWindowMenuParent();
        windowMenu_ = nullptr;
    }
    if (operation == TOperation::opRemove && component == windowMenuParent_) windowMenuParent_ = nullptr;
    if (operation == TOperation::opRemove && component == capturedControl_) capturedControl_ = nullptr;
    // A scroll bar and its host are cleared together: freeing either one drops both.
    if (operation == TOperation::opRemove && (component == vertHost_ || component == vertBar_)) {
        vertHost_ = nullptr;
        vertBar_ = nullptr;
    }
    if (operation == TOperation::opRemove && (component == horzHost_ || component == horzBar_)) {
        horzHost_ = nullptr;
        horzBar_ = nullptr;
    }
}

// The window size includes the shadow strip, and the form size is the window less ShadowSize on
// each axis. Example: a 420×320 window with a 6-pixel shadow gives a 414×314 form.
void TTeDefaultForm::TakeWindowSize() {
    TWinControl* control = GetWinControl() ? GetWinControl() : dynamic_cast<TWinControl*>(Owner());
    if (!control || !control->HandleAllocated()) return;
    const TRect r = WindowRect(control->Handle());
    windowWidth_ = r.Width();
    windowHeight_ = r.Height();
    formWidth_ = windowWidth_ - ShadowSize();
    formHeight_ = windowHeight_ - ShadowSize();
}

TRect TTeDefaultForm::FormBounds() {
    HWND h = GetHandle();
    return h ? WindowRect(h) : TRect{};
}

// Turns a screen point into one relative to the window's top-left corner. With no window the
// bounds are empty and the point comes back unchanged.
TPoint TTeDefaultForm::NormalizePoint(TPoint screen) {
    const TRect r = FormBounds();
    return TPoint{screen.x - r.left, screen.y - r.top};
}

// Without a handler the default action goes ahead; a handler can set callDefault to false to stop
// it.
bool TTeDefaultForm::AskAction(const TTeFormActionEvent& event) {
    bool callDefault = true;
    if (event) event(this, callDefault);
    return callDefault;
}

// ---- metrics ----

TRect TTeDefaultForm::GetClientBounds() {
    TRect r{0, 0, formWidth_, formHeight_};
    const int b = DefaultBorderWidth;
    // Standard and dialog frames lose the border on every side plus the caption height on top.
    // With border b and caption c, a W×H form gives (b, b+c, W−b, H−b). The none and border styles
    // use the whole form as client.
    switch (borderStyle_) {
        case kbsStandard:
        case kbsDialog: return TRect{r.left + b, r.top + b + DefaultCaptionHeight, r.right - b, r.bottom - b};
        case kbsToolWindow:
            return TRect{r.left + b, r.top + b + DefaultToolCaptionHeight, r.right - b, r.bottom - b};
        default: return r;
    }
}

// The result has the client bounds' size, moved to the origin.
TRect TTeDefaultForm::GetClientRect() {
    TRect r = GetClientBounds();
    r.Offset(-r.left, -r.top);
    return r;
}

TSize TTeDefaultForm::GetMinTrackSize() {
    // The minimum height is the non-client height, the form less its client, so the window cannot
    // be dragged smaller than its frame. A nonzero constraint replaces either value.
    TSize s{140, formHeight_ - GetClientBounds().Height()};
    if (constraints_.MinWidth()) s.cx = constraints_.MinWidth();
    if (constraints_.MinHeight()) s.cy = constraints_.MinHeight();
    return s;
}

TSize TTeDefaultForm::GetMaxTrackSize() {
    // The default is the maximized rectangle's size, which includes the border overhang. Nonzero
    // maximum constraints override it.
    const TRect m = GetMaximizedRect();
    TSize s{m.Width(), m.Height()};
    if (constraints_.MaxWidth()) s.cx = constraints_.MaxWidth();
    if (constraints_.MaxHeight()) s.cy = constraints_.MaxHeight();
    return s;
}

TRect TTeDefaultForm::GetParentRect() {
    HWND h = GetHandle();
    // A child window is bounded by its parent's client area; a top-level window by the monitor it
    // is nearest to.
    if (h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) {
        TRect r = ClientRect(GetParent(h));
        return r;
    }
    // A stay-on-top window covers the task bar too when maximized.
    MONITORINFO info;
    GetMonitorInfo(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &info);
    return stayOnTop_ ? info.rcMonitor : info.rcWork;
}

// Grows the parent rectangle by the client's left inset on every side, so that when maximized the
// border strips lie outside the visible area. Example: a parent of 0,0–1920,1040 with a left inset
// of 8 gives −8,−8–1928,1048.
TRect TTeDefaultForm::GetMaximizedRect() {
    TRect r = GetParentRect();
    const int b = GetClientBounds().left;
    return TRect{r.left - b, r.top - b, r.right + b, r.bottom + b};
}

// A strip as high as the non-client area, sitting at the parent's bottom-left corner and as wide
// as the system's minimized width.
TRect TTeDefaultForm::GetMinimizedRect() {
    const TRect p = GetParentRect();
    const int h = formHeight_ - GetClientBounds().Height();
    return TRect{p.left, p.bottom - h, p.left + GetSystemMetrics(SM_CXMINIMIZED), p.bottom};
}

// Keeps the window's place and form width, cut down to the non-client height.
TRect TTeDefaultForm::GetRollupRect() {
    const TRect f = FormBounds();
    const int h = formHeight_ - GetClientBounds().Height();
    return TRect{f.left, f.top, f.left + formWidth_, f.top + h};
}

// ---- updates ----

void TTeDefaultForm::Update() {
    TCustomForm* form = GetForm();
    if (!form || !form->HandleAllocated()) return;
    HWND h = form->Handle();
    // updating_ stays set for the whole call, and Done's destructor clears it even if a step
    // throws.
    updating_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{updating_};
    // A size pinned by the constraints would keep the window from shrinking
    // to the client size it had: the minimums step aside while it changes.
    const TSizeConstraints& c = constraints_;
    // Example: a minimum and maximum width both of 500 count as pinned; a minimum width of 0 never
    // does.
    const bool pinned = (c.MinWidth() > 0 && c.MinWidth() == c.MaxWidth()) ||
                        (c.MinHeight() > 0 && c.MinHeight() == c.MaxHeight());
    struct Minimums {
        TSizeConstraints& c;
        int width, height;
        bool stepAside;
        ~Minimums() {
            if (!stepAside) return;
            c.SetMinWidth(width);
            c.SetMinHeight(height);
        }
    } minimums{constraints_, c.MinWidth(), c.MinHeight(), pinned};
    // The minimums drop to 10 for the frame change, and the destructor of minimums restores the
    // saved values on exit.
    if (pinned) {
        constraints_.SetMinWidth(10);
        constraints_.SetMinHeight(10);
    }
    // SWP_FRAMECHANGED forces WM_NCCALCSIZE with the new metrics. In the normal state the window
    // is then resized so the client keeps its old size. Example: if the client shrinks from
    // 400×300 to 390×280, the window grows by 10×20.
    const TRect before = ClientRect(h);
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const TRect after = ClientRect(h);
    if (windowState_ == kwsNormal && (after.Width() != before.Width() || after.Height() != before.Height())) {
        const TRect w = WindowRect(h);
        SetWindowPos(h, nullptr, 0, 0, w.Width() + before.Width() - after.Width(),
                     w.Height() + before.Height() - after.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RedrawWindow(h, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    UpdateAlphaMask();
}

void TTeDefaultForm::InvalidateNow() {
    TCustomForm* form = GetForm();
    if (!form || !form->HandleAllocated()) return;
    form->Invalidate();
    UpdateWindow(form->Handle());
}

void TTeDefaultForm::MoveWindow(int left, int top, int width, int height) {
    TCustomForm* form = GetForm();
    if (!form) return;
    MINMAXINFO mmi;
    // The limits come from WM_GETMINMAXINFO, which the frame answers itself. A zero limit is
    // skipped.
    if (form->HandleAllocated())
        SendMessage(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (mmi.ptMinTrackSize.x > 0) width = std::max(width, mmi.ptMinTrackSize.x);
    if (mmi.ptMinTrackSize.y > 0) height = std::max(height, mmi.ptMinTrackSize.y);
    if (mmi.ptMaxTrackSize.x > 0) width = std::min(width, mmi.ptMaxTrackSize.x);
    if (mmi.ptMaxTrackSize.y > 0) height = std::min(height, mmi.ptMaxTrackSize.y);
    form->SetBounds(left, top, width, height);
    // With pumpPaint_ set, the move is painted before the call returns.
    if (pumpPaint_ && form->HandleAllocated()) UpdateWindow(form->Handle());
}

void TTeDefaultForm::MoveWindowBy(int dx, int dy) {
    if (TCustomForm* form = GetForm())
        form->SetBounds(form->Left() + dx, form->Top() + dy, form->Width(), form->Height());
}

void TTeDefaultForm::ChangeSize() {
    // Only the persistent-buffer mode keeps an off-screen bitmap, sized to the whole window
    // including the shadow.
    if (performance_ == qvfpPersistentBuffer) {
        if (!buffer_) buffer_ = std::make_unique<TteBitmap>();
        buffer_->SetSize(windowWidth_, windowHeight_);
    }
    if (HWND h = GetHandle(); h && Active()) {
        // Drawing is off while the window region changes, and Enable's destructor turns it back
        // on.
        drawingEnabled_ = false;
        struct Enable {
            bool& flag;
            ~Enable() { flag = true; }
        } enable{drawingEnabled_};
        HRGN region = GetRegion();
        // The shadow is the form's own shape again, S pixels down and right.
        if (const int S = ShadowSize(); S > 0 && region) {
            HRGN moved = GetRegion();
            OffsetRgn(moved, S, S);
            CombineRgn(region, region, moved, RGN_OR);
            DeleteObject(moved);
        }
        // After SetWindowRgn the system owns the region, so it is not deleted here.
        SetWindowRgn(h, region, true);
    }
    UpdateAlphaMask();
    if (OnResize) OnResize(this);
}

// ---- messages that size the frame ----

void TTeDefaultForm::WMNCCalcSize(TMessage& m) {
    MessageHandled();
    m.Result = 0;
    // With wParam zero or no parameters, the handler returns 0 and leaves the proposed rectangle
    // as the client.
    if (!m.WParam || !m.LParam) return;
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam);
    TRect& r = params->rgrc[0];
    windowWidth_ = r.Width();
    windowHeight_ = r.Height();
    formWidth_ = windowWidth_ - ShadowSize();
    formHeight_ = windowHeight_ - ShadowSize();
    // The client is the window rectangle less the client bounds' insets, and the right and bottom
    // insets also cover the shadow. Example: a 400×300 window with no shadow and client bounds
    // 4,26–396,296 gives insets of 4, 26, 4 and 4. With DisabledNCArea the whole window is client.
    if (!DisabledNCArea) {
        const TRect cb = GetClientBounds();
        r = TRect{r.left + cb.left, r.top + cb.top, r.right - (windowWidth_ - cb.right),
                  r.bottom - (windowHeight_ - cb.bottom)};
    }
    params->rgrc[1] = r;
}

void TTeDefaultForm::WMWindowPosChanging(TMessage& m) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(m.LParam);
    if (!wp) return;
    HWND h = GetHandle();
    // The size limits apply to every position change that carries a size, not only to user
    // dragging.
    const bool sizes = !(wp->flags & SWP_NOSIZE);
    if (sizes || !(wp->flags & SWP_NOMOVE)) {
        bool sized = false;
        if (sizes) {
            const TSize mx = GetMaxTrackSize();
            // The maximum is applied first and then the minimum, so the minimum wins when they
            // conflict. Rolled-up and minimized windows skip the minimum.
            if (mx.cx > 0) wp->cx = std::min(wp->cx, mx.cx);
            if (mx.cy > 0) wp->cy = std::min(wp->cy, mx.cy);
            if (windowState_ != kwsRollup && windowState_ != kwsMinimized) {
                const TSize mn = GetMinTrackSize();
                wp->cx = std::max(wp->cx, mn.cx);
                wp->cy = std::max(wp->cy, mn.cy);
            }
            // A frame change does not count as a size change; WM_NCCALCSIZE sets the cached sizes
            // in that case.
            sized = (wp->cx != windowWidth_ || wp->cy != windowHeight_) && !(wp->flags & SWP_FRAMECHANGED);
        }
        if (sized) {
            windowWidth_ = wp->cx;
            windowHeight_ = wp->cy;
            formWidth_ = windowWidth_ - ShadowSize();
            formHeight_ = windowHeight_ - ShadowSize();
            if (DisabledNCArea) InvalidateTransparentChildren();
        }
        if (wp->flags & SWP_FRAMECHANGED) UpdateNonClientArea();
        // Also while a compositing manager mixes: it may go while the window
        // is open. A hidden window's place is read as it is shown.
        if (Effects() && h && (IsWindowVisible(h) || loadedState_ != kwsNormal)) {
            const TRect now = WindowRect(h);
            const TPoint at = (wp->flags & SWP_NOMOVE) ? TPoint{now.left, now.top} : TPoint{wp->x, wp->y};
            CopyScreen(Bounds(at.x, at.y, sizes ? wp->cx : now.Width(), sizes ? wp->cy : now.Height()));
        }
        if (sized) ChangeSize();
    }
    // This is skipped when loadedState_ is not normal, which is the case where Loaded shows the
    // window below the screen.
    if ((wp->flags & SWP_SHOWWINDOW) && loadedState_ == kwsNormal) {
        composited_ = Effects() && h && DesktopComposited();
        // Taken with a compositing manager too, for the snapshot way should it go.
        if (Effects() && h) {
            snapshotRect_ = TRect{};
            CopyScreen(WindowRect(h));
        }
        if (composited_) {
            // The layered style carries the alpha mask.
            SetWindowLongPtr(h, GWL_EXSTYLE, GetWindowLongPtr(h, GWL_EXSTYLE) | WS_EX_LAYERED);
            alphaMaskKey_.clear();  // given anew: the window may have lost it
            UpdateAlphaMask();
        }
        // When AnimationShow returns false, the handler returns before SWP_NOCOPYBITS is added.
        if (!AnimationShow()) return;
    }
    // With effects on, the old client pixels are discarded instead of being copied to the new
    // place.
    if (Effects()) wp->flags |= SWP_NOCOPYBITS;
}

void TTeDefaultForm::WMGetMinMaxInfo(TMessage& m) {
    auto* mmi = reinterpret_cast<MINMAXINFO*>(m.LParam);
    // While readsForm_ is set, the message is left to the default handling.
    if (!mmi || readsForm_) return;
    MessageHandled();
    m.Result = 0;
    // Rolled up or minimized the window is smaller than anyone could size it.
    const bool free = windowState_ == kwsRollup || windowState_ == kwsMinimized;
    const TSize mn = free ? TSize{1, 1} : GetMinTrackSize(), mx = GetMaxTrackSize();
    mmi->ptMinTrackSize = TPoint{mn.cx, mn.cy};
    // A zero maximum keeps the value the system proposed.
    if (mx.cx > 0) mmi->ptMaxTrackSize.x = mx.cx;
    if (mx.cy > 0) mmi->ptMaxTrackSize.y = mx.cy;
}

void TTeDefaultForm::WMThemeChanged(TMessage& m) {
    InitCaptionFonts();
    InitFrameMetrics();
    m.Result = 0;
    MessageHandled();
}

void TTeDefaultForm::WMDwmCompositionChanged(TMessage& m) {
    m.Result = 0;
    MessageHandled();
    HWND h = GetHandle();
    // A hidden frame chooses when it is shown.
    if (!h || !IsWindowVisible(h)) return;
    // Only a real change in the composited state acts; a repeat returns here.
    const bool now = Effects() && DesktopComposited();
    if (now == composited_) return;
    composited_ = now;
    if (composited_) {
        SetWindowLongPtr(h, GWL_EXSTYLE, GetWindowLongPtr(h, GWL_EXSTYLE) | WS_EX_LAYERED);
        alphaMaskKey_.clear();
        UpdateAlphaMask();
    } else {
        // The screen read now would show the frame itself: the snapshot
        // taken when it was shown, moved or sized stands.
        SetLayeredWindowAlphaMask(h, nullptr);
        alphaMaskKey_.clear();
    }
    RedrawWindow(h, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TTeDefaultForm::FMUpdateNCArea(TMessage&) {
    UpdateNonClientArea();
    MessageHandled();
}

void TTeDefaultForm::FMMaximize(TMessage&) {
    Maximize();
    MessageHandled();
}

void TTeDefaultForm::FMStartAction(TMessage& m) {
    MessageHandled();
    // A nested FM_STARTACTION that arrives while an action runs is ignored, and Done's destructor
    // clears the guard on exit.
    if (inStartAction_) return;
    inStartAction_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{inStartAction_};
    switch (static_cast<TTeWindowState>(m.WParam)) {
        case kwsMaximized: Maximize(); break;
        case kwsMinimized: Minimize(); break;
        case kwsRollup: Rollup(); break;
        case kwsTray: MinToTray(); break;
        // kwsNormal and any unknown value do nothing.
        default: break;
    }
}

// Runs after the hooked window has handled the message. Caption text and icon changes redraw the
// frame. Activation redraws it only for a window without a parent, and entering context-help mode
// also redraws it.
void TTeDefaultForm::DoAfterMessage(TMessage& message, bool&) {
    switch (message.Msg) {
        case WM_SETTEXT:
        case WM_SETICON: UpdateNonClientArea(); break;
        case WM_NCACTIVATE:
            if (GetHandle() && !GetParent(GetHandle())) UpdateNonClientArea();
            break;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are used by the system, so they are masked off
            // before comparing.
            if ((message.WParam & 0xFFF0) == SC_CONTEXTHELP) UpdateNonClientArea();
            break;
        default: break;
    }
}

// ---- TTeForm --------------------------------------------------------------------------

void TTeForm::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeForm::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeForm::SNMLinkChanged>(SNM_LINKCHANGED);
}

// Registers for theme broadcasts, which arrive as SNM_THEMEMESSAGE; the destructor unregisters.
TTeForm::TTeForm(TComponent* owner) : TTeDefaultForm(owner) { AddThemeNotification(this); }

TTeForm::~TTeForm() {
    RemoveThemeNotification(this);
    if (themeLink_) themeLink_->RemoveFreeNotification(this);
}

void TTeForm::SetThemeLink(TteCustomThemeLink* link) {
    if (themeLink_) themeLink_->RemoveFreeNotification(this);
    themeLink_ = link;
    if (link) link->FreeNotification(this);
    if (Designing()) return;
    // While loading, or with theme switching off, only a repaint is done; otherwise the frame is
    // laid out again.
    if (Loading() || !themeSwitches_)
        InvalidateNow();
    else
        Update();
}

void TTeForm::SetThemeObject(const String& value) {
    themeObject_ = value;
    InvalidateNow();
}

TteTheme* TTeForm::Theme() { return GetThemeLink(themeLink_); }

// The form counts as themed only when themeable_ is set and the theme defines an object for this
// subclass and themeObject_.
bool TTeForm::Themed() {
    return themeable_ && IsObjectDefined(WindowSubclass(this), themeObject_, themeLink_);
}

void TTeForm::Loaded() {
    inherited::Loaded();
    // The frame is activated after the base Loaded has done its set-up, and only when themed.
    if (Themed()) SetActive(true);
}

void TTeForm::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == TOperation::opRemove && component == themeLink_) themeLink_ = nullptr;
}

void TTeForm::SNMThemeMessage(TMessage& m) {
    switch (static_cast<TteThemeMessageCode>(m.WParam)) {
        case tmChanged:
        case tmApply:
        case tmReleased:
            // Without theme switching the frame is only laid out again. With it, a usable theme
            // turns the frame on, while losing the theme turns an active frame off and drops the
            // custom region so the window regains the system's shape.
            if (!themeSwitches_) {
                Update();
            } else if (Theme() && Themed()) {
                SetActive(true);
                Update();
            } else if (Active()) {
                SetActive(false);
                if (HWND h = GetHandle()) SetWindowRgn(h, HRGN{}, true);
                Update();
            }
            // A maximized window is placed on the maximized rectangle again, because the new
            // metrics may change it.
            if (WindowState() == kwsMaximized) MoveWindow(GetMaximizedRect());
            break;
        case tmSystemChanged:
            UpdateNonClientArea();
            InvalidateNow();
            break;
        default: break;
    }
}

void TTeForm::SNMLinkChanged(TMessage& m) {
    // Messages about any other link, or with no link set, are ignored.
    if (reinterpret_cast<TteCustomThemeLink*>(m.LParam) != themeLink_ || !themeLink_) return;
    if (Themed() && !Active()) SetActive(true);
    Update();
}

TteWindowInfo TTeForm::MakeWindowInfo() {
    TteWindowDrawStates states;
    if (FrameActive()) states.Include(kwdsActive);
    return WindowInfo(TRect{0, 0, FormWidth(), FormHeight()}, states, NullRect, ThemeButtons(), Caption(),
                      DisabledNCArea);
}

TRect TTeForm::GetClientBounds() {
    if (!Themed()) return inherited::GetClientBounds();
    // When themed, the insets come from the theme for the form area, which excludes the shadow.
    return Theme()->WindowGetClientRect(WindowSubclass(this), TRect{0, 0, FormWidth(), FormHeight()},
                                        themeObject_);
}

HRGN TTeForm::GetRegion() {
    HRGN r = Themed() ? Theme()->WindowGetRegion(WindowSubclass(this), TRect{0, 0, FormWidth(), FormHeight()},
                                                 ThemeObject())
                      : HRGN{};
    // Falls back to the base region when the form is not themed or the theme gives no region.
    return r ? r : inherited::GetRegion();
}

TRect TTeForm::GetMaximizedRect() {
    if (!Themed()) return inherited::GetMaximizedRect();
    // A themed window fills exactly the parent rectangle when maximized, with no border overhang.
    return GetParentRect();
}

}  // namespace tarvel
