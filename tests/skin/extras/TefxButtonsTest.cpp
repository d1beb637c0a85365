// The hover-animated buttons and boxes on the test clock: the soft wipe on
// enter and leave without hover events, a press cutting it short, the
// fall-backs to the base, the time limits and the slots they give back.

#include "skin/extras/tefx_buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/skin/controls/RecordingThemeFixture.h"

namespace tarvel {
namespace {

using testing::TRecordingTheme;

class TefxButtonsTest : public testing::SkinControlsTest {
protected:
    // Effects start after the base set-up, and every test paints through the recording theme.
    void SetUp() override {
        SkinControlsTest::SetUp();
        InitEffects();
        theme_ = UseRecordingTheme();
    }
    void TearDown() override {
        SkinControlsTest::TearDown();
        // Effects are shut down after the base tear-down.
        DoneEffects();
    }
    // The pixel a face drawn in state s is expected to show.
    uint32_t Face(TteButtonDrawState s) { return testing::Rgb(TRecordingTheme::FaceColor(s)); }
    // A point outside every control these tests make, so a control starts, and ends, not hot.
    void Away() { MoveTo(form_, {390, 290}); }
    TtefxButton* Button() {
        auto* b = Make<TtefxButton>(20, 20);
        b->SetBounds(20, 20, 85, 29);
        // The base's own fade stays out of the way of the wipe under test.
        b->TTeButton::SetFXEnabled(false);
        Away();
        return b;
    }

    TRecordingTheme* theme_ = nullptr;
};

TEST_F(TefxButtonsTest, EnterAndLeaveWipeInTheSetTimeWithoutEventsAndAPressStopsIt) {
    TtefxButton* b = Button();
    EXPECT_EQ(b->FXTime(), 100);
    EXPECT_EQ(b->FXMouseEnter(), kFxEnterEffect);
    EXPECT_EQ(b->FXMouseLeave(), kFxLeaveEffect);
    ASSERT_GE(b->ReservedSlot(), 0);
    int events = 0;
    b->OnMouseEnter = [&](TObject*) { ++events; };
    b->OnMouseLeave = [&](TObject*) { ++events; };

    struct Step {
        const char* what;
        std::function<void()> act;
        uint32_t advance;
        bool running;
        bool hot;
        int shown;  // a face state, or -1 for not looked at mid-wipe
    };
    // The wipe starts on the normal face and ends on the hot one after the 100 ms default (40 + 80
    // = 120 ms); leaving runs it back the same way, and a press mid-wipe stops it at once on the
    // pressed face.
    const Step steps[] = {
        {"enter",
         [&] {
             MoveTo(b, {5, 5});
         },
         0, true, true, kbdsNormal},
        {"enter, half way", [] {}, 40, true, true, -1},
        {"enter, done", [] {}, 80, false, true, kbdsHot},
        {"leave", [&] { Away(); }, 0, true, false, kbdsHot},
        {"leave, done", [] {}, 120, false, false, kbdsNormal},
        {"enter again",
         [&] {
             MoveTo(b, {5, 5});
         },
         40, true, true, -1},
        {"press",
         [&] {
             Down(b, {5, 5});
         },
         0, false, true, kbdsPressed},
        {"release",
         [&] {
             Up(b, {5, 5});
         },
         0, false, true, kbdsHot},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Steps with no advance check the state right after the action.
        if (s.advance) ui_.AdvanceClock(s.advance, 20);
        EXPECT_EQ(IsAnimating(b->RunningSlot()), s.running);
        EXPECT_EQ(b->IsHot(), s.hot);
        if (s.shown >= 0) {
            EXPECT_EQ(ShownAt(b, 2, 2), Face(static_cast<TteButtonDrawState>(s.shown)));
        }
    }
    // While the wipe handles hover, neither event handler is called.
    EXPECT_EQ(events, 0);
    // The wipe ran in the slot the button reserved.
    EXPECT_EQ(b->RunningSlot(), b->ReservedSlot());
}

TEST_F(TefxButtonsTest, TheLongerTimeHoldsTheWipeLonger) {
    TtefxButton* b = Button();
    b->SetFXTime(600);
    MoveTo(b, {5, 5});
    // At 400 of 600 ms the wipe still runs; 640 ms is past the end.
    ui_.AdvanceClock(400, 20);
    EXPECT_TRUE(IsAnimating(b->RunningSlot()));
    ui_.AdvanceClock(240, 20);
    EXPECT_FALSE(IsAnimating(b->RunningSlot()));
    EXPECT_EQ(ShownAt(b, 2, 2), Face(kbdsHot));
}

TEST_F(TefxButtonsTest, TheTimeIsHeldToFiftyToThreeThousand) {
    struct Case {
        int set, read;
    };
    // Values below 50 read 50 and above 3000 read 3000; values in between are kept.
    const Case cases[] = {{-5, 50}, {49, 50}, {50, 50}, {700, 700}, {3000, 3000}, {3001, 3000}, {9000, 3000}};
    TtefxButton* b = Button();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        b->SetFXTime(c.set);
        EXPECT_EQ(b->FXTime(), c.read);
    }
}

TEST_F(TefxButtonsTest, WithoutAWipeTheBaseOrTheNewFaceTakesOver) {
    struct Case {
        const char* what;
        std::function<void(TtefxButton*)> set;
        bool hot;
        int events;
    };
    // With the wipe off the base reports enter and leave (two events); with an unknown effect the
    // hot face shows at once with no events; a disabled button never becomes hot.
    const Case cases[] = {
        {"wipe off: the base, with its events", [](TtefxButton* b) { b->SetFXEnabled(false); }, true, 2},
        {"unknown effect: the new face at once",
         [](TtefxButton* b) { b->SetFXMouseEnter("[ FADE ] - Nowhere"); }, true, 0},
        {"disabled: nothing at all", [](TtefxButton* b) { b->SetEnabled(false); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TtefxButton* b = Button();
        int events = 0;
        b->OnMouseEnter = [&](TObject*) { ++events; };
        b->OnMouseLeave = [&](TObject*) { ++events; };
        c.set(b);
        theme_->Calls().clear();
        MoveTo(b, {5, 5});
        EXPECT_FALSE(IsAnimating(b->RunningSlot()));
        EXPECT_EQ(b->IsHot(), c.hot);
        if (c.hot) {
            EXPECT_EQ(ShownAt(b, 2, 2), Face(kbdsHot));
        }
        Away();
        EXPECT_FALSE(b->IsHot());
        EXPECT_EQ(events, c.events);
        // Deleted so each row starts from a new button at the same place.
        delete b;
    }
}

TEST_F(TefxButtonsTest, TheSpeedButtonAndTheBoxesWipeFromTheNormalToTheHotFace) {
    auto* speed = Make<TtefxSpeedButton>(20, 60);
    speed->SetBounds(20, 60, 60, 24);
    speed->SetCaption(u"Go");
    auto* box = Make<TtefxCheckBox>(20, 100);
    box->SetBounds(20, 100, 120, 20);
    auto* radio = Make<TtefxRadioButton>(20, 140);
    radio->SetBounds(20, 140, 120, 20);
    Away();
    struct Case {
        TControl* control;
        std::function<int()> slot;
        std::function<bool()> hot;
        const char* draw;  // the theme call that paints its face, or none
    };
    const Case cases[] = {
        {speed, [&] { return speed->RunningSlot(); }, [&] { return speed->IsHot(); }, nullptr},
        {box, [&] { return box->RunningSlot(); }, [&] { return box->IsHot(); }, "CheckDraw"},
        {radio, [&] { return radio->RunningSlot(); }, [&] { return radio->IsHot(); }, "RadioDraw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->ClassName());
        theme_->Calls().clear();
        MoveTo(c.control, {5, 5});
        EXPECT_TRUE(IsAnimating(c.slot()));
        EXPECT_TRUE(c.hot());
        if (c.draw) {
            const auto draws = theme_->CallsOf(c.draw);
            // The wipe paints the face at least twice, and the first two calls differ in state,
            // from the normal to the hot face.
            ASSERT_GE(draws.size(), 2u);
            EXPECT_NE(draws[0].state, draws[1].state);
        }
        ui_.AdvanceClock(120, 20);
        EXPECT_FALSE(IsAnimating(c.slot()));
        Away();
        // Leaving starts the reverse wipe, and the control is no longer hot.
        EXPECT_TRUE(IsAnimating(c.slot()));
        EXPECT_FALSE(c.hot());
        ui_.AdvanceClock(120, 20);
        EXPECT_FALSE(IsAnimating(c.slot()));
    }
}

// How many pixels of the new face a wipe was given with an alpha below 255,
// noted at its first frame once armed.
std::vector<int> SeeThroughTargets;
bool ProbeArmed = false;
void AlphaProbe(TteBitmap*, TteBitmap* target, TteAnimationRec*, uint8_t) {
    if (!ProbeArmed) return;
    ProbeArmed = false;
    int seeThrough = 0;
    for (int y = 0; y < target->Height(); ++y)
        for (int x = 0; x < target->Width(); ++x) seeThrough += (target->GetPixel(x, y) >> 24) != 0xFF;
    SeeThroughTargets.push_back(seeThrough);
}

TEST_F(TefxButtonsTest, OnlyTheWindowedControlsEnterOnAnOpaqueNewFace) {
    // Registered under that name, so the effect string below selects the probe for enter and
    // leave.
    RegisterProc("AlphaProbe", pkManual, reinterpret_cast<void*>(&AlphaProbe));
    const String probe = "[ MANUAL ] - AlphaProbe";
    TtefxButton* button = Button();
    auto* speed = Make<TtefxSpeedButton>(20, 60);
    speed->SetBounds(20, 60, 60, 24);
    auto* box = Make<TtefxCheckBox>(20, 100);
    box->SetBounds(20, 100, 120, 20);
    // Generic, since the three control types differ; it returns the control so it can be used in
    // the table.
    const auto wipeWith = [&](auto* control) {
        control->SetFXMouseEnter(probe);
        control->SetFXMouseLeave(probe);
        return control;
    };
    const struct {
        TControl* control;
        bool opaqueOnEnter;
    } cases[] = {{wipeWith(button), true}, {wipeWith(speed), false}, {wipeWith(box), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->ClassName());
        Away();
        SeeThroughTargets.clear();
        ProbeArmed = true;
        MoveTo(c.control, {5, 5});
        ui_.AdvanceClock(120, 20);
        // Re-armed so the leave wipe's first frame is counted as the second entry.
        ProbeArmed = true;
        Away();
        ui_.AdvanceClock(120, 20);
        ASSERT_EQ(SeeThroughTargets.size(), 2u);
        // The button's and the check box's hot face are made opaque; the speed button's keeps its
        // own alpha, and every normal face keeps its own.
        if (c.opaqueOnEnter)
            EXPECT_EQ(SeeThroughTargets[0], 0) << "the hot face";
        else
            EXPECT_GT(SeeThroughTargets[0], 0) << "the hot face keeps its own alpha";
        EXPECT_GT(SeeThroughTargets[1], 0) << "the normal face keeps its own alpha";
    }
}

TEST_F(TefxButtonsTest, AControlGivesBackOnlyTheSlotItReservedWhenItGoes) {
    auto* box = Make<TtefxCheckBox>(20, 100);
    box->SetBounds(20, 100, 120, 20);
    Away();
    const int mine = box->ReservedSlot();
    MoveTo(box, {5, 5});
    Away();
    // Leaving straight after entering still runs in the reserved slot.
    EXPECT_EQ(box->RunningSlot(), mine);
    delete box;  // mid-wipe
    ui_.AdvanceClock(100, 20);
    // Deleting mid-wipe stops the animation in that slot.
    EXPECT_FALSE(IsAnimating(mine));
    // The freed slot is the one the next reservation gets.
    EXPECT_EQ(ReserveIndex(), mine);
}

}  // namespace
}  // namespace tarvel
