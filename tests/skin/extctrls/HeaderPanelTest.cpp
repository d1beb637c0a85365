// The header panel: caption, button and client geometry, the hints, the button's
// mouse states and kinds, the roll on the window system's timer (shown
// heights, refusal, rolls asked during a roll, linked panels, the parent
// following, freeing half-way) and what it asks a theme for.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ExtBarsFixture.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/HintWindow.h"
#include "skin/extctrls/te_extctrls_hdrpanel.h"

namespace tarvel {
namespace {

class HeaderPanelTest : public testing::ExtBarsTest {
protected:
    TTeHeaderPanel* MakePanel(TWinControl* parent, int left, int top, int height = 100) {
        auto* p = new TTeHeaderPanel(form_);
        p->SetParent(parent);
        p->SetBounds(left, top, 100, height);
        p->OnRollup = [this](TObject*) { events_.push_back("rollup"); };
        p->OnPanelChange = [this](TObject*) { events_.push_back("change"); };
        p->OnButtonClick = [this](TObject*) { events_.push_back("click"); };
        p->OnHide = [this, p](TObject*) { events_.push_back(p->Visible() ? "hide" : "hidden"); };
        ui_.RunUntilIdle();
        return p;
    }
    // The heights shown while the roll runs, at each tick of its timer.
    std::vector<int> ShownHeights(TTeHeaderPanel* p) {
        std::vector<int> heights{p->Height()};
        for (int i = 0; i < 200 && p->Rolling(); ++i) {
            ui_.AdvanceClock(TTeHeaderPanel::kRollStepMs);
            if (p->Height() != heights.back()) heights.push_back(p->Height());
        }
        return heights;
    }
    std::vector<std::string> events_;
};

TEST_F(HeaderPanelTest, CaptionButtonAndClientAreasFollowTheOptions) {
    auto* p = MakePanel(form_, 10, 10);
    struct Case {
        bool caption, button, bevel;
        TRect captionRect, buttonRect, client;
    };
    const Case cases[] = {
        {true, true, true, {1, 1, 99, 21}, {81, 3, 97, 19}, {2, 22, 98, 98}},
        {true, false, true, {1, 1, 99, 21}, {}, {2, 22, 98, 98}},
        {true, true, false, {0, 0, 100, 20}, {82, 2, 98, 18}, {1, 21, 99, 99}},
        {false, true, true, {1, 1, 99, 21}, {}, {2, 2, 98, 98}},  // no caption: no button, client at the
                                                                  // border
    };
    for (const Case& c : cases) {
        p->SetShowCaption(c.caption);
        p->SetShowButton(c.button);
        p->SetShowBevel(c.bevel);
        EXPECT_EQ(p->GetCaptionRect(), c.captionRect) << c.caption << c.button << c.bevel;
        EXPECT_EQ(p->GetButtonRect(), c.buttonRect) << c.caption << c.button << c.bevel;
        EXPECT_EQ(p->ClientRect(), c.client) << c.caption << c.button << c.bevel;
    }
}

// The hint shown over the caption is the button's while the button is shown
// and hot, else the caption's; elsewhere, and without a caption, the
// panel's own.
TEST_F(HeaderPanelTest, TheHintOverTheCaptionIsTheButtonsWhileItIsHotElseTheCaptions) {
    auto* p = MakePanel(form_, 10, 10);
    p->SetHint("panel");
    p->SetShowHint(true);
    p->CaptionHint = "caption";
    p->ButtonHint = "button";
    struct Case {
        const char* name;
        bool caption, button;
        TPoint at;
        const char* shown;
    };
    const Case cases[] = {
        {"over the caption", true, true, {20, 10}, "caption"},
        {"over the button", true, true, {88, 10}, "button"},
        {"where the hidden button would be", true, false, {88, 10}, "caption"},
        {"over the client area", true, true, {20, 50}, "panel"},
        {"without a caption", false, true, {20, 10}, "panel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p->SetShowCaption(c.caption);
        p->SetShowButton(c.button);
        MoveTo(form_, {300, 250});
        MoveTo(p, c.at);
        ui_.AdvanceClock(static_cast<uint32_t>(Application->HintPause) + 50);
        THintWindow* w = Application->HintWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(w->Caption(), c.shown);
    }
}

// A right-to-left panel reads its caption from the right ("ab!" shows as
// "!ab"); bdRightToLeft also puts it at the right, where the other modes
// keep it at the left.
TEST_F(HeaderPanelTest, ARightToLeftPanelReadsItsCaptionFromTheRight) {
    auto shown = [&](TBiDiMode mode, const WideString& caption) {
        TTeHeaderPanel* p = MakePanel(form_, 10, 10);
        p->SetShowButton(false);
        p->SetBiDiMode(mode);
        p->SetCaption(caption);
        const std::vector<uint32_t> pixels = Shown(p);
        delete p;
        return pixels;
    };
    for (const TBiDiMode mode : {bdRightToLeftNoAlign, bdRightToLeftReadingOnly}) {
        EXPECT_EQ(shown(mode, u"ab!"), shown(bdLeftToRight, u"!ab")) << mode;
        EXPECT_NE(shown(mode, u"ab!"), shown(bdLeftToRight, u"ab!")) << mode;
        EXPECT_NE(shown(bdRightToLeft, u"ab!"), shown(mode, u"ab!")) << mode;
    }
}

// A tick shows the height the roll has reached at 3 ms a shown height: 10
// ms after it began the third height divisible by the step, at 20 ms the
// sixth; the roll ends at the first tick after its last shown height.
TEST_F(HeaderPanelTest, AnAnimatedRollShowsOnlyHeightsDivisibleByTheStep) {
    auto* p = MakePanel(form_, 10, 10);
    p->AnimateRoll = true;
    p->SetRolled(true);
    EXPECT_TRUE(p->Rolling());
    EXPECT_FALSE(p->Rolled());
    EXPECT_EQ(ShownHeights(p), (std::vector<int>{100, 70, 40, 22}));
    EXPECT_TRUE(p->Rolled());
    EXPECT_EQ(p->NormalHeight(), 100);
    EXPECT_EQ(events_, (std::vector<std::string>{"rollup", "change"}));
    p->SetHeight(60);  // a rolled panel keeps its height
    EXPECT_EQ(p->Height(), 22);
    p->SetAniSpeed(7);
    p->SetRolled(false);
    EXPECT_FALSE(p->Rolled());
    EXPECT_EQ(ShownHeights(p), (std::vector<int>{22, 49, 70, 98, 100}));
    // A step below 1 counts as 1.
    p->SetAniSpeed(0);
    EXPECT_EQ(p->AniSpeed(), 1);
    p->SetRolled(true);
    EXPECT_EQ(ShownHeights(p), (std::vector<int>{100, 97, 94, 90, 87, 84, 80, 77, 74, 70, 67, 64, 60,
                                                 57,  54, 50, 47, 44, 40, 37, 34, 30, 27, 24, 22}));
}

// Each shown height takes 3 ms, whatever the timer's ticks: a 300-pixel
// panel at AniSpeed 1 rolls up in 279 shown heights (0.837 s) and down
// again as fast; a tick that comes late skips what it missed.
TEST_F(HeaderPanelTest, AnAnimatedRollTakesThreeMillisecondsAShownHeight) {
    auto* p = MakePanel(form_, 10, 10, 300);
    p->AnimateRoll = true;
    p->SetAniSpeed(1);
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "up" : "down");
        p->SetRolled(up);
        ui_.AdvanceClock(830);
        EXPECT_TRUE(p->Rolling());
        EXPECT_EQ(p->Height(), up ? 300 - 276 : 22 + 276);
        ui_.AdvanceClock(TTeHeaderPanel::kRollStepMs);
        EXPECT_FALSE(p->Rolling());
        EXPECT_EQ(p->Rolled(), up);
        EXPECT_EQ(p->Height(), up ? 22 : 300);
    }
}

// A caller's SetRolled, RollUp or RollDown while a roll runs is made once it
// ends, the last asked standing; a click on the button meanwhile asks nothing.
TEST_F(HeaderPanelTest, ACallersRollDuringARollIsMadeWhenItEndsAndAClickMeanwhileDoesNothing) {
    const struct {
        const char* what;
        bool rolledAtStart;
        // u, d: SetRolled(true), SetRolled(false); U, D: RollUp, RollDown;
        // b: a click on the button
        const char* asked;
        bool rolled;
        int height, rolls;
    } cases[] = {
        {"up, then down", false, "ud", false, 100, 2},
        {"up, down, up again", false, "udu", true, 22, 1},
        {"down, then up", true, "du", true, 22, 2},
        {"up, then the button", false, "ub", true, 22, 1},
        {"the button twice", false, "bb", true, 22, 1},
        {"up, down, then the button", false, "udb", false, 100, 2},
        {"up, then RollDown", false, "uD", false, 100, 2},
        {"down, then RollUp", true, "dU", true, 22, 2},
        {"RollUp, then RollDown", false, "UD", false, 100, 2},
        {"RollDown, then RollUp", true, "DU", true, 22, 2},
        {"RollUp, RollDown, RollUp again", false, "UDU", true, 22, 1},
        {"RollUp, then SetRolled(false)", false, "Ud", false, 100, 2},
        {"RollUp, RollDown, then the button", false, "UDb", false, 100, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* p = MakePanel(form_, 10, 10);
        p->SetRolled(c.rolledAtStart);
        p->AnimateRoll = true;
        events_.clear();
        for (const char* a = c.asked; *a; ++a) {
            switch (*a) {
                case 'u': p->SetRolled(true); break;
                case 'd': p->SetRolled(false); break;
                case 'U': p->RollUp(); break;
                case 'D': p->RollDown(); break;
                default: Down(p, {88, 10}); Up(p, {88, 10});
            }
            EXPECT_TRUE(p->Rolling());
        }
        ShownHeights(p);
        EXPECT_FALSE(p->Rolling());
        EXPECT_EQ(p->Rolled(), c.rolled);
        EXPECT_EQ(p->Height(), c.height);
        EXPECT_EQ(std::count(events_.begin(), events_.end(), "rollup"), c.rolls);
        delete p;
    }
}

// A handler of the roll that asks for a roll (the one under way from
// OnBeforeRoll, the way back from OnRollup or OnPanelChange), by SetRolled
// or by RollUp and RollDown, asks nothing: one roll, animated or not.
TEST_F(HeaderPanelTest, ARollAskedFromTheRollsOwnHandlersDoesNothing) {
    enum Handler { kBefore, kRollup, kChange };
    for (const Handler handler : {kBefore, kRollup, kChange})
        for (const bool animate : {false, true})
            for (const bool bySetRolled : {true, false}) {
                SCOPED_TRACE(::testing::Message() << "handler " << handler << ", animated " << animate
                                                  << (bySetRolled ? ", SetRolled" : ", RollUp and RollDown"));
                auto* p = MakePanel(form_, 10, 10);
                p->AnimateRoll = animate;
                // Bounded, so that a panel that obeys it ends all the same.
                int asks = 0;
                auto toggle = [p, &asks, bySetRolled] {
                    if (++asks > 20) return;
                    if (bySetRolled)
                        p->SetRolled(!p->Rolled());
                    else if (p->Rolled())
                        p->RollDown();
                    else
                        p->RollUp();
                };
                if (handler == kBefore) {
                    p->OnBeforeRoll = [this, toggle](TObject*, bool, bool&) {
                        events_.push_back("before");
                        toggle();
                    };
                } else {
                    TNotifyEvent& event = handler == kRollup ? p->OnRollup : p->OnPanelChange;
                    event = [this, toggle, name = handler == kRollup ? "rollup" : "change"](TObject*) {
                        events_.push_back(name);
                        toggle();
                    };
                }
                events_.clear();
                p->SetRolled(true);
                ShownHeights(p);
                EXPECT_FALSE(p->Rolling());
                EXPECT_TRUE(p->Rolled());
                EXPECT_EQ(p->Height(), 22);
                EXPECT_EQ(p->NormalHeight(), 100);
                const std::vector<std::string> once =
                    handler == kBefore ? std::vector<std::string>{"before", "rollup", "change"}
                                       : std::vector<std::string>{"rollup", "change"};
                EXPECT_EQ(events_, once);
                delete p;
            }
}

// A handler that fails leaves no roll marked as running: the next roll is made.
TEST_F(HeaderPanelTest, AfterAHandlerOfTheRollFailsThePanelRollsAgain) {
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "OnBeforeRoll" : "OnRollup");
        auto* p = MakePanel(form_, 10, 10);
        bool fail = true;
        auto failOnce = [&fail] {
            if (fail) {
                fail = false;
                throw std::runtime_error("handler failed");
            }
        };
        if (before)
            p->OnBeforeRoll = [failOnce](TObject*, bool, bool&) { failOnce(); };
        else
            p->OnRollup = [failOnce](TObject*) { failOnce(); };
        EXPECT_THROW(p->SetRolled(true), std::runtime_error);
        p->SetRolled(!p->Rolled());
        EXPECT_FALSE(p->Rolling());
        EXPECT_EQ(p->Height(), p->Rolled() ? 22 : 100);
        EXPECT_EQ(p->Rolled(), before);
        delete p;
    }
}

TEST_F(HeaderPanelTest, ACaptionTallerThanThePanelRollsStraightToTheStrip) {
    auto* p = MakePanel(form_, 10, 10);
    p->AnimateRoll = true;
    p->SetCaptionHeight(120);
    p->SetRolled(true);
    EXPECT_FALSE(p->Rolling());
    EXPECT_TRUE(p->Rolled());
    EXPECT_EQ(p->Height(), 122);
}

TEST_F(HeaderPanelTest, LinkedPanelsBelowMoveAndARefusedRollChangesNothing) {
    auto* box = new TPanel(form_);
    box->SetParent(form_);
    box->SetBounds(0, 0, 300, 300);
    auto* top = MakePanel(box, 10, 0);
    auto* below = MakePanel(box, 10, 101);    // within 2 pixels of the bottom edge
    auto* aside = MakePanel(box, 150, 100);   // another column
    auto* further = MakePanel(box, 10, 210);  // not adjacent
    top->LinkPanels = true;
    bool allow = false;
    std::vector<bool> asked;
    top->OnBeforeRoll = [&](TObject*, bool up, bool& allowed) {
        asked.push_back(up);
        allowed = allow;
    };
    top->SetRolled(true);
    EXPECT_FALSE(top->Rolled());
    EXPECT_EQ(top->Height(), 100);
    EXPECT_EQ(below->Top(), 101);
    EXPECT_TRUE(events_.empty());
    allow = true;
    top->SetRolled(true);
    EXPECT_EQ(top->Height(), 22);
    EXPECT_EQ(below->Top(), 101 - 78);
    EXPECT_EQ(aside->Top(), 100);
    EXPECT_EQ(further->Top(), 210);
    top->SetRolled(false);
    EXPECT_EQ(top->Height(), 100);
    EXPECT_EQ(below->Top(), 101);
    EXPECT_EQ(asked, (std::vector<bool>{true, true, false}));
}

TEST_F(HeaderPanelTest, TheParentFollowsAndAPanelFreedMidRollLeavesNothingBehind) {
    auto* box = new TPanel(form_);
    box->SetParent(form_);
    box->SetBounds(0, 0, 120, 100);
    auto* p = MakePanel(box, 0, 0);
    p->ParentRoll = true;
    p->AnimateRoll = true;
    p->SetRolled(true);
    ui_.AdvanceClock(3 * TTeHeaderPanel::kRollStepMs);
    EXPECT_EQ(box->Height(), p->Height());
    EXPECT_LT(p->Height(), 100);
    ShownHeights(p);
    EXPECT_EQ(box->Height(), 22);
    p->SetRolled(false);
    ui_.AdvanceClock(2 * TTeHeaderPanel::kRollStepMs);
    delete p;
    ui_.AdvanceClock(20 * TTeHeaderPanel::kRollStepMs);
    EXPECT_LT(box->Height(), 100);
}

TEST_F(HeaderPanelTest, TheButtonPressesWhileHotAndItsKindDecidesTheClick) {
    auto* p = MakePanel(form_, 10, 10);
    Down(p, {88, 10});
    EXPECT_TRUE(p->ButtonPressed());
    MoveTo(p, {40, 10});  // off the button while held: released look
    EXPECT_FALSE(p->ButtonPressed());
    EXPECT_FALSE(p->ButtonHot());
    MoveTo(p, {88, 10});
    EXPECT_TRUE(p->ButtonPressed());
    Up(p, {88, 10});
    EXPECT_FALSE(p->ButtonPressed());
    EXPECT_TRUE(p->Rolled());
    EXPECT_EQ(events_, (std::vector<std::string>{"rollup", "change", "click"}));
    events_.clear();
    p->SetButtonKind(kpbkClose);
    Down(p, {88, 10});
    Up(p, {88, 10});
    EXPECT_FALSE(p->Visible());
    EXPECT_TRUE(p->Rolled());
    EXPECT_EQ(events_, (std::vector<std::string>{"hide", "click"}));
}

TEST_F(HeaderPanelTest, ThemedPanelsDrawFaceCaptionTextAndAButtonOfTheirState) {
    auto* theme = UseRecordingTheme();
    auto* p = MakePanel(form_, 10, 10);
    struct Case {
        TTePanelButtonKind kind;
        bool rolled, hot, enabled;
        int buttonClass, state;
    };
    const Case cases[] = {
        {kpbkRollUp, false, false, true, kbbcUp, kbbdsNormal},
        {kpbkRollUp, false, true, true, kbbcUp, kbbdsHot},
        {kpbkRollUp, true, false, true, kbbcDown, kbbdsNormal},
        {kpbkClose, true, false, false, kbbcClose, kbbdsDisabled},
    };
    for (const Case& c : cases) {
        p->SetButtonKind(c.kind);
        p->SetRolled(c.rolled);
        p->SetEnabled(c.enabled);
        MoveTo(p, c.hot ? TPoint{88, 10} : TPoint{20, 10});
        RepaintRecorded(theme, p);
        ASSERT_EQ(theme->Ops(),
                  (std::vector<String>{"BarDraw", "BarDrawCaption", "BarDrawText", "BarDrawButton"}));
        EXPECT_EQ(theme->Calls[0].rect.top, 20);  // the face starts under the caption
        EXPECT_EQ(theme->Calls[2].rect, (TRect{6, 1, 94, 21}));
        EXPECT_EQ(theme->Calls[3].kind, c.buttonClass);
        EXPECT_EQ(theme->Calls[3].state, c.state);
    }
}

}  // namespace
}  // namespace tarvel
