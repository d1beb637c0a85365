/*
 * Tests the reply scanner by feeding it byte chunks through ScanFrames and checking what it hands
 * on, in what order, and its SkippedBytes and HeldBytes counts. Collector keeps a copy of each
 * frame. Events records a "frame" or "lost" line with each frame's or lost head's first byte. The
 * cases cover noise before frames, frames cut across chunks, reply heads that stall or never
 * complete, bounds on what is held, and chunks fed or a Reset made from inside a handler.
 */
#include "link/ReplyScanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "link/DeviceFrame.h"
#include "tests/link/ReplyFrames.h"

namespace tarvel {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::Reply;

// Appends the parts in the order given; an empty list yields an empty vector.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The scanner's handler captures this, so a Collector has to stay where it was built; the tests
// only use it as a local.
struct Collector {
    std::vector<Bytes> frames;
    ReplyScanner scanner{[this](ByteSpan f) { frames.emplace_back(f.begin(), f.end()); }};
    void Feed(const Bytes& chunk) { scanner.ScanFrames(chunk); }
};

// All six leading bytes are counted as skipped, and nothing is left held once the frame is taken.
TEST(ReplyScanner, FindsAFrameAfterGarbage) {
    Collector c;
    const Bytes reply = Reply(1, 0x83, 96);
    c.Feed(Join({{0x13, 0x55, 0xAA, 0x00, 0xFF, 0x55}, reply}));
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], reply);
    EXPECT_EQ(c.scanner.SkippedBytes(), 6u);
    EXPECT_EQ(c.scanner.HeldBytes(), 0u);
}

// Both frames come from one call, in wire order, and no byte between them is skipped.
TEST(ReplyScanner, TwoFramesInOneChunkInOrder) {
    Collector c;
    const Bytes first = Reply(1, 0x81);
    const Bytes second = Reply(2, 0x95, 140);
    c.Feed(Join({first, second}));
    ASSERT_EQ(c.frames.size(), 2u);
    EXPECT_EQ(c.frames[0], first);
    EXPECT_EQ(c.frames[1], second);
    EXPECT_EQ(c.scanner.SkippedBytes(), 0u);
}

// Every cut from one byte to one before the end is tried, each with a fresh Collector. Wherever
// the cut falls, the two leading bytes end up skipped and the frame handed on is the reply without
// them.
TEST(ReplyScanner, FrameSplitAtAnyPointIsJoined) {
    const Bytes reply = Join({{0x00, 0x11}, Reply(3, 0x86, 80)});
    for (size_t cut = 1; cut < reply.size(); ++cut) {
        Collector c;
        c.Feed(Bytes(reply.begin(), reply.begin() + cut));
        c.Feed(Bytes(reply.begin() + cut, reply.end()));
        ASSERT_EQ(c.frames.size(), 1u) << "cut " << cut;
        EXPECT_EQ(c.frames[0], Bytes(reply.begin() + 2, reply.end()));
        EXPECT_EQ(c.scanner.HeldBytes(), 0u);
        EXPECT_EQ(c.scanner.SkippedBytes(), 2u);
    }
}

// The first 200 bytes are not enough for the frame, so nothing is handed on until the last piece
// arrives.
TEST(ReplyScanner, FrameInThreePiecesIsJoined) {
    Collector c;
    const Bytes reply = Reply(1, 0x99, 428);
    c.Feed(Bytes(reply.begin(), reply.begin() + 3));
    c.Feed(Bytes(reply.begin() + 3, reply.begin() + 200));
    EXPECT_TRUE(c.frames.empty());
    c.Feed(Bytes(reply.begin() + 200, reply.end()));
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], reply);
}

// What the scanner hands on, in order: "frame <address>" and "lost <address>".
struct Events {
    std::vector<std::string> seen;
    // The three callbacks are the frame handler, a skip trace left empty here, and the lost-head
    // handler.
    ReplyScanner scanner{[this](ByteSpan f) { seen.push_back("frame " + std::to_string(f[0])); },
                         {},
                         [this](ByteSpan head) { seen.push_back("lost " + std::to_string(head[0])); }};
    void Feed(const Bytes& chunk) { scanner.ScanFrames(chunk); }
};

// Six bytes are too few to give the held reply an address; ten bytes are enough, and the address
// is 2.
TEST(ReplyScanner, AReplyPausedInsideIsJoinedAndItsHeadKnownMeanwhile) {
    Events e;
    const Bytes reply = Reply(2, 0x83, 96);
    e.Feed(Bytes(reply.begin(), reply.begin() + 6));
    EXPECT_EQ(e.scanner.HeldReplyAddress(), std::nullopt) << "no handshake yet";
    e.Feed(Bytes(reply.begin() + 6, reply.begin() + 10));
    EXPECT_EQ(e.scanner.HeldReplyAddress(), std::optional<uint8_t>(2));
    // However long the module pauses, nothing but its bytes ends the head.
    e.Feed(Bytes(reply.begin() + 10, reply.end()));
    EXPECT_EQ(e.seen, std::vector<std::string>{"frame 2"});
    EXPECT_EQ(e.scanner.HeldReplyAddress(), std::nullopt);
    EXPECT_EQ(e.scanner.SkippedBytes(), 0u);
}

// A reply's head that ends as no frame is told lost once, before any frame
// that follows it.
TEST(ReplyScanner, AHeadThatNeverComesWholeIsToldLostOnce) {
    // The head is the reply's first ten bytes. The spoiled rest has one byte flipped, so head plus
    // spoiled rest fails as a frame.
    const Bytes reply = Reply(2, 0x83, 96);
    const Bytes head(reply.begin(), reply.begin() + 10);
    const Bytes rest(reply.begin() + 10, reply.end());
    Bytes spoiled = rest;
    spoiled[40] ^= 0xFF;
    const Bytes other = Reply(3, 0x83, 96);
    const struct {
        const char* name;
        std::vector<Bytes> after;  // chunks after the head
        bool drop;                 // DropHeldReply() after them
        std::vector<std::string> seen;
    } cases[] = {
        {"the rest spoiled", {spoiled}, false, {"lost 2"}},
        {"another reply in its place", {other}, false, {"lost 2", "frame 3"}},
        {"another reply begun in its place", {Bytes(other.begin(), other.begin() + 20)}, false, {}},
        {"dropped, then the rest", {}, true, {"lost 2"}},
        {"a part of the rest, then dropped", {Bytes(rest.begin(), rest.begin() + 30)}, true, {"lost 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events e;
        e.Feed(head);
        for (const Bytes& chunk : c.after) e.Feed(chunk);
        // After a drop, the rest fed on its own forms no frame and tells nothing more.
        if (c.drop) {
            e.scanner.DropHeldReply();
            e.Feed(rest);
        }
        EXPECT_EQ(e.seen, c.seen);
        e.scanner.DropHeldReply();
        // A final drop adds a "lost" line only in the case where nothing had been told yet, the
        // other reply still being begun. Everywhere else the head was already told lost, and it is
        // never told twice.
        EXPECT_EQ(e.seen.size(), c.seen.size() + (c.seen.empty() ? 1 : 0)) << "told again";
    }
}

// Once these bytes are dropped, the two zero bytes fed after them complete no frame with them, and
// nothing is told.
TEST(ReplyScanner, NoiseThatMayBeginAFrameIsNoReplyHead) {
    Events e;
    e.Feed(Bytes{0x07, 0x00, 0x65, 0x01, 0x83, 0x55});
    EXPECT_GT(e.scanner.HeldBytes(), 0u);
    EXPECT_EQ(e.scanner.HeldReplyAddress(), std::nullopt);
    e.scanner.DropHeldReply();
    e.Feed(Bytes{0x00, 0x00});
    EXPECT_TRUE(e.seen.empty());
}

// A module that pauses after the first bytes of its reply still has the
// line: from its board type on, the tail counts as a reply under way.
TEST(ReplyScanner, AReplyPausedAfterItsFirstBytesIsUnderway) {
    // A four-byte prefix of the reply is under way with address 2 and an eight-byte one still is.
    // Three bytes are not under way, and neither are the four other bytes in the last case.
    const Bytes reply = Reply(2, 0x81, 1);
    const struct {
        Bytes fed;
        std::optional<uint8_t> underway;
    } cases[] = {
        {Bytes(reply.begin(), reply.begin() + 3), std::nullopt},
        {Bytes(reply.begin(), reply.begin() + 4), 2},
        {Bytes(reply.begin(), reply.begin() + 8), 2},
        {Bytes{0x07, 0x00, 0x65, 0x02}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fed.size() << " bytes");
        Events e;
        e.Feed(c.fed);
        EXPECT_EQ(e.scanner.UnderwayReplyAddress(), c.underway);
        // DropHeldTail empties what is held. It tells a loss only when something was under way, as
        // the count checked below shows.
        e.scanner.DropHeldTail();
        EXPECT_EQ(e.scanner.HeldBytes(), 0u);
        EXPECT_EQ(e.scanner.UnderwayReplyAddress(), std::nullopt);
        // What held the line as a reply under way was a reply begun, told lost.
        EXPECT_EQ(e.seen.size(), c.underway ? 1u : 0u);
    }
}

// Two scanners hold the same 40 bytes. One shows that Reset tells no loss; the other shows that
// the rest of the reply, fed after Reset, completes nothing.
TEST(ReplyScanner, ResetDropsTheHeldTail) {
    Collector c;
    const Bytes reply = Reply(1, 0x83, 96);
    c.Feed(Bytes(reply.begin(), reply.begin() + 40));
    // The port closed: no reply is told lost.
    bool lost = false;
    ReplyScanner closing([](ByteSpan) {}, {}, [&](ByteSpan) { lost = true; });
    closing.ScanFrames(Bytes(reply.begin(), reply.begin() + 40));
    closing.Reset();
    EXPECT_FALSE(lost);
    c.scanner.Reset();
    EXPECT_EQ(c.scanner.HeldBytes(), 0u);
    c.Feed(Bytes(reply.begin() + 40, reply.end()));
    EXPECT_TRUE(c.frames.empty());
}

// Both real replies are found and nothing is left held, so neither false header makes the scanner
// wait for bytes it was promised.
TEST(ReplyScanner, HugeLengthIsRejectedWithoutReadingPastTheBytes) {
    Collector c;
    const Bytes reply = Reply(1, 0x81);
    // L = 65535 and L = 4997 (a 5001-byte frame) are no candidates at all.
    c.Feed(Join({{0x01, 0xFF, 0xFF, 0x01, 0x81, 0x55, 0xAA, 0x00}, reply}));
    c.Feed(Join({{0x01, 0x13, 0x85, 0x01, 0x81, 0x55, 0xAA, 0x00}, reply}));
    EXPECT_EQ(c.frames.size(), 2u);
    EXPECT_EQ(c.scanner.HeldBytes(), 0u);
}

// Fewer than seven of the request's bytes are still held after the scan.
TEST(ReplyScanner, LengthsBelowFiveAreNoFrames) {
    Collector c;
    // A well-summed 8-byte frame with L = 4 is never taken: replies are 9 bytes or more.
    c.Feed(BuildRequest(1, 0x83));
    EXPECT_TRUE(c.frames.empty());
    EXPECT_LT(c.scanner.HeldBytes(), 7u);
}

// Across 12000 bytes of filler, the held bytes stay under 5000. The reply is then found, and all
// seven header bytes plus the filler count as skipped.
TEST(ReplyScanner, HeldBytesStayBoundedUnderAFalseStart) {
    Collector c;
    // A false header promising 4996 bytes, then a long run of filler.
    c.Feed(Bytes{0x01, 0x13, 0x84, 0x01, 0x81, 0x55, 0xAA});
    const Bytes filler(1000, 0x20);
    for (int i = 0; i < 12; ++i) {
        c.Feed(filler);
        EXPECT_LT(c.scanner.HeldBytes(), 5000u);
    }
    const Bytes reply = Reply(4, 0x90, 20);
    c.Feed(reply);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], reply);
    EXPECT_EQ(c.scanner.SkippedBytes(), 7u + 12000u);
}

// All of the bad frame's bytes count as skipped, not only its first byte.
TEST(ReplyScanner, WrongSumIsSkippedAndALaterFrameFound) {
    Collector c;
    Bytes bad = Reply(1, 0x89);
    bad.back() ^= 0x40;
    const Bytes good = Reply(1, 0x8A);
    c.Feed(Join({bad, good}));
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], good);
    EXPECT_EQ(c.scanner.SkippedBytes(), bad.size());
}

// The handler feeds a nested chunk while frame a is being handed on. That chunk is scanned only
// after the rest of the outer chunk, giving the order a, b, nested. self is set after construction
// because the handler needs the scanner it belongs to.
TEST(ReplyScanner, ChunkArrivingDuringAHandlerIsScannedAfterIt) {
    const Bytes a = Reply(1, 0x81), b = Reply(1, 0x83, 96), nested = Reply(1, 0x95, 140);
    std::vector<Bytes> order;
    ReplyScanner* self = nullptr;
    ReplyScanner scanner([&](ByteSpan f) {
        order.emplace_back(f.begin(), f.end());
        if (order.size() == 1) self->ScanFrames(nested);
    });
    self = &scanner;
    const Bytes chunk = Join({a, b});
    scanner.ScanFrames(chunk);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], a);
    EXPECT_EQ(order[1], b);
    EXPECT_EQ(order[2], nested);
}

// A Reset from the handler ends the scan: only a is handed on, nothing is held, and every byte
// after a counts as skipped.
TEST(ReplyScanner, ResetInAHandlerEndsTheChunk) {
    const Bytes a = Reply(1, 0x81), b = Reply(1, 0x83, 96), c = Reply(1, 0x95, 140);
    std::vector<Bytes> seen;
    ReplyScanner* self = nullptr;
    ReplyScanner scanner([&](ByteSpan f) {
        seen.emplace_back(f.begin(), f.end());
        self->Reset();  // the handler closed the port
    });
    self = &scanner;
    const Bytes chunk = Join({a, b, c, {0x00, 0x01}});
    scanner.ScanFrames(chunk);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], a);
    EXPECT_EQ(scanner.HeldBytes(), 0u);
    EXPECT_EQ(scanner.SkippedBytes(), chunk.size() - a.size());
}

// The skip trace receives only the skipped noise, the two bytes before the reply and the two after
// it, and not the five that stay held.
TEST(ReplyScanner, SkipTraceSeesTheNoise) {
    Bytes seen;
    ReplyScanner scanner([](ByteSpan) {}, [&](ByteSpan b) { seen.insert(seen.end(), b.begin(), b.end()); });
    const Bytes chunk = Join({{0xDE, 0xAD}, Reply(1, 0x81), {0xBE, 0xEF, 0x02, 0x00, 0x05, 0x01, 0x81}});
    scanner.ScanFrames(chunk);
    // The last five bytes may still begin an acknowledgement and are held.
    EXPECT_EQ(seen, (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(scanner.HeldBytes(), 5u);
}

}  // namespace
}  // namespace tarvel
