// The parallel system as a person sets it up and watches it, every press
// made by the X server: the mode switch, the polling set-up, polling with
// its confirmation box, the run state and a tile clicked for its module's
// detail window.

#include <algorithm>
#include <cstring>

#include "app/SeriNum.h"
#include "platform/base/LittleEndian.h"
#include "platform/winsys/InputApi.h"
#include "platform/winsys/MessageApi.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

constexpr int kParallelModules = 8;

class ParallelE2e : public ToolOnX11 {
protected:
    sim::SimConfig Modules() const override { return ModulesFromOne(kParallelModules); }

    // Open Port, Module, the first modules ticked, Confirm, Execute and its
    // box answered Yes: the run state shows.
    void StartPolling() {
        StartTool();
        ASSERT_NO_FATAL_FAILURE(OpenInParallelMode());
        for (int k = 0; k < kParallelModules; ++k) ASSERT_TRUE(Click(MainForm->ModuleChecks[k])) << k;
        for (int k = 0; k < kParallelModules; ++k) EXPECT_TRUE(MainForm->ModuleChecks[k]->Checked()) << k;
        ASSERT_TRUE(TypeInto(MainForm->PS_Cyc, "1"));
        ASSERT_TRUE(TypeInto(MainForm->TSBS_Cyc, "1"));
        ASSERT_TRUE(Click("TeButton1"));
        EXPECT_EQ(MainForm->ParaRecord.ModuleSelected[kParallelModules - 1], 1);
        EXPECT_EQ(MainForm->ParaRecord.MultiPeriodSec, 1);
        AnswerBox("Yes", "e2e-poll-confirm-box.png");
        ASSERT_TRUE(Click("PC_All_Query"));
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().text, "Please make sure the battery number and query cycle !");
        ASSERT_TRUE(Await([] { return MainForm->PC_All->GetActivePage() == MainForm->TS_RunState; }));
    }
};

TEST_F(ParallelE2e, ATileWithAReadingOpensItsDetailWindow) {
    ASSERT_NO_FATAL_FAILURE(StartPolling());
    // Every module answered once.
    ASSERT_TRUE(
        Await([] { return !MainForm->ModuleReadings[kParallelModules - 1].timeText.empty(); }, 20000));
    Settle(MainForm->Handle());
    EXPECT_TRUE(Save(
        MainForm, "e2e-run-state.png"));  // The body, where the percentage shows, and the readings below it.
    const std::pair<TControl*, const char*> kParts[] = {
        {MainForm->RunStateGauges[2], "Module [3]"},
        {MainForm->VoltageLabels[5], "Module [6]"},
    };
    for (const auto& [target, caption] : kParts) {
        TControl* part = target;
        String shown;
        WhenModal([&](TCustomForm* form) {
            shown = form->Caption();
            if (part == kParts[0].first) {
                EXPECT_TRUE(SaveScreen("e2e-run-state-detail.png"));
            }
            form->SetModalResult(mrCancel);
        });
        ASSERT_TRUE(Click(part));
        // A loaded machine may take the press in after the click's own settling.
        EXPECT_TRUE(Await([&] { return !shown.empty(); }));
        EXPECT_EQ(shown.substr(0, std::strlen(caption)), caption) << "no detail window: " << shown;
    }
}

// Execute unticked while module 2's answer is on its way: the answer is
// still stored, its tile shows it and a click opens it. The poll clock is
// driven here, so the reply time-out passes only when the test says so.
TEST_F(ParallelE2e, AnAnswerAfterPollingStopsIsStoredAndShown) {
    StartTool();
    ASSERT_NO_FATAL_FAILURE(OpenInParallelMode());
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(Click(MainForm->ModuleChecks[k])) << k;
    ASSERT_TRUE(TypeInto(MainForm->PS_Cyc, "1"));
    ASSERT_TRUE(TypeInto(MainForm->TSBS_Cyc, "1"));
    ASSERT_TRUE(Click("TeButton1"));
    MainForm->KillPollTimer();
    AnswerBox("Yes");
    ASSERT_TRUE(Click("PC_All_Query"));
    // Longer than any click takes, so the stop comes first.
    line->Sim().AddFault(sim::Fault{.kind = sim::FaultKind::Late, .module = 2, .ms = 3000});
    auto sendNext = [] {
        const uint32_t sent = MainForm->PollRequestCount;
        while (MainForm->PollRequestCount == sent) MainForm->PollTick();
    };
    sendNext();
    ASSERT_TRUE(Await([] { return MainForm->PollInProgress == 0; })) << "module 1 never answered";
    sendNext();
    ASSERT_EQ(MainForm->PollIndex, 1);
    TGauge* tile = MainForm->RunStateGauges[1];
    ASSERT_TRUE(Click("PC_All_Query"));
    ASSERT_FALSE(MainForm->PC_All_Query->Checked());
    ASSERT_TRUE(MainForm->ModuleReadings[1].timeText.empty()) << "the answer came before the stop";
    // Not silent while the answer may still come.
    EXPECT_NE(tile->BackColor(), 0xB0ACB9);
    ASSERT_TRUE(Await([] { return !MainForm->ModuleReadings[1].timeText.empty(); }))
        << "the answer after the stop was not stored";
    Settle(MainForm->Handle());
    EXPECT_TRUE(Save(MainForm, "e2e-poll-late-answer.png"));
    // The answered colour fills the tile from its left, over a state colour.
    EXPECT_EQ(PixelIn(tile, TPoint{2, tile->Height() / 2}), 0x00FF00);
    EXPECT_EQ(tile->ForeColor(), 0x00FF00);
    EXPECT_NE(tile->BackColor(), 0xB0ACB9);

    String shown;
    WhenModal([&](TCustomForm* form) {
        shown = form->Caption();
        form->SetModalResult(mrCancel);
    });
    ASSERT_TRUE(Click(tile));
    EXPECT_TRUE(Await([&] { return !shown.empty(); })) << "the tile opened nothing";
    EXPECT_EQ(shown.substr(0, 10), "Module [2]");
}

// The set-up an earlier session confirmed shows in the boxes, but is not
// stored at start: Execute then says so and what to press, in the failure
// colour; Confirm makes it poll.
TEST_F(ParallelE2e, ASetUpFromAnEarlierSessionAsksForConfirm) {
    PollingRecord earlier;
    for (int k = 0; k < 4; ++k) earlier.ModuleSelected[static_cast<size_t>(k)] = 1;
    earlier.MultiPeriodSec = earlier.SinglePeriodSec = 1;
    std::array<uint8_t, 264> bytes{};
    for (size_t i = 0; i < earlier.ModuleSelected.size(); ++i)
        StoreLe32(&bytes[i * 4], static_cast<uint32_t>(earlier.ModuleSelected[i]));
    StoreLe32(&bytes[256], static_cast<uint32_t>(earlier.MultiPeriodSec));
    StoreLe32(&bytes[260], static_cast<uint32_t>(earlier.SinglePeriodSec));
    std::ofstream(folder.File("ParaRecord.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    StartTool();
    ASSERT_NO_FATAL_FAILURE(OpenInParallelMode());
    for (int k = 0; k < kParallelModules; ++k) EXPECT_EQ(MainForm->ModuleChecks[k]->Checked(), k < 4) << k;
    AnswerBox("Yes");
    ASSERT_TRUE(Click("PC_All_Query"));
    ASSERT_TRUE(Await([] { return MainForm->PC_All->GetActivePage() == MainForm->TS_RunState; }));
    Settle(MainForm->Handle());
    EXPECT_TRUE(Save(MainForm, "e2e-poll-nothing-confirmed.png"));
    EXPECT_EQ(InfoLine(), "No module saved, press Confirm!");
    // The whole text shows: the line's ends are its colour alone.
    TControl* info = MainForm->L_Info;
    const std::vector<uint32_t> line = PixelsOf(info);
    const int width = info->ClientWidth();
    ASSERT_EQ(line.size(), static_cast<size_t>(width * info->ClientHeight()));
    constexpr uint32_t kFailureRgb = 0xFF6A6A;  // kFailureColor as the screen holds it
    for (size_t i = 0; i < line.size(); ++i) {
        const int x = static_cast<int>(i) % width;
        if (x < 3 || x >= width - 3) {
            ASSERT_EQ(line[i], kFailureRgb) << "text at the edge, " << x;
        }
    }

    ASSERT_TRUE(Click("PC_All_Query"));
    ASSERT_TRUE(ShowPage(MainForm->TS_PraSet));
    ASSERT_TRUE(Click("TeButton1"));
    AnswerBox("Yes");
    ASSERT_TRUE(Click("PC_All_Query"));
    EXPECT_TRUE(Await([] { return !MainForm->ModuleReadings[3].timeText.empty(); }))
        << "the confirmed set-up was not polled";
}

// Execute's question stays open while the poll clock counts two whole
// seconds, as a person reads it: nothing reaches the modules before Yes,
// nothing at all after No, and after Yes the round starts at the first
// module and asks each once.
TEST_F(ParallelE2e, NothingIsAskedBeforeExecutesQuestionIsAnsweredYes) {
    constexpr int kPolled = 3;
    StartTool();
    ASSERT_NO_FATAL_FAILURE(OpenInParallelMode());
    for (int k = 0; k < kPolled; ++k) ASSERT_TRUE(Click(MainForm->ModuleChecks[k])) << k;
    ASSERT_TRUE(TypeInto(MainForm->PS_Cyc, "1"));
    ASSERT_TRUE(TypeInto(MainForm->TSBS_Cyc, "1"));
    ASSERT_TRUE(Click("TeButton1"));
    ASSERT_EQ(MainForm->ParaRecord.MultiPeriodSec, 1);

    // Waits until the tool's own clock has counted `seconds` whole seconds.
    const auto clockSeconds = [](int seconds) {
        int last = MainForm->PollTicks, turned = 0;
        return Await([&] {
            const int now = MainForm->PollTicks;
            if (now < last) ++turned;
            last = now;
            return turned >= seconds;
        });
    };
    size_t askedWhileOpen = 0;
    const auto answerLate = [&](const char* button) {
        WhenModal([&, button](TCustomForm* box) {
            EXPECT_TRUE(clockSeconds(2)) << "the poll clock stood still";
            askedWhileOpen = line->Sim().Requests().size();
            auto* pressed = dynamic_cast<TControl*>(box->FindComponent(button));
            ASSERT_NE(pressed, nullptr) << button;
            const TPoint at = XPoint(pressed, TPoint{pressed->Width() / 2, pressed->Height() / 2});
            XMovePointer(at.x, at.y);
            XClick(1);
        });
    };

    answerLate("No");
    ASSERT_TRUE(Click("PC_All_Query"));
    ASSERT_TRUE(Await([] { return !MainForm->PC_All_Query->Checked(); }));
    EXPECT_EQ(seen.back().text, "Please make sure the battery number and query cycle !");
    EXPECT_EQ(askedWhileOpen, 0u) << "requests before the answer";
    ASSERT_TRUE(clockSeconds(2));
    EXPECT_EQ(line->Sim().Requests().size(), 0u) << "requests after No";

    answerLate("Yes");
    ASSERT_TRUE(Click("PC_All_Query"));
    ASSERT_TRUE(Await([] { return MainForm->PC_All->GetActivePage() == MainForm->TS_RunState; }));
    EXPECT_EQ(askedWhileOpen, 0u) << "requests before the answer";
    ASSERT_TRUE(Await([&] { return line->Sim().Requests().size() >= 2 * kPolled; })) << "the poll stalled";
    std::vector<int> asked;
    for (const sim::Bytes& request : line->Sim().Requests()) asked.push_back(request.at(0));
    asked.resize(2 * kPolled);
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

}  // namespace
}  // namespace tarvel

namespace tarvel {
namespace {

class ModeSwitchE2e : public ToolOnX11 {};

// Two quick clicks on Module: the first switches, the second, made while
// the window was busy switching, is not a second switch asking to leave a
// mode never seen. Back again through the box's Yes.
TEST_F(ModeSwitchE2e, ASecondClickDuringTheSwitchIsNoSecondSwitch) {
    StartTool();
    TControl* module = Control("TB_SingleConvert");
    ASSERT_TRUE(MovePointer(module));
    ASSERT_TRUE(XClick(1, 2));
    ASSERT_TRUE(Await([] { return MainForm->MultiModuleMode != 0; }));
    // Both clicks taken and handled: the pointer nudged after them is seen,
    // and then no message is left.
    const TPoint nudged = XPoint(module, TPoint{3, 3});
    ASSERT_TRUE(XMovePointer(nudged.x, nudged.y));
    TPoint pointer;
    ASSERT_TRUE(Await([&] {
        return GetCursorPos(pointer) && pointer == module->ClientToScreen(TPoint{3, 3}) &&
               !HasPendingMessages();
    })) << "the program did not take the input sent";
    EXPECT_TRUE(seen.empty()) << seen.front().text;
    EXPECT_EQ(MainForm->MultiModuleMode, 1);
    EXPECT_EQ(MainForm->PC_All->GetActivePage(), MainForm->TS_PraSet);
    Settle(MainForm->Handle());
    EXPECT_TRUE(Save(MainForm, "e2e-mode-parallel.png"));

    Run(GetDoubleClickTime() + 100);  // past the double-click time: a second click, not a double
    AnswerBox("Yes", "e2e-mode-back-box.png");
    ASSERT_TRUE(Click(module));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back().text, "Does it disconnect other modules?");
    EXPECT_EQ(MainForm->MultiModuleMode, 0);
    EXPECT_EQ(MainForm->PC_All->GetActivePage(), MainForm->TS_TSBS);
}

// Five trips to the parallel system and back, as a person switches: the
// tool bar reads as it did at start, on the screen and by its buttons' places.
TEST_F(ModeSwitchE2e, TheToolBarKeepsItsOrderAfterTripsToParallelMode) {
    StartTool();
    const std::vector<String> order = {"TB_COMSwitch", "TB_LOG",  "TB_SingleConvert",
                                       "TB_Load",      "TB_Save", "TB_Exit"};
    // The buttons' part of the bar, as the screen shows it at start.
    const TRect first = ScreenRect(Control(order.front())), last = ScreenRect(Control(order.back()));
    const TRect strip{first.left, first.top, last.right, last.bottom};
    auto shown = [&] {
        EXPECT_TRUE(MovePointer(MainForm->TeStatusBar1));  // no button hot
        Settle(MainForm->Handle());
        std::vector<uint32_t> pixels;
        std::unique_ptr<Surface> screen = sdl->ScreenPixels();
        if (!screen) return pixels;
        for (int y = strip.top; y < strip.bottom; ++y)
            for (int x = strip.left; x < strip.right; ++x) pixels.push_back(screen->Pixel(x, y) & 0xFFFFFFu);
        return pixels;
    };
    auto names = [] {
        std::vector<TControl*> visible;
        TTeToolBar* bar = MainForm->TeToolBar1;
        for (int i = 0; i < bar->ControlCount(); ++i)
            if (bar->Controls(i)->Visible()) visible.push_back(bar->Controls(i));
        std::sort(visible.begin(), visible.end(),
                  [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
        std::vector<String> result;
        for (size_t i = 0; i < visible.size() && i < 6; ++i) result.push_back(visible[i]->Name());
        return result;
    };
    ASSERT_EQ(names(), order);
    const std::vector<uint32_t> atStart = shown();
    EXPECT_TRUE(Save(MainForm, "e2e-toolbar-at-start.png"));

    TControl* module = Control("TB_SingleConvert");
    for (int trip = 1; trip <= 5; ++trip) {
        ASSERT_TRUE(Click(module)) << trip;
        ASSERT_TRUE(Await([] { return MainForm->MultiModuleMode != 0; })) << trip;
        Run(GetDoubleClickTime() + 100);  // past the double-click time: a second click, not a double
        AnswerBox("Yes");
        ASSERT_TRUE(Click(module)) << trip;
        ASSERT_TRUE(Await([] { return MainForm->MultiModuleMode == 0; })) << trip;
        Run(GetDoubleClickTime() + 100);
    }
    EXPECT_EQ(names(), order);
    const std::vector<uint32_t> afterTrips = shown();
    EXPECT_TRUE(Save(MainForm, "e2e-toolbar-after-five-trips.png"));
    EXPECT_TRUE(atStart == afterTrips) << "the bar's buttons look different after the trips";
}

}  // namespace
}  // namespace tarvel
