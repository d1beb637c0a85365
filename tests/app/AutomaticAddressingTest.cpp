// Automatic addressing against simulated modules on one line: the probes of
// every address, the check boxes of the modules found, the count, and the
// refusals.

#include <atomic>
#include <memory>
#include <string>

#include "platform/system/RecordFile.h"
#include "tests/app/SharedLineRunFixture.h"

namespace tarvel::testing {
namespace {

// How long the run waits for each module's acknowledgement.
constexpr uint32_t kProbeWaitMs = 300;

constexpr const char* kQuestion =
    "Automatic addressing needs about 30 s, before prompts to complete, please wait!";

class AutomaticAddressingTest : public ParallelRunTest {
protected:
    // Apart, side by side, and the last address; module 3 refuses the login.
    std::vector<uint8_t> ModuleAddresses() const override { return {3, 17, 40, 41, 64}; }

    std::vector<String> Lines(TMemo* memo) {
        std::vector<String> lines;
        for (int i = 0; i < memo->Lines()->Count(); ++i) lines.push_back(memo->Lines()->Get(i));
        return lines;
    }
};

TEST_F(AutomaticAddressingTest, ProbesEveryAddressAndTicksTheModulesThatAcknowledge) {
    TMainForm* form = StartParallel();
    const int addressBox = form->ModuleIndex();
    // An earlier selection, saved and on the tab: the run clears the tab and
    // the record in memory, not the file.
    SaveSelection({1, 5});
    for (int module : {1, 5}) form->ModuleChecks[module - 1]->SetChecked(true);
    std::vector<uint8_t> savedFile(264);
    ASSERT_EQ(ReadFileAt("ParaRecord.dat", 0, savedFile.data(), savedFile.size()), 264);
    AddFault("status:cmd=0x01,status=7");  // the first login answered, module 3's
    // The pause counts from the probe: an answer inside it that reaches the
    // window only after the reader's end-of-chunk gap still counts.
    CommTimeouts slowGap;
    slowGap.readInterval = 250;
    form->Comm1->SetTimeouts(slowGap);
    AddFault("late:module=40,ms=150");
    // One that comes well after the pause is no answer to its probe, but it
    // is module 17's acknowledgement all the same, heard in the next wait.
    AddFault("late:module=17,ms=450");

    ui_.AnswerNextBox(mrYes);
    ui_.AnswerNextBox(mrOk);
    ui_.Click(form, "TeButton3");

    const std::vector<String> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], kQuestion);
    EXPECT_EQ(boxes[1], " battery quantity is  4PCS ，Please make sure the battery number!");
    EXPECT_EQ(form->ModulesAddressed, 4);
    EXPECT_EQ(TickedModules(), (std::vector<int>{17, 40, 41, 64}));
    for (int32_t flag : form->ParaRecord.ModuleSelected) EXPECT_EQ(flag, 0);
    std::vector<uint8_t> fileAfter(264);
    ASSERT_EQ(ReadFileAt("ParaRecord.dat", 0, fileAfter.data(), fileAfter.size()), 264);
    EXPECT_EQ(fileAfter, savedFile);

    // One plain login to each address, in order, and nothing else.
    const std::vector<Bytes> requests = Module().Requests();
    ASSERT_EQ(requests.size(), 64u);
    for (uint8_t n = 1; n <= 64; ++n)
        EXPECT_EQ(requests[n - 1], (Bytes{n, 0x00, 0x04, 0x01, 0x01, 0x55, 0xAA, 0x05}))
            << "probe " << int(n);

    // Each probe's line names the module that answered that probe.
    std::vector<String> sent{"M_send"}, received{"M_Receive"};
    for (int n = 1; n <= 64; ++n) {
        sent.insert(sent.end(), {IntToStr(n), "OK"});
        const bool found = n == 40 || n == 41 || n == 64;
        received.push_back(found ? IntToStr(n) : String("NO"));
    }
    EXPECT_EQ(Lines(form->M_send), sent);
    EXPECT_EQ(Lines(form->M_Receive), received);
    // The user's module address and no request outstanding.
    EXPECT_EQ(form->ModuleIndex(), addressBox);
    EXPECT_EQ(LastCommand, 0);
}

TEST_F(AutomaticAddressingTest, AnsweringNoSendsNothingAndKeepsTheTicks) {
    TMainForm* form = StartParallel();
    form->ModulesAddressed = 5;
    form->RxChunkCount = 7;
    form->ModuleChecks[1]->SetChecked(true);

    ui_.AnswerNextBox(mrNo);
    ui_.Click(form, "TeButton3");

    ASSERT_EQ(BoxTexts(), (std::vector<String>{kQuestion}));
    EXPECT_TRUE(Module().Requests().empty());
    EXPECT_EQ(TickedModules(), (std::vector<int>{2}));
    EXPECT_EQ(form->M_send->Lines()->Count(), 1);
    // The counts start afresh with the press, whatever the answer.
    EXPECT_EQ(form->ModulesAddressed, 0);
    EXPECT_EQ(form->RxChunkCount, 0);
}

TEST_F(AutomaticAddressingTest, RefusedWhileThePortIsClosedOrAQueryRuns) {
    const struct Case {
        const char* what;
        Busy busy;
        const char* says;
    } cases[] = {
        {"port closed", Busy::PortClosed, "Please open port frist!"},
        {"parallel polling", Busy::Polling, "Please turn off automatic query frist!"},
        {"cyclic query of one module", Busy::CyclicQuery, "Please turn off automatic query frist!"},
        {"automatic query", Busy::AutoQuery, "Please turn off automatic query frist!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMainForm* form = StartBusy(c.busy);
        form->ModuleChecks[0]->SetChecked(true);

        ui_.Click(form, "TeButton3");

        EXPECT_TRUE(ui_.Boxes().empty());
        EXPECT_EQ(InfoLine(), OnInfoLine(c.says));
        EXPECT_EQ(InfoColor(), kFailureColor);
        EXPECT_EQ(TickedModules(), (std::vector<int>{1}));
        EXPECT_TRUE(Module().Requests().empty());
        CloseWindow();
    }
}

// Eight modules on a shared line at 9600 baud. A probe written into an
// acknowledgement would be lost and spoil it; a late acknowledgement may
// reach the window in one chunk with the next module's own.
class AddressingOnASharedLineTest : public SharedLineRunTest {
protected:
    bool SharedLine() const override { return true; }
    std::vector<uint8_t> ModuleAddresses() const override { return {1, 2, 3, 4, 5, 6, 7, 8}; }

    // Runs the addressing and checks that every module whose acknowledgement
    // went over the line whole is ticked and counted.
    void AddressAndCheck() {
        TMainForm* form = form_;
        // No module is at the addresses past the one after the last on the
        // line, and no acknowledgement here comes that late: once the line
        // is quiet, the wait for each of those goes by on the window's clock
        // at once.
        const int last = ModuleAddresses().back();
        form->OnReplyWaitLook = [this, form, last, before = form->OnReplyWaitLook] {
            if (before) before();
            if (form->ModuleIndex() > last + 1 && form->Comm1->LineQuiet())
                ui_.Backend().AdvanceClock(kProbeWaitMs);
        };
        ui_.AnswerNextBox(mrYes);
        ui_.AnswerNextBox(mrOk);
        ui_.Click(form, "TeButton3");
        ASSERT_TRUE(LineQuietFor(std::chrono::milliseconds(300)));
        const std::set<int> whole = WholeReplies(ReplyCode(CmdLogin));
        const std::vector<int> ticked = TickedModules();
        std::cout << "[  figures ] " << whole.size() << " of 8 acknowledged whole, " << ticked.size()
                  << " found, " << RequestsIntoReplies() << " probes written into a reply\n";
        EXPECT_EQ(std::set<int>(ticked.begin(), ticked.end()), whole);
        EXPECT_EQ(form->ModulesAddressed, static_cast<int>(whole.size()));
        ASSERT_EQ(BoxTexts().size(), 2u);
        EXPECT_EQ(BoxTexts()[1], " battery quantity is  " + IntToStr(static_cast<int64_t>(whole.size())) +
                                     "PCS ，Please make sure the battery number!");
    }
};

TEST_F(AddressingOnASharedLineTest, NoProbeGoesIntoAnAcknowledgementThatPausesAndEveryModuleIsFound) {
    StartParallel();
    AddFault("pause:cmd=0x01,module=2,at=4,ms=700");
    AddressAndCheck();
    EXPECT_EQ(RequestsIntoReplies(), 0);
    EXPECT_EQ(TickedModules(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The probe of module 1 meets another module's text, longer than the run
// waits for a module: the probe goes out again once the line is quiet, and
// the wait counts from that write.
TEST_F(AddressingOnASharedLineTest, AProbeThatMetAReplyIsWaitedForFromItsSecondWrite) {
    StartParallel();
    MeetNextWrite(*form_->Comm1, sim::Simulator::DeviceTextFrame(9, std::string(400, 'T')));
    AddressAndCheck();
    EXPECT_EQ(Written(CmdLogin)[1], 2);
    EXPECT_EQ(TickedModules(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The probe of module 1 meets another module's reply, judged only once the
// run's wait for module 1 has run out since the write: the probe goes out
// again, and the wait counts from that write.
TEST_F(AddressingOnASharedLineTest, AProbeJudgedToHaveMetAReplyPastItsWaitIsWaitedForFromItsSecondWrite) {
    StartParallel();
    AddFault("silent:cmd=0x01,module=1,times=1");
    MeetNextWriteJudgedAfterItsWait(*form_, sim::MakeReply(9, 0x86, 0, Bytes(10)),
                                    std::chrono::milliseconds(300));
    AddressAndCheck();
    EXPECT_EQ(Written(CmdLogin)[1], 2);
    EXPECT_EQ(TickedModules(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // One line for each of the 64 probes, in order, the last ones.
    const int lines = form_->M_Receive->Lines()->Count();
    ASSERT_GE(lines, kModuleCount);
    EXPECT_EQ(form_->M_Receive->Lines()->Get(lines - kModuleCount), "1")
        << "module 1 not heard in its own wait";
}

// Module 7 keeps silent in its wait, and begins to send only as its wait
// has ended, just as module 8's probe goes out: a reply long enough that
// the probe meets it on the shared pair, which loses the probe and spoils
// the reply. A login does no harm twice: module 7 is asked once more at the
// end, and found.
TEST_F(AddressingOnASharedLineTest, AModuleWhoseReplyTheNextProbeMetIsAskedAgain) {
    StartParallel();
    AddFault("silent:cmd=0x01,module=7,times=1");
    const Bytes reply = sim::Simulator::DeviceTextFrame(7, std::string(400, 'T'));
    auto writes = std::make_shared<std::atomic<int>>(0);
    form_->Comm1->BeforeWrite = [this, writes, reply] {
        if (++*writes != 8) return;
        Link().Send(reply);
        WaitFor([&] { return form_->Comm1->Undelivered() > 0; });
    };
    AddressAndCheck();
    EXPECT_EQ(TickedModules(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Written(CmdLogin)[7], 2) << "module 7 asked again";
    EXPECT_EQ(form_->ModulesAddressed, 8);
}

// Module 1's probe meets another module's text at both its writes and is
// given up, said lost naming module 1: the module was never asked, so it is
// not missing. A login does no harm twice: it is asked once more at the
// end, and found.
TEST_F(AddressingOnASharedLineTest, AModuleWhoseProbeTheLineLostIsAskedAgain) {
    StartParallel();
    const Bytes text = sim::Simulator::DeviceTextFrame(9, std::string(400, 'T'));
    auto writes = std::make_shared<std::atomic<int>>(0);
    form_->Comm1->BeforeWrite = [this, writes, text] {
        if (++*writes > 2) return;
        Link().Send(text);
        WaitFor([&] { return form_->Comm1->Undelivered() > 0; });
    };
    AddressAndCheck();
    EXPECT_EQ(LogLinesWith("Failed! (module 1: met a reply on the line)"), 1);
    EXPECT_EQ(Written(CmdLogin)[1], 3) << "module 1 asked again";
    EXPECT_EQ(TickedModules(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Around the 300 ms the run waits for each module: inside it, just past it
// (heard out), and past it, when the next module's acknowledgement may come
// in the same chunk.
TEST_F(AddressingOnASharedLineTest, EveryModuleThatAcknowledgedLateIsTicked) {
    for (const int ms : {290, 301, 320}) {
        SCOPED_TRACE(::testing::Message() << "modules 3, 5 and 7 acknowledge " << ms << " ms late");
        StartParallel();
        for (const int module : {3, 5, 7})
            AddFault("late:cmd=0x01,module=" + std::to_string(module) + ",ms=" + std::to_string(ms));
        AddressAndCheck();
        CloseWindow();
        Module().ClearRequests();
        trace_.Clear();
    }
}

}  // namespace
}  // namespace tarvel::testing
