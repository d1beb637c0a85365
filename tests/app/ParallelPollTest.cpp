// The parallel poll through the window: the set-up and its refusals,
// starting and stopping, the modules polled in order with their tiles, rows
// and CSV lines, modules that do not answer well, and the detail window.

#include <atomic>
#include <mutex>

#include "app/Main_ReplyWait.h"
#include "app/SeriNum.h"
#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "platform/system/RecordFile.h"
#include "telemetry/TelemetryRecord.h"
#include "tests/FileLockHolder.h"
#include "tests/WaitFor.h"
#include "tests/app/ParallelPollFixture.h"
#include "tools/bms-sim/SimFrame.h"

namespace tarvel::testing {
namespace {

std::vector<uint8_t> RecordFileBytes() {
    std::vector<uint8_t> bytes(300);
    bytes.resize(
        static_cast<size_t>(std::max<int64_t>(0, ReadFileAt("ParaRecord.dat", 0, bytes.data(), 300))));
    return bytes;
}

class ParallelSetupTest : public ParallelPollTest {
protected:
    std::vector<uint8_t> ModuleAddresses() const override { return {1, 2, 3}; }
};

TEST_F(ParallelSetupTest, ConfirmStoresOnlyWholePeriodsFromOneTo120) {
    struct Case {
        const char* multi;
        const char* single;
        const char* box;  // the box shown; empty when the set-up is stored
    };
    const Case cases[] = {
        {"121", "1", "Please check period setting!"},
        {"5", "0", "Please check period setting!"},
        {"-1", "5", "Please check period setting!"},
        {"1", "121", "Please check period setting!"},
        {"abc", "1", "More Module: 'abc' is not a valid integer value."},
        {"1", "", "Single Module: '' is not a valid integer value."},
        {"120", "1", ""},
    };
    TMainForm* form = StartParallel();
    ui_.Click(form->ModuleChecks[4]);
    for (const Case& c : cases) {
        SaveSelection({2});
        form->ParaRecord.MultiPeriodSec = 7;
        form->ParaRecord.SinglePeriodSec = 7;
        ASSERT_TRUE(form->WriteParaRecord());
        const std::vector<uint8_t> before = RecordFileBytes();
        form->PS_Cyc->SetText(c.multi);
        form->TSBS_Cyc->SetText(c.single);
        ui_.Dialogs().Forget();
        ui_.Click(form->TeButton1);
        const std::vector<String> boxes = BoxTexts();
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u) << c.multi << " " << c.single;
            EXPECT_EQ(boxes[0], c.box);
            EXPECT_EQ(RecordFileBytes(), before) << c.multi << " " << c.single;
            EXPECT_EQ(form->ParaRecord.ModuleSelected[1], 1);
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        const std::vector<uint8_t> stored = RecordFileBytes();
        ASSERT_EQ(stored.size(), 264u);
        EXPECT_EQ(stored[4 * 4], 1) << "module 5 selected";
        EXPECT_EQ(stored[1 * 4], 0) << "module 2 no longer";
        EXPECT_EQ(stored[256], 120);
        EXPECT_EQ(stored[260], 1);
    }
}

TEST_F(ParallelSetupTest, ConfirmNamesTheFirstCheckedModuleOrLeavesTheAddressAlone) {
    struct Case {
        std::vector<int> checked;
        const char* number;  // the module-number boxes' text
        int address;         // the module-address box's index after it
    };
    const Case cases[] = {{{3, 7}, "3", 3}, {{64}, "64", 64}, {{}, "", 64}};
    TMainForm* form = StartParallel();
    form->PS_Cyc->SetText("2");
    form->TSBS_Cyc->SetText("3");
    for (const Case& c : cases) {
        for (TTeCheckBox* box : form->ModuleChecks) box->SetChecked(false);
        for (int module : c.checked) ui_.Click(form->ModuleChecks[module - 1]);
        ui_.Click(form->TeButton1);
        EXPECT_EQ(form->TSBS_SeqNum->GetText(), c.number);
        EXPECT_EQ(form->TBMS_SerilNum->GetText(), c.number);
        EXPECT_EQ(form->ModuleIndex(), c.address);
        for (int i = 0; i < kModuleCount; ++i) {
            const bool checked = std::find(c.checked.begin(), c.checked.end(), i + 1) != c.checked.end();
            EXPECT_EQ(form->ParaRecord.ModuleSelected[i], checked ? 1 : 0) << i;
        }
    }
}

TEST_F(ParallelSetupTest, PeriodEditsDropBlanksQuietlyAndRefuseLetters) {
    TMainForm* form = StartParallel();
    for (TTeEdit* edit : {form->PS_Cyc, form->TSBS_Cyc}) {
        edit->SetText("");
        edit->SetFocus();
        ui_.Dialogs().Forget();
        ui_.Type("1 2");
        EXPECT_EQ(edit->GetText(), "12");
        EXPECT_TRUE(BoxTexts().empty());
        ui_.Type("x");
        EXPECT_EQ(edit->GetText(), "12");
        EXPECT_EQ(BoxTexts(), std::vector<String>{"Please input numeric!"});
    }
}

TEST_F(ParallelSetupTest, ExecuteNeedsTheOpenPort) {
    TMainForm* form = StartParallel(false);
    form->KillPollTimer();
    ui_.Click(form->PC_All_Query);
    EXPECT_FALSE(form->PC_All_Query->Checked());
    EXPECT_EQ(InfoLine(), OnInfoLine("Please open port frist!"));
    EXPECT_TRUE(BoxTexts().empty());
}

// Right after start the stored set-up is empty, whatever the boxes show;
// "No" to the question starts nothing either.
TEST_F(ParallelSetupTest, NothingIsPolledBeforeConfirmOrAfterNo) {
    TMainForm* form = StartParallel();
    form->KillPollTimer();
    ui_.Click(form->ModuleChecks[0]);
    ui_.AnswerNextBox(mrYes);
    ui_.Click(form->PC_All_Query);
    EXPECT_EQ(BoxTexts(), std::vector<String>{"Please make sure the battery number and query cycle !"});
    for (int t = 0; t < 300; ++t) form->PollTick();
    ui_.RunUntilIdle();
    EXPECT_TRUE(Module().Requests().empty());
    ui_.Click(form->PC_All_Query);

    form->PC_All->SetActivePage(form->TS_PraSet);
    form->PS_Cyc->SetText("1");
    form->TSBS_Cyc->SetText("1");
    ui_.Click(form->TeButton1);
    ui_.AnswerNextBox(mrNo);
    ui_.Click(form->PC_All_Query);
    EXPECT_FALSE(form->PC_All_Query->Checked());
    EXPECT_EQ(form->PollStartPending, 0);
    for (int t = 0; t < 300; ++t) form->PollTick();
    ui_.RunUntilIdle();
    EXPECT_TRUE(Module().Requests().empty());
    EXPECT_TRUE(form->TS_PraSet->PageVisible());
}

// A tick may come while "Execute" still asks its question, before the ring
// is set to the stored modules: it asks a stored module, never the slot the
// ring was left at.
TEST_F(ParallelSetupTest, AStepFromASlotNotStoredAsksTheFirstStoredModule) {
    TMainForm* form = StartConfirmed({3});
    form->NextPollModule = 0;
    ASSERT_TRUE(form->PollStep());
    EXPECT_EQ(form->TxFrame[0], 3) << "module 1 is not stored as selected";
    EXPECT_EQ(form->NextPollModule, 2);
}

// Starting locks the switches, resets every tile and shows them; stopping
// gives everything back.
TEST_F(ParallelSetupTest, StartingAndStoppingSetTheWindowUp) {
    TMainForm* form = StartConfirmed({2, 3});
    for (int i : {0, 40}) {
        form->RunStateGauges[i]->SetBackColor(kSilent);
        form->RunStateGauges[i]->SetProgress(55);
        form->VoltageLabels[i]->SetText("V  1mV");
    }
    form->NextPollModule = 40;
    ui_.AnswerNextBox(mrYes);
    ui_.Click(form->PC_All_Query);
    EXPECT_TRUE(form->PC_All_Query->Checked());
    EXPECT_EQ(form->PollStartPending, 1);
    EXPECT_EQ(form->NextPollModule, 1) << "the lowest stored module, 2";
    EXPECT_EQ(form->BatColorStore->BackColor(), kSilent);
    for (int i = 0; i < kModuleCount; ++i) {
        EXPECT_EQ(form->RunStateGauges[i]->ForeColor(), kAnswered) << i;
        EXPECT_EQ(form->RunStateGauges[i]->BackColor(), clWhite) << i;
        EXPECT_EQ(form->RunStateGauges[i]->Progress(), 0) << i;
        EXPECT_EQ(form->PosGauges[i]->BackColor(), TColor(0x80000016)) << i;
        EXPECT_EQ(form->VoltageLabels[i]->GetText(), "V ") << i;
        EXPECT_EQ(form->CurrentLabels[i]->GetText(), "I ") << i;
    }
    for (TControl* locked : std::initializer_list<TControl*>{form->TB_SingleConvert, form->TB_COMSwitch,
                                                             form->TSBS_OnceQuery, form->TSBS_CycQuery})
        EXPECT_FALSE(locked->Enabled()) << locked->Name();
    EXPECT_FALSE(form->TS_PraSet->PageVisible());
    EXPECT_EQ(form->PC_All->GetActivePage(), form->TS_RunState);

    ui_.Click(form->PC_All_Query);
    EXPECT_EQ(form->PollStartPending, 0);
    for (TControl* unlocked : std::initializer_list<TControl*>{form->TB_SingleConvert, form->TB_COMSwitch,
                                                               form->TSBS_OnceQuery, form->TSBS_CycQuery})
        EXPECT_TRUE(unlocked->Enabled()) << unlocked->Name();
    EXPECT_TRUE(form->TS_PraSet->PageVisible());
    EXPECT_FALSE(form->TS_SerialNum->PageVisible());
}

// ---- polling simulated modules ----

class EightModulesTest : public ParallelPollTest {
protected:
    std::vector<uint8_t> ModuleAddresses() const override { return {1, 2, 3, 4, 5, 6, 7, 8}; }

    struct Look {
        uint16_t battState;
        uint32_t alarm, protection, fail;
        TColor colour;
    };
    // Module k + 1 in each of the states a tile tells apart.
    static constexpr Look kLooks[8] = {
        {1, 0, 0, 0, 0x80D98D}, {2, 0, 0, 0, 0xFFFFAA},    {4, 0, 0, 0, 0x80FF00}, {0, 0, 0, 0, 0xF1D2B4},
        {1, 1, 0, 0, 0xFFD0FF}, {2, 1, 0x10, 0, 0x6A6AFF}, {0, 0, 0, 4, 0x6A6AFF}, {3, 0, 0, 0, 0x80000005},
    };

    void SetUpModules() {
        for (uint8_t k = 1; k <= 8; ++k)
            Module().UpdateModule(k, [k](sim::ModuleState& m) {
                const Look& look = kLooks[k - 1];
                m.steady = true;
                m.telemetry.battState = look.battState;
                m.telemetry.alarm = look.alarm;
                m.telemetry.protection = look.protection;
                m.telemetry.fail = look.fail;
                m.telemetry.soc = static_cast<uint16_t>(10 * k);
                m.telemetry.batt = 52000 + k;
                m.telemetry.current = -1500 - k;
            });
    }
};

TEST_F(EightModulesTest, ModulesArePolledInOrderWithTheirTilesRowsAndCsvLines) {
    SetUpModules();
    TMainForm* form = StartPolling({1, 2, 3, 4, 5, 6, 7, 8});
    PollSteps(1);
    EXPECT_EQ(form->RunStateGauges[0]->BackColor(), kAsked) << "the module being asked";
    EXPECT_EQ(form->RunStateGauges[1]->BackColor(), clWhite) << "not asked yet";
    PollSteps(8);

    EXPECT_EQ(PolledModules(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1}));
    for (int k = 2; k <= 8; ++k) {
        const Look& look = kLooks[k - 1];
        EXPECT_EQ(form->RunStateGauges[k - 1]->ForeColor(), kAnswered) << k;
        EXPECT_EQ(form->RunStateGauges[k - 1]->BackColor(), look.colour) << k;
        EXPECT_EQ(form->PosGauges[k - 1]->BackColor(), look.colour) << k;
    }
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(form->RunStateGauges[k - 1]->Progress(), 10 * k) << k;
        EXPECT_EQ(form->VoltageLabels[k - 1]->GetText(), "V  " + IntToStr(52000 + k) + "mV") << k;
        EXPECT_EQ(form->CurrentLabels[k - 1]->GetText(), "I  " + IntToStr(-1500 - k) + "mA") << k;
        EXPECT_EQ(form->ModuleReadings[k - 1].entries[1], 52000 + k) << k;
        EXPECT_EQ(form->ModuleReadings[k - 1].entries[33], 10 * k) << k;
        EXPECT_EQ(form->ModuleReadings[k - 1].timeText.size(), 19u) << k;
    }
    // Module 1, asked again, has answered: yellow until the next step.
    EXPECT_EQ(form->RunStateGauges[0]->BackColor(), kAsked);
    EXPECT_EQ(form->RunStateGauges[0]->ForeColor(), kAsked);
    EXPECT_EQ(form->BatColorStore->BackColor(), kLooks[0].colour);

    const std::vector<std::string> order{"1", "2", "3", "4", "5", "6", "7", "8", "1"};
    EXPECT_EQ(StoredRows(), order);
    EXPECT_EQ(CsvRows(), order);
    EXPECT_FALSE(FileExists(AppPath("DataAccess/SingleModule.csv")));
}

// A module whose answer is missing, late or unusable turns grey; the
// others go on and only their answers are stored.
class FaultyModuleTest : public EightModulesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FaultyModuleTest, TurnsGreyAndTheOthersGoOn) {
    AddFault(GetParam());
    TMainForm* form = StartPolling({1, 3, 4});
    PollSteps(4, [](int module) { return module != 3; });
    EXPECT_EQ(PolledModules(), (std::vector<int>{1, 3, 4, 1}));
    EXPECT_EQ(form->RunStateGauges[2]->ForeColor(), kSilent);
    EXPECT_EQ(form->RunStateGauges[2]->BackColor(), kSilent);
    EXPECT_EQ(form->RunStateGauges[2]->Progress(), 0);
    EXPECT_EQ(form->PosGauges[2]->BackColor(), kSilent);
    EXPECT_EQ(form->RunStateGauges[3]->ForeColor(), kAnswered);
    EXPECT_TRUE(form->ModuleReadings[2].timeText.empty());
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"1", "4", "1"}));
    EXPECT_EQ(CsvRows(), (std::vector<std::string>{"1", "4", "1"}));
    EXPECT_EQ(form->ReplyTimeoutCount, 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyModuleTest,
                         ::testing::Values("silent:module=3,times=0", "bad-sum:module=3,times=0",
                                           "other-address:module=3,times=0,addr=5"));

// A reading that comes after the next module was asked is still told apart
// by its address: it is stored on its own tile and leaves the request now
// out awaited. Its request had no answer by the end of its wait: that
// time-out stands.
TEST_F(EightModulesTest, AReadingPastTheNextRequestIsStoredOnItsOwnTile) {
    SetUpModules();
    AddFault("late:module=3,times=0,ms=1500");
    TMainForm* form = StartPolling({1, 3, 4});
    PollSteps(2, [](int module) { return module != 3; });
    ASSERT_EQ(form->PollIndex, 2);
    // Module 4 is asked while module 3's reading is on its way.
    while (form->PollIndex != 3) {
        form->PollTick();
        ui_.RunUntilIdle();
    }
    // Module 4's answer comes after it: taken as the answer still awaited.
    ASSERT_TRUE(WaitUntil([&] { return StoredRows().size() == 3; }))
        << ::testing::PrintToString(StoredRows());
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(form->PollInProgress, 0);
    EXPECT_EQ(form->PolledModuleAnswered, 1);
    EXPECT_EQ(form->RunStateGauges[2]->ForeColor(), kAnswered);
    EXPECT_EQ(form->RunStateGauges[2]->BackColor(), kLooks[2].colour);
    EXPECT_TRUE(form->RunStateGauges[2]->ShowText());
    EXPECT_FALSE(form->ModuleReadings[2].timeText.empty());
    PollSteps(1);
    EXPECT_EQ(PolledModules(), (std::vector<int>{1, 3, 4, 1}));
    EXPECT_EQ(form->RunStateGauges[3]->BackColor(), kLooks[3].colour);
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"1", "3", "4", "1"}));
    EXPECT_EQ(CsvRows(), (std::vector<std::string>{"1", "3", "4", "1"}));
    EXPECT_EQ(form->ReplyTimeoutCount, 1u);
}

// The late reading of a module given up comes while the next module's
// answer is awaited: it is stored on its own tile, and the wait goes on, so
// a query that falls due meanwhile goes out only once that wait is over.
TEST_F(EightModulesTest, ALateReadingOfAnotherModuleLeavesTheWaitForTheModuleAskedAlone) {
    AddFault("late:module=1,times=1,ms=600");
    AddFault("silent:module=2,times=1");
    TMainForm* form = StartPolling({1, 2});
    const auto tickUntil = [&](const std::function<bool()>& done) {
        for (int tick = 0; !done(); ++tick) {
            ASSERT_LT(tick, 1000) << "the clock did not get there";
            const uint32_t before = form->PollRequestCount;
            form->PollTick();
            if (form->PollRequestCount != before) AwaitClockRequestWritten(form);
            ui_.RunUntilIdle();
        }
    };
    tickUntil([&] { return form->PollInProgress != 0; });
    ASSERT_EQ(form->PollIndex, 0);
    tickUntil([&] { return form->PollInProgress == 0; });
    tickUntil([&] { return form->PollInProgress != 0; });
    ASSERT_EQ(form->PollIndex, 1);
    ASSERT_TRUE(WaitUntil([&] { return StoredRows().size() == 1; })) << "module 1's reading did not come";
    EXPECT_EQ(StoredRows(), std::vector<std::string>{"1"});
    EXPECT_EQ(form->RunStateGauges[0]->ForeColor(), kAnswered);
    EXPECT_EQ(form->PollInProgress, 1);
    EXPECT_EQ(form->RequestBusy, 1);
    EXPECT_EQ(static_cast<int>(LastCommand), static_cast<int>(CmdQuerySbs));

    // The cyclic query falls due while module 2's answer is still awaited.
    form->QueryDue = 1;
    form->PollTick();
    ui_.RunUntilIdle();
    EXPECT_EQ(form->TsbsQueryInProgress, 0);
    tickUntil([&] { return form->TsbsQueryInProgress != 0; });
    ASSERT_TRUE(WaitUntil([&] { return PolledModules().size() == 3; }));
    EXPECT_EQ(PolledModules(), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(form->ReplyTimeoutCount, 2u) << "module 1's, whose reading came after its wait, and module 2's";
}

// The poll (false) or the query of one module (true), asking one module.
class OneModuleJobTest : public EightModulesTest, public ::testing::WithParamInterface<bool> {
protected:
    bool Alone() const { return GetParam(); }

    TMainForm* StartAsking(int module) {
        TMainForm* form = Alone() ? StartConfirmed({module}) : StartPolling({module});
        if (Alone()) {
            form->PC_All->SetActivePage(form->TS_TSBS);
            form->TSBS_SeqNum->SetText(std::to_string(module));
        }
        return form;
    }

    // One request, its answer or its time-out awaited.
    void Ask(TMainForm* form, bool answering) {
        if (!Alone()) {
            PollSteps(1, [&](int) { return answering; });
            return;
        }
        ui_.Click(form->TSBS_OnceQuery);
        ASSERT_TRUE(WaitUntil([&] {
            form->PollTick();
            return form->TsbsQueryInProgress != 0;
        }));
        ASSERT_TRUE(WaitUntil([&] {
            if (!answering) form->PollTick();
            return form->TsbsQueryInProgress == 0;
        }));
    }

    ReadingTable Table() const { return Alone() ? ReadingTable::SingleModule : ReadingTable::MoreModule; }
};

std::string JobName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "QueryOfOne" : "Poll"; }

// A module given up three times, then answering each of the next three
// requests twice (a module repeating itself). Every reading it sent is a
// reading of a module asked: each is stored once, none refused, and the
// three time-outs stand, for the poll and the query of one module alike.
class RepeatingModuleTest : public OneModuleJobTest {};

TEST_P(RepeatingModuleTest, EveryReadingOfAModuleAskedIsStoredOnceItsCopiesToo) {
    SetUpModules();
    AddFault("silent:module=1,times=3");
    std::atomic<int> written = 0;
    Link().onReply = [&](const Bytes&) { ++written; };
    TMainForm* form = StartAsking(1);
    for (int k = 0; k < 3; ++k) Ask(form, false);
    ASSERT_TRUE(form->ReadingOwed(0));
    AddFault("duplicate:module=1,times=3,ms=150");
    for (int k = 1; k <= 3; ++k) {
        Ask(form, true);
        // The copy is taken before the module is asked again.
        ASSERT_TRUE(WaitUntil([&] { return written == 2 * k; }));
        ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(StoredRows(Table()).size()) == 2 * k; }));
    }

    EXPECT_EQ(StoredRows(Table()), (std::vector<std::string>{"1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(LogLinesWith("Query SBS data...  Succeed!"), 6);
    EXPECT_EQ(LogLinesWith("not asked"), 0);
    EXPECT_EQ(form->ReplyTimeoutCount, 3u);
    EXPECT_FALSE(form->ReadingOwed(0));
}

INSTANTIATE_TEST_SUITE_P(Jobs, RepeatingModuleTest, ::testing::Bool(), JobName);

// A spoiled reading is said once. The module given up, its reading spoiled,
// asked again (the loss said) and given up again: both readings that then
// come, within the held-reply bound of its requests, are its readings and
// stored; the time-outs stand. For the poll and the query of one module alike.
class SpoiledReadingOwedTest : public OneModuleJobTest {};

TEST_P(SpoiledReadingOwedTest, ASpoiledReadingIsSaidOnceAndLaterReadingsAreStored) {
    const Bytes noise(6, 0xFF);
    SetUpModules();
    AddFault("silent:module=2,times=0");
    TMainForm* form = StartAsking(2);
    Ask(form, false);
    ASSERT_TRUE(form->ReadingOwed(1));
    // No frame begins in it; only its last byte waits for what follows.
    const uint64_t skipped = form->Scanner->SkippedBytes();
    Link().Send(noise);
    ASSERT_TRUE(WaitUntil([&] { return form->Scanner->SkippedBytes() >= skipped + noise.size() - 1; }));
    ASSERT_TRUE(WaitUntil([&] { return form->Comm1->LineQuiet(); }));
    ui_.RunUntilIdle();
    Ask(form, false);
    ASSERT_EQ(LogLinesWith("Query SBS data...  Failed! (module 2: reply spoiled on the line)"), 1);
    ASSERT_EQ(form->ReplyTimeoutCount, 2u);

    for (int k = 1; k <= 2; ++k) {
        Link().Send(ReadingOf(2));
        ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(StoredRows(Table()).size()) == k; }));
    }
    EXPECT_EQ(StoredRows(Table()), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(LogLinesWith("not asked"), 0);
    EXPECT_EQ(LogLinesWith("reply spoiled"), 1);
    EXPECT_EQ(form->ReplyTimeoutCount, 2u);
    EXPECT_FALSE(form->ReadingOwed(1));
}

INSTANTIATE_TEST_SUITE_P(Jobs, SpoiledReadingOwedTest, ::testing::Bool(), JobName);

// A module that stops part-way through its reply keeps the line while the
// rest may still come. The poll waits as long as it waits for a busy line,
// then says the reading lost, once and with its module, and goes on.
TEST_F(EightModulesTest, AReplyBrokenOffIsSaidWithItsModuleAndThePollGoesOn) {
    SetUpModules();
    AddFault("cut:module=3,times=1,at=20");
    TMainForm* form = StartPolling({1, 3, 4});
    PollSteps(2, [](int module) { return module != 3; });
    ASSERT_EQ(form->PollIndex, 2);
    const auto waitFrom = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil(
        [&] {
            form->PollTick();
            return form->PollIndex == 3;
        },
        std::chrono::seconds(20)));
    EXPECT_GE(std::chrono::steady_clock::now() - waitFrom, std::chrono::milliseconds(kLineBusyMostMs) / 2);
    EXPECT_EQ(form->L_Info->Caption(), OnInfoLine("Query SBS data...  Failed! (module 3: reply incomplete)"));
    EXPECT_EQ(form->L_Info->Color(), kFailureColor);
    ASSERT_TRUE(WaitUntil([&] { return form->PollInProgress == 0; }));

    EXPECT_EQ(PolledModules(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"1", "4"}));
    EXPECT_EQ(LogLinesWith("Query SBS data...  Failed! (module 3: reply incomplete)"), 1);
    EXPECT_EQ(LogLinesWith("Failed!"), 1);
    EXPECT_EQ(LogLinesWith("Line busy!"), 0);
}

// Bytes that make no frame, where a reading was due (a collision on the
// wire spoils a reply from its first byte on), may be that reading: once it
// is due no more (its module asked again), it is said once, naming the
// module. Noise before a reading that then comes whole is no lost reading.
TEST_F(EightModulesTest, BytesThatMadeNoFrameWhereAReadingWasDueAreSaidNamingItsModule) {
    // No frame begins in it; only its last byte waits for what follows.
    const Bytes noise(6, 0xFF);
    const String spoiled = "Query SBS data...  Failed! (module 2: reply spoiled on the line)";
    SetUpModules();
    AddFault("silent:module=2,times=0");
    TMainForm* form = StartPolling({2});
    // Sent once the writer is done with the request before, its write
    // judged: the bytes meet no write.
    const auto send = [&](Bytes chunk) {
        ASSERT_TRUE(WaitUntil([&] { return form->Comm1->SendQueueEmpty(); }));
        const uint64_t skipped = form->Scanner->SkippedBytes();
        Link().Send(chunk);
        ASSERT_TRUE(WaitUntil([&] { return form->Scanner->SkippedBytes() >= skipped + noise.size() - 1; }));
        ASSERT_TRUE(WaitUntil([&] { return form->Comm1->LineQuiet(); }));
        ui_.RunUntilIdle();
    };

    // The first request meets the noise: it goes out again, and is given
    // up; its reading may still come.
    MeetNextWrite(*form->Comm1, noise);
    ASSERT_TRUE(WaitUntil([&] {
        form->PollTick();
        return form->PollInProgress != 0;
    }));
    const uint64_t request = form->ClockRequestId;
    // Its time-out counts from when the request went out, which the writer
    // does once the line is quiet, however late the machine lets it.
    ASSERT_TRUE(WaitUntil([&] {
        form->PollTick();
        return form->PollInProgress == 0;
    }));
    ASSERT_TRUE(form->ReadingOwed(1));
    // The writer may judge the write past the time-out: it went out again.
    ASSERT_TRUE(WaitUntil([&] { return form->Comm1->SendQueueEmpty(); }));
    EXPECT_TRUE(form->Comm1->WriteState(request).repeated);
    send(noise);
    EXPECT_EQ(LogLinesWith("reply spoiled"), 0) << "said while the reading may still come";
    // Asked again: said once.
    PollSteps(1, [](int) { return false; });
    EXPECT_EQ(LogLinesWith(spoiled), 1);
    EXPECT_EQ(form->L_Info->Caption(), OnInfoLine(spoiled.c_str()));

    // Given up again; its reading comes whole after the noise.
    ASSERT_TRUE(form->ReadingOwed(1));
    send(noise);
    Bytes chunk = noise;
    const Bytes reading = ReadingOf(2);
    chunk.insert(chunk.end(), reading.begin(), reading.end());
    send(chunk);
    PollSteps(1, [](int) { return false; });
    EXPECT_EQ(LogLinesWith(spoiled), 1) << "said for a reading that came";
    EXPECT_EQ(LogLinesWith("met a reply"), 0);
    EXPECT_EQ(StoredRows(), std::vector<std::string>{"2"});
}

// The query of one module waits for no late reading of its module: bytes
// that made no frame where its answer was due are said at its time-out, not
// once something asks that module again.
TEST_F(EightModulesTest, TheQueryOfOneModuleSaysItsSpoiledReadingAtItsTimeOut) {
    const Bytes noise(6, 0xFF);
    SetUpModules();
    AddFault("silent:module=1,times=2");
    TMainForm* form = StartConfirmed({1});
    form->PC_All->SetActivePage(form->TS_TSBS);
    form->TSBS_SeqNum->SetText("1");
    const uint64_t skipped = form->Scanner->SkippedBytes();
    // Bytes that made no frame may be a reply the request met: it is asked
    // once more, and that meets noise too.
    SendBeforeVerdicts(*form->Comm1, noise, 2);
    ui_.Click(form->TSBS_OnceQuery);
    ASSERT_TRUE(WaitUntil([&] {
        form->PollTick();
        return form->TsbsQueryInProgress != 0;
    }));
    form->Comm1->BeforeVerdict = nullptr;
    const uint64_t request = form->Comm1->LastWriteId();
    ASSERT_TRUE(WaitUntil([&] {
        const TComm::QuietWrite write = form->Comm1->WriteState(request);
        return write.repeated && !write.pending;
    }));
    ASSERT_TRUE(WaitUntil([&] { return form->Scanner->SkippedBytes() >= skipped + 2 * noise.size() - 1; }));
    ASSERT_TRUE(WaitUntil([&] { return form->Comm1->LineQuiet(); }));
    ui_.RunUntilIdle();
    EXPECT_EQ(LogLinesWith("reply spoiled"), 0) << "said while the answer may still come";

    ASSERT_TRUE(WaitUntil([&] {
        form->PollTick();
        return form->TsbsQueryInProgress == 0;
    }));
    EXPECT_EQ(LogLinesWith("Query SBS data...  Failed! (module 1: reply spoiled on the line)"), 1);
}

// A module switched off is given up at every step. Bytes that make no frame
// and began once another module's request was out can be that module's
// reading, spoiled on the wire: they are said as its own, and the module
// switched off, which sent nothing, is never named. The line runs at the
// port's pace, so the bytes tell when they began.
class PacedLineTest : public EightModulesTest {
protected:
    uint32_t Baud() const override { return 9600; }

    // Waits until the request has gone out whole at the port's pace: written
    // (again, when `again`), and its bytes' time on the wire passed.
    void AwaitRequestSent(TMainForm* form, uint64_t request, bool again = false) {
        TComm::QuietWrite write;
        ASSERT_TRUE(WaitUntil([&] {
            write = form->Comm1->WriteState(request);
            return !write.pending && write.repeated == again;
        }));
        const auto outWhole =
            OutWholeAt(write.writtenAt, frame::kPlainLength + frame::kOverhead, form->Comm1->ByteTime());
        ASSERT_TRUE(WaitUntil([&] { return std::chrono::steady_clock::now() > outWhole; }));
    }
    // Sends bytes as a module would and waits until the scanner has them.
    void SendAndAwaitScanned(TMainForm* form, const Bytes& bytes) {
        const uint64_t skipped = form->Scanner->SkippedBytes() + form->Scanner->HeldBytes();
        Link().Send(bytes);
        ASSERT_TRUE(WaitUntil([&] {
            return form->Scanner->SkippedBytes() + form->Scanner->HeldBytes() >= skipped + bytes.size();
        }));
    }
};

TEST_F(PacedLineTest, ASpoiledReadingBesideAModuleSwitchedOffIsSaidAsItsOwnModulesReading) {
    SetUpModules();
    AddFault("silent:module=3,times=0");
    TMainForm* form = StartPolling({2, 3});
    PollSteps(2, [](int module) { return module != 3; });
    ASSERT_TRUE(form->ReadingOwed(2));

    AddFault("silent:module=2,times=2");
    ASSERT_TRUE(WaitUntil([&] {
        form->PollTick();
        return form->PollInProgress != 0;
    }));
    ASSERT_EQ(form->PollIndex, 1);
    const uint64_t request = form->ClockRequestId;
    // Spoiled from its first byte, as by a collision as it began.
    Bytes spoiled = ReadingOf(2);
    for (uint8_t& b : spoiled) b = static_cast<uint8_t>(~b);
    // The module answers once its request has gone out whole, at the port's
    // pace. Bytes that make no frame may be a reply the request met: it is
    // asked once more, and that answer is spoiled too.
    for (const bool again : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(AwaitRequestSent(form, request, again));
        ASSERT_NO_FATAL_FAILURE(SendAndAwaitScanned(form, spoiled));
    }
    ASSERT_TRUE(WaitUntil([&] { return form->Comm1->LineQuiet(); }));
    ui_.RunUntilIdle();
    // Module 2 given up, then both asked again: each suspect's reading is due no more.
    PollSteps(2, [](int module) { return module != 3; });

    EXPECT_EQ(LogLinesWith("Query SBS data...  Failed! (module 2: reply spoiled on the line)"), 1);
    EXPECT_EQ(LogLinesWith("module 3: reply"), 0) << "the module switched off named";
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"2", "2"}));
}

// A reading whose first byte came whole and the rest spoiled names its
// module by that byte: a module given up that owes a reading is the one it
// came from, not the module awaited when it came.
TEST_F(PacedLineTest, ASpoiledReadingBeginningWithAnOwingModulesAddressIsThatModulesReading) {
    SetUpModules();
    AddFault("silent:module=3,times=0");
    TMainForm* form = StartPolling({2, 3});
    PollSteps(2, [](int module) { return module != 3; });
    ASSERT_TRUE(form->ReadingOwed(2));

    AddFault("silent:module=2,times=0");
    ASSERT_TRUE(WaitUntil([&] {
        form->PollTick();
        return form->PollInProgress != 0;
    }));
    ASSERT_EQ(form->PollIndex, 1);
    // Sent once module 2's request has gone out whole, at the port's pace.
    ASSERT_NO_FATAL_FAILURE(AwaitRequestSent(form, form->ClockRequestId));
    Bytes spoiled = ReadingOf(3);
    for (size_t i = 1; i < spoiled.size(); ++i) spoiled[i] = static_cast<uint8_t>(~spoiled[i]);
    ASSERT_NO_FATAL_FAILURE(SendAndAwaitScanned(form, spoiled));
    ASSERT_TRUE(WaitUntil([&] { return form->Comm1->LineQuiet(); }));
    ui_.RunUntilIdle();
    // Module 2 given up, then both asked again: each suspect's reading is due no more.
    PollSteps(2, [](int) { return false; });

    EXPECT_EQ(LogLinesWith("Query SBS data...  Failed! (module 3: reply spoiled on the line)"), 1);
    EXPECT_EQ(LogLinesWith("module 2: reply"), 0) << "the module awaited named";
}

// A module the user asks stays asked by the poll that gave it up: the
// user's request is answered, and the reading that answer is stored once as
// the module's, owed to the poll.
TEST_F(EightModulesTest, AModuleTheUserAsksStaysOwingThePollItsReading) {
    SetUpModules();
    AddFault("silent:module=2,times=1");
    TMainForm* form = StartPolling({2});
    PollSteps(1, [](int) { return false; });
    ASSERT_TRUE(form->ReadingOwed(1));
    const uint32_t timeouts = form->ReplyTimeoutCount;
    form->LoggedIn = 1;
    form->SetModuleIndex(2);
    ASSERT_TRUE(form->SendCommand(2, CmdQuerySbs));
    EXPECT_TRUE(form->ReadingOwed(1)) << "un-asked by the user's request";
    ASSERT_TRUE(WaitUntil([&] { return form->AwaitedCommand == 0; }));
    EXPECT_EQ(form->ReplyTimeoutCount, timeouts);
    ASSERT_TRUE(WaitUntil([&] { return StoredRows().size() == 1; }));
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(LogLinesWith("not asked"), 0);
}

// The poll's reading of a module, held back past the poll's time-out, comes
// after the user asked the module in the address box (the one the poll asked
// last) for something else: it is still the poll's reading, stored once, and
// the user's request has its own answer.
TEST_F(EightModulesTest, AUsersRequestLeavesThePollsLateReadingAsked) {
    SetUpModules();
    std::atomic<bool> userAsked{false};
    std::atomic<int> heard{0};
    HoldAnswers([&](const Bytes&) {
        if (++heard == 1) WaitFor([&] { return userAsked || answersFreed_; }, std::chrono::seconds(60));
    });
    Module().UpdateModule(2, [](sim::ModuleState& m) { m.loggedIn = true; });
    TMainForm* form = StartPolling({2});
    straggleMs_ = 0;
    PollSteps(1, [](int) { return false; });
    ASSERT_EQ(form->ModuleAddress(), 2);
    form->LoggedIn = 1;
    ASSERT_TRUE(form->SendCommand(form->ModuleAddress(), CmdGetVer));
    ASSERT_TRUE(WaitFor([&] { return !form->Comm1->LastQuietWrite().pending; }));
    userAsked = true;
    ASSERT_TRUE(WaitUntil([&] { return LogLinesWith("Query version...  Succeed!") == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return StoredRows().size() == 1; }))
        << LogLinesWith("not asked") << " not asked";
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(CsvRows(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(LogLinesWith("not asked"), 0);
}

// The user reads module 1's parameters while the poll has given module 2 up;
// before module 1 answers, the poll asks module 3 (its request waits for the
// line behind the user's) and module 2's late reading comes. Module 1's
// answer is the user's request's own, whichever module the poll asked since:
// one "Succeed!", nothing refused, and module 2's reading stored under it.
TEST_F(EightModulesTest, AUsersReadOfOneModuleIsAnsweredWhileThePollAsksAnotherAndALateReadingComes) {
    SetUpModules();
    for (uint8_t k = 1; k <= 8; ++k) Module().UpdateModule(k, [](sim::ModuleState& m) { m.loggedIn = true; });
    AddFault("silent:module=2,times=1");
    // Module 1 answers only once the poll has asked module 3, behind
    // module 2's late reading.
    std::atomic<bool> userHeard{false}, pollAsked{false};
    HoldAnswers([&](const Bytes& request) {
        if (request.size() <= frame::kCommand || request[frame::kCommand] != CmdReadBms) return;
        userHeard = true;
        WaitFor([&] { return pollAsked || answersFreed_; }, std::chrono::seconds(60));
        Link().Send(ReadingOf(2));
    });
    TMainForm* form = StartPolling({1, 2, 3});
    straggleMs_ = 0;
    PollSteps(2, [](int module) { return module != 2; });
    ASSERT_TRUE(form->ReadingOwed(1));
    const uint32_t polled = form->PollRequestCount;

    ShowParameterTab();
    form->TBMS_SerilNum->SetText("1");
    ui_.Click(form, "SingleModule_Get");
    ASSERT_TRUE(WaitUntil([&] { return userHeard.load(); })) << "the user's request never went out";
    form->PollDue = 1;
    form->PollTick();
    ui_.RunUntilIdle();
    ASSERT_EQ(form->PollRequestCount, polled + 1) << "the poll did not ask module 3";
    ASSERT_EQ(form->PollIndex, 2);
    pollAsked = true;
    ASSERT_TRUE(WaitUntil([&] { return LogLinesWith("Query BMS...") == 1 && StoredRows().size() == 3; }))
        << LogLinesWith("Query BMS...") << " lines of the user's request";
    ui_.RunUntilIdle();

    EXPECT_EQ(LogLinesWith("Query BMS...  Succeed!"), 1);
    EXPECT_EQ(LogLinesWith("Failed!"), 0);
    EXPECT_EQ(LogLinesWith("No answer!"), 0);
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(form->AwaitedCommand, 0) << "the user's wait still runs";
    if (HasFailure())
        for (int i = 0; i < LogLines(); ++i) std::cout << form->RE_Info->Lines()->Get(i) << "\n";
}

// A reading is judged by when it came off the line, not by when a loaded
// window gets to it: the module's repeat of its reading came well inside the
// bound of its request, and the window, held up, takes it only past that
// bound. It was asked, and is stored.
TEST_F(EightModulesTest, AReadingThatCameWithinTheBoundIsStoredHoweverLateTheWindowTakesIt) {
    SetUpModules();
    TMainForm* form = StartPolling({2});
    PollSteps(1);
    ASSERT_EQ(StoredRows().size(), 1u);
    const auto writtenAt = form->Comm1->LastQuietWrite().writtenAt;
    Link().Send(ReadingOf(2));
    ASSERT_TRUE(WaitFor([&] { return form->Comm1->Undelivered() > 0; }));
    ASSERT_LT(std::chrono::steady_clock::now() - writtenAt, TComm::kLineBusyMost) << "came past the bound";
    // The window is held past the bound before it runs again.
    ASSERT_TRUE(WaitFor(
        [&] {
            return std::chrono::steady_clock::now() - writtenAt >
                   TComm::kLineBusyMost + std::chrono::milliseconds(100);
        },
        std::chrono::seconds(30)));
    ASSERT_TRUE(WaitUntil([&] { return StoredRows().size() == 2 || LogLinesWith("not asked") > 0; }));
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(LogLinesWith("not asked"), 0);
}

// A request the line stays busy for is dropped unsent: nothing is awaited of
// it, the line busy is said once, and the module the poll gave up on still
// owes it its reading.
TEST_F(EightModulesTest, ARequestDroppedUnsentLeavesThePollsModuleOwingItsReading) {
    SetUpModules();
    AddFault("silent:module=2,times=1");
    TMainForm* form = StartPolling({2});
    PollSteps(1, [](int) { return false; });
    ASSERT_TRUE(form->ReadingOwed(1));
    const size_t asked = RequestsTo(2).size();
    // The window takes nothing meanwhile: the bytes keep the line busy.
    Link().Send(Bytes(64, 0xFF));
    ASSERT_TRUE(WaitFor([&] { return form->Comm1->Undelivered() > 0; }, std::chrono::seconds(15)));
    form->LoggedIn = 1;
    form->SetModuleIndex(2);
    ASSERT_TRUE(form->SendCommand(2, CmdQuerySbs));
    ASSERT_TRUE(WaitFor([&] { return form->Comm1->LastQuietWrite().dropped; }, std::chrono::seconds(20)));
    ASSERT_TRUE(WaitUntil([&] { return LogLinesWith("Query SBS data...  Line busy!") == 1; }));
    EXPECT_EQ(form->L_Info->Caption(), OnInfoLine("Query SBS data...  Line busy!"));
    EXPECT_EQ(form->AwaitedCommand, 0);
    EXPECT_EQ(static_cast<int>(LastCommand), 0);
    EXPECT_EQ(RequestsTo(2).size(), asked) << "the dropped request went out";
    EXPECT_TRUE(form->ReadingOwed(1));
}

// The clock waits for a quiet line as long as a line may be busy, then
// queues its request; a reply begun before the writer's look holds it as
// long again. The two waits stack: the request is given up at twice that at
// the most, and the line busy is said once.
TEST_F(EightModulesTest, TheClocksWaitAndTheLinesStackToTwiceTheLongestALineMayBeBusy) {
    using Clock = std::chrono::steady_clock;
    const auto most = std::chrono::milliseconds(kLineBusyMostMs);
    SetUpModules();
    TMainForm* form = StartPolling({2});
    PollSteps(1);
    const uint32_t asked = form->PollRequestCount;
    // The window takes nothing meanwhile: the bytes keep the line busy.
    Link().Send(Bytes(64, 0xFF));
    ASSERT_TRUE(WaitFor([&] { return form->Comm1->Undelivered() > 0; }, std::chrono::seconds(15)));
    ASSERT_TRUE(WaitFor(
        [&] {
            form->PollTick();
            return form->PollDue != 0;
        },
        std::chrono::seconds(15)));
    const Clock::time_point due = Clock::now();
    ASSERT_TRUE(WaitFor(
        [&] {
            form->PollTick();
            return Clock::now() - due >= most * 9 / 10;
        },
        std::chrono::seconds(15)));
    ASSERT_EQ(form->PollRequestCount, asked) << "written on a busy line";
    // The line falls quiet just in time for the clock, and a reply begins
    // before the writer looks.
    form->Comm1->BeforeLineCheck = [&] {
        Link().Send(Bytes(64, 0xFF));
        WaitFor([&] { return form->Comm1->Undelivered() > 0; }, std::chrono::seconds(15));
    };
    ASSERT_TRUE(WaitUntil([&] { return form->Comm1->LineQuiet(); }));
    form->PollTick();
    ASSERT_EQ(form->PollRequestCount, asked + 1) << "the clock gave up first";
    ASSERT_TRUE(WaitFor([&] { return form->Comm1->LastQuietWrite().dropped; }, std::chrono::seconds(20)));
    const Clock::duration waited = Clock::now() - due;
    ASSERT_TRUE(WaitUntil([&] { return LogLinesWith("Line busy!") == 1; }));
    EXPECT_GT(waited, most * 3 / 2) << "given up by the first wait";
    EXPECT_LT(waited, most * 2 + std::chrono::seconds(2)) << "given up past both waits";
    EXPECT_EQ(form->RequestBusy, 0);
    EXPECT_EQ(form->PollInProgress, 0);
}

// Modules that answer late, past the reply time-out but before the next
// module is asked, on the running 10 ms clock: each reading is stored once
// and shown on its tile, its result line said once; the module that never
// answers counts a time-out each time it is asked.
class LateAnswerTest : public EightModulesTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(LateAnswerTest, ReadingsBeforeTheNextRequestAreStoredOnce) {
    const uint32_t lateMs = GetParam();
    for (int k = 1; k <= 3; ++k)
        AddFault("late:module=" + std::to_string(k) + ",times=0,ms=" + std::to_string(lateMs));
    AddFault("silent:module=4,times=0");
    std::mutex mutex;
    std::vector<std::string> written;  // the modules whose readings went out, in order
    Link().onReply = [&](const Bytes& reply) {
        std::lock_guard<std::mutex> lock(mutex);
        if (reply.size() > frame::kCommand && reply[frame::kCommand] == 0x83)
            written.push_back(std::to_string(reply[frame::kAddress]));
    };
    const auto writtenNow = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return written;
    };
    const auto succeeded = [this] {
        int lines = 0;
        for (int i = 0; i < form_->RE_Info->Lines()->Count(); ++i)
            lines += form_->RE_Info->Lines()->Strings(i).find("Query SBS data...  Succeed!") != String::npos;
        return lines;
    };

    TMainForm* form = StartPolling({1, 2, 3, 4});
    form->StartPollTimer();
    ASSERT_NE(form->PollTimerId, 0u);
    // Modules 1, 2, 3, 4, 1, 2; then polling stops with module 2 asked.
    constexpr uint32_t kRequests = 6;
    ASSERT_TRUE(WaitUntil([&] { return form->PollRequestCount >= kRequests; }, std::chrono::seconds(60)));
    ui_.Click(form->PC_All_Query);
    ASSERT_EQ(form->PollRequestCount, kRequests);
    ASSERT_TRUE(WaitUntil([&] { return writtenNow().size() == kRequests - 1; })) << "a module did not answer";
    ASSERT_TRUE(WaitUntil([&] { return succeeded() == static_cast<int>(kRequests - 1); }))
        << succeeded() << " result lines for " << kRequests - 1 << " readings";

    const std::vector<std::string> expected{"1", "2", "3", "1", "2"};
    EXPECT_EQ(writtenNow(), expected);
    EXPECT_EQ(StoredRows(), expected);
    EXPECT_EQ(CsvRows(), expected);
    // Module 4's time-out, and one for each answer that a loaded machine let
    // come only after its request's wait: counted, never taken back.
    EXPECT_GE(form->ReplyTimeoutCount, 1u) << "module 4, asked once";
    EXPECT_LE(form->ReplyTimeoutCount, kRequests) << "a request counted twice";
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(form->RunStateGauges[k - 1]->ForeColor(), kAnswered) << k;
        EXPECT_TRUE(form->RunStateGauges[k - 1]->ShowText()) << k;
        EXPECT_FALSE(form->ModuleReadings[k - 1].timeText.empty()) << k;
    }
    EXPECT_EQ(form->RunStateGauges[3]->ForeColor(), kSilent);
}

INSTANTIATE_TEST_SUITE_P(Delays, LateAnswerTest, ::testing::Values(100u, 200u, 300u, 380u),
                         [](const auto& info) { return "Ms" + std::to_string(info.param); });

// Readings of a module asked that come out of turn: a module that answers
// each request twice, and one whose first answer comes after the next
// request went out, so that the answer to that one comes first. Without
// sequence numbers a late answer, a repeat and an answer in turn look
// alike: every reading the module wrote within the held-reply bound of its
// module's last request is stored, for the poll and the query of one module
// alike, the last one after the job stopped too. Each is polled, or queried
// alone, on the running clock until `requests` went out. Every "Succeed!"
// has its row and CSV line, none is refused, and the time-outs count the
// requests with no answer by the end of their wait.
struct OutOfTurnCase {
    const char* name;
    const char* fault;
    std::vector<int> modules;  // polled; empty: module 1 queried alone
    uint32_t requests;
    size_t written;
    uint32_t timeOuts;
};

void PrintTo(const OutOfTurnCase& c, std::ostream* os) { *os << c.name; }

class OutOfTurnReadingTest : public EightModulesTest, public ::testing::WithParamInterface<OutOfTurnCase> {
protected:
    int ResultLines(const char* ending) {
        int lines = 0;
        for (int i = 0; i < form_->RE_Info->Lines()->Count(); ++i)
            lines += form_->RE_Info->Lines()->Strings(i).find(String("Query SBS data...  ") + ending) !=
                     String::npos;
        return lines;
    }
};

TEST_P(OutOfTurnReadingTest, IsStoredOnceAndNoneIsRefused) {
    const OutOfTurnCase& c = GetParam();
    AddFault(c.fault);
    std::atomic<size_t> written = 0;
    Link().onReply = [&](const Bytes& reply) {
        if (reply.size() > frame::kCommand && reply[frame::kCommand] == 0x83) ++written;
    };
    const bool alone = c.modules.empty();
    TMainForm* form = alone ? StartConfirmed({1}) : StartPolling(c.modules);
    TTeCheckBox* job = alone ? form->TSBS_CycQuery : form->PC_All_Query;
    if (alone) {
        form->PC_All->SetActivePage(form->TS_TSBS);
        ui_.Click(job);
    }
    form->StartPollTimer();
    ASSERT_NE(form->PollTimerId, 0u);
    ASSERT_TRUE(WaitUntil([&] { return form->PollRequestCount >= c.requests; }, std::chrono::seconds(60)));
    ui_.Click(job);
    ASSERT_EQ(form->PollRequestCount, c.requests);
    ASSERT_TRUE(WaitUntil([&] { return written == c.written; })) << written << " readings written";
    const ReadingTable table = alone ? ReadingTable::SingleModule : ReadingTable::MoreModule;
    ASSERT_TRUE(WaitUntil([&] { return StoredRows(table).size() == c.written; }))
        << StoredRows(table).size() << " rows for " << c.written << " readings";

    EXPECT_EQ(ResultLines("Succeed!"), static_cast<int>(c.written));
    EXPECT_EQ(ResultLines("Failed!"), 0);
    EXPECT_EQ(CsvRows(alone ? "SingleModule.csv" : "MoreModule.csv").size(), c.written);
    EXPECT_EQ(form->ReplyTimeoutCount, c.timeOuts);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, OutOfTurnReadingTest,
    ::testing::Values(OutOfTurnCase{"PollRepeat", "duplicate:module=1,times=0,ms=100", {1, 2}, 3, 5, 0},
                      OutOfTurnCase{"PollPastNextRequest", "late:module=1,times=1,ms=1200", {1}, 3, 3, 1},
                      OutOfTurnCase{"AloneRepeat", "duplicate:module=1,times=0,ms=100", {}, 2, 4, 0},
                      OutOfTurnCase{"AlonePastNextRequest", "late:module=1,times=1,ms=1200", {}, 3, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The query of one module whose module serves its requests in turn, each
// answered `lateMs` after it reads it, at a 1 s period: each reading comes in
// a later request's wait, or after it. Every one is stored, the last ones
// after the user stopped the query too, and none is refused: 2.5 s a request
// puts the module's last answers more than the held-reply bound behind their
// requests, and a module still owing answers is still asked.
class SlowModuleQueryTest : public EightModulesTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(SlowModuleQueryTest, EveryReadingOfAModuleSlowerThanTheQuerysPeriodIsStored) {
    AddFault("late:module=1,times=0,ms=" + std::to_string(GetParam()));
    std::atomic<size_t> written = 0;
    Link().onReply = [&](const Bytes& reply) {
        if (reply.size() > frame::kCommand && reply[frame::kCommand] == 0x83) ++written;
    };
    TMainForm* form = StartConfirmed({1});
    form->PC_All->SetActivePage(form->TS_TSBS);
    ui_.Click(form->TSBS_CycQuery);
    form->StartPollTimer();
    constexpr uint32_t kRequests = 4;
    ASSERT_TRUE(WaitUntil([&] { return form->PollRequestCount >= kRequests; }, std::chrono::seconds(60)));
    ui_.Click(form->TSBS_CycQuery);
    ASSERT_EQ(form->PollRequestCount, kRequests);
    ASSERT_TRUE(WaitUntil([&] { return written == kRequests; }, std::chrono::seconds(30)))
        << written << " readings written";
    ASSERT_TRUE(WaitUntil([&] { return StoredRows(ReadingTable::SingleModule).size() == kRequests; }))
        << StoredRows(ReadingTable::SingleModule).size() << " stored";
    EXPECT_EQ(CsvRows("SingleModule.csv").size(), kRequests);
    EXPECT_EQ(LogLinesWith("not asked"), 0);
    EXPECT_EQ(LogLinesWith("Query SBS data...  Succeed!"), static_cast<int>(kRequests));
    EXPECT_GE(form->ReplyTimeoutCount, 1u) << "the first request had no answer in its wait";
    EXPECT_LE(form->ReplyTimeoutCount, kRequests);
}

INSTANTIATE_TEST_SUITE_P(Lateness, SlowModuleQueryTest, ::testing::Values(1200u, 2500u));

// A reading by serial number, which nothing in parallel mode asks for, is
// not stored either, once a query of one module has left the tool logged in.
TEST_F(EightModulesTest, AReadingBySerialNumberIsNotAskedForInParallelMode) {
    TMainForm* form = StartPolling({1});
    form->LoggedIn = 1;
    const Bytes data(kSerialTelemetryReplyLength - 5, 0);
    Link().Send(sim::MakeReply(1, ReplyCode(CmdQuerySbsBySerial), 0, data));
    const String refused = "Query SBS data by serial number...  Failed! (not asked)";
    ASSERT_TRUE(WaitUntil([&] { return form->L_Info->Caption() == OnInfoLine(refused.c_str()); }))
        << form->L_Info->Caption();
    EXPECT_EQ(form->L_Info->Color(), kFailureColor);
    EXPECT_TRUE(StoredRows(ReadingTable::SingleModule).empty());
    EXPECT_TRUE(StoredRows().empty());
}

// A tile shows a percentage only with a reading, and once polling stops no
// tile keeps the colour of the module being asked: the last one answered
// takes its colours, one still awaited turns grey.
TEST_F(EightModulesTest, PercentagesOnlyWithAReadingAndNoTileStaysAskedAfterStopping) {
    SetUpModules();
    AddFault("silent:module=3,times=0");
    TMainForm* form = StartPolling({1, 2, 3});
    for (TGauge* body : form->RunStateGauges) EXPECT_FALSE(body->ShowText()) << body->Name();
    PollSteps(4, [](int module) { return module != 3; });
    EXPECT_EQ(PolledModules(), (std::vector<int>{1, 2, 3, 1}));
    for (int k = 1; k <= kModuleCount; ++k)
        EXPECT_EQ(form->RunStateGauges[k - 1]->ShowText(), k == 1 || k == 2) << k;
    ASSERT_EQ(form->RunStateGauges[0]->BackColor(), kAsked);

    ui_.Click(form->PC_All_Query);
    EXPECT_EQ(form->RunStateGauges[0]->ForeColor(), kAnswered);
    EXPECT_EQ(form->RunStateGauges[0]->BackColor(), kLooks[0].colour);
    EXPECT_EQ(form->PosGauges[0]->BackColor(), kLooks[0].colour);
    for (TGauge* body : form->RunStateGauges) {
        EXPECT_NE(body->ForeColor(), kAsked) << body->Name();
        EXPECT_NE(body->BackColor(), kAsked) << body->Name();
    }

    // Stopped while module 2's answer is on its way: the answer is still
    // stored and shown on its tile, which waits for it meanwhile.
    AddFault("late:module=2,times=0,ms=300");
    ui_.AnswerNextBox(mrYes);
    ui_.Click(form->PC_All_Query);
    ui_.Dialogs().Forget();
    form->NextPollModule = 1;
    const size_t rows = StoredRows().size();
    while (form->PollInProgress == 0) form->PollTick();
    ASSERT_EQ(form->PollIndex, 1);
    ui_.Click(form->PC_All_Query);
    EXPECT_EQ(form->RunStateGauges[1]->BackColor(), kAsked);
    ASSERT_TRUE(WaitUntil([&] { return form->PollInProgress == 0; })) << "the late answer was not taken";
    EXPECT_EQ(StoredRows().size(), rows + 1);
    EXPECT_EQ(StoredRows().back(), "2");
    EXPECT_EQ(form->RunStateGauges[1]->ForeColor(), kAnswered);
    EXPECT_EQ(form->RunStateGauges[1]->BackColor(), kLooks[1].colour);
    EXPECT_TRUE(form->RunStateGauges[1]->ShowText());
    EXPECT_EQ(form->RequestBusy, 0);

    // Stopped while module 3, which never answers, is asked: its tile turns
    // grey only when the reply time-out passes, the 39th tick after the send.
    ui_.AnswerNextBox(mrYes);
    ui_.Click(form->PC_All_Query);
    ui_.Dialogs().Forget();
    form->NextPollModule = 2;
    while (form->PollInProgress == 0) form->PollTick();
    AwaitClockRequestWritten(form);
    ASSERT_EQ(form->PollIndex, 2);
    ui_.Click(form->PC_All_Query);
    for (int tick = 1; tick < 39; ++tick) {
        form->PollTick();
        ASSERT_EQ(form->RunStateGauges[2]->BackColor(), kAsked) << "tick " << tick;
    }
    form->PollTick();
    EXPECT_EQ(form->PollInProgress, 0);
    EXPECT_EQ(form->RunStateGauges[2]->BackColor(), kSilent);
    EXPECT_FALSE(form->RunStateGauges[2]->ShowText());
    EXPECT_EQ(form->RequestBusy, 0);
}

// Two modules polled while another program holds the CSV file's lock (as
// `flock -x MoreModule.csv sleep 10` would): no answer waits for the file or
// times out, and once the lock frees each answer is in the table and the
// file once.
TEST_F(EightModulesTest, AnswersAreStoredOnceWhileAnotherProgramLocksTheCsvFile) {
    TMainForm* form = StartPolling({1, 2});
    PollSteps(1);
    ASSERT_EQ(CsvRows(), std::vector<std::string>{"1"});
    {
        FileLockHolder lock(AppPath("DataAccess/MoreModule.csv"), std::chrono::seconds(10));
        ASSERT_TRUE(lock.Held());
        PollSteps(16);
        EXPECT_EQ(form->ReplyTimeoutCount, 0u);
        EXPECT_TRUE(lock.Release()) << "the window waited until the other program let go";
    }
    std::vector<std::string> order;
    for (int i = 0; i < 17; ++i) order.push_back(i % 2 == 0 ? "1" : "2");
    EXPECT_EQ(StoredRows(), order);
    EXPECT_EQ(CsvRows(), order);
}

// An answer to a one-module query still awaited when the poll sends must
// not take the poll's answer for its own.
TEST_F(EightModulesTest, APollAnswerIsStoredAsOneEvenAfterAnUnansweredModuleQuery) {
    TMainForm* form = StartPolling({2});
    form->TsbsQueryInProgress = 1;
    PollSteps(1);
    EXPECT_EQ(StoredRows(), std::vector<std::string>{"2"});
    EXPECT_FALSE(FileExists(AppPath("DataAccess/SingleModule.csv")));
}

// A sample awaited while the poll runs is not taken from a poll answer, nor
// does the answer write a serial-data row; the next reading shown, the
// query of one module, is the sample.
TEST_F(EightModulesTest, APollAnswerIsNoCalibrationSample) {
    SetUpModules();
    TMainForm* form = StartPolling({1});
    form->SampleVoltageOn = 1;
    form->SampleCurrentOn = 1;
    const int sampleRow = form->CurrentSampleRow;
    form->SerialPollOn = 1;
    TStringGrid* autoQuery = form->SG_AutoQuery;
    ASSERT_GT(autoQuery->ColCount(), 6) << "wider than the grid shows";
    autoQuery->SetLeftCol(0);
    PollSteps(2);
    ASSERT_EQ(StoredRows(), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(form->SampleVoltageOn, 1);
    EXPECT_EQ(form->SampleCurrentOn, 1);
    EXPECT_EQ(form->CurrentSampleRow, sampleRow);
    for (int row = 1; row <= 17; ++row) EXPECT_EQ(form->SG_VKB->Cells(2, row), "") << row;
    EXPECT_EQ(autoQuery->LeftCol(), 0) << "the serial-data row's scroll";
    form->SerialPollOn = 0;

    ui_.Click(form->PC_All_Query);
    form->PC_All->SetActivePage(form->TS_TSBS);
    ui_.Click(form->TSBS_OnceQuery);
    for (int tick = 0; tick < 300 && Module().Requests().size() < 3; ++tick) {
        form->PollTick();
        ui_.RunUntilIdle();
    }
    ASSERT_TRUE(WaitUntil([&] { return form->SampleCurrentOn == 0; }));
    EXPECT_EQ(form->SampleVoltageOn, 0);
    EXPECT_EQ(form->SG_VKB->Cells(2, 1), IntToStr(Module().Module(1).telemetry.pack));
    EXPECT_EQ(form->CurrentSampleRow, sampleRow + 1);
}

TEST_F(EightModulesTest, ATileWithAnAnswerOpensTheModulesDetailWindow) {
    SetUpModules();
    TMainForm* form = StartPolling({1, 5, 6, 8});
    auto* window = new TSerialNum(form);
    EXPECT_EQ(window->Caption(), "Serial Number");
    form->SetSerialEntry(5, "SN-0006");
    PollSteps(4);

    // Grey and white tiles open nothing.
    ui_.Click(form->ModuleLabels[1]);
    EXPECT_EQ(ui_.ModalForm(), nullptr);

    bool shown = false;
    ui_.WhenModal([&] {
        shown = true;
        EXPECT_EQ(ui_.ModalForm(), window);
        EXPECT_EQ(window->Caption(), "Module [6]   Serial Number:  SN-0006");
        EXPECT_EQ(ui_.CellText(window->SG_TSBS, 1, 1), "52006");
        EXPECT_EQ(ui_.CellText(window->SG_TSBS, 1, 18), "-1506");
        EXPECT_EQ(ui_.CellText(window->SG_TSBS, 4, 10), "16") << "the protection word";
        EXPECT_EQ(ui_.CellText(window->SG_TSBS, 4, 14), "60") << "SOC";
        EXPECT_EQ(ui_.CellText(window->SG_TSBS, 4, 18), form->ModuleReadings[5].timeText);
        EXPECT_EQ(window->TSBS_BatRunState->BackColor(), TColor(0x6A6AFF));
        EXPECT_EQ(window->TSBS_BatRunState->Progress(), 60);
        // Alarm bit 0 lights "Pack Volt Over"; protection bit 4 has no lamp.
        EXPECT_EQ(window->AlarmLamps[0]->Brush()->Color(), TColor(0xFFD0FF));
        for (size_t row = 0; row < 18; ++row)
            EXPECT_EQ(window->ProtectionLamps[row]->Brush()->Color(), TColor(0x80FF00)) << row;
        EXPECT_EQ(window->StateLamps[1]->Brush()->Color(), TColor(0xFFFFAA)) << "discharging";
        EXPECT_EQ(window->StateLamps[0]->Brush()->Color(), TColor(0xC0C0C0));
        window->SetModalResult(mrCancel);
    });
    ui_.Click(form->ModuleLabels[5]);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ui_.Problems().empty());
}

// The detail window without a line: what it shows of a stored reading.
class DetailWindowTest : public MainWindowTest {};

TEST_F(DetailWindowTest, AYellowTileOpensTheWindowWithWhatItHoldsAndTheModulesListEntry) {
    TMainForm* form = Start();
    auto* window = new TSerialNum(form);
    form->SetSerialEntry(63, "SN-64");
    // Asked for the first time: the tile is yellow and no reading is stored yet.
    form->RunStateGauges[63]->SetBackColor(0x00FFFF);
    form->RunStateGauges[32]->SetBackColor(0x00FFFF);

    std::vector<String> captions;
    for (int open = 0; open < 2; ++open) {
        ui_.WhenModal([&] {
            captions.push_back(window->Caption());
            EXPECT_EQ(ui_.CellText(window->SG_TSBS, 1, 0), "0");
            EXPECT_EQ(ui_.CellText(window->SG_TSBS, 4, 17), "0");
            EXPECT_EQ(ui_.CellText(window->SG_TSBS, 4, 18), "");
            window->SetModalResult(mrCancel);
        });
    }
    // The tiles' page is not shown outside parallel mode: the labels' click itself.
    form->Bat_Label1Click(form->ModuleLabels[63]);
    form->Bat_Label1Click(form->ModuleLabels[32]);
    // Module 64's entry is the last of the list's second column; module 33's is empty.
    EXPECT_EQ(form->SG_SerialNum->Cells(1, 31), "SN-64");
    EXPECT_EQ(captions,
              (std::vector<String>{"Module [64]   Serial Number:  SN-64", "Module [33]   Serial Number:  "}));
}

TEST_F(DetailWindowTest, LampsAndTheBatteryPictureFollowTheStatusWords) {
    constexpr TColor kSilver = 0xC0C0C0, kGreen = 0x80FF00, kRed = 0x6A6AFF, kPink = 0xFFD0FF;
    constexpr TColor kIdle = 0xF1D2B4, kWhite = 0xFFFFFF, kLightEdge = static_cast<TColor>(0x80000016);
    struct Case {
        const char* what;
        int32_t others, alarm, protection, fail, state;
        std::array<TColor, 4> stateLamps;  // Charge, Discharge, Full, Idle
        TColor body, cap;
        int litAlarmRow, litProtectionRow;  // -1: none of the visible rows
    };
    const Case cases[] = {
        {"idle", 0, 0, 0, 0, 0, {kSilver, kSilver, kSilver, kIdle}, kIdle, kIdle, -1, -1},
        {"state 3", 0, 0, 0, 0, 3, {kSilver, kSilver, kSilver, kSilver}, kWhite, kLightEdge, -1, -1},
        {"alarm bit 0", 0, 1, 0, 0, 4, {kSilver, kSilver, kGreen, kSilver}, kPink, kPink, 0, -1},
        {"protection bit 16", 0, 0, 1 << 16, 0, 1, {0x80D98D, kSilver, kSilver, kSilver}, kRed, kRed, -1, 14},
        {"protection bit 4 has no lamp",
         0,
         0,
         1 << 4,
         0,
         2,
         {kSilver, 0xFFFFAA, kSilver, kSilver},
         kRed,
         kRed,
         -1,
         -1},
        {"others bit 31", INT32_MIN, 0, 0, 0, 0, {kSilver, kSilver, kSilver, kIdle}, kIdle, kIdle, -1, -1},
    };
    TMainForm* form = Start();
    auto* window = new TSerialNum(form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleReading reading;
        reading.entries[27] = c.others;
        reading.entries[28] = c.alarm;
        reading.entries[29] = c.protection;
        reading.entries[30] = c.fail;
        reading.entries[32] = c.state;
        reading.entries[33] = 57;
        window->FillModule(5, reading, "");

        EXPECT_EQ(window->SG_TSBS->Cells(4, 8), IntToStr(c.others));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(window->StateLamps[i]->Brush()->Color(), c.stateLamps[i]) << i;
        EXPECT_EQ(window->TSBS_BatRunState->BackColor(), c.body);
        EXPECT_EQ(window->BatPositiveCG->BackColor(), c.cap);
        EXPECT_EQ(window->TSBS_BatRunState->Progress(), 57);
        for (int row = 0; row < 18; ++row) {
            EXPECT_EQ(window->AlarmLamps[static_cast<size_t>(row)]->Brush()->Color(),
                      row == c.litAlarmRow ? kPink : kGreen)
                << "alarm row " << row;
            EXPECT_EQ(window->ProtectionLamps[static_cast<size_t>(row)]->Brush()->Color(),
                      row == c.litProtectionRow ? kRed : kGreen)
                << "protection row " << row;
        }
        EXPECT_EQ(window->OthersLamps[0]->Brush()->Color(), kIdle) << "bit 0 of Others is clear";
    }
}

}  // namespace
}  // namespace tarvel::testing
