#pragma once
// What a writer thread of the readings (database rows, CSV lines) shares
// with the window's thread: the queue, the items the thread has taken and
// not yet written or given up, the request to stop, and the news for the
// info line and the log. Every member is guarded by `mutex`, except what
// only the window's thread touches.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/ThreadStart.h"

namespace tarvel {

struct WriterReport {
    // Texts for the info line in the failure colour, in the order they arose.
    std::vector<std::string> failures;
    // Lines for the information log.
    std::vector<std::string> logLines;
    bool Empty() const { return failures.empty() && logLines.empty(); }
};

// The pause between tries while another program holds a lock.
inline constexpr std::chrono::milliseconds kWriterRetryPause{50};

template <typename Item>
struct WriterQueue {
    // `reported` is called on the writer's thread when there is news.
    explicit WriterQueue(std::function<void()> reported) : reported(std::move(reported)) {}

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Item> items;
    size_t taken = 0;
    bool stopping = false;
    WriterReport report;
    const std::function<void()> reported;
    bool refusalTold = false;  // the window's thread's own

    // Waits until every item is written or given up, at most `timeout`;
    // true when nothing is left.
    bool Drain(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, [this] { return items.empty() && taken == 0; });
    }

    size_t Pending() const {
        std::lock_guard<std::mutex> lock(mutex);
        return items.size() + taken;
    }

    WriterReport TakeReport() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(report, {});
    }

    // From the writer's thread, not holding `mutex`.
    void Report(std::string failure, std::string logLine) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!failure.empty()) report.failures.push_back(std::move(failure));
            if (!logLine.empty()) report.logLines.push_back(std::move(logLine));
        }
        if (reported) reported();
    }

    // Starts the writer's thread unless it runs. While the system gives none
    // the items wait here, and the first refusal of a run is told with
    // `refusal`. None is started once stopped. From the window's thread.
    bool Start(std::thread& thread, const std::function<void()>& run, const std::string& refusal) {
        if (thread.joinable()) return true;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) return false;
        }
        if (StartThread(thread, run)) {
            refusalTold = false;
            return true;
        }
        if (!std::exchange(refusalTold, true)) Report(refusal, refusal);
        return false;
    }

    // Drain, but a writer that never got its thread has nobody to wait for.
    bool Drain(std::thread& thread, const std::function<void()>& run, const std::string& refusal,
               std::chrono::milliseconds timeout) {
        return Start(thread, run, refusal) ? Drain(timeout) : Pending() == 0;
    }

    // Ends the thread after its last try. A writer that never got one
    // writes what waits on this thread instead: nothing it was given is
    // dropped unwritten.
    void Stop(std::thread& thread, const std::function<void()>& run) {
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            first = !std::exchange(stopping, true);
        }
        changed.notify_all();
        if (thread.joinable())
            thread.join();
        else if (first)
            run();
    }

    // From the writer's thread holding `lock`: lets the waiters in Drain see
    // the new count.
    void Notify(std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        changed.notify_all();
        lock.lock();
    }

    // As Notify, then waits before the next try unless asked to stop.
    void PauseBeforeRetry(std::unique_lock<std::mutex>& lock) {
        Notify(lock);
        changed.wait_for(lock, kWriterRetryPause, [this] { return stopping; });
    }
};

}  // namespace tarvel
