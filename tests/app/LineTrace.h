#pragma once
// The far end's trace of a line the modules share: every request it heard
// and every reply it wrote, with the times of their first and last bytes,
// kept as they come on the line's own thread; and what it tells of the
// tool's requests.

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link/DeviceFrame.h"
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

    struct Figures {
        int requests = 0;
        int intoReplies = 0;          // heard while a reply went out
        std::map<int, int> asked;     // requests per module address
        std::map<int, int> answered;  // whole telemetry replies written per module
        // Replies the far end began only once their module was asked again:
        // it read the request late, or answered later than the period.
        std::map<int, int> pastNextRequest;
        Clock::duration longestDelay{};  // a request later than a period after the one before
        Clock::duration leastGap = Clock::duration::max();  // between two requests
    };

    // The requests are the tool's 8-byte telemetry queries. Each module
    // answers the requests it heard in turn.
    Figures Tally(Clock::duration period) const {
        Figures f;
        bool first = true;
        Clock::time_point before{};
        std::map<int, std::deque<Clock::time_point>> unanswered;
        for (const sim::LineEvent& e : Events()) {
            if (e.reply) {
                if (e.bytes.size() <= frame::kCommand || e.bytes[frame::kCommand] != 0x83) continue;
                const int module = e.bytes[frame::kAddress];
                if (!e.met) ++f.answered[module];
                std::deque<Clock::time_point>& asked = unanswered[module];
                if (!asked.empty()) asked.pop_front();
                if (!asked.empty() && asked.front() <= e.first) ++f.pastNextRequest[module];
                continue;
            }
            for (size_t at = 0; at + 8 <= e.bytes.size(); at += 8) {
                ++f.requests;
                f.intoReplies += e.met ? 1 : 0;
                ++f.asked[e.bytes[at]];
                if (!e.met) unanswered[e.bytes[at]].push_back(e.first);
                if (!first) {
                    f.leastGap = std::min(f.leastGap, e.first - before);
                    f.longestDelay = std::max(f.longestDelay, e.first - before - period);
                }
                first = false;
                before = e.first;
            }
        }
        return f;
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
        text << "[  figures ] " << f.requests << " requests, " << f.intoReplies << " written into a reply, "
             << Total(f.answered) << " readings sent whole, " << Total(stored) << " stored, ";
        if (said) text << *said << " said lost, ";
        text << Total(f.pastNextRequest) << " sent after their module was asked again, longest delay "
             << duration_cast<milliseconds>(f.longestDelay).count() << " ms, least gap "
             << (f.requests > 1 ? duration_cast<milliseconds>(f.leastGap).count() : 0) << " ms\n";
        return text.str();
    }

    // Every frame on the line, from the first event on, for a failure's output.
    std::string Timeline() const {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        const std::vector<sim::LineEvent> events = Events();
        std::ostringstream text;
        for (const sim::LineEvent& e : events) {
            const auto at = [&](Clock::time_point t) {
                return duration_cast<milliseconds>(t - events[0].first).count();
            };
            text << "[  line    ] " << at(e.first) << ".." << at(e.last) << " ms "
                 << (e.reply ? "reply" : "request") << " module " << (e.bytes.empty() ? -1 : int{e.bytes[0]})
                 << ", " << e.bytes.size() << " bytes" << (e.met ? ", met" : "") << "\n";
        }
        return text.str();
    }

private:
    mutable std::mutex mutex_;
    std::vector<sim::LineEvent> events_;
};

}  // namespace tarvel::testing
