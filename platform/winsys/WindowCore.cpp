// Window handles, classes, procedures, creation and destruction, the tree.

#include <algorithm>
#include <cstring>

#include "platform/base/Strings.h"
#include "platform/winsys/GuiTasks.h"
#include "platform/winsys/InputApi.h"
#include "platform/winsys/MessageApi.h"
#include "platform/winsys/SystemApi.h"
#include "platform/winsys/WindowApi.h"
#include "platform/winsys/WinsysState.h"

namespace tarvel {

namespace {

// The whole window system lives behind this one owner. InitWindowSystem fills it and
// ShutdownWindowSystem resets it, so HasState is the test to make before any call to State().
std::unique_ptr<WinsysState>& StatePtr() {
    static std::unique_ptr<WinsysState> state;
    return state;
}

// Live procedure handles, kept apart from the shared owners so that a handle
// read back from a window can be checked before it is called.
std::unordered_map<WindowProcedure*, WindowProcedure*>& ProcRegistry() {
    // ~WindowProcedure erases its own entry, so a find here succeeds only while the object still
    // exists. That lets a raw WNDPROC read back from a window or class be checked before it is
    // called.
    static std::unordered_map<WindowProcedure*, WindowProcedure*> registry;
    return registry;
}

// Holds the owning references that MakeWindowProc hands out until FreeWindowProc drops them.
// Windows and classes hold shares of their own, so a procedure dies only when this entry and every
// user are gone.
std::unordered_map<WindowProcedure*, std::shared_ptr<WindowProcedure>>& KeptProcs() {
    static std::unordered_map<WindowProcedure*, std::shared_ptr<WindowProcedure>> kept;
    return kept;
}

// InitWindowSystem registers this class with no procedure, so its windows answer through
// DefWindowProc until AllocateMessageWindow installs one.
const char* const kMessageWindowClass = "TarvelMessageWindow";

// Handles are a counter stepped by 4 and never reused, so a destroyed window's handle cannot come
// to name a later window. From nextHandle n the new handle is n + 4.
HWND NewHandle() {
    WinsysState& s = State();
    s.nextHandle += 4;
    return reinterpret_cast<HWND>(s.nextHandle);
}

// Messages are delivered through this so that a procedure replaced during
// its own call stays alive until it returns.
LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The shared copy keeps the procedure alive even if the call replaces it or destroys the
    // window. The handle is read beforehand for the same reason: w may be freed during fn.
    std::shared_ptr<WindowProcedure> proc = w->proc;
    HWND hwnd = w->hwnd;
    // A class registered without a procedure leaves its windows with none; they get default
    // handling.
    if (!proc) return DefWindowProc(hwnd, msg, wParam, lParam);
    return proc->fn(hwnd, msg, wParam, lParam);
}

// Only the parent's child list is edited; w->parent is left for the caller to set or drop. If the
// parent no longer exists, nothing changes.
void RemoveFromParent(Window* w) {
    if (Window* p = FindWindow(w->parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
    }
}

// WM_DESTROY goes top-down, the parent before its children. The child list is copied because a
// handler may destroy or reparent children. A handler that destroys this window ends the walk
// here.
void SendDestroyMessages(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    w = FindWindow(hwnd);
    if (!w) return;
    std::vector<HWND> children = w->children;
    for (HWND c : children) SendDestroyMessages(c);
}

// Teardown runs bottom-up: children first, then WM_NCDESTROY to this window, then its input, DC,
// timer, tray and queued-message records, its surface and its back buffer. The map entry goes
// last. The lookup after WM_NCDESTROY covers a handler that already removed the window.
void FreeWindowTree(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    std::vector<HWND> children = w->children;
    for (HWND c : children) FreeWindowTree(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    w = FindWindow(hwnd);
    if (!w) return;
    WinsysState& s = State();
    ForgetWindowInput(hwnd);
    ForgetWindowDcs(hwnd);
    KillWindowTimers(hwnd);
    RemoveTrayIconsOf(hwnd);
    DropMessagesFor(hwnd);
    // Only top-level windows own a display surface and share the back buffer.
    if (IsTopLevel(w) && s.backend) s.backend->DestroySurface(hwnd);
    if (IsTopLevel(w)) LeaveBackBuffer(w);
    RemoveFromParent(w);
    // Erasing the unique_ptr destroys the Window, so w dangles from here on.
    s.windows.erase(hwnd);
}

// Every class lookup goes through this upper-cased key, so "Button" and "BUTTON" name the same
// class.
std::string ClassKey(const std::string& name) { return UpperCase(name); }

// CW_USEDEFAULT in x chooses the position and overrides y; in cx it chooses the size and overrides
// cy. A top-level window goes to (40, 40) with half the work area, so 1920x1040 gives 960x520. A
// child gets (0, 0) and zero size.
TRect DefaultBounds(int x, int y, int cx, int cy, bool topLevel) {
    if (topLevel && x == CW_USEDEFAULT) {
        x = 40;
        y = 40;
    } else if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (topLevel && cx == CW_USEDEFAULT) {
        TRect work = State().backend->WorkArea();
        cx = work.Width() / 2;
        cy = work.Height() / 2;
    } else if (cx == CW_USEDEFAULT) {
        cx = cy = 0;
    }
    // Negative sizes become 0, so the rectangle is never inverted.
    return Bounds(x, y, std::max(0, cx), std::max(0, cy));
}

}  // namespace

// ---- state ----

WinsysState& State() { return *StatePtr(); }
bool HasState() { return StatePtr() != nullptr; }
// False before initialisation and on every other thread. SendMessage, CreateWindowEx and
// DestroyWindow refuse work in that case.
bool OnGuiThread() { return HasState() && std::this_thread::get_id() == State().guiThread; }

// Null handles, unknown handles and calls before initialisation all answer null. The pointer stays
// valid only until the window is erased, which is why callers look it up again after each message
// they send.
Window* FindWindow(HWND hwnd) {
    if (!HasState() || !hwnd) return nullptr;
    auto& map = State().windows;
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second.get();
}

// Walks up the parents to the first top-level window. It answers null when the chain ends without
// one: a window has no parent, or a parent handle no longer names a window.
Window* TopLevelOf(Window* w) {
    while (w && !IsTopLevel(w)) {
        if (!w->parent) return nullptr;
        w = FindWindow(w->parent);
    }
    return w;
}

// Initialising again first shuts the running system down. The lock guards only the swap of the
// state pointer. After that the desktop entry is made, then the message-window and MDI client
// classes are registered.
void InitWindowSystem(std::unique_ptr<DisplayBackend> backend) {
    if (HasState()) ShutdownWindowSystem();
    std::unique_lock<std::mutex> lock(WindowSystemLifeLock());
    StatePtr() = std::make_unique<WinsysState>();
    lock.unlock();
    WinsysState& s = State();
    s.backend = std::move(backend);
    s.guiThread = std::this_thread::get_id();
    s.cursor = LoadCursor(IDC_ARROW);
    s.displayFrames = s.backend->FramesWindows();

    // The desktop is a window entry of its own covering the screen, and top-level windows are its
    // children. SendMessage, IsWindow and DestroyWindow all refuse it.
    auto desktop = std::make_unique<Window>();
    desktop->hwnd = NewHandle();
    desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
    desktop->rect = s.backend->ScreenRect();
    desktop->client = TRect{0, 0, desktop->rect.Width(), desktop->rect.Height()};
    s.desktop = desktop->hwnd;
    s.windows.emplace(desktop->hwnd, std::move(desktop));

    WNDCLASS message;
    message.lpszClassName = kMessageWindowClass;
    RegisterClass(message);
    RegisterMdiClientClass();
}

// Only roots are destroyed: the desktop's direct children and message-only windows. DestroyWindow
// takes their children and owned windows with them. Handles are gathered first because destruction
// erases from s.windows. A root already gone with its owner just fails in DestroyWindow.
void ShutdownWindowSystem() {
    if (!HasState()) return;
    WinsysState& s = State();
    std::vector<HWND> all;
    for (auto& [h, w] : s.windows)
        if (h != s.desktop && (w->parent == s.desktop || w->messageOnly)) all.push_back(h);
    for (HWND h : all) DestroyWindow(h);
    std::lock_guard<std::mutex> lock(WindowSystemLifeLock());
    StatePtr().reset();
    DropGuiTasks();
}

DisplayBackend* CurrentBackend() { return HasState() ? State().backend.get() : nullptr; }

// ---- procedures ----

WindowProcedure::~WindowProcedure() { ProcRegistry().erase(this); }

// A null or unregistered handle answers null. Otherwise shared_from_this yields a new owner; this
// works because MakeWindowProc creates every procedure inside a shared_ptr.
std::shared_ptr<WindowProcedure> ShareWindowProc(WNDPROC proc) {
    auto& reg = ProcRegistry();
    auto it = reg.find(proc);
    if (it == reg.end()) return nullptr;
    return it->second->shared_from_this();
}

// The registry entry makes the handle checkable, and the kept entry makes it live until
// FreeWindowProc. After that it lives while any window or class shares it.
WNDPROC MakeWindowProc(WindowProcFn fn) {
    auto proc = std::make_shared<WindowProcedure>();
    proc->fn = std::move(fn);
    ProcRegistry()[proc.get()] = proc.get();
    KeptProcs()[proc.get()] = proc;
    return proc.get();
}

// Drops only the kept reference. With no window or class sharing the procedure, the object and its
// registry entry go at once. An unknown handle does nothing.
void FreeWindowProc(WNDPROC proc) { KeptProcs().erase(proc); }

// Unlike CallProc, this looks the raw handle up first, so a handle saved from SetWindowProc whose
// procedure has since died is never called.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<WindowProcedure> p = ShareWindowProc(proc);
    if (!p) return DefWindowProc(hwnd, msg, wParam, lParam);
    return p->fn(hwnd, msg, wParam, lParam);
}

// Delivery is synchronous. It answers 0 off the GUI thread, for unknown handles and for the
// desktop, so a 0 cannot be told apart from a handler's own 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!OnGuiThread()) return 0;
    Window* w = FindWindow(hwnd);
    if (!w || hwnd == State().desktop) return 0;
    return CallProc(w, msg, wParam, lParam);
}

// ---- classes ----

bool RegisterClass(const WNDCLASS& wc) {
    // Empty names fail, and a name already registered fails without replacing the class.
    if (!HasState() || wc.lpszClassName.empty()) return false;
    std::string key = ClassKey(wc.lpszClassName);
    if (State().classes.count(key)) return false;
    auto cls = std::make_shared<WindowClass>();
    cls->wc = wc;
    // The class holds its own share, so its procedure outlives FreeWindowProc. An unknown or null
    // handle leaves the class without a procedure.
    cls->proc = ShareWindowProc(wc.lpfnWndProc);
    State().classes.emplace(key, std::move(cls));
    return true;
}

// Windows already made hold their class by shared_ptr, so they keep working after this.
bool UnregisterClass(const std::string& className) {
    return HasState() && State().classes.erase(ClassKey(className)) > 0;
}

bool GetClassInfo(const std::string& className, WNDCLASS& out) {
    if (!HasState()) return false;
    auto it = State().classes.find(ClassKey(className));
    if (it == State().classes.end()) return false;
    // The copy carries the raw procedure handle, so the caller must pass it through
    // CallWindowProc, which checks it.
    out = it->second->wc;
    return true;
}

std::string GetClassName(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    // Answers the name as registered, not the upper-cased key.
    return w && w->cls ? w->cls->wc.lpszClassName : std::string();
}

// ---- creation and destruction ----

HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, intptr_t id, void* param) {
    if (!OnGuiThread()) return nullptr;
    WinsysState& s = State();
    auto clsIt = s.classes.find(ClassKey(className));
    if (clsIt == s.classes.end()) return nullptr;

    // For HWND_MESSAGE, WS_CHILD is ignored. A child needs a live parent. For a non-child, a given
    // parent must exist and its root window becomes the owner.
    bool messageOnly = parent == HWND_MESSAGE;
    bool child = !messageOnly && (style & WS_CHILD);
    if (child && !FindWindow(parent)) return nullptr;
    HWND owner = nullptr;
    if (!child && !messageOnly && parent) {
        if (!FindWindow(parent)) return nullptr;
        owner = GetAncestor(parent, GA_ROOT);
    }

    auto win = std::make_unique<Window>();
    Window* w = win.get();
    w->hwnd = NewHandle();
    w->cls = clsIt->second;
    w->proc = w->cls->proc;
    // The show-state bits are stripped here and applied at the end through ShowWindow, so the
    // window is not shown before WM_CREATE.
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->messageOnly = messageOnly;
    // Message-only windows have no parent; ShutdownWindowSystem finds them through messageOnly
    // instead.
    w->parent = messageOnly ? nullptr : (child ? parent : s.desktop);
    w->owner = owner;
    // Only children keep an id; for other windows the argument is dropped.
    w->id = child ? id : 0;
    w->rect = messageOnly ? TRect{} : DefaultBounds(x, y, width, height, !child);
    HWND hwnd = w->hwnd;
    s.windows.emplace(hwnd, std::move(win));

    // Framed top-level windows are capped at ptMaxTrackSize, so a width of 3000 against a maximum
    // of 2000 becomes 2000. No minimum is applied. The query may send a message, hence the fresh
    // lookup.
    if (IsTopLevel(w) && (style & (WS_CAPTION | WS_THICKFRAME))) {
        MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
        if (!(w = FindWindow(hwnd))) return nullptr;
        int cx = std::clamp(w->rect.Width(), 0, std::max(0, mmi.ptMaxTrackSize.x));
        int cy = std::clamp(w->rect.Height(), 0, std::max(0, mmi.ptMaxTrackSize.y));
        w->rect = Bounds(w->rect.left, w->rect.top, cx, cy);
    }

    // cs lives on this stack frame, so handlers may use it only during WM_NCCREATE and WM_CREATE.
    // It carries the capped rectangle but the caller's unstripped style.
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.x = w->rect.left;
    cs.y = w->rect.top;
    cs.cx = w->rect.Width();
    cs.cy = w->rect.Height();
    cs.style = style;
    cs.dwExStyle = exStyle;
    cs.lpszName = windowName;
    cs.lpszClass = className;

    // The window joins the top of its parent's z-order before any message, so handlers already
    // find it among its siblings.
    if (Window* p = FindWindow(w->parent)) ZOrderInsert(p, hwnd, HWND_TOP);
    // A zero from WM_NCCREATE aborts creation, as does -1 from WM_CREATE below. Each message can
    // destroy the window, so every step that follows looks it up again.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!(w = FindWindow(hwnd))) return nullptr;
    if (!w->messageOnly) RecalcClient(w, nullptr);
    if (!(w = FindWindow(hwnd))) return nullptr;
    PutOwnFrameAround(w);
    if (!(w = FindWindow(hwnd))) return nullptr;
    // A top-level window gets its back buffer and display surface, then is synced and restacked,
    // all before WM_CREATE.
    if (IsTopLevel(w)) {
        ResizeBackBuffer(w);
        TopLevelInfo info;
        info.bounds = w->rect;
        info.title = w->text;
        info.pixels = w->buffer;
        s.backend->CreateSurface(hwnd, info);
        SyncTopLevel(w);
        RestackTopLevels();
    }
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!(w = FindWindow(hwnd))) return nullptr;
    if (!w->messageOnly) {
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->client.Width(), w->client.Height()));
        if (!(w = FindWindow(hwnd))) return nullptr;
        // WM_MOVE carries the client origin in the parent's coordinates. A window at (100, 50)
        // with client offset (4, 24) reports (104, 74).
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
        if (!FindWindow(hwnd)) return nullptr;
        if (style & WS_VISIBLE) {
            // When both bits are given, WS_MAXIMIZE wins over WS_MINIMIZE.
            int cmd = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                      : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                              : SW_SHOW;
            ShowWindow(hwnd, cmd);
        }
    }
    // A handler run during ShowWindow may have destroyed the window; the caller then gets null.
    return FindWindow(hwnd) ? hwnd : nullptr;
}

bool DestroyWindow(HWND hwnd) {
    if (!OnGuiThread()) return false;
    WinsysState& s = State();
    Window* w = FindWindow(hwnd);
    // The destroying flag makes any second call for the same window fail, so a handler that calls
    // DestroyWindow again cannot recurse.
    if (!w || hwnd == s.desktop || w->destroying) return false;
    w->destroying = true;
    if (!w->messageOnly && (w->style & WS_VISIBLE))
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Owned windows go first, as they cannot outlive their owner.
    std::vector<HWND> owned;
    // Handles are gathered first because each DestroyWindow erases from s.windows.
    for (auto& [h, other] : s.windows)
        if (other->owner == hwnd) owned.push_back(h);
    for (HWND h : owned) DestroyWindow(h);
    MdiChildGoing(hwnd);

    if (FindWindow(hwnd)) SendDestroyMessages(hwnd);
    // active is cleared before ActivateNextAfter so the dying window is not treated as the active
    // one.
    if (s.active == hwnd) {
        s.active = nullptr;
        ActivateNextAfter(hwnd);
    }
    // Children get WM_DESTROY above and WM_NCDESTROY here, so both messages reach every window in
    // the tree.
    FreeWindowTree(hwnd);
    return true;
}

// The window starts with the class's missing procedure and then gets fn. FreeWindowProc leaves the
// window's share as the only owner, so the procedure ends with the window, or at once if creation
// failed.
HWND AllocateMessageWindow(WindowProcFn fn) {
    WNDPROC proc = MakeWindowProc(std::move(fn));
    HWND hwnd = CreateWindowEx(0, kMessageWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE);
    if (hwnd) SetWindowProc(hwnd, proc);
    FreeWindowProc(proc);  // the window keeps it
    return hwnd;
}

// ---- queries ----

bool IsWindow(HWND hwnd) { return FindWindow(hwnd) != nullptr && hwnd != State().desktop; }

// The walk stops at the first window without WS_CHILD, so owner links never make a window a child.
bool IsChild(HWND parent, HWND hwnd) {
    Window* w = FindWindow(hwnd);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return true;
        w = FindWindow(w->parent);
    }
    return false;
}

// Message-only windows are never visible. The walk stops below the desktop, whose own bit is not
// consulted.
bool IsWindowVisible(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w || w->messageOnly) return false;
    for (; w && w->hwnd != State().desktop; w = FindWindow(w->parent))
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

bool IsWindowEnabled(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// The return value is the previous disabled state. Asking for the current state returns early
// without WM_ENABLE. Disabling also takes focus from the window or any descendant and releases its
// capture.
bool EnableWindow(HWND hwnd, bool enable) {
    Window* w = FindWindow(hwnd);
    if (!w) return false;
    bool wasDisabled = w->style & WS_DISABLED;
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        WinsysState& s = State();
        if (s.focus == hwnd || IsChild(hwnd, s.focus)) SetFocus(nullptr);
        if (s.capture == hwnd) ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool IsIconic(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

bool IsZoomed(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

// The display is told only when the flag changes. WS_MAXIMIZE is not touched, which is why
// IsZoomed stays false.
void SetWindowKeptMaximized(HWND hwnd, bool maximized) {
    Window* w = FindWindow(hwnd);
    if (!w || w->keptMaximized == maximized) return;
    w->keptMaximized = maximized;
    SyncTopLevel(w);
}

HWND GetDesktopWindow() { return HasState() ? State().desktop : nullptr; }

// A non-child with an owner but no WS_POPUP answers null; GetWindow with GW_OWNER still gives its
// owner.
HWND GetParent(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Refuses message-only windows and the desktop. Also refuses a new parent that is the window
// itself or one of its descendants, since that would make a cycle. A null parent means the
// desktop. The window is hidden during the move and shown again without activation.
HWND SetParent(HWND hwnd, HWND newParent) {
    WinsysState& s = State();
    Window* w = FindWindow(hwnd);
    if (!w || w->messageOnly || hwnd == s.desktop) return nullptr;
    if (!newParent) newParent = s.desktop;
    Window* np = FindWindow(newParent);
    if (!np || newParent == hwnd || IsChild(hwnd, newParent)) return nullptr;
    HWND old = w->parent;
    // Reparenting to the current parent changes nothing and answers that parent.
    if (old == newParent) return old;
    bool visible = w->style & WS_VISIBLE;
    if (visible) ShowWindow(hwnd, SW_HIDE);
    if (!(w = FindWindow(hwnd))) return nullptr;
    bool wasTop = IsTopLevel(w);
    RemoveFromParent(w);
    w->parent = newParent;
    ZOrderInsert(np, hwnd, HWND_TOP);
    // Under the desktop the window becomes top-level and gets a surface. Under a window it becomes
    // a child and loses its surface and back buffer.
    if (newParent == s.desktop) {
        w->style &= ~WS_CHILD;
        if (!wasTop) {
            ResizeBackBuffer(w);
            TopLevelInfo info;
            info.bounds = w->rect;
            info.pixels = w->buffer;
            s.backend->CreateSurface(hwnd, info);
        }
    } else {
        w->style |= WS_CHILD;
        if (wasTop) {
            s.backend->DestroySurface(hwnd);
            w->buffer.reset();
        }
    }
    RestackTopLevels();
    MoveWindowDcs();
    if (visible) ShowWindow(hwnd, SW_SHOWNA);
    return old;
}

// The desktop and unknown flags answer null. GA_ROOT of a message-only window is the window
// itself.
HWND GetAncestor(HWND hwnd, UINT flags) {
    WinsysState& s = State();
    Window* w = FindWindow(hwnd);
    if (!w || hwnd == s.desktop) return nullptr;
    switch (flags) {
        case GA_PARENT: return w->parent;
        case GA_ROOT: {
            Window* top = w->messageOnly ? w : TopLevelOf(w);
            return top ? top->hwnd : nullptr;
        }
        case GA_ROOTOWNER: {
            Window* top = w->messageOnly ? w : TopLevelOf(w);
            while (top && top->owner) top = FindWindow(top->owner);
            return top ? top->hwnd : nullptr;
        }
    }
    return nullptr;
}

std::vector<HWND> GetChildWindows(HWND parent) {
    Window* w = FindWindow(parent);
    return w ? w->children : std::vector<HWND>{};
}

// The search resumes after childAfter. A childAfter that is not among the children answers null
// rather than restarting from the top. Text is compared against the stored text, not through
// WM_GETTEXT.
HWND FindWindowEx(HWND parent, HWND childAfter, const std::string& className, const std::string& windowName) {
    Window* w = FindWindow(parent ? parent : GetDesktopWindow());
    if (!w) return nullptr;
    const std::vector<HWND>& children = w->children;
    auto it = children.begin();
    if (childAfter) {
        it = std::find(children.begin(), children.end(), childAfter);
        if (it == children.end()) return nullptr;
        ++it;
    }
    const std::string key = className.empty() ? std::string() : ClassKey(className);
    for (; it != children.end(); ++it) {
        Window* c = FindWindow(*it);
        if (!c) continue;
        if (!key.empty() && (!c->cls || ClassKey(c->cls->wc.lpszClassName) != key)) continue;
        if (!windowName.empty() && c->text != windowName) continue;
        return *it;
    }
    return nullptr;
}

HWND GetTopWindow(HWND parent) {
    Window* w = FindWindow(parent ? parent : GetDesktopWindow());
    // front() is the top of the z-order.
    return w && !w->children.empty() ? w->children.front() : nullptr;
}

// Sibling commands read the parent's child list, top first. Message-only windows have no parent,
// so they answer null for these. Unknown commands also answer null.
HWND GetWindow(HWND hwnd, UINT cmd) {
    Window* w = FindWindow(hwnd);
    if (!w) return nullptr;
    if (cmd == GW_OWNER) return w->owner;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    Window* p = FindWindow(w->parent);
    if (!p) return nullptr;
    const auto& sib = p->children;
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (cmd) {
        case GW_HWNDFIRST: return sib.front();
        case GW_HWNDLAST: return sib.back();
        case GW_HWNDNEXT: return (it != sib.end() && it + 1 != sib.end()) ? *(it + 1) : nullptr;
        case GW_HWNDPREV: return (it != sib.end() && it != sib.begin()) ? *(it - 1) : nullptr;
    }
    return nullptr;
}

// ---- window data ----

WNDPROC GetWindowProc(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    return w ? w->proc.get() : nullptr;
}

// Only registered procedures are accepted. The old procedure may die here if nothing else shares
// it, so the returned handle is meant for CallWindowProc, which checks it.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
    Window* w = FindWindow(hwnd);
    if (!w) return nullptr;
    std::shared_ptr<WindowProcedure> p = ShareWindowProc(proc);
    if (!p) return nullptr;
    WNDPROC old = w->proc.get();
    w->proc = std::move(p);
    return old;
}

// GWL_HWNDPARENT gives the parent of a child and the owner of anything else. An unknown index
// answers 0, as a missing window does.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc.get());
        case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
        case GWL_ID: return w->id;
        case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
        case GWL_USERDATA: return w->userData;
    }
    return 0;
}

// For style indices, an unchanged value returns at once without messages. After storing,
// WM_STYLECHANGED goes out only if the stored value differs from the old one, so kept bits can
// cancel it. The result is the old value, or 0 for an unknown index or a refused procedure.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    const bool style = index == GWL_STYLE || index == GWL_EXSTYLE;
    STYLESTRUCT change{static_cast<DWORD>(old), static_cast<DWORD>(value)};
    if (style) {
        if (change.styleNew == change.styleOld) return old;
        // The window may amend the new style before it is stored.
        SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        if (!(w = FindWindow(hwnd))) return 0;
        value = static_cast<LONG_PTR>(change.styleNew);
    }
    switch (index) {
        case GWL_WNDPROC:
            // An unknown value would be a dangling procedure: refuse it.
            if (!SetWindowProc(hwnd, reinterpret_cast<WNDPROC>(value))) return 0;
            break;
        case GWL_HWNDPARENT:
            // Children have no owner, so for them this changes nothing yet still answers the old
            // value. A handle that names no window clears the owner.
            if (!(w->style & WS_CHILD)) {
                w->owner =
                    FindWindow(reinterpret_cast<HWND>(value)) ? reinterpret_cast<HWND>(value) : nullptr;
                SyncTopLevel(w);  // the display keeps it above its owner
            }
            break;
        case GWL_ID: w->id = value; break;
        case GWL_STYLE: {
            // Visibility and state bits change only through ShowWindow and
            // EnableWindow; the frame bits are stored for the frames to read.
            constexpr DWORD kKept = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_CHILD;
            // Kept bits come from the current style. A value without WS_VISIBLE leaves a shown
            // window's WS_VISIBLE set.
            w->style = (w->style & kKept) | (static_cast<DWORD>(value) & ~kKept);
            SyncTopLevel(w);  // the display's frame may size it, or no more
            break;
        }
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(value);
            // Clearing WS_EX_LAYERED also drops the layering settings.
            if (!(w->exStyle & WS_EX_LAYERED)) ForgetLayering(w);
            SyncTopLevel(w);
            break;
        case GWL_USERDATA: w->userData = value; break;
        default: return 0;
    }
    if (style) {
        change.styleNew = static_cast<DWORD>(GetWindowLongPtr(hwnd, index));
        if (change.styleNew != change.styleOld)
            SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    }
    return old;
}

bool SetWindowText(HWND hwnd, const std::string& text) {
    if (!FindWindow(hwnd)) return false;
    // The handler decides what is stored. The text pointer is valid only during the call, and the
    // result is whether the handler answered non-zero.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

int GetWindowTextLength(HWND hwnd) {
    return FindWindow(hwnd) ? static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

std::string GetWindowText(HWND hwnd) {
    int len = GetWindowTextLength(hwnd);
    if (len <= 0) return std::string();
    // wParam counts the terminator, so the buffer holds len + 1 bytes.
    std::string buf(static_cast<size_t>(len) + 1, '\0');
    LRESULT got = SendMessage(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    // The reply is clamped into [0, len], so 7 against a length of 5 keeps 5 and a negative reply
    // yields an empty string.
    buf.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, len)));
    return buf;
}

bool SetProp(HWND hwnd, const std::string& name, intptr_t value) {
    Window* w = FindWindow(hwnd);
    if (!w) return false;
    // Property names compare without regard to case. Setting a name again overwrites the old
    // value.
    w->props[UpperCase(name)] = value;
    return true;
}

intptr_t GetProp(HWND hwnd, const std::string& name) {
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    auto it = w->props.find(UpperCase(name));
    // A missing property and a stored 0 both answer 0.
    return it == w->props.end() ? 0 : it->second;
}

intptr_t RemoveProp(HWND hwnd, const std::string& name) {
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    auto it = w->props.find(UpperCase(name));
    if (it == w->props.end()) return 0;
    intptr_t v = it->second;
    w->props.erase(it);
    return v;
}

}  // namespace tarvel
