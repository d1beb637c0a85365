// TWinControl: the window, its procedure, painting, keys, focus and layout.

#include <algorithm>

#include "platform/classlib/Application.h"
#include "platform/classlib/ComCtrlMessages.h"
#include "platform/classlib/Controls.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/Menus.h"
#include "platform/classlib/StdCtrlMessages.h"

namespace tarvel {

namespace {

// Name of the window property that links a window to its TWinControl; StdWndProc and FindControl
// read it, while DestroyHandle and MainWndProc remove it when the link ends.
constexpr const char* kControlProp = "tarvel.control";
// The control whose window CreateWindowHandle is making; it is set just before CreateWindowEx and
// cleared right after, so that StdWndProc can claim the first message of a window that has no
// property yet.
TWinControl* gCreating = nullptr;

// The procedure is built once, on first use, and every window class registered by CreateWnd shares
// it.
WNDPROC StandardProcedure() {
    static WNDPROC proc = MakeWindowProc(&StdWndProc);
    return proc;
}

// The wheel is left out so IsControlMouseMsg never routes it to a windowless child; it goes to
// WMMouseWheel instead.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL; }

// True for a block of 0x400 message numbers starting at base; DefaultHandler uses it to pick out
// the CM_ and CN_ ranges.
bool InRange(UINT msg, UINT base) { return msg >= base && msg < base + 0x400; }

}  // namespace

// Finds the control through the window property and hands it the message; a window with no control
// attached gets default processing.
LRESULT StdWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<TWinControl*>(GetProp(hwnd, kControlProp));
    if (!control && gCreating) {
        // The first message of the window being made: tie it to its control.
        control = gCreating;
        // Cleared at once, so a window created while this first message is being handled is not
        // tied to the same control.
        gCreating = nullptr;
        // handle_ is set here rather than from CreateWindowEx's return value, so the control
        // already has its window while it handles the creation messages.
        control->handle_ = hwnd;
        SetProp(hwnd, kControlProp, reinterpret_cast<intptr_t>(control));
    }
    if (!control) return DefWindowProc(hwnd, msg, wParam, lParam);
    return control->MainWndProc(msg, wParam, lParam);
}

// Returns null for a null handle or for one that no longer names a window; otherwise it returns
// whatever control the property holds.
TWinControl* FindControl(HWND hwnd) {
    if (!hwnd || !IsWindow(hwnd)) return nullptr;
    return reinterpret_cast<TWinControl*>(GetProp(hwnd, kControlProp));
}

// Maps message numbers to handlers; key-down and key-up share a handler with their system-key
// variants, as do CN_KEYDOWN and CN_SYSKEYDOWN.
void TWinControl::DeclareMessages(TMessageTable& t) {
    t.Add<&TWinControl::WMPaint>(WM_PAINT);
    t.Add<&TWinControl::WMEraseBkgnd>(WM_ERASEBKGND);
    t.Add<&TWinControl::WMPrintClient>(WM_PRINTCLIENT);
    t.Add<&TWinControl::WMSize>(WM_SIZE);
    t.Add<&TWinControl::WMMove>(WM_MOVE);
    t.Add<&TWinControl::WMWindowPosChanged>(WM_WINDOWPOSCHANGED);
    t.Add<&TWinControl::WMSetFocus>(WM_SETFOCUS);
    t.Add<&TWinControl::WMKillFocus>(WM_KILLFOCUS);
    t.Add<&TWinControl::WMSetCursor>(WM_SETCURSOR);
    t.Add<&TWinControl::CMCursorChanged>(CM_CURSORCHANGED);
    t.Add<&TWinControl::WMKeyDown>(WM_KEYDOWN);
    t.Add<&TWinControl::WMKeyDown>(WM_SYSKEYDOWN);
    t.Add<&TWinControl::WMKeyUp>(WM_KEYUP);
    t.Add<&TWinControl::WMKeyUp>(WM_SYSKEYUP);
    t.Add<&TWinControl::WMChar>(WM_CHAR);
    t.Add<&TWinControl::WMMouseWheel>(WM_MOUSEWHEEL);
    t.Add<&TWinControl::CNKeyDown>(CN_KEYDOWN);
    t.Add<&TWinControl::CNKeyDown>(CN_SYSKEYDOWN);
    t.Add<&TWinControl::CNChar>(CN_CHAR);
    t.Add<&TWinControl::CNSysChar>(CN_SYSCHAR);
    t.Add<&TWinControl::CMDialogKey>(CM_DIALOGKEY);
    t.Add<&TWinControl::CMDialogChar>(CM_DIALOGCHAR);
    t.Add<&TWinControl::CMEnter>(CM_ENTER);
    t.Add<&TWinControl::CMExit>(CM_EXIT);
    t.Add<&TWinControl::CMVisibleChangedWin>(CM_VISIBLECHANGED);
    t.Add<&TWinControl::CMEnabledChangedWin>(CM_ENABLEDCHANGED);
    t.Add<&TWinControl::CMColorChangedWin>(CM_COLORCHANGED);
    t.Add<&TWinControl::CMFontChangedWin>(CM_FONTCHANGED);
    t.Add<&TWinControl::CMShowHintChangedWin>(CM_SHOWHINTCHANGED);
    t.Add<&TWinControl::CMBiDiModeChangedWin>(CM_BIDIMODECHANGED);
    t.Add<&TWinControl::CMFocusChangedWin>(CM_FOCUSCHANGED);
    t.Add<&TWinControl::CMChangedWin>(CM_CHANGED);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Destroying comes first so that csDestroying is set: Realign then only records the need, and
// RemoveControl skips CM_CONTROLCHANGE for the children let go below.
TWinControl::~TWinControl() {
    Destroying();
    SetDockSite(false);
    if (parent_) parent_->RemoveControl(this);
    DestroyHandle();
    // Children are deleted starting from the last, which shows the control owns them;
    // RemoveControl detaches each one first, so a child's own destructor finds no parent to leave.
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        RemoveControl(c);
        delete c;
    }
}

// Throws EListError for an index below zero or at or past ControlCount.
TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return controls_[static_cast<size_t>(index)];
}

// Walks up the parent chain from control, so the result is true for any descendant and also for
// this control itself.
bool TWinControl::ContainsControl(TControl* control) const {
    for (TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

// Moves control here from any former parent. A windowed control also goes to the end of the tab
// order. The parent-changed messages let it take on inherited color, font, hint and bidi settings.
// CM_CONTROLCHANGE carries 1 for an insertion.
void TWinControl::InsertControl(TControl* control) {
    // Inserting a control that is already a child does nothing, so neither list ever holds the
    // same control twice.
    if (control->parent_ == this) return;
    if (control->parent_) control->parent_->RemoveControl(control);
    controls_.push_back(control);
    control->parent_ = this;
    auto* win = dynamic_cast<TWinControl*>(control);
    if (win) tabList_.push_back(win);
    control->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    control->Perform(CM_PARENTFONTCHANGED, 0, 0);
    control->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    control->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    control->RememberAnchorBase();
    // A windowed child gets its window now only if this control already has one; otherwise
    // CreateWindows makes it later along with this control's window.
    if (win && handle_) win->CreateHandle();
    control->InvalidateControl(control->Visible(), false);
    // Passing the new control makes it win ties in AlignControls' ordering.
    Realign(control);
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 1);
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    // A control that is not a child is ignored.
    if (it == controls_.end()) return;
    // A parent being destroyed lets its children go without telling itself.
    if (!ComponentState().Contains(csDestroying)) {
        Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 0);
        // The handler may have taken the control out already.
        if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) return;
    }
    // The form is told while the control is still a child.
    if (TCustomForm* form = GetParentForm(this)) form->ControlRemoving(control);
    control->InvalidateControl(control->Visible(), false);
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        win->DestroyHandle();
        std::erase(tabList_, win);
    }
    // Searched again because the handlers called above may have changed controls_, leaving the
    // earlier iterator stale.
    controls_.erase(std::find(controls_.begin(), controls_.end(), control));
    control->parent_ = nullptr;
    // The mouse capture is released if the leaving control held it.
    if (GetCaptureControl() == control) SetCaptureControl(nullptr);
    Realign();
}

// Walks from the last control to the first, so the one painted on top wins. Each candidate
// confirms the hit through CM_HITTEST in its own coordinates: a point (30,40) over a control at
// left 10, top 20 is asked as (20,20).
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (c->IsWindowed() && !allowWinControls) continue;
        if (!c->Visible() || (!c->Enabled() && !allowDisabled)) continue;
        if (!c->BoundsRect().Contains(p)) continue;
        TPoint local{p.x - c->Left(), p.y - c->Top()};
        if (c->Perform(CM_HITTEST, 0, PointToLParam(local)) != 0) return c;
    }
    return nullptr;
}

// ---- the window -------------------------------------------------------------

HWND TWinControl::ParentWindow() const { return parent_ ? parent_->Handle() : nullptr; }

// Creates the window lazily. The parent's window is made first because the parent's CreateWindows
// also makes the windows of its children, and that can already supply this one.
HWND TWinControl::Handle() {
    if (!handle_) {
        if (parent_) parent_->HandleNeeded();
        if (!handle_) CreateHandle();
    }
    return handle_;
}

void TWinControl::CreateHandle() {
    if (handle_) return;
    CreateWindows();
    UpdateShowing();
}

// Makes this window and then those of its windowed children, recursing. csCreating is cleared even
// when CreateWnd throws. After creation the bounds are read back from the window, the layout is
// redone and CreateHandleDone runs.
void TWinControl::CreateWindows() {
    if (handle_) return;
    ControlState.Include(csCreating);
    try {
        CreateWnd();
    } catch (...) {
        ControlState.Exclude(csCreating);
        throw;
    }
    ControlState.Exclude(csCreating);
    // A copy is used, since creating a child can change tabList_.
    std::vector<TWinControl*> children = tabList_;
    for (TWinControl* c : children) c->CreateWindows();
    // The window may have been given bounds other than those requested in CreateParams; the
    // control adopts the window's bounds.
    UpdateBoundsFromWindow();
    Realign();
    CreateHandleDone();
}

// showing_ caches the last state seen, so CM_SHOWINGCHANGED is sent only on a real change, and
// only to controls for which HearsShowingChanges is true. The check then recurses into the
// children that have windows.
void TWinControl::UpdateShowing() {
    const bool now = Showing();
    if (now != showing_) {
        showing_ = now;
        if (HearsShowingChanges()) Perform(CM_SHOWINGCHANGED, 0, 0);
    }
    const std::vector<TWinControl*> children = tabList_;
    for (TWinControl* c : children)
        // An answer before may have taken the child away.
        if (std::ranges::find(tabList_, c) != tabList_.end() && c->handle_) c->UpdateShowing();
}

// Calls fire with the current showing state. An exception goes to Application->HandleException and
// is rethrown only when there is no Application.
void FireShowingChanged(TWinControl* control, const std::function<void(bool showing)>& fire) {
    try {
        fire(control->Showing());
    } catch (...) {
        if (!Application) throw;
        Application->HandleException(control);
    }
}

// Every window made this way starts as a clipping child window. Its position, size, caption,
// visibility and enabled state come from the control. Param carries this control, and the class
// name is the control's ClassName, so each class gets its own window class.
void TWinControl::CreateParams(TCreateParams& params) {
    params.Caption = Text();
    params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (tabStop_) params.Style |= WS_TABSTOP;
    if (Visible()) params.Style |= WS_VISIBLE;
    if (!Enabled()) params.Style |= WS_DISABLED;
    params.X = left_;
    params.Y = top_;
    params.Width = width_;
    params.Height = height_;
    params.WndParent = ParentWindow();
    params.Param = this;
    params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // A child-style window cannot be made without a parent window, so this check catches a control
    // that has no parent or whose parent has no window.
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    WNDCLASS existing;
    // A class is registered only the first time its name is seen; later controls of the same class
    // reuse it.
    if (!GetClassInfo(params.WinClassName, existing)) {
        WNDCLASS wc;
        wc.style = params.ClassStyle;
        wc.lpfnWndProc = StandardProcedure();
        // Without a class cursor the last shape shown (a size arrow, an
        // I-beam) would stay over controls that set none.
        wc.hCursor = LoadCursor(IDC_ARROW);
        wc.lpszClassName = params.WinClassName;
        RegisterClass(wc);
    }
    CreateWindowHandle(params);
    if (!handle_) throw EInvalidOperation("Error creating window of " + ClassName());
}

// The handle is assigned by StdWndProc when the first message arrives, not from h; gCreating
// brackets the call so that only this window is claimed.
void TWinControl::CreateWindowHandle(const TCreateParams& params) {
    gCreating = this;
    HWND h = CreateWindowEx(params.ExStyle, params.WinClassName, params.Caption, params.Style, params.X,
                            params.Y, params.Width, params.Height, params.WndParent, 0, params.Param);
    gCreating = nullptr;
    // On failure handle_ is cleared, in case an early message had already tied the window to the
    // control; CreateWnd then throws.
    if (!h) handle_ = nullptr;
}

// A hook for derived classes; DestroyHandle calls it while handle_ is still valid.
void TWinControl::DestroyWnd() {}

// The property is removed and handle_ cleared before DestroyWindow. Messages sent during
// destruction therefore find no control and go to DefWindowProc through StdWndProc.
// csDestroyingHandle marks the whole span.
void TWinControl::DestroyHandle() {
    if (!handle_) return;
    ControlState.Include(csDestroyingHandle);
    DestroyWnd();
    HWND h = handle_;
    RemoveProp(h, kControlProp);
    handle_ = nullptr;
    DestroyWindow(h);
    ControlState.Exclude(csDestroyingHandle);
}

// Does nothing without a window; otherwise Handle() builds a new window from the current
// CreateParams.
void TWinControl::RecreateWnd() {
    if (!handle_) return;
    DestroyHandle();
    Handle();
}

// Wraps the message in a TMessage and runs it through WindowProc. Exceptions are handed to the
// Application rather than left to leave the window procedure; they are rethrown only when there is
// no Application. The result is whatever the handlers left in m.Result.
LRESULT TWinControl::MainWndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    // Saved before dispatch, because handlers can clear or replace handle_.
    HWND self = handle_;
    try {
        WindowProc(m);
    } catch (...) {
        if (!Application) throw;
        Application->HandleException(this);
    }
    // A window destroyed other than through DestroyHandle still holds the property at its last
    // message. The control lets go of it here, but only if the property still points to this
    // control.
    if (msg == WM_NCDESTROY && FindControl(self) == this) {
        RemoveProp(self, kControlProp);
        handle_ = nullptr;
    }
    return m.Result;
}

void TWinControl::WndProc(TMessage& m) {
    // The mouse taken away from a drag's window (by a menu, another window)
    // leaves no release to end the drag: it ends as cancelled.
    if (m.Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(m.LParam) != handle_) {
        TControl* dragged = DragControl();
        if (dragged && (dragged == this || (!dragged->IsWindowed() && dragged->Parent() == this))) {
            // The target told of the end may free this control.
            const TControlWatch self(this);
            dragged->EndDrag(false);
            if (!self.Get()) return;
        }
    }
    // Mouse messages over a windowless child are forwarded to it. A left click on a tab-stop
    // control that lacks focus takes focus before the message's own handling runs.
    if (IsMouseMessage(m.Msg)) {
        if (IsControlMouseMsg(m)) return;
        if ((m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) && tabStop_ && !Focused() && CanFocus())
            SetFocus();
    }
    TControl::WndProc(m);
}

// While this window holds the capture, only a captured windowless child of this control can
// receive the message; otherwise the target is the enabled, visible child under the point.
// Coordinates are translated: a click at (50,30) reaches a child at left 40, top 10 as (10,20).
bool TWinControl::IsControlMouseMsg(TMessage& m) {
    TControl* target = nullptr;
    TPoint p = PointFromLParam(m.LParam);
    if (handle_ && GetCapture() == handle_) {
        TControl* cap = GetCaptureControl();
        if (cap && cap->Parent() == this) target = cap;
    } else {
        target = ControlAtPos(p, false);
    }
    // A windowed target, or no target, leaves the message to this control.
    if (!target || target->IsWindowed()) return false;
    m.Result =
        target->Perform(m.Msg, m.WParam, PointToLParam(TPoint{p.x - target->Left(), p.y - target->Top()}));
    return true;
}

// Messages with no window, and CM_ or CN_ messages, go to TControl. Text setting keeps text_ in
// step with the window. WM_NOTIFY, draw-item and color requests from child controls are reflected
// back to them. Everything else goes to DefWindowProc.
void TWinControl::DefaultHandler(TMessage& m) {
    if (!handle_ || InRange(m.Msg, CM_BASE) || InRange(m.Msg, CN_BASE)) {
        TControl::DefaultHandler(m);
        return;
    }
    switch (m.Msg) {
        case WM_SETTEXT: {
            m.Result = DefWindowProc(handle_, m.Msg, m.WParam, m.LParam);
            const char* t = reinterpret_cast<const char*>(m.LParam);
            // A null text pointer is treated as an empty string.
            String s = t ? t : "";
            if (s != text_) {
                text_ = s;
                Perform(CM_TEXTCHANGED, 0, 0);
            }
            return;
        }
        case WM_GETTEXT:
        // Text queries are answered by TControl's handler instead of the window.
        case WM_GETTEXTLENGTH: TControl::DefaultHandler(m); return;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
            HWND from = header ? header->hwndFrom : nullptr;
            // A notification is reflected only when it comes from another window that has a
            // control; one from this window, or from a window with no control, falls through to
            // the default.
            if (from && from != handle_ && FindControl(from)) {
                m.Result = SendMessage(from, CN_NOTIFY, m.WParam, m.LParam);
                return;
            }
            break;
        }
        case WM_DRAWITEM:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            // A control's request comes back to it as CN_..., through its
            // window so that a subclasser sees it too.
            HWND from = reinterpret_cast<HWND>(m.LParam);
            if (m.Msg == WM_DRAWITEM)
                from = m.LParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam)->hwndItem : nullptr;
            if (FindControl(from)) {
                // The reflected number is CN_BASE plus the original message, so WM_CTLCOLOREDIT
                // reaches the child as CN_BASE + WM_CTLCOLOREDIT.
                m.Result = SendMessage(from, CN_BASE + m.Msg, m.WParam, m.LParam);
                return;
            }
            break;
        }
    }
    m.Result = DefWindowProc(handle_, m.Msg, m.WParam, m.LParam);
}

// With a window, the text goes through WM_SETTEXT, which updates text_ and sends CM_TEXTCHANGED in
// DefaultHandler; without one, TControl stores it.
void TWinControl::SetText(const String& text) {
    if (handle_)
        SetWindowText(handle_, text);
    else
        TControl::SetText(text);
}

// ---- bounds and layout ------------------------------------------------------------

TRect TWinControl::GetClientRect() {
    return handle_ ? ::tarvel::ClientRect(handle_) : TControl::GetClientRect();
}

// The window's client point (0,0) is mapped to screen coordinates.
TPoint TWinControl::GetClientOrigin() {
    if (!handle_) return TControl::GetClientOrigin();
    TPoint p{0, 0};
    ::tarvel::ClientToScreen(handle_, p);
    return p;
}

// True only when there is a window and the system reports it visible.
bool TWinControl::Showing() const { return handle_ && IsWindowVisible(handle_); }

// The new bounds are stored first. The window is moved only when its rectangle differs from them,
// which avoids a repeat move when the window itself reported the change. Children are realigned
// only when the size changed, so moving (0,0,100,50) to (10,0,100,50) does not realign.
void TWinControl::SetBounds(int left, int top, int width, int height) {
    TSize before{width_, height_};
    TControl::SetBounds(left, top, width, height);
    if (handle_) {
        TRect now = WindowRect(handle_);
        // The window rectangle is in screen coordinates; it is mapped into the parent's client
        // coordinates to match BoundsRect.
        if (parent_ && parent_->HandleAllocated()) MapWindowPoints(nullptr, parent_->handle_, now);
        if (now != BoundsRect())
            SetWindowPos(handle_, nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (before != TSize{width_, height_}) Realign();
}

// The reverse of SetBounds: it takes the bounds from the window. Only a child-style window's
// rectangle is mapped to its parent's client area; others keep screen coordinates. Resize runs
// only when the size changed, not on a pure move.
void TWinControl::UpdateBoundsFromWindow() {
    if (!handle_) return;
    TRect r = WindowRect(handle_);
    if (HWND p = GetParent(handle_); p && (GetWindowLongPtr(handle_, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, p, r);
    if (r == BoundsRect()) return;
    bool resized = r.Width() != width_ || r.Height() != height_;
    left_ = r.left;
    top_ = r.top;
    width_ = r.Width();
    height_ = r.Height();
    if (resized) Resize();
}

void TWinControl::WMSize(TMessage& m) {
    DefaultHandler(m);
    UpdateBoundsFromWindow();
    Realign();
}

void TWinControl::WMMove(TMessage& m) {
    DefaultHandler(m);
    UpdateBoundsFromWindow();
}

void TWinControl::WMWindowPosChanged(TMessage& m) {
    DefaultHandler(m);
    UpdateBoundsFromWindow();
    // Shown or hidden, this window takes its descendants with it.
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(m.LParam);
    if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) && Showing() != showing_) UpdateShowing();
}

void TWinControl::ChangeScale(int m, int d, bool moved) {
    // No realignment between the parent's new size and its children's: an
    // anchored child would move by the growth and then be scaled as well.
    DisableAlign();
    try {
        TControl::ChangeScale(m, d, moved);
        // Children are scaled as moved controls, walking a copy of the list in case scaling
        // changes it; EnableAlign afterwards runs any layout that was held back.
        for (TControl* child : std::vector<TControl*>(controls_)) child->ChangeScale(m, d, true);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

// A counter paired with DisableAlign that never drops below zero; two DisableAlign calls need two
// EnableAlign calls before a pending realign runs.
void TWinControl::EnableAlign() {
    if (alignDisabled_ > 0) --alignDisabled_;
    if (alignDisabled_ == 0 && ControlState.Contains(csAlignmentNeeded)) Realign();
}

// While layout is disabled, already in progress (a bounds change made during alignment re-enters
// here), loading or destroying, it only sets csAlignmentNeeded; EnableAlign or Loaded picks that
// up later. aligning_ is reset even when alignment throws.
void TWinControl::Realign(TControl* changed) {
    if (alignDisabled_ > 0 || aligning_ || ComponentState().Contains(csLoading) ||
        ComponentState().Contains(csDestroying)) {
        ControlState.Include(csAlignmentNeeded);
        return;
    }
    ControlState.Exclude(csAlignmentNeeded);
    aligning_ = true;
    try {
        TRect r = GetClientRect();
        AdjustClientRect(r);
        AlignControls(changed, r);
    } catch (...) {
        aligning_ = false;
        throw;
    }
    aligning_ = false;
    AdjustSize();
}

// The first call only records the client size as the base. Later calls place the control from its
// explicit bounds plus the growth since that base. With the client going from 200 to 260, dx is
// 60: right-only anchoring moves left by 60, left and right together widen it by 60, and neither
// moves it by 30. The halving truncates toward zero, so a dx of -5 moves it by -2.
void TWinControl::ApplyAnchors(TControl* c, TSize client) {
    if (c->anchorBase_.cx < 0) {
        c->anchorBase_ = client;
        return;
    }
    const TAnchors a = c->Anchors();
    const TRect e = c->explicitBounds_;
    int dx = client.cx - c->anchorBase_.cx, dy = client.cy - c->anchorBase_.cy;
    int left = e.left, width = e.Width(), top = e.top, height = e.Height();
    if (a.Contains(akRight)) {
        if (a.Contains(akLeft))
            width += dx;
        else
            left += dx;
    } else if (!a.Contains(akLeft)) {
        left += dx / 2;
    }
    if (a.Contains(akBottom)) {
        if (a.Contains(akTop))
            height += dy;
        else
            top += dy;
    } else if (!a.Contains(akTop)) {
        top += dy / 2;
    }
    SetAlignedBounds(c, Bounds(left, top, width, height));
}

void TWinControl::SetAlignedBounds(TControl* c, const TRect& bounds) {
    // Bounds set by the layout are not the control's own wish.
    c->settingAlignedBounds_ = true;
    try {
        c->SetBoundsRect(bounds);
    } catch (...) {
        c->settingAlignedBounds_ = false;
        throw;
    }
    c->settingAlignedBounds_ = false;
}

// Anchored unaligned controls are placed first. Aligned controls then take their sides in the
// order top, bottom, left, right, client, each one cutting its strip from r. In a 300 by 200
// client, an alTop control 30 high gets (0,0,300,30) and r.top becomes 30. An alLeft control 50
// wide then gets x 0 to 50, y 30 to 200, and alClient takes what remains.
void TWinControl::AlignControls(TControl* changed, TRect& r) {
    const TRect client = GetClientRect();
    const TSize clientSize{client.Width(), client.Height()};
    const std::vector<TControl*> all = controls_;
    for (TControl* c : all)
        if (c->Align() == alNone && c->Anchors() != TAnchors{akLeft, akTop}) ApplyAnchors(c, clientSize);

    // Each side takes its controls in the order they stand from that side.
    struct Side {
        TAlign align;
        int (*key)(const TControl*);
    };
    // Bottom and right keys negate the outer edge, so the control nearest that side sorts first. A
    // bottom control ending at 200 (key -200) goes before one ending at 150 (key -150).
    static const Side kSides[] = {
        {alTop, [](const TControl* c) { return c->Top(); }},
        {alBottom, [](const TControl* c) { return -(c->Top() + c->Height()); }},
        {alLeft, [](const TControl* c) { return c->Left(); }},
        {alRight, [](const TControl* c) { return -(c->Left() + c->Width()); }},
        {alClient, [](const TControl*) { return 0; }},
    };
    for (const Side& side : kSides) {
        std::vector<TControl*> list;
        for (TControl* c : all)
            if (c->Align() == side.align && c->Visible()) list.push_back(c);
        std::stable_sort(list.begin(), list.end(), [&](const TControl* a, const TControl* b) {
            int ka = side.key(a), kb = side.key(b);
            // On equal keys the changed control goes first, and the stable sort keeps list order
            // for the rest.
            return ka < kb || (ka == kb && a == changed && b != changed);
        });
        for (TControl* c : list) {
            TRect b;
            switch (side.align) {
                case alTop: b = Bounds(r.left, r.top, r.Width(), c->Height()); break;
                case alBottom: b = Bounds(r.left, r.bottom - c->Height(), r.Width(), c->Height()); break;
                case alLeft: b = Bounds(r.left, r.top, c->Width(), r.Height()); break;
                case alRight: b = Bounds(r.right - c->Width(), r.top, c->Width(), r.Height()); break;
                default: b = r; break;
            }
            // Once r is used up, later controls get an empty but never inverted rectangle.
            b.right = std::max(b.left, b.right);
            b.bottom = std::max(b.top, b.bottom);
            SetAlignedBounds(c, b);
            switch (side.align) {
                // Each shrink is capped so that r never turns inside out.
                case alTop: r.top = std::min(r.bottom, r.top + c->Height()); break;
                case alBottom: r.bottom = std::max(r.top, r.bottom - c->Height()); break;
                case alLeft: r.left = std::min(r.right, r.left + c->Width()); break;
                case alRight: r.right = std::max(r.left, r.right - c->Width()); break;
                default: break;
            }
        }
    }
}

// Measures the right and bottom extents of the visible unaligned children and adds the nonclient
// border. With width 120, a client width of 100 and the rightmost child edge at 80, newWidth is
// 100. Returns false, and leaves the outputs alone, when there are no such children.
bool TWinControl::CanAutoSize(int& newWidth, int& newHeight) {
    int right = 0, bottom = 0;
    bool any = false;
    for (TControl* c : controls_) {
        if (!c->Visible() || c->Align() != alNone) continue;
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
        any = true;
    }
    if (!any) return false;
    TRect cr = GetClientRect();
    newWidth = width_ - cr.Width() + right;
    newHeight = height_ - cr.Height() + bottom;
    return true;
}

// Runs the layout that Realign held back while loading.
void TWinControl::Loaded() {
    TControl::Loaded();
    Realign();
}

// ---- painting ---------------------------------------------------------------------

void TWinControl::PaintWindow(HDC) {}

// Paints only windowless, visible children that meet the clip box, in list order. Each one gets
// the DC with its origin moved to the child and clipped to the child's size. With first given,
// painting starts after it; if first is not a child, everything is painted. csPaintCopy is passed
// on for the span of each paint.
void TWinControl::PaintControls(HDC dc, TControl* first) {
    size_t start = 0;
    if (first) {
        auto it = std::find(controls_.begin(), controls_.end(), first);
        start = it == controls_.end() ? 0 : static_cast<size_t>(it - controls_.begin()) + 1;
    }
    TRect clip;
    GetClipBox(dc, &clip);
    // A control's paint may add or remove controls: the list is walked in
    // place, and after each paint the walk goes on from wherever the painted
    // control now is (or from its old place when it is gone).
    for (size_t i = start; i < controls_.size();) {
        TControl* c = controls_[i];
        if (c->IsWindowed() || !c->Visible() || Intersect(clip, c->BoundsRect()).IsEmpty()) {
            ++i;
            continue;
        }
        if (ControlState.Contains(csPaintCopy)) c->ControlState.Include(csPaintCopy);
        int saved = SaveDC(dc);
        MoveWindowOrg(dc, c->Left(), c->Top());
        IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
        try {
            c->Perform(WM_PAINT, static_cast<WPARAM>(dc.Value()), 0);
        } catch (...) {
            RestoreDC(dc, saved);
            if (std::find(controls_.begin(), controls_.end(), c) != controls_.end())
                c->ControlState.Exclude(csPaintCopy);
            throw;
        }
        RestoreDC(dc, saved);
        if (i < controls_.size() && controls_[i] == c) {
            c->ControlState.Exclude(csPaintCopy);
            ++i;
        } else if (auto it = std::find(controls_.begin(), controls_.end(), c); it != controls_.end()) {
            c->ControlState.Exclude(csPaintCopy);
            i = static_cast<size_t>(it - controls_.begin()) + 1;
        }
    }
}

// The window's own painting leaves out what its opaque windowless children
// cover: they paint all of it themselves right after.
void TWinControl::PaintWindowAround(HDC dc) {
    const int saved = SaveDC(dc);
    int clip = SIMPLEREGION;
    for (TControl* c : controls_) {
        if (c->IsWindowed() || !c->Visible() || !c->ControlStyle.Contains(csOpaque)) continue;
        clip = ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
        // Once the clip region is empty the window's own paint is skipped entirely.
        if (clip == NULLREGION) break;
    }
    try {
        if (clip != NULLREGION) PaintWindow(dc);
    } catch (...) {
        RestoreDC(dc, saved);
        throw;
    }
    RestoreDC(dc, saved);
}

// A DC in wParam (from WM_PRINTCLIENT or a parent's paint) is painted directly without BeginPaint.
// Otherwise, with double buffering, background and content go into a memory bitmap that is then
// copied to the screen in one step. The memory DC is cleaned up and EndPaint runs even when
// painting throws.
void TWinControl::WMPaint(TMessage& m) {
    if (m.WParam) {
        HDC given(static_cast<uint64_t>(m.WParam));
        PaintWindowAround(given);
        PaintControls(given, nullptr);
        return;
    }
    if (!handle_) return;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle_, &ps);
    if (!dc) return;
    HDC mem;
    HBITMAP bitmap;
    HGDIOBJ oldBitmap;
    try {
        if (doubleBuffered_) {
            TRect cr = ::tarvel::ClientRect(handle_);
            mem = CreateCompatibleDC(dc);
            // At least 1 by 1, so an empty client area still gets a usable bitmap.
            bitmap = CreateCompatibleBitmap(dc, std::max(1, cr.Width()), std::max(1, cr.Height()));
            oldBitmap = SelectObject(mem, bitmap);
            // The same DC is passed in both parameters; that is the mark WMEraseBkgnd uses to
            // recognise the buffer's erase.
            Perform(WM_ERASEBKGND, static_cast<WPARAM>(mem.Value()), static_cast<LPARAM>(mem.Value()));
            PaintWindowAround(mem);
            PaintControls(mem, nullptr);
            BitBlt(dc, 0, 0, cr.Width(), cr.Height(), mem, 0, 0, SRCCOPY);
        } else {
            PaintWindowAround(dc);
            PaintControls(dc, nullptr);
        }
    } catch (...) {
        if (mem) {
            SelectObject(mem, oldBitmap);
            DeleteDC(mem);
            DeleteObject(bitmap);
        }
        EndPaint(handle_, &ps);
        throw;
    }
    if (mem) {
        SelectObject(mem, oldBitmap);
        DeleteDC(mem);
        DeleteObject(bitmap);
    }
    EndPaint(handle_, &ps);
}

void TWinControl::WMPrintClient(TMessage& m) {
    // A double-buffered control erases in its own paint, which a given DC
    // skips: printed, it erases here.
    if (doubleBuffered_ && (m.LParam & PRF_ERASEBKGND)) Perform(WM_ERASEBKGND, m.WParam, m.WParam);
    Perform(WM_PAINT, m.WParam, 0);
}

// Makes the window if needed, moves the origin to (x,y), clips to the control's size, and asks the
// window to print its frame, background, client and children into dc.
void TWinControl::PaintTo(HDC dc, int x, int y) {
    HWND handle = Handle();
    const int saved = SaveDC(dc);
    MoveWindowOrg(dc, x, y);
    IntersectClipRect(dc, 0, 0, width_, height_);
    try {
        SendMessage(handle, WM_PRINT, static_cast<WPARAM>(dc.Value()),
                    PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT | PRF_CHILDREN);
    } catch (...) {
        RestoreDC(dc, saved);
        throw;
    }
    RestoreDC(dc, saved);
}

void TWinControl::PaintTo(TCanvas& canvas, int x, int y) { PaintTo(canvas.Handle(), x, y); }

// The result is always 1, reporting the background as erased. A double-buffered control ignores
// the system's erase request, since its paint erases the buffer itself. Otherwise the client area
// is filled with the control's Color.
void TWinControl::WMEraseBkgnd(TMessage& m) {
    m.Result = 1;
    // A double-buffered control erases in its buffer (the paint marks that
    // call by passing the DC twice).
    if (doubleBuffered_ && static_cast<LPARAM>(m.WParam) != m.LParam) return;
    HDC dc(static_cast<uint64_t>(m.WParam));
    HBRUSH brush = CreateSolidBrush(ColorToColorRef(Color()));
    FillRect(dc, GetClientRect(), brush);
    DeleteObject(brush);
}

// Only a non-opaque control asks for its background to be erased.
void TWinControl::Invalidate() {
    if (handle_) InvalidateRect(handle_, nullptr, !ControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
    if (handle_) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

// Walks a copy, since a child's handler may change the list.
void TWinControl::NotifyChildren(UINT msg) {
    const std::vector<TControl*> list = controls_;
    for (TControl* c : list) c->Perform(msg, 0, 0);
}

// A window is shown without activation, or hidden. A control that becomes visible without a window
// gets one only if its parent already has a window.
void TWinControl::CMVisibleChangedWin(TMessage&) {
    if (handle_)
        ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
    else if (Visible() && parent_ && parent_->HandleAllocated())
        CreateHandle();
}

void TWinControl::CMEnabledChangedWin(TMessage&) {
    // On a designed form the window stays within the designer's reach.
    if (handle_ && !ComponentState().Contains(csDesigning)) EnableWindow(handle_, Enabled());
    Invalidate();
}

void TWinControl::CMColorChangedWin(TMessage&) {
    Invalidate();
    NotifyChildren(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMShowHintChangedWin(TMessage&) { NotifyChildren(CM_PARENTSHOWHINTCHANGED); }

void TWinControl::CMBiDiModeChangedWin(TMessage&) { NotifyChildren(CM_PARENTBIDIMODECHANGED); }

// Passes CM_CHANGED up the parent chain and returns the parent's answer.
void TWinControl::CMChangedWin(TMessage& m) {
    if (Parent()) m.Result = Parent()->Perform(CM_CHANGED, m.WParam, m.LParam);
}

void TWinControl::CMFontChangedWin(TMessage&) {
    AdjustSize();
    Invalidate();
    NotifyChildren(CM_PARENTFONTCHANGED);
}

void TWinControl::CMFocusChangedWin(TMessage& m) { Broadcast(m); }

// Hands the message to each child in turn and stops at the first nonzero result. The list is a
// copy; a child that has left this control since the walk began is skipped, while one moved deeper
// inside it still receives the message.
void TWinControl::Broadcast(TMessage& message) {
    const std::vector<TControl*> list = controls_;
    for (TControl* c : list) {
        if (!ContainsControl(c)) continue;  // a handler before it removed it
        c->WindowProc(message);
        if (message.Result != 0) return;
    }
}

// ---- focus and tab order ------------------------------------------------------------

bool TWinControl::CanFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    for (TControl* c = this; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return form->Enabled();
}

bool TWinControl::Focused() { return handle_ && GetFocus() == handle_; }

// Inside a form, focus goes through the form's FocusControl. A control with a parent but no form
// always throws, because CanFocus is false without a form; a parentless one gets system focus
// directly.
void TWinControl::SetFocus() {
    if (TCustomForm* form = GetParentForm(this); form && form != this) {
        form->FocusControl(this);
        return;
    }
    if (!CanFocus() && parent_) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ::tarvel::SetFocus(Handle());
}

// The position in the parent's tab list, or -1 with no parent or when absent from the list.
int TWinControl::TabOrder() const {
    if (!parent_) return -1;
    const auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The order is clamped to the list: with three other controls, 10 becomes 3 (the end) and -1
// becomes 0.
void TWinControl::SetTabOrder(int order) {
    if (!parent_) return;
    auto& list = parent_->tabList_;
    std::erase(list, this);
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
}

// Appends depth first, each control followed by its own descendants; out is not cleared.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& out) {
    for (TWinControl* c : tabList_) {
        out.push_back(c);
        c->GetTabOrderList(out);
    }
}

// Walks the flattened tab list with wrap-around, starting after current. If current is not in the
// list, start is chosen so that the first step lands on index 0 going forward, or on n-1 going
// backward. Disabled or invisible controls are skipped, and so are controls without a tab stop or
// outside current's parent when those checks are asked for.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    const int n = static_cast<int>(list.size());
    if (n == 0) return nullptr;
    int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
    if (start == n) start = goForward ? n - 1 : 0;
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = goForward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        // The walk stops on returning to current; with a single control, though, current itself
        // can be returned.
        if (c == current && step > 0) break;
        if ((!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == current->Parent()) &&
            c->CanFocus())
            return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // The same-parent check applies only when tab stops are not checked and there is a current
    // control.
    TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop && current);
    if (next) next->SetFocus();
}

// The form learns of the focus after the default handling.
void TWinControl::WMSetFocus(TMessage& m) {
    DefaultHandler(m);
    if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControl(this);
}

void TWinControl::WMKillFocus(TMessage& m) { DefaultHandler(m); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// The screen's cursor wins when it is not the default. Otherwise, in this window's own client
// area, the windowless child under the pointer supplies the cursor, falling back to this control's
// own. A non-default cursor is set only over the client area and reported with result 1; anything
// else goes to the default handler.
void TWinControl::WMSetCursor(TMessage& m) {
    const int hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(m.LParam)));
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault && reinterpret_cast<HWND>(m.WParam) == handle_ && hit == HTCLIENT) {
        TPoint p;
        GetCursorPos(p);
        TControl* c = ControlAtPos(ScreenToClient(p), false);
        cursor = c ? c->Cursor() : crDefault;
        if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor != crDefault && hit == HTCLIENT) {
        ::tarvel::SetCursor(LoadCursor(CursorShapeOf(cursor)));
        m.Result = 1;
        return;
    }
    DefaultHandler(m);
}

// A new cursor shows at once where the pointer rests over this window (or
// this window holds the mouse), as the next move would show it.
void TWinControl::CMCursorChanged(TMessage&) {
    if (!HandleAllocated()) return;
    TPoint p;
    GetCursorPos(p);
    const HWND capture = GetCapture();
    // With the mouse captured, only the capturing window updates its cursor; otherwise only the
    // window directly under the pointer does.
    if (capture ? capture != handle_ : WindowFromPoint(p) != handle_) return;
    // The message is built as if the mouse had moved in this window's client area.
    Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

// ---- keys --------------------------------------------------------------------------

bool TWinControl::IsMenuKey(TMessage& m) {
    for (TControl* c = this; c; c = c->Parent())
        if (c->PopupMenu() && c->PopupMenu()->IsShortCut(m)) return true;
    TCustomForm* form = GetParentForm(this);
    return form && form->IsShortCut(m);
}

// The result starts at 1, meaning the key was taken, and drops to 0 only if nothing claims it. The
// order is: a menu shortcut, a CM_CHILDKEY handler, then, for Tab, arrows, Return, Escape and
// Cancel that the control neither wants through CM_WANTSPECIALKEY nor asks for in its dialog code,
// the form as a dialog key. A Tab in a control whose code lacks DLGC_WANTTAB reaches the form.
void TWinControl::CNKeyDown(TMessage& m) {
    m.Result = 1;
    if (IsMenuKey(m)) return;
    if (Perform(CM_CHILDKEY, m.WParam, reinterpret_cast<LPARAM>(this))) return;
    LRESULT mask = 0;
    switch (m.WParam) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    }
    if (mask && !Perform(CM_WANTSPECIALKEY, m.WParam, 0) && !(Perform(WM_GETDLGCODE, 0, 0) & mask)) {
        if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGKEY, m.WParam, m.LParam))
            return;
    }
    m.Result = 0;
}

// A control that asks for characters keeps them; otherwise the form may take the character as a
// dialog character.
void TWinControl::CNChar(TMessage& m) {
    m.Result = 0;
    if (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) return;
    if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam))
        m.Result = 1;
}

// System characters are always offered to the form as dialog characters.
void TWinControl::CNSysChar(TMessage& m) {
    m.Result = 0;
    if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam))
        m.Result = 1;
}

void TWinControl::CMDialogKey(TMessage& m) { Broadcast(m); }
void TWinControl::CMDialogChar(TMessage& m) { Broadcast(m); }

// A key-previewing form sees the key first, and its claim ends the matter; the form != this test
// keeps a form from previewing itself. A handler that sets the key to 0 consumes it. Any other
// change is written back, so the default handler receives the changed key.
bool TWinControl::DoKeyDown(TMessage& m) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyDown(m))
        return true;
    WORD key = static_cast<WORD>(m.WParam);
    KeyDown(key, KeyDataToShiftState(m.LParam));
    if (key == 0) return true;
    m.WParam = key;
    return false;
}

// Works like DoKeyDown for characters: a previewing form first, then KeyPress, where a zero
// character consumes the key.
bool TWinControl::DoKeyPress(TMessage& m) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyPress(m))
        return true;
    char16_t ch = static_cast<char16_t>(m.WParam);
    KeyPress(ch);
    if (ch == 0) return true;
    m.WParam = ch;
    return false;
}

// Works like DoKeyDown for key releases.
bool TWinControl::DoKeyUp(TMessage& m) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyUp(m))
        return true;
    WORD key = static_cast<WORD>(m.WParam);
    KeyUp(key, KeyDataToShiftState(m.LParam));
    if (key == 0) return true;
    m.WParam = key;
    return false;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

// The window's default handling runs only for keys not consumed by the handlers or a previewing
// form.
void TWinControl::WMKeyDown(TMessage& m) {
    if (!DoKeyDown(m)) DefaultHandler(m);
}

void TWinControl::WMKeyUp(TMessage& m) {
    if (!DoKeyUp(m)) DefaultHandler(m);
}

void TWinControl::WMChar(TMessage& m) {
    if (!DoKeyPress(m)) DefaultHandler(m);
}

void TWinControl::WMMouseWheel(TMessage& m) {
    // CM_MOUSEWHEEL climbs the parents itself; the window's default would too.
    m.Result = Perform(CM_MOUSEWHEEL, m.WParam, m.LParam);
}

}  // namespace tarvel
