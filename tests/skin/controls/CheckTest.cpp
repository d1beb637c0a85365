// The skinned check box and radio button: the click cycle, OnClick from
// code, radio groups by parent and GroupIndex, the states they ask the
// theme for, and where the box and caption go.

#include "skin/controls/te_controls_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "RecordingThemeFixture.h"
#include "platform/classlib/StdCtrls_Edit.h"
#include "skin/controls/te_controls_group.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;
using testing::TRecordingTheme;

// Fixture for the check box and radio button tests. Each control it makes appends itself to
// clicks_ on OnClick, so tests can count and order the clicks.
class TeCheckTest : public SkinControlsTest {
protected:
    // Works for TTeCheckBox and TTeRadioButton alike. The control gets the caption "Option" and
    // the form is run until idle before it is returned.
    template <class T>
    T* MakeCheck(int left, int top, TWinControl* parent = nullptr) {
        T* c = Make<T>(left, top);
        // When a parent is given, the control is moved into it after Make, so its coordinates are
        // within that parent. The radio test uses this to put a button into a group box.
        if (parent) c->SetParent(parent);
        c->SetCaption(u"Option");
        c->OnClick = [this, c](TObject*) { clicks_.push_back(c); };
        ui_.RunUntilIdle();
        return c;
    }
    // Holds TObject pointers, so check boxes and radio buttons can share one list.
    std::vector<TObject*> clicks_;
};

// Two states alternate between unchecked and checked. With AllowGrayed, each click steps unchecked
// to mixed to checked and back to unchecked. Every click changes the state and fires OnClick once.
TEST_F(TeCheckTest, ClicksCycleThroughTheStatesAndEachChangeFiresOnClick) {
    struct Case {
        bool allowGrayed;
        std::vector<TTeCheckBoxState> after;  // the state after each click
    };
    const Case cases[] = {
        {false, {kcbsChecked, kcbsUnChecked, kcbsChecked}},
        {true, {kcbsMixed, kcbsChecked, kcbsUnChecked, kcbsMixed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowGrayed ? "grayed allowed" : "two states");
        clicks_.clear();
        TTeCheckBox* box = MakeCheck<TTeCheckBox>(20, 20);
        box->SetAllowGrayed(c.allowGrayed);
        for (size_t i = 0; i < c.after.size(); ++i) {
            ui_.Click(box);
            EXPECT_EQ(box->State(), c.after[i]) << "click " << i + 1;
            EXPECT_EQ(clicks_.size(), i + 1);
            // Checked is true only for kcbsChecked; mixed reads as false.
            EXPECT_EQ(box->Checked(), c.after[i] == kcbsChecked);
        }
        // Space does the same as a click.
        const TTeCheckBoxState before = box->State();
        box->SetFocus();
        ui_.PressKey(VK_SPACE);
        EXPECT_NE(box->State(), before);
        delete box;
    }
}

// Setting the same value twice fires OnClick once, and every real change fires once more. true,
// true, mixed, false therefore gives 3 clicks.
TEST_F(TeCheckTest, CodeChangesFireOnClickOnlyWhenTheStateMoves) {
    TTeCheckBox* box = MakeCheck<TTeCheckBox>(20, 20);
    box->SetChecked(true);
    box->SetChecked(true);
    EXPECT_EQ(clicks_.size(), 1u);
    box->SetState(kcbsMixed);
    EXPECT_FALSE(box->Checked()) << "a mixed box does not read as checked";
    box->SetChecked(false);
    EXPECT_EQ(box->State(), kcbsUnChecked);
    EXPECT_EQ(clicks_.size(), 3u);
    // While the form is being read nothing is reported.
    TTeCheckBox loading(nullptr);
    int fired = 0;
    loading.OnClick = [&](TObject*) { ++fired; };
    {
        TLoadingScope scope(&loading);
        loading.SetChecked(true);
        scope.Finish();
    }
    EXPECT_TRUE(loading.Checked());
    EXPECT_EQ(fired, 0);
}

// The box is 98 by 20. A release at (98, 20), one past both the last column and the last row,
// still toggles. (99, 10), (10, 21) and (-1, 10) lie further out and leave the state.
TEST_F(TeCheckTest, AReleaseOutsideLeavesTheStateButTheFarEdgesCountAsInside) {
    struct Case {
        TPoint release;
        bool toggles;
    };
    const Case cases[] = {{{98, 20}, true}, {{99, 10}, false}, {{10, 21}, false}, {{-1, 10}, false}};
    for (const Case& c : cases) {
        TTeCheckBox* box = MakeCheck<TTeCheckBox>(20, 20);
        Down(box, {5, 5});
        EXPECT_TRUE(box->Pressed());
        MoveTo(box, c.release);
        Up(box, c.release);
        // Whether or not it toggled, the control is no longer pressed after the release.
        EXPECT_FALSE(box->Pressed());
        EXPECT_EQ(box->Checked(), c.toggles) << c.release.x << "," << c.release.y;
        delete box;
    }
}

// Checking a radio button unchecks only the others with the same parent and GroupIndex. The
// unchecked ones fire no OnClick, and only the checked one keeps TabStop.
TEST_F(TeCheckTest, CheckingARadioButtonUnchecksOnlyItsGroupInTheSameParent) {
    TTeGroupBox* other = Make<TTeGroupBox>(200, 20);
    TTeRadioButton* a = MakeCheck<TTeRadioButton>(20, 20);
    TTeRadioButton* b = MakeCheck<TTeRadioButton>(20, 45);
    TTeRadioButton* c = MakeCheck<TTeRadioButton>(20, 70);
    // elsewhere sits in another group box, so it is in another radio group even with the same
    // GroupIndex.
    TTeRadioButton* elsewhere = MakeCheck<TTeRadioButton>(15, 30, other);
    // c alone gets GroupIndex 1 and leaves the group of a and b.
    c->SetGroupIndex(1);
    b->SetChecked(true);
    c->SetChecked(true);
    elsewhere->SetChecked(true);
    // The checks above fired OnClick. Clearing here means only the click on a is counted.
    clicks_.clear();

    ui_.Click(a);
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
    EXPECT_TRUE(c->Checked()) << "another GroupIndex";
    EXPECT_TRUE(elsewhere->Checked()) << "another parent";
    EXPECT_EQ(clicks_, (std::vector<TObject*>{a})) << "unchecking fires nothing";
    EXPECT_TRUE(a->TabStop());
    EXPECT_FALSE(b->TabStop());

    // Clicking a checked button changes nothing.
    ui_.Click(a);
    EXPECT_TRUE(a->Checked());
    EXPECT_EQ(clicks_.size(), 1u);
}

// Tab moves from the edit (order 0) to the radio button (order 1). Arriving by Tab checks it and
// fires its OnClick once.
TEST_F(TeCheckTest, TabbingOntoARadioButtonChecksIt) {
    TEdit* edit = Make<TEdit>(20, 100);
    TTeRadioButton* radio = MakeCheck<TTeRadioButton>(20, 20);
    radio->SetTabStop(true);
    radio->SetTabOrder(1);
    edit->SetTabOrder(0);
    edit->SetFocus();
    ui_.RunUntilIdle();
    ASSERT_FALSE(radio->Checked());
    ui_.PressKey(VK_TAB);
    EXPECT_EQ(ui_.FocusedControl(), radio);
    EXPECT_TRUE(radio->Checked());
    EXPECT_EQ(clicks_, (std::vector<TObject*>{radio}));
}

// Each case sets a check state and a condition, repaints on a recording theme, and compares the
// state of the last CheckDraw (box) and CheckDrawText call.
TEST_F(TeCheckTest, EachConditionAsksTheThemeForItsBoxAndTextState) {
    struct Case {
        const char* name;
        std::function<void(TeCheckTest&, TTeCheckBox*)> setUp;
        TTeCheckBoxState state;
        TteCheckDrawState box;
        int text;  // 0 normal, 1 hot, 2 pressed, 3 disabled, 4 focused
    };
    // Named setUp lambdas shared by the table rows. press leaves the mouse down until the Up at
    // the end of the loop.
    const auto none = [](TeCheckTest&, TTeCheckBox*) {};
    const auto disable = [](TeCheckTest&, TTeCheckBox* c) { c->SetEnabled(false); };
    const auto press = [](TeCheckTest& t, TTeCheckBox* c) { t.Down(c, {5, 5}); };
    const auto hover = [](TeCheckTest& t, TTeCheckBox* c) { t.MoveTo(c, {5, 5}); };
    const auto focus = [](TeCheckTest&, TTeCheckBox* c) { c->SetFocus(); };
    const Case cases[] = {
        {"normal", none, kcbsUnChecked, kcdsUncheckedNormal, 0},
        {"normal checked", none, kcbsChecked, kcdsCheckedNormal, 0},
        {"normal mixed", none, kcbsMixed, kcdsMixedNormal, 0},
        {"disabled", disable, kcbsUnChecked, kcdsUncheckedDisabled, 3},
        {"disabled checked", disable, kcbsChecked, kcdsCheckedDisabled, 3},
        {"disabled mixed", disable, kcbsMixed, kcdsMixedDisabled, 3},
        {"pressed beats hot and focused", press, kcbsUnChecked, kcdsUncheckedPressed, 2},
        {"pressed checked", press, kcbsChecked, kcdsCheckedPressed, 2},
        {"pressed mixed", press, kcbsMixed, kcdsMixedPressed, 2},
        {"hot", hover, kcbsUnChecked, kcdsUncheckedHot, 1},
        {"hot checked", hover, kcbsChecked, kcdsCheckedHot, 1},
        {"hot mixed", hover, kcbsMixed, kcdsMixedHot, 1},
        {"focus shows in the text only", focus, kcbsChecked, kcdsCheckedNormal, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingTheme* theme = UseRecordingTheme();
        TTeCheckBox* box = MakeCheck<TTeCheckBox>(20, 20);
        box->SetState(c.state);
        // The pointer is parked in the form's far corner, so only the hover cases are hot.
        MoveTo(form_, {390, 290});
        c.setUp(*this, box);
        RepaintRecorded(theme, box);
        const auto boxes = theme->CallsOf("CheckDraw");
        const auto texts = theme->CallsOf("CheckDrawText");
        ASSERT_FALSE(boxes.empty());
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(boxes.back().state, c.box);
        EXPECT_EQ(texts.back().state, c.text);
        EXPECT_EQ(texts.back().text, u"Option");
        // Releases the pressed cases, so no held control carries over into the next case.
        Up(box, {5, 5});
        delete box;
    }
}

// A radio button's RadioDraw state follows Checked and Enabled in the same order as the check box
// states.
TEST_F(TeCheckTest, TheRadioBoxStateFollowsCheckedInTheSameOrder) {
    struct Case {
        bool checked;
        bool enabled;
        TteCheckDrawState box;
    };
    const Case cases[] = {{false, true, kcdsUncheckedNormal},
                          {true, true, kcdsCheckedNormal},
                          {false, false, kcdsUncheckedDisabled},
                          {true, false, kcdsCheckedDisabled}};
    for (const Case& c : cases) {
        TRecordingTheme* theme = UseRecordingTheme();
        TTeRadioButton* radio = MakeCheck<TTeRadioButton>(20, 20);
        radio->SetChecked(c.checked);
        radio->SetEnabled(c.enabled);
        RepaintRecorded(theme, radio);
        const auto boxes = theme->CallsOf("RadioDraw");
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().state, c.box) << c.checked << c.enabled;
        delete radio;
    }
}

// Left justified: the 15-pixel box sits at x 0 and the text starts at 15 + 5 = 20. Right
// justified: the box sits at 98 - 15 = 83 and the text starts at 2. Vertically, the box spans 2 to
// 17 in the 20-pixel height.
TEST_F(TeCheckTest, TheBoxSideDecidesWhereTheCaptionStarts) {
    struct Case {
        TTeLeftRight alignment;
        int boxLeft;
        int textLeft;
    };
    // The recording theme's box is 15 x 15 in a 98 x 20 control.
    const Case cases[] = {{kalLeftJustify, 0, 15 + 5}, {kalRightJustify, 98 - 15, 2}};
    for (const Case& c : cases) {
        TRecordingTheme* theme = UseRecordingTheme();
        TTeCheckBox* box = MakeCheck<TTeCheckBox>(20, 20);
        box->SetAlignment(c.alignment);
        // The theme object goes to the box drawing only; the text is still drawn with the
        // "default" object.
        box->SetThemeObject("mine");
        RepaintRecorded(theme, box);
        const auto boxes = theme->CallsOf("CheckDraw");
        const auto texts = theme->CallsOf("CheckDrawText");
        ASSERT_FALSE(boxes.empty());
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(boxes.back().rect, (TRect{c.boxLeft, 2, c.boxLeft + 15, 17}));
        EXPECT_EQ(texts.back().rect.left, c.textLeft);
        // Another theme object changes the box, not the caption's object.
        EXPECT_EQ(boxes.back().object, "mine");
        EXPECT_EQ(texts.back().object, "default");
        delete box;
    }
}

// With an empty caption, auto size leaves 13 for the classic box plus 5 spacing plus 2, a width of
// 20. SetAutoSize is called again after each spacing change before the width is read. Spacing 9
// against 5 gives a width 4 larger.
TEST_F(TeCheckTest, AutoSizeFitsTheWidthToTheCaptionAndTheClassicBox) {
    TTeCheckBox* box = MakeCheck<TTeCheckBox>(20, 20);
    box->SetCaption(u"");
    box->SetAutoSize(true);
    EXPECT_EQ(box->Width(), 13 + 5 + 2) << "an empty caption leaves the box and the spacing";
    EXPECT_EQ(box->Height(), 20);
    const int empty = box->Width();
    box->SetCaption(u"A much longer caption");
    EXPECT_GT(box->Width(), empty + 40);
    box->SetSpacing(9);
    box->SetAutoSize(true);
    const int spaced = box->Width();
    box->SetSpacing(5);
    box->SetAutoSize(true);
    EXPECT_EQ(spaced - box->Width(), 4);
}

// CM_DIALOGCHAR returns 1 when a lowercase letter matches an ampersand accelerator, 0 otherwise. A
// match focuses the control and checks it.
TEST_F(TeCheckTest, TheAcceleratorFocusesAndToggles) {
    TTeCheckBox* box = MakeCheck<TTeCheckBox>(20, 20);
    TTeRadioButton* radio = MakeCheck<TTeRadioButton>(20, 50);
    box->SetCaption(u"&Keep");
    radio->SetCaption(u"&Use");
    EXPECT_EQ(form_->Perform(CM_DIALOGCHAR, 'k', 0), 1);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(ui_.FocusedControl(), box);
    EXPECT_EQ(form_->Perform(CM_DIALOGCHAR, 'u', 0), 1);
    EXPECT_TRUE(radio->Checked());
    EXPECT_EQ(form_->Perform(CM_DIALOGCHAR, 'x', 0), 0);
}

// A skin that gives every object the place it already has.
class TPlacingTheme : public TRecordingTheme {
    TARVEL_CLASS(TPlacingTheme, TRecordingTheme)

public:
    TRect Place;
    TRect GetBounds(const String&) override { return Place; }
};

// The theme's place, 20,20 to 118,40, is the 98 by 20 rect a control already has at 20,20. Both
// theme messages must still repaint the box without moving the control.
TEST_F(TeCheckTest, AThemeChangeRepaintsEvenWhenTheThemesPlaceIsWhereTheControlStands) {
    auto* theme = new TPlacingTheme();
    theme->Place = TRect{20, 20, 118, 40};
    ChangeTheme(theme);
    ui_.RunUntilIdle();
    // Each maker gives a fresh control, so both kinds are tried with both messages.
    const std::vector<std::function<TTeCustomCheck*()>> makers = {
        [this] { return MakeCheck<TTeCheckBox>(20, 20); },
        [this] { return MakeCheck<TTeRadioButton>(20, 20); },
    };
    for (const auto& make : makers)
        for (WPARAM code : {WPARAM{tmChanged}, WPARAM{tmApply}}) {
            SCOPED_TRACE(code == tmChanged ? "changed" : "applied");
            TTeCustomCheck* c = make();
            ASSERT_EQ(c->BoundsRect(), theme->Place);
            ui_.RunUntilIdle();
            theme->Calls().clear();
            // Sends the theme message straight to the control with the code under test.
            c->Perform(SNM_THEMEMESSAGE, code, 0);
            ui_.RunUntilIdle();
            // Check boxes are drawn through CheckDraw and radio buttons through RadioDraw.
            const char* box = dynamic_cast<TTeCheckBox*>(c) ? "CheckDraw" : "RadioDraw";
            EXPECT_FALSE(theme->CallsOf(box).empty());
            EXPECT_EQ(c->BoundsRect(), theme->Place);
            delete c;
        }
}

}  // namespace
}  // namespace tarvel
