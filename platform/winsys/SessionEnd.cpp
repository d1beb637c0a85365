// The end of the desktop session. Linux says so to a program with SIGTERM
// or SIGHUP, and a terminal with SIGINT; the handler only writes to a pipe,
// and a thread waiting on it queues the session's end for the GUI thread,
// where the windows are asked.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

#include "platform/base/ThreadStart.h"
#include "platform/winsys/Backend.h"
#include "platform/winsys/MessageApi.h"
#include "platform/winsys/SessionEnd.h"
#include "platform/winsys/SystemApi.h"
#include "platform/winsys/WindowApi.h"
#include "platform/winsys/WinsysState.h"

namespace tarvel {

namespace {

int gSignalPipe[2] = {-1, -1};
// Ctrl+C presses since the last end of session was settled.
std::atomic<int> gInterrupts{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnSessionSignal(int signal) {
    // A second Ctrl+C while the first is being handled ends at once, as
    // terminal programs do.
    if (signal == SIGINT && gInterrupts.fetch_add(1) > 0) {
        ::signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds an end to come.
    [[maybe_unused]] ssize_t n = write(gSignalPipe[1], &byte, 1);
    errno = saved;
}

void WatchSignalPipe() {
    for (;;) {
        char byte = 0;
        const ssize_t n = read(gSignalPipe[0], &byte, 1);
        if (n == 1) {
            std::lock_guard<std::mutex> lock(WindowSystemLifeLock());
            if (HasState()) QueueSessionEnd();
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

}  // namespace

std::mutex& WindowSystemLifeLock() {
    static std::mutex lock;
    return lock;
}

bool WatchSessionSignals() {
    static std::mutex once;
    std::lock_guard<std::mutex> lock(once);
    if (gSignalPipe[0] >= 0) return true;
    if (pipe2(gSignalPipe, O_CLOEXEC) != 0) return false;
    fcntl(gSignalPipe[1], F_SETFL, fcntl(gSignalPipe[1], F_GETFL) | O_NONBLOCK);
    if (!StartDetachedThread(WatchSignalPipe)) {
        // Nobody would read the pipe: the signals keep their default end.
        close(gSignalPipe[0]);
        close(gSignalPipe[1]);
        gSignalPipe[0] = gSignalPipe[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnSessionSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGHUP, &action, nullptr) == 0 &&
           sigaction(SIGINT, &action, nullptr) == 0;
}

std::vector<HWND> SessionWindows() {
    std::vector<HWND> all;
    if (!HasState()) return all;
    WinsysState& s = State();
    for (const auto& [h, w] : s.windows)
        if (h != s.desktop && (w->parent == s.desktop || w->messageOnly)) all.push_back(h);
    // The order they were made in.
    std::sort(all.begin(), all.end(),
              [](HWND a, HWND b) { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); });
    return all;
}

bool QueryEndSession(std::vector<HWND>& asked) {
    asked.clear();
    WinsysState& s = State();
    struct Asking {
        WinsysState& s;
        explicit Asking(WinsysState& state) : s(state) { s.askingSessionEnd = true; }
        ~Asking() { s.askingSessionEnd = false; }
    } asking(s);
    for (HWND h : SessionWindows()) {
        if (!IsWindow(h)) continue;
        asked.push_back(h);
        if (SendMessage(h, WM_QUERYENDSESSION, 0, 0) == 0) return false;
        // Ended outright while this one was asked: nobody is asked after it.
        if (s.sessionEndedWhileAsked) break;
    }
    return true;
}

void TellEndSession(const std::vector<HWND>& windows, bool ends) {
    for (HWND h : windows)
        if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, ends ? 1 : 0, 0);
}

void EndDesktopSession() {
    if (!HasState()) return;
    WinsysState& s = State();
    // One at a time: a request that comes while the windows are asked (a
    // close query's box reads the queue) is the one being asked.
    if (s.askingSessionEnd) return;
    s.sessionEndedWhileAsked = false;
    std::vector<HWND> asked;
    const bool ends = QueryEndSession(asked);
    // Ended outright meanwhile: the windows know it already.
    if (!std::exchange(s.sessionEndedWhileAsked, false)) TellEndSession(asked, ends);
    gInterrupts = 0;
}

void EndDesktopSessionNow() {
    if (!HasState()) return;
    WinsysState& s = State();
    if (s.askingSessionEnd) s.sessionEndedWhileAsked = true;
    TellEndSession(SessionWindows(), true);
}

}  // namespace tarvel
