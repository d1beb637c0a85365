#include "platform/winsys/sdl/X11DesktopWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/winsys/sdl/X11EventThread.h"

namespace tarvel {

namespace {

// The selections' owners are asked again this often besides their notices:
// a notice that never comes would leave a manager heard for ever.
constexpr int kOwnerCheckMs = 1000;

}  // namespace

struct X11DesktopWatch::State {
    struct HeardSelection {
        Atom name = None;
        std::atomic<bool> running{false};
        std::atomic<bool> changePending{false};
    };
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
        for (auto& heard : s.managers) {
            XFixesSelectSelectionInput(d, root, heard.name,
                                       XFixesSetSelectionOwnerNotifyMask |
                                           XFixesSelectionWindowDestroyNotifyMask |
                                           XFixesSelectionClientCloseNotifyMask);
            heard.running = XGetSelectionOwner(d, heard.name) != None;
        }
    }
    XSync(d, False);
    s.events = std::move(events);
    if (!s.events->Start([w = watch.get()] { w->Listen(); }, kOwnerCheckMs)) {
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

// A manager's selection now has an owner, or none: a change is pending for
// the window layer.
bool X11DesktopWatch::Heard(int manager, bool running) {
    auto& heard = state_->managers[manager];
    if (running == heard.running.exchange(running)) return false;
    heard.changePending = true;
    return true;
}

// The notices queued since the last look; whether a manager changed.
bool X11DesktopWatch::TakeNotices() {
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
        for (int m = 0; m < 2; ++m)
            if (notice.selection == s.managers[m].name)
                // A manager that dies leaves the selection with no owner.
                managerChanged |=
                    Heard(m, notice.subtype == XFixesSetSelectionOwnerNotify && notice.owner != None);
    }
    return managerChanged;
}

// What the server said since the last turn. The owners are then asked
// again: on a loaded machine the end of a manager now and then comes with
// no notice at all, and the owner's answer is the truth. Events that came
// before the answer are queued by the wait for it, and taken after.
void X11DesktopWatch::Listen() {
    State& s = *state_;
    ::Display* d = s.events->Connection();
    bool managerChanged = TakeNotices();
    if (s.fixesEvent >= 0) {
        for (int m = 0; m < 2; ++m) {
            const bool now = XGetSelectionOwner(d, s.managers[m].name) != None;
            managerChanged |= Heard(m, now);
        }
        managerChanged |= TakeNotices();
    }
    if (managerChanged && s.changed) s.changed();
}

}  // namespace tarvel
