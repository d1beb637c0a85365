/*
 * Records each top-level window the X server maps, on a connection of its own that selects
 * SubstructureNotify on the root window. The Listen thread appends each MapNotify, with its time
 * and override-redirect flag, under the mutex, and Count and Find read that list. The destructor
 * joins the thread before it closes the display.
 */
#include "bench/app/MapWatch.h"

#include <X11/Xlib.h>

namespace tarvel {

MapWatch::MapWatch(std::function<void()> heard) : heard_(std::move(heard)) {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    // Syncs so the selection is in force before the thread starts.
    XSync(d, False);
    display_ = d;
    thread_ = std::thread([this] { Listen(); });
}

MapWatch::~MapWatch() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

size_t MapWatch::Count() {
    std::lock_guard lock(mutex_);
    return maps_.size();
}

bool MapWatch::Find(size_t from, bool popup, Map& out) {
    std::lock_guard lock(mutex_);
    for (size_t i = from; i < maps_.size(); ++i)
        if (maps_[i].popup == popup) return out = maps_[i], true;
    return false;
}

void MapWatch::Listen() {
    auto* d = static_cast<::Display*>(display_);
    for (unsigned turn = 1; !stop_; ++turn) {
        bool mapped = false;
        while (XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type != MapNotify) continue;
            std::lock_guard lock(mutex_);
            maps_.push_back(Map{Clock::now(), ev.xmap.override_redirect != False});
            mapped = true;
        }
        // Every 500th turn, which is at least 100 ms of 200 µs sleeps, heard_ fires even when no
        // window was mapped.
        if (mapped || turn % 500 == 0) heard_();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace tarvel
