#pragma once
// Puts a Simulator on a pseudo-terminal: a thread reads the requests from the
// master side and writes the planned replies, paced at the configured baud
// rate in real wire time. The tool opens DevicePath() (or the symlink) like
// any serial port.

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/serial/PseudoTerminal.h"
#include "platform/serial/StopEvent.h"
#include "tools/bms-sim/Simulator.h"

namespace tarvel::sim {

// One frame on the line as the far end saw it: a reply it wrote, from its
// first byte to its last, or bytes it heard from the tool (a request), at
// the moment it read them.
struct LineEvent {
    bool reply = false;
    Bytes bytes;
    std::chrono::steady_clock::time_point first, last;
    // A request heard while a reply went out, and that reply. On a
    // half-duplex line the request is lost and the reply spoiled.
    bool met = false;
};

class SimLink {
public:
    explicit SimLink(SimConfig config);
    ~SimLink();
    SimLink(const SimLink&) = delete;
    SimLink& operator=(const SimLink&) = delete;

    // Opens the pseudo-terminal, makes the symlink when a path is given (an
    // old symlink there is replaced) and starts serving. False on failure,
    // with the reason in Error().
    bool Start(const std::string& linkPath = "");
    void Stop();

    const std::string& DevicePath() const { return pty_.SlavePath(); }
    // The symlink given to Start, empty when none was.
    const std::string& LinkPath() const { return linkPath_; }
    const std::string& Error() const { return error_; }
    Simulator& Sim() { return sim_; }
    bool LineDropped() const { return dropped_; }

    // Writes bytes on the line now, paced like a reply (an unprompted frame).
    // With `meetAt`, after that many bytes the far end keeps the line until
    // it hears the tool write (ten seconds at the most): on a paced line the
    // write meets the frame there, however late the tool's writer runs.
    void Send(Bytes bytes, size_t meetAt = 0);
    // Frames given to Send() that have not yet gone out whole.
    bool Sending() const { return unsent_.load() > 0; }
    // Called on the serving thread for each request received (a trace).
    std::function<void(const Bytes& request)> onRequest;
    // Called on the serving thread once each write of a reply has gone out
    // whole (a trace: what the far end wrote, and when).
    std::function<void(const Bytes& written)> onReply;
    // Called on the serving thread for every frame that went over the line
    // (a trace of the wire: when each reply began and ended, when each
    // request came, and which met).
    std::function<void(const LineEvent& event)> onLine;
    // Called on the serving thread once a reply's first byte is on the line,
    // with when it went: from then on the line is busy.
    std::function<void(std::chrono::steady_clock::time_point first)> onReplyBegun;
    // Called on the serving thread once all it meant to send for the
    // requests it heard has gone out.
    std::function<void()> onAnswered;

private:
    struct Outbox;

    void Serve();
    bool SendOutbox();
    bool Answer(const uint8_t* bytes, size_t count, uint32_t tick);
    bool AnswerHeard();
    bool Hear(bool replying, bool& met);
    bool Execute(const Plan& plan);
    bool Pause(uint32_t ms);
    // Keeps the line `ms`, or until a write is heard (`untilMet`).
    bool HoldLine(uint32_t ms, bool& met, bool untilMet = false);
    // `afterRequest`: it waits for the request heard last to be out whole
    // (a reply met at a request's write does not).
    bool WritePaced(const Bytes& bytes, const std::vector<PausePoint>& stops = {}, size_t meetAt = 0,
                    bool afterRequest = true);
    std::chrono::nanoseconds ByteTime() const;
    bool Stopping() const;

    Simulator sim_;
    PseudoTerminal pty_;
    std::string linkPath_;
    std::string error_;
    StopEvent stop_;
    StopEvent wake_;  // Send() or Stop()
    std::atomic<bool> dropped_{false};
    std::atomic<size_t> unsent_{0};
    std::unique_ptr<Outbox> outbox_;
    // Requests read while a reply was on its way out, to be answered after
    // it, with the tick count they came at (the serving thread's own).
    struct Heard {
        Bytes bytes;
        uint32_t tick;
    };
    std::deque<Heard> heard_;
    // When the request heard last is out whole on a paced wire (serving thread only).
    std::chrono::steady_clock::time_point requestOutWhole_{};
    std::thread thread_;
};

}  // namespace tarvel::sim
