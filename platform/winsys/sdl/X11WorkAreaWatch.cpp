#include "platform/winsys/sdl/X11WorkAreaWatch.h"

#include <X11/Xlib.h>

#include <atomic>

#include "platform/winsys/sdl/X11EventThread.h"

namespace tarvel {

struct X11WorkAreaWatch::State {
    Atom workArea = None;
    std::atomic<bool> changePending{true};
    std::unique_ptr<X11EventThread> events;  // last: its thread ends before the rest goes
};

X11WorkAreaWatch::X11WorkAreaWatch() : state_(std::make_unique<State>()) {}

std::unique_ptr<X11WorkAreaWatch> X11WorkAreaWatch::Open() {
    std::unique_ptr<X11EventThread> events = X11EventThread::Open();
    if (!events) return nullptr;
    ::Display* d = events->Connection();
    std::unique_ptr<X11WorkAreaWatch> watch(new X11WorkAreaWatch());
    State& s = *watch->state_;
    s.workArea = XInternAtom(d, "_NET_WORKAREA", False);
    // Heard before the first read (a change is pending from the start), so
    // no change falls between the two.
    XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask | StructureNotifyMask);
    XSync(d, False);
    s.events = std::move(events);
    if (!s.events->Start([w = watch.get()] { w->Listen(); }, -1)) return nullptr;
    return watch;
}

X11WorkAreaWatch::~X11WorkAreaWatch() = default;

bool X11WorkAreaWatch::TakeChange() { return state_->changePending.exchange(false); }

void X11WorkAreaWatch::Listen() {
    State& s = *state_;
    ::Display* d = s.events->Connection();
    while (XPending(d) > 0) {
        XEvent ev;
        XNextEvent(d, &ev);
        if ((ev.type == PropertyNotify && ev.xproperty.atom == s.workArea) || ev.type == ConfigureNotify)
            s.changePending = true;
    }
}

}  // namespace tarvel
