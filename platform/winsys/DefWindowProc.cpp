// Default processing of messages, the default frame of windows that do not
// draw their own, and the move/size loop.

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/winsys/InputApi.h"
#include "platform/winsys/MessageApi.h"
#include "platform/winsys/PaintApi.h"
#include "platform/winsys/SystemApi.h"
#include "platform/winsys/WindowApi.h"
#include "platform/winsys/WinsysState.h"

namespace tarvel {

namespace {

// A top-level window with a caption is framed by the display's window
// manager, so its whole rectangle is client area. With no manager running
// nothing would frame it: the window system draws the frame itself, as it
// does for any other window.
bool FramedByDisplay(const Window* w) {
    // WS_CAPTION is two bits (border and dialog frame), and both must be set, so a window with
    // only one of them counts as uncaptioned here.
    return IsTopLevel(w) && (w->style & WS_CAPTION) == WS_CAPTION && State().displayFrames;
}

// The outer border of the default frame, edges inside it not counted.
int FrameBorder(const Window* w) {
    // The first style that matches wins: WS_THICKFRAME|WS_BORDER gives SM_CXFRAME, and a plain
    // WS_BORDER gives SM_CXBORDER.
    if (w->style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (w->style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

int CaptionHeight(const Window* w) {
    if ((w->style & WS_CAPTION) != WS_CAPTION) return 0;
    return GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// Borders of the default frame.
TRect DefaultFrameInsets(const Window* w) {
    // With the display framing the window there are no insets and the whole window is client.
    // Otherwise the client and static edges add to the border on all four sides, and the caption
    // height is added on top only.
    if (FramedByDisplay(w)) return TRect{};
    int b = FrameBorder(w);
    if (w->exStyle & WS_EX_CLIENTEDGE) b += GetSystemMetrics(SM_CXEDGE);
    if (w->exStyle & WS_EX_STATICEDGE) b += GetSystemMetrics(SM_CXBORDER);
    return TRect{b, b + CaptionHeight(w), b, b};
}

// The caption's close button, window coordinates; empty for a window with
// no system menu, and where the display frames the window.
TRect CloseButtonRect(const Window* w) {
    // For a 200-wide window with border 4 and a caption-button width metric of 18, right = 200 - 4
    // - 2 = 194 and left = 194 - 16 = 178. The button starts 2 below the border and ends 3 above
    // the caption's bottom.
    if (!(w->style & WS_SYSMENU) || CaptionHeight(w) == 0 || FramedByDisplay(w)) return TRect{};
    const int b = FrameBorder(w);
    const int width = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CXSMSIZE : SM_CXSIZE) - 2;
    const int right = w->rect.Width() - b - 2;
    return TRect{right - width, b + 2, right, b + CaptionHeight(w) - 3};
}

HWND Root(HWND hwnd) {
    // Falls back to the window itself when it has no root, so Alt+F4 and the keyboard menu always
    // have a target.
    HWND root = GetAncestor(hwnd, GA_ROOT);
    return root ? root : hwnd;
}

// Works in coordinates relative to the window's screen rectangle. The client test comes first, so
// the frame tests only ever see points outside the client, and a display-framed window, whose
// insets are zero, is all client.
LRESULT NcHitTest(Window* w, TPoint screen) {
    TRect wr = WindowRectOnScreen(w);
    if (!wr.Contains(screen)) return HTNOWHERE;
    TPoint p{screen.x - wr.left, screen.y - wr.top};
    if (w->client.Contains(p)) return HTCLIENT;
    TRect in = DefaultFrameInsets(w);
    int W = wr.Width(), H = wr.Height();
    if (w->style & WS_THICKFRAME) {
        // With a sizing frame, each corner zone reaches SM_CXFRAME + SM_CYSIZE along both sides,
        // so a point on the top band near the left end is HTTOPLEFT rather than HTTOP.
        int corner = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYSIZE);
        bool left = p.x < in.left, right = p.x >= W - in.right;
        // The top band uses in.left, the border's thickness, because in.top also holds the
        // caption; the band between them is tested as HTCAPTION below.
        bool top = p.y < in.left, bottom = p.y >= H - in.bottom;
        if (top) return p.x < corner ? HTTOPLEFT : (p.x >= W - corner ? HTTOPRIGHT : HTTOP);
        if (bottom) return p.x < corner ? HTBOTTOMLEFT : (p.x >= W - corner ? HTBOTTOMRIGHT : HTBOTTOM);
        if (left) return p.y < corner ? HTTOPLEFT : (p.y >= H - corner ? HTBOTTOMLEFT : HTLEFT);
        if (right) return p.y < corner ? HTTOPRIGHT : (p.y >= H - corner ? HTBOTTOMRIGHT : HTRIGHT);
    }
    if (CloseButtonRect(w).Contains(p)) return HTCLOSE;
    // Caption: below the top border, above the client inset and between the side borders. Any
    // other non-client point is plain border.
    if (p.y >= in.left && p.y < in.top && p.x >= in.left && p.x < W - in.right) return HTCAPTION;
    return HTBORDER;
}

void PaintDefaultFrame(Window* w) {
    TRect in = DefaultFrameInsets(w);
    // No left or top inset means the display frames the window or it has no frame at all: nothing
    // to draw.
    if (in.left == 0 && in.top == 0) return;
    HDC dc = GetWindowDC(w->hwnd);
    if (!dc) return;
    TRect r{0, 0, w->rect.Width(), w->rect.Height()};
    // Clipping out the client keeps the face colour and the edges off the part the window paints
    // itself.
    ExcludeClipRect(dc, w->client.left, w->client.top, w->client.right, w->client.bottom);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, r, face);
    DeleteObject(face);
    if (w->style & (WS_THICKFRAME | WS_DLGFRAME)) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    } else if (w->style & WS_BORDER) {
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(dc, r, frame);
        DeleteObject(frame);
    }
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        const int b = FrameBorder(w);
        // The caption sits inside the outer border only; the client and static edges, which also
        // widen the insets, lie below it.
        TRect cap{b, b, w->rect.Width() - b, b + CaptionHeight(w)};
        // A child is never the active window: only what it was told (an
        // MDI child by its client) makes its caption active.
        const bool active = w->ncActive;
        HBRUSH fill = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        FillRect(dc, cap, fill);
        DeleteObject(fill);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        TRect close = CloseButtonRect(w);
        // The title stops 2 pixels short of the close button, or of the caption's right end when
        // there is none.
        TRect text{cap.left + 2, cap.top, (close.IsEmpty() ? cap.right : close.left) - 2, cap.bottom};
        NONCLIENTMETRICSW metrics;
        metrics.cbSize = sizeof metrics;
        const bool tool = w->exStyle & WS_EX_TOOLWINDOW;  // as its caption's height
        // When the non-client metrics cannot be read, the title is drawn in whatever font the DC
        // already holds. A font made here is deselected before it is deleted.
        HFONT font = SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                         ? CreateFontIndirectW(tool ? metrics.lfSmCaptionFont : metrics.lfCaptionFont)
                         : HFONT{};
        HGDIOBJ before = font ? SelectObject(dc, font) : HGDIOBJ{};
        DrawTextA(dc, w->text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (font) {
            SelectObject(dc, before);
            DeleteObject(font);
        }
        // Drawn pushed while TrackCloseButton holds ncPushed at HTCLOSE.
        if (!close.IsEmpty())
            DrawFrameControl(dc, &close, DFC_CAPTION,
                             DFCS_CAPTIONCLOSE | (w->ncPushed == HTCLOSE ? unsigned{DFCS_PUSHED} : 0u));
    }
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        // Just inside the outer border, so the edge holds the window's
        // scroll bars as well as its client.
        const int inner = GetSystemMetrics(SM_CXEDGE) + ((w->exStyle & WS_EX_STATICEDGE) ? 1 : 0);
        // With a frame border of 4 and an edge metric of 2, in.left is 6 and the sunken edge
        // starts at 4, right against the outer border.
        TRect e{in.left - inner, in.top - inner, w->rect.Width() - in.right + inner,
                w->rect.Height() - in.bottom + inner};
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    }
    ReleaseDC(w->hwnd, dc);
}

// Opposite edges, and opposite corners, share a cursor; every other hit, the caption included,
// shows the arrow.
int CursorForHit(int hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT: return IDC_SIZEWE;
        case HTTOP:
        case HTBOTTOM: return IDC_SIZENS;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return IDC_SIZENWSE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: return IDC_SIZENESW;
    }
    return IDC_ARROW;
}

// Lost doubles as the loop's running value: the loop runs while `end` is Lost, so leaving with
// Lost means the capture moved, the window went, or WM_QUIT came.
enum class TrackEnd { Released, Cancelled, Lost };

// Holds the pointer for `hwnd` until the left button is let go, Escape is
// pressed or the capture goes elsewhere. Each move and the release reach
// `follow` in screen coordinates; other pointer messages and keys are
// swallowed, the rest dispatched, so windows go on painting meanwhile.
template <class Follow>
TrackEnd TrackPointer(HWND hwnd, Follow&& follow) {
    SetCapture(hwnd);
    TrackEnd end = TrackEnd::Lost;
    while (end == TrackEnd::Lost && GetCapture() == hwnd && IsWindow(hwnd)) {
        MSG m;
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // WM_QUIT is posted again so the application's own message loop still receives it and
            // ends.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.hwnd == hwnd && (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP)) {
            // lParam is in client coordinates and is turned to screen coordinates before `follow`
            // sees it; moves for other windows fall to the input filter below.
            TPoint p = PointFromLParam(m.lParam);
            ClientToScreen(hwnd, p);
            follow(p);
            if (m.message == WM_LBUTTONUP) end = TrackEnd::Released;
        } else if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            end = TrackEnd::Cancelled;
        } else if ((m.message < WM_KEYFIRST || m.message > WM_KEYLAST) &&
                   (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST)) {
            DispatchMessage(&m);
        }
    }
    // Released only while still held here, so a capture another window took meanwhile stays with
    // it.
    if (GetCapture() == hwnd) ReleaseCapture();
    return end;
}

// A press on the caption's close button: the button shows pushed while the
// pointer stays on it, and the window closes when the press is let go there.
void TrackCloseButton(HWND hwnd) {
    // The window is looked up anew on each call, since it may be destroyed inside the loop. The
    // repaint flag is set only when the pushed state changes and the window is visible.
    auto push = [hwnd](bool on) {
        Window* w = FindWindow(hwnd);
        if (!w || (w->ncPushed == HTCLOSE) == on) return;
        w->ncPushed = on ? HTCLOSE : 0;
        if (IsWindowVisible(hwnd)) w->ncDirty = true;
    };
    bool on = true;
    push(true);
    const TrackEnd end = TrackPointer(hwnd, [&](TPoint screen) {
        const Window* w = FindWindow(hwnd);
        const TRect wr = w ? WindowRectOnScreen(w) : TRect{};
        // Each move tests the pointer against the button again: leaving it shows the button
        // raised, and coming back shows it pushed.
        on = w && CloseButtonRect(w).Contains(TPoint{screen.x - wr.left, screen.y - wr.top});
        push(on);
    });
    push(false);
    // The close is sent only for a release over the button; Escape, a lost capture or a destroyed
    // window closes nothing.
    if (end == TrackEnd::Released && on && IsWindow(hwnd)) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The close button the window system draws tracks a press on it itself,
// the second of a double click too, and takes its release: no later
// release may act on that press.
bool TookOwnCloseButton(Window* w, int hit) {
    // Clearing ncPressed leaves the WM_NCLBUTTONUP that follows with no matching press, so
    // SC_CLOSE is not sent a second time. A display-framed window, or one without a system menu,
    // has no such button and the press goes on as usual.
    if (hit != HTCLOSE || CloseButtonRect(w).IsEmpty()) return false;
    w->ncPressed = 0;
    TrackCloseButton(w->hwnd);
    return true;
}

LRESULT SysCommand(HWND hwnd, WPARAM cmd, LPARAM lParam) {
    // The low four bits carry extra data (the edge for SC_SIZE, HTCAPTION for SC_MOVE), so only
    // the command is compared. RunMoveSizeLoop gets the whole value and lParam's screen point.
    switch (cmd & 0xFFF0) {
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MOVE:
        case SC_SIZE: RunMoveSizeLoop(hwnd, cmd, PointFromLParam(lParam)); break;
        default: break;  // SC_KEYMENU, SC_MOUSEMENU, SC_CONTEXTHELP: there is no system menu of our own
    }
    return 0;
}

}  // namespace

void PutOwnFrameAround(Window* w) {
    // Only captioned top-level windows that use the default frame. Insets of zero mean the display
    // frames the window, and then it keeps its size.
    if (!IsTopLevel(w) || !w->defaultFrame || (w->style & WS_CAPTION) != WS_CAPTION) return;
    const TRect in = DefaultFrameInsets(w);
    if (in.left == 0 && in.top == 0) return;
    // The window grows outward by the insets so the client keeps its size: insets 4, 24, 4, 4 on a
    // 300x200 rectangle give 308x228 with the same top-left.
    w->rect.right += in.left + in.right;
    w->rect.bottom += in.top + in.bottom;
    RecalcClient(w, nullptr);
}

// The client areas are taken in screen coordinates before displayFrames flips, since
// DefaultFrameInsets reads that flag. Each window is then rebuilt around its client with the new
// insets. A client at (100,100)-(400,300), when the display stops framing with insets 4, 24, 4, 4,
// gives the window position (96,76) and size 308x228.
void FollowDisplayFraming(bool frames) {
    WinsysState& s = State();
    if (s.displayFrames == frames) return;
    Window* desktop = FindWindow(s.desktop);
    if (!desktop) return;
    // Each window the change concerns keeps its client area where it is on
    // the screen: the frame comes off or goes on around it, as a manager's.
    std::vector<std::pair<HWND, TRect>> framed;
    for (HWND h : desktop->children) {
        const Window* w = FindWindow(h);
        // Only the desktop's own children, which use the default frame and have a full caption,
        // are concerned.
        if (!w || !w->defaultFrame || (w->style & WS_CAPTION) != WS_CAPTION) continue;
        TRect client = w->client;
        client.Offset(w->rect.left, w->rect.top);
        framed.emplace_back(h, client);
    }
    s.displayFrames = frames;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    for (const auto& [h, client] : framed) {
        const Window* w = FindWindow(h);
        if (!w) continue;
        // A maximized or minimized window is told only that its frame changed, with no move or
        // size.
        if (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
            SetWindowPos(h, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
            continue;
        }
        const TRect in = DefaultFrameInsets(w);
        SetWindowPos(h, nullptr, client.left - in.left, client.top - in.top,
                     client.Width() + in.left + in.right, client.Height() + in.top + in.bottom, flags);
    }
}

void DefaultNcCalcSize(Window* w, NCCALCSIZE_PARAMS* params) {
    // Marks the window as using the default frame, which PutOwnFrameAround and
    // FollowDisplayFraming test.
    w->defaultFrame = true;
    TRect in = DefaultFrameInsets(w);
    TRect& r = params->rgrc[0];
    // The clamps keep a rectangle too small for its frame from turning inside out: (0,0,10,10)
    // with insets 4, 24, 4, 4 gives (4,24,6,24), 2 wide and 0 tall.
    r = TRect{r.left + in.left, r.top + in.top, std::max(r.left + in.left, r.right - in.right),
              std::max(r.top + in.top, r.bottom - in.bottom)};
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    switch (msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (cs) w->text = cs->lpszName;
            return 1;
        }
        case WM_NCCALCSIZE:
            if (lParam) DefaultNcCalcSize(w, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            return 0;
        case WM_NCHITTEST: return NcHitTest(w, PointFromLParam(lParam));
        case WM_NCPAINT: PaintDefaultFrame(w); return 0;
        case WM_NCACTIVATE:
            w->ncActive = wParam != 0;
            if (IsWindowVisible(hwnd)) w->ncDirty = true;
            return 1;
        case WM_ACTIVATE:
            // On activation that is not of a minimized window, the keyboard goes to the window
            // unless it already lies with the window or one of its children.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                HWND focus = GetFocus();
                if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
            }
            return 0;
        case WM_MOUSEACTIVATE:
            if (w->style & WS_CHILD) {
                // A child's parent answers first; a nonzero answer stands, and otherwise the
                // window is activated.
                if (LRESULT r = SendMessage(w->parent, msg, wParam, lParam)) return r;
            }
            return MA_ACTIVATE;
        case WM_SETCURSOR: {
            if (w->style & WS_CHILD) {
                if (SendMessage(w->parent, msg, wParam, lParam)) return 1;
                // The parent's handler may have destroyed the window, so it is looked up again
                // before use.
                if (!(w = FindWindow(hwnd))) return 0;
            }
            // The hit code is sign-extended so negative codes stay negative. In the client area
            // the class cursor applies, and a class without one answers 0, setting no cursor.
            int hit = static_cast<int16_t>(LOWORD(lParam));
            if (hit == HTCLIENT) {
                if (!w->cls || !w->cls->wc.hCursor) return 0;
                SetCursor(w->cls->wc.hCursor);
                return 1;
            }
            SetCursor(LoadCursor(CursorForHit(hit)));
            return 1;
        }
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            // A null text is stored as empty. A top-level window's new title reaches the display
            // through SyncTopLevel, and a visible captioned frame is marked to repaint.
            w->text = text ? text : "";
            if (IsTopLevel(w)) SyncTopLevel(w);
            if ((w->style & WS_CAPTION) == WS_CAPTION && IsWindowVisible(hwnd)) w->ncDirty = true;
            return 1;
        }
        case WM_GETTEXT: {
            char* buf = reinterpret_cast<char*>(lParam);
            if (!buf || wParam == 0) return 0;
            // At most wParam - 1 bytes are copied, and the buffer always ends in a zero: a 5-byte
            // buffer and the text "Hello!" get "Hell", answering 4.
            size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
            std::memcpy(buf, w->text.data(), n);
            buf[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_SETICON: {
            // A nonzero wParam selects the big icon's slot and zero the small one; the icon it
            // replaces is answered. A top-level window's task-bar pixels are rebuilt.
            size_t which = wParam ? 1 : 0;
            LPARAM old = w->icons[which];
            w->icons[which] = lParam;
            if ((w->style & WS_CAPTION) == WS_CAPTION && IsWindowVisible(hwnd)) w->ncDirty = true;
            if (IsTopLevel(w)) {
                w->iconPixels = IconPixelsOf(w);
                SyncTopLevel(w);
            }
            return old;
        }
        case WM_GETICON: return w->icons[wParam ? 1 : 0];
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_QUERYENDSESSION: return 1;
        case WM_PAINT:
            // With a DC in wParam nothing is done; otherwise an empty BeginPaint/EndPaint pair
            // takes the paint without drawing.
            if (!wParam) {
                PAINTSTRUCT ps;
                BeginPaint(hwnd, &ps);
                EndPaint(hwnd, &ps);
            }
            return 0;
        case WM_PRINT: DefaultPrint(hwnd, DcFromWParam(wParam), lParam); return 0;
        case WM_PRINTCLIENT:
            // Forwarded as WM_PAINT with the DC in wParam, so the window's own painting code draws
            // into it; the WM_PAINT case above does nothing with a DC.
            if (wParam) SendMessage(hwnd, WM_PAINT, wParam, 0);
            return 0;
        case WM_SETREDRAW: SetRedraw(w, wParam != 0); return 0;
        case WM_ERASEBKGND: {
            // A negative class colour, or no DC, means no erase and an answer of 0.
            if (!w->cls || w->cls->wc.backgroundColor < 0 || !wParam) return 0;
            HBRUSH brush = CreateSolidBrush(GetSysColor(w->cls->wc.backgroundColor));
            FillRect(DcFromWParam(wParam), ClientRect(hwnd), brush);
            DeleteObject(brush);
            return 1;
        }
        case WM_WINDOWPOSCHANGED: {
            auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!wp) return 0;
            // WM_MOVE gets the client's top-left: the window's origin plus the client's offset in
            // it.
            if (!(wp->flags & SWP_NOMOVE))
                SendMessage(hwnd, WM_MOVE, 0,
                            MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
            // A frame change can change the client without the window changing size, so it also
            // brings WM_SIZE. The window is looked up again because WM_MOVE's handler may have
            // destroyed it.
            if (!(wp->flags & SWP_NOSIZE) || (wp->flags & SWP_FRAMECHANGED)) {
                if (!(w = FindWindow(hwnd))) return 0;
                WPARAM kind = (w->style & WS_MAXIMIZE)   ? SIZE_MAXIMIZED
                              : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                                         : SIZE_RESTORED;
                SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(w->client.Width(), w->client.Height()));
            }
            return 0;
        }
        case WM_SYSCOMMAND: return SysCommand(hwnd, wParam, lParam);
        case WM_NCLBUTTONDOWN: {
            int hit = static_cast<int>(wParam);
            // The press is remembered so WM_NCLBUTTONUP acts only on a release over the same part.
            w->ncPressed = hit;
            if (TookOwnCloseButton(w, hit)) return 0;
            // HTLEFT maps to 1 and HTBOTTOMRIGHT to 8 in the low bits. HTTOPLEFT, for example,
            // maps to 4, which RunMoveSizeLoop reads as moving the left and top edges.
            if (hit == HTCAPTION)
                SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
                SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(hit - HTLEFT + 1), lParam);
            return 0;
        }
        case WM_NCLBUTTONDBLCLK: {
            int hit = static_cast<int>(wParam);
            // On a caption button the second press is a press like the first.
            w->ncPressed = hit;
            if (TookOwnCloseButton(w, hit)) return 0;
            // A double click on the caption toggles maximized only for a window with a maximize
            // box; one on the system-menu area closes it.
            if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
                SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            else if (hit == HTSYSMENU)
                SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            return 0;
        }
        case WM_NCLBUTTONUP: {
            // A button acts when released where it was pressed, and only on a
            // press this procedure took: one a frame took is that frame's.
            int hit = static_cast<int>(wParam);
            // ncPressed is cleared on every release, matching or not. A press on HTMINBUTTON
            // released over HTCAPTION does nothing, and it cannot act on a later release either.
            const int pressed = std::exchange(w->ncPressed, 0);
            if (hit != pressed) return 0;
            if (hit == HTCLOSE)
                SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            else if (hit == HTMINBUTTON)
                SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
            else if (hit == HTMAXBUTTON)
                SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            return 0;
        }
        case WM_RBUTTONUP: {
            TPoint p = PointFromLParam(lParam);
            ClientToScreen(hwnd, p);
            // A right-button release asks for a context menu at the screen point.
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), PointToLParam(p));
            return 0;
        }
        case WM_CONTEXTMENU:
        case WM_MOUSEWHEEL:
            // Context-menu and wheel messages climb from child to parent until a top-level window,
            // where they end with 0.
            if (w->style & WS_CHILD) return SendMessage(w->parent, msg, wParam, lParam);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the root window from any of its children.
            if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT)) {
                State().altAlone = false;  // a form that stays open gets no menu when Alt is let go
                SendMessage(Root(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
                return 0;
            }
            // Only a first press of Alt, not a repeat, arms the keyboard menu; any other system
            // key disarms it, and so does an ordinary key below.
            State().altAlone = wParam == VK_MENU && !(lParam & KF_REPEAT_BIT);
            return 0;
        case WM_KEYDOWN: State().altAlone = false; return 0;
        case WM_SYSKEYUP:
        case WM_KEYUP:
            // Alt pressed and released alone, or F10: the keyboard menu.
            if ((wParam == VK_MENU && State().altAlone) || wParam == VK_F10) {
                State().altAlone = false;
                SendMessage(Root(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            return 0;
        case WM_SYSCHAR:
            State().altAlone = false;
            SendMessage(Root(hwnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
            return 0;
        case WM_IME_COMPOSITION:
            // A window that does not read the result gets it as typed characters.
            if (lParam & GCS_RESULTSTR) {
                // The result is read from the state only for the window the input method
                // addresses; any other window gets nothing. Each UTF-16 unit goes as its own
                // WM_CHAR, a surrogate pair as two, with lParam 1.
                const std::u16string result =
                    State().imeWindow == hwnd ? State().imeResult : std::u16string();
                for (char16_t c : result) SendMessage(hwnd, WM_CHAR, c, 1);
            }
            return 0;
    }
    return 0;
}

// ---- the move/size loop ----

void RunMoveSizeLoop(HWND hwnd, WPARAM command, TPoint screen) {
    Window* w = FindWindow(hwnd);
    // A maximized or minimized window is neither moved nor sized.
    if (!w || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
    const bool move = (command & 0xFFF0) == SC_MOVE;
    // The edge numbering is the one WM_NCLBUTTONDOWN builds from the hit code.
    const int edge = static_cast<int>(command & 0x0F);  // 1 left ... 8 bottom-right
    const bool left = edge == 1 || edge == 4 || edge == 7;
    const bool right = edge == 2 || edge == 5 || edge == 8;
    const bool top = edge == 3 || edge == 4 || edge == 5;
    const bool bottom = edge == 6 || edge == 7 || edge == 8;
    // Every step is computed from this start rectangle and the press point, so steps do not
    // accumulate and dragging back restores the start exactly.
    const TRect start = w->rect;
    MINMAXINFO mmi = QueryMinMaxInfo(hwnd);

    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    const TrackEnd end = TrackPointer(hwnd, [&](TPoint p) {
        const int dx = p.x - screen.x, dy = p.y - screen.y;
        TRect r = start;
        if (move) {
            r.Offset(dx, dy);
        } else {
            // A dragged edge stays at least the least tracking size from the opposite one. With a
            // least width of 100 and a start of 0..300, dragging the left edge by +250 gives left
            // = min(250, 200) = 200.
            if (left) r.left = std::min(start.left + dx, start.right - mmi.ptMinTrackSize.x);
            if (right) r.right = std::max(start.right + dx, start.left + mmi.ptMinTrackSize.x);
            if (top) r.top = std::min(start.top + dy, start.bottom - mmi.ptMinTrackSize.y);
            if (bottom) r.bottom = std::max(start.bottom + dy, start.top + mmi.ptMinTrackSize.y);
        }
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    });
    // Escape puts the window back where it started; a lost capture leaves it where the last move
    // put it.
    if (end == TrackEnd::Cancelled && IsWindow(hwnd))
        SetWindowPos(hwnd, nullptr, start.left, start.top, start.Width(), start.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // WM_EXITSIZEMOVE closes the pair opened by WM_ENTERSIZEMOVE whenever the window still exists.
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace tarvel
