// Window geometry: coordinates, the non-client area, SetWindowPos, showing,
// states, z-order and shapes.

#include <algorithm>

#include "platform/winsys/InputApi.h"
#include "platform/winsys/MessageApi.h"
#include "platform/winsys/SystemApi.h"
#include "platform/winsys/WindowApi.h"
#include "platform/winsys/WinsysState.h"

namespace tarvel {

namespace {

// A caption (both of its bits) or a sizing border; a thin border alone, as
// popup lists and hints have, sets no minimum.
bool HasTrackSizes(const Window* w) {
    return IsTopLevel(w) && ((w->style & WS_CAPTION) == WS_CAPTION || (w->style & WS_THICKFRAME));
}

}  // namespace

// Each default can be overwritten by the WM_GETMINMAXINFO handler, since it gets the struct's
// address. For example, a work area of (0,0)-(1920,1040) gives a maximized size of 1920x1040
// placed at (0,0).
MINMAXINFO QueryMinMaxInfo(HWND hwnd) {
    MINMAXINFO mmi;
    TRect work = State().backend->WorkArea();
    mmi.ptMaxSize = TPoint{work.Width(), work.Height()};
    mmi.ptMaxPosition = TPoint{work.left, work.top};
    mmi.ptMinTrackSize = TPoint{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = TPoint{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

namespace {

// A child fills its parent's client area, in the parent's client coordinates. With no parent
// found, it keeps its current rect. A top-level window takes the min-max answer, with negative
// sizes raised to 0.
TRect MaximizedRect(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!IsTopLevel(w)) {
        Window* p = FindWindow(w->parent);
        return p ? TRect{0, 0, p->client.Width(), p->client.Height()} : w->rect;
    }
    MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
    return Bounds(mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, std::max(0, mmi.ptMaxSize.x),
                  std::max(0, mmi.ptMaxSize.y));
}

// Children are kept top first, so a smaller index means higher. A handle that is not in the list
// counts as the end, below every listed window.
bool IsAbove(const Window* parent, HWND a, HWND b) {
    const auto& c = parent->children;
    return std::find(c.begin(), c.end(), a) < std::find(c.begin(), c.end(), b);
}

// Owned top-level windows stay above their owner.
void RaiseOwnedAbove(Window* w) {
    WinsysState& s = State();
    Window* desk = FindWindow(s.desktop);
    // Only owned windows now below w are gathered; those already above it keep their places.
    // Callers raise w first, so "below w" means everything after it in the list.
    std::vector<HWND> owned;
    for (HWND h : desk->children) {
        Window* o = FindWindow(h);
        if (o && o->owner == w->hwnd && IsAbove(desk, w->hwnd, h)) owned.push_back(h);
    }
    // Walking the gathered list backwards keeps the owned windows in their order among themselves.
    // For [A, B], B goes to the top and then A goes above it. The recursion brings each one's own
    // owned windows above it in turn.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        ZOrderInsert(desk, *it, HWND_TOP);
        RaiseOwnedAbove(FindWindow(*it));
    }
}

}  // namespace

// The display is restacked once, after w and all its owned windows are in place. A window that is
// not top-level, or a missing desktop, changes nothing.
void RaiseToTop(Window* w) {
    Window* desk = FindWindow(State().desktop);
    if (!desk || !IsTopLevel(w)) return;
    ZOrderInsert(desk, w->hwnd, HWND_TOP);
    RaiseOwnedAbove(w);
    RestackTopLevels();
}

// ---- coordinates ----

TPoint WindowOriginOnScreen(const Window* w) {
    // The desktop and message-only windows have no parent to add, so their rect is taken as the
    // screen position.
    if (w->hwnd == State().desktop || w->messageOnly) return TPoint{w->rect.left, w->rect.top};
    if (IsTopLevel(w)) return TPoint{w->rect.left, w->rect.top};
    // The recursion adds each ancestor's client origin. For example, a top-level window at
    // (100,50) with its client at (8,30) puts a child with rect (10,20) at (118,100) on the
    // screen.
    TPoint p = ClientOriginOnScreen(FindWindow(w->parent));
    return TPoint{p.x + w->rect.left, p.y + w->rect.top};
}

TPoint ClientOriginOnScreen(const Window* w) {
    TPoint p = WindowOriginOnScreen(w);
    return TPoint{p.x + w->client.left, p.y + w->client.top};
}

TRect WindowRectOnScreen(const Window* w) {
    TPoint p = WindowOriginOnScreen(w);
    return Bounds(p.x, p.y, w->rect.Width(), w->rect.Height());
}

// wp is in window coordinates. A point outside the window's bounds misses even when a shape
// rectangle reaches further. An empty shape means the whole rectangle.
bool ShapeContains(const Window* w, TPoint wp) {
    if (!TRect{0, 0, w->rect.Width(), w->rect.Height()}.Contains(wp)) return false;
    if (w->shape.empty()) return true;
    return std::any_of(w->shape.begin(), w->shape.end(), [wp](const TRect& r) { return r.Contains(wp); });
}

bool GetWindowRect(HWND hwnd, TRect& out) {
    Window* w = FindWindow(hwnd);
    if (!w) return false;
    out = WindowRectOnScreen(w);
    return true;
}

// The client rect always starts at (0,0) and has only the client area's size.
bool GetClientRect(HWND hwnd, TRect& out) {
    Window* w = FindWindow(hwnd);
    if (!w) return false;
    out = TRect{0, 0, w->client.Width(), w->client.Height()};
    return true;
}

// The failure is not reported: for an unknown handle r stays as TRect constructs it.
TRect WindowRect(HWND hwnd) {
    TRect r;
    GetWindowRect(hwnd, r);
    return r;
}

TRect ClientRect(HWND hwnd) {
    TRect r;
    GetClientRect(hwnd, r);
    return r;
}

bool ClientToScreen(HWND hwnd, TPoint& p) {
    Window* w = FindWindow(hwnd);
    if (!w) return false;
    TPoint o = ClientOriginOnScreen(w);
    p = TPoint{p.x + o.x, p.y + o.y};
    return true;
}

bool ScreenToClient(HWND hwnd, TPoint& p) {
    Window* w = FindWindow(hwnd);
    if (!w) return false;
    TPoint o = ClientOriginOnScreen(w);
    p = TPoint{p.x - o.x, p.y - o.y};
    return true;
}

// A null handle stands for the screen, because its origin stays (0,0). With a "from" client origin
// of (100,80) and a "to" origin of (40,30), dx=60 and dy=50, and (5,5) becomes (65,55). An unknown
// handle returns 0 before any point moves.
int MapWindowPoints(HWND from, HWND to, TPoint* points, int count) {
    TPoint a{}, b{};
    if (from && !ClientToScreen(from, a)) return 0;
    if (to && !ClientToScreen(to, b)) return 0;
    int dx = a.x - b.x, dy = a.y - b.y;
    for (int i = 0; i < count; ++i) points[i] = TPoint{points[i].x + dx, points[i].y + dy};
    return static_cast<int>(MAKELPARAM(dx, dy));
}

// Both corners take the same offset, so the rectangle keeps its size.
int MapWindowPoints(HWND from, HWND to, TRect& rect) {
    TPoint p[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    int r = MapWindowPoints(from, to, p, 2);
    rect = TRect{p[0].x, p[0].y, p[1].x, p[1].y};
    return r;
}

// ---- non-client area ----

void RecalcClient(Window* w, WINDOWPOS* pos) {
    // By now the caller has set w->rect to the new bounds. So rgrc[0] and rgrc[1] hold the new
    // rect, and rgrc[2] holds the current client placed at the new origin, in parent coordinates.
    HWND hwnd = w->hwnd;
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = w->rect;
    params.rgrc[1] = w->rect;
    params.rgrc[2] = w->client;
    params.rgrc[2].Offset(w->rect.left, w->rect.top);
    params.lppos = pos;
    // Cleared before asking, so the flag tells only whether the default procedure answered this
    // time.
    w->defaultFrame = false;
    SendMessage(hwnd, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&params));
    // The handler may destroy the window, so it is looked up again before use.
    if (!(w = FindWindow(hwnd))) return;
    // The answer is taken as it is, kept inside the window and never inverted.
    TRect c = params.rgrc[0];
    // Back to window-relative and clamped into the window. With a window of 200x100, an answer of
    // (-5,10,250,5) becomes (0,10,200,10): full width and zero height.
    c.Offset(-w->rect.left, -w->rect.top);
    int W = w->rect.Width(), H = w->rect.Height();
    c.left = std::clamp(c.left, 0, W);
    c.top = std::clamp(c.top, 0, H);
    c.right = std::clamp(c.right, c.left, W);
    c.bottom = std::clamp(c.bottom, c.top, H);
    w->client = c;
}

// ---- z-order ----

void ZOrderInsert(Window* parent, HWND hwnd, HWND insertAfter) {
    auto& c = parent->children;
    // The handle is removed first so it is never listed twice. It also means insertAfter equal to
    // hwnd is not found and falls back to the default place.
    c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    Window* w = FindWindow(hwnd);
    bool topLevel = parent->hwnd == State().desktop;
    // Only top-level windows gain or lose the topmost style. HWND_NOTOPMOST clears it, and the
    // window then goes to the front of the ordinary group.
    if (topLevel && insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (topLevel && insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    // Topmost windows keep the front of the desktop's list.
    auto firstOrdinary = c.begin();
    // For children there is no topmost group, so the boundary is the list's start.
    if (topLevel)
        firstOrdinary = std::find_if(c.begin(), c.end(), [](HWND h) {
            Window* o = FindWindow(h);
            return !o || !(o->exStyle & WS_EX_TOPMOST);
        });
    bool topmost = topLevel && (w->exStyle & WS_EX_TOPMOST);
    // HWND_TOP, HWND_TOPMOST, HWND_NOTOPMOST and an insertAfter that is not found all land at the
    // front of the window's own group.
    auto pos = topmost ? c.begin() : firstOrdinary;
    if (insertAfter == HWND_BOTTOM) {
        pos = topmost ? firstOrdinary : c.end();
    } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
        auto it = std::find(c.begin(), c.end(), insertAfter);
        if (it != c.end()) {
            auto after = it + 1;
            // Never across the topmost boundary.
            pos = topmost ? std::min(after, firstOrdinary) : std::max(after, firstOrdinary);
        }
    }
    c.insert(pos, hwnd);
}

// The desktop's child list, top first, is the order handed to the display.
void RestackTopLevels() {
    WinsysState& s = State();
    Window* desk = FindWindow(s.desktop);
    if (desk && s.backend) s.backend->RestackSurfaces(desk->children);
}

// Menus, drop-downs and hints: asked not to activate, or topmost tool
// popups shown without activation. Dialogs are popups too, and take the
// keyboard like any form.
bool NeverActivates(const Window* w) {
    if (w->exStyle & WS_EX_NOACTIVATE) return true;
    const DWORD floating = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // All three must hold. A topmost tool popup shown with activation can still be activated.
    return (w->style & WS_POPUP) && (w->exStyle & floating) == floating && w->shownNoActivate;
}

namespace {

// What the window takes, for the display to keep to when it sizes the
// window itself. Asked of the window while it shows, as every sizing asks.
void FillSizeLimits(Window*& w, TopLevelInfo& info) {
    static bool asking = false;  // a window that sizes itself while it answers
    // Fixed-size, hidden or untracked windows send no limits. The asking flag turns away a nested
    // call made while the handler sizes the window; that call leaves the limits unset.
    if (!info.sizable || !info.visible || !HasTrackSizes(w) || asking) return;
    const HWND hwnd = w->hwnd;
    asking = true;
    const MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
    asking = false;
    // w is passed by reference, so the caller sees null when the handler destroyed the window.
    if (!(w = FindWindow(hwnd))) return;
    info.leastSize = TSize{std::max(1, mmi.ptMinTrackSize.x), std::max(1, mmi.ptMinTrackSize.y)};
    // The largest size is sent only when both maxima are positive, and it is never below the least
    // size. With a minimum of 300x200 and a maximum of 250x600, the result is 300x600.
    if (mmi.ptMaxTrackSize.x > 0 && mmi.ptMaxTrackSize.y > 0)
        info.largestSize = TSize{std::max(mmi.ptMaxTrackSize.x, info.leastSize.cx),
                                 std::max(mmi.ptMaxTrackSize.y, info.leastSize.cy)};
}

}  // namespace

void SyncTopLevel(Window* w) {
    WinsysState& s = State();
    if (!IsTopLevel(w) || !s.backend) return;
    TopLevelInfo info;
    info.bounds = w->rect;
    info.visible = w->style & WS_VISIBLE;
    info.minimized = w->style & WS_MINIMIZE;
    // A window kept maximized by its own frame reports maximized even without WS_MAXIMIZE.
    info.maximized = (w->style & WS_MAXIMIZE) || w->keptMaximized;
    // An owner is passed on only when it is itself top-level.
    if (Window* o = FindWindow(w->owner); o && IsTopLevel(o)) info.owner = w->owner;
    info.topmost = w->exStyle & WS_EX_TOPMOST;
    info.decorated = w->defaultFrame && (w->style & WS_CAPTION) == WS_CAPTION;
    info.noActivate = NeverActivates(w);
    info.shownInactive = w->shownNoActivate;
    info.toolWindow = w->exStyle & WS_EX_TOOLWINDOW;
    info.sizable = w->style & WS_THICKFRAME;
    info.minimizeBox = w->style & WS_MINIMIZEBOX;
    info.maximizeBox = w->style & WS_MAXIMIZEBOX;
    FillSizeLimits(w, info);
    // FillSizeLimits nulls w if the window went away while it was asked.
    if (!w) return;
    FillLayeredInfo(w, info);
    info.title = w->text;
    info.shape = w->shape;
    info.pixels = w->buffer;
    info.icon = w->iconPixels;
    s.backend->UpdateSurface(w->hwnd, info);
}

// ---- SetWindowPos ----

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // Only the GUI thread may position windows; other threads get false.
    if (!OnGuiThread()) return false;
    WinsysState& s = State();
    Window* w = FindWindow(hwnd);
    if (!w || hwnd == s.desktop || w->messageOnly) return false;

    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    // Values the flags keep are filled with the current ones, so later steps treat wp the same way
    // in every case.
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.Width();
        wp.cy = w->rect.Height();
    } else if (HasTrackSizes(w) && !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
        MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
        if (!(w = FindWindow(hwnd))) return false;
        if (mmi.ptMaxTrackSize.x > 0) wp.cx = std::min(wp.cx, mmi.ptMaxTrackSize.x);
        if (mmi.ptMaxTrackSize.y > 0) wp.cy = std::min(wp.cy, mmi.ptMaxTrackSize.y);
        wp.cx = std::max(wp.cx, mmi.ptMinTrackSize.x);
        wp.cy = std::max(wp.cy, mmi.ptMinTrackSize.y);
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(w = FindWindow(hwnd))) return false;
        // What the handler changed holds, flags included.
        if (wp.flags & SWP_NOMOVE) {
            wp.x = w->rect.left;
            wp.y = w->rect.top;
        }
        if (wp.flags & SWP_NOSIZE) {
            wp.cx = w->rect.Width();
            wp.cy = w->rect.Height();
        }
    }
    // From here the flags the handler left are the ones obeyed.
    flags = wp.flags;
    // The handler cannot redirect the change to another window.
    wp.hwnd = hwnd;

    const TRect oldRect = w->rect;
    // Negative sizes become 0.
    const TRect newRect = Bounds(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
    const bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
    const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    const bool wasVisible = w->style & WS_VISIBLE;
    // Show and hide count only when they change visibility.
    const bool show = (flags & SWP_SHOWWINDOW) && !wasVisible;
    const bool hide = (flags & SWP_HIDEWINDOW) && wasVisible;
    const bool frameChanged = flags & SWP_FRAMECHANGED;
    const bool topLevel = IsTopLevel(w);
    const TRect oldClient = w->client;

    // A visible child's old area is marked for repaint in its parent before its rect changes,
    // unless NOREDRAW is given.
    if (wasVisible && !topLevel && (moved || sized || hide || !(flags & SWP_NOZORDER)) &&
        !(flags & SWP_NOREDRAW))
        InvalidateParentArea(w, oldRect);

    // Set before RecalcClient, which reads w->rect as the new bounds.
    w->rect = newRect;
    if (sized || frameChanged) {
        RecalcClient(w, &wp);
        if (!(w = FindWindow(hwnd))) return false;
    }
    // hwndInsertAfter may have been changed by the WM_WINDOWPOSCHANGING handler.
    if (!(flags & SWP_NOZORDER)) {
        Window* p = FindWindow(w->parent);
        if (p) ZOrderInsert(p, hwnd, wp.hwndInsertAfter);
        if (topLevel) RaiseOwnedAbove(w);
    }
    if (show) {
        w->style |= WS_VISIBLE;
        w->shownNoActivate = flags & SWP_NOACTIVATE;
    }
    if (hide) w->style &= ~WS_VISIBLE;

    if (topLevel) {
        // The back buffer must match the new size before the display is given the whole surface
        // and the new state.
        if (sized) {
            ResizeBackBuffer(w);
            PresentWhole(w);  // the display holds a new surface of the new size
        }
        SyncTopLevel(w);
        if (!(flags & SWP_NOZORDER)) RestackTopLevels();
    }
    bool nowVisible = w->style & WS_VISIBLE;
    bool clientMoved = w->client.left != oldClient.left || w->client.top != oldClient.top;
    // With SWP_NOREDRAW, a size or frame change only flags the frame for WM_NCPAINT.
    if (nowVisible && !(flags & SWP_NOREDRAW)) {
        // Children share their top-level window's buffer: anything that moves
        // them is drawn again where it lands.
        if (show || sized || frameChanged || (!topLevel && (moved || !(flags & SWP_NOZORDER))) || clientMoved)
            InvalidateWhole(w, true);
    } else if (nowVisible && (sized || frameChanged)) {
        w->ncDirty = true;
    }

    if (hide) {
        // Focus, capture and activation leave a hidden window and its descendants.
        if (s.focus == hwnd || IsChild(hwnd, s.focus)) SetFocus(nullptr);
        if (s.capture == hwnd || IsChild(hwnd, s.capture)) ReleaseCapture();
        if (s.active == hwnd) ActivateNextAfter(hwnd);
    }
    // Showing a top-level window activates it unless NOACTIVATE or WS_EX_NOACTIVATE holds. A
    // z-order change on a visible top-level window activates it when NOACTIVATE is not given; this
    // second branch does not check WS_EX_NOACTIVATE.
    if (show && topLevel && !(flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE))
        SetActiveWindow(hwnd);
    else if (!(flags & SWP_NOACTIVATE) && topLevel && !(flags & SWP_NOZORDER) && nowVisible)
        SetActiveWindow(hwnd);
    // Activation may destroy the window. The move has already happened, so true is returned.
    if (!FindWindow(hwnd)) return true;

    if (sized || moved || frameChanged || show || hide || !(flags & SWP_NOZORDER)) MoveWindowDcs();
    // WM_WINDOWPOSCHANGED reports NOSIZE and NOMOVE for whatever did not change, even when the
    // caller asked for it, together with the final bounds.
    if (!sized) wp.flags |= SWP_NOSIZE;
    if (!moved) wp.flags |= SWP_NOMOVE;
    wp.x = newRect.left;
    wp.y = newRect.top;
    wp.cx = newRect.Width();
    wp.cy = newRect.Height();
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return true;
}

// The z-order is kept and nothing is activated. Without repaint, NOREDRAW is passed.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// No SWP_NOACTIVATE is passed, so a visible top-level window is also activated.
bool BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// ---- showing and states ----

void ApplyShowWindow(HWND hwnd, int cmd) {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    const bool topLevel = IsTopLevel(w);
    // Children never activate through this path, and neither does SW_MINIMIZE.
    const UINT noActivate = (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE ||
                             cmd == SW_MINIMIZE || !topLevel)
                                ? SWP_NOACTIVATE
                                : 0;
    switch (cmd) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE: {
            // An already minimized window is left alone, and WM_SIZE is not sent again.
            if (w->style & WS_MINIMIZE) break;
            // Bounds are saved only from the normal state, so maximize-then-minimize keeps the
            // bounds from before maximizing.
            if (!(w->style & WS_MAXIMIZE)) w->restoreRect = w->rect;
            w->restoreToMaximized = w->style & WS_MAXIMIZE;
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
            // SW_MINIMIZE on a hidden window minimizes it but keeps it hidden.
            if (cmd != SW_MINIMIZE || (w->style & WS_VISIBLE)) flags |= SWP_SHOWWINDOW;
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
            if (!(w = FindWindow(hwnd))) return;
            WinsysState& s = State();
            if (s.focus == hwnd || IsChild(hwnd, s.focus)) SetFocus(nullptr);
            if (s.active == hwnd) ActivateNextAfter(hwnd);
            SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        }
        case SW_SHOWMAXIMIZED: {
            // Setting WS_MAXIMIZE before SetWindowPos stops the track-size clamp from shrinking
            // the maximized bounds.
            if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->restoreRect = w->rect;
            w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            TRect r = MaximizedRect(hwnd);
            SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.Width(), r.Height(),
                         SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
            break;
        }
        case SW_RESTORE:
        case SW_SHOWNORMAL: {
            if (w->style & WS_MINIMIZE) {
                w->style &= ~WS_MINIMIZE;
                if (w->restoreToMaximized) {
                    w->restoreToMaximized = false;
                    // With WS_MAXIMIZE set, the recursive maximize does not overwrite restoreRect
                    // with the minimized bounds.
                    w->style |= WS_MAXIMIZE;  // keeps the bounds to restore to
                    ApplyShowWindow(hwnd, SW_SHOWMAXIMIZED);
                    return;
                }
                // An empty restoreRect falls back to the current bounds.
                TRect r = w->restoreRect.IsEmpty() ? w->rect : w->restoreRect;
                SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.Width(), r.Height(),
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
                // SIZE_RESTORED carries the client width and height. It is skipped when the window
                // ended up maximized.
                if (FindWindow(hwnd) && !(IsZoomed(hwnd)))
                    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                                MAKELPARAM(ClientRect(hwnd).Width(), ClientRect(hwnd).Height()));
            } else if (w->style & WS_MAXIMIZE) {
                // WS_MAXIMIZE is cleared first, so the restored bounds pass through the track-size
                // clamp.
                w->style &= ~WS_MAXIMIZE;
                TRect r = w->restoreRect;
                SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.Width(), r.Height(),
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
            } else {
                // A normal window is only shown and raised.
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | noActivate);
            }
            break;
        }
        case SW_HIDE:
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
            break;
        default: {  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
            // Only SW_SHOW on a top-level window raises it. Unlisted commands take this path too.
            UINT z = (cmd == SW_SHOW && topLevel) ? 0 : SWP_NOZORDER;
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | z | noActivate);
            break;
        }
    }
}

// Returns whether the window was visible before. WM_SHOWWINDOW is sent only when visibility
// changes, and SW_MINIMIZE on a hidden window does not change it.
bool ShowWindow(HWND hwnd, int cmd) {
    Window* w = FindWindow(hwnd);
    if (!w || w->messageOnly || hwnd == State().desktop) return false;
    bool wasVisible = w->style & WS_VISIBLE;
    bool willShow = cmd != SW_HIDE && !(cmd == SW_MINIMIZE && !wasVisible);
    if (wasVisible != willShow) {
        SendMessage(hwnd, WM_SHOWWINDOW, willShow ? 1 : 0, 0);
        // A window destroyed by its WM_SHOWWINDOW handler is not shown.
        if (!FindWindow(hwnd)) return wasVisible;
    }
    ApplyShowWindow(hwnd, cmd);
    return wasVisible;
}

// ---- shapes ----

bool SetWindowShape(HWND hwnd, const std::vector<TRect>& shape, bool redraw) {
    Window* w = FindWindow(hwnd);
    if (!w || w->messageOnly) return false;
    bool visible = IsWindowVisible(hwnd);
    // A visible child's old area in the parent is marked for repaint before the shape changes.
    if (visible && redraw && !IsTopLevel(w)) InvalidateParentArea(w, w->rect);
    w->shape.clear();
    // Empty rectangles are dropped. A list of only empty ones leaves the shape empty, which means
    // the whole rectangle.
    for (const TRect& r : shape)
        if (!r.IsEmpty()) w->shape.push_back(r);
    // The display gets the new shape, and held DCs follow it.
    if (IsTopLevel(w)) SyncTopLevel(w);
    MoveWindowDcs();
    if (visible && redraw) InvalidateWhole(w, true);
    return true;
}

bool GetWindowShape(HWND hwnd, std::vector<TRect>& shape) {
    Window* w = FindWindow(hwnd);
    if (!w) return false;
    shape = w->shape;
    return true;
}

// ---- finding windows ----

HWND ChildWindowFromPoint(HWND parent, TPoint client) {
    // client is in the parent's client coordinates. Children are top first, so the first visible
    // hit is the highest. With no hit, the parent itself is returned only if the point lies in its
    // client area.
    Window* p = FindWindow(parent);
    if (!p) return nullptr;
    for (HWND h : p->children) {
        Window* c = FindWindow(h);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        if (ShapeContains(c, TPoint{client.x - c->rect.left, client.y - c->rect.top})) return h;
    }
    TRect cr{0, 0, p->client.Width(), p->client.Height()};
    return cr.Contains(client) ? parent : nullptr;
}

// Top-level rects are used as screen positions. Hidden and minimized windows are skipped. A point
// over no top-level window gives null, not the desktop.
HWND WindowFromPoint(TPoint screen) {
    WinsysState& s = State();
    Window* desk = FindWindow(s.desktop);
    for (HWND h : desk->children) {
        Window* w = FindWindow(h);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
        if (!ShapeContains(w, TPoint{screen.x - w->rect.left, screen.y - w->rect.top})) continue;
        // Descend into the deepest visible child under the point.
        for (;;) {
            TPoint o = ClientOriginOnScreen(w);
            TPoint c{screen.x - o.x, screen.y - o.y};
            Window* next = nullptr;
            for (HWND ch : w->children) {
                Window* cw = FindWindow(ch);
                // A child counts only where the point also lies in its parent's client area, so
                // children are clipped to their parent's client area.
                if (cw && (cw->style & WS_VISIBLE) &&
                    ShapeContains(cw, TPoint{c.x - cw->rect.left, c.y - cw->rect.top}) &&
                    TRect{0, 0, w->client.Width(), w->client.Height()}.Contains(c)) {
                    next = cw;
                    break;
                }
            }
            if (!next) return w->hwnd;
            w = next;
        }
    }
    return nullptr;
}

}  // namespace tarvel
