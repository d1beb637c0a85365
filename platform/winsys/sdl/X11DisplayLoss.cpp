#include "platform/winsys/sdl/X11DisplayLoss.h"

#include <X11/Xlib.h>
#include <setjmp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/BrokenPipes.h"

namespace tarvel {

namespace {

std::atomic<bool> gLost{false};
char gLostName[256] = "";
std::atomic<bool> gNamed{false};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
std::function<void()>& Wake() {
    static std::function<void()> wake;
    return wake;
}
std::vector<::Display*>& Kept() {
    static std::vector<::Display*> kept;
    return kept;
}
std::thread::id gWindowThread;

// Called after the I/O handler returns: returning here leaves the
// connection dead instead of ending the process.
void KeepGoing(::Display*, void*) {}

// Set while this thread is in the handler: waking the window system's
// thread can meet the dead connection again (SDL's wake-up goes through it).
thread_local bool tInHandler = false;

// The loss noted, and the window system's thread woken; whether the
// connection is one of ours.
bool NoteLoss(::Display* display) {
    bool kept = false;
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(Lock());
        if (!gLost.exchange(true)) {
            const char* name = DisplayString(display);
            std::snprintf(gLostName, sizeof gLostName, "%s", name ? name : "");
            gNamed = true;
        }
        const auto& all = Kept();
        kept = std::find(all.begin(), all.end(), display) != all.end();
        if (!tInHandler) wake = Wake();
    }
    if (wake) {
        tInHandler = true;
        wake();
        tInHandler = false;
    }
    return kept;
}

// A call of this thread that may wait on the server for an answer.
struct Awaiting {
    ::Display* display;
    sigjmp_buf out;
};
thread_local Awaiting* tAwaiting = nullptr;

int OnIoError(::Display* display) {
    const bool kept = NoteLoss(display);
    // Xlib would return to the wait, which then finds the connection dead
    // and looks again, for ever. Between here and the call there are only
    // SDL's and Xlib's frames; Xlib keeps the dead connection locked to
    // this thread, the only one that uses it.
    if (tAwaiting && tAwaiting->display == display) siglongjmp(tAwaiting->out, 1);
    if (kept) return 0;
    // A connection opened behind our back: Xlib ends the process when this
    // returns. On the window system's thread nothing of the tool's is made
    // yet (its windows keep SDL's connection); another thread waits here
    // for the window system's thread to end the program.
    if (std::this_thread::get_id() == gWindowThread) {
        std::fprintf(stderr, "tarvel-bms: the display %s is gone\n", gLostName);
        _exit(1);
    }
    for (;;) pause();
}

}  // namespace

void WatchX11DisplayLoss(std::function<void()> wake) {
    // A request written as the server ends meets a closed socket: Xlib is
    // to see the error and call the handler, not the program die of it.
    IgnoreBrokenPipes();
    std::lock_guard<std::mutex> lock(Lock());
    Wake() = std::move(wake);
    gWindowThread = std::this_thread::get_id();
    XSetIOErrorHandler(OnIoError);
}

void KeepX11ConnectionOnLoss(::Display* display) {
    if (!display) return;
    std::lock_guard<std::mutex> lock(Lock());
    auto& all = Kept();
    if (std::find(all.begin(), all.end(), display) != all.end()) return;
    XSetIOErrorExitHandler(display, KeepGoing, nullptr);
    all.push_back(display);
}

bool ReleaseX11Connection(::Display* display) {
    std::lock_guard<std::mutex> lock(Lock());
    if (gLost) return false;
    auto& all = Kept();
    all.erase(std::remove(all.begin(), all.end(), display), all.end());
    return true;
}

bool X11DisplayLost() { return gLost; }

bool CallAwaitingX11(::Display* display, void (*call)(void*), void* context) {
    if (gLost) return false;
    Awaiting awaiting{display, {}};
    Awaiting* const outer = tAwaiting;
    if (sigsetjmp(awaiting.out, 0) != 0) {
        tAwaiting = outer;
        return false;
    }
    tAwaiting = &awaiting;
    call(context);
    tAwaiting = outer;
    return !gLost;
}

std::string LostX11DisplayName() { return gNamed ? std::string(gLostName) : std::string(); }

}  // namespace tarvel
