/*
 * Draws its own frame for an MDI child form in place of the window system's. A hook component
 * owned by the form takes the non-client messages: size calculation, hit testing, painting,
 * activation, mouse presses and system commands. It works out the caption and border layout and
 * paints borders, caption and buttons itself, but leaves the frame to the window system while the
 * active child is maximized. TTeCustomMDIChild draws classic borders; TTeMDIChild overrides the
 * layout and painting methods to ask a theme whenever the theme defines the window object. Frame
 * painting goes through UpdateNonClientArea and the client background through WMEraseBkgnd, both
 * reading hover, press and activation state that the message handlers keep. The hook also keeps
 * the parent's menu bar MDI items and a freshly built system menu in step with the window state.
 */
#include "skin/forms/te_forms_mdichild.h"

#include "platform/classlib/Application.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_draw.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/forms/te_forms_menubar.h"
#include "skin/forms/te_forms_resources.h"

namespace tarvel {

// Caption of the system menu item that moves to the next MDI child; BuildSysMenu gives it a
// Ctrl+F6 shortcut, and the ampersand marks the accelerator letter.
const char* const SMDINext = "&Next";

namespace {

// Pairs each caption icon with the hit-test part it answers to. DrawCaption and
// TTeMDIChild::PaintNonClientArea walk the table in this order, and ButtonDrawState compares the
// part against the hover and press state.
const struct {
    TTeBorderIcon icon;
    TteWindowHitTest part;
} kButtons[] = {{kbiClose, kwhtCloseButton},
                {kbiSystemMenu, kwhtSysMenu},
                {kbiMinimize, kwhtMinButton},
                {kbiMaximize, kwhtMaxButton},
                {kbiHelp, kwhtHelpButton}};

}  // namespace

// The theme's window subclass depends on the border style alone, not on the window state.
TteWindowSubclass MDIWindowSubclass(TTeCustomMDIChild* frame) {
    return WindowSubclassOf(frame->BorderStyle());
}

// With no form the state is taken as normal, so the button set is the one for a normal window.
TteWindowButtons MDIWindowButtons(TTeCustomMDIChild* frame) {
    TCustomForm* form = frame->GetForm();
    const TWindowState s = form ? form->WindowState() : wsNormal;
    return WindowButtonsOf(frame->BorderStyle(), frame->BorderIcons(),
                           s == wsMaximized   ? kwsMaximized
                           : s == wsMinimized ? kwsMinimized
                                              : kwsNormal);
}

// ---- TTeCustomMDIChild ----

void TTeCustomMDIChild::DeclareMessages(TMessageTable& t) {
    // Each non-client message that the frame computes or paints gets its own handler here. The FM_
    // messages are posted by this class itself, so frame work can run after the current message
    // has finished.
    t.Add<&TTeCustomMDIChild::WMNCCalcSize>(WM_NCCALCSIZE);
    t.Add<&TTeCustomMDIChild::WMNCHitTest>(WM_NCHITTEST);
    t.Add<&TTeCustomMDIChild::WMNCPaint>(WM_NCPAINT);
    t.Add<&TTeCustomMDIChild::WMNCActivate>(WM_NCACTIVATE);
    t.Add<&TTeCustomMDIChild::WMNCLButtonDown>(WM_NCLBUTTONDOWN);
    t.Add<&TTeCustomMDIChild::WMNCLButtonUp>(WM_NCLBUTTONUP);
    t.Add<&TTeCustomMDIChild::WMNCRButtonDown>(WM_NCRBUTTONDOWN);
    t.Add<&TTeCustomMDIChild::WMNCRButtonUp>(WM_NCRBUTTONUP);
    t.Add<&TTeCustomMDIChild::WMNCLButtonDblClk>(WM_NCLBUTTONDBLCLK);
    t.Add<&TTeCustomMDIChild::WMNCMouseMove>(WM_NCMOUSEMOVE);
    t.Add<&TTeCustomMDIChild::WMSysCommand>(WM_SYSCOMMAND);
    t.Add<&TTeCustomMDIChild::WMEraseBkgnd>(WM_ERASEBKGND);
    t.Add<&TTeCustomMDIChild::WMWindowPosChanging>(WM_WINDOWPOSCHANGING);
    t.Add<&TTeCustomMDIChild::WMWindowPosChanged>(WM_WINDOWPOSCHANGED);
    t.Add<&TTeCustomMDIChild::WMThemeChanged>(WM_THEMECHANGED);
    t.Add<&TTeCustomMDIChild::FMUpdateFrame>(FM_UPDATEFRAME);
    t.Add<&TTeCustomMDIChild::FMUpdateNCArea>(FM_UPDATENCAREA);
    t.Add<&TTeCustomMDIChild::CMPaintToBitmap>(CM_PAINTTOBITMAP);
}

// The system menu is owned by this hook. When the owner is a form, its border style is set to
// bsSizeToolWin, and WMNCCalcSize then cuts the frame down to the sizes from GetClientBounds.
TTeCustomMDIChild::TTeCustomMDIChild(TComponent* owner) : TTeHook(owner) {
    systemMenu_ = new TTeItem(this);
    if (auto* form = dynamic_cast<TCustomForm*>(owner)) form->SetBorderStyle(bsSizeToolWin);
}

TTeCustomMDIChild::~TTeCustomMDIChild() {
    // The parent's bar drops the MDI items when no maximized child is left.
    UpdateMenuBar();
    // The pointer is cleared right after deletion, so the menu is not reached again during the
    // rest of teardown.
    delete systemMenu_;
    systemMenu_ = nullptr;
    // Detaches the hook from the form before the cached icon is released.
    SetWinControl(nullptr);
    // icon_ is the copy made in GetIcon and is owned by this object.
    if (icon_) DestroyIcon(icon_);
}

void TTeCustomMDIChild::SetActive(bool value) { SwitchFrame(*this, value); }

// The hook attaches only at run time and only when its owner is a window control. The load-time
// window state is kept in loadedState_: ChangeSize skips all region work until the maximize path
// in DoAfterMessage resets it to wsNormal. A form loaded in the normal state has its frame
// recomputed at once.
void TTeCustomMDIChild::Loaded() {
    TTeHook::Loaded();
    auto* control = dynamic_cast<TWinControl*>(Owner());
    if (!control || Designing()) return;
    SetWinControl(control);
    if (TCustomForm* form = GetForm()) {
        loadedState_ = form->WindowState();
        if (loadedState_ == wsNormal) Update();
    }
}

void TTeCustomMDIChild::DoBeforeDestruction() {}

// During loading, Update is held back; Loaded calls it once for a form loaded in the normal state.
void TTeCustomMDIChild::SetBorderIcons(TTeBorderIcons value) {
    borderIcons_ = value;
    if (!ComponentState().Contains(csLoading)) Update();
}

void TTeCustomMDIChild::SetBorderStyle(TTeBorderStyle value) {
    borderStyle_ = value;
    if (!ComponentState().Contains(csLoading)) Update();
}

bool TTeCustomMDIChild::Minimized() {
    TCustomForm* f = GetForm();
    return f && f->WindowState() == wsMinimized;
}

bool TTeCustomMDIChild::Maximized() {
    TCustomForm* f = GetForm();
    return f && f->WindowState() == wsMaximized;
}

// Gives 0 without a handle or a form, and painting code takes a zero size as a reason to stop.
int TTeCustomMDIChild::GetWidth() {
    HWND h = GetHandle();
    return h && GetForm() ? WindowRect(h).Width() : 0;
}

int TTeCustomMDIChild::GetHeight() {
    HWND h = GetHandle();
    return h && GetForm() ? WindowRect(h).Height() : 0;
}

void TTeCustomMDIChild::SetWidth(int value) {
    if (TCustomForm* f = GetForm()) f->SetWidth(value);
}

void TTeCustomMDIChild::SetHeight(int value) {
    if (TCustomForm* f = GetForm()) f->SetHeight(value);
}

// The small icon is copied once and cached in icon_ from then on; the destructor destroys it.
HICON TTeCustomMDIChild::GetIcon() {
    TCustomForm* form = GetForm();
    if (!icon_ && form) icon_ = CopySmallIcon(form->HandleAllocated() ? form->Handle() : HWND{});
    return icon_;
}

// Returns the client area in window coordinates. For example, with a border of 4 and a caption of
// 20, a standard 300x200 window gives {4, 24, 296, 196}. Styles that fall to the default case,
// like kbsNone, have no frame at all.
TRect TTeCustomMDIChild::GetClientBounds() {
    const TRect r{0, 0, GetWidth(), GetHeight()};
    // While the active child is maximized the window system draws the frame, so the whole window
    // counts as client here.
    if (IsMDIChildMaximized()) return r;
    const int b = DefaultBorderWidth;
    switch (borderStyle_) {
        case kbsStandard:
        case kbsDialog: return TRect{b, b + DefaultCaptionHeight, r.right - b, r.bottom - b};
        case kbsToolWindow: return TRect{b, b + DefaultToolCaptionHeight, r.right - b, r.bottom - b};
        default: return r;
    }
}

// Unlike GetClientBounds, this is the form's own client rectangle with its origin at 0,0.
TRect TTeCustomMDIChild::GetClientRect() {
    if (TCustomForm* f = GetForm()) return f->ClientRect();
    return TRect{0, 0, GetWidth(), GetHeight()};
}

// A fixed classic minimum of 150x40; TTeMDIChild replaces it when a theme is in use.
TSize TTeCustomMDIChild::GetMinTrackSize() { return TSize{150, 40}; }

TSize TTeCustomMDIChild::GetMaxTrackSize() {
    const TRect r = GetMaximizedRect();
    return TSize{r.Width(), r.Height()};
}

// Total height minus client height, so the value takes in both borders as well as the caption. In
// the standard example above, 200 - 172 gives 28, that is 4 + 20 + 4.
int TTeCustomMDIChild::CaptionHeight() { return GetHeight() - GetClientBounds().Height(); }

// Returns the work area of the monitor nearest to the window, which leaves out taskbar space.
TRect TTeCustomMDIChild::GetParentRect() {
    MONITORINFO info;
    GetMonitorInfo(MonitorFromWindow(GetHandle(), MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// Bottom-left corner of the work area, as wide as the system's minimized width and as tall as
// CaptionHeight.
TRect TTeCustomMDIChild::GetMinimizedRect() {
    const TRect p = GetParentRect();
    const int h = CaptionHeight();
    return TRect{p.left, p.bottom - h, p.left + GetSystemMetrics(SM_CXMINIMIZED), p.bottom};
}

// Sits at the form's position with the full width, but only CaptionHeight tall.
TRect TTeCustomMDIChild::GetRollupRect() {
    TCustomForm* form = GetForm();
    const TPoint at = form ? TPoint{form->Left(), form->Top()} : TPoint{};
    return TRect{at.x, at.y, at.x + GetWidth(), at.y + CaptionHeight()};
}

// Without a form the hook is treated as sitting on an MDI child.
bool TTeCustomMDIChild::OnMDIChildForm() {
    TCustomForm* form = GetForm();
    return !form || form->FormStyle() == fsMDIChild;
}

TRect TTeCustomMDIChild::GetMaximizedRect() {
    // A form that is no MDI child maximizes as the full frame's does, over
    // the work area with its borders outside it.
    if (!OnMDIChildForm()) return RectOffset(GetParentRect(), GetClientBounds().left);
    // A child maximizes to fill the client window of its MDI parent. Without one, the child falls
    // back to the size of the primary screen.
    TCustomForm* parent = GetMDIParentForm();
    if (parent && parent->ClientHandle()) return ClientRect(parent->ClientHandle());
    return TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// A plain rectangle over the whole window. Once SetWindowRgn accepts it, the region belongs to the
// window system.
HRGN TTeCustomMDIChild::GetRegion() { return CreateRectRgn(0, 0, GetWidth(), GetHeight()); }

TRect TTeCustomMDIChild::GetCaptionButtonRect(TTeBorderIcon icon) {
    // No tray slot, and a child is never rolled up.
    return ClassicCaptionButtonRect(icon, GetClientBounds(),
                                    TClassicCaption{borderStyle_, borderIcons_, Minimized(), false, false});
}

// The caption test runs first. The border test runs only for a normal window, so a maximized or
// minimized child can never be sized from its edges.
TteWindowHitTest TTeCustomMDIChild::GetHitTest(int x, int y) {
    const TRect cb = GetClientBounds();
    const TteWindowHitTest hit = CaptionHitTest(
        x, y, GetWidth(), cb, [this](TTeBorderIcon icon) { return GetCaptionButtonRect(icon); });
    if (Maximized() || Minimized()) return hit;
    return BorderHitTest(x, y, TSize{GetWidth(), GetHeight()}, cb, borderStyle_, hit);
}

// ---- the MDI side ----

TCustomForm* TTeCustomMDIChild::GetMDIParentForm() {
    // Only fsMDIChild forms have a parent. That is the form's owner when the owner is a form;
    // otherwise it is the application's main form.
    TCustomForm* form = GetForm();
    if (!form || form->FormStyle() != fsMDIChild) return nullptr;
    if (auto* owner = dynamic_cast<TCustomForm*>(form->Owner())) return owner;
    return Application ? Application->MainForm() : nullptr;
}

// Returns the first active TTeDefaultForm among the parent's components, or null if there is none.
TTeDefaultForm* TTeCustomMDIChild::GetMDIParentQvForm() {
    TCustomForm* parent = GetMDIParentForm();
    if (!parent) return nullptr;
    for (int i = 0; i < parent->ComponentCount(); ++i)
        if (auto* frame = dynamic_cast<TTeDefaultForm*>(parent->Components(i)); frame && frame->Active())
            return frame;
    return nullptr;
}

// Looks at the main form's active child, not at this one. So while any skinned active child is
// maximized, every child takes itself as maximized, and a child being destroyed does not count.
bool TTeCustomMDIChild::IsMDIChildMaximized() {
    if (!GetForm() || !Application || !Application->MainForm()) return false;
    TCustomForm* active = Application->MainForm()->ActiveMDIChild();
    if (!active || active->ComponentState().Contains(csDestroying)) return false;
    TTeCustomMDIChild* frame = GetParentQvMDIChild(active);
    return frame && frame->GetForm() && frame->GetForm()->WindowState() == wsMaximized;
}

// Shows the MDI items for this form while the active child is maximized, and hides them otherwise.
void TTeCustomMDIChild::UpdateMenuBar() {
    TTeDefaultForm* parent = GetMDIParentQvForm();
    if (!parent || !parent->MenuBar()) return;
    if (IsMDIChildMaximized())
        parent->MenuBar()->ShowMDIItems(GetForm());
    else
        parent->MenuBar()->HideMDIItems();
}

// ---- painting ----

void TTeCustomMDIChild::Update() {
    // The client size is recorded before the frame is recomputed. If the new frame changed it, the
    // window is resized so the old client size comes back. For example, a client of 400x300 that
    // drops to 396x280 makes the window 4 wider and 20 taller. A zero client width skips the
    // resize.
    TCustomForm* form = GetForm();
    if (!form || !form->HandleAllocated()) return;
    const int cw = form->ClientWidth(), ch = form->ClientHeight();
    // The window system computes the frame again; the client keeps its size.
    SetWindowPos(form->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (cw != 0 && !IsMDIChildMaximized() && !Minimized() &&
        (cw != form->ClientWidth() || ch != form->ClientHeight()))
        form->SetBounds(form->Left(), form->Top(), form->Width() + cw - form->ClientWidth(),
                        form->Height() + ch - form->ClientHeight());
    InvalidateNow();
}

// Paints the frame straight away, then invalidates the client with erasing, so WMEraseBkgnd
// repaints the background.
void TTeCustomMDIChild::InvalidateNow() {
    HWND h = GetHandle();
    if (!h) return;
    UpdateNonClientArea();
    ::tarvel::InvalidateRect(h, nullptr, true);
}

// The erase handler paints the whole client background whatever it is asked.
void TTeCustomMDIChild::InvalidateRect(const TRect& rect) {
    if (GetForm()) EraseBackgroundWithin(GetHandle(), rect, [this](TMessage& m) { WMEraseBkgnd(m); });
}

// Chooses the paint target by performance_. A persistent buffer lives in buffer_ and is resized as
// needed. The shared buffer is used only if it is large enough, otherwise a temporary held by the
// caller's pointer is used, and that temporary must outlive the returned pointer. A null result
// means painting goes straight onto the window DC.
TteBitmap* TTeCustomMDIChild::PaintBuffer(std::unique_ptr<TteBitmap>& temporary, int width, int height) {
    switch (performance_) {
        case qvfpPersistentBuffer:
            if (!buffer_) buffer_ = std::make_unique<TteBitmap>();
            if (buffer_->Width() != width || buffer_->Height() != height) buffer_->SetSize(width, height);
            return buffer_.get();
        case qvfpSharedBuffer:
            // The controls' shared buffer, the screen's size and more; a
            // larger frame paints through a buffer of its own.
            if (!SharedBuffer) InitControlBases();
            if (SharedBuffer->Empty()) InitSharedBuffer();
            if (SharedBuffer->Width() >= width && SharedBuffer->Height() >= height) return SharedBuffer;
            [[fallthrough]];
        case qvfpDoubleBuffer:
            temporary = std::make_unique<TteBitmap>();
            temporary->SetSize(width, height);
            return temporary.get();
        default: return nullptr;
    }
}

// Does nothing while the hook is inactive, the active child is maximized, the size is zero, or
// ChangeSize has turned drawing off while it replaces the window region.
void TTeCustomMDIChild::UpdateNonClientArea() {
    HWND h = GetHandle();
    const int W = GetWidth(), H = GetHeight();
    if (!h || !Active() || IsMDIChildMaximized() || W <= 0 || H <= 0 || !drawingEnabled_) return;
    const TRect cb = GetClientBounds();
    auto paint = [&](HDC dc) {
        SaveDC(dc);
        // Clips out the client area so frame painting cannot cover it. A minimized child has no
        // client area, so the whole window is painted.
        if (!Minimized()) ExcludeClipRect(dc, cb.left, cb.top, cb.right, cb.bottom);
        {
            // The canvas is scoped so that it lets go of the DC before RestoreDC runs.
            CanvasOnDc on(dc);
            PaintNonClientArea(on.canvas);
        }
        RestoreDC(dc, -1);
    };
    std::unique_ptr<TteBitmap> temporary;
    TteBitmap* buffer = PaintBuffer(temporary, W, H);
    HDC dc = GetWindowDC(h);
    if (!dc) return;
    if (!buffer) {
        paint(dc);
    } else {
        paint(buffer->DC());
        // Only the four strips around the client area reach the window.
        buffer->Draw(dc, 0, 0, TRect{0, 0, W, cb.top});
        // The top strip spans the full width, and the side strips run from cb.top down to the
        // bottom edge. That leaves the bottom strip only the span between the two side strips.
        buffer->Draw(dc, cb.left, cb.bottom, TRect{cb.left, cb.bottom, cb.right, H});
        buffer->Draw(dc, 0, cb.top, TRect{0, cb.top, cb.left, H});
        buffer->Draw(dc, cb.right, cb.top, TRect{cb.right, cb.top, W, H});
    }
    ReleaseDC(h, dc);
}

void TTeCustomMDIChild::PaintNonClientArea(TCanvas& canvas) {
    if (borderStyle_ == kbsNone) return;
    PaintClassicBorders(canvas, TSize{GetWidth(), GetHeight()}, GetClientBounds());
    DrawCaption(canvas);
}

// An inactive frame draws every button as inactive. A button is drawn pressed only while the left
// button is held and the pointer is still over the part where the press started; a hovered button
// is drawn hot.
TteWindowButtonDrawState TTeCustomMDIChild::ButtonDrawState(TteWindowHitTest part) const {
    if (!frameActive_) return kwbdsInactive;
    if (mouseButtons_.Contains(ssLeft) && pressedHit_ == part && hoverHit_ == part) return kwbdsPressed;
    return hoverHit_ == part ? kwbdsHot : kwbdsNormal;
}

// The band runs from below the top border to the client top. Styles whose client bounds cover the
// whole window have cb.top equal to 0, so the band is empty and nothing is drawn.
void TTeCustomMDIChild::DrawCaption(TCanvas& canvas) {
    TCustomForm* form = GetForm();
    const TRect cb = GetClientBounds();
    const TRect band{cb.left, DefaultBorderWidth, cb.right, cb.top};
    if (!form || band.IsEmpty()) return;
    const bool tool = borderStyle_ == kbsToolWindow;
    // An ampersand in the form's text underlines the next letter.
    DrawClassicCaptionBand(canvas, GetWidth(), cb, frameActive_, borderStyle_, borderIcons_,
                           Utf8ToWide(form->Caption()), DT_SINGLELINE | DT_VCENTER, form->BiDiMode(),
                           [this](TTeBorderIcon i) { return GetCaptionButtonRect(i); });
    for (const auto& b : kButtons) {
        // A tool window draws its close button only, even when other icons are set.
        if (!borderIcons_.Contains(b.icon) || (tool && b.icon != kbiClose)) continue;
        const TRect r = GetCaptionButtonRect(b.icon);
        if (r.IsEmpty()) continue;
        // Only the pressed flag reaches the classic button painter; hot and inactive states make
        // no difference here.
        DrawClassicCaptionButton(canvas.Handle(), GetHandle(), r, b.icon,
                                 ButtonDrawState(b.part) == kwbdsPressed, Minimized(), Maximized());
    }
}

// Fills the form's client rectangle with the form's colour.
void TTeCustomMDIChild::PaintClientArea(TCanvas& canvas) {
    if (TCustomForm* form = GetForm()) FillRect(canvas, GetClientRect(), form->Color());
}

// The persistent buffer is resized first, so it matches the new size before any repaint. Drawing
// is turned off while the region is replaced, so the repaints that SetWindowRgn triggers cannot
// paint with stale layout. The guard's destructor turns drawing back on when the function returns.
void TTeCustomMDIChild::ChangeSize() {
    HWND h = GetHandle();
    if (!h) return;
    if (performance_ == qvfpPersistentBuffer) {
        std::unique_ptr<TteBitmap> unused;
        PaintBuffer(unused, GetWidth(), GetHeight());
    }
    if (loadedState_ != wsNormal) return;
    if (IsMDIChildMaximized()) {
        // A null region removes the window's region, and the window system's maximized frame shows
        // in full.
        SetWindowRgn(h, HRGN{}, true);
        if (TCustomForm* f = GetForm()) f->Realign();
        return;
    }
    drawingEnabled_ = false;
    struct Again {
        bool& flag;
        ~Again() { flag = true; }
    } again{drawingEnabled_};
    SetWindowRgn(h, GetRegion(), true);
}

// ---- messages ----

void TTeCustomMDIChild::WMNCCalcSize(TMessage& m) {
    // A maximized child leaves its frame to the window system.
    if (IsMDIChildMaximized() || !m.LParam) return;
    // Shrinks the proposed rectangle by the frame thickness worked out from the current size. For
    // example, a window at (100,50,400,250) with W=300, H=200 and cb={4,24,296,196} gets
    // (104,74,396,246). The max calls keep right from falling below left, and bottom below top,
    // when the window is smaller than its frame.
    MessageHandled();
    m.Result = 0;
    auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam);
    const TRect cb = GetClientBounds();
    const int W = GetWidth(), H = GetHeight();
    TRect& r = p->rgrc[0];
    r = TRect{r.left + cb.left, r.top + cb.top, std::max(r.left + cb.left, r.right - (W - cb.right)),
              std::max(r.top + cb.top, r.bottom - (H - cb.bottom))};
    p->rgrc[1] = r;
}

// Turns a screen point into coordinates relative to the window's top-left corner, which is what
// all the hit-test and layout code expects.
TPoint TTeCustomMDIChild::NormalizePoint(TPoint screen) {
    HWND h = GetHandle();
    const TRect w = h ? WindowRect(h) : TRect{};
    return TPoint{screen.x - w.left, screen.y - w.top};
}

void TTeCustomMDIChild::WMNCHitTest(TMessage& m) {
    MessageHandled();
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    // The MDI client moves and sizes the child from these codes.
    m.Result = FrameHitCode(GetHitTest(p.x, p.y), true, !Maximized());
}

void TTeCustomMDIChild::WMNCPaint(TMessage& m) {
    UpdateNonClientArea();
    m.Result = 0;
    MessageHandled();
}

void TTeCustomMDIChild::WMNCActivate(TMessage& m) {
    // frameActive_ decides the caption colours and whether the buttons are drawn inactive.
    frameActive_ = m.WParam != 0;
    HWND h = GetHandle();
    const bool owned = m.WParam != 0 && h && GetWindowLong(h, GWL_HWNDPARENT) != 0;
    m.Result = owned ? 0 : 1;
    // An MDI child coming active is the MDI machinery's to finish; the
    // frame repaints once it has (DoAfterMessage).
    if (TCustomForm* f = GetForm(); owned && f && f->FormStyle() == fsMDIChild) return;
    UpdateNonClientArea();
    MessageHandled();
}

// Only left presses are tracked. The result is true for the button parts between kwhtCloseButton
// and kwhtSysMenu in the enum order, and the caller then swallows the message. Presses on the
// caption or a border still go on, so the window system moves or sizes the window.
bool TTeCustomMDIChild::NCMouseDown(TMouseButton button, int x, int y) {
    if (button != mbLeft) return false;
    pressedHit_ = hoverHit_ = GetHitTest(x, y);
    UpdateNonClientArea();
    // A press on the caption or a border is a move or size to come.
    if (HWND h = GetHandle(); h && pressedHit_ >= kwhtCaption && pressedHit_ <= kwhtBottomRight)
        PostMessage(h, WM_ENTERSIZEMOVE, 0, 0);
    return pressedHit_ >= kwhtCloseButton && pressedHit_ <= kwhtSysMenu;
}

// Repaints only when the hovered part changes, not on every move.
void TTeCustomMDIChild::NCMouseMove(int x, int y) {
    if (!GetForm()) return;
    const TteWindowHitTest hit = GetHitTest(x, y);
    if (hit == hoverHit_) return;
    hoverHit_ = hit;
    UpdateNonClientArea();
}

// A left release is resolved by FrameReleaseAction from the part released on, the part pressed on,
// the double-click flag and whether a maximize icon exists. A right release on the caption opens
// the system menu at the cursor. The result tells the caller whether to swallow the message.
bool TTeCustomMDIChild::NCMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (HWND h = GetHandle()) PostMessage(h, WM_EXITSIZEMOVE, 0, 0);
    TCustomForm* form = GetForm();
    if (!form) return false;
    bool taken = false;
    const TteWindowHitTest code = GetHitTest(x, y);
    const TRect cb = GetClientBounds();
    if (button == mbLeft) {
        ReleaseCapture();
        switch (FrameReleaseAction(code, pressedHit_, shift.Contains(ssDouble),
                                   borderIcons_.Contains(kbiMaximize))) {
            case TFrameRelease::Nothing: break;
            case TFrameRelease::ToggleMaximize:
                // From the minimized state this restores the window; from any other state it
                // maximizes.
                form->SetWindowState(Minimized() ? wsNormal : wsMaximized);
                break;
            case TFrameRelease::Close:
                pressedHit_ = kwhtClient;
                form->Close();
                return true;
            case TFrameRelease::Part:
                pressedHit_ = hoverHit_ = kwhtClient;
                switch (code) {
                    case kwhtCloseButton: form->Close(); return true;
                    case kwhtMinButton: form->SetWindowState(Minimized() ? wsNormal : wsMinimized); break;
                    case kwhtMaxButton: form->SetWindowState(Maximized() ? wsNormal : wsMaximized); break;
                    case kwhtSysMenu: {
                        const TRect icon = GetCaptionButtonRect(kbiSystemMenu);
                        // The menu opens at the bottom-left of the icon, converted from window to
                        // client to screen coordinates. An empty icon rectangle gives 0,0.
                        menuPos_ =
                            icon.IsEmpty()
                                ? TPoint{0, 0}
                                : form->ClientToScreen(TPoint{icon.left - cb.left, icon.bottom - cb.top});
                        SysMenu();
                        break;
                    }
                    default: break;
                }
                taken = true;
                break;
        }
    } else if (button == mbRight && code == kwhtCaption) {
        menuPos_ = form->ClientToScreen(TPoint{x - cb.left, y - cb.top});
        SysMenu();
        // Reset so a later menu opened by keyboard starts at 0,0.
        menuPos_ = TPoint{0, 0};
    }
    pressedHit_ = kwhtClient;
    if (GetHandle()) UpdateNonClientArea();
    return taken;
}

void TTeCustomMDIChild::WMNCLButtonDown(TMessage& m) {
    // Closes any open combo box drop-down before the frame reacts to the press.
    CloseActiveComboBox(this);
    mouseButtons_ = TShiftState{ssLeft};
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    if (NCMouseDown(mbLeft, p.x, p.y)) {
        m.Result = 0;
        MessageHandled();
    }
}

void TTeCustomMDIChild::WMNCLButtonUp(TMessage& m) {
    mouseButtons_ = TShiftState{};
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    if (NCMouseUp(mbLeft, TShiftState{}, p.x, p.y)) {
        m.Result = 0;
        MessageHandled();
    }
}

// Left to the window system as well: the press reaches the MDI machinery.
void TTeCustomMDIChild::WMNCRButtonDown(TMessage& m) {
    // A right press on an inactive child gives it the focus first.
    if (HWND h = GetHandle(); h && !frameActive_) SetFocus(h);
    CloseActiveComboBox(this);
    mouseButtons_ = TShiftState{ssRight};
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    NCMouseDown(mbRight, p.x, p.y);
}

void TTeCustomMDIChild::WMNCRButtonUp(TMessage& m) {
    mouseButtons_ = TShiftState{};
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    NCMouseUp(mbRight, TShiftState{}, p.x, p.y);
}

// Simulates a press and then a release with ssDouble, so FrameReleaseAction sees a double click.
// The message is always taken.
void TTeCustomMDIChild::WMNCLButtonDblClk(TMessage& m) {
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    NCMouseDown(mbLeft, p.x, p.y);
    NCMouseUp(mbLeft, TShiftState{ssLeft, ssDouble}, p.x, p.y);
    mouseButtons_ = TShiftState{};
    m.Result = 1;
    MessageHandled();
}

void TTeCustomMDIChild::WMNCMouseMove(TMessage& m) {
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    NCMouseMove(p.x, p.y);
}

void TTeCustomMDIChild::CMPaintToBitmap(TMessage& m) {
    MessageHandled();
    // Paints the frame and the client into the target that the message describes; the result is 1
    // only when something was painted.
    const bool painted =
        GetForm() && PaintFrameToDc(
                         m, GetClientBounds(), frameActive_, [this](TCanvas& c) { PaintNonClientArea(c); },
                         [this](TCanvas& c) { PaintClientArea(c); });
    m.Result = painted ? 1 : 0;
}

void TTeCustomMDIChild::WMSysCommand(TMessage& m) {
    // The low four bits of the system command are masked off, as Win32 requires. Alt+Space and
    // mouse menu requests open the skinned system menu.
    const WPARAM cmd = m.WParam & 0xFFF0;
    if ((cmd == SC_KEYMENU && m.LParam == ' ') || cmd == SC_MOUSEMENU) SysMenu();
}

void TTeCustomMDIChild::WMEraseBkgnd(TMessage& m) {
    MessageHandled();
    // Always reports the background as erased, even when nothing could be painted.
    m.Result = 1;
    HWND h = GetHandle();
    TCustomForm* form = GetForm();
    if (!h || !form) return;
    // The message's DC serves a transparent control's request only; the
    // window is painted on its own client DC.
    HDC dc = backgroundRequest_ ? DcFromWParam(m.WParam) : GetDC(h);
    if (!dc) return;
    // The saved index is restored at the end, which also removes the clip set for a request.
    const int saved = SaveDC(dc);
    if (backgroundRequest_)
        IntersectClipRect(dc, backgroundRect_.left, backgroundRect_.top, backgroundRect_.right,
                          backgroundRect_.bottom);
    // A transparent control's request draws straight into its own buffer.
    std::unique_ptr<TteBitmap> temporary;
    TteBitmap* buffer = backgroundRequest_ ? nullptr : PaintBuffer(temporary, GetWidth(), GetHeight());
    HDC target = buffer ? buffer->DC() : dc;
    {
        CanvasOnDc on(target);
        PaintClientArea(on.canvas);
    }
    // The form's graphic controls are painted into the same target, so they are in the buffer
    // before it is copied out.
    if (!backgroundRequest_) form->PaintControls(target, nullptr);
    if (buffer) {
        const TRect c = GetClientRect();
        // Copies only the client rectangle from the buffer to the window DC.
        buffer->Draw(dc, 0, 0, TRect{0, 0, c.right, c.bottom});
    }
    RestoreDC(dc, saved);
    // The DC from a request belongs to the caller, so only the DC taken here with GetDC is
    // released.
    if (!backgroundRequest_) ReleaseDC(h, dc);
}

void TTeCustomMDIChild::WMWindowPosChanging(TMessage& m) {
    auto* wp = reinterpret_cast<const WINDOWPOS*>(m.LParam);
    // A frame change repaints the frame before the window is repositioned.
    if (wp && (wp->flags & SWP_FRAMECHANGED)) UpdateNonClientArea();
}

// The child keeps the caption fonts and metrics as they are.
void TTeCustomMDIChild::WMThemeChanged(TMessage& m) {
    m.Result = 0;
    MessageHandled();
}

void TTeCustomMDIChild::WMWindowPosChanged(TMessage& m) {
    auto* wp = reinterpret_cast<const WINDOWPOS*>(m.LParam);
    // Only size changes lead to a new region.
    if (wp && !(wp->flags & SWP_NOSIZE)) ChangeSize();
}

void TTeCustomMDIChild::FMUpdateNCArea(TMessage& m) {
    UpdateNonClientArea();
    m.Result = 0;
    MessageHandled();
}

// SetWindowPos with SWP_FRAMECHANGED sends the size messages while updatingFrame_ is still true,
// so DoAfterMessage does not start another recompute. The guard clears the flag when the function
// returns. The call also raises the window to the top.
void TTeCustomMDIChild::UpdateFrame() {
    HWND h = GetHandle();
    if (!h || updatingFrame_) return;
    updatingFrame_ = true;
    struct Flag {
        bool& on;
        ~Flag() { on = false; }
    } flag{updatingFrame_};
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TTeCustomMDIChild::FMUpdateFrame(TMessage& m) {
    UpdateFrame();
    m.Result = 0;
    MessageHandled();
}

// Runs after a message has been processed. It keeps region, frame, menu bar and caption cache in
// step with size, text, activation and icon changes.
void TTeCustomMDIChild::DoAfterMessage(TMessage& message, bool&) {
    switch (message.Msg) {
        case WM_SIZE:
            if (message.WParam == SIZE_RESTORED) {
                // The region comes before the frame repaint, so the frame paints into its new
                // shape.
                ChangeSize();
                UpdateNonClientArea();
                UpdateMenuBar();
                if (TCustomForm* f = GetForm()) f->Realign();
            } else if (message.WParam == SIZE_MAXIMIZED) {
                UpdateMenuBar();
                // The window system's own frame takes over: a child made maximized
                // gets it at once, any other once the maximize has run its course.
                // The size message the recomputation itself sends asks for none,
                // or the frame would be recomputed for ever.
                if (updatingFrame_) {
                } else if (loadedState_ != wsNormal) {
                    UpdateFrame();
                } else if (HWND h = GetHandle()) {
                    PostMessage(h, FM_UPDATEFRAME, 0, 0);
                }
                // Clears any region so the system frame shows in full.
                SetWindowRgn(GetHandle(), HRGN{}, true);
                if (TCustomForm* f = GetForm()) f->Realign();
                // From now on ChangeSize does its region work for this form.
                loadedState_ = wsNormal;
            } else if (message.WParam == SIZE_MINIMIZED) {
                UpdateNonClientArea();
                UpdateMenuBar();
            }
            break;
        case WM_SETTEXT:
            // Cached so that WM_GETTEXT can notice text changed some other way.
            if (TCustomForm* f = GetForm()) captionText_ = f->Caption();
            UpdateNonClientArea();
            break;
        case WM_GETTEXT:
            // A text that changed behind the frame's back (the answer is
            // left as the window gave it).
            if (const char* text = reinterpret_cast<const char*>(message.LParam);
                text && message.WParam > 0) {
                // Counts the characters copied, bounded by the buffer size minus the terminator.
                // For example, WParam 64 with Result 10 gives 10, and with Result 80 gives 63.
                const size_t n =
                    std::min(static_cast<size_t>(message.Result), static_cast<size_t>(message.WParam) - 1);
                const String got(text, n);
                if (got != captionText_) {
                    captionText_ = got;
                    if (HWND h = GetHandle()) PostMessage(h, FM_UPDATENCAREA, kCaptionChanged, 0);
                }
            }
            break;
        case WM_NCACTIVATE:
            // An MDI child is repainted now and once more through a posted message, after the MDI
            // activation has finished.
            if (TCustomForm* f = GetForm(); f && f->FormStyle() == fsMDIChild) {
                UpdateNonClientArea();
                if (HWND h = GetHandle()) PostMessage(h, FM_UPDATENCAREA, 0, 0);
            }
            break;
        case WM_SYSCOMMAND:
            // Repaints after the context-help command so the button state shown matches again.
            if ((message.WParam & 0xFFF0) == SC_CONTEXTHELP) UpdateNonClientArea();
            break;
        case WM_SETICON: UpdateNonClientArea(); break;
        case WM_MDIACTIVATE: UpdateMenuBar(); break;
        default: break;
    }
}

// ---- the system menu ----

void TTeCustomMDIChild::BuildSysMenu() {
    // The entries of the last showing go; none piles up.
    while (systemMenu_->Count() > 0) {
        TTeItem* old = systemMenu_->GetItem(0);
        systemMenu_->Delete(0);
        delete old;
    }
    TCustomForm* form = GetForm();
    const TWindowState s = form ? form->WindowState() : wsNormal;
    // Items are created owned by systemMenu_ and deleted on the next build. A negative image index
    // means no image list is attached.
    auto add = [&](const char* caption, int image) {
        auto* item = new TTeItem(systemMenu_);
        item->SetCaption(Utf8ToWide(caption));
        item->SetImageIndex(image);
        if (image >= 0) item->SetImages(SysMenuImages);
        item->OnClick = [this](TObject* sender) { DoSysItemClick(sender); };
        systemMenu_->Add(item);
        return item;
    };
    restoreItem_ = add(SSysMenuRestore, kimRestore);
    // Each item is enabled only when it would change the current window state.
    restoreItem_->SetEnabled(s != wsNormal);
    minimizeItem_ = add(SSysMenuMinimize, kimMinimize);
    minimizeItem_->SetEnabled(s != wsMinimized);
    maximizeItem_ = add(SSysMenuMaximize, kimMaximize);
    maximizeItem_->SetEnabled(s != wsMaximized);
    // Separators get no click handler.
    add("-", -1)->OnClick = nullptr;
    closeItem_ = add(SSysMenuClose, kimClose);
    closeItem_->ShortCut = ShortCut(VK_F4, TShiftState{ssCtrl});
    add("-", -1)->OnClick = nullptr;
    nextItem_ = add(SMDINext, -1);
    nextItem_->ShortCut = ShortCut(VK_F6, TShiftState{ssCtrl});
}

// The menu is rebuilt on each showing so enabled items match the current state, and it opens at
// menuPos_.
void TTeCustomMDIChild::SysMenu() {
    BuildSysMenu();
    systemMenu_->Popup(nullptr, menuPos_.x, menuPos_.y, TRect{});
}

// Matches the sender against the items stored by the last BuildSysMenu. Next moves the main form
// on to its next MDI child.
void TTeCustomMDIChild::DoSysItemClick(TObject* sender) {
    TCustomForm* form = GetForm();
    if (!sender || !form) return;
    if (sender == restoreItem_)
        form->SetWindowState(wsNormal);
    else if (sender == minimizeItem_)
        form->SetWindowState(wsMinimized);
    else if (sender == maximizeItem_)
        form->SetWindowState(wsMaximized);
    else if (sender == closeItem_)
        form->Close();
    else if (sender == nextItem_ && Application && Application->MainForm())
        Application->MainForm()->Next();
}

// Gives a transparent control inside a skinned child that child's background. It marks the frame
// with the control's rectangle and dispatches a synthesized erase message carrying the control's
// canvas DC, so WMEraseBkgnd paints clipped into it. Without a frame the fallback paints instead.
// The result is always true.
bool DrawMDIChildBackground(TCanvas* canvas, const TteBackground& b,
                            void (*fallback)(TCanvas* canvas, const TteBackground& b)) {
    TTeCustomMDIChild* frame = GetParentQvMDIChild(b.Parent);
    if (!frame || !frame->GetForm()) {
        fallback(canvas, b);
        return true;
    }
    frame->SetBackgroundRequest(&b.Rect);
    struct Clear {
        TTeCustomMDIChild* frame;
        ~Clear() { frame->SetBackgroundRequest(nullptr); }
    } clear{frame};
    // The DC travels in WParam, as WM_ERASEBKGND carries it.
    TMessage m{WM_ERASEBKGND, static_cast<WPARAM>(canvas->Handle().Value()), 0, 0};
    frame->Dispatch(m);
    return true;
}

// ---- TTeMDIChild ----

void TTeMDIChild::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeMDIChild::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

// Registers for theme notifications; the destructor removes the registration.
TTeMDIChild::TTeMDIChild(TComponent* owner) : TTeCustomMDIChild(owner) { AddThemeNotification(this); }

TTeMDIChild::~TTeMDIChild() {
    RemoveThemeNotification(this);
    if (themeLink_) themeLink_->RemoveFreeNotification(this);
}

// A free notification on the link lets Notification clear the pointer when the link is destroyed.
// At run time the frame repaints with the new theme.
void TTeMDIChild::SetThemeLink(TteCustomThemeLink* link) {
    if (link == themeLink_) return;
    if (themeLink_) themeLink_->RemoveFreeNotification(this);
    themeLink_ = link;
    if (link) link->FreeNotification(this);
    if (!Designing()) InvalidateNow();
}

void TTeMDIChild::SetThemeObject(const String& value) {
    if (value == themeObject_) return;
    themeObject_ = value;
    if (!Designing()) InvalidateNow();
}

void TTeMDIChild::Notification(TComponent* component, TOperation operation) {
    TTeCustomMDIChild::Notification(component, operation);
    if (operation == TOperation::opRemove && component == themeLink_) SetThemeLink(nullptr);
}

TteTheme* TTeMDIChild::Theme() { return GetThemeLink(themeLink_); }

// Themed only when the theme defines the object for this subclass and themeObject_.
bool TTeMDIChild::Themed() { return IsObjectDefined(MDIWindowSubclass(this), themeObject_, themeLink_); }

// Describes the window to the theme: its full size, whether it is active, the buttons for its
// state, and its caption.
TteWindowInfo TTeMDIChild::MakeWindowInfo() {
    TteWindowDrawStates states;
    if (FrameActive()) states.Include(kwdsActive);
    TCustomForm* form = GetForm();
    return WindowInfo(TRect{0, 0, GetWidth(), GetHeight()}, states, NullRect, MDIWindowButtons(this),
                      form ? Utf8ToWide(form->Caption()) : WideString{}, false);
}

TRect TTeMDIChild::GetClientBounds() {
    // A maximized child keeps the base result, so the whole window stays client under the system
    // frame.
    if (!Themed() || IsMDIChildMaximized()) return TTeCustomMDIChild::GetClientBounds();
    return Theme()->WindowGetClientRect(MDIWindowSubclass(this), TRect{0, 0, GetWidth(), GetHeight()},
                                        themeObject_);
}

TSize TTeMDIChild::GetMinTrackSize() {
    if (!Themed()) return TTeCustomMDIChild::GetMinTrackSize();
    // When themed, the minimum height equals the frame thickness and the minimum width is 100.
    return TSize{100, GetHeight() - GetClientBounds().Height()};
}

HRGN TTeMDIChild::GetRegion() {
    HRGN r = Themed() ? Theme()->WindowGetRegion(MDIWindowSubclass(this),
                                                 TRect{0, 0, GetWidth(), GetHeight()}, themeObject_)
                      : HRGN{};
    // Falls back to the plain rectangle when the theme gives no region.
    return r ? r : TTeCustomMDIChild::GetRegion();
}

TRect TTeMDIChild::GetMaximizedRect() {
    if (!Themed() || OnMDIChildForm()) return TTeCustomMDIChild::GetMaximizedRect();
    // A themed form that is no MDI child maximizes exactly onto the work area, with no border
    // offset.
    return GetParentRect();
}

TRect TTeMDIChild::GetCaptionButtonRect(TTeBorderIcon icon) {
    if (!Themed()) return TTeCustomMDIChild::GetCaptionButtonRect(icon);
    if (!BorderIcons().Contains(icon)) return NullRect;
    const TteWindowButtonClass button = WindowButtonOf(icon, Minimized()   ? kwsMinimized
                                                             : Maximized() ? kwsMaximized
                                                                           : kwsNormal);
    // Custom, roll and tray buttons have no rectangle on a child.
    if (button == kwbCustom || button == kwbRoll || button == kwbTray) return NullRect;
    return Theme()->WindowGetButtonRect(MDIWindowSubclass(this), MakeWindowInfo(), button, themeObject_);
}

TteWindowHitTest TTeMDIChild::GetHitTest(int x, int y) {
    if (!Themed()) return TTeCustomMDIChild::GetHitTest(x, y);
    return Theme()->WindowGetHitTest(MDIWindowSubclass(this), MakeWindowInfo(), x, y, themeObject_);
}

// The theme draws the window, its title, and each button in kButtons order that the icons allow.
void TTeMDIChild::PaintNonClientArea(TCanvas& canvas) {
    if (!Themed()) return TTeCustomMDIChild::PaintNonClientArea(canvas);
    TteTheme* theme = Theme();
    const TteWindowSubclass s = MDIWindowSubclass(this);
    TteWindowInfo info = MakeWindowInfo();
    theme->WindowDraw(s, canvas, info, themeObject_);
    DrawThemedWindowTitle(theme, s, canvas, info, themeObject_);
    const TTeWindowState state = Minimized() ? kwsMinimized : Maximized() ? kwsMaximized : kwsNormal;
    for (const auto& b : kButtons) {
        if (!BorderIcons().Contains(b.icon)) continue;
        const TRect r = GetCaptionButtonRect(b.icon);
        // The theme draws the system-menu button too, the window's icon as its glyph.
        const std::unique_ptr<TteBitmap> glyph =
            b.icon == kbiSystemMenu && !r.IsEmpty() ? FrameIconGlyph(GetHandle()) : nullptr;
        theme->WindowDrawButton(
            s, canvas,
            WindowButtonInfo(r, WindowButtonOf(b.icon, state), ButtonDrawState(b.part), glyph.get()),
            themeObject_);
    }
}

void TTeMDIChild::PaintClientArea(TCanvas& canvas) {
    if (!Themed()) return TTeCustomMDIChild::PaintClientArea(canvas);
    Theme()->WindowDrawClient(MDIWindowSubclass(this), canvas, GetClientRect(), themeObject_);
}

void TTeMDIChild::SNMThemeMessage(TMessage& m) {
    switch (static_cast<TteThemeMessageCode>(m.WParam)) {
        case tmChanged:
        case tmApply:
        case tmReleased:
            // Change, apply and release recompute the frame. An MDI form also has its client
            // window invalidated over the client rectangle.
            Update();
            // The children stand on the main form's client window.
            if (TCustomForm* form = GetForm();
                form && form->FormStyle() == fsMDIForm && form->ClientHandle()) {
                const TRect r = GetClientRect();
                ::tarvel::InvalidateRect(form->ClientHandle(), &r, false);
            }
            break;
        case tmSystemChanged:
            // A system change only needs a repaint, since the layout stays the same.
            UpdateNonClientArea();
            InvalidateNow();
            break;
        default: break;
    }
}

}  // namespace tarvel
