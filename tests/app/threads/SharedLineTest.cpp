// The poll's requests on a line the modules share, at 9600 baud on one
// pair of wires: a request the tool wrote while a reply was on the line
// would be lost and spoil that reply. A module answering late keeps the
// line busy past the time the next request falls due, and a module's text
// can begin after the clock found the line quiet and before the writer
// writes its request; the clock runs on its own thread and the reader
// hands on what came, as in the tool.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <set>
#include <thread>

#include "tests/WaitFor.h"
#include "tests/app/LineTrace.h"
#include "tests/app/ParallelPollFixture.h"

namespace tarvel::testing {
namespace {

using namespace std::chrono_literals;

struct SharedLineCase {
    const char* name;
    const char* fault;         // none when empty
    std::vector<int> modules;  // polled, or the one queried by "Automatic Query"
    bool cyclicQuery;
    size_t textBetweenCheckAndWrite;  // characters of a module's text before every third request; 0: none
    // Each reading is the answer to a request of its own module, however late: none may be lost.
    bool everyReadingStored = false;
    // The late reply begins before the next request falls due: the writer
    // looks at the line only once the far end has begun it, however late
    // the far end's thread runs.
    bool replyBeginsFirst = false;
};

void PrintTo(const SharedLineCase& c, std::ostream* os) { *os << c.name; }

// Stops the port's threads when it goes: a hook a test set may run on the
// writer until then, and what it holds goes with the test's body.
struct StopsWriter {
    TComm* comm;
    ~StopsWriter() { comm->StopComm(); }
};

class SharedLine : public ParallelPollTest {
protected:
    std::vector<uint8_t> ModuleAddresses() const override { return {1, 2, 3, 4}; }
    uint32_t Baud() const override { return 9600; }
    bool HalfDuplex() const override { return true; }
    void WatchLine(sim::SimLink& link) override { trace_.Watch(link); }

    // The job on the running clock until it has sent `requests`, then
    // stopped, and the line quiet for longer than a late reply takes.
    // Gives when the tool decided each request: the far end's real delay
    // counts from there, however late its own thread reads the request.
    LineTrace::Decisions Run(TMainForm* form, TTeCheckBox* job, uint32_t requests) {
        LineTrace::Decisions decided;
        uint32_t counted = 0;
        const auto noteDecisions = [&] {
            if (form->PollRequestCount == counted + 1)
                decided[static_cast<int>(form->PollRequestCount)] =
                    job == form->TSBS_CycQuery ? form->QueryPeriodFrom : form->PollPeriodFrom;
            counted = form->PollRequestCount;
        };
        form->StartPollTimer();
        EXPECT_NE(form->PollTimerId, 0u);
        EXPECT_TRUE(WaitUntil(
            [&] {
                noteDecisions();
                return form->PollRequestCount >= requests;
            },
            60s))
            << "the requests stopped";
        between_ = false;
        ui_.Click(job);
        EXPECT_TRUE(WaitUntil([&] { return trace_.QuietFor(1500ms) && form->Comm1->LineQuiet(); }, 20s));
        ui_.RunUntilIdle();
        noteDecisions();
        return decided;
    }

    // `frame` begins on the line after the clock found it quiet for every
    // `every`-th request (`times` times at most, 0: always) and before the
    // writer looks at it again: the writer waits until the reader has the
    // frame's first bytes.
    void SendBetweenCheckAndWrite(TMainForm* form, Bytes frame, int every, int times = 0) {
        KeepSentFramesWhole(*form->Comm1);
        form->Comm1->BeforeLineCheck = [this, form, frame = std::move(frame), every, times] {
            const int n = ++taken_;
            if (!between_ || n % every != 0 || (times > 0 && n / every > times)) return;
            Link().Send(frame);
            WaitFor([&] { return form->Comm1->Undelivered() > 0; }, 15s);
        };
    }

    // A module on a wire never stands still inside a frame it sends; the far
    // end's thread on a loaded machine can, for longer than the pause that
    // frees the line. While a frame given to Link().Send() goes out, a
    // writer's last look that found the line free holds the far end's next
    // bytes in the driver until the frame is out whole: the look sees them,
    // as it would have heard them on a wire.
    void KeepSentFramesWhole(TComm& comm) {
        comm.SetBeforeRead([this] {
            if (!holdReads_.exchange(false)) return;
            readsHeld_ = true;
            WaitFor([&] { return !Link().Sending(); }, 15s);
            readsHeld_ = false;
        });
        comm.BeforeLastLook = [this] {
            if (!Link().Sending()) return;
            holdReads_ = true;
            WaitFor([&] { return readsHeld_.load() || !Link().Sending(); }, 15s);
        };
    }

    // From a writer's hook: the frame the writer is taking, the oldest not
    // settled (LastWriteId is the newest queued: the clock may have queued
    // the next meanwhile), and whether it goes out again.
    struct Taking {
        uint64_t id = 0;
        bool again = false;
    };
    Taking FrameTaken(TComm& comm) {
        uint64_t id = takenFrom_;
        while (id < comm.LastWriteId() && !comm.WriteState(id).pending) ++id;
        takenFrom_ = id;
        return {id, comm.WriteState(id).repeated};
    }

    // Per module, the readings in the table the job stores into.
    std::map<int, int> StoredPerModule(ReadingTable table) {
        std::map<int, int> stored;
        for (const std::string& serial : StoredRows(table)) ++stored[std::atoi(serial.c_str())];
        return stored;
    }

    // Result lines and info lines that hold `text`.
    int Said(TMainForm* form, const char* text) {
        int said = 0;
        for (int i = 0; i < form->RE_Info->Lines()->Count(); ++i)
            said += form->RE_Info->Lines()->Strings(i).find(text) != String::npos;
        return said;
    }

    LineTrace trace_;
    std::atomic<bool> between_{true};
    std::atomic<int> taken_{0};
    uint64_t takenFrom_ = 1;  // the writer's thread only
    std::atomic<bool> holdReads_{false}, readsHeld_{false};
};

class SharedLineTest : public SharedLine, public ::testing::WithParamInterface<SharedLineCase> {};

TEST_P(SharedLineTest, NoRequestMeetsAReplyAndEveryReadingIsStoredOnce) {
    const SharedLineCase& c = GetParam();
    if (*c.fault) AddFault(c.fault);
    TMainForm* form = c.cyclicQuery ? StartConfirmed(c.modules) : StartPolling(c.modules);
    TTeCheckBox* job = c.cyclicQuery ? form->TSBS_CycQuery : form->PC_All_Query;
    if (c.cyclicQuery) {
        form->PC_All->SetActivePage(form->TS_TSBS);
        ui_.Click(job);
    }
    if (c.replyBeginsFirst) form->Comm1->BeforeLineCheck = trace_.HoldUntilAnswered(*form->Comm1, false);
    if (c.textBetweenCheckAndWrite > 0)
        SendBetweenCheckAndWrite(
            form, sim::Simulator::DeviceTextFrame(3, std::string(c.textBetweenCheckAndWrite, 'T')), 3);
    // Three times round four modules, or eight requests to one.
    const LineTrace::Decisions decided = Run(form, job, c.modules.size() == 1 ? 8 : 12);

    const LineTrace::Figures line = trace_.Tally(1000ms, decided);
    std::map<int, int> stored =
        StoredPerModule(c.cyclicQuery ? ReadingTable::SingleModule : ReadingTable::MoreModule);
    const int sent = LineTrace::Total(line.answered);
    const int lost = sent - LineTrace::Total(stored);
    const int said = LogLinesWith("Query SBS data...  Failed!");
    std::cout << LineTrace::Describe(line, stored, said) << "[  figures ] " << decided.size() << " of "
              << form->PollRequestCount << " decisions seen, least gap between them "
              << std::chrono::duration_cast<std::chrono::milliseconds>(LineTrace::LeastGap(decided)).count()
              << " ms\n";
    // No request goes into a reply under way, paused part-way included.
    EXPECT_EQ(line.intoHeardReplies, 0) << "written into a reply under way";
    // A reply the far end began only once the tool had decided its next
    // request (a loaded far end reads the request late) may meet that
    // request, and is no longer told from its answer: a reading of it may
    // go unstored, and said. Where none did, every reading is stored.
    EXPECT_GE(sent, line.requests - 2 * line.intoReplies) << "each request answered whole";
    for (const auto& [module, answered] : line.answered)
        EXPECT_LE(stored[module], answered) << "module " << module << " stored twice";
    EXPECT_LE(lost, c.everyReadingStored ? 0 : line.pastNextRequest) << "readings lost";
    EXPECT_EQ(said, lost) << "each reading not stored is said";
    // A time-out counts a request with no answer by the end of its wait, once.
    EXPECT_LE(form->ReplyTimeoutCount, static_cast<uint32_t>(line.requests)) << "a request counted twice";
    // Two requests of one job are a period apart as the tool decides them.
    EXPECT_GE(LineTrace::LeastGap(decided), 990ms);
    if (HasFailure()) std::cout << trace_.Timeline();
}

// A reply takes about 110 ms at 9600 baud: one 900 or 950 ms late is still
// on the line when the next request falls due; one 830 ms late ends 50 to
// 60 ms before it, inside the pause that ends a reply for the reader; one
// 1.2 s late comes after the next module was asked, and that module's
// answer comes behind it; one module the query asks every second that
// answers each request 1.2 s late still owes readings when the query stops.
// That module falls further behind with each reply: a reading that comes
// in the wait of its next request is taken as that request's answer, and
// ends what it owed, so a reading that comes after it may be refused, and
// said so.
// A module that pauses 0.95 to 1.1 s after the 10th byte of its reply has
// the line through the pause, and more than a second may pass between the
// chunks of that reply.
INSTANTIATE_TEST_SUITE_P(
    Late, SharedLineTest,
    ::testing::Values(
        SharedLineCase{"OneOfFour900ms", "late:module=2,times=0,ms=900", {1, 2, 3, 4}, false, 0, false, true},
        SharedLineCase{
            "OneOfFourLaterThanThePeriod", "late:module=2,times=0,ms=1200", {1, 2, 3, 4}, false, 0},
        SharedLineCase{"PollOfOne950ms", "late:module=1,times=0,ms=950", {1}, false, 0, false, true},
        SharedLineCase{"CyclicQueryLaterThanThePeriod", "late:module=1,times=0,ms=1200", {1}, true, 0},
        SharedLineCase{"CyclicQuery950ms", "late:module=1,times=0,ms=950", {1}, true, 0, false, true},
        SharedLineCase{
            "PollOfOneEndingJustBeforeTheNext", "late:module=1,times=1,ms=830", {1}, false, 0, false, true},
        SharedLineCase{
            "CyclicQueryEndingJustBeforeTheNext", "late:module=1,times=1,ms=830", {1}, true, 0, false, true},
        SharedLineCase{"OneOfFourPausingInItsReply",
                       "pause:module=2,times=0,at=10,ms=950,upto=1100",
                       {1, 2, 3, 4},
                       false,
                       0},
        SharedLineCase{
            "CyclicQueryPausingInItsReply", "pause:module=1,times=0,at=10,ms=950,upto=1100", {1}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The one-shot query asked again while the module's late answer to the
// first is on the line: the module answers a second late, long after the
// clock gave the first query up, and a reply takes about 0.45 s at 2400
// baud, so the clock's next tick falls well inside it.
class LateReplyOnceQueryTest : public SharedLine {
protected:
    uint32_t Baud() const override { return 2400; }
};

TEST_F(LateReplyOnceQueryTest, AOneShotQueryAskedDuringALateReplyWaitsForTheQuietLine) {
    using Clock = std::chrono::steady_clock;
    AddFault("late:module=1,times=1,ms=1000");
    TMainForm* form = StartConfirmed({1});
    form->PC_All->SetActivePage(form->TS_TSBS);
    form->TSBS_SeqNum->SetText("1");
    form->StartPollTimer();
    ASSERT_NE(form->PollTimerId, 0u);
    auto replies = [&] {
        const std::vector<sim::LineEvent> events = trace_.Events();
        return std::count_if(events.begin(), events.end(), [](const sim::LineEvent& e) { return e.reply; });
    };
    ui_.Click(form->TSBS_OnceQuery);
    // Its reply begins on the line (or, on a machine too slow to see it
    // begin, has already been heard out).
    ASSERT_TRUE(WaitUntil([&] { return form->Comm1->Undelivered() > 0 || replies() > 0; }));
    const Clock::time_point asked = Clock::now();
    ui_.Click(form->TSBS_OnceQuery);
    // Its answer comes, or the query met the reply and neither will.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return (replies() >= 2 || trace_.Tally(1000ms).intoReplies > 0) && trace_.QuietFor(300ms) &&
                   form->Comm1->LineQuiet();
        },
        30s));
    ASSERT_TRUE(form->KillPollTimer());
    ui_.RunUntilIdle();

    std::vector<sim::LineEvent> requests, answers;
    for (const sim::LineEvent& e : trace_.Events()) (e.reply ? answers : requests).push_back(e);
    const LineTrace::Figures line = trace_.Tally(1000ms);
    EXPECT_EQ(line.intoReplies, 0) << "the query was written into the late reply";
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_GT(requests[1].first, answers[0].last) << "the query went out before the late reply ended";
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    std::cout << "[  figures ] asked " << duration_cast<milliseconds>(asked - answers[0].first).count()
              << " ms into the late reply of "
              << duration_cast<milliseconds>(answers[0].last - answers[0].first).count() << " ms, written "
              << duration_cast<milliseconds>(requests[1].first - answers[0].last).count()
              << " ms after its end\n";
    const std::map<int, int> stored = StoredPerModule(ReadingTable::SingleModule);
    EXPECT_EQ(line.answered, (std::map<int, int>{{1, 2}})) << "both replies whole";
    EXPECT_EQ(stored, line.answered) << "the late reading and the query's, each stored once";
}

// A text of 300 characters takes about 320 ms at 9600 baud: the request
// the writer holds for it goes out some 450 ms after the clock queued it,
// past the reply time-out counted from then.
INSTANTIATE_TEST_SUITE_P(BetweenCheckAndWrite, SharedLineTest,
                         ::testing::Values(SharedLineCase{"PollOfFour", "", {1, 2, 3, 4}, false, 300},
                                           SharedLineCase{"CyclicQuery", "", {1}, true, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// A module keeps the line busy for six seconds from between the clock's
// look at the line and the writer's: the request is never written over
// it, the writer gives it up unsent after five, the info line says the
// line was busy, and polling goes on once the line is quiet.
TEST_F(SharedLine, ARequestTheLineStaysBusyForIsGivenUpUnsentAndPollingGoesOn) {
    TMainForm* form = StartPolling({1, 2, 3, 4});
    SendBetweenCheckAndWrite(form, Bytes(6000, 0x00), 2, 1);
    Run(form, form->PC_All_Query, 8);

    const LineTrace::Figures line = trace_.Tally(1000ms);
    const std::map<int, int> stored = StoredPerModule(ReadingTable::MoreModule);
    std::cout << LineTrace::Describe(line, stored) << "[  figures ] " << Said(form, "Line busy!")
              << " line busy said\n";
    EXPECT_EQ(line.intoReplies, 0);
    EXPECT_EQ(line.answered, line.asked);
    EXPECT_EQ(stored, line.answered);
    EXPECT_EQ(LineTrace::Total(line.asked), 8) << "the request given up is not counted";
    EXPECT_EQ(line.asked.at(2), 1) << "module 2's first request never went out";
    EXPECT_EQ(Said(form, "Query SBS data...  Line busy!"), 1) << "in the log, once";
    EXPECT_EQ(form->ReplyTimeoutCount, 0u);
}

// A module that falls silent inside its reply for seven seconds keeps the
// line: after five the poll gives that reading up, says it lost and asks the
// next module, whose request goes into the rest of the pause and is lost on
// the wire. When the rest of the reading then comes, spoiled by that
// request, it is the end of the reading already said, not another loss;
// and the module whose request was lost, which never answered, is not told
// that its reply was spoiled.
TEST_F(SharedLine, AReadingLostToALongPauseIsSaidOnceAndNamesNoOtherModule) {
    AddFault("pause:module=2,times=1,at=10,ms=7000");
    TMainForm* form = StartPolling({2, 3});
    Run(form, form->PC_All_Query, 6);

    const LineTrace::Figures line = trace_.Tally(1000ms);
    const std::map<int, int> stored = StoredPerModule(ReadingTable::MoreModule);
    std::cout << LineTrace::Describe(line, stored) << "[  figures ] " << Said(form, "module 2: reply")
              << " said of module 2, " << Said(form, "module 3: reply") << " of module 3\n";
    EXPECT_EQ(Said(form, "Query SBS data...  Failed! (module 2: reply incomplete)"), 1);
    EXPECT_EQ(Said(form, "module 2: reply"), 1) << "the reading said lost twice";
    EXPECT_EQ(Said(form, "module 3: reply"), 0) << "a module that never answered said spoiled";
    if (HasFailure()) std::cout << trace_.Timeline();
}

// A module pauses inside its reply for longer than the bound: its head is
// given up and the next module's request goes out into the pause's end,
// where the paused module still has the line: the request is lost on the
// wire, and the paused reply's rest comes spoiled after the request's wait.
// A reading does no harm twice: the request is written again, and module
// 3's reading stored; none of module 3's readings is lost unsaid.
TEST_F(SharedLine, ARequestLostInTheEndOfALongPauseIsWrittenAgain) {
    AddFault("pause:module=2,times=1,at=10,ms=6000");
    TMainForm* form = StartPolling({2, 3});
    Run(form, form->PC_All_Query, 6);

    const LineTrace::Figures line = trace_.Tally(1000ms);
    const std::map<int, int> stored = StoredPerModule(ReadingTable::MoreModule);
    const int stored3 = stored.count(3) ? stored.at(3) : 0;
    // The poll asks 2, 3, 2, 3...: every second step is module 3's.
    const int steps3 = static_cast<int>(form->PollRequestCount / 2);
    const int said3 = Said(form, "module 3:");
    std::cout << LineTrace::Describe(line, stored) << "[  figures ] " << steps3 << " steps to module 3, "
              << stored3 << " of its readings stored, " << said3 << " said\n";
    EXPECT_GE(line.intoReplies, 1) << "no request went into the pause";
    EXPECT_EQ(stored3 + said3, steps3) << "a reading of module 3 lost unsaid";
    EXPECT_EQ(Said(form, "Query SBS data...  Failed! (module 2: reply incomplete)"), 1);
    if (HasFailure()) std::cout << trace_.Timeline();
}

// A module given up answers as the next request goes out: its reading
// begins a few milliseconds before or after the write. One begun before it
// holds the request; one begun inside it would meet the request on the wire,
// and neither would survive. The physics allows that, but not silence: each
// reading the late module began is stored or said, naming it.
class CollisionTest : public SharedLine, public ::testing::WithParamInterface<int> {};

TEST_P(CollisionTest, EachReadingOfTheLateModuleIsStoredOrSaidNamingIt) {
    using std::chrono::milliseconds;
    const int offset = GetParam();
    AddFault("silent:module=2,times=0");
    TMainForm* form = StartPolling({1, 2});
    // Before each request to module 1 after the first, module 2's reading
    // begins `offset` ms from the write (the writer's last look comes next).
    const Bytes reading = ReadingOf(2);
    std::vector<std::thread> late;
    std::atomic<int> writes{0}, injected{0};
    std::set<uint64_t> looked;  // a frame held is looked at again
    form->Comm1->BeforeLastLook = [&] {
        const Taking frame = FrameTaken(*form->Comm1);
        if (frame.again || !looked.insert(frame.id).second) return;
        const int n = ++writes;
        if (n < 3 || n % 2 == 0 || !between_) return;
        ++injected;
        if (offset < 0) {
            Link().Send(reading);
            std::this_thread::sleep_for(milliseconds(-offset));
            return;
        }
        late.emplace_back([this, &reading, offset] {
            std::this_thread::sleep_for(milliseconds(offset));
            Link().Send(reading);
        });
    };
    // The writer stops before the state its hook holds goes.
    const StopsWriter stops{form->Comm1.get()};
    Run(form, form->PC_All_Query, 8);
    for (std::thread& t : late) t.join();
    ASSERT_TRUE(WaitUntil([&] { return trace_.QuietFor(1500ms) && form->Comm1->LineQuiet(); }, 20s));
    ui_.RunUntilIdle();

    int spoiled = 0;
    for (const sim::LineEvent& e : trace_.Events())
        spoiled += e.reply && e.met && e.bytes.size() > frame::kAddress && e.bytes[frame::kAddress] == 2;
    const std::map<int, int> stored = StoredPerModule(ReadingTable::MoreModule);
    const int stored2 = stored.count(2) ? stored.at(2) : 0;
    const int said = LogLinesWith("module 2: reply");
    std::cout << "[  figures ] module 2 began " << injected << " readings, " << spoiled
              << " spoiled on the line, " << stored2 << " stored, " << said << " said\n";
    ASSERT_GT(injected, 0);
    EXPECT_EQ(stored2 + said, injected) << "a reading neither stored nor said, or said twice";
    EXPECT_LE(stored2, injected - spoiled);
    if (HasFailure()) std::cout << trace_.Timeline();
}

INSTANTIATE_TEST_SUITE_P(Offsets, CollisionTest, ::testing::Values(-10, -2, 0, 2, 8), [](const auto& info) {
    const int ms = info.param;
    return (ms < 0 ? "Before" : "After") + std::to_string(ms < 0 ? -ms : ms) + "ms";
});

// Two requests queued together to two modules: the second waits until the
// first's answer has come and the line is quiet again; on one pair both
// modules would otherwise answer at once.
TEST_F(SharedLine, TwoRequestsQueuedTogetherGoOneAnswerApart) {
    TMainForm* form = StartConfirmed({1, 2, 3, 4});
    for (const uint8_t module : {2, 3}) {
        const FrameBytes request = BuildRequest(module, CmdQuerySbs);
        std::copy(request.begin(), request.end(), form->TxFrame.begin());
        ASSERT_TRUE(form->WriteFrame(form->TxFrame.data(), static_cast<uint16_t>(request.size())));
    }
    ASSERT_TRUE(
        WaitUntil([&] { return trace_.Tally(1000ms).answered.size() == 2 && trace_.QuietFor(300ms); }));

    std::vector<sim::LineEvent> requests, replies;
    for (const sim::LineEvent& e : trace_.Events()) (e.reply ? replies : requests).push_back(e);
    ASSERT_EQ(requests.size(), 2u) << "heard in one read";
    ASSERT_GE(replies.size(), 1u);
    EXPECT_EQ(requests[0].bytes[frame::kAddress], 2);
    EXPECT_GT(requests[1].first, replies[0].last) << "module 3 asked before module 2 had answered";
    EXPECT_EQ(trace_.Tally(1000ms).intoReplies, 0);
    EXPECT_EQ(trace_.Tally(1000ms).answered, (std::map<int, int>{{2, 1}, {3, 1}}));
    if (HasFailure()) std::cout << trace_.Timeline();
}

// A text of another module begins 0 to 5 ms after the writer's last look
// (300 characters, some 320 ms on the wire: however late a loaded machine
// writes, it writes into it), and the poll's request to module 1 goes out
// into it: on one pair the request is lost and the text spoiled. The writer
// finds what came during its write spoiled, writes the request again once
// the line is quiet, and every reading module 1 was asked for is stored.
class MetReplyTest : public SharedLine, public ::testing::WithParamInterface<int> {};

TEST_P(MetReplyTest, ARequestThatMetAReplyIsWrittenAgainAndEveryReadingIsStored) {
    const int offset = GetParam();
    AddFault("silent:module=2,times=0");
    TMainForm* form = StartPolling({1, 2});
    const Bytes text = sim::Simulator::DeviceTextFrame(2, std::string(300, 'T'));
    std::atomic<int> writes{0};
    std::set<uint64_t> written;  // a frame held comes to its write once more
    std::chrono::steady_clock::time_point lookedAt{};
    form->Comm1->BeforeLastLook = [&] { lookedAt = std::chrono::steady_clock::now(); };
    form->Comm1->BeforeWrite = [&] {
        const Taking frame = FrameTaken(*form->Comm1);
        if (frame.again || !written.insert(frame.id).second) return;
        const int n = ++writes;
        // Requests to module 1 after the first.
        if (n < 3 || n % 2 == 0 || !between_) return;
        // The text begins at its offset from the last look, not from now: a
        // writer the machine held after its look is already that late.
        std::this_thread::sleep_until(lookedAt + std::chrono::milliseconds(offset));
        Link().Send(text);
        WaitFor([&] { return form->Comm1->Undelivered() > 0; }, 15s);
    };
    // The writer stops before the state its hook holds goes.
    const StopsWriter stops{form->Comm1.get()};
    Run(form, form->PC_All_Query, 6);

    LineTrace::Figures line = trace_.Tally(1000ms);
    std::map<int, int> stored = StoredPerModule(ReadingTable::MoreModule);
    std::map<int, int> written1, met1;
    for (const sim::LineEvent& e : trace_.Events()) {
        if (e.reply || e.bytes.size() <= frame::kCommand || e.bytes[frame::kCommand] != CmdQuerySbs) continue;
        ++written1[e.bytes[frame::kAddress]];
        met1[e.bytes[frame::kAddress]] += e.met ? 1 : 0;
    }
    std::cout << LineTrace::Describe(line, stored) << "[  figures ] " << met1[1]
              << " requests to module 1 met a text, " << written1[1] << " written to module 1\n";
    ASSERT_GT(met1[1], 0) << "no request met the text";
    EXPECT_EQ(line.intoReplies, met1[1]) << "a request written again met a reply too";
    // Modules 1 and 2 asked in turn, module 1 first.
    const int askedOf1 = static_cast<int>(form->PollRequestCount + 1) / 2;
    EXPECT_EQ(line.answered[1], askedOf1) << "a request to module 1 never answered";
    EXPECT_EQ(written1[1], askedOf1 + met1[1]) << "each request that met a reply written again, once";
    EXPECT_EQ(stored[1], line.answered[1]) << "a reading of module 1 not stored";
    EXPECT_EQ(LogLinesWith("module 1: reply"), 0);
    if (HasFailure()) std::cout << trace_.Timeline();
}

INSTANTIATE_TEST_SUITE_P(Offsets, MetReplyTest, ::testing::Values(0, 1, 2, 3, 4, 5),
                         [](const auto& info) { return std::to_string(info.param) + "msAfterTheLook"; });

}  // namespace
}  // namespace tarvel::testing
