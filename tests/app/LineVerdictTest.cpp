// The window's waits read the writer's verdict on a request's write: a
// request that met a reply and goes out again is not yet without an answer,
// and one given up is said once, naming its module.

#include <atomic>
#include <chrono>

#include "tests/WaitFor.h"
#include "tests/app/LinkFixture.h"

namespace tarvel::testing {
namespace {

using namespace std::chrono_literals;

class LineVerdictTest : public LinkTest {
protected:
    // The frames the module heard with command `code`.
    int Heard(uint8_t code) {
        int heard = 0;
        for (const Bytes& request : Module().Requests())
            heard += request.size() > frame::kCommand && request[frame::kCommand] == code;
        return heard;
    }
};

// Noise meets the version query's write, and another module's text begins
// and stalls after its head: the line is not free to judge the write until
// that text ends, long after the query's second is over. Until the verdict
// the query is not without an answer; it met a reply, goes out again and is
// answered.
TEST_F(LineVerdictTest, ARequestWhoseWriteIsStillJudgedIsNotYetWithoutAnAnswer) {
    StartLinked();
    OpenLoggedIn();
    AddFault("silent:cmd=0x06,times=1");
    const Bytes text = sim::Simulator::DeviceTextFrame(5, std::string(40, 'T'));
    const Bytes head(text.begin(), text.begin() + 12);
    const Bytes rest(text.begin() + 12, text.end());
    std::atomic<bool> met{false};
    form_->Comm1->BeforeWrite = [&] {
        if (met.exchange(true)) return;
        Link().Send(Joined({Bytes(6, 0xFF), head}));
        WaitFor([&] { return form_->Comm1->Undelivered() > 0; });
    };
    ASSERT_TRUE(form_->SendCommand(kModuleAddress, CmdGetVer));
    const uint64_t id = form_->Comm1->LastWriteId();
    // Past its second, the text's head held and every byte handed on.
    ASSERT_TRUE(WaitUntil([&] {
        return form_->AwaitedTicks >= 110 && form_->Comm1->Undelivered() == 0 &&
               form_->Comm1->WriteState(id).judging;
    }));
    EXPECT_EQ(LogLinesWith("No answer!"), 0) << "said while its write was judged";
    Link().Send(rest);
    ASSERT_TRUE(Reported("Query version...  Succeed!"));
    EXPECT_EQ(LogLinesWith("No answer!"), 0);
    EXPECT_EQ(Heard(CmdGetVer), 2);
    EXPECT_TRUE(form_->Comm1->WriteState(id).repeated);
}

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
// queued its next request: a loss of the clock's is said by the clock (as
// the reading spoiled), never as a request of the user's.
TEST_F(LineVerdictTest, TheVerdictOnTheClocksRequestBeforeTheOneOutIsTheClocks) {
    StartLinked();
    OpenLoggedIn();
    AddFault("silent:cmd=0x03");
    form_->SendPollQuery(1);
    const uint64_t before = form_->ClockRequestId;
    form_->SendPollQuery(1);
    ASSERT_NE(form_->ClockRequestId, before);
    const FrameBytes request = BuildRequest(1, CmdQuerySbs);
    form_->RequestLost(before, request);
    EXPECT_EQ(LogLinesWith("met a reply"), 0);
    // A request of the user's is said.
    form_->RequestLost(form_->ClockRequestId + 1, request);
    EXPECT_EQ(LogLinesWith("Query SBS data...  Failed! (module 1: met a reply on the line)"), 1);
}

}  // namespace
}  // namespace tarvel::testing
