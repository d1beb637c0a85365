#include "link/WriteVerdict.h"

#include <gtest/gtest.h>

#include <string>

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
        // written again into them. Only the bound ends that.
        VerdictCase{
            "ItsAnswersFirstByteAlone", kAsk3, {}, Part(Reading(3), 0, 1), V::Open, V::Open, V::MetReply},
        VerdictCase{"ItsAcknowledgementsFirstTwoBytes",
                    kLogin3,
                    {},
                    Part(Reply(3, ReplyCode(CmdLogin)), 0, 2),
                    V::Open,
                    V::Open,
                    V::MetReply},
        VerdictCase{
            "ItsAnswerUpToItsHandshake", kAsk3, {}, Part(Reading(3), 0, 6), V::Open, V::Open, V::MetReply},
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
