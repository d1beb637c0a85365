#include "link/SerialComm.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "link/DeviceFrame.h"
#include "link/ReplyScanner.h"
#include "platform/base/ThreadStart.h"
#include "platform/base/Ticks.h"
#include "platform/serial/StopEvent.h"

namespace tarvel {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kLineCheckPeriod{100};
// The most of what came around a write that is kept to be judged: a frame's size.
constexpr size_t kWatchedMost = 5000;

milliseconds Until(Clock::time_point when, Clock::time_point now) {
    if (when <= now) return milliseconds(0);
    return std::chrono::ceil<milliseconds>(when - now);
}

uint32_t ErrorFlags(const SerialPort::ErrorCounts& was, const SerialPort::ErrorCounts& now) {
    uint32_t flags = 0;
    if (now.bufferOverrun != was.bufferOverrun) flags |= CommErrorRxOver;
    if (now.overrun != was.overrun) flags |= CommErrorOverrun;
    if (now.parity != was.parity) flags |= CommErrorParity;
    if (now.frame != was.frame) flags |= CommErrorFrame;
    if (now.brk != was.brk) flags |= CommErrorBreak;
    return flags;
}

}  // namespace

struct TComm::Session : std::enable_shared_from_this<Session> {
    TComm* owner = nullptr;
    PostToGui post;
    SerialPort port;
    StopEvent stop;
    std::atomic<bool> stopping{false};
    std::atomic<bool> failed{false};
    std::atomic<uint32_t> readInterval{100};
    std::atomic<bool> ignoreNull{false};
    std::shared_ptr<std::atomic<bool>> sendQueueEmpty;
    std::shared_ptr<std::atomic<bool>> replyUnderway;
    struct Block {
        std::vector<uint8_t> bytes;
        uint64_t id = 0;
        // How long it may wait for a free line, its answer, and the test's holds.
        WriteTerms terms;
        std::function<void()> beforeLineCheck;
        std::function<void()> beforeLastLook;
        std::function<void()> beforeWrite;
    };
    std::mutex queueMutex;
    std::condition_variable queueReady;
    std::deque<Block> queue;
    // Under queueMutex: the last frame's number, and what became of the
    // recent ones, oldest first.
    uint64_t lastId = 0;
    std::deque<std::pair<uint64_t, QuietWrite>> writes;
    static constexpr size_t kWritesKept = 64;
    std::thread reader;
    std::thread writer;
    // The chunk being gathered, on the reader thread only.
    std::vector<uint8_t> chunk;
    // Chunks handed on and not yet fired, oldest first: each posted task
    // fires the oldest, and an orderly end fires what is left at once.
    struct Handed {
        std::vector<uint8_t> bytes;
        uint32_t arrivedMs;
        ChunkStart start;
    };
    std::mutex outboxMutex;
    std::deque<Handed> outbox;
    // When the last byte was read: set by the reader, read by LineQuiet too.
    std::atomic<Clock::time_point> lastByte{Clock::time_point{}};
    uint32_t lastByteTick = 0;
    ChunkStart chunkStart;   // of the chunk being gathered, on the reader thread only
    ChunkStart firingStart;  // of the chunk with OnReceiveData, on the GUI thread only
    // Bytes read from the driver, and those of them handed to the window.
    std::atomic<uint64_t> taken{0};
    std::atomic<uint64_t> handed{0};
    // Set while a read may hold bytes that are neither in the driver nor
    // counted in `taken` yet.
    std::atomic<bool> reading{false};
    // Set while a chunk is with OnReceiveData until the window tells what it
    // holds: until then the chunk may end in the head of a reply.
    std::atomic<bool> firing{false};
    // What the reader took since the writer's last look, while it watches.
    std::mutex watchMutex;
    bool watching = false;
    std::vector<uint8_t> watched;
    // The frame whose write what is watched is judged for.
    std::atomic<uint64_t> judgedId{0};
    // The writer's own: the answer owed to the frame last written, until
    // bytes come after it or its wait runs out.
    Clock::time_point owedUntil{};
    uint64_t owedBy = 0;
    uint64_t takenAtWrite = 0;
    // The last frame whose answer the window no longer waits for.
    std::atomic<uint64_t> waitEnded{0};
    std::mutex hookMutex;
    std::function<void()> beforeRead;

    ~Session() { Stop(); }

    // Fires `event` on the GUI thread, unless this session has ended by then.
    void Post(std::function<void(TComm&)> event) {
        post([weak = weak_from_this(), event = std::move(event)] {
            if (const auto self = weak.lock(); self && self->owner) event(*self->owner);
        });
    }

    void SignalStop() {
        stop.Signal();
        { std::lock_guard<std::mutex> lock(queueMutex); }
        queueReady.notify_all();
    }

    // keepInput: what the driver received stays there to be read.
    void Stop(bool keepInput = false) {
        stopping = true;
        SignalStop();
        if (reader.joinable()) reader.join();
        if (!keepInput) port.Purge(true, false);
        if (writer.joinable()) writer.join();
        port.Purge(false, true);
        sendQueueEmpty->store(true);
    }

    // The line is gone: both threads end and the window hears of it once.
    void Fail() {
        if (failed.exchange(true) || stopping) return;
        Post([](TComm& comm) {
            if (comm.OnRequestHangup) comm.OnRequestHangup(comm);
        });
        SignalStop();
    }

    void Deliver() {
        if (chunk.empty()) return;
        {
            std::lock_guard<std::mutex> lock(outboxMutex);
            outbox.push_back({std::move(chunk), lastByteTick, chunkStart});
        }
        chunk = {};
        chunk.reserve(kReadChunk);
        // Runs only while this session lives (Post holds it meanwhile).
        Post([this](TComm& comm) { FireOldest(comm); });
    }

    // False when nothing was left to fire.
    bool FireOldest(TComm& comm) {
        Handed next;
        {
            std::lock_guard<std::mutex> lock(outboxMutex);
            if (outbox.empty()) return false;
            next = std::move(outbox.front());
            outbox.pop_front();
        }
        firing = true;
        firingStart = next.start;
        handed += next.bytes.size();
        if (comm.OnReceiveData)
            comm.OnReceiveData(comm, next.bytes.data(), static_cast<uint16_t>(next.bytes.size()),
                               next.arrivedMs);
        firingStart = {};
        firing = false;
        return true;
    }

    // After the reader has ended: what the driver still holds joins the
    // chunk, and every chunk not yet fired fires now, in order.
    void HandOnRest(TComm& comm) {
        for (std::optional<size_t> n = ReadMore(); n && *n > 0; n = ReadMore()) {
        }
        Deliver();
        while (FireOldest(comm)) {
        }
    }

    // Reads what the driver holds into the chunk, handing on a full one: how
    // many bytes came, or nothing at the end of the line.
    std::optional<size_t> ReadMore() {
        uint8_t buffer[kReadChunk];
        {
            std::function<void()> hook;
            {
                std::lock_guard<std::mutex> lock(hookMutex);
                hook = beforeRead;
            }
            if (hook && !stopping) hook();
        }
        reading = true;
        const std::optional<size_t> n = port.ReadSome(buffer, kReadChunk - chunk.size());
        if (!n || *n == 0) {
            reading = false;
            return n;
        }
        const size_t before = chunk.size();
        for (size_t i = 0; i < *n; ++i)
            if (buffer[i] != 0 || !ignoreNull) chunk.push_back(buffer[i]);
        {
            std::lock_guard<std::mutex> lock(watchMutex);
            if (watching && watched.size() < kWatchedMost)
                watched.insert(watched.end(), chunk.begin() + static_cast<std::ptrdiff_t>(before),
                               chunk.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                   chunk.size(), before + kWatchedMost - watched.size())));
        }
        taken += chunk.size() - before;
        reading = false;
        lastByte = Clock::now();
        lastByteTick = GetTickCount();
        if (before == 0) chunkStart = {lastByte.load(), chunk.size()};
        if (chunk.size() >= kReadChunk) Deliver();
        return n;
    }

    // The line is gone; what came before it went is still handed on.
    void HangUp() {
        for (std::optional<size_t> n = ReadMore(); n && *n > 0; n = ReadMore()) {
        }
        Deliver();
        Fail();
    }

    void ReadLoop() {
        chunk.reserve(kReadChunk);
        auto lines = port.ReadModemLines();
        auto counts = port.ReadErrorCounts();
        const bool watchLines = lines || counts;
        Clock::time_point nextLineCheck = Clock::now() + kLineCheckPeriod;
        for (;;) {
            const Clock::time_point now = Clock::now();
            const milliseconds interval{readInterval.load()};
            WaitTime timeout;
            if (!chunk.empty()) timeout = Until(lastByte.load() + interval + milliseconds(1), now);
            if (watchLines)
                timeout = std::min(timeout.value_or(milliseconds::max()), Until(nextLineCheck, now));
            switch (port.WaitReadable(&stop, timeout)) {
                case WaitResult::Stopped: return;
                case WaitResult::HungUp: HangUp(); return;
                case WaitResult::Ready:
                    if (ReadMore()) continue;
                    HangUp();
                    return;
                case WaitResult::TimedOut: break;
            }
            const Clock::time_point after = Clock::now();
            if (!chunk.empty() && after - lastByte.load() > interval) Deliver();
            if (watchLines && after >= nextLineCheck) {
                CheckLines(lines, counts);
                nextLineCheck = after + kLineCheckPeriod;
            }
        }
    }

    void CheckLines(std::optional<SerialPort::ModemLines>& lines,
                    std::optional<SerialPort::ErrorCounts>& counts) {
        if (lines) {
            if (const auto now = port.ReadModemLines()) {
                uint32_t event = 0;
                if (now->carrier != lines->carrier) event |= CommEventCarrier;
                if (now->ring && !lines->ring) event |= CommEventRing;
                lines = now;
                if (event != 0) {
                    Post([event](TComm& comm) {
                        if (comm.OnModemStateChange) comm.OnModemStateChange(comm, event);
                    });
                }
            }
        }
        if (counts) {
            if (const auto now = port.ReadErrorCounts()) {
                const uint32_t flags = ErrorFlags(*counts, *now);
                counts = now;
                if (flags != 0) {
                    Post([flags](TComm& comm) {
                        if (comm.OnReceiveError) comm.OnReceiveError(comm, flags);
                    });
                }
            }
        }
    }

    // No byte has come for longer than the read interval and every byte
    // that came has been handed on.
    bool LineQuiet() const {
        // In this order: a byte read after the first question is either still
        // undelivered or has moved the last byte's time on.
        if (Undelivered() > 0) return false;
        return Clock::now() - lastByte.load() > milliseconds(readInterval.load());
    }

    size_t Undelivered() const {
        // In this order: bytes the reader took out of the driver after Pending()
        // was asked are either still flagged by `reading` or already in `taken`.
        const size_t pending = port.Pending();
        const size_t inRead = reading ? 1 : 0;
        return pending + inRead + static_cast<size_t>(taken - handed);
    }

    QuietWrite* StateOf(uint64_t id) {
        for (auto& [number, state] : writes)
            if (number == id) return &state;
        return nullptr;
    }

    // The frame written last still waits for its answer to begin.
    bool ReplyOwed() const {
        return Clock::now() < owedUntil && taken.load() == takenAtWrite && owedBy > waitEnded.load();
    }

    // The writer may write: nothing on the line, the window holds no reply's
    // head nor a chunk that may end in one, and no answer is owed.
    bool FreeForWrite() const { return LineQuiet() && !firing && !replyUnderway->load() && !ReplyOwed(); }

    void MarkHeld(uint64_t id) {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (QuietWrite* state = StateOf(id)) state->held = true;
    }

    enum class Look { Free, Busy, OnlyHeadHeld, Stopped };

    // Holds a frame until the line is free for it, until `giveUp` at the
    // longest.
    Look AwaitFreeLine(uint64_t id, Clock::time_point giveUp, bool markHeld = true) {
        bool held = !markHeld;
        while (!FreeForWrite()) {
            if (!held) {
                held = true;
                MarkHeld(id);
            }
            const Clock::time_point now = Clock::now();
            if (now >= giveUp) {
                if (!LineQuiet() || firing) return Look::Busy;
                return replyUnderway->load() ? Look::OnlyHeadHeld : Look::Free;
            }
            // The line falls quiet a read interval after its last byte, once
            // the window has what came; until then look again now and then.
            const Clock::time_point quietAt = lastByte.load() + milliseconds(readInterval.load() + 1);
            const milliseconds wait = std::clamp(Until(quietAt, now), milliseconds(2), milliseconds(10));
            if (stop.Wait(std::min(wait, Until(giveUp, now)))) return Look::Stopped;
        }
        return Look::Free;
    }

    // Bytes in the driver's input queue, or taken by the reader and not yet
    // with the window: a reply that began since the line was found quiet.
    bool InputWaiting() const { return port.Pending() > 0 || reading || taken.load() != handed.load(); }

    void Watch(bool on) {
        std::lock_guard<std::mutex> lock(watchMutex);
        watching = on;
        watched.clear();
    }

    // Whether the frame met a reply. What came while it went out may have
    // begun before its end, as a reply it met, or after, as its answer: a
    // module on a pseudo-terminal answers at once, and bytes reach the
    // driver late on a loaded machine, so no look at the time of the write
    // tells. What came since the last look is judged once the line is free
    // again, its answer come or its wait run out: on a shared pair a reply
    // that met a frame does not come whole.
    // A frame's head from the module the frame went to shows it came through,
    // whatever noise came beside it or spoiled that answer's sum.
    bool MetAReply(const Block& block, Clock::time_point giveUp) {
        const uint64_t id = block.id;
        if (AwaitFreeLine(id, giveUp, false) == Look::Stopped) return false;
        // What came stays watched, unjudged for the callers, until the
        // verdict is in the frame's state.
        std::vector<uint8_t> came;
        {
            std::lock_guard<std::mutex> lock(watchMutex);
            came = watched;
            watching = false;
        }
        if (came.empty()) return false;
        const uint8_t address = block.bytes[frame::kAddress];
        for (size_t at = 0; at + frame::kHandshake2 < came.size(); ++at)
            if (came[at] == address && came[at + frame::kHandshake1] == frame::kHandshakeByte1 &&
                came[at + frame::kHandshake2] == frame::kHandshakeByte2)
                return false;
        ReplyScanner scan([](ByteSpan) {});
        scan.ScanFrames(came);
        return scan.SkippedBytes() > 0 || scan.HeldBytes() > 0;
    }

    // A frame goes out only on a free line; the time it went out, or that
    // it was dropped or lost, is kept for the caller.
    bool WriteWhenQuiet(const Block& block) {
        if (block.beforeLineCheck) block.beforeLineCheck();
        Clock::time_point giveUp = Clock::now() + block.terms.heldMost;
        for (bool again = false;; again = true) {
            Look look = AwaitFreeLine(block.id, giveUp);
            // The last look, just before the write, asks the driver itself: a
            // reply begun while the writer went its way holds the frame still.
            uint64_t takenAtLook = 0;
            for (;;) {
                if (look == Look::Free && block.beforeLastLook) block.beforeLastLook();
                Watch(true);
                takenAtLook = taken.load();
                if (look != Look::Free || !InputWaiting()) break;
                MarkHeld(block.id);
                look = AwaitFreeLine(block.id, giveUp);
            }
            if (look == Look::Stopped || stopping || failed) return false;
            if (look == Look::Busy) {
                Settle(block.id, [](QuietWrite& state) { state.dropped = true; });
                Post([id = block.id, bytes = block.bytes](TComm& comm) {
                    if (comm.OnWriteDropped)
                        comm.OnWriteDropped(comm, id, bytes.data(), static_cast<uint16_t>(bytes.size()));
                });
                return true;
            }
            if (look == Look::OnlyHeadHeld) {
                // The rest of that reply never came: the window gives it up.
                replyUnderway->store(false);
                Post([](TComm& comm) {
                    if (comm.OnReplyGivenUp) comm.OnReplyGivenUp(comm);
                });
            }
            if (block.beforeWrite) block.beforeWrite();
            // What comes from the last look on is this frame's to judge.
            judgedId = block.id;
            // Written from now on, for the caller's wait.
            Settle(block.id, [](QuietWrite& state) { state.writtenAt = Clock::now(); });
            if (!WriteBlock(block.bytes)) {
                judgedId = 0;
                return false;
            }
            port.Drain();
            // Its answer is owed from now on: what comes until it has, or
            // until its wait ran out, is judged.
            takenAtWrite = takenAtLook;
            owedUntil = Clock::now() + block.terms.replyWithin;
            owedBy = block.id;
            if (!MetAReply(block, Clock::now() + block.terms.heldMost)) {
                Watch(false);
                judgedId = 0;
                return true;
            }
            // The frame met a reply: neither may have come through. That
            // reply is the window's to take, for the module that sent it.
            if (block.terms.harmlessTwice && !again) {
                // Not out yet, for the caller: its wait counts from the second write.
                std::lock_guard<std::mutex> lock(queueMutex);
                if (QuietWrite* state = StateOf(block.id))
                    state->pending = state->held = state->repeated = true;
                judgedId = 0;
                giveUp = Clock::now() + block.terms.heldMost;
                continue;
            }
            Settle(block.id, [this](QuietWrite& state) {
                state.lost = true;
                judgedId = 0;
            });
            Post([id = block.id, bytes = block.bytes](TComm& comm) {
                if (comm.OnWriteLost)
                    comm.OnWriteLost(comm, id, bytes.data(), static_cast<uint16_t>(bytes.size()));
            });
            return true;
        }
    }

    // The frame is out of the queue's hands: written, dropped or lost.
    template <class Change>
    void Settle(uint64_t id, Change change) {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (QuietWrite* state = StateOf(id)) {
            state->pending = false;
            change(*state);
        }
    }

    bool WriteBlock(const std::vector<uint8_t>& block) {
        switch (port.WriteAll(block.data(), block.size(), &stop)) {
            case WaitResult::Ready: return true;
            case WaitResult::Stopped:
            case WaitResult::TimedOut: return false;
            case WaitResult::HungUp: break;
        }
        Fail();
        return false;
    }

    void WriteLoop() {
        bool noticeDue = true;  // once at the start
        for (;;) {
            Block block;
            {
                std::unique_lock<std::mutex> lock(queueMutex);
                if (queue.empty()) {
                    sendQueueEmpty->store(true);
                    if (noticeDue) {
                        noticeDue = false;
                        Post([](TComm& comm) {
                            if (comm.OnSendDataEmpty) comm.OnSendDataEmpty(comm);
                        });
                    }
                    queueReady.wait(lock, [this] { return stopping || failed || !queue.empty(); });
                }
                if (stopping || failed) break;
                block = std::move(queue.front());
                queue.pop_front();
            }
            if (!WriteWhenQuiet(block)) break;
            noticeDue = true;
        }
    }
};

TComm::TComm(PostToGui post) : post_(std::move(post)) {}

TComm::~TComm() { StopComm(); }

bool TComm::Failed() const { return session_ && session_->failed; }

size_t TComm::Undelivered() const { return session_ ? session_->Undelivered() : 0; }

TComm::ChunkStart TComm::FiringChunkStart() const { return session_ ? session_->firingStart : ChunkStart{}; }

bool TComm::LineQuiet() const { return !session_ || session_->LineQuiet(); }

void TComm::StartComm() {
    if (session_) throw ECommsError("This serial port already opened");
    auto session = std::make_shared<Session>();
    session->owner = this;
    session->post = post_;
    session->sendQueueEmpty = sendQueueEmpty_;
    session->replyUnderway = replyUnderway_;
    session->beforeRead = beforeRead_;
    replyUnderway_->store(false);
    const std::string path = ResolvePortName(commName_);
    switch (session->port.Open(path)) {
        case SerialPort::OpenResult::Ok: break;
        case SerialPort::OpenResult::CannotOpen:
            throw ECommsError("Error opening serial port (" + path +
                              "): " + OpenFailureReason(path, session->port.OpenError()));
        case SerialPort::OpenResult::NotATerminal: throw ECommsError("File handle is not a comm handle ");
    }
    // The driver keeps queues of its own; there is nothing to size here.
    session->port.Purge(true, true);
    sendQueueEmpty_->store(true);
    const std::string refused = session->port.Apply(settings_);
    if (!refused.empty()) throw ECommsError("Cannot set comm state (" + commName_ + ": " + refused + ")");
    session->readInterval = timeouts_.readInterval;
    session->ignoreNull = settings_.ignoreNullChar;

    if (!session->stop.Valid()) throw ECommsError("Unable to create event");
    if (!StartThread(session->reader, [s = session.get()] { s->ReadLoop(); }))
        throw ECommsError("Unable to create read thread");
    // Failing, the session's end stops the reader and closes the port.
    if (!StartThread(session->writer, [s = session.get()] { s->WriteLoop(); }))
        throw ECommsError("Unable to create write thread");
    session_ = std::move(session);
}

void TComm::StopComm() {
    if (!session_) return;
    const std::shared_ptr<Session> session = std::move(session_);
    session_.reset();
    session->Stop();
    session->port.Close();
}

void TComm::StopCommHandingOn() {
    if (!session_) return;
    const std::shared_ptr<Session> session = std::move(session_);
    session_.reset();
    session->Stop(true);
    // The reader has ended: its chunk and the driver are ours now. The port
    // stays open until the last byte is read, then closes.
    session->HandOnRest(*this);
    session->port.Close();
}

bool TComm::Queue(const uint8_t* buffer, uint16_t count, const WriteTerms& terms) {
    if (!session_ || session_->failed || buffer == nullptr || count == 0) return false;
    {
        std::lock_guard<std::mutex> lock(session_->queueMutex);
        const uint64_t id = ++session_->lastId;
        session_->queue.push_back(Session::Block{
            {buffer, buffer + count}, id, terms, BeforeLineCheck, BeforeLastLook, BeforeWrite});
        session_->writes.emplace_back(id, QuietWrite{true});
        if (session_->writes.size() > Session::kWritesKept) session_->writes.pop_front();
        sendQueueEmpty_->store(false);
    }
    session_->queueReady.notify_all();
    return true;
}

bool TComm::WriteCommData(const uint8_t* buffer, uint16_t count) {
    return Queue(buffer, count, WriteTerms{});
}

bool TComm::WriteCommData(const uint8_t* buffer, uint16_t count, const WriteTerms& terms) {
    return Queue(buffer, count, terms);
}

bool TComm::WriteOnQuietLine(const uint8_t* buffer, uint16_t count, milliseconds heldMost) {
    WriteTerms terms;
    terms.heldMost = heldMost;
    return Queue(buffer, count, terms);
}

void TComm::SetBeforeRead(std::function<void()> hook) {
    beforeRead_ = std::move(hook);
    if (!session_) return;
    std::lock_guard<std::mutex> lock(session_->hookMutex);
    session_->beforeRead = beforeRead_;
}

uint64_t TComm::LastWriteId() const {
    if (!session_) return 0;
    std::lock_guard<std::mutex> lock(session_->queueMutex);
    return session_->lastId;
}

TComm::QuietWrite TComm::WriteState(uint64_t id) const {
    if (!session_) return {};
    // The writer gives its verdict under the queue's lock: a state read under
    // it is judged or still judging, never between the two.
    std::lock_guard<std::mutex> lock(session_->queueMutex);
    const QuietWrite* found = session_->StateOf(id);
    if (!found) return {};
    QuietWrite state = *found;
    if (!state.pending && !state.dropped && !state.lost && session_->judgedId.load() == id) {
        std::lock_guard<std::mutex> watchLock(session_->watchMutex);
        state.judging = !session_->watched.empty();
    }
    return state;
}

void TComm::EndReplyWait(uint64_t id) {
    if (!session_) return;
    uint64_t ended = session_->waitEnded.load();
    while (ended < id && !session_->waitEnded.compare_exchange_weak(ended, id)) {
    }
}

void TComm::SetReplyUnderway(bool underway) {
    replyUnderway_->store(underway);
    // The window has told what the chunk it was handed leaves held.
    if (session_) session_->firing = false;
}

void TComm::SetBaudRate(uint32_t rate) {
    SerialLineSettings settings = settings_;
    settings.baudRate = rate;
    SetLineSettings(settings);
}

void TComm::SetLineSettings(const SerialLineSettings& settings) {
    if (settings == settings_) return;
    settings_ = settings;
    if (session_) {
        session_->ignoreNull = settings_.ignoreNullChar;
        ApplyOrClose();
    }
}

void TComm::SetTimeouts(const CommTimeouts& timeouts) {
    if (timeouts == timeouts_) return;
    timeouts_ = timeouts;
    if (session_) session_->readInterval = timeouts_.readInterval;
}

void TComm::ApplyOrClose() {
    const std::string refused = session_->port.Apply(settings_);
    if (refused.empty()) return;
    StopComm();
    throw ECommsError("Cannot set comm state (" + commName_ + ": " + refused + ")");
}

}  // namespace tarvel
