#pragma once
// The pace of a job that asks the module on a window timer's ticks (the
// automatic query, the periodic ADC reading, the scheduled query, the poll by
// serial number). The line may hold a request for seconds (a reply's head
// held up to the bound): the ticks meanwhile must not queue one request each,
// to go out back to back once the line is free. So the job keeps at most one
// request of its own waiting to go out, and its period counts from the last
// one that went out.

#include <chrono>
#include <cstdint>

#include "link/SerialComm.h"

namespace tarvel {

class TimerJobPace {
public:
    struct Tick {
        bool send = false;
        // The timer's next interval: the period, or what is left of it.
        uint32_t nextMs = 0;
    };
    // What a tick of the job at `nowTicks` (GetTickCount()) does. It sends
    // nothing while the job's last request still waits to go out: the ticks
    // of a hold make one request. Once that request went out late, none goes
    // before a period after it: the timer ticks then.
    Tick OnTick(const TComm& comm, uint32_t periodMs, uint32_t nowTicks);
    // The period of the last tick: a timer stopped while it ticks early
    // starts again with it.
    uint32_t PeriodMs() const { return periodMs_; }
    // The tick at `nowTicks` handed the line the request `comm` queued last.
    void Sent(const TComm& comm, uint32_t nowTicks);

private:
    uint64_t id_ = 0;
    std::chrono::steady_clock::time_point queuedAt_{};
    uint32_t queuedTick_ = 0;
    uint32_t periodMs_ = 0;
};

}  // namespace tarvel
