// The parallel parameter group against simulated modules on one line: the
// write of the grid's parameters to every selected module with the count of
// who acknowledged, its notice and refusals, and the read and write of one
// module chosen by number.

#include <atomic>
#include <memory>

#include "tests/app/SharedLineRunFixture.h"

namespace tarvel::testing {
namespace {

constexpr const char* kNotice = "多机并联更改参数未提示完成前，请等待!";

class ParallelParametersTest : public SharedLineRunTest {
protected:
    std::vector<uint8_t> ModuleAddresses() const override { return {1, 2, 3, 4, 5, 6}; }

    // The parallel parameter group in front, the modules logged in, their
    // parameters read from module 1 and the first five saved as selected.
    TMainForm* StartGroup() {
        TMainForm* form = StartParallel();
        ShowParameterTab();
        LogModulesIn();
        values_ = Values(1000);
        for (uint8_t address : ModuleAddresses()) {
            Module().UpdateModule(address, [&](sim::ModuleState& m) {
                m.protection = BlockOf(values_);
                m.ignored.clear();
            });
        }
        form->TBMS_SerilNum->SetText("1");
        ui_.Click(form, "SingleModule_Get");
        EXPECT_TRUE(WaitUntil([&] { return Parameter(1) == "1001"; }));
        SaveSelection({1, 2, 3, 4, 5});
        Module().ClearRequests();
        return form;
    }

    static ParameterValues Values(int base) {
        ParameterValues values{};
        for (int p = 1; p <= kParameters; ++p) values[p - 1] = base + p;
        return values;
    }

    std::vector<Bytes> WritesTo(uint8_t address) {
        std::vector<Bytes> writes;
        for (const Bytes& request : RequestsTo(address))
            if (request.size() > 4 && request[4] == CmdWriteBms) writes.push_back(request);
        return writes;
    }

    // The requests the modules received before a login to module 6
    // was answered: by then, everything sent before it has arrived.
    std::vector<Bytes> RequestsBeforeSync() {
        LastCommand = 0;
        form_->LoggedIn = 1;
        form_->SetModuleIndex(6);
        EXPECT_TRUE(form_->SendCommand(6, CmdLogin));
        EXPECT_TRUE(WaitUntil([] { return LastCommand == 0; }));
        std::vector<Bytes> requests = Module().Requests();
        if (!requests.empty()) requests.pop_back();
        return requests;
    }

    ParameterValues values_{};
};

TEST_F(ParallelParametersTest,
       WritesWhatTheGridShowsToEverySelectedModuleAndNamesThoseThatDidNotAcknowledge) {
    const struct Case {
        const char* what;
        std::vector<uint8_t> deaf;  // modules that let the write pass without a word
        const char* says;
    } cases[] = {
        {"all acknowledge", {}, "所有电池TBMS保护参数修改完成! (5/5 个模块已确认)"},
        {"module 3 silent", {3}, "TBMS保护参数修改未全部确认: 4/5 个模块已确认，未确认的模块: 3"},
        {"modules 1 and 5 silent",
         {1, 5},
         "TBMS保护参数修改未全部确认: 3/5 个模块已确认，未确认的模块: 1, 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMainForm* form = StartGroup();
        for (uint8_t address : c.deaf)
            Module().UpdateModule(address, [](sim::ModuleState& m) { m.ignored = {CmdWriteBms}; });
        // Edits of fields the hidden threshold grids also hold reach every module.
        TypeIntoCell(1, 0, "4100");
        TypeIntoCell(1, 4, "58000");  // P5
        TypeIntoCell(4, 6, "-5");     // P31
        ParameterValues sent = values_;
        sent[0] = 4100;
        sent[4] = 58000;
        sent[30] = -5;
        // Ticks on the set-up tab do not count: the saved selection does.
        form->ModuleChecks[5]->SetChecked(true);

        ui_.AnswerNextBox(mrOk);
        ui_.AnswerNextBox(mrOk);
        ui_.Click(form, "AllModule_Set");

        ASSERT_EQ(BoxTexts(), (std::vector<String>{kNotice, c.says}));
        // Each selected module received the one write, in module order; the
        // others nothing.
        const std::vector<Bytes> requests = Module().Requests();
        ASSERT_EQ(requests.size(), 5u);
        for (uint8_t address = 1; address <= 5; ++address) {
            SCOPED_TRACE(::testing::Message() << "module " << int(address));
            EXPECT_EQ(requests[address - 1], WriteRequestOf(address, BlockOf(sent)));
            const bool deaf = std::ranges::count(c.deaf, address) != 0;
            EXPECT_EQ(Module().Module(address).protection, deaf ? BlockOf(values_) : BlockOf(sent));
        }
        EXPECT_TRUE(RequestsTo(6).empty());
        EXPECT_EQ(LastCommand, 0);
        CloseWindow();
    }
}

TEST_F(ParallelParametersTest, AnEarlierAcknowledgementOfTheModuleIsNotTakenForItsAnswer) {
    TMainForm* form = StartGroup();
    form->TBMS_SerilNum->SetText("1");
    ui_.Click(form, "SingleModule_Set");
    ASSERT_TRUE(WaitUntil([&] { return form->RxFrame[4] == 0x89; }));
    Module().UpdateModule(1, [](sim::ModuleState& m) { m.ignored = {CmdWriteBms}; });
    SaveSelection({1});

    ui_.AnswerNextBox(mrOk);
    ui_.AnswerNextBox(mrOk);
    ui_.Click(form, "AllModule_Set");

    ASSERT_EQ(ui_.Boxes().size(), 2u);
    EXPECT_EQ(ui_.Boxes()[1].text, "TBMS保护参数修改未全部确认: 0/1 个模块已确认，未确认的模块: 1");
}

// The write to every module goes out without the tool's login: modules
// logged in themselves take it, and no result line says otherwise.
TEST_F(ParallelParametersTest, TheWriteToEveryModuleIsJudgedWithoutTheToolsLogin) {
    TMainForm* form = StartGroup();
    form->LoggedIn = 0;
    ui_.AnswerNextBox(mrOk);
    ui_.AnswerNextBox(mrOk);
    ui_.Click(form, "AllModule_Set");

    EXPECT_EQ(BoxTexts(), (std::vector<String>{kNotice, "所有电池TBMS保护参数修改完成! (5/5 个模块已确认)"}));
    EXPECT_EQ(LogLinesWith("set BMS...  Succeed!"), 5);
    EXPECT_EQ(LogLinesWith("Failed!"), 0);
}

// The notice asks nothing: however it is closed, the writes follow it.
TEST_F(ParallelParametersTest, TheWriteIsAnnouncedWithAnOkOnlyNoticeAndThenSent) {
    TMainForm* form = StartGroup();
    ui_.Click(form, "AllModule_Set");
    ASSERT_EQ(BoxTexts(), (std::vector<String>{kNotice, "所有电池TBMS保护参数修改完成! (5/5 个模块已确认)"}));
    const TBoxRecord& notice = ui_.Boxes().front();
    EXPECT_FALSE(notice.scripted) << "closed unanswered";
    EXPECT_TRUE(notice.buttons == TMsgDlgButtons{mbOK}) << "OK only";
    for (uint8_t address = 1; address <= 5; ++address)
        EXPECT_EQ(WritesTo(address).size(), 1u) << int(address);
}

TEST_F(ParallelParametersTest, AValueItsFieldCannotHoldStopsTheWriteBeforeTheNotice) {
    TMainForm* form = StartGroup();
    TypeIntoCell(1, 12, "70000");
    ui_.Click(form, "AllModule_Set");
    EXPECT_TRUE(ui_.Boxes().empty());
    EXPECT_EQ(InfoLine(), OnInfoLine("ALARM.LIM OF CELL IN CHG.OVER: 70000 is out of range (0 to 65535)"));
    EXPECT_EQ(InfoColor(), kFailureColor);
    EXPECT_TRUE(Module().Requests().empty());
}

TEST_F(ParallelParametersTest, RefusedWhileThePortIsClosedOrAQueryRunsOrNoModuleIsSaved) {
    const struct Case {
        const char* what;
        std::optional<Busy> busy;
        const char* says;
    } cases[] = {
        {"port closed", Busy::PortClosed, "Please open port frist!"},
        {"parallel polling", Busy::Polling, "Please turn off automatic query frist!"},
        {"automatic query", Busy::AutoQuery, "Please turn off automatic query frist!"},
        {"nothing saved", std::nullopt, "No module is selected: please save the polling set-up first!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Module().ClearRequests();
        TMainForm* form = StartParallel(c.busy != Busy::PortClosed);
        ShowParameterTab();
        if (c.busy) MakeBusy(*c.busy);
        if (c.busy) {
            // Saved, but not where a running poll would find modules to query.
            SaveSelection({1, 2});
            form->ParaRecord.ModuleSelected.fill(0);
        }
        // Ticked on the tab but never saved.
        if (!c.busy) form->ModuleChecks[0]->SetChecked(true);

        ui_.Click(form, "AllModule_Set");

        EXPECT_TRUE(ui_.Boxes().empty());
        EXPECT_EQ(InfoLine(), OnInfoLine(c.says));
        EXPECT_EQ(InfoColor(), kFailureColor);
        EXPECT_TRUE(c.busy == Busy::PortClosed ? Module().Requests().empty() : RequestsBeforeSync().empty());
        CloseWindow();
    }
}

TEST_F(ParallelParametersTest, OneModuleIsReadAndWrittenByItsNumber) {
    TMainForm* form = StartGroup();
    const ParameterValues fourth = Values(4000);
    Module().UpdateModule(4, [&](sim::ModuleState& m) { m.protection = BlockOf(fourth); });

    form->TBMS_SerilNum->SetText("4");
    ui_.Click(form, "SingleModule_Get");
    ASSERT_TRUE(WaitUntil([&] { return Parameter(1) == "4001"; }));
    EXPECT_EQ(Parameter(48), "4048");

    TypeIntoCell(4, 23, "-7");
    ParameterValues sent = fourth;
    sent[47] = -7;
    ui_.Click(form, "SingleModule_Set");
    ASSERT_TRUE(WaitUntil([&] { return Module().Module(4).protection == BlockOf(sent); }));
    EXPECT_EQ(RequestsTo(4), (std::vector<Bytes>{Bytes{4, 0x00, 0x04, 0x01, 0x15, 0x55, 0xAA, 0x19},
                                                 WriteRequestOf(4, BlockOf(sent))}));
    for (uint8_t address : {1, 2, 3, 5, 6}) EXPECT_TRUE(RequestsTo(address).empty());
}

TEST_F(ParallelParametersTest, AModuleNumberOutside1To64IsRefused) {
    TMainForm* form = StartGroup();
    for (const char* text : {"", "0", "65", "x", "-3", "2.5"}) {
        for (const char* button : {"SingleModule_Get", "SingleModule_Set"}) {
            SCOPED_TRACE(::testing::Message() << button << " with \"" << text << "\"");
            form->ShowInfo("", kSuccessColor);
            form->TBMS_SerilNum->SetText(text);
            ui_.Click(form, button);
            EXPECT_EQ(InfoLine(), OnInfoLine("Please choose a module from 1 to 64!"));
            EXPECT_EQ(InfoColor(), kFailureColor);
        }
    }
    EXPECT_TRUE(RequestsBeforeSync().empty());
}

// The read of one module stands for its login, even when the box holds no
// module to read.
TEST_F(ParallelParametersTest, ReadingOneModuleLogsTheToolInWhateverTheBoxHolds) {
    TMainForm* form = StartGroup();
    form->LoggedIn = 0;
    form->TBMS_SerilNum->SetText("x");
    ui_.Click(form, "SingleModule_Get");
    EXPECT_EQ(InfoLine(), OnInfoLine("Please choose a module from 1 to 64!"));
    EXPECT_EQ(form->LoggedIn, 1);
    EXPECT_TRUE(RequestsBeforeSync().empty());
}

TEST_F(ParallelParametersTest, TheModuleListOffersTheSavedSelection) {
    TMainForm* form = StartGroup();
    form->ParaRecord.ModuleSelected.fill(0);
    form->ParaRecord.ModuleSelected[1] = 1;
    form->ParaRecord.ModuleSelected[3] = 1;
    form->ParaRecord.ModuleSelected[5] = 2;  // ticked, but neither listed nor written
    ASSERT_TRUE(form->WriteParaRecord());
    form->ParaRecord.ModuleSelected.fill(0);
    form->ModuleChecks[0]->SetChecked(true);

    form->TBMS_SerilNum->SetFocus();
    ui_.RunUntilIdle();

    TStrings* items = form->TBMS_SerilNum->Items();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Get(0), "2");
    EXPECT_EQ(items->Get(1), "4");
    EXPECT_EQ(TickedModules(), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(form->ParaRecord.ModuleSelected[5], 2);
    ui_.PickItem(form->TBMS_SerilNum, "4");
    EXPECT_EQ(ui_.Text(form->TBMS_SerilNum), "4");
}

// On a shared line at 9600 baud: a write into an acknowledgement would be
// lost and spoil it.
class ParallelParametersOnASharedLineTest : public ParallelParametersTest {
protected:
    bool SharedLine() const override { return true; }
};

TEST_F(ParallelParametersOnASharedLineTest,
       NoWriteGoesIntoAnAcknowledgementThatPausesAndEveryModuleIsWritten) {
    TMainForm* form = StartGroup();
    AddFault("pause:cmd=0x09,module=1,at=4,ms=700");
    ui_.AnswerNextBox(mrOk);
    ui_.AnswerNextBox(mrOk);
    ui_.Click(form, "AllModule_Set");
    ASSERT_TRUE(LineQuietFor(std::chrono::milliseconds(300)));

    std::cout << "[  figures ] " << RequestsIntoReplies() << " writes into a reply, "
              << WholeReplies(ReplyCode(CmdWriteBms)).size() << " of 5 acknowledged whole\n";
    EXPECT_EQ(RequestsIntoReplies(), 0);
    EXPECT_EQ(Written(CmdWriteBms), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    for (uint8_t address = 1; address <= 5; ++address)
        EXPECT_EQ(Module().Module(address).protection, BlockOf(values_)) << int(address);
    EXPECT_EQ(BoxTexts(), (std::vector<String>{kNotice, "所有电池TBMS保护参数修改完成! (5/5 个模块已确认)"}));
    // Module 1's acknowledgement, come whole in module 2's wait, is module 1's success.
    int failed = 0;
    for (int i = 0; i < form->RE_Info->Lines()->Count(); ++i)
        failed += form->RE_Info->Lines()->Strings(i).find("Failed!") != String::npos;
    EXPECT_EQ(failed, 0) << "a module counted as acknowledged logged as failed";
}

// Twelve modules, one of them acknowledging 310 or 400 ms after its write,
// past its own wait: a module's acknowledgement is heard while the next one
// is awaited, and the one written last is heard out as long. Each counts,
// and is its module's success on the result line.
class LateAcknowledgementTest : public ParallelParametersOnASharedLineTest,
                                public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    std::vector<uint8_t> ModuleAddresses() const override { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; }
};

TEST_P(LateAcknowledgementTest, CountsAsEveryOtherModulesTheLastOneIncluded) {
    const auto [late, ms] = GetParam();
    TMainForm* form = StartGroup();
    form->ParaRecord.ModuleSelected.fill(0);
    for (uint8_t address : ModuleAddresses()) form->ParaRecord.ModuleSelected[address - 1] = 1;
    ASSERT_TRUE(form->WriteParaRecord());
    AddFault("late:cmd=0x09,module=" + std::to_string(late) + ",times=1,ms=" + std::to_string(ms));
    // The late acknowledgement begins before the next module's write goes
    // out, however late the far end's thread runs: the write waits for its end.
    form->Comm1->BeforeLineCheck = trace_.HoldUntilAnswered(*form->Comm1, false);
    ui_.AnswerNextBox(mrOk);
    ui_.AnswerNextBox(mrOk);
    ui_.Click(form, "AllModule_Set");
    ASSERT_TRUE(LineQuietFor(std::chrono::milliseconds(300)));

    EXPECT_EQ(WholeReplies(ReplyCode(CmdWriteBms)).size(), 12u) << "an acknowledgement spoiled";
    EXPECT_EQ(BoxTexts(),
              (std::vector<String>{kNotice, "所有电池TBMS保护参数修改完成! (12/12 个模块已确认)"}));
    EXPECT_EQ(LogLinesWith("set BMS...  Succeed!"), 12);
    EXPECT_EQ(LogLinesWith("Failed!"), 0);
    if (HasFailure()) std::cout << trace_.Timeline();
}

INSTANTIATE_TEST_SUITE_P(Module, LateAcknowledgementTest,
                         ::testing::Values(std::pair{6, 310}, std::pair{12, 310}, std::pair{12, 400}),
                         [](const auto& info) {
                             return "Module" + std::to_string(info.param.first) + "In" +
                                    std::to_string(info.param.second) + "Ms";
                         });

// The first bytes of a reply of module 2 (its address, Length and board
// type) come between the writer's last look and module 3's write, and no
// more of it ever comes: the window holds them as a reply under way, and
// module 3 does not answer. The write met a reply: it goes out again as soon
// as the line is quiet, not once those bytes have been held as long as a
// reply is heard out, and every module is written.
TEST_F(ParallelParametersOnASharedLineTest, AWriteThatMetAReplyGoesOutAgainOnceTheLineIsQuiet) {
    TMainForm* form = StartGroup();
    AddFault("silent:cmd=0x09,module=3,times=1");
    const Bytes begun = {2, 0x00, 0x05, 0x01};
    auto writes = std::make_shared<std::atomic<int>>(0);
    form->Comm1->BeforeWrite = [this, form, writes, begun] {
        if (++*writes != 3) return;
        Link().Send(begun);
        WaitFor([&] { return form->Comm1->Undelivered() > 0; });
        WaitFor([&] { return form->Comm1->LineQuiet(); });
    };
    ui_.AnswerNextBox(mrOk);
    ui_.AnswerNextBox(mrOk);
    ui_.Click(form, "AllModule_Set");
    ASSERT_TRUE(LineQuietFor(std::chrono::milliseconds(300)));

    std::vector<std::chrono::steady_clock::time_point> toModule3;
    for (const sim::LineEvent& e : trace_.Events())
        if (!e.reply && e.bytes.size() > frame::kCommand && e.bytes[frame::kAddress] == 3 &&
            e.bytes[frame::kCommand] == CmdWriteBms)
            toModule3.push_back(e.first);
    ASSERT_EQ(toModule3.size(), 2u) << "module 3's write went out once more";
    EXPECT_LT(toModule3[1] - toModule3[0], TComm::kLineBusyMost) << "held for the bytes it met";
    EXPECT_EQ(Written(CmdWriteBms), (std::map<int, int>{{1, 1}, {2, 1}, {3, 2}, {4, 1}, {5, 1}}));
    EXPECT_EQ(BoxTexts(), (std::vector<String>{kNotice, "所有电池TBMS保护参数修改完成! (5/5 个模块已确认)"}));
    if (HasFailure()) std::cout << trace_.Timeline();
}

// The last module's acknowledgement comes only once the run is over (the
// far end holds it until then): it came from the module asked, too late for
// the run, which counted it unconfirmed. It is said so, never as another
// module's reply, and not acted on.
TEST_F(ParallelParametersOnASharedLineTest, AnAcknowledgementAfterTheRunIsSaidToHaveComeTooLate) {
    TMainForm* form = StartGroup();
    auto runOver = std::make_shared<std::atomic<bool>>(false);
    HoldAnswers([runOver](const Bytes& request) {
        if (request.size() > frame::kCommand && request[frame::kAddress] == 5 &&
            request[frame::kCommand] == CmdWriteBms)
            WaitFor([&] { return runOver->load(); }, std::chrono::seconds(60));
    });
    ui_.AnswerNextBox(mrOk);
    ui_.AnswerNextBox(mrOk);
    ui_.Click(form, "AllModule_Set");
    EXPECT_EQ(BoxTexts(), (std::vector<String>{
                              kNotice, "TBMS保护参数修改未全部确认: 4/5 个模块已确认，未确认的模块: 5"}));
    *runOver = true;
    ASSERT_TRUE(
        WaitUntil([&] { return LogLinesWith("set BMS...  Succeed! (module 5: came too late)") == 1; }));
    EXPECT_EQ(LogLinesWith("from another module"), 0);
    EXPECT_EQ(LogLinesWith("set BMS...  Succeed!"), 5);
}

// The user's request asked while another module's reply is on the line
// waits for its end, then goes out.
TEST_F(ParallelParametersOnASharedLineTest, AUsersRequestWaitsForTheReplyOnTheLine) {
    TMainForm* form = StartGroup();
    trace_.Clear();
    AddFault("pause:cmd=0x15,module=1,at=20,ms=600");
    form->TBMS_SerilNum->SetText("1");
    ui_.Click(form, "SingleModule_Get");
    ASSERT_TRUE(WaitUntil([&] { return form->Scanner->HeldReplyAddress() == 1; })) << "the reply never began";
    form->TBMS_SerilNum->SetText("2");
    ui_.Click(form, "SingleModule_Get");
    ASSERT_TRUE(WaitUntil([&] { return Written(CmdReadBms)[2] == 1 && WholeReplies(0x95).count(2) != 0; }));
    ASSERT_TRUE(LineQuietFor(std::chrono::milliseconds(300)));

    std::vector<sim::LineEvent> requests, replies;
    for (const sim::LineEvent& e : trace_.Events()) (e.reply ? replies : requests).push_back(e);
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(RequestsIntoReplies(), 0);
    EXPECT_GT(requests[1].first, replies[0].last) << "written into module 1's reply";
    EXPECT_EQ(WholeReplies(0x95), (std::set<int>{1, 2}));
}

}  // namespace
}  // namespace tarvel::testing
