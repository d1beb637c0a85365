#include "link/SerialComm.h"

#include <termios.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "link/DeviceFrame.h"
#include "platform/base/Ticks.h"
#include "platform/serial/PseudoTerminal.h"
#include "tests/WaitFor.h"
#include "tests/link/GuiQueueFixture.h"

namespace tarvel {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Reads what the component wrote, from the far end.
Bytes ReadFromMaster(PseudoTerminal& pty, size_t want, std::chrono::milliseconds timeout = 2000ms) {
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (got.size() < want && std::chrono::steady_clock::now() < deadline) {
        if (pty.WaitReadable(nullptr, 20ms) != WaitResult::Ready) continue;
        uint8_t buf[4096];
        const std::optional<size_t> n = pty.ReadSome(buf, sizeof buf);
        if (n) got.insert(got.end(), buf, buf + *n);
    }
    return got;
}

// The answer to the fixture's request: module 2's reading, whole.
Bytes ReadingOfModule2() {
    Bytes data(97, 0);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    return BuildFrame(2, ReplyCode(0x03), data);
}

Bytes Part(const Bytes& bytes, size_t from, size_t to) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(to, bytes.size()))};
}

class SerialCommTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Open());
        comm_.SetCommName(pty_.SlavePath());
        comm_.OnReceiveData = [this](TComm&, const uint8_t* b, uint16_t n, uint32_t) {
            chunks_.emplace_back(b, b + n);
            lastChunkAt_ = std::chrono::steady_clock::now();
        };
        comm_.OnRequestHangup = [this](TComm&) { ++hangups_; };
        comm_.OnSendDataEmpty = [this](TComm&) { ++emptyNotices_; };
    }
    void TearDown() override { comm_.StopComm(); }

    // Waits, not running the queue, until it holds `n` tasks or fifteen
    // seconds (a loaded machine's time) have passed.
    bool WaitQueued(size_t n) {
        return testing::WaitFor([&] { return gui_.Queued() >= n; }, 15s);
    }
    size_t Received() const {
        size_t n = 0;
        for (const Bytes& c : chunks_) n += c.size();
        return n;
    }

    testing::GuiQueue gui_;
    PseudoTerminal pty_;
    TComm comm_{gui_.Poster()};
    std::vector<Bytes> chunks_;
    // When the last chunk was handed on: the writer, which waits for the
    // handler to return, writes after it.
    std::chrono::steady_clock::time_point lastChunkAt_{};
    int hangups_ = 0;
    int emptyNotices_ = 0;
};

TEST_F(SerialCommTest, ContinuousBytesComeAsChunksOf2048AndTheRest) {
    comm_.StartComm();
    Bytes data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13);
    ASSERT_EQ(pty_.WriteAll(data.data(), data.size()), WaitResult::Ready);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == 3000; }, 3000ms));
    ASSERT_EQ(chunks_.size(), 2u);
    EXPECT_EQ(chunks_[0].size(), 2048u);
    EXPECT_EQ(chunks_[1].size(), 952u);
    Bytes joined = chunks_[0];
    joined.insert(joined.end(), chunks_[1].begin(), chunks_[1].end());
    EXPECT_EQ(joined, data);
}

// The far end sends the second part only once the reader has handed the
// first on: the pause that ended it was the reader's own.
TEST_F(SerialCommTest, APauseOverTheReadIntervalSplitsAChunk) {
    comm_.StartComm();
    const std::chrono::milliseconds interval{comm_.Timeouts().readInterval};
    const Bytes part(10, 0x42);
    std::chrono::steady_clock::duration pauseSeen{};
    comm_.OnReceiveData = [&](TComm& comm, const uint8_t* b, uint16_t n, uint32_t) {
        chunks_.emplace_back(b, b + n);
        if (chunks_.size() == 1) pauseSeen = std::chrono::steady_clock::now() - comm.LastByteAt();
    };
    ASSERT_EQ(pty_.WriteAll(part.data(), part.size()), WaitResult::Ready);
    ASSERT_TRUE(gui_.RunUntil([&] { return !chunks_.empty(); }, 15s)) << "the pause never ended the chunk";
    EXPECT_GT(pauseSeen, interval) << "handed on before the read interval had passed";
    ASSERT_EQ(pty_.WriteAll(part.data(), part.size()), WaitResult::Ready);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == 20; }, 15s));
    EXPECT_EQ(chunks_, (std::vector<Bytes>{part, part}));
}

// The far end pauses half the read interval after the reader took the first
// part. A try counts only when the second part was in the driver before the
// interval since that read was over: a loaded machine may hold the far end
// past it, and the reader then rightly ends the chunk.
TEST_F(SerialCommTest, APauseShorterThanTheReadIntervalKeepsTheChunkWhole) {
    comm_.StartComm();
    const std::chrono::milliseconds interval{comm_.Timeouts().readInterval};
    const Bytes part(10, 0x42);
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    bool inTime = false;
    while (!inTime && std::chrono::steady_clock::now() < deadline) {
        chunks_.clear();
        const auto before = comm_.LastByteAt();
        ASSERT_EQ(pty_.WriteAll(part.data(), part.size()), WaitResult::Ready);
        ASSERT_TRUE(testing::WaitFor([&] { return comm_.LastByteAt() != before; }, 15s))
            << "the reader never took the first part";
        const auto taken = comm_.LastByteAt();
        std::this_thread::sleep_until(taken + interval / 2);  // the far end's pause itself
        ASSERT_EQ(pty_.WriteAll(part.data(), part.size()), WaitResult::Ready);
        ASSERT_TRUE(testing::WaitFor([&] { return comm_.Undelivered() == 2 * part.size(); }, 15s));
        inTime = std::chrono::steady_clock::now() - taken < interval;
        ASSERT_TRUE(gui_.RunUntil([&] { return Received() == 2 * part.size(); }, 15s));
    }
    ASSERT_TRUE(inTime) << "the second part never came within the read interval";
    EXPECT_EQ(chunks_, (std::vector<Bytes>{Bytes(2 * part.size(), 0x42)}));
}

// Bytes on the line count as undelivered until the window's queue has
// handed them on, wherever they wait meanwhile.
TEST_F(SerialCommTest, BytesAreUndeliveredUntilTheWindowHasThem) {
    comm_.StartComm();
    EXPECT_EQ(comm_.Undelivered(), 0u);
    const Bytes part(10, 0x42);
    pty_.WriteAll(part.data(), part.size());
    // Nothing runs the window's queue: the bytes wait in the driver, the
    // reader's chunk or the queue.
    EXPECT_TRUE(testing::WaitFor([&] { return comm_.Undelivered() == 10; }, 15s))
        << "the 10 bytes written are not all undelivered: " << comm_.Undelivered();
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == 10; }, 15s));
    EXPECT_EQ(comm_.Undelivered(), 0u);
}

// A request may go out only when the line is quiet: nothing came for longer
// than the pause that ends a reply, and what came has been handed on.
TEST_F(SerialCommTest, TheLineIsQuietOncePausedForTheReadIntervalAndEveryByteHandedOn) {
    EXPECT_TRUE(comm_.LineQuiet()) << "closed";
    comm_.StartComm();
    ASSERT_TRUE(gui_.RunUntil([&] { return emptyNotices_ == 1; }, 15s)) << "the writer's first notice";
    EXPECT_TRUE(comm_.LineQuiet()) << "nothing came";

    // Ended by its pause, posted and not yet handed on.
    const Bytes part(10, 0x42);
    pty_.WriteAll(part.data(), part.size());
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_FALSE(comm_.LineQuiet());
    gui_.RunPending();
    EXPECT_TRUE(comm_.LineQuiet());

    // A full chunk is handed on at once, before any pause: the line is
    // quiet only once the pause has passed.
    CommTimeouts slow;
    slow.readInterval = 10'000;
    comm_.SetTimeouts(slow);
    const Bytes full(TComm::kReadChunk, 0x17);
    pty_.WriteAll(full.data(), full.size());
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == 10 + full.size(); }, 15s));
    EXPECT_EQ(comm_.Undelivered(), 0u);
    EXPECT_FALSE(comm_.LineQuiet());
    CommTimeouts quick;
    quick.readInterval = 50;
    comm_.SetTimeouts(quick);
    EXPECT_TRUE(testing::WaitFor([&] { return comm_.LineQuiet(); }, 15s));
}

// A request for the shared line, found quiet when it was queued, while a
// reply begins before the writer gets to it: the writer is held between
// the caller's look at the line and its own, the far end starts a reply,
// then the writer goes on. Nothing the window has not been handed keeps
// the line quiet, so the request waits for the test's queue.
const Bytes kNoise(6, 0xFF);

class QuietLineWriteTest : public SerialCommTest {
protected:
    // Module 2's late reading begins just before the write (its first ten
    // bytes, taken by the reader or, `inDriver`, still in the driver as the
    // write begins); the rest comes spoiled by the request on the wire. Its
    // head is no answer to the request: it met that reply and goes out again.
    void ExpectLateReplyNotItsAnswer(bool inDriver) {
        const Bytes late = ReadingOfModule2();
        // Shared: a failed assertion leaves the hook to the fixture's stop.
        auto readerFree = std::make_shared<std::atomic<bool>>(true);
        comm_.SetBeforeRead([readerFree] { testing::WaitFor([&] { return readerFree->load(); }, 15s); });
        std::atomic<int> writes{0};
        comm_.BeforeWrite = [&] {
            if (++writes != 1) return;
            *readerFree = !inDriver;
            ASSERT_EQ(pty_.WriteAll(late.data(), 10), WaitResult::Ready);
            testing::WaitFor([&] { return comm_.Undelivered() >= (inDriver ? 10u : 1u); }, 15s);
        };
        const uint64_t id = StartAndWriteHarmlessTwice(5000ms);
        ASSERT_FALSE(HasFailure());
        *readerFree = true;
        Bytes rest = Part(late, 10, late.size());
        for (uint8_t& b : rest) b = static_cast<uint8_t>(~b);
        ASSERT_EQ(pty_.WriteAll(rest.data(), rest.size()), WaitResult::Ready);
        ASSERT_TRUE(gui_.RunUntil([&] { return Received() == late.size(); }, 15s));
        comm_.EndReplyWait(id, true);
        EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request) << "taken for its answer";
        ASSERT_TRUE(testing::WaitFor([&] { return !comm_.WriteState(id).pending; }, 15s));
        EXPECT_TRUE(comm_.WriteState(id).repeated);
        comm_.StopComm();
    }

    // Opens the line and writes the request, harmless twice, its answer
    // awaited `replyWithin` (the line held for it at most `heldMost`); its
    // number, once the far end has read it.
    uint64_t StartAndWriteHarmlessTwice(std::chrono::milliseconds replyWithin,
                                        std::chrono::milliseconds heldMost = TComm::kLineBusyMost) {
        comm_.StartComm();
        TComm::WriteTerms terms;
        terms.harmlessTwice = true;
        terms.replyWithin = replyWithin;
        terms.heldMost = heldMost;
        EXPECT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()), terms));
        const uint64_t id = comm_.LastWriteId();
        EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
        return id;
    }

    // The far end sends `bytes` as a module answering write `id` would: not
    // before the request is out whole, and at the line's pace (all at once,
    // so once they would all be out had they begun then).
    void SendAfterTheRequest(uint64_t id, const Bytes& bytes) {
        const auto by =
            OutWholeAt(comm_.WriteState(id).writtenAt, request.size() + bytes.size(), comm_.ByteTime());
        ASSERT_TRUE(testing::WaitFor([&] { return std::chrono::steady_clock::now() >= by; }, 15s));
        ASSERT_EQ(pty_.WriteAll(bytes.data(), bytes.size()), WaitResult::Ready);
    }

    const Bytes request{0x02, 0x00, 0x04, 0x01, 0x03, 0x55, 0xAA, 0x07};
    const Bytes replyHead = Bytes(10, 0x42);

    void QueueIntoABeginningReply(std::chrono::milliseconds heldMost) {
        comm_.StartComm();
        ASSERT_TRUE(gui_.RunUntil([&] { return emptyNotices_ == 1; }, 15s)) << "the writer's first notice";
        comm_.BeforeLineCheck = [this] {
            entered_ = true;
            testing::WaitFor([&] { return released_.load(); }, 15s);
        };
        ASSERT_TRUE(comm_.LineQuiet());
        ASSERT_TRUE(comm_.WriteOnQuietLine(request.data(), static_cast<uint16_t>(request.size()), heldMost));
        ASSERT_TRUE(testing::WaitFor([&] { return entered_.load(); }, 15s)) << "the writer never took it";
        ASSERT_EQ(pty_.WriteAll(replyHead.data(), replyHead.size()), WaitResult::Ready);
        ASSERT_TRUE(testing::WaitFor([&] { return comm_.Undelivered() > 0; }, 15s)) << "the reply never came";
        released_ = true;
    }

    // The request written with a minute's wait and read by the far end,
    // which then sends noise: bytes around the write. Its number.
    uint64_t WriteThenNoise() {
        TComm::WriteTerms terms;
        terms.replyWithin = 60s;
        EXPECT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()), terms));
        const uint64_t id = comm_.LastWriteId();
        EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
        EXPECT_FALSE(comm_.WriteState(id).judging) << "nothing came yet";
        EXPECT_EQ(pty_.WriteAll(kNoise.data(), kNoise.size()), WaitResult::Ready);
        return id;
    }

    std::atomic<bool> entered_{false}, released_{false};
};

TEST_F(QuietLineWriteTest, ARequestWaitsOutAReplyThatBeganSinceTheLineWasFoundQuiet) {
    QueueIntoABeginningReply(5000ms);
    ASSERT_TRUE(testing::WaitFor([&] { return comm_.LastQuietWrite().held; }, 15s))
        << "the request went out into the reply";
    // The reply goes on, its bytes closer together than the pause that ends it.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(ReadFromMaster(pty_, request.size(), 30ms).empty()) << "written into the reply";
        ASSERT_EQ(pty_.WriteAll(replyHead.data(), replyHead.size()), WaitResult::Ready);
    }
    EXPECT_TRUE(ReadFromMaster(pty_, request.size(), 300ms).empty())
        << "written before the reply was handed on";
    EXPECT_TRUE(comm_.LastQuietWrite().pending);

    const auto handedOn = std::chrono::steady_clock::now();
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == 5 * replyHead.size(); }, 15s));
    EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
    const TComm::QuietWrite write = comm_.LastQuietWrite();
    EXPECT_FALSE(write.pending);
    EXPECT_FALSE(write.dropped);
    EXPECT_GE(write.writtenAt, handedOn);
}

TEST_F(QuietLineWriteTest, ARequestTheLineStaysBusyForIsDroppedUnwritten) {
    std::vector<std::pair<uint64_t, Bytes>> dropped;
    comm_.OnWriteDropped = [&](TComm&, uint64_t id, const uint8_t* b, uint16_t n) {
        dropped.emplace_back(id, Bytes(b, b + n));
    };
    QueueIntoABeginningReply(300ms);
    ASSERT_TRUE(testing::WaitFor([&] { return !comm_.LastQuietWrite().pending; }, 15s));
    EXPECT_TRUE(comm_.LastQuietWrite().held);
    EXPECT_TRUE(comm_.LastQuietWrite().dropped);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == replyHead.size() && !dropped.empty(); }, 15s));
    // The window hears which frame never went out, once.
    EXPECT_EQ(dropped, (std::vector<std::pair<uint64_t, Bytes>>{{comm_.LastWriteId(), request}}));
    // The writer goes on with the next frame, and the dropped one never comes.
    const Bytes next{0x03, 0x00, 0x04, 0x01, 0x03, 0x55, 0xAA, 0x07};
    ASSERT_TRUE(comm_.WriteCommData(next.data(), static_cast<uint16_t>(next.size())));
    EXPECT_EQ(ReadFromMaster(pty_, next.size() + 1, 500ms), next);
}

// Every frame waits for a quiet line, not only the poll's: one queued while
// a reply comes is written once the reply has been handed on.
TEST_F(QuietLineWriteTest, EveryFrameWaitsForAReplyOnTheLine) {
    comm_.StartComm();
    ASSERT_EQ(pty_.WriteAll(replyHead.data(), replyHead.size()), WaitResult::Ready);
    ASSERT_TRUE(testing::WaitFor([&] { return comm_.Undelivered() > 0; }, 15s)) << "the reply never came";
    ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size())));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(ReadFromMaster(pty_, request.size(), 30ms).empty()) << "written into the reply";
        ASSERT_EQ(pty_.WriteAll(replyHead.data(), replyHead.size()), WaitResult::Ready);
    }
    EXPECT_TRUE(comm_.LastQuietWrite().pending);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == 5 * replyHead.size(); }, 15s));
    EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
    EXPECT_FALSE(comm_.LastQuietWrite().dropped);
}

// A reply that begins a few milliseconds before the write, after the writer
// found the line quiet: its last look asks the driver, and the frame waits.
TEST_F(QuietLineWriteTest, AReplyBegunJustBeforeTheWriteHoldsTheFrame) {
    for (const auto before : {1ms, 2ms, 5ms, 10ms}) {
        SCOPED_TRACE(::testing::Message() << before.count() << " ms before the write");
        comm_.StartComm();
        std::atomic<int> looks{0};
        std::atomic<bool> begun{false};
        comm_.BeforeLastLook = [&] {
            if (++looks == 1) testing::WaitFor([&] { return begun.load(); }, 15s);
        };
        ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size())));
        ASSERT_TRUE(testing::WaitFor([&] { return looks.load() > 0; }, 15s)) << "the writer never looked";
        ASSERT_EQ(pty_.WriteAll(replyHead.data(), replyHead.size()), WaitResult::Ready);
        ASSERT_TRUE(testing::WaitFor([&] { return comm_.Undelivered() > 0; }, 15s)) << "the reply never came";
        std::this_thread::sleep_for(before);
        begun = true;
        EXPECT_TRUE(ReadFromMaster(pty_, request.size(), 50ms).empty()) << "written into the reply";
        ASSERT_TRUE(gui_.RunUntil([&] { return Received() == replyHead.size(); }, 15s));
        EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
        comm_.StopComm();
        comm_.BeforeLastLook = nullptr;
        chunks_.clear();
    }
}

// The head of a reply the window holds keeps the line busy, though no byte
// comes: a module paused inside its reply still has the line. Held as long
// as a frame may wait, the frame goes out and the window is told to give
// that reply up.
TEST_F(QuietLineWriteTest, AReplysHeadHeldKeepsTheLineBusy) {
    int givenUp = 0;
    comm_.OnReplyGivenUp = [&](TComm&) { ++givenUp; };
    comm_.StartComm();
    comm_.SetReplyUnderway(true);
    ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size())));
    EXPECT_TRUE(ReadFromMaster(pty_, request.size(), 300ms).empty()) << "written into the paused reply";
    comm_.SetReplyUnderway(false);
    EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);

    comm_.SetReplyUnderway(true);
    ASSERT_TRUE(comm_.WriteOnQuietLine(request.data(), static_cast<uint16_t>(request.size()), 300ms));
    EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request) << "held for ever";
    ASSERT_TRUE(gui_.RunUntil([&] { return givenUp == 1; }, 15s));
    EXPECT_FALSE(comm_.LastQuietWrite().dropped);
    EXPECT_EQ(givenUp, 1) << "the first frame went out before its bound";
}

// A frame that expects an answer holds the next one until that answer has
// come and the line is quiet again, or until its wait ran out: two queued
// together do not go out back to back.
TEST_F(QuietLineWriteTest, AFrameExpectingAnAnswerHoldsTheNextUntilTheAnswerEnds) {
    comm_.StartComm();
    const Bytes next{0x03, 0x00, 0x04, 0x01, 0x03, 0x55, 0xAA, 0x07};
    TComm::WriteTerms terms;
    terms.replyWithin = 5000ms;
    ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()), terms));
    ASSERT_TRUE(comm_.WriteCommData(next.data(), static_cast<uint16_t>(next.size())));
    EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
    EXPECT_TRUE(ReadFromMaster(pty_, next.size(), 300ms).empty()) << "written before the answer began";
    const Bytes answer = ReadingOfModule2();
    ASSERT_EQ(pty_.WriteAll(answer.data(), answer.size()), WaitResult::Ready);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == answer.size(); }, 15s));
    const auto answered = lastChunkAt_;
    EXPECT_EQ(ReadFromMaster(pty_, next.size(), 15s), next);
    EXPECT_GE(comm_.LastQuietWrite().writtenAt, answered);

    // No answer: the next one goes once the wait has run out.
    terms.replyWithin = 400ms;
    // Taken before the queueing: the writer may write it before this thread goes on.
    const auto queued = std::chrono::steady_clock::now();
    ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()), terms));
    ASSERT_TRUE(comm_.WriteCommData(next.data(), static_cast<uint16_t>(next.size())));
    Bytes both = request;
    both.insert(both.end(), next.begin(), next.end());
    EXPECT_EQ(ReadFromMaster(pty_, both.size(), 15s), both);
    EXPECT_GE(comm_.LastQuietWrite().writtenAt - queued, 400ms);
}

// The window is handed a chunk: until it tells what the chunk leaves held,
// the chunk may end in a reply's head and the line is busy. Once told, the
// line is free however long its handler runs (a box the user has to close).
TEST_F(QuietLineWriteTest, AChunkWithTheWindowHoldsTheLineOnlyUntilTheWindowTells) {
    bool heldWhileUntold = false, writtenWhileHandling = false;
    comm_.OnReceiveData = [&](TComm&, const uint8_t* b, uint16_t n, uint32_t) {
        chunks_.emplace_back(b, b + n);
        ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size())));
        const uint64_t id = comm_.LastWriteId();
        heldWhileUntold =
            testing::WaitFor([&] { return comm_.WriteState(id).held; }, 15s) && comm_.WriteState(id).pending;
        comm_.SetReplyUnderway(false);
        writtenWhileHandling = testing::WaitFor([&] { return !comm_.WriteState(id).pending; }, 15s);
    };
    comm_.StartComm();
    ASSERT_EQ(pty_.WriteAll(replyHead.data(), replyHead.size()), WaitResult::Ready);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == replyHead.size(); }, 15s));
    EXPECT_TRUE(heldWhileUntold) << "written before the window told what it holds";
    EXPECT_TRUE(writtenWhileHandling) << "held while the handler ran, though the line was free";
    EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
}

// A reply whose first bytes are in the driver, not yet read, when the
// writer takes its last look: the look asks the driver, and the frame waits.
TEST_F(QuietLineWriteTest, TheLastLookSeesBytesTheReaderHasNotTaken) {
    std::atomic<bool> holdReads{false};
    std::atomic<int> looks{0};
    comm_.SetBeforeRead([&] {
        if (!holdReads) return;
        // Until the writer has looked and either held the frame or written it.
        testing::WaitFor(
            [&] {
                const TComm::QuietWrite state = comm_.LastQuietWrite();
                return state.held || !state.pending;
            },
            15s);
        holdReads = false;
    });
    comm_.BeforeLastLook = [&] {
        if (++looks != 1) return;
        holdReads = true;
        ASSERT_EQ(pty_.WriteAll(replyHead.data(), replyHead.size()), WaitResult::Ready);
        testing::WaitFor([&] { return comm_.Undelivered() > 0; }, 15s);
    };
    comm_.StartComm();
    ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size())));
    EXPECT_TRUE(ReadFromMaster(pty_, request.size(), 50ms).empty()) << "written into the reply";
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == replyHead.size(); }, 15s));
    EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
    EXPECT_TRUE(ReadFromMaster(pty_, 1, 200ms).empty()) << "written twice";
    EXPECT_TRUE(comm_.LastQuietWrite().held);
    EXPECT_FALSE(comm_.LastQuietWrite().repeated);
    comm_.StopComm();  // before the reader's hook loses what it holds
}

// A reply begins between the writer's last look and its write: the frame
// meets it. One that does no harm twice is written again once the reply
// has been handed on, and its time is the second write's; any other is
// given up, and the window hears of it.
TEST_F(QuietLineWriteTest, AFrameWhoseWriteMetAReplyIsWrittenAgainOnlyWhenHarmless) {
    for (const bool harmless : {true, false}) {
        SCOPED_TRACE(harmless ? "harmless twice" : "not to be sent twice");
        std::vector<uint64_t> lost;
        comm_.OnWriteLost = [&](TComm&, uint64_t id, const uint8_t*, uint16_t) { lost.push_back(id); };
        std::atomic<int> writes{0};
        comm_.BeforeWrite = [&] {
            if (++writes != 1) return;
            ASSERT_EQ(pty_.WriteAll(replyHead.data(), replyHead.size()), WaitResult::Ready);
            testing::WaitFor([&] { return comm_.Undelivered() > 0; }, 15s);
        };
        comm_.StartComm();
        TComm::WriteTerms terms;
        terms.harmlessTwice = harmless;
        ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()), terms));
        const uint64_t id = comm_.LastWriteId();
        EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request) << "the write into the reply";
        ASSERT_TRUE(gui_.RunUntil([&] { return Received() == replyHead.size(); }, 15s));
        const auto handedOn = lastChunkAt_;
        if (harmless) {
            EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request) << "never written again";
            const TComm::QuietWrite write = comm_.WriteState(id);
            EXPECT_TRUE(write.repeated);
            EXPECT_FALSE(write.lost);
            EXPECT_GE(write.writtenAt, handedOn) << "its time is not the second write's";
            EXPECT_TRUE(lost.empty());
        } else {
            EXPECT_TRUE(ReadFromMaster(pty_, request.size(), 300ms).empty()) << "written twice";
            EXPECT_TRUE(comm_.WriteState(id).lost);
            ASSERT_TRUE(gui_.RunUntil([&] { return !lost.empty(); }, 15s));
            EXPECT_EQ(lost, std::vector<uint64_t>{id});
        }
        // Written again once at most: a second meeting gives it up.
        EXPECT_EQ(writes.load(), harmless ? 2 : 1);
        comm_.StopComm();
        comm_.BeforeWrite = nullptr;
        chunks_.clear();
    }
}

// What comes after a write, in pieces the line falls quiet between, however
// long: a module that pauses, or noise before its answer. Once its answer's
// head has come the request came through: written once, however the line
// looked before that head.
struct AfterTheWrite {
    const char* name;
    std::vector<Bytes> pieces;
};

void PrintTo(const AfterTheWrite& c, std::ostream* os) { *os << c.name; }

class WriteAnsweredSlowlyTest : public QuietLineWriteTest,
                                public ::testing::WithParamInterface<AfterTheWrite> {};

TEST_P(WriteAnsweredSlowlyTest, IsWrittenOnceAndComesThrough) {
    comm_.StartComm();
    TComm::WriteTerms terms;
    terms.replyWithin = 5000ms;
    terms.harmlessTwice = true;
    ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()), terms));
    const uint64_t id = comm_.LastWriteId();
    ASSERT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
    size_t sent = 0;
    for (const Bytes& piece : GetParam().pieces) {
        ASSERT_EQ(pty_.WriteAll(piece.data(), piece.size()), WaitResult::Ready);
        sent += piece.size();
        // Handed on, and a pause longer than the one that ends a reply.
        ASSERT_TRUE(gui_.RunUntil([&] { return Received() == sent && comm_.LineQuiet(); }, 15s));
    }
    ASSERT_TRUE(gui_.RunUntil([&] { return comm_.WriteState(id).verdict != WriteVerdict::Open; }, 15s));
    const TComm::QuietWrite write = comm_.WriteState(id);
    EXPECT_EQ(write.verdict, WriteVerdict::CameThrough);
    EXPECT_FALSE(write.repeated);
    EXPECT_FALSE(write.judging);
    // The writer is done with it: a second write would be there by now.
    EXPECT_TRUE(ReadFromMaster(pty_, 1, 50ms).empty()) << "written into its own answer";
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, WriteAnsweredSlowlyTest,
    ::testing::Values(AfterTheWrite{"NoiseThenItsAnswer",
                                    {kNoise, Part(ReadingOfModule2(), 0, 10),
                                     Part(ReadingOfModule2(), 10, 200)}},
                      AfterTheWrite{"ItsFirstByteAloneThen59ThenTheRest",
                                    {Part(ReadingOfModule2(), 0, 1), Part(ReadingOfModule2(), 1, 60),
                                     Part(ReadingOfModule2(), 60, 200)}},
                      AfterTheWrite{"PausedAfterItsTenthByte",
                                    {Part(ReadingOfModule2(), 0, 10), Part(ReadingOfModule2(), 10, 200)}}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame harmless twice whose every write meets a reply is written twice,
// not a third time, and given up: the window hears of it once.
TEST_F(QuietLineWriteTest, AFrameWhoseSecondWriteMetAReplyIsNotWrittenAThirdTime) {
    std::vector<uint64_t> lost;
    comm_.OnWriteLost = [&](TComm&, uint64_t id, const uint8_t*, uint16_t) { lost.push_back(id); };
    std::atomic<int> writes{0};
    comm_.BeforeWrite = [&] {
        ++writes;
        ASSERT_EQ(pty_.WriteAll(kNoise.data(), kNoise.size()), WaitResult::Ready);
        testing::WaitFor([&] { return comm_.Undelivered() > 0; }, 15s);
    };
    comm_.StartComm();
    TComm::WriteTerms terms;
    terms.harmlessTwice = true;
    ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()), terms));
    const uint64_t id = comm_.LastWriteId();
    ASSERT_TRUE(gui_.RunUntil([&] { return !lost.empty(); }, 15s)) << "never given up";
    EXPECT_EQ(lost, std::vector<uint64_t>{id});
    EXPECT_EQ(writes.load(), 2);
    Bytes twice = request;
    twice.insert(twice.end(), request.begin(), request.end());
    EXPECT_EQ(ReadFromMaster(pty_, twice.size() + 1, 300ms), twice);
    const TComm::QuietWrite write = comm_.WriteState(id);
    EXPECT_TRUE(write.repeated);
    EXPECT_TRUE(write.lost);
    EXPECT_EQ(write.verdict, WriteVerdict::MetReply);
    comm_.StopComm();
}

// A reply's first bytes in the driver as a write begins, read only well
// after the request went out whole (a reader late on a loaded machine): the
// chunk the window is handed began by the write, not when it was read, so
// it is never taken for an answer begun after the request.
TEST_F(QuietLineWriteTest, AChunkAWriteFoundInTheDriverBeganByThen) {
    const Bytes late = ReadingOfModule2();
    auto readerFree = std::make_shared<std::atomic<bool>>(false);
    comm_.SetBeforeRead([readerFree] { testing::WaitFor([&] { return readerFree->load(); }, 15s); });
    std::optional<std::chrono::steady_clock::time_point> began;
    comm_.OnReceiveData = [&](TComm&, const uint8_t* b, uint16_t n, uint32_t) {
        chunks_.emplace_back(b, b + n);
        const TComm::ChunkStart start = comm_.FiringChunkStart();
        if (!began) began = FirstByteCameBy(start.readAt, start.bytes, comm_.ByteTime());
    };
    std::atomic<int> writes{0};
    comm_.BeforeWrite = [&] {
        if (++writes != 1) return;
        ASSERT_EQ(pty_.WriteAll(late.data(), 10), WaitResult::Ready);
        testing::WaitFor([&] { return comm_.Undelivered() >= 10u; }, 15s);
    };
    const uint64_t id = StartAndWriteHarmlessTwice(5000ms);
    ASSERT_FALSE(HasFailure());
    const auto writtenAt = comm_.WriteState(id).writtenAt;
    // The reader gets to them once twenty more bytes could have gone out.
    const auto late20 = OutWholeAt(writtenAt, request.size() + 20, comm_.ByteTime());
    ASSERT_TRUE(testing::WaitFor([&] { return std::chrono::steady_clock::now() >= late20; }, 15s));
    *readerFree = true;
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() >= 10; }, 15s));
    ASSERT_TRUE(began.has_value());
    EXPECT_LE(*began, writtenAt)
        << "began " << std::chrono::duration_cast<std::chrono::microseconds>(*began - writtenAt).count()
        << " us after the write";
    comm_.EndReplyWait(id, true);
    comm_.StopComm();
}

// Its module's late reply to the same request, begun before the write, is
// no answer to it, though its code is: it met that reply.
TEST_F(QuietLineWriteTest, AReplyBegunBeforeTheWriteIsNotItsAnswer) { ExpectLateReplyNotItsAnswer(false); }

// The same late reply, its first bytes still in the driver when the write
// begins (the reader not at them yet): they came before it too, and its
// module's head among them is no answer to it.
TEST_F(QuietLineWriteTest, AReplyBegunBeforeTheWriteStillInTheDriverIsNotItsAnswer) {
    ExpectLateReplyNotItsAnswer(true);
}

// Another module's reply begun just before the write, its opening spoiled by
// the meeting so that no head of it is read, its body carrying the address
// asked and a Length a frame may have: those bytes are the reply's, never
// the first bytes of the answer. The request met it: written again, or
// given up, as soon as its wait is over and the line quiet, not at the
// held-reply bound.
TEST_F(QuietLineWriteTest, AReplyMetWhoseBodyHoldsTheAddressAskedHoldsNoVerdict) {
    Bytes met(40, 0xFF);
    met.insert(met.end(), {0x02, 0x00, 0x09, 0x01});
    for (const bool harmless : {true, false}) {
        SCOPED_TRACE(harmless ? "harmless twice" : "not to be sent twice");
        std::vector<uint64_t> lost;
        comm_.OnWriteLost = [&](TComm&, uint64_t id, const uint8_t*, uint16_t) { lost.push_back(id); };
        // Shared: a failed assertion leaves the hooks to the fixture's stop.
        auto readerFree = std::make_shared<std::atomic<bool>>(true);
        comm_.SetBeforeRead([readerFree] { testing::WaitFor([&] { return readerFree->load(); }, 15s); });
        std::atomic<int> writes{0};
        comm_.BeforeWrite = [&, readerFree] {
            if (++writes != 1) return;
            // Its first byte is on its way as the write begins; the rest follows without a pause.
            *readerFree = false;
            ASSERT_EQ(pty_.WriteAll(met.data(), 1), WaitResult::Ready);
            testing::WaitFor([&] { return comm_.Undelivered() > 0; }, 15s);
        };
        comm_.StartComm();
        TComm::WriteTerms terms;
        terms.harmlessTwice = harmless;
        terms.replyWithin = 300ms;
        ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()), terms));
        const uint64_t id = comm_.LastWriteId();
        ASSERT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
        const auto firstWrite = std::chrono::steady_clock::now();
        ASSERT_EQ(pty_.WriteAll(met.data() + 1, met.size() - 1), WaitResult::Ready);
        ASSERT_TRUE(testing::WaitFor([&] { return comm_.Undelivered() >= met.size(); }, 15s));
        *readerFree = true;
        ASSERT_TRUE(gui_.RunUntil([&] { return Received() == met.size(); }, 15s));
        if (harmless) {
            ASSERT_EQ(ReadFromMaster(pty_, request.size(), 15s), request) << "never written again";
        } else {
            ASSERT_TRUE(gui_.RunUntil([&] { return !lost.empty(); }, 15s)) << "never given up";
            EXPECT_EQ(lost, std::vector<uint64_t>{id});
        }
        // Its wait, the read interval and a loaded machine's slack; the bound is 5 s.
        EXPECT_LT(std::chrono::steady_clock::now() - firstWrite, 2500ms) << "held to the bound";
        EXPECT_EQ(comm_.WriteState(id).repeated, harmless);
        comm_.StopComm();
        comm_.BeforeWrite = nullptr;
        comm_.SetBeforeRead(nullptr);
        chunks_.clear();
    }
}

// One stray byte equal to the address asked after the write, then nothing:
// it may be the first byte of the answer, and holds the verdict up to the
// bound, counted from the write as the caller's wait is. At the bound the
// answer broke off, or never was: no reply was met, so the request is
// neither written again nor said lost; it is unanswered, and its caller's
// wait says so, once.
TEST_F(QuietLineWriteTest, AStrayByteEqualToTheAddressAskedLeavesTheRequestUnansweredAtTheBound) {
    std::vector<uint64_t> lost;
    comm_.OnWriteLost = [&](TComm&, uint64_t id, const uint8_t*, uint16_t) { lost.push_back(id); };
    const uint64_t id = StartAndWriteHarmlessTwice(300ms, 1000ms);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(SendAfterTheRequest(id, Bytes{0x02}));
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == 1 && comm_.LineQuiet(); }, 15s));
    EXPECT_TRUE(comm_.AnswerMayStillCome(id, 100ms)) << "its answer's first byte may have come";
    ASSERT_TRUE(gui_.RunUntil([&] { return comm_.WriteState(id).verdict != WriteVerdict::Open; }, 15s));
    EXPECT_EQ(comm_.WriteState(id).verdict, WriteVerdict::Unanswered);
    EXPECT_FALSE(comm_.WriteState(id).repeated);
    EXPECT_TRUE(ReadFromMaster(pty_, 1, 300ms).empty()) << "written again";
    gui_.RunUntil([] { return false; }, 50ms);
    EXPECT_TRUE(lost.empty()) << "said lost besides its wait's own end";
    EXPECT_FALSE(comm_.AnswerMayStillCome(id, TComm::kLineBusyMost));
}

// A write that met a reply and was judged only at the bound (a byte that
// may begin its answer held the verdict) is not written again: its caller's
// wait is over. Its loss is said, unless that wait said the request's one
// line itself; a job that only counts its time-outs has said nothing.
TEST_F(QuietLineWriteTest, AWriteFoundAtTheBoundToHaveMetAReplyIsSaidLostUnlessItsWaitSaidItsLine) {
    for (const bool waitSaidLine : {false, true}) {
        SCOPED_TRACE(waitSaidLine ? "its wait said its line" : "its wait only counted");
        std::vector<uint64_t> lost;
        comm_.OnWriteLost = [&](TComm&, uint64_t id, const uint8_t*, uint16_t) { lost.push_back(id); };
        const uint64_t id = StartAndWriteHarmlessTwice(300ms, 1000ms);
        ASSERT_FALSE(HasFailure());
        // Bytes of no frame and of no module, then one equal to the address asked.
        const Bytes met{0xFF, 0xFE, 0xFF, 0x02};
        ASSERT_NO_FATAL_FAILURE(SendAfterTheRequest(id, met));
        ASSERT_TRUE(gui_.RunUntil([&] { return Received() == met.size() && comm_.LineQuiet(); }, 15s));
        comm_.EndReplyWait(id, waitSaidLine);
        ASSERT_TRUE(gui_.RunUntil([&] { return comm_.WriteState(id).verdict != WriteVerdict::Open; }, 15s));
        const TComm::QuietWrite write = comm_.WriteState(id);
        EXPECT_EQ(write.verdict, WriteVerdict::MetReply);
        EXPECT_FALSE(write.repeated);
        EXPECT_TRUE(write.lost);
        if (waitSaidLine) {
            EXPECT_TRUE(write.lossTold) << "to be said lost besides its wait's own line";
            gui_.RunUntil([] { return false; }, 50ms);
            EXPECT_TRUE(lost.empty());
        } else {
            ASSERT_TRUE(gui_.RunUntil([&] { return !lost.empty(); }, 15s)) << "its loss never said";
            EXPECT_EQ(lost, std::vector<uint64_t>{id});
        }
        EXPECT_TRUE(ReadFromMaster(pty_, 1, 300ms).empty()) << "written again";
        comm_.StopComm();
        chunks_.clear();
    }
}

// A reply's head the window has held for longer than the bound holds a
// frame queued now no longer: the bound counts from the head, once, not
// from each frame that comes to wait on it.
TEST_F(QuietLineWriteTest, AHeadHeldLongerThanTheBoundHoldsTheNextFrameNoLonger) {
    int givenUp = 0;
    comm_.OnReplyGivenUp = [&](TComm&) { ++givenUp; };
    comm_.StartComm();
    comm_.SetReplyUnderway(true);
    const auto headAt = std::chrono::steady_clock::now();
    testing::WaitFor([&] { return std::chrono::steady_clock::now() >= headAt + 2100ms; }, 15s);
    const auto queued = std::chrono::steady_clock::now();
    ASSERT_TRUE(comm_.WriteOnQuietLine(request.data(), static_cast<uint16_t>(request.size()), 2000ms));
    ASSERT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
    EXPECT_LT(std::chrono::steady_clock::now() - queued, 1500ms) << "held a whole bound from the frame";
    ASSERT_TRUE(gui_.RunUntil([&] { return givenUp == 1; }, 15s));
}

// The writer gives up a head held for the bound and tells the window in a
// task of its own: until that task runs, no wait ends, since the head's
// loss may be its request's one result line.
TEST_F(QuietLineWriteTest, NoWaitEndsBeforeTheWindowIsToldOfAHeadTheWriterGaveUp) {
    int givenUp = 0;
    comm_.OnReplyGivenUp = [&](TComm&) { ++givenUp; };
    comm_.StartComm();
    TComm::WriteTerms terms;
    terms.replyWithin = 200ms;
    ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()), terms));
    const uint64_t id = comm_.LastWriteId();
    ASSERT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
    ASSERT_TRUE(testing::WaitFor([&] { return comm_.WriteState(id).verdict != WriteVerdict::Open; }, 15s));
    // The head of its answer, held by the window; its rest never comes.
    comm_.SetReplyUnderway(true);
    const Bytes next{0x03, 0x00, 0x04, 0x01, 0x03, 0x55, 0xAA, 0x07};
    ASSERT_TRUE(comm_.WriteOnQuietLine(next.data(), static_cast<uint16_t>(next.size()), 300ms));
    ASSERT_EQ(ReadFromMaster(pty_, next.size(), 15s), next);
    EXPECT_TRUE(comm_.AnswerMayStillCome(id, 100ms)) << "its wait ended before the head's loss was told";
    ASSERT_TRUE(gui_.RunUntil([&] { return givenUp == 1; }, 15s));
    EXPECT_FALSE(comm_.AnswerMayStillCome(id, 100ms));
}

// The answer's first two bytes come once the request's wait is over and
// its write judged without an answer, then it pauses: they may still
// become its head, and the next frame waits until they do; it is not
// written into the answer.
TEST_F(QuietLineWriteTest, TheFirstBytesOfAnAnswerAfterItsWaitHoldTheNextFrame) {
    comm_.StartComm();
    TComm::WriteTerms terms;
    terms.replyWithin = 200ms;
    ASSERT_TRUE(comm_.WriteCommData(request.data(), static_cast<uint16_t>(request.size()), terms));
    const uint64_t id = comm_.LastWriteId();
    ASSERT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
    ASSERT_TRUE(testing::WaitFor([&] { return comm_.WriteState(id).verdict != WriteVerdict::Open; }, 15s));
    ASSERT_EQ(comm_.WriteState(id).verdict, WriteVerdict::Unanswered);
    const Bytes answer = BuildFrame(2, ReplyCode(0x1A), Bytes{0});
    ASSERT_EQ(pty_.WriteAll(answer.data(), 2), WaitResult::Ready);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == 2 && comm_.LineQuiet(); }, 15s));
    EXPECT_TRUE(comm_.AnswerMayStillCome(id, 100ms))
        << "its wait ends while its answer's first bytes are held";
    const Bytes next{0x03, 0x00, 0x04, 0x01, 0x03, 0x55, 0xAA, 0x07};
    ASSERT_TRUE(comm_.WriteCommData(next.data(), static_cast<uint16_t>(next.size())));
    EXPECT_TRUE(ReadFromMaster(pty_, next.size(), 400ms).empty()) << "written into the answer's pause";
    ASSERT_EQ(pty_.WriteAll(answer.data() + 2, answer.size() - 2), WaitResult::Ready);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == answer.size(); }, 15s));
    EXPECT_EQ(ReadFromMaster(pty_, next.size(), 15s), next);
}

// A module pauses inside its reply longer than the bound: its head is given
// up and the next request goes out into the pause. The module still has the
// line and its reply goes on after the request's wait: the request met it.
// It does no harm twice: it is written again once the line is quiet.
TEST_F(QuietLineWriteTest, ARequestWrittenIntoAPauseThatGoesOnAfterItsWaitIsWrittenAgain) {
    const Bytes paused = ReadingOfModule2();
    comm_.OnReceiveData = [&](TComm& comm, const uint8_t* b, uint16_t n, uint32_t) {
        chunks_.emplace_back(b, b + n);
        // The window holds a reply's head until its rest comes.
        comm.SetReplyUnderway(Received() == 10);
    };
    int givenUp = 0;
    comm_.OnReplyGivenUp = [&](TComm&) { ++givenUp; };
    comm_.StartComm();
    ASSERT_EQ(pty_.WriteAll(paused.data(), 10), WaitResult::Ready);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == 10 && comm_.LineQuiet(); }, 15s));
    TComm::WriteTerms terms;
    terms.harmlessTwice = true;
    terms.replyWithin = 300ms;
    terms.heldMost = 1000ms;
    const Bytes ask3{0x03, 0x00, 0x04, 0x01, 0x03, 0x55, 0xAA, 0x07};
    ASSERT_TRUE(comm_.WriteCommData(ask3.data(), static_cast<uint16_t>(ask3.size()), terms));
    const uint64_t id = comm_.LastWriteId();
    ASSERT_EQ(ReadFromMaster(pty_, ask3.size(), 15s), ask3) << "held past the head's bound";
    ASSERT_TRUE(gui_.RunUntil([&] { return givenUp == 1; }, 15s));
    // Module 2 pauses on past the request's wait, then its reply goes on,
    // spoiled by the request written into it.
    gui_.RunUntil([] { return false; }, 600ms);
    Bytes rest = Part(paused, 10, paused.size());
    for (uint8_t& b : rest) b = static_cast<uint8_t>(~b);
    ASSERT_EQ(pty_.WriteAll(rest.data(), rest.size()), WaitResult::Ready);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == paused.size(); }, 15s));
    EXPECT_EQ(ReadFromMaster(pty_, ask3.size(), 3s), ask3) << "lost in the pause, never written again";
    EXPECT_TRUE(comm_.WriteState(id).repeated);
}

// Bytes that came around a write are judged until its wait is over: until
// then it may still go out again, and its caller's wait holds.
TEST_F(QuietLineWriteTest, BytesAroundAWriteAreJudgedUntilItsWaitIsOver) {
    comm_.StartComm();
    const uint64_t id = WriteThenNoise();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == kNoise.size() && comm_.LineQuiet(); }, 15s));
    TComm::QuietWrite write = comm_.WriteState(id);
    EXPECT_TRUE(write.judging);
    EXPECT_EQ(write.verdict, WriteVerdict::Open);
    // The window waits no more: the verdict is in.
    comm_.EndReplyWait(id, true);
    ASSERT_TRUE(testing::WaitFor([&] { return comm_.WriteState(id).lost; }, 15s));
    write = comm_.WriteState(id);
    EXPECT_FALSE(write.judging);
    EXPECT_EQ(write.verdict, WriteVerdict::MetReply);
}

// The verdict that it met a reply puts the request back in the queue: from
// then until it is out again, its answer is still to come, whatever the
// caller read of it a moment before; once out again, a wait counted from its
// first write begins again. A wait that asked the line's rule just then
// would say "No answer!" for a request about to be answered.
TEST_F(QuietLineWriteTest, ARequestGoingOutAgainHoldsItsCallersWaitUntilItIsOut) {
    std::atomic<int> looks{0};
    std::atomic<bool> writerFree{false};
    comm_.BeforeLastLook = [&] {
        if (++looks == 2) testing::WaitFor([&] { return writerFree.load(); }, 15s);
    };
    const uint64_t id = StartAndWriteHarmlessTwice(200ms);
    ASSERT_FALSE(HasFailure());
    const auto firstWrite = comm_.WriteState(id).writtenAt;
    ASSERT_EQ(pty_.WriteAll(kNoise.data(), kNoise.size()), WaitResult::Ready);
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == kNoise.size(); }, 15s));
    ASSERT_TRUE(testing::WaitFor([&] { return looks.load() == 2; }, 15s)) << "never written again";
    const TComm::QuietWrite write = comm_.WriteState(id);
    EXPECT_TRUE(write.pending && write.repeated);
    EXPECT_TRUE(comm_.AnswerMayStillCome(id, 100ms)) << "its wait ends before it is out again";
    writerFree = true;
    EXPECT_EQ(ReadFromMaster(pty_, request.size(), 15s), request);
    ASSERT_TRUE(testing::WaitFor([&] { return !comm_.WriteState(id).pending; }, 15s));
    EXPECT_TRUE(comm_.AnswerMayStillCome(id, 100ms, firstWrite))
        << "counted from the write it met a reply with";
    EXPECT_FALSE(comm_.AnswerMayStillCome(id, TComm::kLineBusyMost, firstWrite));
    comm_.BeforeLastLook = nullptr;
}

// Bytes that came around a write and still wait in the driver, the reader
// not at them yet, are judged too: its caller's wait holds for them.
TEST_F(QuietLineWriteTest, BytesAroundAWriteStillInTheDriverAreJudged) {
    // Shared: a failed assertion leaves the hook to the fixture's stop.
    auto readerFree = std::make_shared<std::atomic<bool>>(false);
    comm_.SetBeforeRead([readerFree] { testing::WaitFor([&] { return readerFree->load(); }, 15s); });
    comm_.StartComm();
    const uint64_t id = WriteThenNoise();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(testing::WaitFor([&] { return comm_.Undelivered() > 0; }, 15s));
    EXPECT_TRUE(comm_.WriteState(id).judging);
    *readerFree = true;
    comm_.StopComm();
}

// The wait is over while the answer, after noise, still waits in the driver
// for the reader: what is on its way belongs to the verdict. The answer
// came through, and the request is not written again into it.
TEST_F(QuietLineWriteTest, AnAnswerStillInTheDriverAsTheWaitEndsBelongsToTheVerdict) {
    // Held from its first read on. Shared: a failed assertion leaves the
    // hooks to the fixture's stop.
    auto readerFree = std::make_shared<std::atomic<bool>>(false);
    auto answerSent = std::make_shared<std::atomic<bool>>(false);
    auto waitOver = std::make_shared<std::atomic<bool>>(false);
    comm_.SetBeforeRead([readerFree] { testing::WaitFor([&] { return readerFree->load(); }, 15s); });
    // At the writer's first look past the wait, the answer is in the driver.
    comm_.BeforeVerdict = [answerSent, waitOver] {
        *waitOver = true;
        testing::WaitFor([&] { return answerSent->load(); }, 15s);
    };
    const uint64_t id = StartAndWriteHarmlessTwice(100ms);
    ASSERT_FALSE(HasFailure());
    Bytes answer = kNoise;
    const Bytes reading = ReadingOfModule2();
    answer.insert(answer.end(), reading.begin(), reading.end());
    ASSERT_EQ(pty_.WriteAll(answer.data(), answer.size()), WaitResult::Ready);
    // The terminal layer hands the bytes to the driver's queue on its own time.
    ASSERT_TRUE(testing::WaitFor([&] { return comm_.Undelivered() >= answer.size(); }, 15s));
    *answerSent = true;
    ASSERT_TRUE(testing::WaitFor([&] { return waitOver->load(); }, 15s));
    EXPECT_FALSE(testing::WaitFor([&] { return comm_.WriteState(id).verdict != WriteVerdict::Open; }, 500ms))
        << "judged without the bytes on their way";
    *readerFree = true;
    ASSERT_TRUE(gui_.RunUntil([&] { return comm_.WriteState(id).verdict != WriteVerdict::Open; }, 15s));
    EXPECT_EQ(comm_.WriteState(id).verdict, WriteVerdict::CameThrough);
    EXPECT_FALSE(comm_.WriteState(id).repeated);
    EXPECT_TRUE(ReadFromMaster(pty_, 1, 50ms).empty()) << "written again";
    comm_.StopComm();
}

TEST_F(SerialCommTest, FlowControlBytesPassBothWays) {
    comm_.StartComm();
    const Bytes data{0x11, 0x13, 0x55, 0xAA, 0x13, 0x11, 0x00, 0x0D, 0x0A, 0x03, 0x7F};
    ASSERT_TRUE(comm_.WriteCommData(data.data(), static_cast<uint16_t>(data.size())));
    EXPECT_EQ(ReadFromMaster(pty_, data.size()), data);
    pty_.WriteAll(data.data(), data.size());
    ASSERT_TRUE(gui_.RunUntil([&] { return Received() == data.size(); }, 15s));
    EXPECT_EQ(chunks_[0], data);
}

TEST_F(SerialCommTest, LineIsRawEightNoneOneWithoutOutputXonXoff) {
    comm_.StartComm();
    termios tio{};
    // The master reports the slave's settings.
    ASSERT_EQ(::tcgetattr(pty_.MasterFd(), &tio), 0);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & IXON, 0u);
    EXPECT_NE(tio.c_iflag & IXOFF, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));

    comm_.SetBaudRate(19200);  // applied at once while open
    ASSERT_EQ(::tcgetattr(pty_.MasterFd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B19200));

    // The rate it has already is not applied again: the line keeps what
    // another hand gave it meanwhile.
    ::cfsetospeed(&tio, B4800);
    ::cfsetispeed(&tio, B4800);
    ASSERT_EQ(::tcsetattr(pty_.MasterFd(), TCSANOW, &tio), 0);
    comm_.SetBaudRate(19200);
    ASSERT_EQ(::tcgetattr(pty_.MasterFd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B4800));
}

TEST_F(SerialCommTest, StartErrorsHaveTheirTexts) {
    const auto messageOf = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const ECommsError& e) {
            return e.Message();
        }
        return "";
    };
    comm_.StartComm();
    EXPECT_EQ(messageOf([&] { comm_.StartComm(); }), "This serial port already opened");
    EXPECT_TRUE(comm_.Active());

    TComm other(gui_.Poster());
    other.SetCommName(pty_.SlavePath());
    EXPECT_EQ(messageOf([&] { other.StartComm(); }),
              "Error opening serial port (" + pty_.SlavePath() + "): it is in use by another program");
    other.SetCommName("/dev/does-not-exist");
    EXPECT_EQ(messageOf([&] { other.StartComm(); }),
              "Error opening serial port (/dev/does-not-exist): No such file or directory");
    other.SetCommName("//./COM250");
    EXPECT_EQ(messageOf([&] { other.StartComm(); }),
              "Error opening serial port (/dev/ttyS249): No such file or directory");
    other.SetCommName("/dev/null");
    EXPECT_EQ(messageOf([&] { other.StartComm(); }), "File handle is not a comm handle ");
    EXPECT_FALSE(other.Active());

    comm_.StopComm();
    comm_.SetBaudRate(12345);
    EXPECT_EQ(messageOf([&] { comm_.StartComm(); }),
              "Cannot set comm state (" + pty_.SlavePath() + ": baud rate 12345 is not supported)");
    EXPECT_FALSE(comm_.Active());
    comm_.SetBaudRate(9600);
    comm_.StartComm();
    EXPECT_EQ(messageOf([&] { comm_.SetBaudRate(7); }),
              "Cannot set comm state (" + pty_.SlavePath() + ": baud rate 7 is not supported)");
    EXPECT_FALSE(comm_.Active());
}

TEST_F(SerialCommTest, ClosingTheFarEndIsAHangUp) {
    comm_.StartComm();
    pty_.Close();
    ASSERT_TRUE(gui_.RunUntil([&] { return hangups_ == 1; }, 15s));
    EXPECT_TRUE(comm_.Failed());
    const uint8_t byte = 1;
    EXPECT_FALSE(comm_.WriteCommData(&byte, 1));
    comm_.StopComm();
    EXPECT_FALSE(comm_.Active());
    gui_.RunFor(50ms);
    EXPECT_EQ(hangups_, 1);
}

TEST_F(SerialCommTest, WritesAreRefusedWhenClosedOrEmpty) {
    const uint8_t byte = 1;
    EXPECT_FALSE(comm_.WriteCommData(&byte, 1));
    comm_.StartComm();
    EXPECT_FALSE(comm_.WriteCommData(&byte, 0));
    EXPECT_TRUE(comm_.WriteCommData(&byte, 1));
    comm_.StopComm();
    EXPECT_FALSE(comm_.WriteCommData(&byte, 1));
}

TEST_F(SerialCommTest, SendQueueEmptyIsReported) {
    comm_.StartComm();
    ASSERT_TRUE(gui_.RunUntil([&] { return emptyNotices_ == 1; }, 1000ms));  // once at the start
    const Bytes frame{0x00, 0x00, 0x04, 0x01, 0x03, 0x55, 0xAA, 0x07};
    comm_.WriteCommData(frame.data(), 8);
    comm_.WriteCommData(frame.data(), 8);
    EXPECT_EQ(ReadFromMaster(pty_, 16).size(), 16u);
    ASSERT_TRUE(gui_.RunUntil([&] { return emptyNotices_ >= 2 && comm_.SendQueueEmpty(); }, 15s));
}

TEST_F(SerialCommTest, StopJoinsWhileTheWriterIsBlocked) {
    comm_.StartComm();
    // Nobody reads the far end: the writer ends up waiting for room.
    const Bytes block(60000, 0x5A);
    for (int i = 0; i < 4; ++i) comm_.WriteCommData(block.data(), static_cast<uint16_t>(block.size()));
    ASSERT_EQ(pty_.WaitReadable(nullptr, 15s), WaitResult::Ready) << "the writer never began";
    EXPECT_FALSE(comm_.SendQueueEmpty());
    const auto start = std::chrono::steady_clock::now();
    comm_.StopComm();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_TRUE(comm_.SendQueueEmpty());
}

TEST_F(SerialCommTest, ChunksOfAStoppedSessionAreDropped) {
    comm_.StartComm();
    const Bytes data(5, 0x33);
    pty_.WriteAll(data.data(), data.size());
    // Delivered to the queue, not yet run.
    ASSERT_TRUE(WaitQueued(1)) << "the chunk never reached the window's queue";
    comm_.StopComm();
    gui_.RunPending();
    EXPECT_TRUE(chunks_.empty());

    // A new session works as before.
    comm_.StartComm();
    pty_.WriteAll(data.data(), data.size());
    EXPECT_TRUE(gui_.RunUntil([&] { return Received() == 5; }, 15s));
}

// The orderly end: a chunk already posted and one the reader still holds
// (its end-of-chunk gap not yet over) both reach OnReceiveData before the
// stop returns, in order, once each, with the port already counted closed.
TEST_F(SerialCommTest, StoppingInOrderHandsOnEveryByteThatCame) {
    bool activeDuring = false;
    comm_.OnReceiveData = [&](TComm& comm, const uint8_t* b, uint16_t n, uint32_t) {
        activeDuring = activeDuring || comm.Active();
        chunks_.emplace_back(b, b + n);
    };
    comm_.StartComm();
    ASSERT_TRUE(gui_.RunUntil([&] { return emptyNotices_ == 1; }, 15s));  // the start's own task
    const Bytes posted(5, 0x11), held(7, 0x22);
    pty_.WriteAll(posted.data(), posted.size());
    ASSERT_TRUE(WaitQueued(1)) << "the first chunk never reached the window's queue";
    CommTimeouts slow;
    slow.readInterval = 60'000;
    comm_.SetTimeouts(slow);
    pty_.WriteAll(held.data(), held.size());
    ASSERT_TRUE(testing::WaitFor([&] { return comm_.Undelivered() == posted.size() + held.size(); }, 15s))
        << "the held chunk never reached the reader: " << comm_.Undelivered() << " undelivered";

    comm_.StopCommHandingOn();
    EXPECT_FALSE(comm_.Active());
    EXPECT_EQ(chunks_, (std::vector<Bytes>{posted, held}));
    EXPECT_FALSE(activeDuring);
    gui_.RunPending();
    EXPECT_EQ(chunks_.size(), 2u) << "a chunk came twice";
}

TEST_F(SerialCommTest, ComponentGoneBeforeItsTasksRun) {
    auto comm = std::make_unique<TComm>(gui_.Poster());
    comm->SetCommName(pty_.SlavePath());
    int seen = 0;
    comm->OnReceiveData = [&](TComm&, const uint8_t*, uint16_t, uint32_t) { ++seen; };
    comm->StartComm();
    const uint8_t byte = 7;
    pty_.WriteAll(&byte, 1);
    ASSERT_TRUE(WaitQueued(1)) << "the chunk never reached the window's queue";
    comm.reset();
    gui_.RunPending();
    EXPECT_EQ(seen, 0);
}

// Each chunk carries the tick count its bytes came at, however late the GUI
// thread gets to it.
TEST_F(SerialCommTest, ChunksCarryTheTickTheirBytesCameAt) {
    std::atomic<uint32_t> clock{0};
    SetTickSource([&] { return clock.load(); });
    struct RestoreTicks {
        ~RestoreTicks() { SetTickSource(nullptr); }
    } restore;
    const auto waitQueued = [&](size_t n) { return WaitQueued(n) && gui_.Queued() == n; };
    std::vector<uint32_t> arrived;
    comm_.OnReceiveData = [&](TComm&, const uint8_t*, uint16_t, uint32_t arrivedMs) {
        arrived.push_back(arrivedMs);
    };
    clock = 10'000;
    const int notices = emptyNotices_;
    comm_.StartComm();
    ASSERT_TRUE(gui_.RunUntil([&] { return emptyNotices_ > notices; }, 1000ms));
    const Bytes reply = BuildFrame(1, 0x83, Bytes(40, 0x5A));
    const size_t half = reply.size() / 2;
    ASSERT_EQ(pty_.WriteAll(reply.data(), half), WaitResult::Ready);
    ASSERT_TRUE(waitQueued(1));
    clock = 11'100;
    ASSERT_EQ(pty_.WriteAll(reply.data() + half, reply.size() - half), WaitResult::Ready);
    ASSERT_TRUE(waitQueued(2));
    clock = 60'000;  // the GUI thread was busy for most of a minute
    gui_.RunPending();
    EXPECT_EQ(arrived, (std::vector<uint32_t>{10'000, 11'100}));
    comm_.StopComm();
}

}  // namespace
}  // namespace tarvel
