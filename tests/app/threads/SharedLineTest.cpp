// The poll's requests on a line the modules share, at 9600 baud on one
// pair of wires: a request the tool wrote while a reply was on the line
// would be lost and spoil that reply. A module answering late keeps the
// line busy past the time the next request falls due; the clock runs on
// its own thread and the reader hands on what came, as in the tool.

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "tests/app/LineTrace.h"
#include "tests/app/ParallelPollFixture.h"

namespace tarvel::testing {
namespace {

using namespace std::chrono_literals;

struct SharedLineCase {
    const char* name;
    const char* fault;
    std::vector<int> modules;  // polled, or the one queried by "Automatic Query"
    bool cyclicQuery;
};

void PrintTo(const SharedLineCase& c, std::ostream* os) { *os << c.name; }

class SharedLineTest : public ParallelPollTest, public ::testing::WithParamInterface<SharedLineCase> {
protected:
    std::vector<uint8_t> ModuleAddresses() const override { return {1, 2, 3, 4}; }
    uint32_t Baud() const override { return 9600; }
    bool HalfDuplex() const override { return true; }
    void WatchLine(sim::SimLink& link) override { trace_.Watch(link); }

    // Per module, the readings in the table the job stores into.
    std::map<int, int> StoredPerModule(ReadingTable table) {
        std::map<int, int> stored;
        for (const std::string& serial : StoredRows(table)) ++stored[std::atoi(serial.c_str())];
        return stored;
    }

    LineTrace trace_;
};

TEST_P(SharedLineTest, NoRequestMeetsAReplyAndEveryReadingIsStoredOnce) {
    const SharedLineCase& c = GetParam();
    AddFault(c.fault);
    TMainForm* form = c.cyclicQuery ? StartConfirmed(c.modules) : StartPolling(c.modules);
    TTeCheckBox* job = c.cyclicQuery ? form->TSBS_CycQuery : form->PC_All_Query;
    if (c.cyclicQuery) {
        form->PC_All->SetActivePage(form->TS_TSBS);
        ui_.Click(job);
    }
    // When the tool decided each request: the far end's real delay counts
    // from there, however late its own thread reads the request.
    LineTrace::Decisions decided;
    uint32_t counted = 0;
    const auto noteDecisions = [&] {
        if (form->PollRequestCount == counted + 1)
            decided[static_cast<int>(form->PollRequestCount)] =
                c.cyclicQuery ? form->QueryPeriodFrom : form->PollPeriodFrom;
        counted = form->PollRequestCount;
    };
    form->StartPollTimer();
    ASSERT_NE(form->PollTimerId, 0u);
    // Three times round four modules, or eight requests to one.
    const uint32_t requests = c.modules.size() == 1 ? 8 : 12;
    ASSERT_TRUE(WaitUntil(
        [&] {
            noteDecisions();
            return form->PollRequestCount >= requests;
        },
        60s))
        << "the requests stopped";
    ui_.Click(job);
    // The last reply is out once the line has rested longer than the late one takes.
    ASSERT_TRUE(WaitUntil([&] { return trace_.QuietFor(1500ms) && form->Comm1->LineQuiet(); }, 20s));
    ui_.RunUntilIdle();
    noteDecisions();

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
    EXPECT_LE(lost, line.pastNextRequest) << "readings lost";
    EXPECT_EQ(said, lost) << "each reading not stored is said";
    // A request lost in a reply costs its own time-out and that reply's.
    EXPECT_LE(form->ReplyTimeoutCount, static_cast<uint32_t>(line.pastNextRequest + 2 * line.intoReplies))
        << "every late reading takes its time-out back";
    // Two requests of one job are a period apart as the tool decides them.
    EXPECT_GE(LineTrace::LeastGap(decided), 990ms);
    if (HasFailure()) std::cout << trace_.Timeline();
}

// A reply takes about 110 ms at 9600 baud: one 900 or 950 ms late is still
// on the line when the next request falls due; one 830 ms late ends 50 to
// 60 ms before it, inside the pause that ends a reply for the reader. A
// module that pauses 0.95 to 1.1 s after the 10th byte of its reply has the
// line through the pause, and more than a second may pass between the
// chunks of that reply.
INSTANTIATE_TEST_SUITE_P(
    Late, SharedLineTest,
    ::testing::Values(
        SharedLineCase{"OneOfFour900ms", "late:module=2,times=0,ms=900", {1, 2, 3, 4}, false},
        SharedLineCase{"PollOfOne950ms", "late:module=1,times=0,ms=950", {1}, false},
        SharedLineCase{"CyclicQuery950ms", "late:module=1,times=0,ms=950", {1}, true},
        SharedLineCase{"PollOfOneEndingJustBeforeTheNext", "late:module=1,times=1,ms=830", {1}, false},
        SharedLineCase{"CyclicQueryEndingJustBeforeTheNext", "late:module=1,times=1,ms=830", {1}, true},
        SharedLineCase{"OneOfFourPausingInItsReply",
                       "pause:module=2,times=0,at=10,ms=950,upto=1100",
                       {1, 2, 3, 4},
                       false},
        SharedLineCase{
            "CyclicQueryPausingInItsReply", "pause:module=1,times=0,at=10,ms=950,upto=1100", {1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvel::testing
