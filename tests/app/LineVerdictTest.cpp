// The window's waits read the writer's verdict on a request's write: a
// request whose answer has begun, or that met a reply and goes out again, is
// not yet without an answer, and one given up is said once, naming its module.

#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "app/Main_ReplyWait.h"
#include "tests/WaitFor.h"
#include "tests/app/LineTrace.h"
#include "tests/app/LinkFixture.h"

namespace tarvel::testing {
namespace {

using namespace std::chrono_literals;

class LineVerdictTest : public LinkTest {
protected:
    // At the line's pace: a verdict tells an answer by when it began, and
    // no answer begins before its request has gone out whole.
    uint32_t Baud() const override { return 9600; }

    // The frames the module heard with command `code`.
    int Heard(uint8_t code) {
        int heard = 0;
        for (const Bytes& request : Module().Requests())
            heard += request.size() > frame::kCommand && request[frame::kCommand] == code;
        return heard;
    }
};

// The module's answer pauses after its second byte, past the query's
// second and its wait with the line: those bytes may still become its head.
// The request is not written again into its own answer, nor said without
// one; when the rest comes it is answered.
TEST_F(LineVerdictTest, ARequestWhoseAnswerPausesAfterItsFirstBytesIsNeitherWrittenAgainNorUnanswered) {
    StartLinked();
    OpenLoggedIn();
    AddFault("pause:cmd=0x06,times=1,at=2,ms=3000");
    ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdGetVer));
    const uint64_t id = form_->Comm1->LastWriteId();
    // Past the window's second, the two bytes handed on and the line quiet.
    ASSERT_TRUE(WaitUntil([&] {
        return form_->AwaitedTicks >= 110 && form_->Comm1->Undelivered() == 0 && form_->Comm1->LineQuiet() &&
               form_->Comm1->WriteState(id).judging;
    }));
    EXPECT_EQ(LogLinesWith("No answer!"), 0) << "said while its answer had begun";
    ASSERT_TRUE(Reported("Query version...  Succeed!"));
    EXPECT_EQ(LogLinesWith("No answer!"), 0);
    EXPECT_EQ(LogLinesWith("Failed!"), 0);
    EXPECT_EQ(Heard(CmdGetVer), 1) << "written again into its own answer";
    EXPECT_FALSE(form_->Comm1->WriteState(id).repeated);
    EXPECT_EQ(form_->Comm1->WriteState(id).verdict, WriteVerdict::CameThrough);
}

// The acknowledgement of the charge limit brings a box. While it stands the
// user's next request is answered, and the answer is handed to the window,
// which reads it only once the box goes: an answer lying there unread is
// no silence, past the second too.
TEST_F(LineVerdictTest, AnAnswerHandedOnWhileABoxStandsIsNotWithoutAnAnswer) {
    StartLinked();
    OpenLoggedIn();
    ui_.Dialogs().WhileNextBoxStands([&] {
        ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdGetVer));
        ASSERT_TRUE(WaitUntil([&] {
            return (form_->AwaitedTicks >= 110 || form_->AwaitedCommand == 0) &&
                   form_->Comm1->Undelivered() == 0 && form_->Scanner->UnscannedBytes() > 0;
        })) << "the answer never came behind the box";
        EXPECT_EQ(LogLinesWith("No answer!"), 0) << "said while its answer lay unread behind the box";
    });
    ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdOpenChLimit));
    ASSERT_TRUE(Reported("Query version...  Succeed!"));
    EXPECT_EQ(LogLinesWith("No answer!"), 0);
    ASSERT_FALSE(ui_.Dialogs().Boxes().empty());
    EXPECT_EQ(ui_.Dialogs().Boxes().back().text, "限流回路开启!");
}

// Noise meets the version query's write: it met a reply, goes out again as
// soon as the line is quiet, and its second counts from that write. The
// module answers the second write late in its second; until then the query
// is not without an answer.
TEST_F(LineVerdictTest, ARequestWrittenAgainIsWaitedForFromItsSecondWrite) {
    StartLinked();
    OpenLoggedIn();
    AddFault("silent:cmd=0x06,times=1");
    AddFault("late:cmd=0x06,times=1,ms=700");
    MeetNextWrite(*form_->Comm1, Bytes(6, 0xFF));
    ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdGetVer));
    const uint64_t id = form_->Comm1->LastWriteId();
    ASSERT_TRUE(Reported("Query version...  Succeed!"));
    EXPECT_EQ(LogLinesWith("No answer!"), 0);
    EXPECT_EQ(Heard(CmdGetVer), 2);
    EXPECT_TRUE(form_->Comm1->WriteState(id).repeated);
}

// Noise meets the version query's write, and it goes out again more than
// a second after the first, between two of the window's looks. The module
// answers only after the look that follows the next: the second counts
// from the write that went out last, so the query is not yet without an
// answer then.
TEST_F(LineVerdictTest, ARequestWrittenAgainPastItsSecondIsWaitedForFromThatWrite) {
    StartLinked();
    OpenLoggedIn();
    AddFault("silent:cmd=0x06,times=1");
    struct Meeting {
        std::atomic<int> writes{0};
        std::atomic<int> heard{0};
        std::atomic<bool> answerFree{false};
        std::chrono::steady_clock::time_point first;  // the writer's thread only
        int looksSince = -1;                          // the window's thread only
    };
    auto meeting = std::make_shared<Meeting>();
    TComm* comm = form_->Comm1.get();
    comm->BeforeWrite = [this, comm, meeting] {
        const int n = ++meeting->writes;
        if (n == 1) {
            meeting->first = std::chrono::steady_clock::now();
            Link().Send(Bytes(6, 0xFF));
            WaitFor([&] { return comm->Undelivered() > 0; });
        } else if (n == 2) {
            WaitFor([&] { return std::chrono::steady_clock::now() >= meeting->first + 1100ms; });
        }
    };
    HoldAnswers([this, meeting](const Bytes&) {
        if (++meeting->heard != 2) return;
        WaitFor([&] { return meeting->answerFree || answersFreed_; }, 60s);
    });
    ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdGetVer));
    const uint64_t id = comm->LastWriteId();
    form_->OnAwaitedReplyLook = [comm, meeting, id] {
        if (meeting->looksSince < 0) {
            // Once the writer means to write it again, the window is held
            // until that write is out and heard.
            if (!comm->WriteState(id).repeated) return;
            meeting->looksSince = 0;
            WaitFor([&] { return meeting->heard == 2 && !comm->WriteState(id).pending; });
        } else if (++meeting->looksSince == 2) {
            // The look before this one judged the second with no answer on its way.
            meeting->answerFree = true;
        }
    };
    ASSERT_TRUE(Reported("Query version...  Succeed!"));
    EXPECT_EQ(LogLinesWith("No answer!"), 0) << "its second counted from the first write";
    EXPECT_EQ(Heard(CmdGetVer), 2);
    EXPECT_GE(meeting->looksSince, 2);
}

// One stray byte equal to the address asked comes after the erase's write,
// and then nothing (a silent module): it may be the first byte of the
// acknowledgement and holds the verdict up to the bound, counted from the
// write as the window's second is. Then the request is without an answer,
// said once: not also given up as meeting a reply.
TEST_F(LineVerdictTest, AStrayByteEqualToTheAddressAskedGivesTheRequestOneResultLine) {
    StartLinked();
    OpenLoggedIn();
    AddFault("silent:cmd=0x1A");
    HoldAnswers([this](const Bytes& request) {
        if (request.size() > frame::kCommand && request[frame::kCommand] == CmdClearHisAlarm)
            Link().Send(Bytes{kModuleAddress});
    });
    ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdClearHisAlarm));
    ASSERT_TRUE(WaitUntil([&] { return LogLinesWith("Request 1A ") > 0; }));
    // Past the writer's bound too: a second line would be there by now.
    const uint64_t id = form_->Comm1->LastWriteId();
    ASSERT_TRUE(WaitUntil([&] { return form_->Comm1->WriteState(id).verdict != WriteVerdict::Open; }));
    WaitUntil([] { return false; }, 300ms);
    EXPECT_EQ(LogLinesWith("Request 1A "), 1) << "one request, one result line";
    EXPECT_EQ(LogLinesWith("Request 1A ...  No answer!"), 1);
    EXPECT_EQ(LogLinesWith("met a reply"), 0);
    EXPECT_EQ(Heard(CmdClearHisAlarm), 1) << "written twice";
}

// On a shared pair at the line's pace, another module's reply begins just
// before the request and the request meets it: its opening is spoiled so no
// head of it is read, while its body carries 0x00 bytes (module 0 is the
// module asked): a tail that looks like the first bytes of module 0's
// answer. Those bytes are the reply's, not the answer's: the request is
// written again (the version) or said lost (the erase) within its second
// and the read interval, not at the held-reply bound.
class SharedPairLineVerdictTest : public LineVerdictTest {
protected:
    bool HalfDuplex() const override { return true; }

    // Module 5's reply whose last bytes, turned over by the meeting, read
    // 00 00 09 01: module 0's address and a Length a frame may have.
    static Bytes ReplyOfModule5() {
        Bytes reply{0x05, 0x00, 0x30, 0x01, 0x83, 0x55, 0xAA};
        reply.insert(reply.end(), 40, 0x5A);
        reply.insert(reply.end(), {0xFF, 0xFF, 0xF6, 0xFE});
        return reply;
    }

    // Sends `command` to module 0 meeting module 5's reply; the real time
    // from the press until the log's last line ends with `said`.
    std::chrono::milliseconds MeetAReplyAndSay(uint8_t command, const String& said) {
        TComm& comm = *form_->Comm1;
        auto met = std::make_shared<std::atomic<bool>>(false);
        comm.BeforeWrite = [this, &comm, met] {
            if (met->exchange(true)) return;
            Link().Send(ReplyOfModule5());
            WaitFor([&] { return comm.Undelivered() > 0; });
        };
        const auto pressed = std::chrono::steady_clock::now();
        EXPECT_TRUE(form_->SendCommand(kModuleAddress, command));
        EXPECT_TRUE(Reported(said));
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     pressed);
    }
};

// Module 0 acknowledges the erase late in its second and pauses after the
// acknowledgement's second byte; the automatic query's next request comes
// due meanwhile. Those two bytes may be the acknowledgement's head: no
// request goes out while they are held, and the erase gets one result line.
class AcknowledgementPauseTest : public SharedPairLineVerdictTest {
protected:
    void WatchLine(sim::SimLink& link) override { trace_.Watch(link); }
    LineTrace trace_;
};

TEST_F(AcknowledgementPauseTest, NoRequestOfAnotherJobGoesIntoAnAcknowledgementsPause) {
    StartLinked();
    OpenLoggedIn();
    for (const int lateMs : {880, 920, 960}) {
        SCOPED_TRACE(::testing::Message() << "acknowledged " << lateMs << " ms late");
        // The acknowledgement 0x9A has no name of its own on the result line.
        const auto eraseLines = [&] {
            return LogLinesWith("Request 1A") + LogLinesWith("】  ...  Succeed!");
        };
        const int linesBefore = eraseLines();
        const int heardBefore = Heard(CmdClearHisAlarm);
        const int queriesBefore = LogLinesWith("Query SBS data...");
        AddFault("late:cmd=0x1A,times=1,ms=" + std::to_string(lateMs));
        AddFault("pause:cmd=0x1A,times=1,at=2,ms=300");
        ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdClearHisAlarm));
        // The automatic query comes due as the acknowledgement's first bytes come.
        ASSERT_TRUE(WaitUntil(
            [&] { return form_->Scanner->HeldBytes() > 0 || LogLinesWith("Request 1A") > linesBefore; }));
        form_->SendCommand(kModuleAddress, CmdQuerySbs);
        ASSERT_TRUE(WaitUntil([&] { return LogLinesWith("Query SBS data...") > queriesBefore; }));
        ASSERT_TRUE(WaitUntil([&] { return trace_.QuietFor(1500ms) && form_->Comm1->LineQuiet(); }));
        ui_.RunUntilIdle();
        int intoReplies = 0;
        std::optional<std::chrono::steady_clock::time_point> asked, acknowledged;
        for (const sim::LineEvent& e : trace_.Events()) {
            intoReplies += !e.reply && e.met;
            if (!e.reply && !asked) asked = e.first;
            if (e.reply && !acknowledged) acknowledged = e.first;
        }
        EXPECT_EQ(intoReplies, 0) << "a request written into the acknowledgement's pause";
        ASSERT_TRUE(asked && acknowledged);
        // A loaded far end may begin it past the erase's second: a reply
        // after its wait is another cell of the table.
        if (*acknowledged - *asked < 950ms) {
            EXPECT_EQ(eraseLines() - linesBefore, 1) << "the erase's result lines";
        }
        EXPECT_EQ(LogLinesWith("】  ...  Succeed!"), heardBefore + 1) << "the module made it";
        EXPECT_EQ(Heard(CmdClearHisAlarm) - heardBefore, 1);
        if (HasFailure()) {
            std::cout << trace_.Timeline();
            for (int i = 0; i < LogLines(); ++i) std::cout << form_->RE_Info->Lines()->Get(i) << "\n";
        }
        trace_.Clear();
    }
}

// Five queries in a row, the first two answered with a head that breaks
// off: each head holds the line for the bound, counted from that head. The
// first query's own wait, ending a bound past its second, gives up no head
// that came later: the third query waits for the second head's bound. Each
// query has one line: a head's loss is the line of the query it answered,
// and the answers after it are the later queries'.
TEST_F(AcknowledgementPauseTest, AWaitAtItsBoundGivesUpNoHeadThatCameAfterItsOwn) {
    StartLinked();
    OpenLoggedIn();
    AddFault("cut:cmd=0x03,times=2,at=10");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdQuerySbs));
    ASSERT_TRUE(WaitUntil([&] { return Heard(CmdQuerySbs) == 5; }, 30s));
    std::vector<std::chrono::steady_clock::time_point> asked, answered;
    for (const sim::LineEvent& e : trace_.Events())
        if (e.bytes.size() > frame::kCommand && (e.bytes[frame::kCommand] & 0x7F) == CmdQuerySbs)
            (e.reply ? answered : asked).push_back(e.first);
    ASSERT_GE(asked.size(), 3u);
    ASSERT_GE(answered.size(), 2u);
    EXPECT_GE(asked[2] - answered[1], TComm::kLineBusyMost) << "the second head was given up early\n"
                                                            << trace_.Timeline();
    // One line each: the heads' losses, and the answer.
    ASSERT_TRUE(WaitUntil([&] { return LogLinesWith("Query SBS data...  Succeed!") == 3; }));
    ASSERT_TRUE(WaitUntil([&] { return form_->AwaitedCommand == 0 && form_->EarlierAwaited.empty(); }, 30s));
    EXPECT_EQ(LogLinesWith("Query SBS data...  Failed! (module 0: reply incomplete)"), 2);
    EXPECT_EQ(LogLinesWith("Query SBS data..."), 5);
    if (HasFailure()) {
        std::cout << trace_.Timeline();
        for (int i = 0; i < LogLines(); ++i) std::cout << form_->RE_Info->Lines()->Get(i) << "\n";
    }
}

// Two queries, the first answered with a head that breaks off. The writer
// gives that head up at the bound to write the second while the window's
// wait for the first looks at the line: held by the window or given up and
// not yet told, the head holds that wait. Its loss is the first query's one
// line, and the answer after it the second's.
TEST_F(LineVerdictTest, AHeadGivenUpWhileTheWaitLooksAtTheLineIsThatWaitsLine) {
    StartLinked();
    OpenLoggedIn();
    AddFault("cut:cmd=0x03,times=1,at=10");
    struct GiveUp {
        std::atomic<int> writes{0};
        std::atomic<bool> givenUp{false};
        std::atomic<bool> lookedSince{false};
        bool met = false;  // the window's thread only
    };
    auto giveUp = std::make_shared<GiveUp>();
    TComm* comm = form_->Comm1.get();
    // The second query goes out once the head is given up for it, after the
    // window's next look.
    comm->BeforeWrite = [giveUp] {
        if (++giveUp->writes != 2) return;
        giveUp->givenUp = true;
        WaitFor([&] { return giveUp->lookedSince.load(); });
    };
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdQuerySbs));
    // The first look at the first's wait past its second with the head held:
    // the writer gives it up in the middle of that look.
    comm->BetweenHeadLooks = [this, giveUp] {
        if (giveUp->met || !form_->Scanner->UnderwayReplyAddress()) return;
        giveUp->met = true;
        WaitFor([&] { return giveUp->givenUp.load(); }, 30s);
    };
    form_->OnAwaitedReplyLook = [giveUp] {
        if (giveUp->givenUp) giveUp->lookedSince = true;
    };
    ASSERT_TRUE(Reported("Query SBS data...  Succeed!"));
    ASSERT_TRUE(WaitUntil([&] { return form_->AwaitedCommand == 0 && form_->EarlierAwaited.empty(); }));
    EXPECT_TRUE(giveUp->met);
    EXPECT_EQ(LogLinesWith("Query SBS data...  Failed! (module 0: reply incomplete)"), 1);
    EXPECT_EQ(LogLinesWith("No answer!"), 0) << "the first's wait ended while its head was handed on";
    EXPECT_EQ(LogLinesWith("Query SBS data..."), 2) << "one line each";
}

TEST_F(SharedPairLineVerdictTest,
       ARequestThatMetAReplyWhoseBodyHoldsItsAddressIsWrittenAgainWithinItsSecond) {
    StartLinked();
    OpenLoggedIn();
    const auto took = MeetAReplyAndSay(CmdGetVer, "Query version...  Succeed!");
    // Its second, the read interval, a loaded machine's slack; the bound is 5 s past the second.
    EXPECT_LT(took, 3500ms) << "written again only at the held-reply bound";
    EXPECT_EQ(Heard(CmdGetVer), 1) << "the module hears the second write only";
    EXPECT_TRUE(form_->Comm1->WriteState(form_->Comm1->LastWriteId()).repeated);
    EXPECT_EQ(LogLinesWith("No answer!"), 0);
}

TEST_F(SharedPairLineVerdictTest, AnEraseThatMetAReplyWhoseBodyHoldsItsAddressIsSaidLostWithinItsSecond) {
    StartLinked();
    OpenLoggedIn();
    const auto took =
        MeetAReplyAndSay(CmdClearHisAlarm, "Request 1A ...  Failed! (module 0: met a reply on the line)");
    EXPECT_LT(took, 3500ms) << "said lost only at the held-reply bound";
    EXPECT_EQ(Heard(CmdClearHisAlarm), 0) << "the module heard it on a shared pair";
    WaitUntil([] { return false; }, 300ms);
    EXPECT_EQ(LogLinesWith("Request 1A "), 1) << "one request, one result line";
}

// A request sent while the one before still waits for its answer (the
// automatic query's next, or the user's next click) waits beside it: each
// wait runs to its own end, and says its own "No answer!" once. The answer
// to the first, coming once the second is sent, ends the first's wait.
struct NextRequest {
    const char* name;
    uint8_t first, second;
    bool firstAnswered;
};

void PrintTo(const NextRequest& c, std::ostream* os) { *os << c.name; }

class ARequestSentWhileTheOneBeforeWaits : public LineVerdictTest,
                                           public ::testing::WithParamInterface<NextRequest> {};

TEST_P(ARequestSentWhileTheOneBeforeWaits, EachSaysItsOwnResultOnce) {
    const NextRequest& c = GetParam();
    StartLinked();
    OpenLoggedIn();
    if (!c.firstAnswered) AddFault("silent:cmd=" + std::to_string(c.first) + ",times=0");
    AddFault("silent:cmd=" + std::to_string(c.second) + ",times=0");
    ASSERT_TRUE(form_->SendCommand(kModuleAddress, c.first));
    TComm* comm = form_->Comm1.get();
    const uint64_t first = comm->LastWriteId();
    // The first's answer comes once the second is sent.
    HoldAnswers([this, comm, first](const Bytes&) {
        WaitFor([&] { return comm->LastWriteId() > first || answersFreed_; }, 60s);
    });
    // Sent at the window's first look at the first's wait once it is out.
    bool sent = false;
    form_->OnAwaitedReplyLook = [&] {
        if (sent || comm->WriteState(first).pending) return;
        sent = true;
        EXPECT_TRUE(form_->SendCommand(kModuleAddress, c.second));
    };
    const String firstSilent = RequestResultText(c.first, "...  No answer!");
    const String secondSilent = RequestResultText(c.second, "...  No answer!");
    const int silent = c.firstAnswered ? 1 : 2;
    ASSERT_TRUE(WaitUntil([&] { return LogLinesWith("No answer!") >= silent; }))
        << "a wait replaced by the next request's never ended";
    ASSERT_TRUE(WaitUntil([&] { return form_->AwaitedCommand == 0; }));
    EXPECT_EQ(LogLinesWith("No answer!"), silent);
    EXPECT_EQ(LogLinesWith(secondSilent), c.first == c.second ? silent : 1);
    if (c.first != c.second) {
        EXPECT_EQ(LogLinesWith(firstSilent), c.firstAnswered ? 0 : 1);
    }
    if (c.firstAnswered) {
        EXPECT_EQ(LogLinesWith(RequestResultText(c.first, "...  Succeed!")), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ARequestSentWhileTheOneBeforeWaits,
    ::testing::Values(NextRequest{"TheQuerysNextOfASilentModule", CmdQuerySbs, CmdQuerySbs, false},
                      NextRequest{"AnotherRequestToASilentModule", CmdGetVer, CmdGetCap, false},
                      NextRequest{"TheFirstAnsweredOnceTheSecondIsSent", CmdGetVer, CmdGetCap, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A request not to be sent twice whose write met a reply is given up, and
// said once, naming the module it was for.
TEST_F(LineVerdictTest, ARequestGivenUpForAReplyItMetIsSaidOnceNamingItsModule) {
    StartLinked();
    OpenLoggedIn();
    // The module never heard it.
    AddFault("silent:cmd=0x0A");
    MeetNextWrite(*form_->Comm1, Bytes(6, 0xFF));
    ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdOpenChg));
    const String said = "Open tube in charge...  Failed! (module 0: met a reply on the line)";
    ASSERT_TRUE(Reported(said));
    EXPECT_EQ(LogLinesWith("Open tube in charge...  Failed!"), 1);
    EXPECT_TRUE(InfoLine().ends_with(said)) << InfoLine();
    EXPECT_EQ(Heard(CmdOpenChg), 1) << "switched twice";
    // Nothing more is told of it: its wait is over.
    EXPECT_EQ(form_->AwaitedCommand, 0);
}

// The verdict on a clock request's write may come once the clock has
// queued its next request: a loss of the clock's names its module and ends
// no wait of the user's, though the user asked the same command.
TEST_F(LineVerdictTest, TheVerdictOnTheClocksRequestBeforeTheOneOutIsTheClocks) {
    StartLinked();
    OpenLoggedIn();
    AddFault("silent:cmd=0x03");
    form_->SendPollQuery(1);
    const uint64_t before = form_->ClockRequestId;
    form_->SendPollQuery(1);
    ASSERT_NE(form_->ClockRequestId, before);
    form_->AwaitedCommand = CmdQuerySbs;
    const FrameBytes request = BuildRequest(1, CmdQuerySbs);
    const String said = "Query SBS data...  Failed! (module 1: met a reply on the line)";
    form_->RequestLost(before, request);
    EXPECT_EQ(LogLinesWith(said), 1);
    EXPECT_EQ(form_->AwaitedCommand, CmdQuerySbs) << "the user's wait ended by the clock's loss";
    // A request of the user's is said, and its wait is over.
    form_->RequestLost(form_->ClockRequestId + 1, request);
    EXPECT_EQ(LogLinesWith(said), 2);
    EXPECT_EQ(form_->AwaitedCommand, 0);
}

// The short frame's first byte is the handshake's 0x55: a loss of it names
// the module it asked, never "module 85".
TEST_F(LineVerdictTest, AShortFrameGivenUpNamesTheModuleItAsked) {
    StartLinked();
    OpenLoggedIn();
    form_->RequestLost(form_->Comm1->LastWriteId() + 1, BuildShortFrame(3));
    EXPECT_EQ(LogLinesWith("Request 16 ...  Failed! (module 3: met a reply on the line)"), 1);
    EXPECT_EQ(LogLinesWith("module 85"), 0);
}

}  // namespace
}  // namespace tarvel::testing
