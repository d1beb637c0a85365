#pragma once
// The periodic multimedia timer: a thread that keeps absolute deadlines one
// period apart, so ticks do not drift with the time their work takes.
//
// Where a tick runs: without `post` the callback runs on the timer's own
// thread. With `post` (bound by the main window to the window system's
// thread-safe post, in tests to a queue drained on the test thread) each tick
// is handed to the GUI thread and runs there. Each tick is posted when it
// falls due, so while the GUI thread is held up its ticks wait in the queue
// in their places among what other threads post (a received chunk comes
// after the ticks before it and before the ticks after it), and the count of
// ticks stays right. They run one after the other when it gets to them, each
// told when it fell due: a tick run late must not count for a wait that began
// after it fell due.
//
// TimeKillEvent returns only when no tick runs any more: it waits for a tick
// in progress on the timer thread, and a tick already posted to the GUI thread
// is dropped when it comes up. Called from inside a tick it stops the timer
// without waiting for itself.

#include <cstdint>
#include <functional>

#include "platform/base/GuiPost.h"

namespace tarvel {

// `fellDue`: the high-resolution counter (QueryPerformanceCounter) at the
// tick's deadline.
using TimerProc = std::function<void(int64_t fellDue)>;

// Starts a periodic timer of `periodMs` (>= 1); its id, 0 on failure.
uint32_t TimeSetEvent(uint32_t periodMs, TimerProc proc, PostToGui post = {});
// Stops the timer; false for an id that runs no timer.
bool TimeKillEvent(uint32_t id);

}  // namespace tarvel
