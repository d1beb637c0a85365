// The effect button and boxes on the test clock: the enter and leave
// cross-fades, a press cutting a transition short, the fall-backs, the
// slots, and the sound rules with a recording sound output.

#include "skin/extras/te_extra_effect_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "skin/extras/te_effect.h"
#include "tests/skin/controls/RecordingThemeFixture.h"
#include "tests/skin/extras/EffectSoundFixture.h"

namespace tarvel {
namespace {

using testing::TRecordingTheme;

// Tests the effect button, check box and radio button on the recording theme. The fixture's
// helpers drive the pointer and the test clock, and the colour painted at a point tells which face
// is shown. SetUp starts the effect, effect-control and wave subsystems after the base fixture.
// Button() makes an 85 by 29 button at 20,20 and moves the pointer away, so each button starts in
// its normal face. A transition runs in an animation slot: an effect button reserves one of its
// own besides its push-button base's, and RunningSlot names the one in use.
class EffectButtonTest : public testing::SkinControlsTest {
protected:
    void SetUp() override {
        SkinControlsTest::SetUp();
        InitEffects();
        InitEffectControls();
        InitExtraWave();
        theme_ = UseRecordingTheme();
    }
    void TearDown() override {
        SkinControlsTest::TearDown();
        InitExtraWave();
        DoneEffectControls();
        DoneEffects();
    }
    // Turns the recording theme's face colour for a draw state into the form ShownAt reports.
    uint32_t Face(TteButtonDrawState s) { return testing::Rgb(TRecordingTheme::FaceColor(s)); }
    // A point near the form's far corner, off every control the tests make.
    void Away() { MoveTo(form_, {390, 290}); }
    TTeEffectButton* Button() {
        auto* b = Make<TTeEffectButton>(20, 20);
        b->SetBounds(20, 20, 85, 29);
        Away();
        return b;
    }

    TRecordingTheme* theme_ = nullptr;
};

TEST_F(EffectButtonTest, EnterAndLeaveCrossFadeInFourHundredMillisecondsAndAPressStopsIt) {
    TTeEffectButton* b = Button();
    int enters = 0, leaves = 0;
    b->OnMouseEnter = [&](TObject*) { ++enters; };
    b->OnMouseLeave = [&](TObject*) { ++leaves; };
    ASSERT_GE(b->ReservedSlot(), 0);
    EXPECT_EQ(b->Animation()->Time(), 400);
    EXPECT_EQ(b->Animation()->Resolution(), 10);

    struct Step {
        const char* what;
        std::function<void()> act;
        uint32_t advance;
        bool running;
        int shown;  // a face state, or -1 for a blend of two
    };
    // Traced on the clock: the enter starts with the normal face still shown, and 200 ms in a
    // blend shows. 220 ms more makes 420, past the 400 ms time, so hot shows and the fade is over.
    // The leave fades back the same way over 100 and 320 ms. A press during a new enter stops the
    // fade and shows the pressed face at once, and the release shows hot without a new fade.
    const Step steps[] = {
        {"enter",
         [&] {
             MoveTo(b, {5, 5});
         },
         0, true, kbdsNormal},
        {"enter, half way", [] {}, 200, true, -1},
        {"enter, done", [] {}, 220, false, kbdsHot},
        {"leave", [&] { Away(); }, 100, true, -1},
        {"leave, done", [] {}, 320, false, kbdsNormal},
        {"enter again",
         [&] {
             MoveTo(b, {5, 5});
         },
         100, true, -1},
        {"press",
         [&] {
             Down(b, {5, 5});
         },
         0, false, kbdsPressed},
        {"release",
         [&] {
             Up(b, {5, 5});
         },
         0, false, kbdsHot},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Steps with no advance are checked right after their action.
        if (s.advance) ui_.AdvanceClock(s.advance, 20);
        EXPECT_EQ(IsAnimating(b->RunningSlot()), s.running);
        const uint32_t shown = ShownAt(b, 2, 2);
        if (s.shown < 0) {
            // A blend is told apart only by matching neither pure face.
            EXPECT_NE(shown, Face(kbdsNormal));
            EXPECT_NE(shown, Face(kbdsHot));
        } else {
            EXPECT_EQ(shown, Face(static_cast<TteButtonDrawState>(s.shown)));
        }
    }
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(leaves, 1);
    // All these transitions ran in the button's own reserved slot.
    EXPECT_EQ(b->RunningSlot(), b->ReservedSlot());
}

TEST_F(EffectButtonTest, WithoutATransitionTheNewFaceShowsAtOnce) {
    struct Case {
        const char* what;
        std::function<void(TTeEffectButton*)> set;
    };
    // Three ways to have no transition: the button's animation off, an enter effect that names no
    // effect, and the shared default options switched on with their animation off.
    const Case cases[] = {
        {"animation off", [](TTeEffectButton* b) { b->Animation()->SetEnabled(false); }},
        {"unknown effect",
         [](TTeEffectButton* b) { b->Animation()->SetEffectMouseEnter("[ FADE ] - Nowhere"); }},
        {"shared animation off",
         [](TTeEffectButton*) {
             DefaultEffectOptions.Enabled = true;
             DefaultEffectOptions.Animation->SetEnabled(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTeEffectButton* b = Button();
        // The push-button fade is turned off too, so no other fade stands in for the effect.
        b->SetFXEnabled(false);
        c.set(b);
        MoveTo(b, {5, 5});
        EXPECT_FALSE(IsAnimating(b->RunningSlot()));
        EXPECT_EQ(ShownAt(b, 2, 2), Face(kbdsHot));
        Away();
        // Each case deletes its button and turns the shared switch back off before the next.
        delete b;
        DefaultEffectOptions.Enabled = false;
    }
}

TEST_F(EffectButtonTest, WithItsAnimationOffTheButtonFadesAsThePushButtonDoes) {
    TTeEffectButton* b = Button();
    b->SetFXEnabled(true);
    b->Animation()->SetEnabled(false);
    MoveTo(b, {5, 5});
    // The effect slot stays idle while the base push button's own slot runs the fade.
    EXPECT_FALSE(IsAnimating(b->ReservedSlot()));
    EXPECT_TRUE(IsAnimating(b->TTeButton::ReservedSlot()));
    // 120 ms is enough for the base fade to end on the hot face.
    ui_.AdvanceClock(120, 20);
    EXPECT_FALSE(IsAnimating(b->TTeButton::ReservedSlot()));
    EXPECT_EQ(ShownAt(b, 2, 2), Face(kbdsHot));
}

TEST_F(EffectButtonTest, TheBoxesFadeTooAndAPressStopsTheFade) {
    auto* box = Make<TTeEffectCheckBox>(20, 80);
    box->SetBounds(20, 80, 120, 20);
    auto* radio = Make<TTeEffectRadioButton>(20, 120);
    radio->SetBounds(20, 120, 120, 20);
    Away();
    for (TTeCustomCheck* c : {static_cast<TTeCustomCheck*>(box), static_cast<TTeCustomCheck*>(radio)}) {
        SCOPED_TRACE(c->ClassName());
        theme_->Calls().clear();
        MoveTo(c, {5, 5});
        const int slot = c == box ? box->RunningSlot() : radio->RunningSlot();
        EXPECT_TRUE(IsAnimating(slot));
        // The old face was painted normal, the new one hot.
        const auto draws = theme_->CallsOf(c == box ? "CheckDraw" : "RadioDraw");
        ASSERT_GE(draws.size(), 2u);
        EXPECT_NE(draws[0].state, draws[1].state);
        Down(c, {5, 5});
        // Pressing stops the fade and leaves the box shown pressed.
        EXPECT_FALSE(IsAnimating(slot));
        EXPECT_TRUE(c->Pressed());
        Up(c, {5, 5});
        Away();
        // 500 ms lets any leave fade end before the next control is tried.
        ui_.AdvanceClock(500, 20);
    }
    // Each press and release checked its control.
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(radio->Checked());
}

TEST_F(EffectButtonTest, ABoxPressStopsItsOwnFadeWhileASharedAnimationThatIsOffRules) {
    auto* box = Make<TTeEffectCheckBox>(20, 80);
    box->SetBounds(20, 80, 120, 20);
    Away();
    MoveTo(box, {5, 5});
    const int slot = box->RunningSlot();
    ASSERT_TRUE(IsAnimating(slot));
    // The switch turns on under a running fade, with the shared animation off.
    ASSERT_NE(DefaultEffectOptions.Animation, nullptr);
    DefaultEffectOptions.Animation->SetEnabled(false);
    DefaultEffectOptions.Enabled = true;
    Down(box, {5, 5});
    EXPECT_FALSE(IsAnimating(slot)) << "the box's own animation is on";
    Up(box, {5, 5});
    // Both shared settings are put back.
    DefaultEffectOptions.Enabled = false;
    DefaultEffectOptions.Animation->SetEnabled(true);
}

TEST_F(EffectButtonTest, AControlGivesBackTheSlotsItReservedWhenItGoes) {
    TTeEffectButton* b = Button();
    const int mine = b->ReservedSlot(), base = b->TTeButton::ReservedSlot();
    ASSERT_NE(mine, base);
    MoveTo(b, {5, 5});
    Away();
    EXPECT_EQ(b->RunningSlot(), mine);
    delete b;  // mid-transition
    // After 100 ms the freed slot runs nothing.
    ui_.AdvanceClock(100, 20);
    EXPECT_FALSE(IsAnimating(mine));
    // The next two reservations hand back exactly the two slots the button held, in either order,
    // so both were released.
    const int first = ReserveIndex(), second = ReserveIndex();
    EXPECT_EQ(std::min(first, second), std::min(mine, base));
    EXPECT_EQ(std::max(first, second), std::max(mine, base));
}

TEST_F(EffectButtonTest, SoundsFollowTheGlobalSwitchTheIgnoreOptionAndTheKindBit) {
    testing::SoundRecorder sounds;
    TTeExtraWaveList global(form_);
    testing::FillTones(global, 10, 3);  // enter 10, leave 11, click 12
    TTeExtraWaveList own(form_);
    // The control's own list holds 50, 51 and 52 at the same indexes 0, 1 and 2.
    testing::FillTones(own, 50, 3);
    // The shared options point at indexes 0, 1 and 2 for enter, leave and click.
    DefaultSoundOptions.WaveInIndex = 0;
    DefaultSoundOptions.WaveOutIndex = 1;
    DefaultSoundOptions.WaveClickIndex = 2;

    struct Case {
        const char* what;
        bool check;  // else the button
        bool on;
        bool ignore;
        bool kindBit;
        std::vector<int> played;  // enter, leave, click in turn
    };
    // Each case lists what one enter, leave and click make heard. With the switch on and the kind
    // bit set, the shared tones 10, 11 and 12 play. With the switch off, or with the ignore
    // option, only the control's own leave tone 51 is heard. With the kind bit off, only the
    // shared leave tone 11 is heard.
    const Case cases[] = {
        {"button, switch off", false, false, false, true, {51}},
        {"button, switch on", false, true, false, true, {10, 11, 12}},
        {"button, ignoring", false, true, true, true, {51}},
        {"button, kind bit off", false, true, false, false, {11}},
        {"box, switch off", true, false, false, true, {51}},
        {"box, switch on", true, true, false, true, {10, 11, 12}},
        {"box, kind bit off", true, true, false, false, {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DefaultSoundOptions.Enabled = c.on;
        const TTeSoundControl bit = c.check ? kscCheck : kscButton;
        DefaultSoundOptions.SoundControls = c.kindBit ? TTeSoundControls{bit} : TTeSoundControls{};
        // esoIgnoreGlobalOptions is set only in the ignoring case.
        TTeExtraSoundOptions options;
        if (c.ignore) options.Include(esoIgnoreGlobalOptions);
        TControl* control = nullptr;
        if (c.check) {
            auto* box = Make<TTeEffectCheckBox>(20, 80);
            box->SetWaveList(&own);
            box->SetWaveInIndex(0);
            box->SetWaveOutIndex(1);
            box->SetWaveClickIndex(2);
            box->SetSoundOptions(options);
            control = box;
        } else {
            auto* b = Button();
            b->SetWaveList(&own);
            b->SetWaveInIndex(0);
            b->SetWaveOutIndex(1);
            b->SetWaveClickIndex(2);
            b->SetSoundOptions(options);
            control = b;
        }
        // Take empties what was recorded while the control was made.
        sounds.Take();
        MoveTo(control, {5, 5});
        Away();
        // A click with the pointer already away: no enter or leave comes with it.
        auto* clickable = control;
        // The box gets the press and release as messages; the button is clicked directly.
        if (c.check) {
            clickable->Perform(WM_LBUTTONDOWN, 0, 0);
            clickable->Perform(WM_LBUTTONUP, 0, 0);
        } else {
            static_cast<TTeEffectButton*>(clickable)->Click();
        }
        EXPECT_EQ(sounds.Take(), c.played);
        // Each case deletes its control, so the next one starts alone.
        delete control;
    }
}

TEST_F(EffectButtonTest, ADisabledButtonRunsNoTransitionYetItsSoundsPlay) {
    testing::SoundRecorder sounds;
    TTeExtraWaveList global(form_);
    testing::FillTones(global, 10, 3);  // enter 10, leave 11
    DefaultSoundOptions.WaveInIndex = 0;
    DefaultSoundOptions.WaveOutIndex = 1;
    DefaultSoundOptions.Enabled = true;
    DefaultSoundOptions.SoundControls = TTeSoundControls{kscButton};
    TTeEffectButton* b = Button();
    b->SetEnabled(false);
    ui_.RunUntilIdle();
    sounds.Take();
    MoveTo(b, {5, 5});
    // A disabled button starts no fade in either slot.
    EXPECT_FALSE(IsAnimating(b->RunningSlot()));
    EXPECT_FALSE(IsAnimating(b->ReservedSlot()));
    Away();
    // The enter and leave tones still play.
    EXPECT_EQ(sounds.Take(), (std::vector<int>{10, 11}));
    DefaultSoundOptions.Enabled = false;
}

TEST_F(EffectButtonTest, ABoxPressIsHeldWithoutTakingTheFocusAndEveryReleaseSoundsTheClick) {
    testing::SoundRecorder sounds;
    TTeExtraWaveList global(form_);
    testing::FillTones(global, 10, 3);  // click 12
    DefaultSoundOptions.WaveClickIndex = 2;
    DefaultSoundOptions.Enabled = true;
    DefaultSoundOptions.SoundControls = TTeSoundControls{kscCheck};
    auto* other = Button();
    // Focus goes to another button so the box's press can be seen not to take it.
    other->SetFocus();
    auto* box = Make<TTeEffectCheckBox>(20, 80);
    box->SetBounds(20, 80, 120, 20);
    Away();
    std::vector<TMouseButton> downs;
    box->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int, int) { downs.push_back(button); };
    const TPoint at = box->ClientToScreen(TPoint{5, 5});
    ui_.Backend().MouseMove(at);
    ui_.RunUntilIdle();
    // Anything recorded before the presses is discarded.
    sounds.Take();
    ui_.Backend().MouseDown(at, MouseButton::Right);
    ui_.RunUntilIdle();
    // A right press does not hold the box down and its release does not check it, yet the release
    // still sounds the click.
    EXPECT_FALSE(box->Pressed());
    ui_.Backend().MouseUp(at, MouseButton::Right);
    ui_.RunUntilIdle();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(sounds.Take(), std::vector<int>{12});
    Down(box, {5, 5});
    EXPECT_TRUE(box->Pressed());
    // The left press holds the box while focus stays on the other button.
    EXPECT_TRUE(other->Focused());
    EXPECT_FALSE(box->Focused());
    Up(box, {5, 5});
    // OnMouseDown saw both presses, right then left.
    EXPECT_EQ(downs, (std::vector<TMouseButton>{mbRight, mbLeft}));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(sounds.Take(), std::vector<int>{12});
    DefaultSoundOptions.Enabled = false;
}

TEST_F(EffectButtonTest, WaveIndexesFollowTheListTheyPointInto) {
    TTeEffectButton* b = Button();
    b->SetWaveInIndex(5);
    // With no wave list every index reads -1.
    EXPECT_EQ(b->WaveInIndex(), -1);
    auto* list = new TTeExtraWaveList(form_);
    testing::FillTones(*list, 1, 3);
    b->SetWaveList(list);
    // With three tones, indexes are kept within 0 to 2: 5 reads 2 and any negative reads -1.
    const std::pair<int, int> cases[] = {{5, 2}, {2, 2}, {1, 1}, {0, 0}, {-3, -1}};
    for (auto [set, read] : cases) {
        b->SetWaveInIndex(set);
        b->SetWaveClickIndex(set);
        EXPECT_EQ(b->WaveInIndex(), read) << set;
        EXPECT_EQ(b->WaveClickIndex(), read) << set;
    }
    b->SetWaveOutIndex(1);
    delete list;  // the button hears of it
    EXPECT_EQ(b->WaveList(), nullptr);
    // Deleting the list also resets the indexes to -1.
    EXPECT_EQ(b->WaveInIndex(), -1);
    EXPECT_EQ(b->WaveOutIndex(), -1);
    EXPECT_EQ(b->VersionExtra(), "2.0.6");
}

}  // namespace
}  // namespace tarvel
