#pragma once
// The serial port component. It owns one port and two threads: a reader that
// cuts the received bytes into chunks (at most 2048 bytes, ended by a pause
// of more than 100 ms) and a writer that writes queued frames one after the
// other until every byte is out.
//
// Threads meet the GUI thread only through `post` (see platform/base/GuiPost.h):
// every chunk, line event and hang-up is posted as a task that carries its
// own copy and fires the bound event on the GUI thread, in arrival order.
// The main window binds `post` to the window system's thread-safe post;
// tests bind it to a queue they drain. Tasks of a session that has since
// been stopped, or of a component that is gone, do nothing.
//
// Every wait of both threads also waits for the stop event, so StopComm
// always joins them. A read error, the end of a vanished device or a hang-up
// marks the port failed: OnRequestHangup fires and WriteCommData returns false
// until the port is stopped and started again.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/WriteVerdict.h"
#include "platform/base/Exceptions.h"
#include "platform/base/GuiPost.h"
#include "platform/serial/SerialPort.h"

namespace tarvel {

class ECommsError : public Exception {
public:
    using Exception::Exception;
};

// Line-error flags of OnReceiveError.
enum : uint32_t {
    CommErrorRxOver = 0x01,
    CommErrorOverrun = 0x02,
    CommErrorParity = 0x04,
    CommErrorFrame = 0x08,
    CommErrorBreak = 0x10
};
// Modem events of OnModemStateChange.
enum : uint32_t { CommEventRing = 4, CommEventCarrier = 8 };

struct CommTimeouts {
    uint32_t readInterval = 100;  // ms of silence that end a chunk
    // Kept for the settings' sake; reads and writes here have no total limit.
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;
    bool operator==(const CommTimeouts&) const = default;
};

class TComm {
public:
    // arrivedMs: the tick count (GetTickCount) when the chunk's last byte was
    // read, however late the GUI thread gets to it.
    using TReceiveDataEvent =
        std::function<void(TComm& sender, const uint8_t* buffer, uint16_t count, uint32_t arrivedMs)>;
    using TReceiveErrorEvent = std::function<void(TComm& sender, uint32_t errors)>;
    using TModemStateChangeEvent = std::function<void(TComm& sender, uint32_t event)>;
    using TNotifyEvent = std::function<void(TComm& sender)>;
    using TWriteDroppedEvent =
        std::function<void(TComm& sender, uint64_t id, const uint8_t* buffer, uint16_t count)>;

    static constexpr size_t kReadChunk = 2048;

    explicit TComm(PostToGui post);
    ~TComm();
    TComm(const TComm&) = delete;
    TComm& operator=(const TComm&) = delete;

    // Opens and configures the port and starts both threads; raises ECommsError.
    void StartComm();
    // Stops both threads and closes the port; nothing while closed. Bytes
    // not yet handed to OnReceiveData are dropped.
    void StopComm();
    // The orderly end: stops both threads, then fires OnReceiveData here,
    // in order, with every byte that reached the port (in the driver, in
    // the reader's chunk, or posted and not yet fired), then closes it.
    // The port counts as closed while those events run.
    void StopCommHandingOn();
    // The modules share the line, and a frame written while a reply is on
    // it spoils that reply. So every frame waits for a free line: no byte
    // for longer than the read interval, none waiting in the driver or on
    // its way to OnReceiveData, no reply's head held (SetReplyUnderway), no
    // batch of a record download owed (SetBatchesOwed), and no verdict
    // pending on the frame before. A frame the line stays busy
    // for `kLineBusyMost` is dropped unwritten and OnWriteDropped tells of
    // it; a line that is quiet but for a reply's head held that long gets
    // the frame, and OnReplyGivenUp tells of it.
    //
    // The last look and the write are not one step: a reply may begin in
    // between. So each write is judged by what came from the last look on
    // (WriteVerdict.h): the head of its answer came, or by the end of its
    // wait (`replyWithin`) nothing came from its module and bytes that make
    // no frame came around it: it met a reply. One that does no harm sent
    // twice is then written again, once; any other is given up and
    // OnWriteLost tells of it.
    static constexpr std::chrono::milliseconds kLineBusyMost{5000};
    struct WriteTerms {
        std::chrono::milliseconds heldMost = kLineBusyMost;
        // The request's own wait: how long its answer may take to begin,
        // and by when its write is judged. 0: the frame expects none.
        std::chrono::milliseconds replyWithin{0};
        bool harmlessTwice = false;
    };
    // Queues a copy for the writer; false while closed or failed, or for 0 bytes.
    bool WriteCommData(const uint8_t* buffer, uint16_t count);
    bool WriteCommData(const uint8_t* buffer, uint16_t count, const WriteTerms& terms);
    // The same, with a bound of its own.
    bool WriteOnQuietLine(const uint8_t* buffer, uint16_t count, std::chrono::milliseconds heldMost);
    // What became of a queued frame.
    struct QuietWrite {
        bool pending = false;   // not written yet, nor dropped
        bool held = false;      // the writer found the line busy, or wrote it again
        bool dropped = false;   // the line stayed busy for its bound
        bool repeated = false;  // its first write met a reply: written again
        bool lost = false;      // its write met a reply, and it was not written again
        bool lossTold = false;  // and OnWriteLost has told the window
        // Written, and bytes came around its write that are not judged yet,
        // or it went out into a reply given up that may still go on: it may
        // still be found to have met a reply, and go out again.
        bool judging = false;
        // Of its last write: Open until its answer's head came or its wait is over.
        WriteVerdict verdict = WriteVerdict::Open;
        std::chrono::steady_clock::time_point writtenAt{};
    };
    // The number of the last frame queued (0: none yet), and what became of
    // a recent one by its number.
    uint64_t LastWriteId() const;
    // The window waits no more for the answer to frame `id` (and those
    // before it): its wait is over for its verdict too. A wait that said a
    // line of its own (`lineSaid`) has the request's one result line: its
    // write, found at the bound to have met a reply, is not said lost too.
    void EndReplyWait(uint64_t id, bool lineSaid);
    // The one rule every wait for an answer asks before it ends, its own
    // limit (counted from frame `id`'s last write) past by `pastLimit`: true,
    // up to kLineBusyMost past the limit, while bytes came that the window
    // has not had yet, bytes around its write may still be the head of its
    // answer, or the window holds a reply's head whose rest has not come. A
    // loaded machine or a module pausing inside its answer never turns an
    // answer into silence. The writer's verdict on its write keeps the same
    // bound from the same write; a write it has given up holds the wait
    // until the window has heard of that loss, so one request gets one
    // result line.
    // `countedFrom`: the write the wait counts from; one written since, or
    // waiting to go out again, is still to be answered, and the wait begins
    // again from that write (up to the bound, a waiter that counts on
    // regardless is not held for ever).
    bool AnswerMayStillCome(uint64_t id, std::chrono::milliseconds pastLimit,
                            std::chrono::steady_clock::time_point countedFrom) const;
    // As of its last write.
    bool AnswerMayStillCome(uint64_t id, std::chrono::milliseconds pastLimit) const;
    QuietWrite WriteState(uint64_t id) const;
    QuietWrite LastQuietWrite() const { return WriteState(LastWriteId()); }
    // Whether the window holds the head of a reply whose rest has not come:
    // the module that paused inside it still has the line. Told while a
    // chunk is with OnReceiveData, it frees the line from that chunk: a
    // handler's box may stand long after.
    void SetReplyUnderway(bool underway);
    // Whether a record download's module still owes batches: it sends them
    // unasked, one request bringing them all, so the line is its until the
    // last has come or the window gives the download up. No frame goes out
    // meanwhile: one the line stays so busy for `kLineBusyMost` is dropped,
    // as on a busy line. Told before the chunk that brought the batch frees
    // the line of that chunk.
    void SetBatchesOwed(bool owed) { batchesOwed_->store(owed); }
    // When the head the window holds came (the chunk it came in was read):
    // a head held counts the bound from then, once, whoever waits on it.
    std::chrono::steady_clock::time_point ReplyHeadSince() const { return replyHeadSince_->load(); }
    // Whether the window holds bytes it has been handed and not read yet
    // (given while a handler's box stands): they may be the answer a wait
    // is for, and keep no write back.
    void SetUnreadBytes(bool unread) { unread_ = unread; }
    // Runs on the writer thread when it takes a frame, before it looks at
    // the line; once the line was found quiet, before its last look at the
    // driver's input queue; and after that look, just before the write: a
    // test holds the writer there. Set them before queueing.
    std::function<void()> BeforeLineCheck;
    std::function<void()> BeforeLastLook;
    std::function<void()> BeforeWrite;
    // Runs on the writer thread once a write's wait for its answer is over
    // and no verdict was reached inside it, before the verdict is taken: a
    // test holds the writer's clock there until its far end has sent what it
    // meant to send inside the wait. The bound on a busy line counts from then.
    std::function<void()> BeforeVerdict;
    // Runs on the reader thread when bytes are there to read, before it
    // reads them: a test holds them in the driver.
    void SetBeforeRead(std::function<void()> hook);
    // Runs on the window's thread inside AnswerMayStillCome, between its
    // look at the head the window holds and its look at the heads the
    // writer gave up: a test has the writer give that head up there.
    std::function<void()> BetweenHeadLooks;

    // While OnReceiveData runs: when the reader first read bytes of the
    // chunk it hands on, and how many it read then, which were on the wire
    // before that. Tells when the chunk began however late it was read.
    struct ChunkStart {
        std::chrono::steady_clock::time_point readAt{};
        size_t bytes = 0;
    };
    ChunkStart FiringChunkStart() const;
    // While OnReceiveData runs, when the reader read the chunk's last byte:
    // when what it holds came, however late the window gets to it. None
    // outside it.
    std::optional<std::chrono::steady_clock::time_point> FiringChunkCameAt() const;

    bool Active() const { return session_ != nullptr; }
    // Bytes that have come on the line and not yet been handed to
    // OnReceiveData: in the driver, in the reader's chunk, or posted.
    size_t Undelivered() const;
    // When the reader last took a byte from the driver; the epoch before
    // the first, and while closed.
    std::chrono::steady_clock::time_point LastByteAt() const;
    // No byte has come for longer than the read interval (the pause that
    // ends a reply) and every byte that came has been handed to
    // OnReceiveData: a frame written now meets no reply on the line nor
    // overtakes one. True while closed.
    bool LineQuiet() const;
    bool Failed() const;
    bool SendQueueEmpty() const { return sendQueueEmpty_->load(); }

    const std::string& CommName() const { return commName_; }
    void SetCommName(std::string name) { commName_ = std::move(name); }
    uint32_t BaudRate() const { return settings_.baudRate; }
    // A byte's time on the wire at the line's settings.
    std::chrono::nanoseconds ByteTime() const;
    void SetBaudRate(uint32_t rate);
    const SerialLineSettings& LineSettings() const { return settings_; }
    // Stores the settings; while open, applies them at once (a refusal raises
    // ECommsError and closes the port). The same settings again do nothing.
    void SetLineSettings(const SerialLineSettings& settings);
    const CommTimeouts& Timeouts() const { return timeouts_; }
    void SetTimeouts(const CommTimeouts& timeouts);

    TReceiveDataEvent OnReceiveData;
    TReceiveErrorEvent OnReceiveError;
    TModemStateChangeEvent OnModemStateChange;
    TNotifyEvent OnRequestHangup;
    TNotifyEvent OnSendDataEmpty;
    TWriteDroppedEvent OnWriteDropped;
    TWriteDroppedEvent OnWriteLost;
    TNotifyEvent OnReplyGivenUp;

private:
    struct Session;

    void ApplyOrClose();
    bool Queue(const uint8_t* buffer, uint16_t count, const WriteTerms& terms);

    PostToGui post_;
    std::string commName_ = "COM2";
    SerialLineSettings settings_;
    CommTimeouts timeouts_;
    std::shared_ptr<std::atomic<bool>> sendQueueEmpty_ = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<std::atomic<bool>> replyUnderway_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> batchesOwed_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<std::chrono::steady_clock::time_point>> replyHeadSince_ =
        std::make_shared<std::atomic<std::chrono::steady_clock::time_point>>();
    bool unread_ = false;  // on the GUI thread only
    std::shared_ptr<Session> session_;
    std::function<void()> beforeRead_;
};

}  // namespace tarvel
