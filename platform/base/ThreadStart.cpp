/*
 * Every thread start first takes one start from a count that tests can set. The system's failure
 * to give a thread or its memory becomes a false answer.
 */
#include "platform/base/ThreadStart.h"

#include <atomic>
#include <new>
#include <system_error>

namespace tarvel {

namespace {

// Starts still allowed; negative: no limit.
std::atomic<int> gAllowed{-1};

// A compare-exchange loop takes one start from the count, so when racing threads meet the last
// start, only one gets it. A failed exchange reloads `allowed` and tries again.
bool Allowed() {
    int allowed = gAllowed.load();
    while (allowed >= 0) {
        if (allowed == 0) return false;
        if (gAllowed.compare_exchange_weak(allowed, allowed - 1)) return true;
    }
    return true;
}

}  // namespace

bool StartThread(std::thread& thread, std::function<void()> body) {
    if (!Allowed()) return false;
    try {
        thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool StartDetachedThread(std::function<void()> body) {
    std::thread thread;
    if (!StartThread(thread, std::move(body))) return false;
    thread.detach();
    return true;
}

void LimitThreadStarts(int allowed) { gAllowed = allowed < 0 ? -1 : allowed; }

}  // namespace tarvel
