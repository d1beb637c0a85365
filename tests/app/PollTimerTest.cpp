// The 10 ms poll clock: the parallel poll ring, the reply time-out, the
// module tiles, the real timer, and the polling record's file.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <memory>
#include <thread>

#include "app/Main_ReplyWait.h"
#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "platform/base/Paths.h"
#include "platform/base/Ticks.h"
#include "tests/WaitFor.h"
#include "tests/app/PollWindowFixture.h"
#include "tools/bms-sim/SimFrame.h"

namespace tarvel::testing {
namespace {

using namespace std::chrono_literals;

constexpr TColor kPollTimerYellow = 0x00FFFF;
constexpr TColor kPollTimerGreen = 0x00FF00;
constexpr TColor kPollTimerGrey = 0xB0ACB9;

// Parallel polling switched on as the set-up tab leaves it: the selection
// saved, the period shown in its edit, the ring at the first selected slot.
void StartPolling(TMainForm* form, std::initializer_list<int> slots, int periodSec,
                  const String& periodText) {
    form->ParaRecord = PollingRecord{};
    for (int slot : slots) form->ParaRecord.ModuleSelected[slot] = 1;
    form->ParaRecord.MultiPeriodSec = periodSec;
    form->ParaRecord.SinglePeriodSec = 1;
    form->PS_Cyc->SetText(periodText);
    // Checked as "Execute" leaves it after its question; the start's own
    // steps are set here.
    auto execute = std::move(form->PC_All_Query->OnClick);
    form->PC_All_Query->SetChecked(true);
    form->PC_All_Query->OnClick = std::move(execute);
    form->NextPollModule = std::max(form->NextSelectedModule(kModuleCount - 1), 0);
    form->PollCycleStarted = 0;
    form->PollStartPending = 1;
}
void StartPolling(TMainForm* form, std::initializer_list<int> slots, int periodSec) {
    StartPolling(form, slots, periodSec, IntToStr(periodSec));
}

// The cyclic query of `module` switched on as its check box leaves it.
void StartCyclicQuery(TMainForm* form, const String& module) {
    form->TSBS_SeqNum->SetText(module);
    form->TSBS_Cyc->SetText("1");
    auto click = std::move(form->TSBS_CycQuery->OnClick);
    form->TSBS_CycQuery->SetChecked(true);
    form->TSBS_CycQuery->OnClick = std::move(click);
    form->TsbsStartPending = 1;
}

// Ticks until `requests` went out, each written before the next tick, and
// the last is answered or given up; 400 ticks at the most.
void TickUntilAnsweredOrGivenUp(TMainForm* form, uint32_t requests) {
    for (int tick = 0; tick < 400 && (form->PollRequestCount < requests || form->RequestBusy != 0); ++tick) {
        const uint32_t before = form->PollRequestCount;
        form->PollTick();
        if (form->PollRequestCount != before) AwaitClockRequestWritten(form);
    }
}

// Ticks until the poll sends a request, and that request is written; how
// many ticks that took, 0 when it sent none within `limit`. The clock ticks
// on once the writer has it out, as it has within the tick that sent it: its
// period counts from its write.
int TickUntilSent(TMainForm* form, int limit) {
    for (int tick = 1; tick <= limit; ++tick) {
        const uint32_t before = form->PollRequestCount;
        form->PollTick();
        if (form->PollRequestCount == before) continue;
        AwaitClockRequestWritten(form);
        return tick;
    }
    return 0;
}

// The information log's last line, empty when it has none.
String LastLogLine(TMainForm* form) {
    TStrings* log = form->RE_Info->Lines();
    return log->Count() > 0 ? log->Strings(log->Count() - 1) : String();
}

std::vector<uint8_t> PollRequest(uint8_t address) {
    return {address, 0x00, 0x04, 0x01, 0x03, 0x55, 0xAA, 0x07};
}

TEST_F(PollWindowTest, SlotsThreeAndSevenArePolledInTurnOncePerPeriod) {
    TMainForm* form = StartStill();
    OpenPortOnPty(form);
    StartPolling(form, {3, 7}, 2);

    std::vector<int> sendTicks;
    std::vector<int> polledSlots;
    for (int tick = 1; tick <= 740; ++tick) {
        const uint32_t before = form->PollRequestCount;
        form->PollTick();
        if (form->PollRequestCount == before) continue;
        AwaitClockRequestWritten(form);
        sendTicks.push_back(tick);
        polledSlots.push_back(form->PollIndex);
    }

    ASSERT_EQ(sendTicks.size(), 4u);
    EXPECT_LE(sendTicks[0], 100) << "the first poll goes out within a second";
    for (size_t i = 1; i < sendTicks.size(); ++i) EXPECT_EQ(sendTicks[i] - sendTicks[i - 1], 200);
    EXPECT_EQ(polledSlots, (std::vector<int>{3, 7, 3, 7}));
    // Slot n is module n + 1 on the line.
    std::vector<uint8_t> expected;
    for (uint8_t address : {4, 8, 4, 8}) {
        const auto request = PollRequest(address);
        expected.insert(expected.end(), request.begin(), request.end());
    }
    EXPECT_EQ(LineBytes(expected.size()), expected);
    // Nothing answered: each request was given up before the next went out.
    EXPECT_EQ(form->PollRequestCount, 4u);
    EXPECT_EQ(form->ReplyTimeoutCount, 4u);
    EXPECT_EQ(form->RequestBusy, 0);
}

TEST_F(PollWindowTest, EachStepColoursTheTileOfTheModulePolledBefore) {
    TMainForm* form = StartStill();
    StartPolling(form, {3, 7}, 1);
    TGauge* tile3 = form->RunStateGauges[3];
    TGauge* tile7 = form->RunStateGauges[7];
    const TColor untouchedBack = tile7->BackColor();

    ASSERT_NE(TickUntilSent(form, 100), 0);
    EXPECT_EQ(tile3->ForeColor(), kPollTimerYellow);
    EXPECT_EQ(tile3->BackColor(), kPollTimerYellow);
    EXPECT_EQ(tile7->BackColor(), untouchedBack) << "the first step colours no answer";

    // Module 3 answers: the poll store keeps its colour and raises the flag.
    form->BatColorStore->SetBackColor(0x123456);
    form->PolledModuleAnswered = 1;
    ASSERT_NE(TickUntilSent(form, 100), 0);
    EXPECT_EQ(tile7->BackColor(), kPollTimerYellow);
    EXPECT_EQ(tile3->ForeColor(), kPollTimerGreen);
    EXPECT_EQ(tile3->BackColor(), TColor{0x123456});
    EXPECT_EQ(form->PosGauges[3]->BackColor(), TColor{0x123456});
    EXPECT_EQ(form->PolledModuleAnswered, 0);

    // Module 7 stays silent.
    tile7->SetProgress(50);
    ASSERT_NE(TickUntilSent(form, 100), 0);
    EXPECT_EQ(tile3->BackColor(), kPollTimerYellow);
    EXPECT_EQ(tile7->ForeColor(), kPollTimerGrey);
    EXPECT_EQ(tile7->BackColor(), kPollTimerGrey);
    EXPECT_EQ(tile7->Progress(), 0);
    EXPECT_EQ(form->PosGauges[7]->BackColor(), kPollTimerGrey);
}

TEST_F(PollWindowTest, ASingleSelectedModuleShowsLastPeriodsAnswerRightAfterItsRequest) {
    TMainForm* form = StartStill();
    StartPolling(form, {5}, 1);
    ASSERT_NE(TickUntilSent(form, 100), 0);
    EXPECT_EQ(form->RunStateGauges[5]->BackColor(), kPollTimerYellow);

    form->BatColorStore->SetBackColor(0x00AA00);
    form->PolledModuleAnswered = 1;
    ASSERT_NE(TickUntilSent(form, 100), 0);
    EXPECT_EQ(form->PollIndex, 5);
    EXPECT_EQ(form->RunStateGauges[5]->ForeColor(), kPollTimerGreen);
    EXPECT_EQ(form->RunStateGauges[5]->BackColor(), TColor{0x00AA00});
}

TEST_F(PollWindowTest, AnUnansweredRequestIsGivenUpTheThirtyNinthTickAfterTheSendingTick) {
    TMainForm* form = StartStill();  // the port stays closed: nothing can answer
    StartPolling(form, {0}, 1);
    const int sent = TickUntilSent(form, 100);
    ASSERT_NE(sent, 0);
    EXPECT_EQ(form->RequestBusy, 1);
    EXPECT_EQ(form->PollInProgress, 1);
    form->TsbsQueryInProgress = 1;

    for (int i = 1; i <= 38; ++i) form->PollTick();
    EXPECT_EQ(form->RequestBusy, 1);
    EXPECT_EQ(form->ReplyTimeoutCount, 0u);

    form->PollTick();
    EXPECT_EQ(form->RequestBusy, 0);
    EXPECT_EQ(form->PollInProgress, 0);
    EXPECT_EQ(form->TsbsQueryInProgress, 0);
    EXPECT_EQ(form->ReplyTimeoutTicks, 0);
    EXPECT_EQ(form->ReplyTimeoutCount, 1u);

    // No retry: the next request is the next period's.
    EXPECT_EQ(TickUntilSent(form, 100), 100 - 39);
    EXPECT_EQ(form->PollRequestCount, 2u);
}

// A poll request queued behind another whose verdict the writer awaits goes
// out only once that verdict is given: its wait counts from its write, not
// from the tick that queued it, and is given up the fortieth tick after it.
TEST_F(PollWindowTest, ARequestQueuedBehindAnotherCountsItsWaitFromItsWrite) {
    TMainForm* form = StartStill();
    OpenPortOnPty(form);
    StartPolling(form, {0}, 1);
    // Another request, which nothing answers: the writer holds its verdict
    // until the test lets it go.
    auto verdictFree = std::make_shared<std::atomic<bool>>(false);
    form->Comm1->BeforeVerdict = [verdictFree] { WaitFor([&] { return verdictFree->load(); }, 60s); };
    TComm::WriteTerms terms;
    terms.replyWithin = 1000ms;
    const FrameBytes other = BuildRequest(5, CmdGetVer);
    ASSERT_TRUE(form->Comm1->WriteCommData(other.data(), static_cast<uint16_t>(other.size()), terms));
    form->Comm1->BeforeVerdict = nullptr;
    for (int tick = 0; tick < 1000 && form->PollRequestCount == 0; ++tick) form->PollTick();
    ASSERT_EQ(form->PollRequestCount, 1u);
    const uint64_t request = form->ClockRequestId;

    for (int tick = 0; tick < 100; ++tick) form->PollTick();
    EXPECT_TRUE(form->Comm1->WriteState(request).pending);
    EXPECT_EQ(form->ReplyTimeoutCount, 0u) << "given up before it went out";
    EXPECT_EQ(form->RequestBusy, 1);

    *verdictFree = true;
    AwaitClockRequestWritten(form);
    int ticks = 0;
    while (form->ReplyTimeoutCount == 0 && ticks < 200) {
        form->PollTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 40) << "ticks from its write to its time-out";
}

// Only the answer or the time-out frees the line for the next request: with
// the next poll already due (as after the window was held up), a chunk of
// noise, the first part of the answer or another module's reply sends
// nothing until the request is given up. An answer begun is its module's
// still: the next request waits for its rest.
TEST_F(PollWindowTest, OnlyTheAnswerOrTheTimeOutFreesTheLineForTheNextRequest) {
    const sim::Bytes answer = sim::MakeReply(1, 0x83, 0, sim::Bytes(96));
    const struct {
        const char* what;
        sim::Bytes chunk;
        sim::Bytes rest;  // after the time-out
    } cases[] = {
        {"noise", {0x11, 0x22, 0x33}, {}},
        {"the answer's first part", sim::Bytes(answer.begin(), answer.begin() + 20),
         sim::Bytes(answer.begin() + 20, answer.end())},
        {"another module's answer", sim::MakeReply(5, 0x83, 0, sim::Bytes(96)), {}},
    };
    TMainForm* form = StartStill();
    StartPolling(form, {0}, 1);
    ASSERT_NE(TickUntilSent(form, 100), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t sent = form->PollRequestCount;
        const uint32_t timeOuts = form->ReplyTimeoutCount;
        form->Comm1ReceiveData(c.chunk.data(), static_cast<uint16_t>(c.chunk.size()));
        form->PollDue = 1;
        for (int tick = 1; tick < 39; ++tick) form->PollTick();
        EXPECT_EQ(form->PollRequestCount, sent);
        EXPECT_EQ(form->ReplyTimeoutCount, timeOuts);
        form->PollTick();
        EXPECT_EQ(form->ReplyTimeoutCount, timeOuts + 1);
        if (!c.rest.empty()) {
            EXPECT_EQ(TickUntilSent(form, 10), 0) << "sent into the answer's pause";
            form->Comm1ReceiveData(c.rest.data(), static_cast<uint16_t>(c.rest.size()));
        }
        // The next request goes out at the next tick.
        EXPECT_EQ(TickUntilSent(form, 1), 1);
    }
}

// Ticks that fell due before a request went out and run only after it, as
// they do when the window was held up, are none of its wait; the ticks that
// fell due after it count as usual. Both the poll's time-out and the
// window's "No answer!".
TEST_F(PollWindowTest, TicksThatFellDueBeforeARequestWentOutAreNoneOfItsWait) {
    TMainForm* form = StartStill();
    OpenPortOnPty(form);
    form->PortOpen = 1;
    form->LoggedIn = 1;
    const struct {
        const char* what;
        int ticks;  // of its wait
        std::function<void()> send;
        std::function<bool()> over;
    } cases[] = {
        {"the poll's time-out", 39,
         [&] {
             StartPolling(form, {0}, 1);
             ASSERT_NE(TickUntilSent(form, 100), 0);
         },
         [&] { return form->ReplyTimeoutCount == 1; }},
        {"the window's wait for an answer", 100, [&] { ASSERT_TRUE(form->SendCommand(0, 0x06)); },
         [&] { return form->L_Info->Caption().ends_with("Query version...  No answer!"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t heldUp = CounterNow();
        c.send();
        // A wait counts from when its request went out, which the writer
        // does on its own thread once the line is quiet.
        ASSERT_TRUE(WaitFor([&] { return !form->Comm1->LastQuietWrite().pending; }));
        // No further poll, whatever the ticks make due.
        auto stop = std::move(form->PC_All_Query->OnClick);
        form->PC_All_Query->SetChecked(false);
        form->PC_All_Query->OnClick = std::move(stop);
        for (int tick = 0; tick < 500; ++tick) form->PollTick(heldUp);
        EXPECT_FALSE(c.over());
        for (int tick = 1; tick < c.ticks; ++tick) form->PollTick();
        EXPECT_FALSE(c.over());
        form->PollTick();
        EXPECT_TRUE(c.over());
    }
}

TEST_F(PollWindowTest, APollDueWhileARequestIsOutstandingGoesOutOnceTheLineIsFree) {
    TMainForm* form = StartStill();
    StartPolling(form, {2}, 1);
    for (int i = 0; i < 50; ++i) form->PollTick();
    form->RequestBusy = 1;  // another request of the clock is outstanding
    for (int i = 0; i < 150; ++i) form->PollTick();
    EXPECT_EQ(form->PollRequestCount, 0u);

    form->RequestBusy = 0;
    EXPECT_EQ(TickUntilSent(form, 1), 1);
    // Kept, not repeated: the next one is a whole period after it.
    EXPECT_EQ(TickUntilSent(form, 100), 100);
}

// The modules share the line: a poll due while bytes are on it, or while
// what came is still to be handled, waits; it goes out at the first tick
// that finds the line quiet, and the next a whole period after it.
TEST_F(PollWindowTest, APollDueOnABusyLineGoesOutOnceTheLineIsQuiet) {
    TMainForm* form = StartStill();
    OpenPortOnPty(form);
    StartPolling(form, {0}, 1);
    ASSERT_EQ(TickUntilSent(form, 1000), 100);
    ASSERT_EQ(LineBytes(8), PollRequest(1)) << "out before the line is busy";
    for (int tick = 0; tick < 39; ++tick) form->PollTick();  // given up: nothing answers
    ASSERT_TRUE(BusyLine(form));

    // Due a whole period after the first request: the bytes are in the
    // reader's chunk, or posted and not yet handled.
    for (int tick = 0; tick < 100; ++tick) form->PollTick();
    EXPECT_EQ(form->PollRequestCount, 1u);
    EXPECT_EQ(form->PollDue, 1);

    // Once its pause has passed and the chunk is handled.
    ASSERT_TRUE(QuietLine(form));
    EXPECT_EQ(TickUntilSent(form, 1), 1);
    EXPECT_EQ(TickUntilSent(form, 1000), 100);
}

// The writer gets to a request late, while the clock ticks on: still busy
// with the frame before (judging it while its module's late answer comes),
// or held back by a loaded machine. No tick before the write counts for the
// poll's period: the next request goes out a whole period after it went
// out, not a period after the clock asked for it.
TEST_F(PollWindowTest, ARequestTheWriterGetsToLateCountsItsPeriodFromItsWrite) {
    TMainForm* form = StartStill();
    OpenPortOnPty(form);
    // Shared: a failed assertion leaves the hook to the fixture's stop.
    auto writerFree = std::make_shared<std::atomic<bool>>(false);
    auto taken = std::make_shared<std::atomic<int>>(0);
    form->Comm1->BeforeLineCheck = [writerFree, taken] {
        if (++*taken == 1) WaitFor([&] { return writerFree->load(); });
    };
    StartPolling(form, {0}, 1);
    for (int tick = 0; tick < 1000 && form->PollRequestCount == 0; ++tick) form->PollTick();
    ASSERT_EQ(form->PollRequestCount, 1u);
    ASSERT_TRUE(WaitFor([&] { return taken->load() == 1; })) << "the writer never took the request";
    // Sixty ticks while the writer holds it: the request is not out yet.
    for (int held = 0; held < 60; ++held) form->PollTick();
    ASSERT_TRUE(form->Comm1->LastQuietWrite().pending);
    *writerFree = true;
    ASSERT_TRUE(WaitFor([&] { return !form->Comm1->LastQuietWrite().pending; })) << "never written";
    EXPECT_EQ(LineBytes(8), PollRequest(1));
    EXPECT_EQ(TickUntilSent(form, 1000), 100) << "the period counted from when the clock asked";
}

// A line that stays busy holds a due request as long as a late answer is
// heard out at the most: then the request is given up unsent, the info line
// and the log say so, and the poll asks again when next due.
TEST_F(PollWindowTest, ALineBusyTooLongGivesTheDueRequestUpAndSaysSo) {
    const String busyText = "Query SBS data...  Line busy!";
    TMainForm* form = StartStill();
    OpenPortOnPty(form);
    StartPolling(form, {0}, 1);
    ASSERT_EQ(TickUntilSent(form, 1000), 100);
    ASSERT_EQ(LineBytes(8), PollRequest(1)) << "out before the line is busy";
    for (int tick = 0; tick < 39; ++tick) form->PollTick();
    ASSERT_TRUE(BusyLine(form));

    // Nothing hands the bytes on while the clock ticks.
    const auto busy = std::chrono::steady_clock::now();
    for (int tick = 0; tick < 61; ++tick) form->PollTick();
    ASSERT_EQ(form->PollDue, 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            form->PollTick();
            return form->L_Info->Caption() == "    " + busyText;
        },
        20s, 10ms));
    EXPECT_GE(std::chrono::steady_clock::now() - busy, std::chrono::milliseconds(kLineBusyMostMs));
    EXPECT_EQ(form->L_Info->Color(), kFailureColor);
    EXPECT_EQ(form->PollRequestCount, 1u);
    EXPECT_EQ(form->PollDue, 0);
    EXPECT_TRUE(LastLogLine(form).ends_with(busyText)) << LastLogLine(form);

    ASSERT_TRUE(QuietLine(form));
    EXPECT_NE(TickUntilSent(form, 100), 0);
    EXPECT_EQ(form->PollRequestCount, 2u);
}

// A reply's head the window has held since long before the poll came due:
// the bound counts from the head, once, not again from the request it holds.
// The request goes out at the head's bound, and the head is given up.
TEST_F(PollWindowTest, AHeadHeldSinceLongBeforeTheRequestHoldsItOnlyToTheHeadsBound) {
    TMainForm* form = StartStill();
    OpenPortOnPty(form);
    StartPolling(form, {0}, 1);
    ASSERT_EQ(TickUntilSent(form, 1000), 100);
    ASSERT_EQ(LineBytes(8), PollRequest(1));
    TickUntilAnsweredOrGivenUp(form, 1);
    ASSERT_EQ(form->RequestBusy, 0);
    // Once the writer has judged that request: bytes around it would have it written again.
    ASSERT_TRUE(WaitFor([&] { return form->Comm1->LastQuietWrite().verdict != WriteVerdict::Open; }));
    // Module 5's reading begins, and stops after its head.
    std::vector<uint8_t> data(96, 0x21);
    const FrameBytes reading = BuildFrame(5, 0x83, data);
    ASSERT_EQ(pty_.WriteAll(reading.data(), 10), WaitResult::Ready);
    ASSERT_TRUE(WaitFor([&] {
        ui_.RunUntilIdle();
        return form->Scanner->UnderwayReplyAddress() == 5 && form->Comm1->LineQuiet();
    }));
    const auto headAt = std::chrono::steady_clock::now();
    // The clock comes due four seconds on.
    ASSERT_TRUE(WaitFor([&] { return std::chrono::steady_clock::now() >= headAt + 4s; }, 20s));
    for (int tick = 0; tick < 100 && form->PollDue == 0; ++tick) form->PollTick();
    ASSERT_EQ(form->PollDue, 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            ui_.RunUntilIdle();
            form->PollTick();
            return form->PollDue == 0;
        },
        20s, 10ms));
    EXPECT_LT(std::chrono::steady_clock::now() - headAt, std::chrono::milliseconds(kLineBusyMostMs) + 1500ms)
        << "held a whole bound from the request";
    EXPECT_FALSE(form->Scanner->UnderwayReplyAddress()) << "the head not given up";
    EXPECT_EQ(LineBytes(8), PollRequest(1));
}

// Every request waiting for the busy line is given up with the poll's: the
// cyclic query's and the one-shot query's too. None of them goes out once
// the line falls quiet; the two jobs ask again when next due.
TEST_F(PollWindowTest, ALineBusyTooLongGivesEveryWaitingRequestUp) {
    const String busyText = "Query SBS data...  Line busy!";
    TMainForm* form = StartStill();
    OpenPortOnPty(form);
    StartPolling(form, {0}, 1);
    StartCyclicQuery(form, "5");
    // Both jobs ask once and are given up: nothing answers.
    TickUntilAnsweredOrGivenUp(form, 2);
    ASSERT_EQ(form->PollRequestCount, 2u);
    ASSERT_EQ(form->RequestBusy, 0);
    const std::vector<uint8_t> asked = LineBytes(16);
    ASSERT_EQ(asked.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(asked.begin(), asked.begin() + 8), PollRequest(1));
    EXPECT_EQ(std::vector<uint8_t>(asked.begin() + 8, asked.end()), PollRequest(5)) << "the cyclic query";

    ASSERT_TRUE(BusyLine(form));
    // Nothing hands the bytes on while the clock ticks: the one-shot query
    // and both jobs come due and wait.
    form->PortOpen = 1;
    form->TSBS_OnceQueryClick(form->TSBS_OnceQuery);
    for (int tick = 0; tick < 200 && !(form->PollDue && form->QueryDue); ++tick) form->PollTick();
    ASSERT_EQ(form->PollDue, 1);
    ASSERT_EQ(form->QueryDue, 1);
    ASSERT_EQ(form->TsbsOnceRequest, 1);
    // The first tick a little past the longest a line may be busy gives up.
    const auto busy = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor(
        [&] {
            return std::chrono::steady_clock::now() - busy >= std::chrono::milliseconds(kLineBusyMostMs + 20);
        },
        20s));
    form->PollTick();
    EXPECT_TRUE(LastLogLine(form).ends_with(busyText)) << LastLogLine(form);

    ASSERT_TRUE(QuietLine(form));
    form->PollTick();
    EXPECT_EQ(LineBytes(8), std::vector<uint8_t>{}) << "a request given up went out";

    TickUntilAnsweredOrGivenUp(form, 4);
    EXPECT_EQ(form->PollRequestCount, 4u);
    const std::vector<uint8_t> again = LineBytes(16);
    ASSERT_EQ(again.size(), 16u) << "the one-shot query is never asked again";
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.begin() + 8), PollRequest(1));
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + 8, again.end()), PollRequest(5));
}

// Ticks the window was held back from run as one run: however many seconds
// they counted, they make the poll due once. It goes out with them, or at
// the first tick the line is free, and the next a whole period after it.
TEST_F(PollWindowTest, TicksHeldBackMakeThePollDueOnceAndTheNextAWholePeriodAfterIt) {
    const struct {
        int period;
        bool busy;      // held right after a request went out, not after its time-out
        uint32_t held;  // ticks in the run
        int next;       // ticks after the run to the next request; 0 when the run sent it
        int following;  // ticks from that request to the one after
    } cases[] = {
        {1, false, 50, 11, 100},   // no whole period held: the usual next second
        {1, false, 70, 0, 100},    //
        {1, false, 250, 0, 100},   //
        {2, false, 120, 41, 200},  //
        {2, false, 250, 0, 200},   //
        {1, true, 250, 1, 100},    // the time-out passed in the hold: the next tick sends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.period << " s, " << c.held << " ticks held"
                                          << (c.busy ? " with a request out" : ""));
        TMainForm* form = StartStill();  // the port stays closed: nothing answers
        StartPolling(form, {0, 1}, c.period);
        ASSERT_EQ(TickUntilSent(form, 1000), 100);
        if (!c.busy)
            for (int tick = 0; tick < 39; ++tick) form->PollTick();
        ASSERT_EQ(form->RequestBusy, c.busy ? 1 : 0);
        const uint32_t sent = form->PollRequestCount;
        const int64_t now = CounterNow();
        form->PollTick(TickRun{now, now, c.held});
        EXPECT_EQ(form->PollRequestCount - sent, c.next == 0 ? 1u : 0u);
        if (c.next != 0) {
            EXPECT_EQ(TickUntilSent(form, 1000), c.next);
        }
        EXPECT_EQ(form->PollRequestCount - sent, 1u);
        for (int tick = 0; tick < 39; ++tick) form->PollTick();
        EXPECT_EQ(TickUntilSent(form, 1000), c.following - 39);
        delete form_;
        form_ = nullptr;
    }
}

// The held ticks come in several runs when something joins the queue
// between them (a received chunk), or when the window took the first run
// before its thread was held inside an X call. Those that fell due before
// the request the hold made due went out are none of its next period: the
// poll is due once, and the next request goes out a whole period after it.
TEST_F(PollWindowTest, TicksHeldBackInSeveralRunsMakeThePollDueOnceAndTheNextAWholePeriodAfterIt) {
    const std::vector<std::vector<uint32_t>> cases = {{250, 150}, {120, 1, 120}, {30, 250}, {60, 60}};
    for (const std::vector<uint32_t>& runs : cases) {
        SCOPED_TRACE(::testing::PrintToString(runs) + " ticks held");
        TMainForm* form = StartStill();  // the port stays closed: nothing answers
        StartPolling(form, {0, 1}, 1);
        ASSERT_EQ(TickUntilSent(form, 1000), 100);
        for (int tick = 0; tick < 39; ++tick) form->PollTick();  // given up: the line is free
        const uint32_t sent = form->PollRequestCount;
        const int64_t heldUp = CounterNow();
        for (const uint32_t run : runs) form->PollTick(TickRun{heldUp, heldUp, run});
        EXPECT_EQ(form->PollRequestCount - sent, 1u);
        for (int tick = 0; tick < 39; ++tick) form->PollTick();
        EXPECT_EQ(TickUntilSent(form, 1000), 100 - 39);
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(PollWindowTest, WithNoModuleSelectedNothingIsSentAndNothingIsLeftOutstanding) {
    TMainForm* form = StartStill();
    OpenPortOnPty(form);
    StartPolling(form, {}, 1);
    form->ParaRecord.ModuleSelected[5] = 2;  // checked on screen, but only 1 is polled
    for (int i = 0; i < 350; ++i) form->PollTick();

    EXPECT_EQ(form->PollRequestCount, 0u);
    EXPECT_EQ(form->RequestBusy, 0);
    EXPECT_EQ(form->PollInProgress, 0);
    EXPECT_EQ(form->ReplyTimeoutTicks, 0);
    EXPECT_EQ(form->ReplyTimeoutCount, 0u);
    EXPECT_EQ(LastCommand, 0);
    EXPECT_TRUE(LineBytes(1).empty());
}

TEST_F(PollWindowTest, TheSixtyFourthSlotIsAddressedAsModuleSixtyFour) {
    TMainForm* form = StartStill();
    OpenPortOnPty(form);
    StartPolling(form, {63}, 1);
    ASSERT_NE(TickUntilSent(form, 100), 0);
    EXPECT_EQ(form->PollIndex, 63);
    EXPECT_EQ(LastCommand, 0x03);
    EXPECT_EQ(std::vector<uint8_t>(form->TxFrame.begin(), form->TxFrame.begin() + 8), PollRequest(64));
    EXPECT_EQ(LineBytes(8), PollRequest(64));
    // The reply check compares module 64's answer with the reported index;
    // the box keeps showing what it showed.
    EXPECT_EQ(form->ModuleIndex(), 64);
    EXPECT_EQ(form->CB_ModuleAddr->Text(), "0");
}

TEST_F(PollWindowTest, ThePeriodEditPresetsTheFirstPoll) {
    struct Case {
        const char* text;
        int period;
        int firstTick;
        int secondTick;
    };
    const Case cases[] = {
        {"3", 3, 100, 400},        // the saved period shown: due at the next second
        {"1", 3, 200, 500},        //
        {"0", 3, 300, 600},        //
        {"-4", 3, 300, 600},       // below nothing counts as nothing
        {"", 3, 100, 400},         // no whole number: the saved period
        {"2.5", 3, 100, 400},      //
        {"abc", 3, 100, 400},      //
        {"300", 300, 100, 30100},  // periods past 255 s still fall due
    };
    for (const Case& c : cases) {
        TMainForm* form = StartStill();
        StartPolling(form, {1}, c.period, c.text);
        const int first = TickUntilSent(form, 1000);
        const int second = first + TickUntilSent(form, 40000);
        EXPECT_EQ(first, c.firstTick) << '"' << c.text << '"';
        EXPECT_EQ(second, c.secondTick) << '"' << c.text << '"';
        delete form_;
        form_ = nullptr;
    }
}

// A damaged record may hold any period: the longest falls due at the next
// second as any other, and its count goes on from there without running over.
TEST_F(PollWindowTest, ThePeriodEditPresetsTheFirstPollOfTheLongestPeriodARecordHolds) {
    constexpr int32_t kLongest = std::numeric_limits<int32_t>::max();
    TMainForm* form = StartStill();
    StartPolling(form, {1}, kLongest);
    form->ParaRecord.SinglePeriodSec = kLongest;
    form->TSBS_Cyc->SetText(IntToStr(kLongest));
    form->TsbsStartPending = 1;
    EXPECT_EQ(TickUntilSent(form, 1000), 100);
    EXPECT_EQ(TickUntilSent(form, 1000), 0);
    EXPECT_EQ(form->PollSeconds, 10);
    EXPECT_EQ(form->QuerySeconds, 10);
}

TEST_F(PollWindowTest, SelectedNeighboursWrapAroundTheRing) {
    struct Case {
        std::initializer_list<int> selected;
        int from;
        int prev;
        int next;
    };
    const Case cases[] = {
        {{3, 7}, 3, 7, 7}, {{3, 7}, 7, 3, 3},    {{3, 7}, 5, 3, 7}, {{3, 7}, 63, 7, 3}, {{3, 7}, 0, 7, 3},
        {{5}, 5, 5, 5},    {{0, 63}, 0, 63, 63}, {{}, 9, -1, -1},   {{3, 7}, -1, 7, 3},
    };
    TMainForm* form = StartStill();
    for (const Case& c : cases) {
        form->ParaRecord = PollingRecord{};
        for (int slot : c.selected) form->ParaRecord.ModuleSelected[slot] = 1;
        form->ParaRecord.ModuleSelected[10] = 2;  // not 1: never a neighbour
        EXPECT_EQ(form->PrevSelectedModule(c.from), c.prev) << "from " << c.from;
        EXPECT_EQ(form->NextSelectedModule(c.from), c.next) << "from " << c.from;
    }
}

// ---- the real timer ----

// Runs the window's loop for `wait`, as the program's loop would.
template <class Until>
bool RunLoopUntil(TUiDriver& ui, Until until, std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
        ui.RunUntilIdle();
        if (until()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return until();
}

TEST_F(PollWindowTest, TheRealClockTicksAboutAHundredTimesASecond) {
    TMainForm* form = Start();
    SupplyControls(form);
    ASSERT_NE(form->PollTimerId, 0u);

    // The reply time-out counts ticks: 40 from 1 to its give-up.
    constexpr int kRounds = 3;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 1; round <= kRounds; ++round) {
        form->ReplyTimeoutTicks = 1;
        ASSERT_TRUE(RunLoopUntil(
            ui_, [&] { return form->ReplyTimeoutCount == static_cast<uint32_t>(round); }, 3000ms));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ticksPerSecond = kRounds * 40 / seconds;
    std::cout << "poll clock: " << ticksPerSecond << " ticks/s\n";
    EXPECT_GT(ticksPerSecond, 85.0);
    EXPECT_LT(ticksPerSecond, 115.0);
}

TEST_F(PollWindowTest, KillingTheTimerLeavesNoTickBehind) {
    TMainForm* form = Start();
    SupplyControls(form);
    const size_t boxes = ui_.Boxes().size();
    form->ReplyTimeoutTicks = 1;
    std::this_thread::sleep_for(50ms);  // ticks fall due and wait in the queue

    bool canClose = false;
    form->FormCloseQuery(form, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(form->PollTimerId, 0u);
    EXPECT_FALSE(RunLoopUntil(
        ui_, [&] { return form->ReplyTimeoutTicks != 1; }, 150ms));
    EXPECT_EQ(ui_.Boxes().size(), boxes);
}

// ---- the polling record's file ----

TEST_F(PollWindowTest, ThePollingRecordIs264LittleEndianBytesAndReadsBack) {
    TMainForm* form = StartStill();
    PollingRecord record;
    record.ModuleSelected[0] = 1;
    record.ModuleSelected[1] = 0x01020304;
    record.ModuleSelected[63] = -1;
    record.MultiPeriodSec = 300;
    record.SinglePeriodSec = -2;
    form->ParaRecord = record;
    ASSERT_TRUE(form->WriteParaRecord());

    const std::vector<uint8_t> bytes = ReadFileBytes("ParaRecord.dat");
    ASSERT_EQ(bytes.size(), 264u);
    const auto at = [&](size_t offset) {
        return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + 4);
    };
    EXPECT_EQ(at(0), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(at(4), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(at(252), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(at(256), (std::vector<uint8_t>{0x2C, 0x01, 0x00, 0x00}));
    EXPECT_EQ(at(260), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));

    form->ParaRecord = PollingRecord{};
    ASSERT_TRUE(form->ReadParaRecord());
    EXPECT_EQ(form->ParaRecord.ModuleSelected, record.ModuleSelected);
    EXPECT_EQ(form->ParaRecord.MultiPeriodSec, 300);
    EXPECT_EQ(form->ParaRecord.SinglePeriodSec, -2);
}

TEST_F(PollWindowTest, AShortPollingRecordFillsOnlyTheFrontOfTheRecord) {
    TMainForm* form = StartStill();
    const uint8_t shortFile[] = {0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x07, 0x00};
    WriteFileBytes("ParaRecord.dat", shortFile, sizeof shortFile);
    form->ParaRecord = PollingRecord{};
    form->ParaRecord.ModuleSelected[2] = 0x11223344;
    form->ParaRecord.ModuleSelected[3] = 1;
    form->ParaRecord.MultiPeriodSec = 5;
    const size_t boxes = ui_.Boxes().size();

    EXPECT_TRUE(form->ReadParaRecord());
    EXPECT_EQ(form->ParaRecord.ModuleSelected[0], 1);
    EXPECT_EQ(form->ParaRecord.ModuleSelected[1], 2);
    EXPECT_EQ(form->ParaRecord.ModuleSelected[2], 0x11220007) << "only its two bytes in the file";
    EXPECT_EQ(form->ParaRecord.ModuleSelected[3], 1);
    EXPECT_EQ(form->ParaRecord.MultiPeriodSec, 5);
    EXPECT_EQ(ui_.Boxes().size(), boxes);
}

// A record file longer than its record, even a huge sparse one, is read for
// its record and replaced by the record whole: the start and every Confirm
// save the set-up.
TEST_F(PollWindowTest, APollingRecordFileLongerThanItsRecordIsReadAndReplacedWhole) {
    const struct {
        const char* name;
        uintmax_t size;
    } cases[] = {{"5 KiB", uintmax_t{5} << 10}, {"4 GiB, sparse", uintmax_t{4} << 30}};
    TMainForm* form = StartStill();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PollingRecord saved;
        saved.ModuleSelected[2] = 1;
        saved.MultiPeriodSec = 7;
        saved.SinglePeriodSec = 3;
        form->ParaRecord = saved;
        ASSERT_TRUE(form->WriteParaRecord());
        std::filesystem::resize_file("ParaRecord.dat", c.size);
        const size_t boxes = ui_.Boxes().size();

        form->ParaRecord = PollingRecord{};
        ASSERT_TRUE(form->ReadParaRecord());
        EXPECT_EQ(form->ParaRecord.ModuleSelected, saved.ModuleSelected);
        EXPECT_EQ(form->ParaRecord.MultiPeriodSec, 7);
        EXPECT_EQ(form->ParaRecord.SinglePeriodSec, 3);

        form->ParaRecord.ModuleSelected[5] = 1;
        EXPECT_TRUE(form->WriteParaRecord());
        EXPECT_EQ(ui_.Boxes().size(), boxes) << ui_.Boxes().back().text;
        EXPECT_EQ(std::filesystem::file_size("ParaRecord.dat"), 264u);
        form->ParaRecord = PollingRecord{};
        ASSERT_TRUE(form->ReadParaRecord());
        EXPECT_EQ(form->ParaRecord.ModuleSelected[2], 1);
        EXPECT_EQ(form->ParaRecord.ModuleSelected[5], 1);
        EXPECT_EQ(form->ParaRecord.MultiPeriodSec, 7);
    }
}

TEST_F(PollWindowTest, AMissingPollingRecordIsMadeEmptyAndTheUserTold) {
    struct Case {
        bool write;
        const char* message;
        size_t sizeAfter;
    };
    const Case cases[] = {{false, "No paraRecord.dat for read！", 0},
                          {true, "No paraRecord.dat for write!", 264}};
    TMainForm* form = StartStill();
    for (const Case& c : cases) {
        std::filesystem::remove("ParaRecord.dat");
        form->ParaRecord = PollingRecord{};
        form->ParaRecord.MultiPeriodSec = 9;
        const bool done = c.write ? form->WriteParaRecord() : form->ReadParaRecord();

        EXPECT_EQ(done, c.write);
        ASSERT_FALSE(ui_.Boxes().empty());
        EXPECT_EQ(ui_.Boxes().back().text, c.message);
        EXPECT_EQ(std::filesystem::file_size("ParaRecord.dat"), c.sizeAfter);
        EXPECT_EQ(form->ParaRecord.MultiPeriodSec, 9);
    }
}

TEST_F(PollWindowTest, APollingRecordThatCannotBeWrittenIsNamedInABox) {
    TMainForm* form = StartStill();
    std::filesystem::remove("ParaRecord.dat");
    std::filesystem::create_directory("ParaRecord.dat");
    EXPECT_FALSE(form->WriteParaRecord());
    ASSERT_FALSE(ui_.Boxes().empty());
    EXPECT_EQ(ui_.Boxes().back().text, "ParaRecord.dat cannot be written!");
}

}  // namespace
}  // namespace tarvel::testing
