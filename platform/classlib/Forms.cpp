/*
 * Implements top-level form windows and the screen-wide list of forms. CreateParams turns the
 * border and form styles into window styles. The form draws its own menu bar in the non-client
 * area: WMNCCalcSize reserves the space, WMNCPaint draws it, WMNCHitTest reports it, and the click
 * and key handlers pass it to TrackMenuBar through RunMenuBar. Showing, closing and ShowModal's
 * message loop all meet in formState_, modalResult_ and the window's owner. Each form adds itself
 * to the global Screen when constructed and removes itself when destroyed, and WMActivate tells
 * Screen which form is active.
 */
#include "platform/classlib/Forms.h"
#include "platform/winsys/Backend.h"

#include <algorithm>

#include "platform/classlib/Application.h"
#include "platform/classlib/Menus.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/StdCtrls_Draw.h"
#include "platform/classlib/StringLists.h"
#include "platform/gdi/FontList.h"

namespace tarvel {

// Set by the first TScreen constructed and cleared when that one is destroyed; every use below
// checks it for null.
TScreen* Screen = nullptr;

// ---- TCustomForm -----------------------------------------------------------------

void TCustomForm::DeclareMessages(TMessageTable& t) {
    // Each entry routes one message number to the member handler named in the template argument.
    t.Add<&TCustomForm::WMClose>(WM_CLOSE);
    t.Add<&TCustomForm::WMQueryEndSession>(WM_QUERYENDSESSION);
    t.Add<&TCustomForm::WMEndSession>(WM_ENDSESSION);
    t.Add<&TCustomForm::WMActivate>(WM_ACTIVATE);
    t.Add<&TCustomForm::WMGetMinMaxInfo>(WM_GETMINMAXINFO);
    t.Add<&TCustomForm::CMRelease>(CM_RELEASE);
    t.Add<&TCustomForm::CMDialogKeyForm>(CM_DIALOGKEY);
    t.Add<&TCustomForm::CMVisibleChangedForm>(CM_VISIBLECHANGED);
    t.Add<&TCustomForm::CMShowingChanged>(CM_SHOWINGCHANGED);
    t.Add<&TCustomForm::WMNCCalcSize>(WM_NCCALCSIZE);
    t.Add<&TCustomForm::WMNCPaint>(WM_NCPAINT);
    t.Add<&TCustomForm::WMNCHitTest>(WM_NCHITTEST);
    t.Add<&TCustomForm::WMNCLButtonDown>(WM_NCLBUTTONDOWN);
    // A press on the menu bar soon after the last one on the spot is a
    // double click, and still a press on an item; elsewhere it stays one.
    t.Add<&TCustomForm::WMNCLButtonDown>(WM_NCLBUTTONDBLCLK);
    t.Add<&TCustomForm::WMSysCommand>(WM_SYSCOMMAND);
    t.Add<&TCustomForm::WMMDIActivate>(WM_MDIACTIVATE);
}

// The form starts hidden at 320x240 on the origin, so it appears only once something makes it
// visible, and CMShowingChanged then positions it.
TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    if (Screen) Screen->AddForm(this);
}

// Forms owned by this window lose their owner first, because Windows destroys owned windows along
// with their owner. An exception from OnDestroy goes to the application handler and does not stop
// the teardown. Components are freed before the form leaves Screen and Application.
TCustomForm::~TCustomForm() {
    Destroying();
    ReleaseShownForms();
    if (OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
            if (Application) Application->HandleException(this);
        }
    }
    DestroyComponents();
    if (Screen) Screen->RemoveForm(this);
    if (Application) Application->FormDestroyed(this);
}

// CMShowingChanged calls this on every show, so the created_ flag makes OnCreate run once only.
void TCustomForm::AfterConstruction() {
    if (created_) return;
    created_ = true;
    if (OnCreate) OnCreate(this);
}

// Relies on the FreeNotification that SetMenu registers; without it menu_ would dangle after the
// menu component is freed.
void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == menu_) menu_ = nullptr;
}

// Drops the child, visible and tab-stop bits so the window is top-level with no parent. An MDI
// child swaps WS_POPUP for WS_CHILD and takes the MDI client window as its parent.
void TCustomForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.Style &= ~(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS);
    params.WndParent = nullptr;
    struct BorderLook {
        DWORD style;
        DWORD exStyle;
    };
    static const BorderLook kLooks[] = {
        {WS_POPUP, 0},                                                   // bsNone
        {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0},  // bsSingle
        {WS_OVERLAPPEDWINDOW, 0},                                        // bsSizeable
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},       // bsDialog
        {WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},                     // bsToolWindow
        {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW},     // bsSizeToolWin
    };
    // kLooks is indexed by the enumerator value, so its rows must stay in TFormBorderStyle order
    // and borderStyle_ must be one of its six values.
    params.Style |= kLooks[borderStyle_].style;
    params.ExStyle |= kLooks[borderStyle_].exStyle;
    if (formStyle_ == fsMDIChild) {
        params.Style = (params.Style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS;
        params.ExStyle |= WS_EX_MDICHILD;
        params.WndParent = MDIParentClient();
    }
    if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
}

// Window styles are fixed when the window is created, so a new border means a new window.
void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    RecreateWnd();
}

// SWP_FRAMECHANGED makes the window recompute its frame through WM_NCCALCSIZE, so the bar's strip
// is added or removed at once.
void TCustomForm::SetMenu(TMainMenu* menu) {
    if (menu_) menu_->RemoveFreeNotification(this);
    menu_ = menu;
    if (menu) menu->FreeNotification(this);
    if (handle_)
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// ---- the menu bar ----------------------------------------------------------------

namespace {
// Pixels added on each side of a caption's measured width in the bar.
constexpr int kBarItemPadding = 8;
}

// Rectangles are in window coordinates, with 0,0 at the window's outer corner. The client origin's
// offset from the window rect gives the frame widths, and the bar is one SM_CYMENU high, ending
// where the client area starts. For example, with the window at 100,50, the client origin at
// 108,89 and SM_CYMENU 20, this gives left 8, bottom 39 and top 19. Hidden items are skipped, so
// indexes here are not menu item indexes.
std::vector<TCustomForm::BarItem> TCustomForm::MenuBarItems() {
    std::vector<BarItem> out;
    if (!menu_ || !handle_) return out;
    TRect wr = WindowRect(handle_);
    TPoint origin{0, 0};
    ::tarvel::ClientToScreen(handle_, origin);
    const int left = origin.x - wr.left, bottom = origin.y - wr.top;
    const int top = bottom - GetSystemMetrics(SM_CYMENU);
    int x = left;
    TFont font;
    for (int i = 0; i < menu_->Items()->Count(); ++i) {
        TMenuItem* item = menu_->Items()->Items(i);
        if (!item->Visible()) continue;
        int w = MeasureText(&font, item->Caption(), 0, true).cx + 2 * kBarItemPadding;
        out.push_back(BarItem{item, TRect{x, top, x + w, bottom}});
        x += w;
    }
    return out;
}

// The default handler computes the client rect first; the client top is then pushed down by the
// bar height, clamped so it never passes the bottom. MenuBarItems assumes exactly this layout.
void TCustomForm::WMNCCalcSize(TMessage& m) {
    DefaultHandler(m);
    if (!menu_ || !m.LParam) return;
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam);
    TRect& r = params->rgrc[0];
    r.top = std::min(r.bottom, r.top + GetSystemMetrics(SM_CYMENU));
}

// Paints after the default frame. The strip spans the full window width in clMenu, and item
// barHot_ (an index into MenuBarItems) is highlighted. Disabled items take clGrayText before the
// hot colour is considered. The window DC is released on every path after it is obtained.
void TCustomForm::WMNCPaint(TMessage& m) {
    DefaultHandler(m);
    if (!menu_ || !handle_) return;
    HDC dc = GetWindowDC(handle_);
    if (!dc) return;
    TRect wr = WindowRect(handle_);
    TPoint origin{0, 0};
    ::tarvel::ClientToScreen(handle_, origin);
    const int bottom = origin.y - wr.top;
    FillColor(dc, TRect{0, bottom - GetSystemMetrics(SM_CYMENU), wr.Width(), bottom}, clMenu);
    TFont font;
    const std::vector<BarItem> items = MenuBarItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const BarItem& b = items[i];
        const bool hot = static_cast<int>(i) == barHot_;
        if (hot) FillColor(dc, b.rect, clHighlight);
        DrawCaption(dc, &font, b.item->Caption(), b.rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                    !b.item->Enabled() ? clGrayText
                    : hot              ? clHighlightText
                                       : clMenuText);
    }
    ReleaseDC(handle_, dc);
}

// Any point inside the bar's rows answers HTMENU, even past the last item. With no visible items,
// the default result stands.
void TCustomForm::WMNCHitTest(TMessage& m) {
    DefaultHandler(m);
    if (!menu_ || !handle_) return;
    TPoint p = PointFromLParam(m.LParam);
    TRect wr = WindowRect(handle_);
    TPoint inWindow{p.x - wr.left, p.y - wr.top};
    for (const BarItem& b : MenuBarItems()) {
        TRect bar{0, b.rect.top, wr.Width(), b.rect.bottom};
        if (bar.Contains(inWindow)) {
            m.Result = HTMENU;
            return;
        }
    }
}

// Item rectangles go to screen coordinates by adding the window's corner. showHot stores the hot
// index and repaints the non-client area synchronously, so the highlight follows tracking. The
// chosen item is clicked only after TrackMenuBar returns. `hot` indexes the visible items.
void TCustomForm::RunMenuBar(int hot, int start) {
    TMenuBarSite site;
    site.window = handle_;
    site.images = menu_->Images();
    const TRect wr = WindowRect(handle_);
    for (const BarItem& b : MenuBarItems()) {
        TRect screen = b.rect;
        screen.Offset(wr.left, wr.top);
        site.items.push_back(b.item);
        site.rects.push_back(screen);
    }
    site.showHot = [this](int index) {
        barHot_ = index;
        if (handle_) SendMessage(handle_, WM_NCPAINT, 1, 0);
    };
    if (TMenuItem* chosen = TrackMenuBar(site, hot, static_cast<TMenuBarStart>(start))) chosen->Click();
}

// Only HTMENU presses with a menu are taken here. A press on the bar beyond the last item does
// nothing and does not reach the default handler.
void TCustomForm::WMNCLButtonDown(TMessage& m) {
    if (static_cast<int>(m.WParam) != HTMENU || !menu_) {
        DefaultHandler(m);
        return;
    }
    TPoint p = PointFromLParam(m.LParam);
    TRect wr = WindowRect(handle_);
    const std::vector<BarItem> items = MenuBarItems();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].rect.Contains(TPoint{p.x - wr.left, p.y - wr.top})) {
            RunMenuBar(static_cast<int>(i), mbsMouse);
            return;
        }
    }
}

// The low four bits of the command are masked off, as SC_ values require. LParam carries the
// character for Alt plus a letter and 0 for Alt alone; a letter that matches no caption falls
// through to the default handler.
void TCustomForm::WMSysCommand(TMessage& m) {
    if ((m.WParam & 0xFFF0) == SC_KEYMENU && menu_ && handle_) {
        // Alt alone or F10 selects the bar; Alt with a letter opens that item.
        const std::vector<BarItem> items = MenuBarItems();
        if (!m.LParam && !items.empty()) {
            RunMenuBar(0, mbsSelect);
            return;
        }
        for (size_t i = 0; i < items.size(); ++i) {
            if (IsAccel(static_cast<char16_t>(m.LParam), items[i].item->Caption())) {
                RunMenuBar(static_cast<int>(i), mbsLetter);
                return;
            }
        }
    }
    DefaultHandler(m);
}

// The live window state wins. A hidden or missing window reports the stored windowState_.
TWindowState TCustomForm::WindowState() const {
    if (handle_) {
        if (IsIconic(handle_)) return wsMinimized;
        if (IsZoomed(handle_)) return wsMaximized;
        if (IsWindowVisible(handle_)) return wsNormal;
    }
    return windowState_;
}

// The state is stored even when nothing can be applied, so CMShowingChanged uses it on the next
// show. kShow is indexed in wsNormal, wsMinimized, wsMaximized order.
void TCustomForm::SetWindowState(TWindowState state) {
    windowState_ = state;
    if (!handle_ || !Visible()) return;
    if (formStyle_ == fsMDIChild && state != wsMinimized) {
        // Through the client, which keeps one maximized child at a time.
        SendMessage(GetParent(handle_), state == wsMaximized ? WM_MDIMAXIMIZE : WM_MDIRESTORE,
                    reinterpret_cast<WPARAM>(handle_), 0);
        return;
    }
    static const int kShow[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
    ShowWindow(handle_, kShow[state]);
}

// BringWindowToTop also raises a form that was already visible.
void TCustomForm::Show() {
    SetVisible(true);
    if (handle_) BringWindowToTop(handle_);
}

// Every visibility change is handled by the showing logic.
void TCustomForm::CMVisibleChangedForm(TMessage&) { Perform(CM_SHOWINGCHANGED, 0, 0); }

// The order on show is: OnCreate once, the handle, the position, then OnShow with fsShowing set.
// OnShow may hide the form or lose the handle, hence the recheck. A non-MDI form is owned by
// ShownFor's window, so it stays above that window, and it is activated unless minimized. On hide,
// OnHide runs before the window disappears.
void TCustomForm::CMShowingChanged(TMessage&) {
    if (Visible()) {
        AfterConstruction();
        HandleNeeded();
        ApplyPosition();
        formState_.Include(fsShowing);
        DoShow();
        formState_.Exclude(fsShowing);
        if (!Visible() || !handle_) return;
        static const int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
        if (formStyle_ == fsMDIChild) {
            // Shown, the client activates it; the state goes through the client.
            ShowWindow(handle_, SW_SHOWNORMAL);
            if (windowState_ != wsNormal && handle_) SetWindowState(windowState_);
            return;
        }
        SetWindowLongPtr(handle_, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(ShownFor()));
        ShowWindow(handle_, kShow[windowState_]);
        if (windowState_ != wsMinimized && GetActiveWindow() != handle_) SetActiveWindow(handle_);
    } else {
        DoHide();
        if (!handle_) return;
        ShowWindow(handle_, SW_HIDE);
        // Hidden, it belongs to no window: it must not go when that one does.
        SetWindowLongPtr(handle_, GWL_HWNDPARENT, 0);
    }
}

// Clears the owner of every form shown for this window, so those forms survive its destruction.
void TCustomForm::ReleaseShownForms() {
    if (!handle_ || !Screen) return;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f != this && f->handle_ && GetWindow(f->handle_, GW_OWNER) == handle_)
            SetWindowLongPtr(f->handle_, GWL_HWNDPARENT, 0);
    }
}

// Only plain, non-topmost forms other than the main form get an owner. A modal form is owned by
// the currently active top-level window when that window is visible and not the form itself;
// otherwise the owner is the main form's existing handle, or none.
HWND TCustomForm::ShownFor() const {
    if (!Application || formStyle_ != fsNormal || (GetWindowLongPtr(handle_, GWL_EXSTYLE) & WS_EX_TOPMOST))
        return nullptr;
    TCustomForm* main = Application->MainForm();
    if (main == this) return nullptr;
    if (formState_.Contains(fsModal)) {
        HWND active = GetActiveWindow();
        if (active) active = GetAncestor(active, GA_ROOT);
        if (active && active != handle_ && IsWindowVisible(active)) return active;
    }
    return main && main->HandleAllocated() ? main->Handle() : nullptr;
}

// With moved false, the outer frame is left as it is and only the client width and height are
// scaled.
void TCustomForm::ScaleBounds(int m, int d, bool moved) {
    if (moved) return TWinControl::ScaleBounds(m, d, moved);
    // The frame keeps its size: the client area scales.
    const TRect client = GetClientRect();
    SetClientWidth(Scaled(client.Width(), m, d));
    SetClientHeight(Scaled(client.Height(), m, d));
}

// Centers on the work area, or on the main or owner form's bounds when that form is visible and is
// not this one. Other positions return untouched. For example, an area 1920 wide and a form 400
// wide give x = 760. A form larger than the area is pinned at 0 rather than placed at a negative
// coordinate.
void TCustomForm::ApplyPosition() {
    TRect area = Screen ? Screen->WorkAreaRect() : TRect{};
    TCustomForm* on = nullptr;
    switch (position_) {
        case poScreenCenter:
        case poDesktopCenter: break;
        case poMainFormCenter: on = Application ? Application->MainForm() : nullptr; break;
        case poOwnerFormCenter:
            on = dynamic_cast<TCustomForm*>(Owner());
            if (!on && Application) on = Application->MainForm();
            break;
        default: return;
    }
    if (on && on != this && on->Visible()) area = on->BoundsRect();
    int x = area.left + (area.Width() - Width()) / 2;
    int y = area.top + (area.Height() - Height()) / 2;
    SetBounds(std::max(0, x), std::max(0, y), Width(), Height());
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

// With no handler, the answer is yes.
bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

// A modal form only sets mrCancel here; ShowModal's loop then runs the close through CloseModal.
// The main form ends the application whatever action OnClose chose, unless it chose caNone.
// caMinimize prefers the caller's callback, and any other action releases the form.
void TCustomForm::Close(const std::function<void()>& minimize) {
    if (formState_.Contains(fsModal)) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize && minimize)
        minimize();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

// The session may end when the form may close.
void TCustomForm::WMQueryEndSession(TMessage& m) { m.Result = CloseQuery() ? 1 : 0; }

// The session ends: the main form's close event runs (what it keeps is
// saved) and the program ends; the question was answered already.
void TCustomForm::WMEndSession(TMessage& m) {
    m.Result = 0;
    if (!m.WParam || !Application || Application->MainForm() != this) return;
    // caFree is only the proposal OnClose sees; the program terminates whatever it chooses.
    TCloseAction action = caFree;
    DoClose(action);
    Application->Terminate();
}

// Called by ShowModal's loop once modalResult_ is set. Resetting it to mrNone keeps the loop
// running, and caFree posts the release, which takes effect after the loop has hidden the form.
void TCustomForm::CloseModal() {
    TCloseAction action = caHide;
    if (!CloseQuery()) {
        modalResult_ = mrNone;
        return;
    }
    DoClose(action);
    if (action == caNone)
        modalResult_ = mrNone;
    else if (action == caFree)
        Release();
}

// Posted, so the delete happens after the current handler and the caller's frames have returned.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

// The form must have been allocated with new.
void TCustomForm::CMRelease(TMessage&) { delete this; }

void TCustomForm::WMClose(TMessage&) { Close(); }

// Only forms this call disabled are returned, so the restore step never enables a form that
// something else had disabled.
std::vector<HWND> TCustomForm::DisableOtherForms() {
    std::vector<HWND> disabled;
    if (!Screen) return disabled;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f == this || !f->HandleAllocated() || !IsWindowEnabled(f->handle_)) continue;
        EnableWindow(f->handle_, false);
        disabled.push_back(f->handle_);
    }
    return disabled;
}

// The mouse capture is cancelled so no control keeps tracking the mouse under the modal form. Each
// pass handles one message; termination forces mrCancel, and any other result goes through
// CloseModal, which may veto it. restore runs on both the normal and the exception path, so
// EnterModal is always paired with LeaveModal.
TModalResult TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || formState_.Contains(fsModal))
        throw EInvalidOperation("Cannot make a visible window modal");
    if (!Application) throw EInvalidOperation("Cannot show a modal window without an application");
    if (HWND cap = GetCapture()) {
        SendMessage(cap, WM_CANCELMODE, 0, 0);
        ReleaseCapture();
    }
    const HWND activeBefore = GetActiveWindow();
    const std::vector<HWND> disabled = DisableOtherForms();
    formState_.Include(fsModal);
    modalResult_ = mrNone;
    // Captures disabled and activeBefore by reference; both stay alive until both calls below.
    auto restore = [&] {
        for (HWND h : disabled)
            if (IsWindow(h)) EnableWindow(h, true);
        if (activeBefore && IsWindow(activeBefore) && IsWindowVisible(activeBefore))
            SetActiveWindow(activeBefore);
        formState_.Exclude(fsModal);
        Application->LeaveModal();
    };
    Application->EnterModal();
    try {
        Show();
        do {
            Application->HandleMessage();
            if (Application->Terminated())
                modalResult_ = mrCancel;
            else if (modalResult_ != mrNone)
                CloseModal();
        } while (modalResult_ == mrNone);
        Hide();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return modalResult_;
}

// ---- focus ------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* control) {
    // The control is always remembered, but focus moves only while the form is active and has a
    // handle; otherwise RestoreFocus applies it on activation.
    if (control && !ContainsControl(control))
        throw EInvalidOperation("Cannot focus a control of another form");
    activeControl_ = control;
    if (control && active_ && handle_ && control->CanFocus()) ::tarvel::SetFocus(control->Handle());
}

void TCustomForm::FocusControl(TWinControl* control) { SetActiveControl(control); }

// Focus on the form itself does not replace activeControl_. The check after CM_EXIT matters
// because the exit handler may move focus elsewhere, and then CM_ENTER is skipped. CM_FOCUSCHANGED
// is sent either way.
void TCustomForm::SetFocusedControl(TWinControl* control) {
    if (control != this) activeControl_ = control;
    if (focusedControl_ == control) return;
    TWinControl* old = focusedControl_;
    focusedControl_ = control;
    if (old && old != this) old->Perform(CM_EXIT, 0, 0);
    if (focusedControl_ == control && control != this) control->Perform(CM_ENTER, 0, 0);
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
}

// Clears either pointer when it is the removed control or lies anywhere inside it, found by
// walking up the Parent chain.
void TCustomForm::ControlRemoving(TControl* control) {
    auto inside = [control](TControl* c) {
        for (; c; c = c->Parent())
            if (c == control) return true;
        return false;
    };
    if (inside(activeControl_)) activeControl_ = nullptr;
    if (inside(focusedControl_)) focusedControl_ = nullptr;
}

// Falls back to a control found through FindNextControl, then to the form's own window.
void TCustomForm::RestoreFocus() {
    if (!handle_) return;
    TWinControl* target = activeControl_;
    if (!target || !target->CanFocus()) target = FindNextControl(nullptr, true, true, false);
    ::tarvel::SetFocus(target ? target->Handle() : handle_);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

// Screen learns of the new active form before focus is restored and OnActivate runs.
void TCustomForm::WMActivate(TMessage& m) {
    if (LOWORD(m.WParam) != WA_INACTIVE) {
        active_ = true;
        formState_.Include(fsActivated);
        if (Screen) Screen->SetActiveForm(this);
        RestoreFocus();
        Activate();
    } else {
        active_ = false;
        Deactivate();
    }
}

// The default limits are filled in first; a constraint of 0 leaves the matching limit as it is.
void TCustomForm::WMGetMinMaxInfo(TMessage& m) {
    DefaultHandler(m);
    auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
    if (!info) return;
    TSizeConstraints* c = Constraints();
    if (c->MinWidth() > 0) info->ptMinTrackSize.x = c->MinWidth();
    if (c->MinHeight() > 0) info->ptMinTrackSize.y = c->MinHeight();
    if (c->MaxWidth() > 0) info->ptMaxTrackSize.x = c->MaxWidth();
    if (c->MaxHeight() > 0) info->ptMaxTrackSize.y = c->MaxHeight();
}

// Ctrl+Tab is left to the base handler, and Shift+Tab moves backward. Arrow keys move only when a
// control is active, forward for Right and Down.
void TCustomForm::CMDialogKeyForm(TMessage& m) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (m.WParam) {
        case VK_TAB:
            if (ctrl) break;
            SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
            m.Result = 1;
            return;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (!activeControl_) break;
            SelectNext(activeControl_, m.WParam == VK_RIGHT || m.WParam == VK_DOWN, false);
            m.Result = 1;
            return;
    }
    TWinControl::CMDialogKey(m);
}

// The menu's shortcuts are tried only when OnShortCut leaves the message unhandled.
bool TCustomForm::IsShortCut(TMessage& message) {
    bool handled = false;
    if (OnShortCut) OnShortCut(message, handled);
    if (!handled && menu_) handled = menu_->IsShortCut(message);
    return handled;
}

// ---- TScreen ------------------------------------------------------------------------

TScreen::TScreen(TComponent* owner) : TComponent(owner) {
    // Only the first screen becomes the global one; later screens leave it as it is.
    if (!Screen) Screen = this;
}

TScreen::~TScreen() {
    if (Screen == this) Screen = nullptr;
}

// Built on first use and kept, so fonts installed afterwards are not listed.
TStrings* TScreen::Fonts() {
    if (!fonts_) {
        fonts_ = std::make_unique<TStringList>();
        for (const FontFamilyInfo& family : InstalledFontFamilies()) fonts_->Add(family.name);
    }
    return fonts_.get();
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
// A positive stored value overrides the system's.
int TScreen::PixelsPerInch() const { return pixelsPerInch_ > 0 ? pixelsPerInch_ : ScreenPixelsPerInch(); }

TRect TScreen::WorkAreaRect() const {
    TRect r;
    // When the work area cannot be read, the whole screen is used.
    if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0)) r = TRect{0, 0, Width(), Height()};
    return r;
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    // The cursor is stored even without a backend; crDefault maps to the arrow.
    if (!CurrentBackend()) return;
    ::tarvel::SetCursor(LoadCursor(cursor == crDefault ? IDC_ARROW : CursorShapeOf(cursor)));
}

TCustomForm* TScreen::Forms(int index) const {
    if (index < 0 || index >= FormCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return forms_[static_cast<size_t>(index)];
}

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

void TScreen::RemoveForm(TCustomForm* form) {
    // Removes every entry for the form, so a duplicate entry cannot outlive it.
    std::erase(forms_, form);
    if (activeForm_ == form) activeForm_ = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form) {
    if (form == activeForm_) return;
    // OnActiveFormChange fires only on an actual change.
    activeForm_ = form;
    if (OnActiveFormChange) OnActiveFormChange(this);
}

}  // namespace tarvel

namespace tarvel {

namespace {
// Recurses through visible windowed controls only, so a hidden container skips its whole subtree.
void InitiateClientActions(TWinControl* container) {
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* control = container->Controls(i);
        if (!control->Visible()) continue;
        if (control->ControlStyle.Contains(csActionClient)) control->InitiateAction();
        if (auto* inner = dynamic_cast<TWinControl*>(control)) InitiateClientActions(inner);
    }
}
}  // namespace

void TCustomForm::UpdateActions() {
    // Nothing runs in the designer or while the form is not showing.
    if (ComponentState().Contains(csDesigning) || !Showing()) return;
    InitiateAction();
    InitiateClientActions(this);
}

}  // namespace tarvel
