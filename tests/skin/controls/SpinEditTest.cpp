/*
 * Exercises the skinned spin controls through a fixture that drives a simulated UI: the spin
 * button, with its two arrows and optional slider strip, and the spin edit, which pairs a text
 * field with an embedded spin button. Tests build controls with the fixture's Make helpers and act
 * on them through clicks, key presses, typing and an advanced clock. They then read back
 * positions, text, cursor shapes and screen pixels. Most tests walk a table of cases and create
 * and delete a fresh control per row, so no state carries from one row to the next. Two helper
 * classes stand in as painting sources: a theme that records what the arrows ask of it, and a
 * parent whose painted face differs from its Color.
 */
#include <array>
#include <set>
#include <vector>

#include "platform/classlib/StdCtrls_Edit.h"
#include "skin/controls/te_controls_spin.h"
#include "tests/skin/controls/EditFixture.h"

namespace tarvel::testing {
namespace {

class SpinEditTest : public EditTest {};

TEST_F(SpinEditTest, SpinPositionsStepClampAndSaturate) {
    // Each row sets the range, the starting position and the step, clicks one arrow once, and
    // gives the position expected after that click.
    struct Case {
        int min, max, start, increment;
        bool up;
        int expected;
    };
    // Rows three and four show that a range of 0..0 leaves the position unbounded: a down click
    // from 0 gives -1, and an up click by 5 gives 5. Rows five and six show that the step
    // saturates at the int limits instead of wrapping. In the last row, 4 + 3 = 7 is clamped to
    // the maximum 5.
    const Case cases[] = {
        {0, 10, 10, 1, true, 10},
        {0, 10, 0, 1, false, 0},
        {0, 0, 0, 1, false, -1},
        {0, 0, 0, 5, true, 5},
        {0, 0, INT32_MAX, 1, true, INT32_MAX},
        {0, 0, INT32_MIN, 7, false, INT32_MIN},
        {-5, 5, 4, 3, true, 5},
    };
    for (const Case& c : cases) {
        // A new spin button per row keeps each row's range, position and handler from reaching the
        // next row.
        auto* spin = SkinControlsTest::Make<TTeSpinButton>(10, 10);
        spin->SetMax(c.max);
        spin->SetMin(c.min);
        spin->IntSetPos(c.start);
        spin->SetIncrement(c.increment);
        int upClicks = 0;
        // The handler counts up-arrow clicks, so the down rows must leave it at zero.
        spin->OnUpClick = [&](TObject*) { ++upClicks; };
        // The point (5, 3) lies inside either arrow.
        Ui().ClickAt(c.up ? spin->UpButton() : spin->DownButton(), TPoint{5, 3});
        EXPECT_EQ(spin->Position(), c.expected) << c.min << ".." << c.max << " from " << c.start;
        EXPECT_EQ(upClicks, c.up ? 1 : 0) << "a click at the limit still counts";
        delete spin;
    }
}

TEST_F(SpinEditTest, ArrowsShareTheHeightWithOrWithoutTheSlider) {
    struct Case {
        int height;
        bool slider;
        int buttonHeight, downTop;
    };
    // With height 21 and no slider, each arrow is 10 high and the down arrow starts at 11, which
    // leaves row 10 as a gap. The slider shrinks the arrows to 9 and moves the down one to 12,
    // which leaves rows 9 to 11 as the strip. With height 20 the arrows meet at row 10. With
    // height 1 and the slider, the arrows collapse to 0 and the down arrow sits at 1.
    const Case cases[] = {{21, false, 10, 11}, {21, true, 9, 12}, {20, false, 10, 10}, {1, true, 0, 1}};
    for (const Case& c : cases) {
        auto* spin = SkinControlsTest::Make<TTeSpinButton>(10, 10);
        spin->SetEnabledSlider(c.slider);
        spin->SetHeight(c.height);
        EXPECT_EQ(spin->UpButton()->Top(), 0);
        EXPECT_EQ(spin->UpButton()->Height(), c.buttonHeight) << c.height << c.slider;
        EXPECT_EQ(spin->DownButton()->Height(), c.buttonHeight) << c.height << c.slider;
        EXPECT_EQ(spin->DownButton()->Top(), c.downTop) << c.height << c.slider;
        delete spin;
    }
}

TEST_F(SpinEditTest, AHeldArrowRepeatsAfterADelay) {
    auto* spin = SkinControlsTest::Make<TTeSpinButton>(10, 10);
    // The up arrow is held down and never released until the end of the test; the position starts
    // at 0.
    Down(spin->UpButton(), {5, 3});
    // At 390 ms no step has come yet; by 410 ms the first one has.
    Ui().AdvanceClock(390);
    EXPECT_EQ(spin->Position(), 0);
    Ui().AdvanceClock(20);
    EXPECT_EQ(spin->Position(), 1);
    // Three more steps arrive within the next 300 ms while the arrow stays held.
    Ui().AdvanceClock(300);
    EXPECT_EQ(spin->Position(), 4);
    Up(spin->UpButton(), {5, 3});
    Ui().AdvanceClock(500);
    EXPECT_EQ(spin->Position(), 4) << "the release stops the repeat and adds no click";
}

// Space clicks the focused arrow: the up one at first, then the one last
// pressed or chosen by Up or Down.
TEST_F(SpinEditTest, SpaceClicksTheArrowLastPressedOrChosenByUpOrDown) {
    // kPressUp and kPressDown press an arrow and release it off the control, as the lambda below
    // does. kClickDown presses and releases on the arrow.
    enum Step { kSpace, kUp, kDown, kPressUp, kPressDown, kClickDown };
    struct Case {
        std::vector<Step> steps;
        int position;
    };
    // From -1, a click on the up arrow gives 0 and a click on the down arrow gives -2. A press
    // released elsewhere moves the focus without stepping, so the following Space steps the arrow
    // that was pressed.
    const Case cases[] = {
        {{kSpace}, 0},
        {{kDown}, -2},
        {{kDown, kSpace}, -3},
        {{kDown, kUp, kSpace}, 0},
        {{kPressDown, kSpace}, -2},  // released off the arrow: no click, but the focus
        {{kPressDown, kPressUp, kSpace}, 0},
        {{kClickDown, kSpace}, -3},
        {{kClickDown, kUp, kSpace}, 0},
    };
    for (const Case& c : cases) {
        auto* spin = SkinControlsTest::Make<TTeSpinButton>(10, 10);
        // The button is made a tab stop and focused so that Space and the arrow keys reach it.
        spin->SetTabStop(true);
        // Starting at -1 keeps the results of the up arrow (0) and the down arrow (-2) apart from
        // the start.
        spin->IntSetPos(-1);
        spin->SetFocus();
        // Lets the focus change settle before the first key is sent.
        Ui().RunUntilIdle();
        // A press held and let go beside the spin button.
        auto press = [&](TTeSpinArrow* arrow) {
            Down(arrow, {5, 3});
            // Moving away before the release ends the press off the arrow, so no click is made.
            MoveTo(Form(), {300, 200});
            Up(Form(), {300, 200});
        };
        for (Step s : c.steps) {
            switch (s) {
                case kSpace: Ui().PressKey(VK_SPACE); break;
                case kUp: Ui().PressKey(VK_UP); break;
                case kDown: Ui().PressKey(VK_DOWN); break;
                case kPressUp: press(spin->UpButton()); break;
                case kPressDown: press(spin->DownButton()); break;
                case kClickDown: Ui().ClickAt(spin->DownButton(), TPoint{5, 3}); break;
            }
        }
        // No step may take the focus from the spin button, not even a press released over the
        // form.
        EXPECT_TRUE(spin->Focused());
        EXPECT_EQ(spin->Position(), c.position) << ::testing::PrintToString(c.steps);
        delete spin;
    }
}

TEST_F(SpinEditTest, TheSliderStripShowsTheUpDownCursorAndTheArrowsThePlainOne) {
    auto* spin = SkinControlsTest::Make<TTeSpinButton>(10, 10);
    // With the slider on, the strip between the arrows is the only part meant to show the up-down
    // cursor.
    spin->SetEnabledSlider(true);  // 9-pixel arrows at 0 and 12: rows 9 to 11 are the strip
    Ui().RunUntilIdle();
    struct Case {
        const char* where;
        TControl* over;
        TPoint at;
        TCursor cursor;
        int shape;
    };
    const Case cases[] = {
        {"strip", spin, {5, 10}, crSizeNS, IDC_SIZENS},
        {"up arrow", spin->UpButton(), {5, 4}, crDefault, IDC_ARROW},
        {"strip", spin, {5, 9}, crSizeNS, IDC_SIZENS},
        {"down arrow", spin->DownButton(), {5, 4}, crDefault, IDC_ARROW},
        {"strip", spin, {5, 11}, crSizeNS, IDC_SIZENS},
        {"beside it", Form(), {300, 200}, crDefault, IDC_ARROW},
    };
    for (const Case& c : cases) {
        // The shape shown is chosen before the move is handled: a hand's
        // next small move shows the one the move set.
        MoveTo(c.over, c.at);
        MoveTo(c.over, TPoint{c.at.x + 1, c.at.y});
        // Both the control's Cursor property and the shape the backend actually shows are checked,
        // since the two could differ.
        EXPECT_EQ(spin->Cursor(), c.cursor) << c.where;
        EXPECT_EQ(Ui().Backend().CursorShape(), c.shape) << c.where;
    }
}

TEST_F(SpinEditTest, APlainEditFollowsThePositionAndLeadsItWhenTyped) {
    // A plain TEdit is used here, so the spin button itself must write and read the edit's text.
    auto* edit = new TEdit(Form());
    edit->SetParent(Form());
    edit->SetBounds(50, 50, 80, 21);
    auto* spin = SkinControlsTest::Make<TTeSpinButton>(10, 10);
    spin->SetMax(50);
    // Associating moves the spin to the edit's right edge (50 + 80 = 130), takes the edit's height
    // of 21 and writes the current position into the text.
    spin->SetAssociate(edit);
    EXPECT_EQ(spin->Left(), 130);
    EXPECT_EQ(spin->Height(), 21);
    EXPECT_EQ(edit->Text(), "0");
    spin->SetPosition(7);
    EXPECT_EQ(edit->Text(), "7");
    struct Case {
        const char* typed;
        int position;
    };
    // "99" and "2147483647" clamp to the maximum 50, "-3" clamps to the minimum 0, and "abc" is
    // not a number, so the position stays at 50.
    const Case cases[] = {{"25", 25}, {"99", 50}, {"abc", 50}, {"-3", 0}, {"2147483647", 50}};
    for (const Case& c : cases) {
        edit->SetText(c.typed);
        // Typed text is read back only after time passes, so the clock is advanced before each
        // check.
        Ui().AdvanceClock(410, 50);
        EXPECT_EQ(spin->Position(), c.position) << c.typed;
    }
    // A veto keeps the position and the text alone.
    spin->OnChanging = [](TObject*, bool& allow) { allow = false; };
    edit->SetText("10");
    Ui().AdvanceClock(410, 50);
    // The veto keeps the position at 50 even though the text says 10, and the text is not
    // rewritten to match.
    EXPECT_EQ(spin->Position(), 50);
    EXPECT_EQ(edit->Text(), "10");
    // Bad text is rewritten even at the largest position.
    spin->OnChanging = nullptr;
    // A maximum of 0 with a minimum of 0 lifts the limits, so INT32_MAX can be set.
    spin->SetMax(0);
    spin->SetPosition(INT32_MAX);
    edit->SetText("x");
    // Moving to INT32_MAX - 1 and back makes a real change at the largest position, and that
    // change rewrites the bad text "x".
    spin->SetPosition(INT32_MAX - 1);
    spin->SetPosition(INT32_MAX);
    EXPECT_EQ(edit->Text(), "2147483647");
}

// Read from a form, the arrows are laid out once loading ends; an embedded
// spin button stays inside its spin edit.
TEST_F(SpinEditTest, ALoadedSpinButtonLaysOutItsArrows) {
    TTeSpinButton* spin = nullptr;
    TTeSpinEdit* edit = nullptr;
    {
        // Controls made inside the scope count as loaded from a form until Finish ends the
        // loading.
        TLoadingScope loading(Form());
        spin = new TTeSpinButton(Form());
        spin->SetParent(Form());
        spin->SetBounds(200, 200, 15, 21);
        edit = new TTeSpinEdit(Form());
        edit->SetParent(Form());
        edit->SetBounds(40, 60, 80, 25);
        loading.Finish();
    }
    Ui().RunUntilIdle();
    // A 15 by 21 button gets arrows 10 high, at rows 0 and 11, with row 10 left between them.
    EXPECT_EQ(spin->UpButton()->BoundsRect(), (TRect{0, 0, 15, 10}));
    EXPECT_EQ(spin->DownButton()->BoundsRect(), (TRect{0, 11, 15, 21}));
    EXPECT_EQ(spin->BoundsRect(), (TRect{200, 200, 215, 221}));
    TTeSpinButton* inner = edit->SpinButton();
    EXPECT_EQ(inner->Parent(), edit);
    // The right edge of the inner button may reach at most two pixels past the edit's width.
    EXPECT_LE(inner->Left() + inner->Width(), edit->Width() + 2) << "the embedded one stays inside";
    EXPECT_GT(inner->UpButton()->Height(), 0);
}

// Beside any associate, a spin edit too; only the text is left to the spin edit.
TEST_F(SpinEditTest, ASpinButtonPlacesItselfBesideASpinEdit) {
    struct Case {
        TTeSpinAlign align;
        int left, right;
    };
    // The edit spans x 40 to 120, so a 15-wide button goes to 120..135 on the right and 25..40 on
    // the left.
    const Case cases[] = {{saRight, 120, 135}, {saLeft, 25, 40}};
    for (const Case& c : cases) {
        auto* edit = SkinControlsTest::Make<TTeSpinEdit>(40, 30);
        edit->SetBounds(40, 30, 80, 25);
        edit->SetValue(4);
        auto* spin = SkinControlsTest::Make<TTeSpinButton>(200, 200);
        spin->SetSpinAlign(c.align);
        // The spin's own position of 9 differs from the edit's value of 4, which shows that
        // associating does not push the position into a spin edit.
        spin->SetPosition(9);
        spin->SetAssociate(edit);
        // As high as the edit, whose height follows its font.
        EXPECT_EQ(spin->BoundsRect(), (TRect{c.left, 30, c.right, 30 + edit->Height()})) << c.align;
        EXPECT_EQ(edit->GetText(), "4") << "the spin edit's text is its own";
        delete spin;
        delete edit;
    }
}

class SpinValueTest : public EditTest {
public:
    TTeSpinEdit* Spin() {
        // Every test in this fixture gets a focused spin edit, so key presses reach it at once.
        TTeSpinEdit* s = Make<TTeSpinEdit>(10, 10, 100);
        s->SetFocus();
        Ui().RunUntilIdle();
        return s;
    }
};

TEST_F(SpinValueTest, KeysStepByIncrementAndLargeStepWithinLimits) {
    TTeSpinEdit* s = Spin();
    EXPECT_EQ(s->GetText(), "0");
    Ui().PressKey(VK_UP);
    EXPECT_EQ(s->GetText(), "1");
    // Page Up steps by the large step, 10 here: 1 becomes 11.
    Ui().PressKey(VK_PRIOR);
    EXPECT_EQ(s->GetText(), "11");
    Ui().PressKey(VK_DOWN);
    EXPECT_EQ(s->GetText(), "10");
    s->SetValue(0);
    s->SetMinValue(0);
    s->SetMaxValue(5);
    // With a range of 0 to 5, the large step from 0 is clamped to 5.
    Ui().PressKey(VK_PRIOR);
    EXPECT_EQ(s->GetText(), "5");
    Ui().ClickAt(s->SpinButton()->DownButton(), TPoint{5, 3});
    EXPECT_EQ(s->GetText(), "4");
    // A click on the embedded arrow changes the text, and the button's position follows it.
    EXPECT_EQ(s->SpinButton()->Position(), 4);
}

TEST_F(SpinValueTest, ValuesAreShownInTheirTypeAndReadBack) {
    struct Case {
        TTeSpinValueType type;
        long double min, max, value;
        const char* shown;
    };
    // Floats show two decimals. Hex keeps a minus sign on the magnitude, so -30 is clamped to -20
    // and shown as 14 in hex. Integers round half to even, so 2.5 gives 2 and 3.5 gives 4. 1e30
    // saturates at the 64-bit maximum.
    const Case cases[] = {
        {vtFloat, 0, 0, 3.14159L, "3.14"}, {vtHex, 0, 0, 255, "FF"},
        {vtHex, -20, 5, -8, "-8"},         {vtHex, -20, 5, -30, "-14"},
        {vtInt, 0, 0, 2.5L, "2"},          {vtInt, 0, 0, 3.5L, "4"},
        {vtInt, 0, 0, -7, "-7"},           {vtInt, 0, 0, 1e30L, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        TTeSpinEdit* s = Make<TTeSpinEdit>(10, 10, 100);
        s->SetValueType(c.type);
        s->SetMinValue(c.min);
        s->SetMaxValue(c.max);
        s->SetValue(c.value);
        EXPECT_EQ(s->GetText(), c.shown) << static_cast<double>(c.value);
        delete s;
    }
    struct Read {
        TTeSpinValueType type;
        const char* text;
        long double min, expected;
    };
    // Text that cannot be read as the value type falls back to the minimum: "xyz" gives -4, "12a"
    // gives 3, the empty text gives 1.5 and a bare minus sign gives 0.
    const Read reads[] = {{vtHex, "-1F", 0, -31},
                          {vtHex, "xyz", -4, -4},
                          {vtInt, "12a", 3, 3},
                          {vtFloat, "", 1.5L, 1.5L},
                          {vtInt, "-", 0, 0}};
    for (const Read& r : reads) {
        TTeSpinEdit* s = Make<TTeSpinEdit>(10, 10, 100);
        s->SetValueType(r.type);
        s->SetMinValue(r.min);
        s->SetText(r.text);
        EXPECT_EQ(s->Value(), r.expected) << r.text;
        delete s;
    }
    TTeSpinEdit* huge = Make<TTeSpinEdit>(10, 10, 100);
    huge->SetValue(1e30L);
    // The integer view and the spin button's position both saturate at INT32_MAX, while the text
    // shows the 64-bit value.
    EXPECT_EQ(huge->AsInteger(), INT32_MAX);
    EXPECT_EQ(huge->SpinButton()->Position(), INT32_MAX);
}

TEST_F(SpinValueTest, TheConversionsReadTheValueAndTheSliderIsTheSpinButtons) {
    struct Case {
        TTeSpinValueType type;
        long double value;
        int asInteger;
        uint32_t asCardinal;
        double asFloat;
        const char* asString;
    };
    // AsInteger truncates, so 3.75 gives 3. AsCardinal of -2 wraps to 2^32 - 2 = 4294967294.
    // AsString uses the shown form, so it has two decimals for a float.
    const Case cases[] = {
        {vtFloat, 3.75L, 3, 3u, 3.75, "3.75"},
        {vtFloat, -2.5L, -2, 4294967294u, -2.5, "-2.50"},
        {vtHex, 255, 255, 255u, 255.0, "FF"},
    };
    for (const Case& c : cases) {
        TTeSpinEdit* s = Make<TTeSpinEdit>(10, 10, 100);
        s->SetValueType(c.type);
        s->SetValue(c.value);
        EXPECT_EQ(s->AsInteger(), c.asInteger);
        EXPECT_EQ(s->AsInt64(), c.asInteger);
        EXPECT_EQ(s->AsCardinal(), c.asCardinal);
        EXPECT_EQ(s->AsFloat(), c.asFloat);
        EXPECT_EQ(s->AsCurrency(), c.asFloat);
        EXPECT_EQ(s->AsString(), c.asString);
        delete s;
    }
    TTeSpinEdit* s = Make<TTeSpinEdit>(10, 10, 100);
    // The spin edit has no slider of its own; setting one turns on the embedded button's slider.
    EXPECT_FALSE(s->EnabledSlider());
    s->SetEnabledSlider(true);
    EXPECT_TRUE(s->SpinButton()->EnabledSlider());
}

TEST_F(SpinValueTest, TypedCharactersAreFiltered) {
    struct Case {
        TTeSpinValueType type;
        long double min, max;
        const char* typed;
        const char* result;
    };
    // A minus sign is taken only when the minimum is below zero, so with 0..10 or the unlimited
    // 0..0 "-5" becomes "5". Letters are dropped from integers, and a float keeps one decimal
    // point and one exponent. A comma is taken as the decimal point. Hex keeps the case of its
    // digits as typed.
    const Case cases[] = {
        {vtInt, 0, 10, "-5", "5"},     {vtInt, -10, 10, "-5", "-5"},   {vtInt, 0, 0, "-5", "5"},
        {vtInt, -1, -1, "-5", "-5"},   {vtInt, 0, 0, "1a2", "12"},     {vtFloat, 0, 0, "1.2.3", "1.23"},
        {vtFloat, 0, 0, "1,5", "1.5"}, {vtFloat, 0, 0, "2e3e", "2e3"}, {vtHex, 0, 0, "fFg", "fF"},
    };
    for (const Case& c : cases) {
        TTeSpinEdit* s = Make<TTeSpinEdit>(10, 10, 100);
        s->SetValueType(c.type);
        s->SetMinValue(c.min);
        s->SetMaxValue(c.max);
        s->SetFocus();
        Ui().RunUntilIdle();
        // Selecting all and deleting empties the field, so only the typed characters remain.
        s->SelectAll();
        Ui().PressKey(VK_DELETE);
        Ui().Type(c.typed);
        EXPECT_EQ(s->GetText(), c.result) << c.typed;
        delete s;
    }
}

TEST_F(SpinValueTest, TypedValuesAreClampedOnEnterOrLeavingAndChangeFiresOncePerValue) {
    TTeSpinEdit* s = Spin();
    s->SetMaxValue(50);
    int changes = 0;
    s->OnChange = [&](TObject*) { ++changes; };
    s->SelectAll();
    Ui().Type("99");
    EXPECT_EQ(s->GetText(), "99");
    // Typing alone neither clamps the text nor fires the change event.
    EXPECT_EQ(changes, 0) << "typing fires nothing";
    // Enter commits the text: 99 is clamped to 50 and one change fires.
    Ui().PressKey(VK_RETURN);
    EXPECT_EQ(s->GetText(), "50");
    EXPECT_EQ(changes, 1);
    s->SelectAll();
    Ui().Type("77");
    // Moving the focus to another control also commits, clamping 77 to 50 and firing one more
    // change.
    Form()->FocusControl(nullptr);
    SkinControlsTest::Make<TTeEdit>(10, 100)->SetFocus();
    Ui().RunUntilIdle();
    EXPECT_EQ(s->GetText(), "50");
    EXPECT_EQ(changes, 2);
}

TEST_F(SpinValueTest, ARefusedOrReadOnlyStepChangesNothing) {
    TTeSpinEdit* s = Spin();
    s->SetValue(3);
    // Vetoing the step keeps both the text and the button's position at 3.
    s->OnChanging = [](TObject*, bool& allow) { allow = false; };
    Ui().PressKey(VK_UP);
    EXPECT_EQ(s->GetText(), "3");
    EXPECT_EQ(s->SpinButton()->Position(), 3);
    s->OnChanging = nullptr;
    s->SetReadOnly(true);
    const int before = s->Refusals();
    Ui().PressKey(VK_UP);
    Ui().PressKey(VK_NEXT);
    Ui().ClickAt(s->SpinButton()->UpButton(), TPoint{5, 3});
    EXPECT_EQ(s->GetText(), "3");
    // Each of the three attempts on a read-only edit counts as one refusal, whether it comes from
    // a key or from the arrow.
    EXPECT_EQ(s->Refusals(), before + 3);
}

// A locked editor refuses every key that changes the text the edit's way,
// the Ctrl codes of F7, F9 and F11 as well as those of V, X and Z; each
// does its work while the editor is open.
TEST_F(SpinValueTest, ALockedEditorRefusesEveryKeyThatWouldChangeItsText) {
    const struct {
        const char* name;
        WORD key;
        TShiftState shift;
    } keys[] = {
        {"Ctrl+V", 'V', {ssCtrl}},
        {"Ctrl+F7", 0x76, {ssCtrl}},
        {"Ctrl+X", 'X', {ssCtrl}},
        {"Ctrl+F9", 0x78, {ssCtrl}},
        {"Ctrl+Z", 'Z', {ssCtrl}},
        {"Ctrl+F11", 0x7A, {ssCtrl}},
        {"Shift+Insert", VK_INSERT, {ssShift}},
        {"Ctrl+Insert", VK_INSERT, {ssCtrl}},
        {"Backspace", VK_BACK, {}},
        {"Delete", VK_DELETE, {}},
    };
    for (const auto& k : keys) {
        for (bool locked : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (locked ? " locked" : " open"));
            // The clipboard holds a known text, so a paste, a cut or a copy can be detected.
            Clipboard().SetAsText("7");
            TTeSpinEdit* s = Spin();
            s->SelectAll();
            // Typing gives Ctrl+Z something to undo, and the selection that follows gives
            // Backspace, Delete and the cut keys something to remove.
            Ui().Type("58");  // leaves something to undo
            ASSERT_EQ(s->GetText(), "58");
            s->EditorEnabled = !locked;
            s->SelectAll();
            Ui().PressKey(k.key, k.shift);
            // In an open editor each key must change either the text or the clipboard (a copy
            // changes only the clipboard), and in a locked editor neither may change.
            const bool untouched = s->GetText() == "58" && Clipboard().AsText() == "7";
            EXPECT_EQ(untouched, locked) << s->GetText() << " / " << Clipboard().AsText();
            delete s;
        }
    }
}

TEST_F(SpinEditTest, ArrowGlyphsShowTheirStateCellAndNoneBringsBackTheStockArrow) {
    // Two cells, red then blue, over a white key row.
    TBitmap strip(10, 5);
    // Each cell is 5 pixels wide and 4 high, over a white bottom row.
    FillRect(*strip.Canvas(), TRect{0, 0, 10, 5}, clWhite);
    FillRect(*strip.Canvas(), TRect{0, 0, 5, 4}, clRed);
    FillRect(*strip.Canvas(), TRect{5, 0, 10, 4}, clBlue);
    struct Case {
        const char* what;
        bool custom, reset, enabled;
        TColor shows, hidden;
    };
    const Case cases[] = {
        {"stock", false, false, true, clBlack, clRed},
        {"normal cell", true, false, true, clRed, clBlue},
        {"disabled cell", true, false, false, clBlue, clRed},
        {"set to none", true, true, true, clBlack, clRed},
    };
    for (const Case& c : cases) {
        auto* edit = SkinControlsTest::Make<TTeSpinEdit>(10, 10);
        edit->SetHeight(40);
        if (c.custom) {
            edit->SetDownGlyph(&strip);
            // Two glyphs split the 10-pixel strip into the red normal cell and the blue disabled
            // cell.
            edit->SetDownNumGlyphs(2);
        }
        if (c.reset) edit->SetDownGlyph(nullptr);
        edit->SetEnabled(c.enabled);
        // Without a custom strip, or after it is set to none, the arrow falls back to a single
        // stock glyph 9 pixels wide.
        EXPECT_EQ(edit->DownNumGlyphs(), c.custom && !c.reset ? 2 : 1) << c.what;
        EXPECT_EQ(edit->DownGlyph()->Width(), c.custom && !c.reset ? 10 : 9) << c.what;
        EXPECT_EQ(edit->UpNumGlyphs(), 1);
        Ui().RunUntilIdle();
        TTeSpinArrow* arrow = edit->SpinButton()->DownButton();
        std::set<uint32_t> inks;
        const auto screen = Ui().Backend().ScreenPixels();
        for (int y = 0; y < arrow->Height(); ++y)
            for (int x = 0; x < arrow->Width(); ++x) {
                const TPoint p = arrow->ClientToScreen(TPoint{x, y});
                // The low 24 bits keep the colour and drop any extra high byte from the screen
                // buffer.
                inks.insert(screen->Pixel(p.x, p.y) & 0xFFFFFF);
            }
        // The stock arrow draws in black, and a custom strip shows only the cell for the current
        // state.
        EXPECT_TRUE(inks.count(Rgb(c.shows))) << c.what;
        EXPECT_FALSE(inks.count(Rgb(c.hidden))) << c.what;
        delete edit;
    }
}

// A theme that may have spin arrows of its own or tool items only, and
// notes what the arrows ask of it; a tool glyph keeps the colours it shows.
class TSpinLookTheme : public TteTheme {
    TARVEL_CLASS(TSpinLookTheme, TteTheme)

public:
    // One recorded request: its name, the button or item class, the draw state and, for a glyph,
    // every colour found in the bitmap handed over.
    struct Call {
        String op;
        int subclass = 0;
        int state = 0;
        std::set<uint32_t> inks;
    };
    TSpinLookTheme(bool spins, bool tools) : spins_(spins), tools_(tools) {}
    std::vector<Call> Calls;

    // Claims only the two spin arrow subclasses, and only when built with spins.
    bool IsButtonDefined(TteButtonSubclass s, const String&) override {
        return spins_ && (s == kbscSpinUp || s == kbscSpinDown);
    }
    void ButtonDraw(TteButtonSubclass s, TCanvas& c, const TteButtonInfo& info, const String&) override {
        Calls.push_back({"ButtonDraw", s, info.DrawState, {}});
        FillRect(c, info.Rect, clGray);
    }
    // Claims only the toolbar tool subclass, and only when built with tools.
    bool IsToolDefined(TteToolSubclass s, const String&) override { return tools_ && s == ktscToolBar; }
    void ToolDrawItem(TteToolSubclass, TCanvas& c, const TteToolItemInfo& info, const String&) override {
        Calls.push_back({"ToolDrawItem", info.ItemClass, info.DrawState, {}});
        FillRect(c, info.Rect, clGray);
    }
    void ToolDrawItemGlyph(TteToolSubclass, TCanvas& c, const TteToolItemInfo& info,
                           const TteToolGlyphInfo& glyph, const String&) override {
        Call call{"ToolDrawItemGlyph", info.ItemClass, info.DrawState, {}};
        // Collects the glyph's colours before drawing it, so a test can tell which cell of the
        // strip the theme was given.
        for (int y = 0; y < glyph.Bitmap->Height(); ++y)
            for (int x = 0; x < glyph.Bitmap->Width(); ++x)
                call.inks.insert(glyph.Bitmap->GetPixel(x, y) & 0xFFFFFF);
        Calls.push_back(call);
        glyph.Bitmap->Draw(c, glyph.Rect.left, glyph.Rect.top);
    }

private:
    bool spins_, tools_;
};

TEST_F(SpinEditTest, TheThemesArrowsReplaceOurGlyphsAndItsToolFaceCarriesThem) {
    // Three cells over a white key row: normal red, disabled blue, pressed green.
    TBitmap strip(15, 5);
    FillRect(*strip.Canvas(), TRect{0, 0, 15, 5}, clWhite);
    FillRect(*strip.Canvas(), TRect{0, 0, 5, 4}, clRed);
    FillRect(*strip.Canvas(), TRect{5, 0, 10, 4}, clBlue);
    FillRect(*strip.Canvas(), TRect{10, 0, 15, 4}, clLime);
    enum Look { kSpins, kTools, kLinkedSpins, kClassic };
    enum State { kNormal, kHot, kPressed, kDisabled };
    // Indexed by State: a hot arrow uses the normal red cell, because the three-cell strip has no
    // hot cell.
    const TColor cells[] = {clRed, clRed, clLime, clBlue};
    const int buttonStates[] = {kbdsNormal, kbdsHot, kbdsPressed, kbdsDisabled};
    const int toolStates[] = {mtidsNormal, mtidsHot, mtidsPressed, mtidsDisabled};
    for (Look look : {kSpins, kTools, kLinkedSpins, kClassic})
        for (State state : {kNormal, kHot, kPressed, kDisabled}) {
            SCOPED_TRACE(::testing::Message() << "look " << look << ", state " << state);
            TSpinLookTheme* theme = nullptr;
            std::unique_ptr<TSpinLookTheme> linked;
            std::unique_ptr<TFixedLink> link;
            // kSpins and kTools install a global theme; kLinkedSpins and kClassic start with no
            // theme, and kLinkedSpins then links the button to a spin theme of its own.
            if (look == kSpins || look == kTools) {
                theme = new TSpinLookTheme(look == kSpins, look == kTools);
                ChangeTheme(theme);
            } else {
                ChangeTheme(static_cast<TteTheme*>(nullptr));
            }
            auto* spin = SkinControlsTest::Make<TTeSpinButton>(10, 10);
            spin->SetBounds(10, 10, 20, 40);
            if (look == kLinkedSpins) {
                linked = std::make_unique<TSpinLookTheme>(true, false);
                link = std::make_unique<TFixedLink>(linked.get());
                spin->SetThemeLink(link.get());
                theme = linked.get();
            }
            spin->SetUpGlyph(&strip);
            spin->SetUpNumGlyphs(3);
            TTeSpinArrow* arrow = spin->UpButton();
            // With the down arrow hidden, every recorded call must concern the up arrow.
            spin->DownButton()->SetVisible(false);  // the theme hears of one arrow only
            const TPoint middle{arrow->Width() / 2, arrow->Height() / 2};
            if (state == kDisabled) spin->SetEnabled(false);
            if (state == kHot) MoveTo(arrow, middle);
            if (state == kPressed) Down(arrow, middle);
            Ui().RunUntilIdle();
            // Calls from earlier paints are dropped, so only the repaint after Invalidate is
            // checked.
            if (theme) theme->Calls.clear();
            arrow->Invalidate();
            std::set<uint32_t> inks;
            for (uint32_t px : Shown(arrow)) inks.insert(px);
            const std::vector<TSpinLookTheme::Call> calls =
                theme ? theme->Calls : std::vector<TSpinLookTheme::Call>{};
            // A pressed arrow is released only after its pixels and calls are captured.
            if (state == kPressed) Up(arrow, middle);

            // Our glyph appears only when no theme draws the arrows: either tools only, with the
            // glyph passed to the tool face, or no theme at all.
            const bool glyphShown = look == kTools || look == kClassic;
            EXPECT_EQ(inks.count(Rgb(cells[state])), glyphShown ? 1u : 0u) << "our glyph in its state's cell";
            for (TColor other : {clRed, clBlue, clLime})
                if (other != cells[state]) {
                    EXPECT_EQ(inks.count(Rgb(other)), 0u) << "no other cell shows";
                }
            if (!theme) {
                delete spin;
                continue;
            }
            // Each paint of the arrow asks the same of the theme.
            ASSERT_FALSE(calls.empty());
            for (size_t i = 0; i < calls.size(); ++i) {
                const TSpinLookTheme::Call& call = calls[i];
                if (look != kTools) {
                    EXPECT_EQ(call.op, "ButtonDraw") << "the theme's arrow and nothing else";
                    EXPECT_EQ(call.subclass, kbscSpinUp);
                    EXPECT_EQ(call.state, buttonStates[state]);
                    continue;
                }
                // With a tools-only theme, each paint asks for the face first and then the glyph,
                // so the calls alternate.
                EXPECT_EQ(call.op, i % 2 == 0 ? "ToolDrawItem" : "ToolDrawItemGlyph")
                    << "the face, then our glyph";
                EXPECT_EQ(call.state, toolStates[state]) << call.op;
                if (i % 2 == 1) {
                    EXPECT_TRUE(call.inks.count(Rgb(cells[state]))) << "the theme gets the state's cell";
                }
            }
            delete spin;
        }
}

// A parent whose face is not its colour: lime over a yellow Color.
class TFacedParent : public TTeControl {
    TARVEL_CLASS(TFacedParent, TTeControl)

public:
    using TTeControl::TTeControl;
    // The face is always lime, whatever Color says, so a pixel can tell the parent's face from the
    // parent's colour.
    void PaintBuffer() override { FillRect(*Canvas(), ClientRect(), clLime); }
};

// At design time, with no theme to draw it, the spin button fills itself
// with its parent's colour (not its own, nor the parent's face); otherwise
// what lies behind it shows between the arrows: the parent's lime face.
TEST_F(SpinEditTest, AtDesignTimeWithoutAThemeTheSpinButtonShowsItsParentsColour) {
    struct Case {
        const char* what;
        bool designing, currentTheme, foreignLink;
        bool parentColour;
    };
    // Only design time without a usable theme fills with the parent's yellow, and a link to a
    // theme that is not current counts as having no theme. Running, or designing under the current
    // theme, lets the lime face show through.
    const Case cases[] = {
        {"running", false, false, false, false},
        {"designing, no theme", true, false, false, true},
        {"designing, linked to a theme not current", true, true, true, true},
        {"designing, the current theme", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.currentTheme)
            ChangeTheme(new TSpinLookTheme(true, false));
        else
            ChangeTheme(static_cast<TteTheme*>(nullptr));
        auto* parent = SkinControlsTest::Make<TFacedParent>(10, 10);
        parent->SetColor(clYellow);
        auto* spin = new TTeSpinButton(Form());
        spin->SetParent(parent);
        spin->SetBounds(5, 5, 15, 21);
        spin->SetParentColor(false);
        spin->SetColor(clRed);
        // The linked theme and its link are locals of this iteration, so the link is cleared
        // before the spin button is deleted.
        TSpinLookTheme other(true, false);
        TFixedLink link(&other);
        if (c.foreignLink) spin->SetThemeLink(&link);
        spin->SetDesigning(c.designing);
        spin->Invalidate();
        // With a height of 21, the arrows are 10 high at rows 0 and 11, so row 10 shows what is
        // behind them.
        const uint32_t strip = ShownAt(spin, 7, 10);  // the row between the 10-pixel arrows
        EXPECT_EQ(strip, c.parentColour ? Rgb(clYellow) : Rgb(clLime)) << std::hex << strip;
        spin->SetThemeLink(nullptr);
        delete spin;
        delete parent;
    }
}

TEST_F(SpinEditTest, ALockedEditorsContextMenuOffersOnlyReadingItsText) {
    struct Case {
        bool editorEnabled;
        // Cut, Copy, Paste, Delete
        std::array<bool, 4> enabled;
    };
    // A locked editor leaves only Copy enabled; an open one enables all four items.
    const Case cases[] = {{true, {true, true, true, true}}, {false, {false, true, false, false}}};
    const char* captions[] = {"Cut", "Copy", "Paste", "Delete"};
    for (const Case& c : cases) {
        Clipboard().SetAsText("7");
        auto* edit = SkinControlsTest::Make<TTeSpinEdit>(10, 10);
        edit->SetValue(42);
        edit->EditorEnabled = c.editorEnabled;
        edit->SetFocus();
        edit->SelectAll();
        std::array<bool, 4> seen{};
        // The callback runs while the menu is shown, reads the items' states, then closes the menu
        // with Escape so that Perform returns.
        Ui().WhenModal([&] {
            for (int i = 0; i < 4; ++i) seen[i] = edit->ContextMenuItem(Utf8ToWide(captions[i]))->Enabled();
            Ui().PressKey(VK_ESCAPE);
        });
        // An lParam of all ones is the Win32 sign that the menu was asked for from the keyboard,
        // with no mouse point.
        edit->Perform(WM_CONTEXTMENU, 0, static_cast<LPARAM>(0xFFFFFFFF));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i], c.enabled[i]) << captions[i] << " " << c.editorEnabled;
        EXPECT_FALSE(edit->ReadOnly()) << "the edit itself stays writable";
        // Refreshing the items outside the menu enables Paste again, even in the locked row.
        edit->UpdatePopupMenuItems();
        EXPECT_TRUE(edit->ContextMenuItem(u"Paste")->Enabled()) << "the lock lasts while the menu shows";
        delete edit;
    }
}

}  // namespace
}  // namespace tarvel::testing
