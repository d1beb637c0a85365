#pragma once
// The periodic multimedia timer: a thread that keeps absolute deadlines one
// period apart, so ticks do not drift with the time their work takes.
//
// Where a tick runs: without a lane the callback runs on the timer's own
// thread, one tick a call. With a lane (the main window's into the window
// system's queue, in tests one into a queue drained on the test thread) the
// ticks are handed to the GUI thread and run there. A tick is posted when it
// falls due; while the GUI thread is held up, the ticks that fall due join
// the one waiting in the queue as long as nothing else went into the lane
// after it, so a held window costs one queued task per chunk received, not
// one per tick, and a received chunk still comes after the ticks before it
// and before the ticks after it. The callback is told how many ticks the
// run stands for and when the first and the last fell due: a tick run late
// must not count for a wait that began after it fell due.
//
// TimeKillEvent returns only when no tick runs any more: it waits for a tick
// in progress on the timer thread, and ticks already posted to the GUI thread
// are dropped when they come up. Called from inside a tick it stops the timer
// without waiting for itself.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/GuiLane.h"

namespace tarvel {

// Ticks that fell due one period apart, `count` of them (at least one), the
// first at `firstDue` and the last at `lastDue`, both read on the
// high-resolution counter (QueryPerformanceCounter).
struct TickRun {
    int64_t firstDue = 0;
    int64_t lastDue = 0;
    uint32_t count = 1;
};

// How many of the run's ticks fell due at `since` or after it.
inline uint32_t TicksDueSince(const TickRun& run, int64_t since) {
    if (run.lastDue < since) return 0;
    if (run.firstDue >= since || run.count <= 1) return run.count;
    const int64_t step = (run.lastDue - run.firstDue) / (run.count - 1);
    if (step <= 0) return run.count;
    const int64_t before = (since - run.firstDue + step - 1) / step;
    return before >= run.count ? 0 : run.count - static_cast<uint32_t>(before);
}

using TimerProc = std::function<void(const TickRun& ticks)>;

// Starts a periodic timer of `periodMs` (>= 1); its id, 0 on failure.
uint32_t TimeSetEvent(uint32_t periodMs, TimerProc proc, std::shared_ptr<GuiLane> lane = {});
// Stops the timer; false for an id that runs no timer.
bool TimeKillEvent(uint32_t id);

}  // namespace tarvel
