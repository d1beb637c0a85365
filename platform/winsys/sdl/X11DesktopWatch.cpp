#include "platform/winsys/sdl/X11DesktopWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/winsys/sdl/X11EventThread.h"

namespace tarvel {

namespace {

struct HeardSelection {
    Atom name = None;
    std::atomic<bool> running{false};
    std::atomic<bool> changePending{false};
};

}  // namespace

struct X11DesktopWatch::State {
    int fixesEvent = -1;  // none: the server has no XFixes
    Atom workArea = None;
    HeardSelection managers[2];  // by Manager
    std::atomic<bool> workAreaChangePending{true};
    std::function<void()> changed;
    std::unique_ptr<X11EventThread> events;  // last: its thread ends before the rest goes

    HeardSelection& Of(Manager m) { return managers[static_cast<int>(m)]; }
};

X11DesktopWatch::X11DesktopWatch() : state_(std::make_unique<State>()) {}

std::unique_ptr<X11DesktopWatch> X11DesktopWatch::Open(std::function<void()> changed) {
    std::unique_ptr<X11EventThread> events = X11EventThread::Open();
    if (!events) return nullptr;
    ::Display* d = events->Connection();
    std::unique_ptr<X11DesktopWatch> watch(new X11DesktopWatch());
    State& s = *watch->state_;
    s.changed = std::move(changed);
    const Window root = DefaultRootWindow(d);
    s.workArea = XInternAtom(d, "_NET_WORKAREA", False);
    // Each is asked for before it is first read, so no change falls between
    // the two (a change of the work area is pending from the start).
    XSelectInput(d, root, PropertyChangeMask | StructureNotifyMask);
    int fixesEvent = 0, fixesError = 0;
    if (XFixesQueryExtension(d, &fixesEvent, &fixesError)) {
        s.fixesEvent = fixesEvent;
        const std::string screen = std::to_string(DefaultScreen(d));
        s.Of(Manager::Compositing).name = XInternAtom(d, ("_NET_WM_CM_S" + screen).c_str(), False);
        s.Of(Manager::Window).name = XInternAtom(d, ("WM_S" + screen).c_str(), False);
        for (HeardSelection& heard : s.managers) {
            XFixesSelectSelectionInput(d, root, heard.name,
                                       XFixesSetSelectionOwnerNotifyMask |
                                           XFixesSelectionWindowDestroyNotifyMask |
                                           XFixesSelectionClientCloseNotifyMask);
            heard.running = XGetSelectionOwner(d, heard.name) != None;
        }
    }
    XSync(d, False);
    s.events = std::move(events);
    if (!s.events->Start([w = watch.get()] { w->Listen(); }, -1)) {
        std::fprintf(stderr,
                     "tarvel-bms: no thread can be started to watch the desktop: windows are mixed with the "
                     "screen as it was when they were shown, and a manager that comes or goes leaves the "
                     "frames as they were\n");
        return nullptr;
    }
    return watch;
}

X11DesktopWatch::~X11DesktopWatch() = default;

bool X11DesktopWatch::HearsManagers() const { return state_->fixesEvent >= 0; }

bool X11DesktopWatch::Running(Manager manager) const { return state_->Of(manager).running; }

bool X11DesktopWatch::TakeChange(Manager manager) {
    return state_->Of(manager).changePending.exchange(false);
}

bool X11DesktopWatch::TakeWorkAreaChange() { return state_->workAreaChangePending.exchange(false); }

// What the server said since the last turn.
void X11DesktopWatch::Listen() {
    State& s = *state_;
    ::Display* d = s.events->Connection();
    bool managerChanged = false;
    while (XPending(d) > 0) {
        XEvent ev;
        XNextEvent(d, &ev);
        if ((ev.type == PropertyNotify && ev.xproperty.atom == s.workArea) || ev.type == ConfigureNotify) {
            s.workAreaChangePending = true;
            continue;
        }
        if (s.fixesEvent < 0 || ev.type != s.fixesEvent + XFixesSelectionNotify) continue;
        const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(ev);
        for (HeardSelection& heard : s.managers) {
            if (notice.selection != heard.name) continue;
            // A manager that dies leaves the selection with no owner.
            const bool now = notice.subtype == XFixesSetSelectionOwnerNotify && notice.owner != None;
            if (now != heard.running.exchange(now)) {
                heard.changePending = true;
                managerChanged = true;
            }
        }
    }
    if (managerChanged && s.changed) s.changed();
}

}  // namespace tarvel
