#include "platform/system/MultimediaTimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/ThreadStart.h"
#include "platform/base/Ticks.h"

namespace tarvel {

namespace {

using Clock = std::chrono::steady_clock;

// The ticks posted last and not run yet, which later ones may join.
class WaitingRun {
public:
    explicit WaitingRun(int64_t fellDue) : run_{fellDue, fellDue, 1} {}
    bool Join(int64_t fellDue) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (taken_) return false;
        run_.lastDue = fellDue;
        ++run_.count;
        return true;
    }
    TickRun Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        taken_ = true;
        return run_;
    }

private:
    std::mutex mutex_;
    TickRun run_;
    bool taken_ = false;
};

struct Timer : std::enable_shared_from_this<Timer> {
    Clock::duration period;
    TimerProc proc;
    std::shared_ptr<GuiLane> lane;
    // The timer thread's own: the run waiting in the lane and its number there.
    std::shared_ptr<WaitingRun> waiting;
    uint64_t waitingNumber = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::atomic<bool> alive{true};

    void Run() {
        // A thread that fell far behind (a suspended machine) starts afresh
        // instead of firing a burst of stale ticks.
        const Clock::duration resync = period * 10;
        Clock::time_point next = Clock::now() + period;
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop) {
            if (wake.wait_until(lock, next, [this] { return stop; })) break;
            lock.unlock();
            Fire(next);
            lock.lock();
            next += period;
            const Clock::time_point now = Clock::now();
            if (now - next > resync) next = now + period;
        }
    }

    void Fire(Clock::time_point deadline) {
        // Its deadline, however late the thread woke: ticks caught up back
        // to back still fell due a period apart.
        const int64_t fellDue = PerformanceCountAt(deadline);
        if (!lane) {
            proc(TickRun{fellDue, fellDue, 1});
            return;
        }
        if (waiting && lane->JoinLast(waitingNumber, [&] { return waiting->Join(fellDue); })) return;
        waiting = std::make_shared<WaitingRun>(fellDue);
        waitingNumber = lane->Post([self = shared_from_this(), run = waiting] {
            const TickRun ticks = run->Take();
            if (self->alive.load()) self->proc(ticks);
        });
    }
};

std::mutex gTimersMutex;
std::map<uint32_t, std::shared_ptr<Timer>> gTimers;
uint32_t gNextId = 1;

}  // namespace

uint32_t TimeSetEvent(uint32_t periodMs, TimerProc proc, std::shared_ptr<GuiLane> lane) {
    if (periodMs == 0 || !proc) return 0;
    auto timer = std::make_shared<Timer>();
    timer->period = std::chrono::milliseconds(periodMs);
    timer->proc = std::move(proc);
    timer->lane = std::move(lane);
    std::lock_guard<std::mutex> lock(gTimersMutex);
    if (!StartThread(timer->thread, [timer] { timer->Run(); })) return 0;
    const uint32_t id = gNextId++;
    if (gNextId == 0) gNextId = 1;
    gTimers[id] = timer;
    return id;
}

bool TimeKillEvent(uint32_t id) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard<std::mutex> lock(gTimersMutex);
        const auto it = gTimers.find(id);
        if (it == gTimers.end()) return false;
        timer = std::move(it->second);
        gTimers.erase(it);
    }
    timer->alive = false;
    {
        std::lock_guard<std::mutex> lock(timer->mutex);
        timer->stop = true;
    }
    timer->wake.notify_all();
    if (timer->thread.get_id() == std::this_thread::get_id()) {
        timer->thread.detach();  // killed from its own tick
    } else {
        timer->thread.join();
    }
    return true;
}

}  // namespace tarvel
