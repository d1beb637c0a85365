#pragma once
// Waits on the test's own thread, running no window queue, until something
// another thread does has happened: looks again every few milliseconds and
// gives up at the deadline, long enough for a loaded two-core machine.

#include <chrono>
#include <thread>

namespace tarvel::testing {

// Whether `happened` held before `limit` had passed. A condition that is
// costly to look at (one that reads /proc) is looked at every `between`.
template <typename Condition>
bool WaitFor(Condition happened, std::chrono::milliseconds limit = std::chrono::seconds(15),
             std::chrono::milliseconds between = std::chrono::milliseconds(1)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!happened()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(between);
    }
    return true;
}

}  // namespace tarvel::testing
