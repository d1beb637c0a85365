#include "link/WriteVerdict.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "tests/link/ReplyFrames.h"

namespace tarvel::write_verdict_test {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::Reply;

Bytes Reading(uint8_t address) { return Reply(address, ReplyCode(CmdQuerySbs), 96); }

Bytes Part(const Bytes& bytes, size_t from, size_t to) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(to, bytes.size()))};
}

Bytes Spoiled(Bytes bytes, size_t from) {
    for (size_t i = from; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Bytes kNoise(6, 0xFF);

struct VerdictCase {
    const char* name;
    Bytes request;
    Bytes before;  // on its way when the write began
    Bytes after;
    WriteVerdict open;   // while its wait runs
    WriteVerdict over;   // once its wait is over
    WriteVerdict bound;  // once the line held it as long as a reply is heard out
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class WriteVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(WriteVerdictTest, IsReadFromWhatCameAroundTheWriteInOrder) {
    const VerdictCase& c = GetParam();
    const Bytes came = Join({c.before, c.after});
    EXPECT_EQ(JudgeWrite(c.request, came, c.before.size(), WaitStage::Running), c.open)
        << "while its wait runs";
    EXPECT_EQ(JudgeWrite(c.request, came, c.before.size(), WaitStage::Over), c.over)
        << "once its wait is over";
    EXPECT_EQ(JudgeWrite(c.request, came, c.before.size(), WaitStage::Bound), c.bound) << "at the bound";
}

using V = WriteVerdict;
const Bytes kAsk3 = BuildRequest(3, CmdQuerySbs);
const Bytes kLogin3 = BuildRequest(3, CmdLogin);
const Bytes kShort = BuildShortFrame(3);
// Module 2's answer whose data ends in module 3's address and a Length a
// frame may have: 03 00 09 before its sum.
const Bytes kZeros2 = BuildFrame(2, ReplyCode(CmdGetVer), Bytes{0, 0, 0, 3, 0, 9});

INSTANTIATE_TEST_SUITE_P(
    Sequences, WriteVerdictTest,
    ::testing::Values(
        VerdictCase{"NothingCame", kAsk3, {}, {}, V::Open, V::Unanswered, V::Unanswered},
        VerdictCase{"ItsAnswerWhole", kAsk3, {}, Reading(3), V::CameThrough, V::CameThrough, V::CameThrough},
        // Its answer's head, then a pause: the rest is the window's to wait for.
        VerdictCase{"ItsAnswersHeadAlone",
                    kAsk3,
                    {},
                    Part(Reading(3), 0, 10),
                    V::CameThrough,
                    V::CameThrough,
                    V::CameThrough},
        VerdictCase{"ItsAnswersHeadThenSpoiled",
                    kAsk3,
                    {},
                    Join({Part(Reading(3), 0, 10), Spoiled(Part(Reading(3), 10, 200), 0)}),
                    V::CameThrough,
                    V::CameThrough,
                    V::CameThrough},
        // A slow answer: its first bytes, up to a whole head, may still
        // become its head however long it pauses after them; it is not
        // written again into them. Only the bound ends that, and then its
        // module's answer broke off: no reply was met, it is unanswered.
        VerdictCase{
            "ItsAnswersFirstByteAlone", kAsk3, {}, Part(Reading(3), 0, 1), V::Open, V::Open, V::Unanswered},
        VerdictCase{"ItsAcknowledgementsFirstTwoBytes",
                    kLogin3,
                    {},
                    Part(Reply(3, ReplyCode(CmdLogin)), 0, 2),
                    V::Open,
                    V::Open,
                    V::Unanswered},
        VerdictCase{
            "ItsAnswerUpToItsHandshake", kAsk3, {}, Part(Reading(3), 0, 6), V::Open, V::Open, V::Unanswered},
        // Noise before them met the write: at the bound that is the verdict.
        VerdictCase{"ItsAnswersFirstBytesAfterNoise",
                    kAsk3,
                    {},
                    Join({kNoise, Part(Reading(3), 0, 3)}),
                    V::Open,
                    V::Open,
                    V::MetReply},
        // What follows its address rules a head out: a Length no frame has,
        // a wrong handshake; and another module's first bytes are no head of its.
        VerdictCase{
            "ItsAddressThenALengthNoFrameHas", kAsk3, {}, Bytes{3, 0xFF}, V::Open, V::MetReply, V::MetReply},
        VerdictCase{
            "ItsAddressThenAShortLength", kAsk3, {}, Bytes{3, 0x00, 0x02}, V::Open, V::MetReply, V::MetReply},
        VerdictCase{"ItsHeadWithAWrongHandshake",
                    kAsk3,
                    {},
                    Join({Part(Reading(3), 0, 5), Bytes{0x56}}),
                    V::Open,
                    V::MetReply,
                    V::MetReply},
        // Bytes inside another module's reply whose head came are that
        // reply's, spoiled or not, even where they look like its address.
        VerdictCase{"ItsAddressInsideAnotherModulesSpoiledReply", kAsk3, Part(kZeros2, 0, 8),
                    Join({Part(kZeros2, 8, kZeros2.size() - 1), Bytes{0x77}}), V::Open, V::MetReply,
                    V::MetReply},
        VerdictCase{
            "AnotherModulesFirstBytes", kAsk3, {}, Part(Reading(2), 0, 3), V::Open, V::MetReply, V::MetReply},
        VerdictCase{"ItsAnswerSplitAfterItsFirstByte",
                    kAsk3,
                    {},
                    Part(Reading(3), 0, 60),
                    V::CameThrough,
                    V::CameThrough,
                    V::CameThrough},
        VerdictCase{"NoiseAfterTheWrite", kAsk3, {}, kNoise, V::Open, V::MetReply, V::MetReply},
        VerdictCase{"ItsAnswerAfterNoise", kAsk3, kNoise, Reading(3), V::CameThrough, V::CameThrough,
                    V::CameThrough},
        // A reply begun before the write is never its
        // answer: its module's late reading, spoiled by the request.
        VerdictCase{"ItsModulesReplyBegunBeforeTheWrite", kAsk3, Part(Reading(3), 0, 20),
                    Spoiled(Part(Reading(3), 20, 200), 0), V::Open, V::MetReply, V::MetReply},
        VerdictCase{"AHeadAcrossTheWritesBeginning", kAsk3, Part(Reading(3), 0, 3),
                    Spoiled(Part(Reading(3), 3, 200), 7), V::Open, V::MetReply, V::MetReply},
        VerdictCase{"ItsFirstByteBeforeTheWrite",
                    kAsk3,
                    Part(Reading(3), 0, 1),
                    {},
                    V::Open,
                    V::MetReply,
                    V::MetReply},
        // A whole frame met nothing on the way.
        VerdictCase{"AnotherModulesReadingWhole", kAsk3, Part(Reading(2), 0, 50), Part(Reading(2), 50, 200),
                    V::Open, V::Unanswered, V::Unanswered},
        VerdictCase{"AnotherModulesReadingSpoiled",
                    kAsk3,
                    {},
                    Spoiled(Reading(2), 12),
                    V::Open,
                    V::MetReply,
                    V::MetReply},
        // The answer's code tells its answer from its module's late reply to another request.
        VerdictCase{"ItsModuleAnsweringAnotherRequestWithNoise",
                    kAsk3,
                    {},
                    Join({kNoise, Part(Reply(3, ReplyCode(CmdReadBms), 140), 0, 30)}),
                    V::Open,
                    V::Unanswered,
                    V::Unanswered},
        VerdictCase{"AnotherModulesAnswerOfTheSameCode",
                    kAsk3,
                    {},
                    Part(Reading(2), 0, 30),
                    V::Open,
                    V::MetReply,
                    V::MetReply},
        VerdictCase{"AnAnswerByItsSerialNumber",
                    kAsk3,
                    {},
                    Reply(3, 0x92, 116),
                    V::CameThrough,
                    V::CameThrough,
                    V::CameThrough},
        VerdictCase{"ALoginsAcknowledgement",
                    kLogin3,
                    {},
                    Reply(3, ReplyCode(CmdLogin)),
                    V::CameThrough,
                    V::CameThrough,
                    V::CameThrough},
        VerdictCase{"AReadingIsNoLoginsAnswer",
                    kLogin3,
                    {},
                    Join({kNoise, Part(Reading(4), 0, 9)}),
                    V::Open,
                    V::MetReply,
                    V::MetReply},
        // The short frame names no module a reply could name.
        VerdictCase{"AShortFrameWithNoise", kShort, {}, kNoise, V::Open, V::MetReply, V::MetReply},
        VerdictCase{"AShortFrameWithAFrame", kShort, {}, Reading(3), V::Open, V::Unanswered, V::Unanswered}),
    [](const auto& info) { return std::string(info.param.name); });

// The bytes after the write in runs: `met` goes on, no pause longer than the
// read interval in it, from a run that was on its way as the write began;
// `after` is a run that began after the write. Only bytes of a run begun
// after the write may be the first bytes of its answer and hold the verdict.
struct RunCase {
    const char* name;
    Bytes request;
    Bytes before;  // on its way when the write began
    Bytes met;     // the same run, after the write began
    Bytes after;   // a run begun after the write
    WriteVerdict over;
    WriteVerdict bound;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class WriteVerdictRunsTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(WriteVerdictRunsTest, OnlyARunBegunAfterTheWriteHoldsTheVerdict) {
    const RunCase& c = GetParam();
    const Bytes came = Join({c.before, c.met, c.after});
    const size_t answerFrom = c.after.empty() ? SIZE_MAX : c.before.size() + c.met.size();
    EXPECT_EQ(JudgeWrite(c.request, came, c.before.size(), WaitStage::Running, answerFrom),
              JudgeWrite(c.request, came, c.before.size(), WaitStage::Running))
        << "while its wait runs, runs change nothing";
    EXPECT_EQ(JudgeWrite(c.request, came, c.before.size(), WaitStage::Over, answerFrom), c.over)
        << "once its wait is over";
    EXPECT_EQ(JudgeWrite(c.request, came, c.before.size(), WaitStage::Bound, answerFrom), c.bound)
        << "at the bound";

    // The same through the watch, as the reader takes the runs.
    WriteWatch watch;
    watch.Begin(c.request);
    watch.Take(c.before, true);
    watch.WriteBegins(0);
    watch.Take(c.met, c.before.empty());
    watch.Take(c.after, true);
    EXPECT_EQ(watch.Verdict(WaitStage::Over), c.over) << "through the watch";
    EXPECT_EQ(watch.Verdict(WaitStage::Bound), c.bound) << "through the watch, at the bound";
}

const Bytes kAsk0 = BuildRequest(0, CmdQuerySbs);
const Bytes kErase0 = BuildRequest(0, CmdClearHisAlarm);
// Another module's reply whose opening the meeting spoiled, so that no head
// of it is read, while its body carries 0x00 bytes: at its end the address
// of module 0 and a Length a frame may have.
const Bytes kSpoiledOpening = Join({Bytes(12, 0xFF), Bytes{0x00, 0x00, 0x09, 0x01}});

INSTANTIATE_TEST_SUITE_P(
    Runs, WriteVerdictRunsTest,
    ::testing::Values(
        // Begun 1 ms before the request: its body's 0x00 bytes are that
        // reply's, and the request met it as soon as its wait is over.
        RunCase{"AReplyMetItsOpeningSpoiledItsBodyHoldingTheAddress",
                kAsk0,
                Part(kSpoiledOpening, 0, 1),
                Part(kSpoiledOpening, 1, 99),
                {},
                V::MetReply,
                V::MetReply},
        RunCase{"TheSameForTheErase",
                kErase0,
                Part(kSpoiledOpening, 0, 1),
                Part(kSpoiledOpening, 1, 99),
                {},
                V::MetReply,
                V::MetReply},
        // The same bytes in a run of their own after the write may be its
        // answer's first bytes.
        RunCase{
            "TheAddressInARunOfItsOwn", kAsk0, {}, {}, Bytes{0x00, 0x00, 0x09, 0x01}, V::Open, V::Unanswered},
        RunCase{"AReplyMetThenItsModulesFirstBytes", kAsk0, Part(kSpoiledOpening, 0, 1),
                Part(kSpoiledOpening, 1, 99), Part(Reading(0), 0, 2), V::Open, V::MetReply},
        // One stray byte equal to its address, then silence: its answer
        // broke off, or never was; no reply was met.
        RunCase{"OneStrayByteEqualToItsAddress", kErase0, {}, {}, Bytes{0x00}, V::Open, V::Unanswered},
        RunCase{"ItsModulesAnswerAfterTheReplyItMet", kAsk0, Part(kSpoiledOpening, 0, 1),
                Part(kSpoiledOpening, 1, 99), Reading(0), V::CameThrough, V::CameThrough}),
    [](const auto& info) { return std::string(info.param.name); });

// No answer begins before its request has gone out whole, at the line's
// pace. When a run of bytes began is told from the reads that had it, less
// their bytes at that pace: never earlier than its first byte came, so a
// reader held late makes a run look later, never earlier.
struct PaceCase {
    const char* name;
    // Each read of the run after the write: its bytes, and when it was had,
    // in byte times from the write's first byte (the request takes 8).
    std::vector<std::pair<size_t, int>> reads;
    WriteVerdict over;
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class WriteVerdictPaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(WriteVerdictPaceTest, ARunBegunBeforeTheRequestWasOutWholeHoldsNothing) {
    const PaceCase& c = GetParam();
    constexpr std::chrono::milliseconds kByte{1};
    const WriteWatch::Clock::time_point t0{};
    WriteWatch watch;
    watch.Begin(kAsk0, kByte);
    watch.WriteBegins(0, t0);
    size_t taken = 0;
    for (const auto& [bytes, at] : c.reads) {
        watch.Take(Part(kSpoiledOpening, taken, taken + bytes), taken == 0, t0 + at * kByte);
        taken += bytes;
    }
    ASSERT_EQ(taken, kSpoiledOpening.size());
    EXPECT_EQ(watch.Verdict(WaitStage::Over), c.over) << "once its wait is over";
    EXPECT_EQ(watch.HeadHeldSince().has_value(), c.over == V::Open);
    EXPECT_EQ(watch.Verdict(WaitStage::Bound), V::MetReply) << "at the bound";
}

INSTANTIATE_TEST_SUITE_P(Pace, WriteVerdictPaceTest,
                         ::testing::Values(
                             // Its first byte came by byte time 2: it was under way as the request went.
                             PaceCase{"BegunAsTheRequestWentOut", {{16, 17}}, V::MetReply},
                             PaceCase{"TheSameInThreeReads", {{3, 4}, {5, 9}, {8, 17}}, V::MetReply},
                             PaceCase{"BegunJustBeforeItWasOutWhole", {{16, 22}}, V::MetReply},
                             // It may be its answer, spoiled at its opening: its module's address
                             // and a Length at its end hold the verdict.
                             PaceCase{"BegunOnceItWasOutWhole", {{16, 23}}, V::Open},
                             PaceCase{"BegunLater", {{2, 40}, {14, 54}}, V::Open},
                             // Had all at once by a reader held: later than it came, never earlier.
                             PaceCase{"BegunAsItWentOutAndReadLate", {{16, 60}}, V::Open}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ByteTimeOnWire, CountsTheStartDataParityAndStopBits) {
    EXPECT_EQ(ByteTimeOnWire(9600), std::chrono::nanoseconds(1'041'666));
    EXPECT_EQ(ByteTimeOnWire(9600, 7, true, true), std::chrono::nanoseconds(1'145'833));
    EXPECT_EQ(ByteTimeOnWire(115200, 8, true), std::chrono::nanoseconds(95'486));
    EXPECT_EQ(ByteTimeOnWire(0), std::chrono::nanoseconds(0)) << "no rate: no pace to tell by";
}

// Bytes after a judged write that may still become the head of its
// module's answer hold the line from when their first byte came.
TEST(WriteWatch, TellsSinceWhenAHeadOfItsModulesAnswerIsHeld) {
    using Clock = WriteWatch::Clock;
    const Clock::time_point t0 = Clock::now();
    WriteWatch watch;
    watch.Begin(kErase0);
    watch.WriteBegins(0);
    EXPECT_FALSE(watch.HeadHeldSince());
    watch.Take(Bytes{0x00}, true, t0 + std::chrono::milliseconds(900));
    watch.Take(Bytes{0x00}, false, t0 + std::chrono::milliseconds(901));
    ASSERT_TRUE(watch.HeadHeldSince());
    EXPECT_EQ(*watch.HeadHeldSince(), t0 + std::chrono::milliseconds(900));
    // The rest of the acknowledgement: a head, held no more.
    const Bytes ack = Reply(0, ReplyCode(CmdClearHisAlarm));
    watch.Take(Part(ack, 2, ack.size()), true, t0 + std::chrono::milliseconds(1200));
    EXPECT_FALSE(watch.HeadHeldSince());
    // Another module's first bytes hold nothing; nor does a reply met.
    watch.Begin(kErase0);
    watch.Take(Bytes{0x00}, true, t0);
    watch.WriteBegins(0);
    watch.Take(Bytes{0x00, 0x00}, false, t0);
    EXPECT_FALSE(watch.HeadHeldSince()) << "the bytes of a run on its way as the write began";
    watch.Take(Bytes{0x05}, true, t0);
    EXPECT_FALSE(watch.HeadHeldSince()) << "another module's";
}

// The writer tells when its write begins and how many bytes were in the
// driver then, not yet taken by the reader: those came before it too.
TEST(WriteWatch, BytesInTheDriverWhenTheWriteBeganCameBeforeIt) {
    const Bytes reading = Reading(3);
    for (const size_t inDriver : {size_t{0}, size_t{10}}) {
        SCOPED_TRACE(inDriver);
        WriteWatch watch;
        watch.Begin(kAsk3);
        watch.Take(kNoise);
        watch.WriteBegins(inDriver);
        watch.Take(Part(reading, 0, 30));
        EXPECT_EQ(watch.Verdict(WaitStage::Running), inDriver == 0 ? V::CameThrough : V::Open);
        watch.Take(Spoiled(Part(reading, 30, 200), 0));
        EXPECT_EQ(watch.Verdict(WaitStage::Over), inDriver == 0 ? V::CameThrough : V::MetReply);
    }
}

// What came before the last look, or once the watch ended, is none of its.
TEST(WriteWatch, TakesOnlyWhileItWatches) {
    WriteWatch watch;
    watch.Take(kNoise);
    EXPECT_FALSE(watch.CameAny());
    watch.Begin(kAsk3);
    watch.WriteBegins(0);
    EXPECT_EQ(watch.Verdict(WaitStage::Over), V::Unanswered);
    watch.Take(Part(Reading(3), 0, 8));
    EXPECT_TRUE(watch.CameAny());
    EXPECT_EQ(watch.Verdict(WaitStage::Running), V::CameThrough);
    watch.End();
    EXPECT_FALSE(watch.CameAny());
    watch.Take(kNoise);
    EXPECT_FALSE(watch.CameAny());
    // Begun anew, the last request's bytes are gone.
    watch.Begin(kAsk3);
    watch.WriteBegins(0);
    EXPECT_EQ(watch.Verdict(WaitStage::Over), V::Unanswered);
}

// At most a frame's size is kept: a line that streams for long keeps its first bytes.
TEST(WriteWatch, KeepsAtMostAFramesSize) {
    WriteWatch watch;
    watch.Begin(kAsk3);
    watch.WriteBegins(0);
    watch.Take(Bytes(WriteWatch::kCameMost - 3, 0xFF));
    watch.Take(Reading(3));
    EXPECT_EQ(watch.Verdict(WaitStage::Over), V::MetReply);
}

}  // namespace
}  // namespace tarvel::write_verdict_test
