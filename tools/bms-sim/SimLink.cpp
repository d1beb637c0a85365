#include "tools/bms-sim/SimLink.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/base/Ticks.h"

namespace tarvel::sim {

namespace {
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
}  // namespace

struct SimLink::Outbox {
    struct Frame {
        Bytes bytes;
        size_t meetAt = 0;
    };
    std::mutex mutex;
    std::deque<Frame> frames;
};

namespace {

constexpr uint32_t kMeetingMostMs = 10000;

}  // namespace

SimLink::SimLink(SimConfig config) : sim_(std::move(config)), outbox_(std::make_unique<Outbox>()) {}

SimLink::~SimLink() { Stop(); }

bool SimLink::Start(const std::string& linkPath) {
    Stop();
    stop_.Clear();
    wake_.Clear();
    dropped_ = false;
    if (!stop_.Valid() || !wake_.Valid()) {
        error_ = "cannot make an event";
        return false;
    }
    if (!pty_.Open(true)) {
        error_ = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    if (!linkPath.empty()) {
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(linkPath, ec))) fs::remove(linkPath, ec);
        fs::create_symlink(pty_.SlavePath(), linkPath, ec);
        if (ec) {
            error_ = "cannot make the link " + linkPath + ": " + ec.message();
            pty_.Close();
            return false;
        }
        linkPath_ = linkPath;
    }
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void SimLink::Stop() {
    stop_.Signal();
    wake_.Signal();
    if (thread_.joinable()) thread_.join();
    // The link goes first: once the terminal is freed its number is anyone's.
    std::error_code ec;
    if (!linkPath_.empty()) fs::remove(linkPath_, ec);
    linkPath_.clear();
    pty_.Close();
}

void SimLink::Send(Bytes bytes, size_t meetAt) {
    {
        std::lock_guard<std::mutex> lock(outbox_->mutex);
        ++unsent_;
        outbox_->frames.push_back({std::move(bytes), meetAt});
    }
    wake_.Signal();
}

bool SimLink::Stopping() const { return stop_.IsSignalled(); }

void SimLink::Serve() {
    while (!Stopping()) {
        switch (pty_.WaitReadable(&wake_, std::nullopt)) {
            case WaitResult::Ready: break;
            case WaitResult::Stopped:
                if (!SendOutbox() || !AnswerHeard()) return;
                continue;
            case WaitResult::TimedOut:
            case WaitResult::HungUp: return;
        }
        bool met = false;
        if (!Hear(false, met) || !AnswerHeard()) return;
    }
}

// Reads what the tool wrote. While a reply goes out (`replying`) that is a
// second sender on the line: on a half-duplex line nobody hears it. False
// once the line is gone.
bool SimLink::Hear(bool replying, bool& met) {
    uint8_t buffer[4096];
    for (;;) {
        const std::optional<size_t> n = pty_.ReadSome(buffer, sizeof buffer);
        if (!n) return false;
        if (*n == 0) return true;
        const auto now = Clock::now();
        // The tool wrote these at once into the terminal; on a wire they go
        // at the line's pace, and nobody answers before they are out whole.
        if (sim_.Baud() != 0)
            requestOutWhole_ = std::max(requestOutWhole_, now + ByteTime() * static_cast<int64_t>(*n));
        const LineEvent event{false, Bytes(buffer, buffer + *n), now, now, replying};
        met = met || replying;
        if (!replying || !sim_.HalfDuplex()) heard_.push_back(Heard{event.bytes, GetTickCount()});
        if (onLine) onLine(event);
    }
}

bool SimLink::AnswerHeard() {
    while (!heard_.empty()) {
        const Heard next = std::move(heard_.front());
        heard_.pop_front();
        if (!Answer(next.bytes.data(), next.bytes.size(), next.tick)) return false;
    }
    return true;
}

bool SimLink::SendOutbox() {
    // Cleared before taking the frames: a Send() after this wakes us again.
    wake_.Clear();
    std::deque<Outbox::Frame> frames;
    {
        std::lock_guard<std::mutex> lock(outbox_->mutex);
        frames.swap(outbox_->frames);
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const bool sent = WritePaced(frames[i].bytes, {}, frames[i].meetAt);
        // What stopping leaves unsent never goes out.
        unsent_ -= sent ? 1 : frames.size() - i;
        if (!sent) return false;
    }
    return true;
}

bool SimLink::Answer(const uint8_t* bytes, size_t count, uint32_t tick) {
    const size_t before = onRequest ? sim_.Requests().size() : 0;
    const std::vector<Plan> plans = sim_.OnBytes({bytes, count}, tick);
    if (onRequest) {
        const std::vector<Bytes> all = sim_.Requests();
        for (size_t i = before; i < all.size(); ++i) {
            const bool lost =
                std::ranges::any_of(plans, [&](const Plan& p) { return p.metRequest == all[i]; });
            if (!lost) onRequest(all[i]);
        }
    }
    // A request that met another module's reply is traced as met.
    for (const Plan& plan : plans)
        if (!plan.metRequest.empty() && onLine) {
            const auto now = Clock::now();
            onLine(LineEvent{false, plan.metRequest, now, now, true});
        }
    for (const Plan& plan : plans)
        if (!Execute(plan)) return false;
    if (onAnswered) onAnswered();
    return true;
}

bool SimLink::Execute(const Plan& plan) {
    // A reply met at the request's write began while the request was going out.
    const bool meetsRequest = !plan.metRequest.empty();
    for (const Transmission& t : plan.sends) {
        if (!Pause(t.pauseMs) || !WritePaced(t.bytes, t.stops, 0, !meetsRequest)) return false;
        if (onReply) onReply(t.bytes);
    }
    if (plan.dropLine) {
        dropped_ = true;
        pty_.Close();
        return false;
    }
    return true;
}

// A pause leaves the line quiet: a request that comes meanwhile is heard
// when it comes, as every module on the line hears it, and answered after
// what is planned.
bool SimLink::Pause(uint32_t ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        bool met = false;
        switch (pty_.WaitReadable(&stop_, left)) {
            case WaitResult::Ready:
                if (!Hear(false, met)) return false;
                break;
            case WaitResult::TimedOut: return true;
            case WaitResult::Stopped: return false;
            case WaitResult::HungUp: return !stop_.Wait(left);
        }
    }
    return !Stopping();
}

// A pause inside a frame: the sender keeps the line, so what the tool writes
// meanwhile meets the frame as if it were still going out.
bool SimLink::HoldLine(uint32_t ms, bool& met, bool untilMet) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (auto now = Clock::now(); now < end && !(untilMet && met); now = Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
        switch (pty_.WaitReadable(&stop_, left)) {
            case WaitResult::Ready:
                if (!Hear(true, met)) return false;
                break;
            case WaitResult::TimedOut: break;
            case WaitResult::Stopped:
            case WaitResult::HungUp: return false;
        }
    }
    return true;
}

std::chrono::nanoseconds SimLink::ByteTime() const {
    // Ten bits a byte on the wire: start, eight data, stop.
    return std::chrono::nanoseconds(10'000'000'000LL / std::max<uint32_t>(sim_.Baud(), 1));
}

bool SimLink::WritePaced(const Bytes& bytes, const std::vector<PausePoint>& stops, size_t meetAt,
                         bool afterRequest) {
    const uint32_t baud = sim_.Baud();
    // The stops inside the bytes, in order; two at one place are one longer stop.
    std::vector<PausePoint> inside;
    for (const PausePoint& s : stops) {
        if (s.ms == 0 || s.at == 0 || s.at >= bytes.size()) continue;
        if (!inside.empty() && inside.back().at == s.at)
            inside.back().ms += s.ms;
        else
            inside.push_back(s);
    }
    LineEvent sent{true, bytes, Clock::now(), {}, false};
    if (baud == 0) {
        size_t from = 0;
        for (size_t k = 0; k <= inside.size(); ++k) {
            const size_t to = k < inside.size() ? inside[k].at : bytes.size();
            if (pty_.WriteAll(bytes.data() + from, to - from, &stop_) != WaitResult::Ready) return false;
            if (from == 0 && onReplyBegun) onReplyBegun(sent.first);
            if (k < inside.size() && !Pause(inside[k].ms)) return false;
            from = to;
        }
        sent.last = Clock::now();
        if (onLine) onLine(sent);
        return true;
    }
    // What came before the reply begins was asked before it, and is answered after it.
    bool before = false;
    if (!Hear(false, before)) return false;
    // A request heard last is still going out on the wire: the line is its.
    for (auto now = Clock::now(); afterRequest && now < requestOutWhole_; now = Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(requestOutWhole_ - now);
        if (!Pause(static_cast<uint32_t>(left.count()))) return false;
    }
    const auto byteTime = ByteTime();
    auto next = Clock::now();
    size_t nextStop = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (Stopping()) return false;
        if (nextStop < inside.size() && i == inside[nextStop].at) {
            if (!HoldLine(inside[nextStop++].ms, sent.met)) return false;
            next = Clock::now();
        }
        if (meetAt != 0 && i == meetAt && !sent.met) {
            if (!HoldLine(kMeetingMostMs, sent.met, true)) return false;
            next = Clock::now();
        }
        std::this_thread::sleep_until(next);
        if (i == 0)
            sent.first = Clock::now();
        else if (!Hear(true, sent.met))
            return false;
        // Two senders at once: from there on the tool hears neither.
        const uint8_t b = sent.met && sim_.HalfDuplex() ? static_cast<uint8_t>(~bytes[i]) : bytes[i];
        if (pty_.WriteAll(&b, 1, &stop_) != WaitResult::Ready) return false;
        if (i == 0 && onReplyBegun) onReplyBegun(sent.first);
        next += byteTime;
    }
    sent.last = Clock::now();
    if (onLine) onLine(sent);
    return true;
}

}  // namespace tarvel::sim
