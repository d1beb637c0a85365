#pragma once
// What a writer thread of the readings (database rows, CSV lines) shares
// with the window's thread: the queue, the items the thread has taken and
// not yet written or given up, the request to stop, and the news for the
// info line and the log. Every member is guarded by `mutex`.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarvel {

struct WriterReport {
    // Texts for the info line in the failure colour, in the order they arose.
    std::vector<std::string> failures;
    // Lines for the information log.
    std::vector<std::string> logLines;
    // Texts for the info line in the success colour: a store written again
    // after it lost readings. They replace the failures told before them.
    std::vector<std::string> recovered;
    bool Empty() const { return failures.empty() && logLines.empty() && recovered.empty(); }
};

// The readings one store (the database, or one CSV file) lost in a run of
// failures: from the first it loses to the first it writes again, or to the
// writer's end. Kept by the writer's thread.
struct LossRun {
    size_t lost = 0;
    std::vector<std::string> errors;  // logged in this run
};

// "17 readings are not in the database"
inline std::string ReadingsNotIn(size_t readings, const std::string& store) {
    return std::to_string(readings) + (readings == 1 ? " reading is" : " readings are") + " not in " + store;
}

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

    // From the writer's thread, not holding `mutex`: `readings` of `run` are
    // lost to `error`. `failure` goes to the info line; `error` goes to the
    // log when the run has not logged it yet, so a failure that lasts is
    // logged once, not with every reading.
    void Lost(LossRun& run, size_t readings, std::string failure, const std::string& error) {
        run.lost += readings;
        std::string logLine;
        if (std::find(run.errors.begin(), run.errors.end(), error) == run.errors.end()) {
            run.errors.push_back(error);
            logLine = error;
        }
        Report(std::move(failure), std::move(logLine));
    }

    // From the writer's thread, not holding `mutex`: the run ends, and the
    // log says how many readings it lost. `recovered` (empty when the
    // writer stops) is told on the info line.
    void EndRun(LossRun& run, const std::string& howItEnded, const std::string& store,
                std::string recovered) {
        if (run.lost == 0) return;
        const std::string logLine = howItEnded + " (" + ReadingsNotIn(run.lost, store) + ")";
        run = {};
        {
            std::lock_guard<std::mutex> lock(mutex);
            report.logLines.push_back(logLine);
            if (!recovered.empty()) {
                report.failures.clear();
                report.recovered.push_back(std::move(recovered));
            }
        }
        if (reported) reported();
    }

    void Stop(std::thread& thread) {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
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
