/*
 * Implements the shared behaviour of controls: bounds with size constraints, autosize, anchors and
 * scaling; property changes passed on as CM_ messages sent through Perform; mouse, click and
 * context-menu handling; actions; and drag and drop or docking. Process-wide pointers hold the
 * control with mouse capture, the one under the mouse and the one dragging. TControlWatch objects
 * form a list that the TControl destructor clears, so code that runs handlers can tell whether a
 * control was freed meanwhile. A drag runs from BeginDrag (pending) through StartDrag and DragMove
 * on mouse moves to EndDrag and FinishDrag on button up. TControlCanvas gives windowless controls
 * a clipped device context of their parent's window.
 */
#include "platform/classlib/Controls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/classlib/ActnList.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/Menus.h"

namespace tarvel {

namespace {

// Set only for a windowless control that holds the capture through its parent's window; a windowed
// one has the system capture on its own handle and leaves this null.
TControl* gCaptureControl = nullptr;
// The control the pointer is over, kept by UpdateMouseControl so it can send CM_MOUSELEAVE to the
// old one and CM_MOUSEENTER to the new one.
TControl* gMouseControl = nullptr;
// The control whose drag is pending or started; BeginDrag ends any other control's drag before
// taking this over, so there is at most one.
TControl* gDragControl = nullptr;
// Head of an intrusive singly linked list of live TControlWatch objects, newest first.
TControlWatch* gWatches = nullptr;

struct CursorShapeEntry {
    TCursor cursor;
    int shape;
};
// Searched linearly by CursorShapeOf; a cursor missing from the table gets shape 0.
constexpr CursorShapeEntry kCursorShapes[] = {
    {crArrow, IDC_ARROW},          {crCross, IDC_CROSS},
    {crIBeam, IDC_IBEAM},          {crSizeNESW, IDC_SIZENESW},
    {crSizeNS, IDC_SIZENS},        {crSizeNWSE, IDC_SIZENWSE},
    {crSizeWE, IDC_SIZEWE},        {crUpArrow, IDC_UPARROW},
    {crHourGlass, IDC_WAIT},       {crNo, IDC_NO},
    {crDrag, IDC_ARROW},           {crNoDrop, IDC_NO},
    {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},
    {crHandPoint, IDC_HAND},       {crSizeAll, IDC_SIZEALL},
    {crHSplit, IDC_HSPLIT},        {crVSplit, IDC_VSPLIT},
};

// Folds only ASCII a to z to upper case, so accelerator matching ignores case for those letters
// alone.
char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

}  // namespace

int CursorShapeOf(TCursor cursor) {
    for (const CursorShapeEntry& c : kCursorShapes)
        if (c.cursor == cursor) return c.shape;
    return 0;
}

// Mouse messages carry Shift, Ctrl and the buttons in wParam but not Alt, so Alt is read from the
// live key state (a negative GetKeyState means the key is down).
TShiftState KeysToShiftState(WPARAM keys) {
    TShiftState s;
    if (keys & MK_SHIFT) s.Include(ssShift);
    if (keys & MK_CONTROL) s.Include(ssCtrl);
    if (keys & MK_LBUTTON) s.Include(ssLeft);
    if (keys & MK_RBUTTON) s.Include(ssRight);
    if (keys & MK_MBUTTON) s.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

// Key messages carry Alt in their key data, while Shift and Ctrl come from the live key state.
TShiftState KeyDataToShiftState(LPARAM keyData) {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
    if (keyData & KF_ALTDOWN_BIT) s.Include(ssAlt);
    return s;
}

// Looks for the first single '&' in the caption and compares the character after it with the key.
// For "Save && &Quit" and key 'q': the "&&" pair is skipped as a literal ampersand, the next '&'
// is followed by 'Q', and both fold to 'Q', so the result is true. A caption ending in a lone '&'
// has nothing after it and gives false.
bool IsAccel(char16_t key, const String& caption) {
    WideString w = Utf8ToWide(caption);
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] != u'&') continue;
        if (w[i + 1] == u'&') {
            // Steps past the second '&' as well, so "&&x" does not make 'x' the accelerator.
            ++i;
            continue;
        }
        return FoldAscii(w[i + 1]) == FoldAscii(key);
    }
    return false;
}

TControl* GetCaptureControl() { return gCaptureControl; }

TControl* DragControl() { return gDragControl; }

// Pushes itself on the list head; Get() returns the watched control until Forget clears it.
TControlWatch::TControlWatch(TControl* control) : control_(control), next_(gWatches) { gWatches = this; }

TControlWatch::~TControlWatch() {
    // Walks the links by address so the head and an inner node unlink alike; the watch is always
    // in the list since its constructor linked it, and watches may end in any order.
    TControlWatch** at = &gWatches;
    while (*at != this) at = &(*at)->next_;
    *at = next_;
}

// Called from the TControl destructor: every watch still holding the control is cleared, which is
// how the drag code finds out that a handler freed a control.
void TControlWatch::Forget(TControl* control) {
    for (TControlWatch* w = gWatches; w; w = w->next_)
        if (w->control_ == control) w->control_ = nullptr;
}

// Returns the windowless control at the point inside the nearest window known as a TWinControl, or
// that window itself, or null when the point is over no such window.
TControl* FindDragTarget(TPoint screen) {
    TWinControl* window = nullptr;
    // Climbs from the window under the point through parents only while the window has the child
    // style, stopping at the first one FindControl knows.
    for (HWND h = WindowFromPoint(screen); h && !window;
         h = (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        window = FindControl(h);
    if (!window) return nullptr;
    // Passing false here asks ControlAtPos about the point in that window's client coordinates.
    if (TControl* c = window->ControlAtPos(window->ScreenToClient(screen), false)) return c;
    return window;
}

void SetCaptureControl(TControl* control) {
    // Cleared first, so only the windowless branch leaves it set.
    gCaptureControl = nullptr;
    if (!control) {
        ReleaseCapture();
        return;
    }
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        SetCapture(w->Handle());
        return;
    }
    // A windowless control without a parent gets no capture at all and the global stays null.
    if (control->Parent()) {
        SetCapture(control->Parent()->Handle());
        gCaptureControl = control;
    }
}

TControl* MouseControl() { return gMouseControl; }

// Returns early when nothing changed, so a repeated call sends no leave and enter pair.
void UpdateMouseControl(TControl* now) {
    if (now == gMouseControl) return;
    TControl* old = gMouseControl;
    // The global is updated before the leave is sent, so the leave handlers already see the new
    // control.
    gMouseControl = now;
    if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
    // The enter goes out only if the leave handlers did not move the mouse control to another one
    // meanwhile.
    if (now && now == gMouseControl) now->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(now));
}

// Climbs to the topmost parent and returns it only when it is a form; a chain whose top is not a
// form gives null.
TCustomForm* GetParentForm(TControl* control) {
    while (control && control->Parent()) control = control->Parent();
    return dynamic_cast<TCustomForm*>(control);
}

// ---- TSizeConstraints --------------------------------------------------------

void TSizeConstraints::Set(int& field, int value) {
    // Negative limits become 0, which Apply treats as no limit.
    value = std::max(0, value);
    // An unchanged value fires no OnChange, so the owner does not redo its bounds for nothing.
    if (field == value) return;
    field = value;
    if (OnChange) OnChange(this);
}

// Maximums are applied before minimums, so a minimum above the maximum wins: width 500 with
// maximum 300 and minimum 400 ends at 400.
void TSizeConstraints::Apply(int& width, int& height) const {
    if (maxWidth_ > 0) width = std::min(width, maxWidth_);
    if (maxHeight_ > 0) height = std::min(height, maxHeight_);
    if (minWidth_ > 0) width = std::max(width, minWidth_);
    if (minHeight_ > 0) height = std::max(height, minHeight_);
}

// Copies all four limits and then fires OnChange once, even when the values were already equal;
// any other source goes to the base Assign.
void TSizeConstraints::Assign(TPersistent* source) {
    if (auto* s = dynamic_cast<TSizeConstraints*>(source)) {
        minWidth_ = s->minWidth_;
        minHeight_ = s->minHeight_;
        maxWidth_ = s->maxWidth_;
        maxHeight_ = s->maxHeight_;
        if (OnChange) OnChange(this);
        return;
    }
    TPersistent::Assign(source);
}

// ---- TControlCanvas ----------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

// Windowed controls draw on their own window; windowless ones borrow their parent's window, and
// with neither the canvas stays without a handle.
void TControlCanvas::CreateHandle() {
    if (!control_) return;
    HWND window = nullptr;
    bool windowless = false;
    if (auto* w = dynamic_cast<TWinControl*>(control_)) {
        window = w->Handle();
    } else if (control_->Parent()) {
        // The origin and clip applied below make this borrowed context behave like one of the
        // control's own.
        window = control_->Parent()->Handle();
        windowless = true;
    }
    if (!window) return;
    // The pair of window and DC is recorded so FreeHandle releases the DC to the window it came
    // from.
    HDC dc = GetDC(window);
    if (!dc) return;
    if (windowless) {
        // Moves the origin to the control's top-left in the parent and clips to its size, so
        // drawing at (0, 0) lands on the control's corner and nothing spills outside it.
        MoveWindowOrg(dc, control_->Left(), control_->Top());
        IntersectClipRect(dc, 0, 0, control_->Width(), control_->Height());
    }
    dcWindow_ = window;
    ownDc_ = dc;
    SetHandle(dc);
}

// Draws on a context the caller owns: the canvas's own DC is released first, and the given one is
// only borrowed, never released here.
void TControlCanvas::PaintOn(HDC dc, const std::function<void()>& paint) {
    FreeHandle();
    Lock();
    try {
        SetHandle(dc);
        paint();
    } catch (...) {
        // On a throwing paint the handle is detached and the lock released before the exception
        // goes on, the same steps as on the normal path.
        SetHandle(nullptr);
        Unlock();
        throw;
    }
    SetHandle(nullptr);
    Unlock();
}

// Only a DC taken by CreateHandle is released; one lent by PaintOn is not recorded in ownDc_.
void TControlCanvas::FreeHandle() {
    if (!ownDc_) return;
    HDC dc = ownDc_;
    ownDc_ = nullptr;
    // The handle is detached only if the canvas still uses this DC, so it does not drop one set by
    // other means.
    if (HandleAllocated() && Handle() == dc) SetHandle(nullptr);
    ReleaseDC(dcWindow_, dc);
    dcWindow_ = nullptr;
}

// ---- TControl ------------------------------------------------------------------

void TControl::DeclareMessages(TMessageTable& t) {
    // Binds each listed message id to its handler here; the CM_ ids are the library's own
    // notifications, sent through Perform.
    t.Add<&TControl::WMLButtonDown>(WM_LBUTTONDOWN);
    t.Add<&TControl::WMRButtonDown>(WM_RBUTTONDOWN);
    t.Add<&TControl::WMMButtonDown>(WM_MBUTTONDOWN);
    t.Add<&TControl::WMLButtonDblClk>(WM_LBUTTONDBLCLK);
    t.Add<&TControl::WMRButtonDblClk>(WM_RBUTTONDBLCLK);
    t.Add<&TControl::WMLButtonUp>(WM_LBUTTONUP);
    t.Add<&TControl::WMRButtonUp>(WM_RBUTTONUP);
    t.Add<&TControl::WMMButtonUp>(WM_MBUTTONUP);
    t.Add<&TControl::WMMouseMove>(WM_MOUSEMOVE);
    t.Add<&TControl::WMContextMenu>(WM_CONTEXTMENU);
    t.Add<&TControl::CMMouseWheel>(CM_MOUSEWHEEL);
    t.Add<&TControl::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.Add<&TControl::CMVisibleChanged>(CM_VISIBLECHANGED);
    t.Add<&TControl::CMColorChanged>(CM_COLORCHANGED);
    t.Add<&TControl::CMFontChanged>(CM_FONTCHANGED);
    t.Add<&TControl::CMTextChanged>(CM_TEXTCHANGED);
    t.Add<&TControl::CMParentColorChanged>(CM_PARENTCOLORCHANGED);
    t.Add<&TControl::CMParentFontChanged>(CM_PARENTFONTCHANGED);
    t.Add<&TControl::CMParentShowHintChanged>(CM_PARENTSHOWHINTCHANGED);
    t.Add<&TControl::CMParentBiDiModeChanged>(CM_PARENTBIDIMODECHANGED);
    t.Add<&TControl::CMMouseEnter>(CM_MOUSEENTER);
    t.Add<&TControl::CMMouseLeave>(CM_MOUSELEAVE);
    t.Add<&TControl::CMHitTest>(CM_HITTEST);
}

// WindowProc starts as WndProc, so Perform reaches the handlers unless something replaces
// WindowProc to intercept messages first.
TControl::TControl(TComponent* owner) : TComponent(owner) {
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // By default a control captures the mouse on a left press, turns presses into clicks, mirrors
    // its text as its caption and receives double-clicks.
    ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    // The callbacks capture this; the destructor clears them before the members go.
    font_.OnChange = [this](TObject* s) { FontChanged(s); };
    constraints_.OnChange = [this](TObject* s) { ConstraintsChanged(s); };
}

// Clears every process-wide pointer and link to this control before its members go, so no later
// message or handler reaches it.
TControl::~TControl() {
    // Watches are cleared first, so any handler run below already sees this control as gone.
    TControlWatch::Forget(this);
    // The drag goes first: giving up the capture would end it as cancelled
    // and call this control's handlers.
    if (gDragControl == this) {
        // A plain drag changed the cursor, so the one saved when it began is put back.
        if (dragObject_ && dragKind_ == dkDrag) ::tarvel::SetCursor(dragObject_->CursorBefore);
        gDragControl = nullptr;
    } else if (gDragControl && gDragControl->dragObject_ && gDragControl->dragObject_->DragTarget == this) {
        // The drag goes on over whatever comes under the pointer next.
        gDragControl->dragObject_->DragTarget = nullptr;
        gDragControl->dragObject_->Accepted = false;
    }
    // A windowless control with capture releases it; a windowed one loses its window elsewhere.
    if (gCaptureControl == this) SetCaptureControl(nullptr);
    if (gMouseControl == this) gMouseControl = nullptr;
    // Unhooked so members changed while being destroyed do not call back into this half-destroyed
    // control.
    font_.OnChange = nullptr;
    constraints_.OnChange = nullptr;
    // Leaving the parent's control list keeps the parent from aligning, painting or dispatching to
    // it later.
    if (parent_) parent_->RemoveControl(this);
    // The menu stops holding a free notification to a control that no longer exists.
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    actionLink_.reset();
}

// parent_ is not assigned here; it changes through the old parent's RemoveControl and the new
// parent's InsertControl.
void TControl::SetParent(TWinControl* parent) {
    // Setting the same parent again does not remove and reinsert the control.
    if (parent == parent_) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

// The requested size goes through the constraints, then autosize, then a clamp at zero before
// being stored.
void TControl::SetBounds(int left, int top, int width, int height) {
    constraints_.Apply(width, height);
    // Autosize waits for Loaded, so a control being built keeps the size it was given until then.
    if (autoSize_ && !ComponentState().Contains(csLoading)) {
        // Alignment keeps the side it sets.
        int w = width, h = height;
        // CanAutoSize proposes its own size in w and h and returns true to use it. For alTop with
        // a proposal of 80 by 20, the width stays as asked since the alignment sets it, and the
        // height becomes 20.
        if (CanAutoSize(w, h)) {
            if (align_ != alTop && align_ != alBottom && align_ != alClient) width = w;
            if (align_ != alLeft && align_ != alRight && align_ != alClient) height = h;
        }
    }
    // Constraints with limit 0 do not bound, so this clamp keeps a negative size from being
    // stored.
    width = std::max(0, width);
    height = std::max(0, height);
    // Bounds set by the parent's alignment are not recorded as the explicit ones, so realigning
    // later can start again from what the user last set.
    if (!settingAlignedBounds_) {
        explicitBounds_ = Bounds(left, top, width, height);
        RememberAnchorBase();
    }
    // An unchanged rectangle causes no repaint, OnResize or realignment.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    // Invalidating before and after the change repaints both the old and the new area of a
    // windowless control.
    InvalidateControl(Visible(), false);
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    InvalidateControl(Visible(), false);
    Resize();
    // Alignment-driven changes do not request another alignment, which would loop back into the
    // parent's Realign.
    if (!settingAlignedBounds_) RequestAlign();
}

// Records the parent's client size at the time bounds were set explicitly; without a parent the
// old base is kept.
void TControl::RememberAnchorBase() {
    if (parent_) {
        TRect r = parent_->GetClientRect();
        anchorBase_ = TSize{r.Width(), r.Height()};
    }
}

TRect TControl::GetClientRect() { return TRect{0, 0, width_, height_}; }

int TControl::Scaled(int v, int m, int d) {
    // Computed in double to avoid overflowing v * m, and rounded half away from zero: 5 * 3 / 2 =
    // 7.5 gives 8.
    return static_cast<int>(std::lround(static_cast<double>(v) * m / d));
}

void TControl::ScaleBy(int m, int d) {
    // A zero or negative factor, or a ratio of 1 such as 3/3, leaves the control untouched.
    if (m <= 0 || d <= 0 || m == d) return;
    ChangeScale(m, d, false);
}

void TControl::ChangeScale(int m, int d, bool moved) {
    // Children taking this font hear of the change and follow it unscaled.
    if (!parentFont_) font_.SetHeight(Scaled(font_.Height(), m, d));
    // Bounds are scaled after the font, so an autosize that looks at the font sees the new height.
    ScaleBounds(m, d, moved);
}

void TControl::ScaleBounds(int m, int d, bool moved) {
    // Without moving, only the size scales and the control keeps its place.
    if (!moved) {
        SetBounds(left_, top_, Scaled(width_, m, d), Scaled(height_, m, d));
        return;
    }
    // The edges scale, so that controls side by side stay side by side.
    const int left = Scaled(left_, m, d), top = Scaled(top_, m, d);
    // Scaling the right edge rather than the width keeps touching controls touching. With m = 3, d
    // = 2, a control at left 1 and width 1 gets left 2 and right Scaled(2) = 3, while scaling the
    // width alone would give width 2 and right 4, overlapping a neighbour that started at 2 and
    // now starts at 3.
    SetBounds(left, top, Scaled(left_ + width_, m, d) - left, Scaled(top_ + height_, m, d) - top);
}

// Keeps the non-client difference: width 100 with client width 96, asked for client width 50,
// becomes width 54.
void TControl::SetClientWidth(int v) { SetWidth(width_ - ClientWidth() + v); }
void TControl::SetClientHeight(int v) { SetHeight(height_ - ClientHeight() + v); }

TPoint TControl::GetClientOrigin() {
    // A control without a parent takes its own position as its client origin.
    if (!parent_) return TPoint{left_, top_};
    TPoint p = parent_->ClientOrigin();
    return TPoint{p.x + left_, p.y + top_};
}

TPoint TControl::ClientToScreen(TPoint p) {
    TPoint o = ClientOrigin();
    return TPoint{p.x + o.x, p.y + o.y};
}

TPoint TControl::ScreenToClient(TPoint p) {
    TPoint o = ClientOrigin();
    return TPoint{p.x - o.x, p.y - o.y};
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    // An aligned control is anchored top-left so anchoring does not fight the alignment.
    if (align != alNone) anchors_ = {akLeft, akTop};
    RequestAlign();
}

// The current bounds become the explicit ones and the parent's size the base, so anchoring
// measures from where the control is now.
void TControl::SetAnchors(TAnchors anchors) {
    anchors_ = anchors;
    RememberAnchorBase();
    explicitBounds_ = BoundsRect();
}

void TControl::SetAutoSize(bool autoSize) {
    if (autoSize == autoSize_) return;
    autoSize_ = autoSize;
    AdjustSize();
}

// No control sizes itself by default; a descendant that can returns true with the size it wants.
bool TControl::CanAutoSize(int&, int&) { return false; }

void TControl::AdjustSize() {
    // Re-applying the current bounds lets SetBounds run the autosize step; while loading it waits
    // for Loaded.
    if (autoSize_ && !ComponentState().Contains(csLoading)) SetBounds(left_, top_, width_, height_);
}

// The current bounds pass through SetBounds again so new limits take effect at once.
void TControl::ConstraintsChanged(TObject*) { SetBounds(left_, top_, width_, height_); }

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Laid out first: a window shown tells it starts showing, and what hears
    // that sees the control at its place and size.
    RequestAlign();
    Perform(CM_VISIBLECHANGED, visible ? 1 : 0, 0);
}

// A control shows only when it is visible and its parent shows too; a control with no parent never
// shows.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

// The last entry in the parent's list is the frontmost; a windowed control is also moved to the
// top of the window order, then the area is repainted and the parent realigned.
void TControl::BringToFront() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    std::erase(list, this);
    list.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateControl(visible_, false);
    RequestAlign();
}

// The reverse of BringToFront: the control goes first in the list and to the bottom of the window
// order.
void TControl::SendToBack() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    std::erase(list, this);
    list.insert(list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateControl(visible_, false);
    RequestAlign();
}

void TControl::SetColor(TColor color) {
    // An explicit color stops following the parent even when the value is the same.
    parentColor_ = false;
    if (color == color_) return;
    color_ = color;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool v) {
    parentColor_ = v;
    // Only turning the flag on pulls the parent's color; turning it off keeps the current color.
    if (v && parent_) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool v) {
    parentFont_ = v;
    if (v && parent_) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*) {
    // A font change that did not come from the parent means the control now has its own font.
    if (!fromParentFont_) parentFont_ = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    Perform(CM_CURSORCHANGED, 0, 0);
}

// Setting the same text sends no CM_TEXTCHANGED, so no autosize or repaint happens.
void TControl::SetText(const String& text) {
    if (text == text_) return;
    text_ = text;
    Perform(CM_TEXTCHANGED, 0, 0);
}

// Like SetColor: an explicit value stops following the parent's ShowHint.
void TControl::SetShowHint(bool v) {
    parentShowHint_ = false;
    if (v == showHint_) return;
    showHint_ = v;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool v) {
    parentShowHint_ = v;
    if (v && parent_) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::CMParentShowHintChanged(TMessage&) {
    // Nothing is sent when the control does not follow its parent or already has the same value.
    if (!parentShowHint_ || !parent_ || showHint_ == parent_->ShowHint()) return;
    showHint_ = parent_->ShowHint();
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode mode) {
    parentBiDiMode_ = false;
    if (mode == biDiMode_) return;
    biDiMode_ = mode;
    Perform(CM_BIDIMODECHANGED, 0, 0);
    // The texts now read and align otherwise.
    Invalidate();
}

void TControl::SetParentBiDiMode(bool v) {
    parentBiDiMode_ = v;
    if (v && parent_) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

// Takes the parent's mode only while following it, then repaints, as SetBiDiMode does.
void TControl::CMParentBiDiModeChanged(TMessage&) {
    if (!parentBiDiMode_ || !parent_ || biDiMode_ == parent_->BiDiMode()) return;
    biDiMode_ = parent_->BiDiMode();
    Perform(CM_BIDIMODECHANGED, 0, 0);
    Invalidate();
}

// The free notification makes Notification clear popupMenu_ when the menu is freed first; the old
// menu's registration is dropped.
void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    if (menu) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Each held component that is freed is forgotten; a freed action also drops the link and
    // csActionClient through SetAction(nullptr).
    if (operation == TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
    if (operation == TOperation::opRemove && actionLink_ && component == actionLink_->Action())
        SetAction(nullptr);
}

// ---- actions ----

TBasicAction* TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

// Virtual, so a descendant can supply a link of its own type; SetAction takes ownership of the
// result.
TControlActionLink* TControl::CreateActionLink() { return new TControlActionLink(this); }

void TControl::SetAction(TBasicAction* value) {
    // A null action drops the link and the registration with the old action.
    if (!value) {
        if (TBasicAction* old = Action()) old->RemoveFreeNotification(this);
        actionLink_.reset();
        ControlStyle -= {csActionClient};
        return;
    }
    // The link is made once and reused when the action is changed.
    if (!actionLink_) actionLink_.reset(CreateActionLink());
    // Idle updates reach the control from now on.
    ControlStyle += {csActionClient};
    // The old action's notification is dropped only when it is a different one.
    if (TBasicAction* old = Action(); old && old != value) old->RemoveFreeNotification(this);
    actionLink_->SetAction(value);
    actionLink_->OnChange = [this](TObject* sender) { DoActionChange(sender); };
    // While the action is still being loaded, checkDefaults keeps values already set on the
    // control instead of overwriting them.
    ActionChange(value, value->ComponentState().Contains(csLoading));
    // Registered last, so Notification clears the link when the action is freed.
    value->FreeNotification(this);
}

void TControl::DoActionChange(TObject* sender) {
    // Change events from another action than the current one are ignored.
    if (sender == Action()) ActionChange(sender, false);
}

void TControl::ActionChange(TObject* sender, bool checkDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    // With checkDefaults, a value is copied only where the control still has its default: a
    // caption "Go" stays, an empty one takes the action's; a control already disabled or hidden
    // stays so, and an OnClick already set is kept.
    if (!checkDefaults || Caption().empty()) SetCaption(action->Caption());
    if (!checkDefaults || Enabled()) SetEnabled(action->Enabled());
    if (!checkDefaults || Hint().empty()) SetHint(action->Hint());
    if (!checkDefaults || Visible()) SetVisible(action->Visible());
    if (!checkDefaults || !OnClick) OnClick = action->OnExecute;
}

// Lets the link update the control from its action.
void TControl::InitiateAction() {
    if (actionLink_) actionLink_->Update();
}

void TControl::Loaded() {
    // The base call clears csLoading first, so the autosize and the alignment below are no longer
    // held back.
    TComponent::Loaded();
    AdjustSize();
    RequestAlign();
}

// A control without a parent has nothing to align it.
void TControl::RequestAlign() {
    if (parent_) parent_->Realign(this);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

// Synchronous: the message runs through WindowProc or WndProc before this returns, and the
// handler's Result is returned.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    if (WindowProc)
        WindowProc(m);
    else
        WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message) {
    // At design time the designer may consume the message before Dispatch sees it.
    if (ComponentState().Contains(csDesigning) && DesignerTakes(message)) return;
    Dispatch(message);
}

// Replays a left-button message as a press and a release, only at design time and only when the
// left button flag is set in wParam.
void TControl::ClickForDesigner(const TMessage& m) {
    if (!ComponentState().Contains(csDesigning) || !(m.WParam & MK_LBUTTON)) return;
    const TShiftState shift = KeysToShiftState(m.WParam);
    const TPoint p = PointFromLParam(m.LParam);
    MouseDown(mbLeft, shift, p.x, p.y);
    MouseUp(mbLeft, shift, p.x, p.y);
}

// At design time the designer has the mouse, but for the points the control
// claims as its own.
bool TControl::DesignerTakes(TMessage& message) {
    // Without a form with a designer, every message goes on to Dispatch.
    TCustomForm* form = GetParentForm(this);
    TDesignerHook* designer = form ? form->Designer() : nullptr;
    // CM_DESIGNHITTEST itself is never diverted: the Perform below sends it back through WndProc
    // to here, and diverting it would recurse.
    if (!designer || message.Msg == CM_DESIGNHITTEST) return false;
    // For mouse messages other than the wheel, a non-zero design hit test means the control keeps
    // the message.
    if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST && message.Msg != WM_MOUSEWHEEL &&
        Perform(CM_DESIGNHITTEST, message.WParam, message.LParam) != 0)
        return false;
    return designer->IsDesignMsg(this, message);
}

void TControl::DefaultHandler(TMessage& m) {
    switch (m.Msg) {
        case WM_GETTEXT: {
            char* buf = reinterpret_cast<char*>(m.LParam);
            // A null buffer or a size of 0 leaves the buffer and Result untouched.
            if (!buf || m.WParam == 0) return;
            String t = GetText();
            // Keeps room for the terminator: text "Hello" with a buffer size of 4 copies "Hel" and
            // returns 3.
            size_t n = std::min(t.size(), static_cast<size_t>(m.WParam) - 1);
            std::copy_n(t.data(), n, buf);
            buf[n] = '\0';
            m.Result = static_cast<LRESULT>(n);
            return;
        }
        // Result is the length in bytes of the text; messages not handled here keep their Result
        // unchanged.
        case WM_GETTEXTLENGTH: m.Result = static_cast<LRESULT>(GetText().size()); return;
        case WM_SETTEXT: {
            const char* t = reinterpret_cast<const char*>(m.LParam);
            // A null text pointer sets an empty text.
            SetText(t ? t : "");
            m.Result = 1;
            return;
        }
    }
}

void TControl::InvalidateControl(bool isVisible, bool) {
    // Only windowless controls are invalidated here, in their parent's window, and only once that
    // window has a handle.
    if (!isVisible || !parent_ || IsWindowed() || !parent_->HandleAllocated()) return;
    TRect r = BoundsRect();
    // The background is erased unless the control is opaque and paints all of its rectangle.
    InvalidateRect(parent_->Handle(), &r, !ControlStyle.Contains(csOpaque));
}

void TControl::Invalidate() { InvalidateControl(visible_, ControlStyle.Contains(csOpaque)); }

// A control has no painting of its own to flush, so the parent's pending painting is done.
void TControl::Update() {
    if (parent_) parent_->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

// The control itself goes in lParam, so whoever hears CM_CHANGED knows which control changed.
void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

// An OnClick that differs from the action's handler wins; otherwise the link executes the action,
// except at design time, where a plain OnClick runs instead. An OnClick copied from the action by
// ActionChange is the same handler, so the action runs through its link.
void TControl::Click() {
    TBasicAction* action = Action();
    if (OnClick && action && !SameHandlerCode(OnClick, action->OnExecute))
        OnClick(this);
    else if (!ComponentState().Contains(csDesigning) && actionLink_)
        actionLink_->Execute(this);
    else if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

bool TControl::MouseCapture() const {
    // A windowed control asks the system who has capture; a windowless one checks the process-wide
    // pointer set by SetCaptureControl.
    if (auto* w = dynamic_cast<const TWinControl*>(this))
        return w->HandleAllocated() && GetCapture() == const_cast<TWinControl*>(w)->Handle();
    return gCaptureControl == this;
}

void TControl::SetMouseCapture(bool capture) {
    // Capturing twice or releasing without capture does nothing.
    if (MouseCapture() == capture) return;
    SetCaptureControl(capture ? this : nullptr);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    // handled starts false, so with no handler or one that leaves it, the wheel goes on to the
    // parent.
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

// extra adds flags wParam cannot carry, such as ssDouble.
void TControl::DoMouseDown(TMessage& m, TMouseButton button, TShiftState extra) {
    TPoint p = PointFromLParam(m.LParam);
    MouseDown(button, KeysToShiftState(m.WParam) + extra, p.x, p.y);
}

void TControl::DoMouseUp(TMessage& m, TMouseButton button) {
    TPoint p = PointFromLParam(m.LParam);
    MouseUp(button, KeysToShiftState(m.WParam), p.x, p.y);
}

void TControl::WMLButtonDown(TMessage& m) {
    // Capture keeps the release coming to this control even when the pointer leaves it, so the
    // click test in WMLButtonUp runs.
    if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    // csClicked marks that this press may become a click on release.
    if (ControlStyle.Contains(csClickEvents)) ControlState.Include(csClicked);
    DoMouseDown(m, mbLeft, {});
    BeginAutoDrag();
}

void TControl::WMLButtonDblClk(TMessage& m) {
    if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    // The double-click event fires before the press, and since csClicked is not set, the release
    // that follows makes no click.
    if (ControlStyle.Contains(csClickEvents)) DblClick();
    DoMouseDown(m, mbLeft, {ssDouble});
    BeginAutoDrag();
}

// A press with dmAutomatic begins a drag once the press is handled, so a
// press that stays put is still a click.
void TControl::BeginAutoDrag() {
    if (dragMode_ != dmAutomatic || Dragging() || !BeginsAutoDrag()) return;
    // A left button already up (GetKeyState not negative) means the press is over, so no drag
    // starts.
    if (ComponentState().Contains(csDesigning) || GetKeyState(VK_LBUTTON) >= 0) return;
    BeginDrag(false);
}

// Right and middle presses only raise the mouse-down event: no capture, click or drag.
void TControl::WMRButtonDown(TMessage& m) { DoMouseDown(m, mbRight, {}); }
void TControl::WMRButtonDblClk(TMessage& m) { DoMouseDown(m, mbRight, {ssDouble}); }
void TControl::WMMButtonDown(TMessage& m) { DoMouseDown(m, mbMiddle, {}); }

void TControl::WMLButtonUp(TMessage& m) {
    // A drag that started ends with a drop; one still pending ends without one.
    if (drag_ != TDrag::None) {
        // The drop may free this control.
        const TControlWatch self(this);
        EndDrag(drag_ == TDrag::Started);
        if (!self.Get()) return;
    }
    // Released after the drag so EndDrag finds the capture it may need to release.
    if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (ControlState.Contains(csClicked)) {
        ControlState.Exclude(csClicked);
        // A release outside the client area cancels the click.
        if (GetClientRect().Contains(PointFromLParam(m.LParam))) Click();
    }
    DoMouseUp(m, mbLeft);
}

void TControl::WMRButtonUp(TMessage& m) {
    DoMouseUp(m, mbRight);
    // A windowed control gets the context menu from its window's default
    // handling; a windowless one asks here.
    if (!IsWindowed()) {
        TPoint p = ClientToScreen(PointFromLParam(m.LParam));
        Perform(WM_CONTEXTMENU, 0, PointToLParam(p));
    } else {
        DefaultHandler(m);
    }
}

void TControl::WMMButtonUp(TMessage& m) { DoMouseUp(m, mbMiddle); }

// A pending drag starts once the pointer moves far enough, and a started one passes each move to
// DragMove; the mouse-move event fires only if the drag handling did not end the drag or free the
// control.
void TControl::WMMouseMove(TMessage& m) {
    TPoint p = PointFromLParam(m.LParam);
    if (drag_ != TDrag::None) {
        // The target asked may end the drag or free this control.
        const TControlWatch self(this);
        if (drag_ == TDrag::Pending) {
            const TPoint at = ClientToScreen(p);
            // Measured in screen coordinates from the press point, on either axis: threshold 5 and
            // a move of 3 across and 5 down starts the drag.
            if (std::abs(at.x - dragFrom_.x) >= dragThreshold_ ||
                std::abs(at.y - dragFrom_.y) >= dragThreshold_)
                StartDrag();
            if (!self.Get()) return;
        }
        // A drag StartDrag has just begun also receives this same move.
        if (drag_ == TDrag::Started) {
            DragMove(ClientToScreen(p));
            // The drag was ended by a handler or this control was freed, so the move is not passed
            // on as a mouse move.
            if (!self.Get() || drag_ == TDrag::None) return;  // the move was the target's
        }
    }
    MouseMove(KeysToShiftState(m.WParam), p.x, p.y);
}

void TControl::BeginDrag(bool immediate, int threshold) {
    // A drag already pending or started is not restarted.
    if (drag_ != TDrag::None) return;
    // One drag at a time: another control's ends as cancelled.
    if (gDragControl && gDragControl != this) gDragControl->EndDrag(false);
    // Capture makes moves and the release arrive even outside the control.
    SetMouseCapture(true);
    TPoint at;
    // If the cursor position cannot be read, the control's top-left on screen stands in as the
    // press point.
    if (!GetCursorPos(at)) at = ClientToScreen(TPoint{0, 0});
    dragFrom_ = at;
    // A negative threshold picks kDragThreshold; 0 starts at once, like immediate.
    dragThreshold_ = threshold < 0 ? kDragThreshold : threshold;
    drag_ = TDrag::Pending;
    gDragControl = this;
    if (immediate || dragThreshold_ == 0) StartDrag();
}

// A press that became a drag is no click.
void TControl::StartDrag() {
    drag_ = TDrag::Started;
    // Clearing csClicked keeps the release of this press from raising Click.
    ControlState.Exclude(csClicked);
    const TPoint origin = ClientToScreen(TPoint{0, 0});
    // A dock drag keeps where the control was grabbed and its screen rectangle; a plain drag keeps
    // the cursor to restore at the end.
    if (dragKind_ == dkDock) {
        auto dock = std::make_unique<TDragDockObject>();
        // The offset from the press to the control's corner: origin (100, 50) and press (110, 58)
        // give (-10, -8).
        dock->GrabOffset = TPoint{origin.x - dragFrom_.x, origin.y - dragFrom_.y};
        dock->DockRect = Bounds(origin.x, origin.y, Width(), Height());
        dragObject_ = std::move(dock);
    } else {
        dragObject_ = std::make_unique<TDragObject>();
        dragObject_->CursorBefore = GetCursor();
    }
    dragObject_->Control = this;
    dragObject_->DragPos = dragFrom_;
    // OnStartDrag may end the drag, so the following steps check that it is still started.
    if (OnStartDrag) OnStartDrag(this);
    if (drag_ == TDrag::Started && dragKind_ == dkDock && dragObject_) DoStartDock(DockDragObject());
    // A plain drag asks the control under the pointer at once.
    if (drag_ == TDrag::Started && dragKind_ == dkDrag) DragMove(dragFrom_);
}

void TControl::DragMove(TPoint screen) {
    dragObject_->DragPos = screen;
    // Docking moves are handled separately by DragDockMove.
    if (dragKind_ == dkDock) {
        DragDockMove(screen);
        return;
    }
    // The callback asks a target through its DragOver and returns whether it accepts.
    const bool more =
        MoveDragTarget(FindDragTarget(screen), screen, [this](TControl* t, TPoint at, TDragState state) {
            bool accept = false;
            t->DragOver(this, at.x, at.y, state, accept);
            return accept;
        });
    // The cursor is set only when the drag is still on: the drag cursor where the target accepts,
    // crNoDrop elsewhere.
    if (more) ::tarvel::SetCursor(LoadCursor(CursorShapeOf(dragObject_->Accepted ? dragCursor_ : crNoDrop)));
}

// Returns false when a handler freed this control or ended the drag, so the caller must not touch
// the drag again.
bool TControl::MoveDragTarget(TControl* under, TPoint screen, const TAskDragTarget& ask) {
    TDragObject& d = *dragObject_;
    // The handlers may end the drag, free a target, or free this control
    // and the drag with it.
    const TControlWatch self(this);
    const TControlWatch next(under);
    // Moving from A to B: A first gets dsDragLeave, then B gets dsDragEnter; the next move over B
    // gives dsDragMove.
    if (d.DragTarget && d.DragTarget != under) {
        // Forgotten first: the leave may free the old target.
        TControl* left = d.DragTarget;
        d.DragTarget = nullptr;
        d.Accepted = false;
        ask(left, left->ScreenToClient(screen), dsDragLeave);
        if (!self.Get() || !dragObject_) return false;
    }
    // Taken from the watch, so a candidate freed by the leave handler is not asked.
    TControl* target = next.Get();
    // After a change of target DragTarget was cleared above, so a new target always gets
    // dsDragEnter.
    const TDragState state = target == d.DragTarget ? dsDragMove : dsDragEnter;
    d.DragTarget = target;
    d.Accepted = false;
    // With nothing under the pointer there is no target and the drop is refused.
    if (target) {
        const bool accept = ask(target, target->ScreenToClient(screen), state);
        if (!self.Get() || !dragObject_) return false;
        // A target freed by its own handler is no longer the target.
        d.Accepted = accept && d.DragTarget == target;
    }
    return true;
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    // Without an OnDragOver handler nothing accepts; with one, acceptance starts true, so the
    // handler must refuse explicitly.
    accept = false;
    if (!OnDragOver) return;
    accept = true;
    OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::DoStartDock(TDragDockObject* dragObject) {
    if (OnStartDock) OnStartDock(this, dragObject);
}

void TControl::DoEndDock(TObject* target, int x, int y) {
    if (OnEndDock) OnEndDock(this, target, x, y);
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
    if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

bool TControl::ContextPopupHandled(LPARAM screenPoint) {
    // At design time the popup event is not raised and the menu logic goes on.
    if (ComponentState().Contains(csDesigning)) return false;
    const TPoint p = PointFromLParam(screenPoint);
    bool handled = false;
    // (-1, -1) is the position of a context menu asked for from the keyboard and is passed as it
    // is; other points become client coordinates.
    DoContextPopup(p.x == -1 && p.y == -1 ? p : ScreenToClient(p), handled);
    return handled;
}

// A drag already over does nothing, so a nested call from a handler returns at once.
void TControl::EndDrag(bool drop) {
    if (drag_ == TDrag::None) return;
    // The state is cleared before any handler runs, so handlers see the drag as over.
    drag_ = TDrag::None;
    if (gDragControl == this) gDragControl = nullptr;
    // Released only if this control still holds the capture BeginDrag took.
    if (MouseCapture()) SetMouseCapture(false);
    if (dragObject_) FinishDrag(drop);
}

// The target under the pointer is told the drag leaves it, then takes the
// drop when it accepted one; the source hears of the end in any case.
void TControl::FinishDrag(bool drop) {
    // Docking: the site returned by DragDockDrop and the drop point are reported to OnEndDock,
    // then OnEndDrag runs with no target.
    if (dragKind_ == dkDock) {
        // The site's drop may free this control, or the site.
        const TControlWatch self(this);
        TPoint at;
        // Watched, so a site freed by its own drop handling is reported as null.
        const TControlWatch site(DragDockDrop(drop, at));
        if (!self.Get()) return;
        if (site.Get())
            DoEndDock(site.Get(), at.x, at.y);
        else
            DoEndDock(nullptr, 0, 0);
        if (self.Get()) DoEndDrag(nullptr, 0, 0);
        return;
    }
    // Taken out of the control first, so dragObject_ is null while handlers run and the object is
    // freed when this returns.
    const std::unique_ptr<TDragObject> d = std::move(dragObject_);
    ::tarvel::SetCursor(d->CursorBefore);
    // The target's handlers may free the source or the target: a freed
    // source hears nothing more, a freed target is not named to it.
    const TControlWatch self(this);
    const TControlWatch target(d->DragTarget);
    // A drop reaches only a live target that accepted it; the source then learns that target and
    // the drop point in its coordinates.
    if (drop && target.Get() && d->Accepted) {
        const TPoint at = target.Get()->ScreenToClient(d->DragPos);
        target.Get()->DragDrop(this, at.x, at.y);
        if (self.Get()) DoEndDrag(target.Get(), at.x, at.y);
        return;
    }
    // Without a drop, the target still under the pointer is told the drag leaves it.
    if (target.Get()) {
        bool accept = false;
        const TPoint at = target.Get()->ScreenToClient(d->DragPos);
        target.Get()->DragOver(this, at.x, at.y, dsDragLeave, accept);
        if (!self.Get()) return;
    }
    // A drag with no drop ends with a null target.
    DoEndDrag(nullptr, 0, 0);
}

void TControl::WMContextMenu(TMessage& m) {
    // A message already handled by a child, which marks it with a non-zero Result, is left alone.
    if (m.Result) return;
    if (ContextPopupHandled(m.LParam)) {
        m.Result = 1;
        return;
    }
    TPoint p = PointFromLParam(m.LParam);
    // A menu asked for from the keyboard opens at the control's centre.
    if (p.x == -1 && p.y == -1) p = ClientToScreen(TPoint{width_ / 2, height_ / 2});
    // The control's own popup menu is used only when its AutoPopup is set; the menu learns which
    // control it opened for.
    if (popupMenu_ && popupMenu_->AutoPopup()) {
        popupMenu_->SetPopupComponent(this);
        popupMenu_->Popup(p.x, p.y);
        m.Result = 1;
        return;
    }
    // Without a menu of its own the request goes to the parent, so it climbs until some ancestor
    // shows a menu.
    if (parent_) {
        m.Result = parent_->Perform(WM_CONTEXTMENU, m.WParam, m.LParam);
    }
}

void TControl::CMMouseWheel(TMessage& m) {
    // The low word of wParam carries the keys and the high word the signed wheel delta.
    TShiftState shift = KeysToShiftState(LOWORD(m.WParam));
    int delta = GET_WHEEL_DELTA_WPARAM(m.WParam);
    TPoint p = PointFromLParam(m.LParam);
    // An unhandled wheel goes up the parent chain like the context menu.
    if (DoMouseWheel(shift, delta, p))
        m.Result = 1;
    else if (parent_)
        m.Result = parent_->Perform(CM_MOUSEWHEEL, m.WParam, m.LParam);
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, false); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }
void TControl::CMTextChanged(TMessage&) {
    AdjustSize();
    Invalidate();
}

void TControl::CMFontChanged(TMessage&) {
    AdjustSize();
    Invalidate();
}

// Follows the parent's color only while parentColor_ is set, and sends CM_COLORCHANGED only on a
// real change.
void TControl::CMParentColorChanged(TMessage&) {
    if (!parentColor_ || !parent_) return;
    if (color_ != parent_->Color()) {
        color_ = parent_->Color();
        Perform(CM_COLORCHANGED, 0, 0);
    }
}

void TControl::CMParentFontChanged(TMessage&) {
    if (!parentFont_ || !parent_) return;
    // The flag tells FontChanged, run by Assign, not to clear parentFont_; it is cleared again
    // even when Assign throws.
    fromParentFont_ = true;
    try {
        font_.Assign(parent_->Font());
    } catch (...) {
        fromParentFont_ = false;
        throw;
    }
    fromParentFont_ = false;
}

void TControl::TellParentOfMouse(const TMessage& m) {
    // lParam 0 means the event is this control's own and is replaced by this, so the parent sees
    // which child it concerns; an lParam set by a child is passed up unchanged, and the message
    // climbs to the top.
    if (parent_) parent_->Perform(m.Msg, 0, m.LParam ? m.LParam : reinterpret_cast<LPARAM>(this));
}

// The parent's own enter or leave events fire only for messages about itself, not those passed up
// by its children.
bool TControl::IsOwnMouseMessage(const TMessage& m) const {
    return m.LParam == 0 || m.LParam == reinterpret_cast<LPARAM>(this);
}

// A parent hears of the mouse entering and leaving each of its controls,
// with that control in lParam; its own events fire only for itself.
void TControl::CMMouseEnter(TMessage& m) {
    TellParentOfMouse(m);
    if (IsOwnMouseMessage(m) && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& m) {
    TellParentOfMouse(m);
    if (IsOwnMouseMessage(m) && OnMouseLeave) OnMouseLeave(this);
}

// By default every point of the control counts as client area.
void TControl::CMHitTest(TMessage& m) { m.Result = HTCLIENT; }

// ---- TGraphicControl / TCustomControl ------------------------------------------

void TGraphicControl::DeclareMessages(TMessageTable& t) { t.Add<&TGraphicControl::WMPaint>(WM_PAINT); }

// The canvas draws through the parent's window, clipped to this control.
TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() { canvas_->FreeHandle(); }

void TGraphicControl::WMPaint(TMessage& m) {
    // Paints only when the message brings a DC in wParam; that DC belongs to the sender and is
    // only lent to the canvas.
    if (m.WParam) canvas_->PaintOn(HDC(static_cast<uint64_t>(m.WParam)), [this] { Paint(); });
}

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() { canvas_->FreeHandle(); }

// The window's DC is lent to the canvas for the whole of Paint and detached afterwards, even when
// Paint throws.
void TCustomControl::PaintWindow(HDC dc) {
    canvas_->PaintOn(dc, [this] { Paint(); });
}

}  // namespace tarvel
