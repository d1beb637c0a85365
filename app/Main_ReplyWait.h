#pragma once
// What the main window's waits for a reply share: their clock, and whether
// an answer that came inside a wait's limit is still on its way to the loop.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "link/SerialComm.h"
#include "platform/base/Strings.h"
#include "platform/base/Ticks.h"

namespace tarvel {

// The high-resolution counter now: what the 10 ms clock's ticks are stamped
// with when they fall due.
inline int64_t CounterNow() {
    int64_t count = 0;
    QueryPerformanceCounter(&count);
    return count;
}

// Milliseconds on the high-resolution counter since `since` (a CounterNow()).
inline int64_t CounterMsSince(int64_t since) {
    int64_t perSecond = 1;
    QueryPerformanceFrequency(&perSecond);
    return (CounterNow() - since) / std::max<int64_t>(perSecond / 1000, 1);
}

// Milliseconds since it was made, by the tick count or by the steady
// counter, whichever has gone further: a tick source that stands still (a
// test's clock) must not hold the window for ever.
class WaitClock {
public:
    uint32_t Elapsed() const {
        return std::max(
            TicksSince(startTick_, GetTickCount()),
            static_cast<uint32_t>(std::clamp<int64_t>(CounterMsSince(startCount_), 0, UINT32_MAX)));
    }

private:
    uint32_t startTick_ = GetTickCount();
    int64_t startCount_ = CounterNow();
};

// A wait for the answer to a request counts from when it went out. The
// writer judges each write by what came around it (link/WriteVerdict.h): one
// whose first write met a reply goes out a second time, and the wait counts
// from that write.
class RequestWrites {
public:
    RequestWrites(const TComm& comm, uint64_t id)
        : comm_(&comm), id_(id), writtenAt_(comm.WriteState(id).writtenAt) {}

    // It went out again since this was made, or waits to.
    bool WrittenAgain() const {
        const TComm::QuietWrite state = comm_->WriteState(id_);
        return state.pending || state.writtenAt != writtenAt_;
    }
    // The write the wait counts from.
    std::chrono::steady_clock::time_point WrittenAt() const { return writtenAt_; }

private:
    const TComm* comm_;
    uint64_t id_;
    std::chrono::steady_clock::time_point writtenAt_;
};

// A wait's limit counts from the request's last write. Past it, the wait
// asks the line's one rule before it ends (TComm::AnswerMayStillCome): an
// answer under way, or bytes not yet heard, are heard out up to this bound.
constexpr uint32_t kHandOverMostMs = 5000;
inline bool AnswerMayStillCome(const TComm& comm, uint64_t id, uint32_t pastLimitMs,
                               std::chrono::steady_clock::time_point countedFrom) {
    return comm.AnswerMayStillCome(id, std::chrono::milliseconds(pastLimitMs), countedFrom);
}

// A wait of `limitMs` for the answer to request `id`, as the waits the
// window runs in its own loop keep it (the export's steps, the automatic
// check's, addressing's and the all-module write's): it counts from the
// request's last write, from a second one again once that is out, and past
// its limit ends only when the line's rule says no answer may still come.
class RequestWait {
public:
    RequestWait(const TComm& comm, uint64_t id, uint32_t limitMs)
        : comm_(&comm), id_(id), limitMs_(limitMs), writes_(comm, id) {}

    // It goes out again, or went: once it is out, the wait begins again.
    bool WrittenAgain() const { return writes_.WrittenAgain(); }
    void BeginAgain() {
        writes_ = RequestWrites(*comm_, id_);
        clock_ = WaitClock();
    }
    // Lost to a reply its last write met: it never went out whole.
    bool Lost() const { return comm_->WriteState(id_).lost; }
    uint32_t Elapsed() const { return clock_.Elapsed(); }
    bool Over() const {
        const uint32_t elapsed = clock_.Elapsed();
        return elapsed >= limitMs_ &&
               !AnswerMayStillCome(*comm_, id_, elapsed - limitMs_, writes_.WrittenAt());
    }

private:
    const TComm* comm_;
    uint64_t id_;
    uint32_t limitMs_;
    RequestWrites writes_;
    WaitClock clock_;
};

// The clock's requests wait for a quiet line as long as a late answer is
// heard out at the most: a slow module's reply, or a loaded machine handing
// it on, is through by then. Past that the requests waiting are given up
// unsent, with this on the info line; a reply that stopped part-way and
// left the line quiet is given up instead, and the request goes out.
constexpr uint32_t kLineBusyMostMs = kHandOverMostMs;
static_assert(TComm::kLineBusyMost.count() == kLineBusyMostMs, "the line's bound is the clock's");
constexpr char kLineBusyEnding[] = "...  Line busy!";
// A request whose write met a reply coming, and which is not written twice,
// named by the module it was for.
inline String MetReplyEnding(int address) {
    return "...  Failed! (module " + std::to_string(address) + ": met a reply on the line)";
}

// How long the answer to a request may take to begin: the user's requests
// wait a second for theirs; the clock's own requests have a time-out.
constexpr uint32_t kNoAnswerMs = 1000;
constexpr uint32_t kClockReplyMs = 400;

// A request's name as its result line gives it, with `ending`.
String RequestResultText(uint8_t command, const char* ending);

}  // namespace tarvel
