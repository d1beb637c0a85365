#pragma once
// The inside of one open port (TComm's session): its queue of frames, the
// writer that writes them on a free line and has each write judged, and the
// reader that hands what came to the window. Shared by SerialComm*.cpp only.
//
// SerialComm.cpp       the component: start, stop, settings
// SerialComm_Queue.cpp the frames queued and what became of each
// SerialComm_Reader.cpp chunks, the line's quiet and its events
// SerialComm_Writer.cpp the free line, the write and its verdict
// WriteVerdict.*       the verdict itself, from what came around a write

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "link/SerialComm.h"
#include "link/WriteVerdict.h"
#include "platform/serial/StopEvent.h"

namespace tarvel {

namespace comm_detail {

using Clock = std::chrono::steady_clock;

inline std::chrono::milliseconds Until(Clock::time_point when, Clock::time_point now) {
    if (when <= now) return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(when - now);
}

}  // namespace comm_detail

struct TComm::Session : std::enable_shared_from_this<Session> {
    using Clock = comm_detail::Clock;

    TComm* owner = nullptr;
    PostToGui post;
    SerialPort port;
    StopEvent stop;
    std::atomic<bool> stopping{false};
    std::atomic<bool> failed{false};
    std::atomic<uint32_t> readInterval{100};
    std::atomic<bool> ignoreNull{false};
    // A byte's time on the wire at the port's settings.
    std::atomic<std::chrono::nanoseconds> byteTime{std::chrono::nanoseconds{}};
    std::shared_ptr<std::atomic<bool>> sendQueueEmpty;
    std::shared_ptr<std::atomic<bool>> replyUnderway;
    // A record download's module still owes batches: the line is its.
    std::shared_ptr<std::atomic<bool>> batchesOwed;
    // When the head the window holds came (set as it is first held).
    std::shared_ptr<std::atomic<Clock::time_point>> replyHeadSince;
    std::thread reader;
    std::thread writer;
    std::mutex hookMutex;
    std::function<void()> beforeRead;

    ~Session() { Stop(); }

    // Fires `event` on the GUI thread, unless this session has ended by then.
    void Post(std::function<void(TComm&)> event);
    void SignalStop();
    // keepInput: what the driver received stays there to be read.
    void Stop(bool keepInput = false);
    // The line is gone: both threads end and the window hears of it once.
    void Fail();

    // ---- the queue (SerialComm_Queue.cpp) ----
    struct Block {
        std::vector<uint8_t> bytes;
        uint64_t id = 0;
        // How long it may wait for a free line, its answer, and the test's holds.
        WriteTerms terms;
        std::function<void()> beforeLineCheck;
        std::function<void()> beforeLastLook;
        std::function<void()> beforeWrite;
        std::function<void()> beforeVerdict;
    };
    std::mutex queueMutex;
    std::condition_variable queueReady;
    std::deque<Block> queue;
    // Under queueMutex: the last frame's number, and what became of the
    // recent ones, oldest first.
    uint64_t lastId = 0;
    std::deque<std::pair<uint64_t, QuietWrite>> writes;
    static constexpr size_t kWritesKept = 64;

    QuietWrite* StateOf(uint64_t id);
    void MarkHeld(uint64_t id);
    // The frame is out of the queue's hands: written, dropped or lost.
    template <class Change>
    void Settle(uint64_t id, Change change) {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (QuietWrite* state = StateOf(id)) {
            state->pending = false;
            change(*state);
        }
    }
    // The next frame, or none once the session ends.
    std::optional<Block> NextBlock(bool& noticeDue);

    // ---- the reader (SerialComm_Reader.cpp) ----
    // The chunk being gathered, on the reader thread only.
    std::vector<uint8_t> chunk;
    // Chunks handed on and not yet fired, oldest first: each posted task
    // fires the oldest, and an orderly end fires what is left at once.
    struct Handed {
        std::vector<uint8_t> bytes;
        uint32_t arrivedMs;
        ChunkStart start;
        Clock::time_point lastAt;  // when its last byte was read
    };
    std::mutex outboxMutex;
    std::deque<Handed> outbox;
    // When the last byte was read: set by the reader, read by LineQuiet too.
    std::atomic<Clock::time_point> lastByte{Clock::time_point{}};
    uint32_t lastByteTick = 0;
    ChunkStart chunkStart;             // of the chunk being gathered, on the reader thread only
    ChunkStart firingStart;            // of the chunk with OnReceiveData, on the GUI thread only
    Clock::time_point firingLastAt{};  // when its last byte was read, on the GUI thread only; none outside
    // Bytes read from the driver, and those of them handed to the window.
    std::atomic<uint64_t> taken{0};
    std::atomic<uint64_t> handed{0};
    // Set while a read may hold bytes that are neither in the driver nor
    // counted in `taken` yet.
    std::atomic<bool> reading{false};
    // Set while a chunk is with OnReceiveData until the window tells what it
    // holds: until then the chunk may end in the head of a reply.
    std::atomic<bool> firing{false};
    // `taken` when a reply's head was last given up (by the writer at the
    // bound, or by the window): while no byte has come since, that reply
    // may only have paused, and a write now may meet its rest.
    std::atomic<uint64_t> givenUpAt{UINT64_MAX};
    void NoteReplyGivenUp() { givenUpAt = taken.load(); }
    bool ReplyGivenUpAndQuiet() const { return givenUpAt.load() == taken.load(); }

    void ReadLoop();
    // Reads what the driver holds into the chunk, handing on a full one: how
    // many bytes came, or nothing at the end of the line.
    std::optional<size_t> ReadMore();
    void Deliver();
    // False when nothing was left to fire.
    bool FireOldest(TComm& comm);
    // After the reader has ended: what the driver still holds joins the
    // chunk, and every chunk not yet fired fires now, in order.
    void HandOnRest(TComm& comm);
    // The line is gone; what came before it went is still handed on.
    void HangUp();
    void CheckLines(std::optional<SerialPort::ModemLines>& lines,
                    std::optional<SerialPort::ErrorCounts>& counts);
    // No byte has come for longer than the read interval and every byte
    // that came has been handed on.
    bool LineQuiet() const;
    size_t Undelivered() const;

    // ---- the writer (SerialComm_Writer.cpp) ----
    // What came around the write being judged, fed by the reader. Judged
    // unanswered, it is watched on until the next write: bytes that may
    // still become the head of its module's answer keep the line busy.
    mutable std::mutex watchMutex;
    WriteWatch watch;
    uint64_t watchedId = 0;                                    // under watchMutex
    std::chrono::milliseconds watchedHeldMost{kLineBusyMost};  // under watchMutex
    // Bytes a write found in the driver as it began, and when: the next read
    // takes them, and its chunk began by then however late it reads them.
    ChunkStart seenInDriver;  // under watchMutex
    // The frame whose write is being judged.
    std::atomic<uint64_t> judgedId{0};
    // The last frame whose answer the window no longer waits for, and the
    // last whose wait said its own line as it ended.
    std::atomic<uint64_t> waitEnded{0};
    std::atomic<uint64_t> waitLineSaid{0};
    // Heads the writer gave up that the window has not yet been told of:
    // their loss is some wait's result line, so no wait ends meanwhile.
    std::atomic<int> headsGivenUpUntold{0};

    enum class Look { Free, Busy, OnlyHeadHeld, Stopped };

    void WriteLoop();
    // A frame goes out only on a free line; the time it went out, or that
    // it was dropped or lost, is kept for the caller. False once the session ends.
    bool WriteWhenQuiet(const Block& block);
    bool WriteBlock(const std::vector<uint8_t>& block);
    // Holds a frame until the line is free for it: nothing on it, the
    // window holds no reply's head nor a chunk that may end in one, no
    // record download owes batches, and no bytes after the last write may
    // still become the head of its module's answer. A line busy until
    // `giveUp` drops it; a head held on a quiet line holds it until
    // `heldMost` after that head came, and is given up. `headSpoiled`: a
    // reply's head the window holds is of the reply the frame's first
    // write met.
    Look AwaitFreeLine(uint64_t id, Clock::time_point giveUp, std::chrono::milliseconds heldMost,
                       bool markHeld = true, bool headSpoiled = false);
    // When the bytes after the last judged write that may still become the
    // head of its module's answer came; none when there are none.
    std::optional<Clock::time_point> AnswerHeadHeldSince() const;
    // Whether such bytes hold the line for write `id`'s answer now.
    bool AnswerHeadHeldFor(uint64_t id) const;
    // Bytes in the driver's input queue, or taken by the reader and not yet
    // with the window: a reply that began since the line was found quiet.
    bool InputWaiting() const;
    // The write begins now, at the time returned: what is in the driver
    // now came before it.
    Clock::time_point NoteWriteBegins();
    // Waits for the verdict on the frame written at `writtenAt` (the time
    // its caller's wait counts from, so the bound is one clock); Open when
    // stopped. `atBound`: reached only at the held-reply bound.
    WriteVerdict AwaitVerdict(const Block& block, Clock::time_point writtenAt, bool& atBound);
    // A loss the window has been told of (OnWriteLost fired).
    void LossTold(uint64_t id);
    // Whether bytes came around the write of `id` that are not judged yet.
    bool Judging(uint64_t id) const;
};

}  // namespace tarvel
