// Bytes that make no frame on the poll's line are said as the reading of the
// module they may have come from, once, and never name a module that lost
// nothing.

#include <chrono>

#include "tests/app/LinkFixture.h"
#include "tests/app/ParallelPollFixture.h"

namespace tarvel::testing {
namespace {

class SpoiledReadingTest : public ParallelPollTest {
protected:
    std::vector<uint8_t> ModuleAddresses() const override { return {2, 3}; }
};

// Module 3 is switched off and given up. Noise comes where module 2's
// reading is due, around its request's write: the request met it, goes out
// again and module 2 answers. The noise was no reading of module 2's; it
// can only be the late reading of module 3, said once when module 3 is
// asked again.
TEST_F(SpoiledReadingTest, NoiseARequestMetIsNotItsModulesReading) {
    AddFault("silent:module=3,times=0");
    TMainForm* form = StartPolling({2, 3});
    PollSteps(2, [](int module) { return module != 3; });
    ASSERT_TRUE(form->ReadingOwed(2));

    AddFault("silent:module=2,times=1");
    const uint64_t skipped = form->Scanner->SkippedBytes();
    SendBeforeVerdicts(*form->Comm1, Bytes(6, 0xFF), 1);
    ASSERT_TRUE(WaitUntil([&] {
        form->PollTick();
        return form->PollInProgress != 0;
    }));
    form->Comm1->BeforeVerdict = nullptr;
    ASSERT_EQ(form->PollIndex, 1);
    const uint64_t request = form->ClockRequestId;
    ASSERT_TRUE(WaitUntil([&] { return form->Scanner->SkippedBytes() >= skipped + 5; }));
    // Written again once its wait is over; module 2 answers that.
    ASSERT_TRUE(
        WaitUntil([&] { return form->PollInProgress == 0 && form->Comm1->WriteState(request).repeated; }));
    ASSERT_TRUE(WaitUntil([&] { return StoredRows().size() == 2; }));
    // Both asked again.
    PollSteps(2, [](int module) { return module != 3; });

    EXPECT_EQ(LogLinesWith("Query SBS data...  Failed! (module 3: reply spoiled on the line)"), 1);
    EXPECT_EQ(LogLinesWith("module 2: "), 0) << "module 2 lost nothing";
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"2", "2", "2"}));
}

}  // namespace
}  // namespace tarvel::testing
