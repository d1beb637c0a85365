// The poll's requests to a module that answers slowly, on a half-duplex
// line at 9600 baud with the clock on its own thread: the answer begins
// 60-130 ms after the request and then stalls, after its first byte or
// after its tenth, for longer than the pause that ends a chunk. Its head
// has come, so the request came through: it is never written again (on
// one pair that write would spoil the answer), and the answer is stored.

#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "tests/app/LineTrace.h"
#include "tests/app/ParallelPollFixture.h"

namespace tarvel::testing {
namespace {

using namespace std::chrono_literals;

struct SlowAnswer {
    const char* name;
    const char* stall;  // a fault of module 2's replies
};

void PrintTo(const SlowAnswer& c, std::ostream* os) { *os << c.name; }

class SlowAnswerTest : public ParallelPollTest, public ::testing::WithParamInterface<SlowAnswer> {
protected:
    std::vector<uint8_t> ModuleAddresses() const override { return {1, 2}; }
    uint32_t Baud() const override { return 9600; }
    bool HalfDuplex() const override { return true; }
    void WatchLine(sim::SimLink& link) override { trace_.Watch(link); }

    LineTrace trace_;
};

TEST_P(SlowAnswerTest, IsWrittenOnceAndItsReadingStored) {
    AddFault("late:module=2,times=0,ms=60,upto=130");
    AddFault(GetParam().stall);
    TMainForm* form = StartPolling({1, 2});
    std::set<uint64_t> written;
    std::atomic<int> again{0};
    form->Comm1->BeforeWrite = [&] {
        if (!written.insert(form->Comm1->LastWriteId()).second) ++again;
    };
    // The answer ends inside the wait: a far end whose thread runs late has
    // sent it whole before the writer judges what came.
    form->Comm1->BeforeVerdict = trace_.HoldUntilAnswered(*form->Comm1, true);
    // The writer stops before the state its hook holds goes.
    struct StopsWriter {
        TComm* comm;
        ~StopsWriter() { comm->StopComm(); }
    } const stops{form->Comm1.get()};
    form->StartPollTimer();
    ASSERT_NE(form->PollTimerId, 0u);
    EXPECT_TRUE(WaitUntil([&] { return form->PollRequestCount >= 6; }, 60s)) << "the requests stopped";
    ui_.Click(form->PC_All_Query);
    // Its last answer comes whole, or is said.
    EXPECT_TRUE(WaitUntil([&] { return trace_.QuietFor(1500ms) && form->Comm1->LineQuiet(); }, 20s));
    ui_.RunUntilIdle();

    LineTrace::Figures line = trace_.Tally(1000ms);
    ASSERT_GT(line.asked[2], 0);
    std::map<int, int> stored;
    for (const std::string& serial : StoredRows()) ++stored[std::atoi(serial.c_str())];
    std::cout << LineTrace::Describe(line, stored, LogLinesWith("Failed!")) << "[  figures ] " << again
              << " written again\n";
    EXPECT_EQ(again.load(), 0) << "a request written again";
    EXPECT_EQ(line.intoReplies, 0);
    // The far end sent each reading it was asked for, whole or in pieces.
    EXPECT_EQ(stored[2], line.asked[2]) << "a reading of module 2 not stored";
    EXPECT_EQ(stored[1], line.asked[1]);
    EXPECT_EQ(LogLinesWith("met a reply"), 0);
    EXPECT_EQ(LogLinesWith("not asked"), 0);
    EXPECT_EQ(LogLinesWith("module 2: reply"), 0);
    if (HasFailure()) std::cout << trace_.Timeline();
}

// The first byte alone, then the rest after 250 ms; ten bytes, then the
// rest after a second.
INSTANTIATE_TEST_SUITE_P(
    Stalls, SlowAnswerTest,
    ::testing::Values(SlowAnswer{"AfterItsFirstByte", "split:module=2,times=0,at=1,ms=250"},
                      SlowAnswer{"AfterItsTenthByte", "pause:module=2,times=0,at=10,ms=1000"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvel::testing
