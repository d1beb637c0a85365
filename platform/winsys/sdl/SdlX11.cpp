#include "platform/winsys/sdl/SdlX11.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/extensions/shape.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/ThreadStart.h"
#include "platform/winsys/sdl/X11DisplayLoss.h"

namespace tarvel {

namespace {

struct XHandles {
    ::Display* display = nullptr;
    ::Window window = 0;
};

bool HandlesOf(SDL_Window* w, XHandles& out) {
    if (!w) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    out.display = info.info.x11.display;
    out.window = info.info.x11.window;
    return out.display && out.window;
}

// One channel of a pixel by its mask, scaled to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long max = mask >> shift;
    return static_cast<uint32_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

// `image` as our pixels, and freed; null without it.
std::unique_ptr<Surface> SurfaceOfImage(XImage* image, int w, int h) {
    if (!image) return nullptr;
    auto out = std::make_unique<Surface>(w, h);
    // The usual 24-bit screen holds our own pixel layout, in our byte order.
    const bool ours = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                      image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                      image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    if (out->Valid() && ours) {
        for (int row = 0; row < h; ++row) {
            const auto* src = reinterpret_cast<const uint32_t*>(
                image->data + static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line));
            uint32_t* dst = out->Row(row);
            for (int col = 0; col < w; ++col) dst[col] = 0xFF000000u | src[col];
        }
    } else if (out->Valid()) {
        for (int row = 0; row < h; ++row) {
            uint32_t* dst = out->Row(row);
            for (int col = 0; col < w; ++col) {
                unsigned long p = XGetPixel(image, col, row);
                dst[col] = 0xFF000000u | Channel(p, image->red_mask) << 16 |
                           Channel(p, image->green_mask) << 8 | Channel(p, image->blue_mask);
            }
        }
    }
    XDestroyImage(image);
    return out->Valid() ? std::move(out) : nullptr;
}

std::unique_ptr<Surface> ReadDrawable(::Display* display, ::Drawable drawable, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    // A window gone meanwhile is an X error; it must not end the program.
    // The sync hands earlier requests' errors to the usual handler; this
    // request's error comes with its answer.
    XSync(display, False);
    auto* previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(display, drawable, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    XSetErrorHandler(previous);
    return SurfaceOfImage(image, w, h);
}

int ReportXError(::Display* display, XErrorEvent* error) {
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d, resource 0x%lx)\n", text, error->request_code,
                 error->resourceid);
    return 0;
}

::Display* gQueries = nullptr;
// The screen saver extension tells how long the user has been idle on it.
bool gIdleTold = false;

}  // namespace

bool X11OpenQueries() {
    if (!gQueries) {
        gQueries = XOpenDisplay(nullptr);
        KeepX11ConnectionOnLoss(gQueries);
        int event = 0, error = 0;
        gIdleTold = gQueries && XScreenSaverQueryExtension(gQueries, &event, &error);
    }
    return gQueries != nullptr;
}

void X11CloseQueries() {
    if (gQueries && ReleaseX11Connection(gQueries)) XCloseDisplay(gQueries);
    gQueries = nullptr;
    gIdleTold = false;
}

::Display* KeepX11ConnectionOf(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x)) return nullptr;
    KeepX11ConnectionOnLoss(x.display);
    return x.display;
}

bool X11EventsWaiting(::Display* display) { return !X11DisplayLost() && XPending(display) > 0; }

int X11ConnectionFd(::Display* display) { return ConnectionNumber(display); }

bool X11QueryPointer(::Display* display, TPoint& at, uint32_t& buttons) {
    if (!display || X11DisplayLost()) return false;
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &wx, &wy, &mask))
        return false;
    at = TPoint{rx, ry};
    buttons = 0;
    if (mask & Button1Mask) buttons |= SDL_BUTTON(SDL_BUTTON_LEFT);
    if (mask & Button2Mask) buttons |= SDL_BUTTON(SDL_BUTTON_MIDDLE);
    if (mask & Button3Mask) buttons |= SDL_BUTTON(SDL_BUTTON_RIGHT);
    return true;
}

bool X11CompositorRunning() {
    if (!gQueries) return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(gQueries));
    const Atom selection = XInternAtom(gQueries, name.c_str(), False);
    return selection != None && XGetSelectionOwner(gQueries, selection) != None;
}

unsigned long X11ArgbVisual() {
    if (!gQueries) return 0;
    XVisualInfo info;
    if (!XMatchVisualInfo(gQueries, DefaultScreen(gQueries), 32, TrueColor, &info)) return 0;
    return info.visualid;
}

void InstallX11ErrorReporter() {
    // The clipboard's owner serves from a thread of its own: Xlib must know
    // of threads before the first connection opens.
    static const bool threads = XInitThreads() != 0;
    (void)threads;
    XSetErrorHandler(ReportXError);
}

bool IsX11Window(SDL_Window* window) {
    XHandles x;
    return HandlesOf(window, x);
}

void X11Restack(const std::vector<SDL_Window*>& topToBottom) {
    // Raising from the bottom up leaves the first on top; a manager that
    // frames the windows sees each raise as a request, which it may refuse.
    ::Display* display = nullptr;
    for (auto it = topToBottom.rbegin(); it != topToBottom.rend(); ++it) {
        XHandles x;
        if (!HandlesOf(*it, x)) continue;
        XRaiseWindow(x.display, x.window);
        display = x.display;
    }
    if (display) XFlush(display);
}

bool X11SetShape(SDL_Window* window, const std::vector<TRect>& shape) {
    XHandles x;
    if (!HandlesOf(window, x)) return false;
    int eventBase = 0, errorBase = 0;
    if (!XShapeQueryExtension(x.display, &eventBase, &errorBase)) return false;
    if (shape.empty()) {
        XShapeCombineMask(x.display, x.window, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        std::vector<XRectangle> rects;
        for (const TRect& r : shape) {
            if (r.IsEmpty()) continue;
            XRectangle xr;
            xr.x = static_cast<short>(std::clamp(r.left, -32768, 32767));
            xr.y = static_cast<short>(std::clamp(r.top, -32768, 32767));
            xr.width = static_cast<unsigned short>(std::clamp(r.Width(), 0, 65535));
            xr.height = static_cast<unsigned short>(std::clamp(r.Height(), 0, 65535));
            rects.push_back(xr);
        }
        XShapeCombineRectangles(x.display, x.window, ShapeBounding, 0, 0, rects.data(),
                                static_cast<int>(rects.size()), ShapeSet, Unsorted);
    }
    XFlush(x.display);
    return true;
}

bool X11SetSizeLimits(SDL_Window* window, TSize least, TSize most) {
    XHandles x;
    if (!HandlesOf(window, x)) return false;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return false;
    long supplied = 0;
    XGetWMNormalHints(x.display, x.window, hints, &supplied);  // the position SDL gave stays
    hints->flags &= ~(PMinSize | PMaxSize);
    if (least.cx > 0 && least.cy > 0) {
        hints->min_width = least.cx;
        hints->min_height = least.cy;
        hints->flags |= PMinSize;
    }
    if (most.cx > 0 && most.cy > 0) {
        hints->max_width = most.cx;
        hints->max_height = most.cy;
        hints->flags |= PMaxSize;
    }
    XSetWMNormalHints(x.display, x.window, hints);
    XFree(hints);
    XFlush(x.display);
    return true;
}

bool X11KeepContentsInPlace(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x)) return false;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return false;
    long supplied = 0;
    XGetWMNormalHints(x.display, x.window, hints, &supplied);
    hints->flags |= PWinGravity;
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(x.display, x.window, hints);
    XFree(hints);
    XFlush(x.display);
    return true;
}

bool X11PlaceOnScreen(SDL_Window* window, TRect& place) {
    XHandles x;
    XWindowAttributes attrs;
    ::Window child = 0;
    int left = 0, top = 0;
    if (!HandlesOf(window, x) || !XGetWindowAttributes(x.display, x.window, &attrs) ||
        !XTranslateCoordinates(x.display, x.window, attrs.root, 0, 0, &left, &top, &child))
        return false;
    place = TRect{left, top, left + attrs.width, top + attrs.height};
    return true;
}

bool X11InManagerFrame(SDL_Window* window) {
    XHandles x;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!HandlesOf(window, x) || !XQueryTree(x.display, x.window, &root, &parent, &children, &count))
        return false;
    if (children) XFree(children);
    return parent != root;
}

std::unique_ptr<Surface> X11ReadWindow(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x)) return nullptr;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(x.display, x.window, &attrs) || attrs.map_state != IsViewable) return nullptr;
    return ReadDrawable(x.display, x.window, 0, 0, attrs.width, attrs.height);
}

std::unique_ptr<Surface> X11ReadScreen(SDL_Window* anyWindow, const TRect& area) {
    XHandles x;
    if (!HandlesOf(anyWindow, x)) return nullptr;
    if (area.IsEmpty()) return nullptr;
    // Within the screen, as callers keep it: no error to expect, so no wait
    // to set earlier requests' errors apart (a rare one is reported).
    XImage* image = XGetImage(x.display, DefaultRootWindow(x.display), area.left, area.top,
                              static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()),
                              AllPlanes, ZPixmap);
    return SurfaceOfImage(image, area.Width(), area.Height());
}

namespace {

std::vector<Atom> WindowStates(const XHandles& x) {
    const Atom property = XInternAtom(x.display, "_NET_WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> states;
    if (XGetWindowProperty(x.display, x.window, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        states.assign(atoms, atoms + count);
    }
    if (data) XFree(data);
    return states;
}

Atom MaximizedAtom(::Display* display, bool vertical) {
    return XInternAtom(display, vertical ? "_NET_WM_STATE_MAXIMIZED_VERT" : "_NET_WM_STATE_MAXIMIZED_HORZ",
                       False);
}

// A window manager runs on the window's screen: it owns WM_S<screen>.
bool ManagerRuns(const XHandles& x, const XWindowAttributes& attrs) {
    const std::string selection = "WM_S" + std::to_string(XScreenNumberOfScreen(attrs.screen));
    return XGetSelectionOwner(x.display, XInternAtom(x.display, selection.c_str(), False)) != None;
}

// A window manager runs and has taken the window (it keeps WM_STATE), or
// will hear of it (the window is mapped). Without one the window's own
// properties are what the server holds.
bool Managed(const XHandles& x) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(x.display, x.window, &attrs) || !ManagerRuns(x, attrs)) return false;
    if (attrs.map_state != IsUnmapped) return true;
    const Atom wmState = XInternAtom(x.display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(x.display, x.window, wmState, 0, 2, False, wmState, &type, &format,
                                        &count, &after, &data) == Success &&
                     type == wmState;
    if (data) XFree(data);
    return has;
}

}  // namespace

bool X11SetOwner(SDL_Window* window, SDL_Window* owner) {
    XHandles x, o;
    if (!HandlesOf(window, x)) return false;
    const bool owned = HandlesOf(owner, o) && o.display == x.display;
    const Atom type = XInternAtom(x.display, "_NET_WM_WINDOW_TYPE", False);
    const Atom kind =
        XInternAtom(x.display, owned ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    if (owned)
        XSetTransientForHint(x.display, x.window, o.window);
    else
        XDeleteProperty(x.display, x.window, XA_WM_TRANSIENT_FOR);
    XChangeProperty(x.display, x.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&kind), 1);
    XFlush(x.display);
    return true;
}

X11Ask X11AskMaximized(SDL_Window* window, bool maximized) {
    XHandles x;
    if (!HandlesOf(window, x)) return X11Ask::Failed;
    X11Ask how = X11Ask::Written;
    const Atom property = XInternAtom(x.display, "_NET_WM_STATE", False);
    const Atom vert = MaximizedAtom(x.display, true), horz = MaximizedAtom(x.display, false);
    if (Managed(x)) {
        // The manager owns the property now: it is asked.
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = x.window;
        ev.xclient.message_type = property;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = maximized ? 1 : 0;  // add, remove
        ev.xclient.data.l[1] = static_cast<long>(vert);
        ev.xclient.data.l[2] = static_cast<long>(horz);
        ev.xclient.data.l[3] = 1;  // from an application
        XSendEvent(x.display, DefaultRootWindow(x.display), False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &ev);
        how = X11Ask::Asked;
    } else {
        std::vector<Atom> states = WindowStates(x);
        states.erase(
            std::remove_if(states.begin(), states.end(), [&](Atom a) { return a == vert || a == horz; }),
            states.end());
        if (maximized) states.insert(states.end(), {vert, horz});
        XChangeProperty(x.display, x.window, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()),
                        static_cast<int>(states.size()));
    }
    XFlush(x.display);
    return how;
}

bool X11HasInputFocus(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x)) return false;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(x.display, &focus, &revert);
    return focus == x.window || focus == PointerRoot;
}

X11Keyboard X11KeyboardHolder(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x)) return X11Keyboard::Unknown;
    ::Window focus = None;
    int revert = 0;
    if (!XGetInputFocus(x.display, &focus, &revert)) return X11Keyboard::Unknown;
    if (focus == None) return X11Keyboard::Nobody;
    if (focus == PointerRoot) return X11Keyboard::Pointer;
    if (focus == DefaultRootWindow(x.display)) return X11Keyboard::Root;
    return X11Keyboard::Window;
}

namespace {

// The child of the root window that holds `window` (a manager's frame, or
// the window itself); None once it is gone.
::Window TopLevelOf(::Display* display, ::Window window) {
    const ::Window root = DefaultRootWindow(display);
    for (::Window w = window;;) {
        ::Window r = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, w, &r, &parent, &children, &count)) return None;
        if (children) XFree(children);
        if (parent == root || parent == None) return w;
        w = parent;
    }
}

::Window ManagerCheckWindow(::Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window window = None;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        window = *reinterpret_cast<const ::Window*>(data);
    if (data) XFree(data);
    return window;
}

}  // namespace

bool X11KeyboardWithAnotherProgram(const std::vector<unsigned long>& ours) {
    ::Display* d = gQueries;
    if (!d || X11DisplayLost()) return false;
    const ::Window root = DefaultRootWindow(d);
    ::Window focus = None;
    int revert = 0;
    if (!XGetInputFocus(d, &focus, &revert) || focus == None) return false;
    if (focus == PointerRoot || focus == root) {
        ::Window r = 0, under = None;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        if (!XQueryPointer(d, root, &r, &under, &rx, &ry, &wx, &wy, &mask) || under == None) return false;
        focus = under;
    }
    if (focus == ManagerCheckWindow(d)) return false;
    const ::Window top = TopLevelOf(d, focus);
    if (top == None) return false;  // gone meanwhile: it holds nothing now
    for (const unsigned long w : ours)
        if (w == focus || TopLevelOf(d, w) == top) return false;
    return true;
}

namespace {
thread_local bool tKeyboardRequestsHeld = false;
thread_local unsigned long tKeyboardRequestsTime = 0;

// What the program asked of the server on a connection (the tests' other
// clients live in the same process, on connections of their own): how
// often it grabbed the pointer as of now, and the time its last request for
// the keyboard as of a time named.
struct Asked {
    ::Display* display;
    unsigned pointerGrabsAsOfNow = 0;
    unsigned long keyboardAt = 0;
};
std::mutex gAskedLock;
std::vector<Asked> gAsked;

// Called with gAskedLock held.
Asked& AskedOn(::Display* display) {
    for (Asked& a : gAsked)
        if (a.display == display) return a;
    return gAsked.emplace_back(Asked{display});
}
}  // namespace

bool X11GiveKeyboard(SDL_Window* window, unsigned long time) {
    XHandles x;
    if (!time || !HandlesOf(window, x)) return false;
    XSetInputFocus(x.display, x.window, RevertToPointerRoot, time);
    XFlush(x.display);
    return true;
}

bool X11HoldsKeyboard(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x) || X11DisplayLost()) return false;
    ::Window focus = None;
    int revert = 0;
    return XGetInputFocus(x.display, &focus, &revert) && focus == x.window;
}

unsigned X11PointerGrabsAsOfNow(::Display* display) {
    std::lock_guard<std::mutex> held(gAskedLock);
    return AskedOn(display).pointerGrabsAsOfNow;
}

X11Grabs X11GrabInput(SDL_Window* window, unsigned long time, bool pointerGrabbedSince, X11Grabs before) {
    XHandles x;
    if (!time || !HandlesOf(window, x) || X11DisplayLost()) return {};
    struct Grab {
        XHandles x;
        unsigned long time;
        bool pointerGrabbedSince;
        X11Grabs answers;
    } grab{x, time, pointerGrabbedSince, before};
    CallAwaitingX11(
        x.display,
        [](void* context) {
            auto& g = *static_cast<Grab*>(context);
            constexpr unsigned kPointerEvents =
                ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
            const auto pointer = [&](unsigned long at) {
                return XGrabPointer(g.x.display, g.x.window, True, kPointerEvents, GrabModeAsync,
                                    GrabModeAsync, None, None, at);
            };
            const auto keyboard = [&](unsigned long at) {
                return XGrabKeyboard(g.x.display, g.x.window, True, GrabModeAsync, GrabModeAsync, at);
            };
            // The server says "already grabbed" before it looks at the time,
            // and "invalid time" for a grab made since, by whoever.
            const auto answer = [](int status) {
                switch (status) {
                    case GrabSuccess: return X11Grab::Taken;
                    case GrabFrozen:
                    case GrabNotViewable: return X11Grab::Held;
                    default: return X11Grab::Refused;
                }
            };
            if (g.answers.pointer != X11Grab::Refused) {
                int p = pointer(g.time);
                if (p == GrabInvalidTime && g.pointerGrabbedSince) p = pointer(CurrentTime);
                g.answers.pointer = answer(p);
            }
            if (g.answers.keyboard != X11Grab::Refused) g.answers.keyboard = answer(keyboard(g.time));
        },
        &grab);
    return grab.answers;
}

bool X11GrabEnded(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& ev = event.syswm.msg->msg.x11.event;
    switch (ev.type) {
        case FocusIn:
        case FocusOut: return ev.xfocus.mode == NotifyUngrab;
        case EnterNotify:
        case LeaveNotify: return ev.xcrossing.mode == NotifyUngrab;
        default: return false;
    }
}

bool X11ButtonEvent(const SDL_Event& event, unsigned long& window, TPoint& at) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& ev = event.syswm.msg->msg.x11.event;
    if (ev.type != ButtonPress && ev.type != ButtonRelease) return false;
    window = ev.xbutton.window;
    at = TPoint{ev.xbutton.x_root, ev.xbutton.y_root};
    return true;
}

unsigned long X11WindowId(SDL_Window* window) {
    XHandles x;
    return HandlesOf(window, x) ? x.window : 0;
}

unsigned long X11WindowAt(SDL_Window* anyWindow, TPoint at) {
    XHandles x;
    if (!HandlesOf(anyWindow, x) || X11DisplayLost()) return 0;
    struct Find {
        ::Display* display;
        TPoint at;
        ::Window shown = None;
    } find{x.display, at};
    CallAwaitingX11(
        x.display,
        [](void* context) {
            auto& f = *static_cast<Find*>(context);
            // From the root down, the child the point lies in.
            constexpr int kDeepest = 16;
            const ::Window root = DefaultRootWindow(f.display);
            ::Window w = root, child = None;
            int cx = 0, cy = 0;
            for (int depth = 0; depth < kDeepest; ++depth) {
                if (!XTranslateCoordinates(f.display, root, w, f.at.x, f.at.y, &cx, &cy, &child) ||
                    child == None)
                    break;
                w = child;
            }
            f.shown = w;
        },
        &find);
    return find.shown;
}

void X11UngrabInput(SDL_Window* window, bool pointer) {
    XHandles x;
    if (!HandlesOf(window, x) || X11DisplayLost()) return;
    struct Ungrab {
        ::Display* display;
        bool pointer;
    } ungrab{x.display, pointer};
    // Carried out before this returns: flushed only, a program that asks for
    // the keyboard next may be served before the server reads our release.
    CallAwaitingX11(
        x.display,
        [](void* context) {
            const auto& u = *static_cast<const Ungrab*>(context);
            XUngrabKeyboard(u.display, CurrentTime);
            if (u.pointer) XUngrabPointer(u.display, CurrentTime);
            XSync(u.display, False);
        },
        &ungrab);
}

namespace {

// The server's time now, as the event of a zero-length append to a property
// of `window` (the window hears its property changes) tells it: the append
// changes nothing. What `then` asks goes to the server right after the
// append, before its event is awaited.
unsigned long TimeOfAppend(::Display* display, ::Window window, void (*then)(void*) = nullptr,
                           void* context = nullptr) {
    const Atom mark = XInternAtom(display, "_TARVEL_TIME", False);
    XChangeProperty(display, window, mark, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    if (then) then(context);
    struct Heard {
        ::Window window;
        Atom mark;
    } heard{window, mark};
    XEvent ev;
    XIfEvent(
        display, &ev,
        [](::Display*, XEvent* e, XPointer c) {
            const auto& h = *reinterpret_cast<const Heard*>(c);
            return e->type == PropertyNotify && e->xproperty.window == h.window && e->xproperty.atom == h.mark
                       ? True
                       : False;
        },
        reinterpret_cast<XPointer>(&heard));
    return ev.xproperty.time;
}

// The same on our own connection, of a window of its own.
unsigned long QueriesTime(void (*then)(void*) = nullptr, void* context = nullptr) {
    if (!gQueries || X11DisplayLost()) return 0;
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    const ::Window clock = XCreateWindow(gQueries, DefaultRootWindow(gQueries), 0, 0, 1, 1, 0, 0, InputOnly,
                                         CopyFromParent, CWEventMask, &attrs);
    const unsigned long time = TimeOfAppend(gQueries, clock, then, context);
    XDestroyWindow(gQueries, clock);
    XFlush(gQueries);
    return time;
}

}  // namespace

unsigned long X11ServerTime(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x) || X11DisplayLost()) return 0;
    struct Ask {
        XHandles x;
        unsigned long time = 0;
    } ask{x};
    CallAwaitingX11(
        x.display,
        [](void* context) {
            auto& a = *static_cast<Ask*>(context);
            a.time = TimeOfAppend(a.x.display, a.x.window);
        },
        &ask);
    return ask.time;
}

unsigned long X11QueriesTime() { return QueriesTime(); }

unsigned long X11UserInputTime() {
    if (!gIdleTold) return 0;
    // The server's time is taken first and the idle time right after it, in
    // turn: their difference is the last input's time or a moment before
    // it, never after. An input elsewhere within that moment of the user's
    // last one here is taken for one here; a later time would take a user
    // who did nothing since for gone whenever the server's clock ticked
    // between the two.
    struct Idle {
        XScreenSaverInfo info{};
        Status told = 0;
    } idle;
    const unsigned long now = QueriesTime(
        [](void* context) {
            auto& i = *static_cast<Idle*>(context);
            i.told = XScreenSaverQueryInfo(gQueries, DefaultRootWindow(gQueries), &i.info);
        },
        &idle);
    if (!now || !idle.told) return 0;
    return (now - idle.info.idle) & 0xFFFFFFFFul;  // the server's clock wraps at 32 bits
}

bool X11SetUserTime(SDL_Window* window, unsigned long time) {
    XHandles x;
    if (!HandlesOf(window, x)) return false;
    const long value = static_cast<long>(time);
    XChangeProperty(x.display, x.window, XInternAtom(x.display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XFlush(x.display);
    return true;
}

unsigned long X11LaterTime(unsigned long a, unsigned long b) {
    if (!a || !b) return a ? a : b;
    return static_cast<int32_t>(b - a) > 0 ? b : a;
}

unsigned long X11InputTime(const SDL_Event& event, bool& press, bool& keyPress) {
    press = keyPress = false;
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return 0;
    const XEvent& ev = event.syswm.msg->msg.x11.event;
    switch (ev.type) {
        case KeyPress: keyPress = true; return ev.xkey.time;
        case KeyRelease: return ev.xkey.time;
        case ButtonPress: press = true; return ev.xbutton.time;
        case ButtonRelease: return ev.xbutton.time;
        default: return 0;
    }
}

bool X11PointerKeyboardLeft(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& ev = event.syswm.msg->msg.x11.event;
    return ev.type == FocusOut && ev.xfocus.mode == NotifyNormal && ev.xfocus.detail == NotifyPointer;
}

void X11HearRootFocus(::Display* display) {
    if (!display || X11DisplayLost()) return;
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, root, &attrs)) return;
    XSelectInput(display, root, attrs.your_event_mask | FocusChangeMask);
    XFlush(display);
}

bool X11RootKeyboardToWindow(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& ev = event.syswm.msg->msg.x11.event;
    return ev.type == FocusIn && ev.xfocus.window == DefaultRootWindow(ev.xfocus.display) &&
           ev.xfocus.mode == NotifyNormal && ev.xfocus.detail == NotifyVirtual;
}

X11KeyboardRequestsHeld::X11KeyboardRequestsHeld(bool held) : was_(tKeyboardRequestsHeld) {
    tKeyboardRequestsHeld = was_ || held;
}
X11KeyboardRequestsHeld::~X11KeyboardRequestsHeld() { tKeyboardRequestsHeld = was_; }

X11KeyboardRequestsAsOf::X11KeyboardRequestsAsOf(unsigned long time) : was_(tKeyboardRequestsTime) {
    if (time) tKeyboardRequestsTime = time;
}
X11KeyboardRequestsAsOf::~X11KeyboardRequestsAsOf() { tKeyboardRequestsTime = was_; }

// The server is never held (XGrabServer) here: a program stopped inside a
// hold freezes every other. The window's own events, heard in order on a
// connection of our own, tell what the manager did, and each question to
// it (a ping, below) tells when it has gone past everything asked before.
struct X11MapAskedAgain::Asking {
    using Clock = std::chrono::steady_clock;
    // How long a map may take before it is looked after, and how long
    // between two maps asked, or two questions to the manager.
    static constexpr auto kLate = std::chrono::milliseconds(100);
    static constexpr auto kAskEvery = std::chrono::milliseconds(500);

    ::Window window = 0;
    Clock::time_point askedAt;  // SDL's map, then ours
    int wake[2] = {-1, -1};
    std::atomic<bool> done{false};
    std::thread thread;

    ~Asking() {
        for (int fd : wake)
            if (fd >= 0) close(fd);
    }

    // Until the owner ends it, the server sends something on `fd` (-1:
    // none), or `wait` (negative: no limit) has passed; true once ended.
    bool Wait(int fd, std::chrono::milliseconds wait) {
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {fd, POLLIN, 0}};
        poll(fds, 2, static_cast<int>(wait.count()));
        return done;
    }

    void Run() {
        // Opened only once a map is late: most never are.
        if (Wait(-1, kLate) || X11DisplayLost()) return;
        ::Display* own = XOpenDisplay(nullptr);
        if (!own) return;
        KeepX11ConnectionOnLoss(own);
        Heard heard(own, window);
        Ping ping(own);
        for (;;) {
            if (X11DisplayLost()) break;
            while (XPending(own) > 0) {
                XEvent ev;
                XNextEvent(own, &ev);
                heard.Hear(ev);
                ping.Hear(ev);
            }
            if (done) break;
            const std::chrono::milliseconds wait = Turn(own, heard, ping);
            if (wait == kEnded) break;
            XFlush(own);
            if (XEventsQueued(own, QueuedAlready) == 0 && Wait(ConnectionNumber(own), wait)) break;
        }
        ping.Close(own);
        if (ReleaseX11Connection(own)) XCloseDisplay(own);
    }

    static constexpr std::chrono::milliseconds kEnded{-2};

    // What was heard of the window, in the server's order: its parent, its
    // map, a manager's WM_STATE on it, its _NET_WM_STATE changed by another
    // client (SDL, waiting for the map, changes nothing meanwhile); and what
    // the manager is to go past, noted in turn (SDL's map, each map asked
    // again, its own WM_STATE), for a ping sent after it to tell.
    struct Heard {
        ::Window window, root = 0, parent = 0;
        Atom wmState, netState;
        bool mapped = false, gone = false, managerState = false, stateChanged = false;
        int notes = 0;       // SDL's map is note 0
        int askedNote = 0;   // the last map asked
        int takenNote = -1;  // the manager's WM_STATE heard; -1 before

        // Asked to hear of it before it is read, so that no change falls between.
        Heard(::Display* own, ::Window w)
            : window(w),
              wmState(XInternAtom(own, "WM_STATE", False)),
              netState(XInternAtom(own, "_NET_WM_STATE", False)) {
            XSelectInput(own, window, StructureNotifyMask | PropertyChangeMask);
            ::Window* children = nullptr;
            unsigned count = 0;
            XWindowAttributes attrs;
            if (!XQueryTree(own, window, &root, &parent, &children, &count) ||
                !XGetWindowAttributes(own, window, &attrs)) {
                gone = true;
                return;
            }
            if (children) XFree(children);
            mapped = attrs.map_state != IsUnmapped;
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(own, window, wmState, 0, 1, False, wmState, &type, &format, &items, &after,
                               &data);
            if (data) XFree(data);
            if (type == wmState) TakenByManager();
        }
        void Hear(const XEvent& ev) {
            switch (ev.type) {
                case ReparentNotify:
                    if (ev.xreparent.window == window) parent = ev.xreparent.parent;
                    break;
                case MapNotify:
                    if (ev.xmap.window == window) mapped = true;
                    break;
                case DestroyNotify:
                    if (ev.xdestroywindow.window == window) gone = true;
                    break;
                case PropertyNotify:
                    if (ev.xproperty.window != window) break;
                    if (ev.xproperty.atom == netState) stateChanged = true;
                    if (ev.xproperty.atom != wmState) break;
                    if (ev.xproperty.state == PropertyNewValue && !managerState)
                        TakenByManager();
                    else if (ev.xproperty.state == PropertyDelete)
                        managerState = false;
                    break;
                default: break;
            }
        }
        void TakenByManager() {
            managerState = true;
            takenNote = ++notes;
        }
        // No manager has begun to take it: nothing shows one did.
        bool Untaken() const { return !managerState && parent == root && !stateChanged; }
    };

    // Whether the manager has gone past what was asked before a question of
    // ours: a window of our own, never mapped, asked to change its width. A
    // manager takes that request in turn with the map's, and does it (as
    // every manager does for a window it does not manage); the server tells
    // us so. With no manager the server does it at once.
    struct Ping {
        ::Window window = 0;
        int width = 0;  // asked of the last question; 0 before any
        int heard = 0;  // the width last heard done
        int note = -1;  // the note it was sent after
        Clock::time_point sentAt;

        explicit Ping(::Display* own) {
            XSetWindowAttributes attrs{};
            attrs.event_mask = StructureNotifyMask;
            window = XCreateWindow(own, DefaultRootWindow(own), -10, -10, 1, 1, 0, 0, InputOnly,
                                   CopyFromParent, CWEventMask, &attrs);
        }
        void Close(::Display* own) const {
            if (window) XDestroyWindow(own, window);
            XFlush(own);
        }
        void Send(::Display* own, int after) {
            width = width % 8 + 2;  // never the width before, nor the first
            XWindowChanges change{};
            change.width = width;
            XConfigureWindow(own, window, CWWidth, &change);
            note = after;
            sentAt = Clock::now();
        }
        void Hear(const XEvent& ev) {
            if (ev.type == ConfigureNotify && ev.xconfigure.window == window) heard = ev.xconfigure.width;
        }
        bool Answered() const { return width && heard == width; }
        bool Unanswered() const { return width && heard != width; }
        // The manager has gone past what was noted as `n`.
        bool PastNote(int n) const { return Answered() && note >= n; }
    };

    // Acts on what was heard; how long to wait for more, or kEnded.
    std::chrono::milliseconds Turn(::Display* own, Heard& heard, Ping& ping) {
        if (heard.gone || heard.mapped) return kEnded;
        const Clock::time_point now = Clock::now();
        if (heard.managerState) {
            // A manager took it and, once past taking it, has not mapped
            // it: it keeps it unmapped (iconic, say), and SDL is told.
            if (ping.PastNote(heard.takenNote)) {
                TellMapped(own);
                return kEnded;
            }
            if (ping.note < heard.takenNote) ping.Send(own, heard.notes);
        } else if (heard.Untaken()) {
            // A manager that runs has the map's first answer, however slow:
            // asked again only of one that went past it and took nothing.
            // Nothing can take it meanwhile: a manager takes a window only
            // in answer to its map, and it has answered every map asked; a
            // manager that starts takes only windows mapped or iconic. So
            // the map asked is a first map still, never a restore.
            if (now - askedAt >= kAskEvery && ping.PastNote(heard.askedNote)) {
                XMapWindow(own, window);
                askedAt = now;
                heard.askedNote = ++heard.notes;
            }
            if (ping.note < heard.askedNote) ping.Send(own, heard.notes);
        }
        // A manager still starting may lose the question too.
        if (ping.Unanswered() && now - ping.sentAt >= kAskEvery) ping.Send(own, heard.notes);
        auto wait = std::chrono::milliseconds(-1);
        const auto until = [&](Clock::time_point due) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now);
            if (left.count() > 0 && (wait.count() < 0 || left < wait)) wait = left;
        };
        if (heard.Untaken()) until(askedAt + kAskEvery);
        if (ping.Unanswered()) until(ping.sentAt + kAskEvery);
        return wait;
    }

    // The map SDL waits for, sent to SDL's connection alone (the window's
    // maker): nothing is mapped, and nobody else hears of it.
    void TellMapped(::Display* own) const {
        XEvent ev{};
        ev.xmap.type = MapNotify;
        ev.xmap.event = window;
        ev.xmap.window = window;
        XSendEvent(own, window, False, NoEventMask, &ev);
    }
};

X11MapAskedAgain::X11MapAskedAgain(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x) || X11DisplayLost()) return;
    auto asking = std::make_unique<Asking>();
    asking->window = x.window;
    asking->askedAt = Asking::Clock::now();
    Asking* a = asking.get();
    // With no thread to give, SDL's wait is as it was.
    if (pipe2(a->wake, O_CLOEXEC | O_NONBLOCK) == 0 && StartThread(a->thread, [a] { a->Run(); }))
        asking_ = std::move(asking);
}

X11MapAskedAgain::~X11MapAskedAgain() {
    if (!asking_) return;
    asking_->done = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(asking_->wake[1], &byte, 1);
    asking_->thread.join();
}

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kMwmHintsFunctions = 1;
constexpr long kMwmHintsDecorations = 2;
constexpr long kMwmFuncResize = 2;
constexpr long kMwmFuncMove = 4;
constexpr long kMwmFuncMinimize = 8;
constexpr long kMwmFuncMaximize = 16;
constexpr long kMwmFuncClose = 32;
constexpr long kMwmDecorAll = 1;

// Made here whatever ran before: SDL sets the hint only when some manager
// has made the atom already, and a manager that starts later would go by
// what the window had before.
void SetMotifHints(const XHandles& x, long flags, long functions, long decorations) {
    const Atom hints = XInternAtom(x.display, "_MOTIF_WM_HINTS", False);
    const long value[5] = {flags, functions, decorations, 0, 0};
    XChangeProperty(x.display, x.window, hints, hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 5);
}

}  // namespace

bool X11SetFrameFunctions(SDL_Window* window, bool sizable, bool minimize, bool maximize) {
    XHandles x;
    if (!HandlesOf(window, x)) return false;
    const long functions = kMwmFuncMove | kMwmFuncClose | (sizable ? kMwmFuncResize : 0) |
                           (minimize ? kMwmFuncMinimize : 0) | (maximize ? kMwmFuncMaximize : 0);
    SetMotifHints(x, kMwmHintsFunctions | kMwmHintsDecorations, functions, kMwmDecorAll);
    XFlush(x.display);
    return true;
}

bool X11SetUndecorated(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x)) return false;
    SetMotifHints(x, kMwmHintsDecorations, 0, 0);
    // Without the atom SDL made the window transient for the root instead,
    // which a manager takes for a dialog of every window: only a real owner stays.
    ::Window owner = 0;
    if (XGetTransientForHint(x.display, x.window, &owner) && owner == DefaultRootWindow(x.display))
        XDeleteProperty(x.display, x.window, XA_WM_TRANSIENT_FOR);
    XFlush(x.display);
    return true;
}

bool X11Maximized(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x)) return false;
    const std::vector<Atom> states = WindowStates(x);
    auto has = [&](Atom a) { return std::find(states.begin(), states.end(), a) != states.end(); };
    return has(MaximizedAtom(x.display, true)) && has(MaximizedAtom(x.display, false));
}

bool X11Iconic(SDL_Window* window) {
    XHandles x;
    if (!HandlesOf(window, x)) return false;
    const Atom wmState = XInternAtom(x.display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = XGetWindowProperty(x.display, x.window, wmState, 0, 2, False, wmState, &type, &format,
                                     &count, &after, &data) == Success &&
                  data && type == wmState && format == 32 && count >= 1 &&
                  reinterpret_cast<const long*>(data)[0] == IconicState;
    if (data) XFree(data);
    const std::vector<Atom> states = WindowStates(x);
    const Atom hidden = XInternAtom(x.display, "_NET_WM_STATE_HIDDEN", False);
    return iconic || std::find(states.begin(), states.end(), hidden) != states.end();
}

bool X11SetModal(SDL_Window* window, bool modal) {
    XHandles x;
    if (!HandlesOf(window, x)) return false;
    const Atom property = XInternAtom(x.display, "_NET_WM_STATE", False);
    const Atom modalState = XInternAtom(x.display, "_NET_WM_STATE_MODAL", False);
    std::vector<Atom> states = WindowStates(x);
    states.erase(std::remove(states.begin(), states.end(), modalState), states.end());
    if (modal) states.push_back(modalState);
    XChangeProperty(x.display, x.window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    XFlush(x.display);
    return true;
}

bool X11DockInTray(SDL_Window* window) {
    XHandles h;
    if (!HandlesOf(window, h)) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(h.display, h.window, &attributes)) return false;
    const std::string selection =
        "_NET_SYSTEM_TRAY_S" + std::to_string(XScreenNumberOfScreen(attributes.screen));
    const ::Window host = XGetSelectionOwner(h.display, XInternAtom(h.display, selection.c_str(), False));
    if (host == None) return false;
    // XEmbed version 0, mapped by the embedder.
    const Atom info = XInternAtom(h.display, "_XEMBED_INFO", False);
    const long embed[2] = {0, 1};
    XChangeProperty(h.display, h.window, info, info, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(embed), 2);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = host;
    ev.xclient.message_type = XInternAtom(h.display, "_NET_SYSTEM_TRAY_OPCODE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = 0;  // SYSTEM_TRAY_REQUEST_DOCK
    ev.xclient.data.l[2] = static_cast<long>(h.window);
    // The host may have gone since it was asked for: the reporter hears of it.
    XSendEvent(h.display, host, False, NoEventMask, &ev);
    XFlush(h.display);
    return true;
}

std::string X11ResourcesText() {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    const char* text = XResourceManagerString(display);
    std::string resources = text ? text : "";
    XCloseDisplay(display);
    return resources;
}

}  // namespace tarvel

// SDL's calls to Xlib's XSetInputFocus come here first (the program's
// definition goes before the library's): held ones go no further. A window
// given the keyboard with nothing to revert to would leave it to nobody as
// it goes (ICCCM's revert-to): it goes back to the pointer, as ours do. One
// asked as of now is asked as of the user's time where one is given
// (X11KeyboardRequestsAsOf).
extern "C" int XSetInputFocus(::Display* display, ::Window focus, int revertTo, ::Time time) {
    using Call = int (*)(::Display*, ::Window, int, ::Time);
    static const Call xlibs = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "XSetInputFocus"));
    if (tarvel::tKeyboardRequestsHeld || !xlibs) return 1;
    if (revertTo == RevertToNone && focus != None && focus != PointerRoot) revertTo = RevertToPointerRoot;
    {
        std::lock_guard<std::mutex> held(tarvel::gAskedLock);
        unsigned long& own = tarvel::AskedOn(display).keyboardAt;
        if (const unsigned long user = tarvel::tKeyboardRequestsTime; time == CurrentTime && user)
            time = tarvel::X11LaterTime(own, user);
        if (time != CurrentTime) own = time;
    }
    return xlibs(display, focus, revertTo, time);
}

// SDL grabs the pointer as of now to capture a press: counted, so that a
// grab of ours it makes a past one can be told from another program's.
extern "C" int XGrabPointer(::Display* display, ::Window window, Bool ownerEvents, unsigned int eventMask,
                            int pointerMode, int keyboardMode, ::Window confineTo, ::Cursor cursor,
                            ::Time time) {
    using Call = int (*)(::Display*, ::Window, Bool, unsigned int, int, int, ::Window, ::Cursor, ::Time);
    static const Call xlibs = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "XGrabPointer"));
    if (!xlibs) return GrabNotViewable;
    if (time == CurrentTime) {
        std::lock_guard<std::mutex> held(tarvel::gAskedLock);
        ++tarvel::AskedOn(display).pointerGrabsAsOfNow;
    }
    return xlibs(display, window, ownerEvents, eventMask, pointerMode, keyboardMode, confineTo, cursor, time);
}
