#pragma once
// The far end's trace of a line the modules share: every request it heard
// and every reply it wrote, with the times of their first and last bytes,
// kept as they come on the line's own thread; and what it tells of the
// tool's requests.

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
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
        int intoReplies = 0;             // heard while a reply went out
        std::map<int, int> asked;        // requests per module address
        std::map<int, int> answered;     // whole telemetry replies written per module
        Clock::duration longestDelay{};  // a request later than a period after the one before
        Clock::duration leastGap = Clock::duration::max();  // between two requests
    };

    // The requests are the tool's 8-byte telemetry queries.
    Figures Tally(Clock::duration period) const {
        Figures f;
        bool first = true;
        Clock::time_point before{};
        for (const sim::LineEvent& e : Events()) {
            if (e.reply) {
                if (!e.met && e.bytes.size() > frame::kCommand && e.bytes[frame::kCommand] == 0x83)
                    ++f.answered[e.bytes[frame::kAddress]];
                continue;
            }
            for (size_t at = 0; at + 8 <= e.bytes.size(); at += 8) {
                ++f.requests;
                f.intoReplies += e.met ? 1 : 0;
                ++f.asked[e.bytes[at]];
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

    // The figures of a run, for the test's output.
    static std::string Describe(const Figures& f, const std::map<int, int>& stored) {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        std::ostringstream text;
        text << "[  figures ] " << f.requests << " requests, " << f.intoReplies << " written into a reply, "
             << Total(stored) << " readings stored of " << f.requests << " asked, longest delay "
             << duration_cast<milliseconds>(f.longestDelay).count() << " ms, least gap "
             << (f.requests > 1 ? duration_cast<milliseconds>(f.leastGap).count() : 0) << " ms\n";
        return text.str();
    }

private:
    mutable std::mutex mutex_;
    std::vector<sim::LineEvent> events_;
};

}  // namespace tarvel::testing
