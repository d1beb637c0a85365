#pragma once
// What a writer thread of the readings (database rows, CSV lines) shares
// with the window's thread: the queue, the items the thread has taken and
// not yet written or given up, the request to stop, and the news for the
// info line and the log. Every member is guarded by `mutex`, except what
// only the window's thread touches.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/ThreadStart.h"
#include "records/ReadingDatabase.h"

namespace tarvel {

// Up to `kItems` readings, each a table and `Parts` texts, the texts of all
// kept one after another in one buffer: once its room has grown, a reading
// put in costs no allocation of its own.
template <size_t Parts>
class TextChunk {
public:
    using Clock = std::chrono::steady_clock;
    // As many as the database writer puts in one transaction.
    static constexpr size_t kItems = 256;

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool Full() const { return items_.size() >= kItems; }

    void Push(ReadingTable table, const std::array<std::string_view, Parts>& parts,
              Clock::time_point queued = {}) {
        const size_t start = texts_.size();
        size_t length = 0;
        for (const std::string_view part : parts) length += part.size();
        if (items_.capacity() == 0) {
            // A new chunk takes its room at once, as if its readings were all like the first.
            texts_.reserve(kItems * length);
            ends_.reserve(kItems * Parts);
            items_.reserve(kItems);
        }
        texts_.resize(start + length);
        const size_t firstEnd = ends_.size();
        ends_.resize(firstEnd + Parts);
        size_t end = 0;
        char* const to = texts_.data() + start;
        for (size_t p = 0; p < Parts; ++p) {
            if (!parts[p].empty()) std::memcpy(to + end, parts[p].data(), parts[p].size());
            end += parts[p].size();
            ends_[firstEnd + p] = static_cast<uint32_t>(end);
        }
        items_.push_back({table, queued, start});
    }

    ReadingTable Table(size_t item) const { return items_[item].table; }
    Clock::time_point Queued(size_t item) const { return items_[item].queued; }
    std::string_view Part(size_t item, size_t part) const {
        const uint32_t* ends = &ends_[item * Parts];
        const uint32_t begin = part == 0 ? 0 : ends[part - 1];
        return std::string_view(texts_).substr(items_[item].start + begin, ends[part] - begin);
    }
    // The texts of the items `first` to `last` (not included), one after another.
    std::string_view Texts(size_t first, size_t last) const {
        const size_t end = last < items_.size() ? items_[last].start : texts_.size();
        return std::string_view(texts_).substr(items_[first].start, end - items_[first].start);
    }

    // Empties, keeping the room unless very long texts made it large.
    void clear() {
        texts_.clear();
        ends_.clear();
        items_.clear();
        if (texts_.capacity() > kKeptRoom) *this = {};
    }
    void swap(TextChunk& other) noexcept {
        texts_.swap(other.texts_);
        ends_.swap(other.ends_);
        items_.swap(other.items_);
    }

private:
    static constexpr size_t kKeptRoom = 1 << 20;
    struct Item {
        ReadingTable table;
        Clock::time_point queued;
        size_t start;  // of its texts
    };
    std::string texts_;
    std::vector<uint32_t> ends_;  // of each part, from the item's start
    std::vector<Item> items_;
};

// Readings waiting for a writer, in chunks. The writer takes the oldest
// chunk whole by swapping it for its own emptied one, whose room the next
// readings reuse: the window's thread never waits while a writer copies, and
// a steady flow of readings allocates nothing.
template <size_t Parts>
class QueuedTexts {
public:
    using Chunk = TextChunk<Parts>;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void Push(ReadingTable table, const std::array<std::string_view, Parts>& parts,
              typename Chunk::Clock::time_point queued = {}) {
        if (chunks_.empty() || chunks_.back().Full()) {
            if (spare_.empty()) {
                chunks_.emplace_back();
            } else {
                chunks_.push_back(std::move(spare_.back()));
                spare_.pop_back();
            }
        }
        chunks_.back().Push(table, parts, queued);
        ++size_;
    }

    // Empties `chunk`, keeps its room for later readings, and gives it the
    // oldest chunk of readings (none when nothing waits).
    void TakeFront(Chunk& chunk) {
        chunk.clear();
        if (chunks_.empty()) return;
        chunk.swap(chunks_.front());
        size_ -= chunk.size();
        if (spare_.size() < kSpareChunks) spare_.push_back(std::move(chunks_.front()));
        chunks_.pop_front();
    }

private:
    static constexpr size_t kSpareChunks = 4;
    std::deque<Chunk> chunks_;
    std::vector<Chunk> spare_;
    size_t size_ = 0;
};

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
    std::vector<std::string> errors;  // the reasons logged in this run
};

// "17 readings are not in the database"
inline std::string ReadingsNotIn(size_t readings, const std::string& store) {
    return std::to_string(readings) + (readings == 1 ? " reading is" : " readings are") + " not in " + store;
}

// The pause between tries while another program holds a lock.
inline constexpr std::chrono::milliseconds kWriterRetryPause{50};
// How long a writer woken for a reading waits for others before it writes:
// a burst costs one wake and one write, not one of each per reading.
inline constexpr std::chrono::milliseconds kWriterGatherPause{5};

template <typename Items>
struct WriterQueue {
    // `reported` is called on the writer's thread when there is news.
    explicit WriterQueue(std::function<void()> reported) : reported(std::move(reported)) {}

    mutable std::mutex mutex;
    std::condition_variable changed;
    Items items;
    size_t taken = 0;
    bool stopping = false;
    // The writer waits for items: only then does queuing one wake it.
    bool idle = false;
    WriterReport report;
    // `report` holds something; set with `mutex` held.
    std::atomic<bool> news{false};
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
        // Asked after every reading: most of the time there is nothing to lock for.
        if (!news.load(std::memory_order_acquire)) return {};
        std::lock_guard<std::mutex> lock(mutex);
        news.store(false, std::memory_order_relaxed);
        return std::exchange(report, {});
    }

    // From the writer's thread, not holding `mutex`.
    void Report(std::string failure, std::string logLine) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!failure.empty()) report.failures.push_back(std::move(failure));
            if (!logLine.empty()) report.logLines.push_back(std::move(logLine));
            news.store(true, std::memory_order_release);
        }
        if (reported) reported();
    }

    // From the writer's thread, not holding `mutex`: `readings` of `run` are
    // lost to `error`. `failure` goes to the info line; `error` goes to the
    // log when the run has not logged it yet, so a failure that lasts is
    // logged once, not with every reading.
    void Lost(LossRun& run, size_t readings, std::string failure, const std::string& error) {
        run.lost += readings;
        // One reason is logged once a run, whichever step met it: a locked or
        // full database fails at the transaction's start or at a row in turns.
        const size_t cut = error.rfind(": ");
        std::string reason = cut == std::string::npos ? error : error.substr(cut + 2);
        std::string logLine;
        if (std::find(run.errors.begin(), run.errors.end(), reason) == run.errors.end()) {
            run.errors.push_back(std::move(reason));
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
            news.store(true, std::memory_order_release);
            if (!recovered.empty()) {
                report.failures.clear();
                report.recovered.push_back(std::move(recovered));
            }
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

    // From the writer's thread holding `lock`: waits until `hasWork` or a
    // stop, gathering for a moment when it had to wait.
    template <typename HasWork>
    void WaitForWork(std::unique_lock<std::mutex>& lock, HasWork hasWork) {
        if (stopping || hasWork()) return;
        idle = true;
        changed.wait(lock, [&] { return stopping || hasWork(); });
        idle = false;
        changed.wait_for(lock, kWriterGatherPause, [this] { return stopping; });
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
