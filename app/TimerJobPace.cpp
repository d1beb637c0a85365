#include "app/TimerJobPace.h"

#include <algorithm>

#include "platform/base/Ticks.h"

namespace tarvel {

TimerJobPace::Tick TimerJobPace::OnTick(const TComm& comm, uint32_t periodMs, uint32_t nowTicks) {
    periodMs_ = periodMs;
    if (id_ == 0) return {true, periodMs};
    const TComm::QuietWrite write = comm.WriteState(id_);
    if (write.pending) return {false, periodMs};
    // Dropped unsent, or no longer known: nothing to keep a period from.
    if (write.writtenAt == std::chrono::steady_clock::time_point{}) return {true, periodMs};
    // Out within a tenth of its period of its tick, it counts from the tick:
    // the writer's own pace, no hold.
    const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(write.writtenAt - queuedAt_);
    if (late.count() * 10 <= periodMs) return {true, periodMs};
    const int64_t since = std::max<int64_t>(int64_t{TicksSince(queuedTick_, nowTicks)} - late.count(), 0);
    if (since >= periodMs) return {true, periodMs};
    return {false, periodMs - static_cast<uint32_t>(since)};
}

void TimerJobPace::Sent(const TComm& comm, uint32_t nowTicks) {
    id_ = comm.LastWriteId();
    queuedAt_ = std::chrono::steady_clock::now();
    queuedTick_ = nowTicks;
}

}  // namespace tarvel
