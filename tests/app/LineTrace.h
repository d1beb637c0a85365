#pragma once
// The far end's trace of a line the modules share: every request it heard
// and every reply it wrote, with the times of their first and last bytes,
// kept as they come on the line's own thread; and what it tells of the
// tool's requests.

#include <algorithm>
#include <chrono>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "link/DeviceFrame.h"
#include "link/SerialComm.h"
#include "platform/base/Ticks.h"
#include "tests/WaitFor.h"
#include "tools/bms-sim/SimLink.h"

namespace tarvel::testing {

class LineTrace {
public:
    using Clock = std::chrono::steady_clock;

    void Watch(sim::SimLink& link) {
        link.onLine = [this](const sim::LineEvent& e) {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(e);
        };
        link.onReplyBegun = [this](Clock::time_point first) {
            std::lock_guard<std::mutex> lock(mutex_);
            lastBegun_ = first;
        };
        link.onAnswered = [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            lastAnswered_ = Clock::now();
        };
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
        lastBegun_ = lastAnswered_ = {};
    }

    // The far end has begun a reply (whole: has sent all it meant to, in
    // pieces or not) since the last request it heard, and `comm` has read
    // bytes of the last reply it began; true when it heard no request.
    bool AnsweredLastRequest(const TComm& comm, bool whole) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto request = std::find_if(events_.rbegin(), events_.rend(),
                                          [](const sim::LineEvent& e) { return !e.reply && !e.met; });
        if (request == events_.rend()) return true;
        if ((whole ? lastAnswered_ : lastBegun_) < request->first) return false;
        // What the far end wrote reaches the tool's driver a little later.
        return comm.LastByteAt() >= lastBegun_;
    }

    // The requests the far end heard whole, none met.
    size_t RequestsHeard() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<size_t>(std::count_if(events_.begin(), events_.end(),
                                                 [](const sim::LineEvent& e) { return !e.reply && !e.met; }));
    }

    // A writer's hook (TComm::BeforeLineCheck, BeforeVerdict) that holds the
    // writer until the far end has begun (whole: has sent) its answer to the
    // last request it heard and `comm` has begun to read it, ten seconds at
    // the most: an answer the far end means to give by then has come then,
    // however late its thread runs.
    std::function<void()> HoldUntilAnswered(const TComm& comm, bool whole) {
        return [this, &comm, whole] {
            if (!WaitFor([&] { return AnsweredLastRequest(comm, whole); }, std::chrono::seconds(10)))
                ADD_FAILURE() << "the far end never " << (whole ? "sent" : "began")
                              << " its answer to the last request it heard, or the tool never read of it";
        };
    }

    std::vector<sim::LineEvent> Events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

    // Nothing went over the line for `quiet`: every reply asked for is out.
    bool QuietFor(Clock::duration quiet) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_.empty() || Clock::now() - events_.back().last >= quiet;
    }

    // When the tool decided each of its requests (CounterNow() then, which
    // its period counts from), by the request's number, 1 for the first; a
    // request whose moment was not seen is missing.
    using Decisions = std::map<int, int64_t>;

    struct Figures {
        int requests = 0;
        int intoReplies = 0;          // heard while a reply went out
        std::map<int, int> asked;     // requests per module address
        std::map<int, int> answered;  // whole telemetry replies written per module
        // Replies the far end began only once the tool had decided its next
        // request (it read the request late, or answered later than the
        // period): the tool cannot tell such a reply from the next answer,
        // nor hear it before that request goes out.
        int pastNextRequest = 0;
        // Requests written into a reply well under way, not as it began.
        int intoHeardReplies = 0;
        Clock::duration longestDelay{};  // a request later than a period after the one before
        Clock::duration leastGap = Clock::duration::max();  // between two requests
    };

    // The requests are the tool's 8-byte telemetry queries. Each module
    // answers the requests it heard in turn.
    Figures Tally(Clock::duration period, const Decisions& decided = {}) const {
        Figures f;
        bool first = true;
        Clock::time_point before{};
        int number = 0;
        std::map<int, std::deque<int>> unanswered;  // by module, the numbers of its requests
        std::vector<Clock::time_point> met;         // when each request that met a reply was heard
        const std::vector<sim::LineEvent> events = Events();
        // A moment the far end saw, on the tool's counter, at or after the tool decided request n.
        const auto afterDecision = [&](Clock::time_point at, int n) {
            const auto it = decided.find(n);
            return it != decided.end() && PerformanceCountAt(at) >= it->second;
        };
        for (const sim::LineEvent& e : events) {
            if (e.reply) {
                if (e.bytes.size() <= frame::kCommand || e.bytes[frame::kCommand] != 0x83) continue;
                const int module = e.bytes[frame::kAddress];
                if (!e.met) ++f.answered[module];
                std::deque<int>& asked = unanswered[module];
                if (asked.empty()) continue;
                f.pastNextRequest += afterDecision(e.first, asked.front() + 1) ? 1 : 0;
                asked.pop_front();
                continue;
            }
            for (size_t at = 0; at + 8 <= e.bytes.size(); at += 8) {
                ++f.requests;
                ++number;
                f.intoReplies += e.met ? 1 : 0;
                ++f.asked[e.bytes[at]];
                if (e.met)
                    met.push_back(e.first);
                else
                    unanswered[e.bytes[at]].push_back(number);
                if (!first) {
                    f.leastGap = std::min(f.leastGap, e.first - before);
                    f.longestDelay = std::max(f.longestDelay, e.first - before - period);
                }
                first = false;
                before = e.first;
            }
        }
        // No check can hear a reply that begins as the request goes out.
        constexpr auto kSameMoment = std::chrono::milliseconds(10);
        for (const auto& heard : met) {
            const auto reply = std::find_if(events.begin(), events.end(), [&](const sim::LineEvent& e) {
                return e.reply && e.met && e.first <= heard && heard <= e.last;
            });
            if (reply == events.end() || heard - reply->first > kSameMoment) ++f.intoHeardReplies;
        }
        return f;
    }

    // The least time between two requests the tool decided one after the other.
    static Clock::duration LeastGap(const Decisions& decided) {
        int64_t perSecond = 1;
        QueryPerformanceFrequency(&perSecond);
        Clock::duration least = Clock::duration::max();
        for (auto it = decided.begin(); it != decided.end(); ++it) {
            const auto next = std::next(it);
            if (next == decided.end() || next->first != it->first + 1) continue;
            least = std::min(least, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                        static_cast<double>(next->second - it->second) / perSecond)));
        }
        return least;
    }

    static int Total(const std::map<int, int>& perModule) {
        int all = 0;
        for (const auto& [module, n] : perModule) all += n;
        return all;
    }

    // The figures of a run, for the test's output, with the readings not
    // stored that the tool said were lost when they were counted.
    static std::string Describe(const Figures& f, const std::map<int, int>& stored,
                                std::optional<int> said = std::nullopt) {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        std::ostringstream text;
        text << "[  figures ] " << f.requests << " requests, " << f.intoReplies << " written into a reply ("
             << f.intoHeardReplies << " into one under way), " << Total(f.answered)
             << " readings sent whole, " << Total(stored) << " stored, ";
        if (said) text << *said << " said lost, ";
        text << f.pastNextRequest << " begun only after the next request was decided, longest delay "
             << duration_cast<milliseconds>(f.longestDelay).count() << " ms, least gap "
             << (f.requests > 1 ? duration_cast<milliseconds>(f.leastGap).count() : 0) << " ms\n";
        return text.str();
    }

    // Every frame on the line, for a failure's output: its times from
    // `origin` (the first event when none), and its first bytes.
    std::string Timeline(Clock::time_point origin = {}) const {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        const std::vector<sim::LineEvent> events = Events();
        if (origin == Clock::time_point{} && !events.empty()) origin = events[0].first;
        std::ostringstream text;
        for (const sim::LineEvent& e : events) {
            const auto at = [&](Clock::time_point t) {
                return duration_cast<milliseconds>(t - origin).count();
            };
            text << "[  line    ] " << at(e.first) << ".." << at(e.last) << " ms "
                 << (e.reply ? "reply" : "request") << " module " << (e.bytes.empty() ? -1 : int{e.bytes[0]})
                 << ", " << e.bytes.size() << " bytes" << (e.met ? ", met" : "") << ":" << std::hex;
            constexpr size_t kShown = 12;
            for (size_t i = 0; i < std::min(e.bytes.size(), kShown); ++i) text << " " << int{e.bytes[i]};
            text << std::dec << (e.bytes.size() > kShown ? " ..." : "") << "\n";
        }
        return text.str();
    }

private:
    mutable std::mutex mutex_;
    std::vector<sim::LineEvent> events_;
    Clock::time_point lastBegun_{}, lastAnswered_{};
};

}  // namespace tarvel::testing
