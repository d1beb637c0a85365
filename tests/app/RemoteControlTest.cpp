// The remote-control commands end to end: each button's frame as the
// simulated module received it, the box its acknowledgement brings, the
// displays of the three queries, and the refusals that send nothing.

#include <functional>

#include "tests/app/RemoteControlFixture.h"

namespace tarvel::testing {
namespace {

// Each frame is built with 0 as the first argument of BuildFrame or BuildRequest. Plain is a
// command that carries no data.
Bytes Frame(uint8_t command, const Bytes& data) { return BuildFrame(0, command, data); }
Bytes Plain(uint8_t command) { return BuildRequest(0, command); }

// Twenty flag bytes, one for each protection switch, numbered from 1. The switches {1, 5, 13} set
// bytes 0, 4 and 12 to 1, so every number given must lie in 1..20.
Bytes Switches(std::initializer_list<int> ticked) {
    Bytes flags(20, 0);
    for (int n : ticked) flags[n - 1] = 1;
    return flags;
}

// Counts are appended by AppendLe16 in the order given. Each count is a delay in hundreds of
// milliseconds: the edits 30000, 500, 61000 and 500 go out as 300, 5, 610 and 5.
Bytes Delays(std::initializer_list<uint16_t> counts) {
    Bytes data;
    for (uint16_t count : counts) AppendLe16(data, count);
    return data;
}

// Both helpers name a control and pass it through Reveal before they choose from it or click it.
class RemoteControlCommands : public RemoteControlTest {
public:
    void Pick(const String& combo, const String& item) { ui_.PickItem(Reveal(combo), item); }
    void Click(const String& control) { ui_.Click(Reveal(control)); }
};

// An empty prepare means the click comes with no choice made first. A null box means the
// acknowledgement raises no box.
struct CommandCase {
    const char* button;
    std::function<void(RemoteControlCommands&)> prepare;  // choices made before the click
    Bytes frame;
    const char* box;  // the acknowledgement's box, nullptr for none
};

// The names are captured by value, so the lambda still holds them when a case runs after this call
// has returned.
std::function<void(RemoteControlCommands&)> Picking(const char* combo, const char* item) {
    return [=](RemoteControlCommands& t) { t.Pick(combo, item); };
}

std::function<void(RemoteControlCommands&)> Clicking(std::vector<const char*> controls) {
    return [=](RemoteControlCommands& t) {
        for (const char* name : controls) t.Click(name);
    };
}

// The cases run in order against one module, so its final state comes from the last case of each
// kind. The delays are those from Loadvalues, and the work mode is 0xFF from TeRadioButton1. In
// the limit-current cases, "0.7" goes out as 7 and "10" as 16.
TEST_F(RemoteControlCommands, EachCommandReachesTheModuleAndItsAcknowledgementIsShown) {
    const CommandCase cases[] = {
        {"B_OpenChg", {}, Plain(CmdOpenChg), nullptr},
        {"B_CloseChg", {}, Plain(CmdCloseChg), nullptr},
        {"B_OpenDis", {}, Plain(CmdOpenDis), nullptr},
        {"B_CloseDis", {}, Plain(CmdCloseDis), nullptr},
        {"B_OpenSpeaker", {}, Plain(CmdOpenSpeaker), nullptr},
        {"B_CloseSpeaker", {}, Plain(CmdCloseSpeaker), "成功关闭蜂鸣器!"},
        {"Openchlimit", {}, Plain(CmdOpenChLimit), "限流回路开启!"},
        {"Closechlimit", {}, Plain(CmdCloseChLimit), "限流回路关闭!"},
        {"Setprotect", Clicking({"Protect_OFF1", "Protect_OFF5", "Protect_OFF13"}),
         Frame(CmdSetProtect, Switches({1, 5, 13})), "设置保护功能关闭成功!"},
        {"TeButton6", Picking("valueset", "5"), Plain(CmdSetLimit5A), nullptr},
        {"TeButton6", Picking("valueset", "10"), Plain(CmdSetLimit10A), nullptr},
        {"TeButton7", {}, Frame(CmdSetChargeCircuit, {0, 1}), "Set Success!"},
        {"TeButton8", {}, Frame(CmdSetChargeCircuit, {1, 1}), "Set Success!"},
        {"TeButton9", {}, Frame(CmdSetChargeCircuit, {1, 2}), "Set Success!"},
        {"TeButton10", {}, Frame(CmdSetChargeCircuit, {1, 5}), "Set Success!"},
        {"TeButton14", {}, Frame(CmdSetChargeCircuit, {0, 1}), "Set Success!"},
        {"TeButton15", {}, Frame(CmdSetChargeCircuit, {1, 5}), "Set Success!"},
        {"TeButton13", Picking("TeComboBox2", "0.7"), Frame(CmdSetLimitCurrent, {7}), "Set Success!"},
        {"TeButton13", Picking("TeComboBox2", "10"), Frame(CmdSetLimitCurrent, {16}), "Set Success!"},
        {"TeEffectButton2", Clicking({"TeRadioButton2"}), Frame(CmdSetWorkMode, {0x00}), nullptr},
        {"TeEffectButton2", Clicking({"TeRadioButton1"}), Frame(CmdSetWorkMode, {0xFF}), nullptr},
        {"B_Setdistime", Clicking({"Loadvalues"}), Frame(CmdSetDisTime, Delays({150, 3, 600, 4})), nullptr},
    };
    StartLoggedIn();
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.button);
        if (c.prepare) c.prepare(*this);
        const size_t boxesBefore = ui_.Boxes().size();
        // The answer is queued before the click, so the box the acknowledgement brings is closed
        // with OK instead of waiting.
        if (c.box) ui_.AnswerNextBox(mrOk);
        const std::vector<Bytes> received = ClickAndAwait(c.button);
        EXPECT_EQ(received, std::vector<Bytes>{c.frame});
        if (c.box) {
            // The box can come after ClickAndAwait has returned, so the test waits for it.
            ASSERT_TRUE(WaitUntil([&] { return ui_.Boxes().size() > boxesBefore; }));
            EXPECT_EQ(ui_.Boxes().back().text, c.box);
        }
        // A command whose case names no box must raise none.
        EXPECT_EQ(ui_.Boxes().size(), boxesBefore + (c.box ? 1 : 0));
    }
    // Every queued answer has been used, so each expected box really came.
    EXPECT_EQ(ui_.Dialogs().UnusedAnswers(), 0u);
    const sim::ModuleState module = Module().Module(kModuleAddress);
    EXPECT_EQ(module.overCurrentDelays, Delays({150, 3, 600, 4}));
    EXPECT_EQ(module.workMode, 0xFF);
}

// These are the highest values accepted. 30000 ms becomes 300, 500 becomes 5, and 61000 becomes
// 610; the next texts above them are refused in DelaysOutOfRangeOrNotWholeAreRefused.
TEST_F(RemoteControlCommands, TheDelaysAtTheirUpperBoundsGoOut) {
    StartLoggedIn();
    const char* texts[] = {"30000", "500", "61000", "500"};
    for (size_t i = 0; i < 4; ++i) form_->DelayEdits[i]->SetText(texts[i]);
    EXPECT_EQ(ClickAndAwait("B_Setdistime"),
              std::vector<Bytes>{Frame(CmdSetDisTime, Delays({300, 5, 610, 5}))});
}

TEST_F(RemoteControlCommands, QueriesShowTheModulesAnswer) {
    TMainForm* form = StartLoggedIn();
    // Module counts of 100, 2, 500 and 3 show as 10000, 200, 50000 and 300 ms. Work mode 0x00
    // ticks TeRadioButton2, the button that sends 0x00. Limit current 7 shows as "0.7".
    Module().UpdateModule(kModuleAddress, [](sim::ModuleState& m) {
        m.overCurrentDelays = Delays({100, 2, 500, 3});
        m.workMode = 0x00;
        m.limitCurrent = 7;
    });

    EXPECT_EQ(ClickAndAwait("B_Checkdistime"), std::vector<Bytes>{Plain(CmdCheckDisTime)});
    const char* delays[] = {"10000", "200", "50000", "300"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(form->DelayEdits[i]->Text(), delays[i]) << i;

    EXPECT_EQ(ClickAndAwait("TeEffectButton1"), std::vector<Bytes>{Plain(CmdGetWorkMode)});
    EXPECT_TRUE(form->TeRadioButton2->Checked());
    EXPECT_EQ(form->TeSEdit2->Text(), "老化程序");

    EXPECT_EQ(ClickAndAwait("TeButton12"), std::vector<Bytes>{Plain(CmdGetLimitCurrent)});
    EXPECT_EQ(form->TeComboBox2->Text(), "0.7");
}

TEST_F(RemoteControlCommands, TheLimitCurrentShowsOnlyTheTwoCodes) {
    TMainForm* form = StartLoggedIn();
    // Only code 16 shows "10". Every other code tried shows "0.7", including 0 and 5.
    const std::pair<uint8_t, const char*> cases[] = {{16, "10"}, {7, "0.7"}, {5, "0.7"}, {0, "0.7"}};
    for (const auto& [code, shown] : cases) {
        Receive(Reply(kModuleAddress, 0xBA, 0, {code}));
        EXPECT_EQ(form->TeComboBox2->Text(), shown) << int(code);
    }
}

// The protection switches, the limit value, the charge circuit and the limit
// current go out whether or not the module is logged in.
TEST_F(RemoteControlCommands, CommandsWithoutChecksGoOutLoggedOut) {
    // The port is open but there is no login. Valid choices are picked first, because an empty or
    // outside choice for TeButton6 or TeButton13 sends nothing.
    TMainForm* form = StartBound();
    ASSERT_TRUE(form->OpenPort());
    Pick("valueset", "10");
    Pick("TeComboBox2", "10");
    for (const char* button : {"Setprotect", "TeButton6", "TeButton7", "TeButton13", "TeButton14"}) {
        SCOPED_TRACE(button);
        // Requests are cleared before each button, so exactly one request means this button's
        // frame alone.
        Module().ClearRequests();
        ui_.Click(Reveal(button));
        EXPECT_TRUE(WaitUntil([&] { return Module().Requests().size() == 1; }));
        EXPECT_FALSE(InfoLine().ends_with("Please login frist!"));
    }
}

// Those commands are taken or refused by the module's own login: a module
// that still holds one the tool has let go (the port closed and opened
// again) takes them, and its acknowledgement is their success, box and all.
TEST_F(RemoteControlCommands, CommandsWithoutChecksAreJudgedByTheModulesOwnLogin) {
    const struct Case {
        const char* button;
        const char* box;  // the acknowledgement's box, nullptr for none
    } cases[] = {
        {"TeButton7", "Set Success!"},           {"TeButton15", "Set Success!"},
        {"Setprotect", "设置保护功能关闭成功!"}, {"TeButton6", nullptr},
        {"TeButton13", "Set Success!"},
    };
    TMainForm* form = StartLoggedIn();
    // Closing and opening the port sets the tool's LoggedIn to 0, while the simulated module keeps
    // its own login.
    form->ClosePort();
    ASSERT_TRUE(form->OpenPort());
    ASSERT_EQ(form->LoggedIn, 0);
    Pick("valueset", "10");
    Pick("TeComboBox2", "10");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const size_t boxesBefore = ui_.Boxes().size();
        if (c.box) ui_.AnswerNextBox(mrOk);
        EXPECT_EQ(ClickAndAwait(c.button).size(), 1u);
        if (c.box) {
            ASSERT_TRUE(WaitUntil([&] { return ui_.Boxes().size() > boxesBefore; }));
            EXPECT_EQ(ui_.Boxes().back().text, c.box);
        }
    }
    EXPECT_EQ(LogLinesWith("not logged in"), 0);
    // TeButton15 is the last charge-circuit case, so its {1, 5} is what the module holds.
    EXPECT_EQ(Module().Module(kModuleAddress).chargeCircuit, (Bytes{1, 5}));
}

TEST_F(RemoteControlCommands, CommandsBehindTheLoginSendNothingLoggedOut) {
    TMainForm* form = StartBound();
    SwitchToEngineeringView();
    ASSERT_TRUE(form->OpenPort());
    const size_t boxesAtStart = ui_.Boxes().size();
    for (const char* button : {"B_OpenChg", "B_CloseSpeaker", "B_Checkdistime", "B_Setdistime",
                               "TeEffectButton1", "TeEffectButton2", "TeButton12"}) {
        SCOPED_TRACE(button);
        // The caption is cleared first, so the check reads this click's refusal and not the one
        // left by the previous button.
        form->L_Info->SetCaption("");
        ui_.Click(Reveal(button));
        EXPECT_EQ(InfoLine(), "    Please login frist!");
    }
    EXPECT_TRUE(ReceivedAfterPause().empty());
    // Refusals appear on the info line only, never in a box.
    EXPECT_EQ(ui_.Boxes().size(), boxesAtStart);
}

// The four texts go to DelayEdits in order, and box is the text of the refusal's box.
struct DelayRefusal {
    std::array<const char*, 4> ms;
    const char* box;
};

TEST_F(RemoteControlCommands, DelaysOutOfRangeOrNotWholeAreRefused) {
    // A "0" in any field is refused with the edit message rather than the range message. A text of
    // 150 ms is 1.5 counts, so it fails as not a whole integer. A non-numeric or empty text fails
    // as a floating-point value.
    const DelayRefusal cases[] = {
        {{"0", "300", "60000", "400"}, "请对每项延时进行编辑后进行设置!"},
        {{"15000", "300", "60000", "0"}, "请对每项延时进行编辑后进行设置!"},
        {{"30100", "300", "60000", "400"}, "1C充电过流保护时间设置范围为 0~30000【mS】!"},
        {{"-100", "300", "60000", "400"}, "1C充电过流保护时间设置范围为 0~30000【mS】!"},
        {{"15000", "600", "60000", "400"}, "2C充电过流保护时间设置范围为 0~500【mS】!"},
        {{"15000", "300", "61100", "400"}, "1C放电过流保护时间设置范围为 0~61000【mS】!"},
        {{"15000", "300", "60000", "600"}, "2C放电过流保护时间设置范围为 0~500【mS】!"},
        {{"15000", "150", "60000", "400"}, "'1.5' is not a valid integer value."},
        {{"15000", "300", "abc", "400"}, "'abc' is not a valid floating point value."},
        {{"", "300", "60000", "400"}, "'' is not a valid floating point value."},
    };
    TMainForm* form = StartLoggedIn();
    for (const DelayRefusal& c : cases) {
        SCOPED_TRACE(c.ms[0] + std::string("/") + c.ms[1] + "/" + c.ms[2] + "/" + c.ms[3]);
        for (size_t i = 0; i < 4; ++i) form->DelayEdits[i]->SetText(c.ms[i]);
        // Each refusal raises one box, answered here in advance.
        ui_.AnswerNextBox(mrOk);
        ui_.Click(Reveal("B_Setdistime"));
        // The box is checked right after the click, with no wait, so the refusal must be raised
        // before Click returns.
        ASSERT_FALSE(ui_.Boxes().empty());
        EXPECT_EQ(ui_.Boxes().back().text, c.box);
    }
    EXPECT_TRUE(ReceivedAfterPause().empty());
}

TEST_F(RemoteControlCommands, WritesWaitForTheAutomaticQueryToStop) {
    TMainForm* form = StartLoggedIn();
    // The flag is set directly. While it is on, both writes are refused in the failure colour and
    // nothing is sent.
    form->AutoQueryOn = 1;
    for (const char* button : {"B_Setdistime", "TeEffectButton2"}) {
        form->L_Info->SetCaption("");
        ui_.Click(Reveal(button));
        EXPECT_EQ(InfoLine(), "    请先关闭自动查询！") << button;
        EXPECT_EQ(InfoColor(), kFailureColor);
    }
    EXPECT_TRUE(ReceivedAfterPause().empty());
}

TEST_F(RemoteControlCommands, ALimitChoiceOutsideTheListSendsNothing) {
    TMainForm* form = StartLoggedIn();
    // An outside limit value and an empty limit current are told on the info line. A non-numeric
    // limit value instead raises a conversion box, and none of the three sends a frame.
    form->valueset->SetText("15");
    ui_.Click(Reveal("TeButton6"));
    EXPECT_EQ(InfoLine(), "    The limit value must be 5 or 10!");
    form->TeComboBox2->SetText("");
    ui_.Click(Reveal("TeButton13"));
    EXPECT_EQ(InfoLine(), "    Please choose a limit current first!");
    form->valueset->SetText("five");
    ui_.AnswerNextBox(mrOk);
    ui_.Click(Reveal("TeButton6"));
    EXPECT_EQ(ui_.Boxes().back().text, "'five' is not a valid integer value.");
    EXPECT_TRUE(ReceivedAfterPause().empty());
}

}  // namespace
}  // namespace tarvel::testing
