/*
 * Follows whether a selection named by a prefix plus the default screen's number has an owner, on
 * a private X connection served by an X11EventThread. Open checks for XFixes, interns the name,
 * asks for owner notices on the root window, reads the current owner, and only then hands the
 * connection to the thread. That thread runs Listen with no time limit, so it wakes only when the
 * server sends something or it is woken. Listen updates `running`, and on a change sets
 * `changePending` and calls `changed` from the event thread, while Running and TakeChange read the
 * atomics from any thread.
 */
#include "platform/winsys/sdl/X11SelectionWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/winsys/sdl/X11EventThread.h"

namespace tarvel {

struct X11SelectionWatch::State {
    Atom selection = None;
    // Base event code given by XFixesQueryExtension; selection notices arrive as this plus
    // XFixesSelectionNotify.
    int fixesEvent = 0;
    std::function<void()> changed;
    std::atomic<bool> running{false};
    // Cleared by exchange in TakeChange, so any number of changes between two calls give a single
    // true.
    std::atomic<bool> changePending{false};
    std::unique_ptr<X11EventThread> events;  // last: its thread ends before the rest goes
};

X11SelectionWatch::X11SelectionWatch() : state_(std::make_unique<State>()) {}

std::unique_ptr<X11SelectionWatch> X11SelectionWatch::Open(const std::string& prefix, const char* withoutIt,
                                                           std::function<void()> changed) {
    std::unique_ptr<X11EventThread> events = X11EventThread::Open();
    if (!events) return nullptr;
    ::Display* d = events->Connection();
    int fixesEvent = 0, fixesError = 0;
    // The watch is not built yet; dropping `events` here closes the new connection.
    if (!XFixesQueryExtension(d, &fixesEvent, &fixesError)) return nullptr;
    std::unique_ptr<X11SelectionWatch> watch(new X11SelectionWatch());
    State& s = *watch->state_;
    s.fixesEvent = fixesEvent;
    s.changed = std::move(changed);
    const std::string name = prefix + std::to_string(DefaultScreen(d));
    s.selection = XInternAtom(d, name.c_str(), False);
    // Asked for before the owner is read, so no change falls between the two.
    XFixesSelectSelectionInput(d, DefaultRootWindow(d), s.selection,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    s.running = XGetSelectionOwner(d, s.selection) != None;
    s.events = std::move(events);
    // A wait of -1 means the owner is never asked again on a timer: `running` moves only on
    // notices. On failure the returned null destroys the watch and its connection.
    if (!s.events->Start([w = watch.get()] { w->Listen(); }, -1)) {
        std::fprintf(stderr, "tarvel-bms: no thread can be started to %s\n", withoutIt);
        return nullptr;
    }
    return watch;
}

X11SelectionWatch::~X11SelectionWatch() = default;

bool X11SelectionWatch::Running() const { return state_->running; }

bool X11SelectionWatch::TakeChange() { return state_->changePending.exchange(false); }

// What the server said since the last turn.
void X11SelectionWatch::Listen() {
    State& s = *state_;
    ::Display* d = s.events->Connection();
    bool heard = false;
    while (XPending(d) > 0) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type != s.fixesEvent + XFixesSelectionNotify) continue;
        const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(ev);
        if (notice.selection != s.selection) continue;
        // A manager that dies leaves the selection with no owner.
        const bool now = notice.subtype == XFixesSetSelectionOwnerNotify && notice.owner != None;
        // Exchange reads and stores in one step: a notice that repeats the known state, such as a
        // new owner replacing an old one while running is true, is not a change.
        if (now != s.running.exchange(now)) heard = true;
    }
    // Any flip in the turn counts, so an owner that goes and comes back between two turns is still
    // reported, though `running` ends as it began.
    if (heard) {
        s.changePending = true;
        if (s.changed) s.changed();
    }
}

}  // namespace tarvel
