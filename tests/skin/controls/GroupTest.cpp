// The skinned group box with its optional check box, and the radio group's
// buttons: enabling children, the client area, the column layout, the
// clamps of ItemIndex and Columns, and the classic etched frame.

#include "skin/controls/te_controls_group.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "RecordingThemeFixture.h"
#include "platform/classlib/StdCtrls_Edit.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;
using testing::TRecordingTheme;

// Fixture for the group tests; it adds a radio group builder and counts the group's OnClick
// events.
class TeGroupTest : public SkinControlsTest {
protected:
    // Builds a 240 by 200 group captioned "Choice", with items named "Item 0", "Item 1", and so
    // on. The columns and bidi mode are set before the items are added, and the group is left idle
    // so its buttons are laid out.
    TTeRadioGroup* MakeRadioGroup(int items, int columns = 1, TBiDiMode mode = bdLeftToRight) {
        TTeRadioGroup* g = Make<TTeRadioGroup>(20, 20);
        g->SetBounds(20, 20, 240, 200);
        g->SetCaption(u"Choice");
        g->SetBiDiMode(mode);
        g->SetColumns(columns);
        for (int i = 0; i < items; ++i) g->Items()->Add("Item " + std::to_string(i));
        g->OnClick = [this](TObject*) { ++groupClicks_; };
        ui_.RunUntilIdle();
        return g;
    }
    // Counts group clicks across the whole test. Tests reset it to zero just before the action
    // they measure.
    int groupClicks_ = 0;
};

TEST_F(TeGroupTest, TheCheckBoxEnablesTheOtherChildrenAndTheGroupStaysEnabled) {
    TTeGroupBox* g = Make<TTeGroupBox>(20, 20);
    g->SetBounds(20, 20, 200, 150);
    g->SetCaption(u"Limits");
    TEdit* edit = new TEdit(form_);
    edit->SetParent(g);
    edit->SetBounds(15, 40, 100, 21);
    std::vector<String> events;
    g->OnClick = [&](TObject*) { events.push_back("click"); };
    g->OnCheckBoxClick = [&](TObject*) { events.push_back("checkbox"); };
    // The box starts unticked before the check box is switched on, so switching it on must disable
    // the other children straight away.
    g->SetChecked(false);
    g->SetUseCheckBox(true);
    ui_.RunUntilIdle();
    ASSERT_NE(g->CheckBox(), nullptr);
    EXPECT_FALSE(edit->Enabled());
    // The check box itself stays enabled, so the user can tick it again. The group stays enabled
    // as well.
    EXPECT_TRUE(g->CheckBox()->Enabled());
    EXPECT_TRUE(g->Enabled());
    // Drops any events raised while the box was being set up, so only those of the click below are
    // checked.
    events.clear();

    ui_.Click(g->CheckBox());
    EXPECT_TRUE(g->Checked());
    EXPECT_TRUE(edit->Enabled());
    // A click on the box raises at least the group's OnClick and then its OnCheckBoxClick, in that
    // order.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), "click");
    EXPECT_EQ(events.back(), "checkbox");

    // Disabling a group that uses its check box leaves it reading enabled.
    g->SetEnabled(false);
    EXPECT_TRUE(g->Enabled());
    EXPECT_TRUE(edit->Enabled()) << "the box is ticked";

    // Without the box the group's Enabled reaches every child.
    g->SetUseCheckBox(false);
    EXPECT_EQ(g->CheckBox(), nullptr);
    g->SetEnabled(false);
    EXPECT_FALSE(g->Enabled());
    EXPECT_FALSE(edit->Enabled());
}

// Make gives the box a 100 by 90 size. Its client rectangle is inset 12 pixels on the left and
// right and 8 pixels at the bottom. Its top stays below the caption line even when the caption is
// empty.
TEST_F(TeGroupTest, TheClientAreaStartsBelowTheCaptionEvenWhenItIsEmpty) {
    TTeGroupBox* g = Make<TTeGroupBox>(20, 20);
    g->SetCaption(u"Tg");
    const TRect withCaption = g->ClientRect();
    g->SetCaption(u"");
    const TRect empty = g->ClientRect();
    EXPECT_GT(empty.top, 0);
    EXPECT_EQ(empty, withCaption);
    EXPECT_EQ(empty, (TRect{12, empty.top, 100 - 12, 90 - 8}));
    // With the check box the top is the box's height.
    g->SetUseCheckBox(true);
    // Once the check box is in use, it stands in for the caption, so the client top equals the
    // box's height. The box starts with an empty caption of its own.
    EXPECT_EQ(g->ClientRect().top, g->CheckBox()->Height());
    EXPECT_EQ(g->CheckBox()->Left(), 12) << "at the caption margin";
    EXPECT_EQ(g->CheckBox()->GetCaption(), u"");
}

// The caption's height is kept between realignments: a change of the font,
// the caption, the theme or the theme's own font made after it was measured
// must show at once, as a box made afresh measures it.
TEST_F(TeGroupTest, TheClientTopFollowsChangesMadeAfterTheCaptionWasMeasured) {
    TTeGroupBox* g = Make<TTeGroupBox>(20, 20);
    g->SetCaption(u"Port");
    // Builds a throwaway box with the same font and caption and reads its client top. This is the
    // value the kept caption height must match after each change.
    auto freshTop = [&] {
        TTeGroupBox* fresh = Make<TTeGroupBox>(20, 20);
        fresh->Font()->Assign(g->Font());
        fresh->SetCaption(g->GetCaption());
        const int top = fresh->ClientRect().top;
        delete fresh;
        return top;
    };
    const int plain = g->ClientRect().top;

    g->Font()->SetSize(g->Font()->Size() * 3);
    EXPECT_GT(g->ClientRect().top, plain) << "a bigger font";
    EXPECT_EQ(g->ClientRect().top, freshTop());
    g->Font()->SetStyle({fsBold});
    EXPECT_EQ(g->ClientRect().top, freshTop());
    g->SetCaption(u"信息");
    EXPECT_EQ(g->ClientRect().top, freshTop()) << "a caption drawn by the fallback face";
    // Multiplying by 3 and then dividing by 3 gives back the first size exactly, so the top must
    // return to its first value.
    g->Font()->SetSize(g->Font()->Size() / 3);
    g->SetCaption(u"Port");
    EXPECT_EQ(g->ClientRect().top, plain) << "back to the first font and caption";

    TRecordingTheme* theme = UseRecordingTheme();
    // The theme's font for group text under the default object is resized in place, without
    // calling anything on the group. The next read of the client top must still see the change.
    TFont* themed = theme->Fonts()->GetFontForObject(ktfGroupBoxTextNormal, "default");
    themed->SetSize(g->Font()->Size() * 4);
    const int big = g->ClientRect().top;
    EXPECT_GT(big, plain) << "the theme's group font, changed in place";
    EXPECT_EQ(big, freshTop());
    themed->SetSize(g->Font()->Size());
    EXPECT_LT(g->ClientRect().top, big);
    EXPECT_EQ(g->ClientRect().top, freshTop());
}

TEST_F(TeGroupTest, ColumnsAndItemIndexAreClamped) {
    struct ColumnCase {
        int set;
        int got;
    };
    TTeRadioGroup* g = MakeRadioGroup(3);
    // Columns are clamped between 1 and 16. For example, 0 and -3 give 1, and 20 gives 16.
    for (const ColumnCase c : {ColumnCase{0, 1}, {20, 16}, {5, 5}, {-3, 1}, {16, 16}}) {
        g->SetColumns(c.set);
        EXPECT_EQ(g->Columns(), c.got) << c.set;
    }
    struct IndexCase {
        int set;
        int got;
    };
    // With 3 items, the index is clamped between -1 and 2. For example, 10 and 3 give 2, and -5
    // gives -1.
    for (const IndexCase c : {IndexCase{10, 2}, {-5, -1}, {1, 1}, {3, 2}}) {
        g->SetItemIndex(c.set);
        EXPECT_EQ(g->ItemIndex(), c.got) << c.set;
        // Exactly one button is checked, the one at the clamped index. An index of -1 leaves none
        // checked.
        for (int i = 0; i < g->ButtonCount(); ++i) EXPECT_EQ(g->Buttons(i)->Checked(), i == c.got);
    }
}

TEST_F(TeGroupTest, RemovingItemsMovesItemIndexToTheNewLastItem) {
    TTeRadioGroup* g = MakeRadioGroup(5);
    // The index starts on the last of five items. Deleting the last two items leaves index 2, the
    // new last item, checked. Clearing all items gives -1.
    g->SetItemIndex(4);
    g->Items()->Delete(4);
    g->Items()->Delete(3);
    EXPECT_EQ(g->ItemIndex(), 2);
    EXPECT_EQ(g->ButtonCount(), 3);
    EXPECT_TRUE(g->Buttons(2)->Checked());
    g->Items()->Clear();
    EXPECT_EQ(g->ItemIndex(), -1);
    EXPECT_EQ(g->ButtonCount(), 0);
}

TEST_F(TeGroupTest, RebuildingTheButtonsReportsNoClickButAUserClickDoes) {
    TTeRadioGroup* g = MakeRadioGroup(3);
    g->SetItemIndex(1);
    groupClicks_ = 0;
    // Adding an item rebuilds the buttons. The checked button and the new caption must appear
    // without any group OnClick being raised.
    g->Items()->Add("Item 3");
    EXPECT_EQ(groupClicks_, 0);
    EXPECT_TRUE(g->Buttons(1)->Checked());
    EXPECT_EQ(g->Buttons(3)->GetCaption(), u"Item 3");

    // The form hears of the change, naming the group, before the group's click.
    std::vector<std::pair<LPARAM, int>> changes;
    // Wraps the form's WindowProc to record each CM_CHANGED message with its LParam and the click
    // count at that moment. The original procedure is restored after the click.
    auto formProc = Form()->WindowProc;
    Form()->WindowProc = [&](TMessage& m) {
        if (m.Msg == CM_CHANGED) changes.emplace_back(m.LParam, groupClicks_);
        formProc(m);
    };
    ui_.Click(g->Buttons(3));
    Form()->WindowProc = formProc;
    EXPECT_EQ(g->ItemIndex(), 3);
    EXPECT_EQ(groupClicks_, 1);
    EXPECT_FALSE(g->Buttons(1)->Checked());
    // Exactly one change message names the group. It arrived while the click count was still 0,
    // that is, before the group's OnClick.
    EXPECT_EQ(changes, (std::vector<std::pair<LPARAM, int>>{{reinterpret_cast<LPARAM>(g), 0}}));
}

TEST_F(TeGroupTest, ButtonsFillTheColumnsTopToBottom) {
    struct Case {
        int items;
        int columns;
        int rows;
    };
    // Buttons fill columns from top to bottom in rows of ceil(items / columns). For example, 7
    // items in 2 columns make 4 rows. With more columns than items, as with 5 in 16, there is a
    // single row.
    const Case cases[] = {{7, 2, 4}, {3, 1, 3}, {5, 16, 1}, {6, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " in " + std::to_string(c.columns));
        TTeRadioGroup* g = MakeRadioGroup(c.items, c.columns);
        std::set<int> tops, lefts;
        for (int i = 0; i < g->ButtonCount(); ++i) {
            TTeGroupButton* b = g->Buttons(i);
            EXPECT_TRUE(b->Visible());
            tops.insert(b->Top());
            lefts.insert(b->Left());
            // Button i stands in column i / rows and row i % rows. For example, with 4 rows,
            // button 5 is in column 1, row 1.
            const int column = i / c.rows, row = i % c.rows;
            EXPECT_EQ(b->Left(), g->Buttons(0)->Left() + column * b->Width());
            EXPECT_EQ(b->Top(), g->Buttons(0)->Top() + row * b->Height());
        }
        EXPECT_EQ(static_cast<int>(tops.size()), c.rows);
        EXPECT_EQ(g->Buttons(0)->Left(), 8);
        // Each column takes an equal share of the client width. The remainder of the integer
        // division is dropped.
        EXPECT_EQ(g->Buttons(0)->Width(), g->ClientWidth() / c.columns);
        delete g;
    }
}

// Right to left, the columns run from the right: a button stands where
// its left-to-right place is mirrored in the client width. Only the mode
// that mirrors alignment does this; the buttons follow the group's mode.
TEST_F(TeGroupTest, ARightToLeftGroupMirrorsItsColumns) {
    struct Case {
        TBiDiMode mode;
        std::vector<int> lefts;
    };
    // 240 wide: a client width of 216, columns of 108.
    const Case cases[] = {{bdLeftToRight, {8, 116}},
                          {bdRightToLeft, {100, -8}},
                          {bdRightToLeftNoAlign, {8, 116}},
                          {bdRightToLeftReadingOnly, {8, 116}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TTeRadioGroup* g = MakeRadioGroup(4, 2, c.mode);
        ASSERT_EQ(g->ClientWidth(), 216);
        for (int i = 0; i < g->ButtonCount(); ++i) {
            // Four items in two columns make two rows, so button i is in column i / 2.
            EXPECT_EQ(g->Buttons(i)->Left(), c.lefts[static_cast<size_t>(i / 2)]) << i;
            EXPECT_EQ(g->Buttons(i)->Width(), 108);
            EXPECT_EQ(g->Buttons(i)->BiDiMode(), c.mode);
        }
        // A later layout (a new size) mirrors as well.
        g->SetBounds(20, 20, 300, 200);
        ui_.RunUntilIdle();
        const int column = g->ClientWidth() / 2;
        // After the resize, the first column is mirrored with the new column width, giving
        // ClientWidth - 8 - column. It stays at 8 in every other mode.
        EXPECT_EQ(g->Buttons(0)->Left(), c.mode == bdRightToLeft ? g->ClientWidth() - 8 - column : 8);
        delete g;
    }
}

TEST_F(TeGroupTest, ArrowKeysMoveAmongTheGroupsButtonsAndCheckTheOneReached) {
    TTeRadioGroup* g = MakeRadioGroup(3);
    // A neighbour outside the group that the arrows must not reach.
    TEdit* edit = Make<TEdit>(280, 20);
    struct Case {
        int from;
        UINT key;
        int to;
    };
    // The arrows wrap around within the group: down from the last button reaches the first, and up
    // from the first reaches the last. Right and left move like down and up.
    const Case cases[] = {{0, VK_DOWN, 1}, {1, VK_RIGHT, 2}, {2, VK_DOWN, 0},
                          {0, VK_UP, 2},   {2, VK_LEFT, 1},  {1, VK_UP, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
        g->Buttons(c.from)->SetFocus();
        ui_.RunUntilIdle();
        // Focusing a button also checks it, so the starting index is known before the key is
        // pressed.
        ASSERT_EQ(g->ItemIndex(), c.from);
        groupClicks_ = 0;
        ui_.PressKey(c.key);
        EXPECT_EQ(ui_.FocusedControl(), g->Buttons(c.to));
        EXPECT_NE(ui_.FocusedControl(), edit);
        EXPECT_EQ(g->ItemIndex(), c.to);
        // Each arrow move raises exactly one group click. Exactly the button reached is checked.
        EXPECT_EQ(groupClicks_, 1);
        for (int i = 0; i < g->ButtonCount(); ++i) EXPECT_EQ(g->Buttons(i)->Checked(), i == c.to) << i;
    }
}

TEST_F(TeGroupTest, KeysTypedOnAButtonReachTheGroupsKeyEventsToo) {
    TTeRadioGroup* g = MakeRadioGroup(3);
    std::vector<String> heard;
    auto from = [g](TObject* sender) { return sender == g ? String("group") : String("other"); };
    g->OnKeyDown = [&](TObject* sender, WORD& key, TShiftState) {
        heard.push_back(from(sender) + " down " + std::to_string(key));
    };
    g->OnKeyPress = [&](TObject* sender, char16_t& key) {
        heard.push_back(from(sender) + " press " + std::to_string(static_cast<int>(key)));
    };
    g->Buttons(1)->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        heard.push_back("button down " + std::to_string(key));
    };
    g->Buttons(1)->SetFocus();
    ui_.RunUntilIdle();
    struct Case {
        std::function<void()> act;
        std::vector<String> expected;
    };
    // A key pressed on a button reaches the button's OnKeyDown and then the group's OnKeyDown,
    // with the group as sender. Space also makes a key press, while F6 makes none. Typed
    // characters, including space and backspace, reach only the group's OnKeyPress.
    const Case cases[] = {
        {[&] { ui_.PressKey(VK_SPACE); }, {"button down 32", "group down 32", "group press 32"}},
        {[&] { ui_.PressKey(VK_F6); }, {"button down 117", "group down 117"}},
        {[&] { ui_.Type("a"); }, {"group press 97"}},
        {[&] { ui_.Type(" "); }, {"group press 32"}},
        {[&] {
             // Sends the backspace character straight to the backend, then runs until idle so the
             // message is delivered.
             ui_.Backend().TypeChar(u'\b');
             ui_.RunUntilIdle();
         },
         {"group press 8"}},
    };
    for (const Case& c : cases) {
        heard.clear();
        c.act();
        EXPECT_EQ(heard, c.expected);
    }
    // None of these keys changes the checked button.
    EXPECT_EQ(g->ItemIndex(), 1);
}

TEST_F(TeGroupTest, DisablingARadioGroupDisablesItsButtons) {
    TTeRadioGroup* g = MakeRadioGroup(3);
    g->SetEnabled(false);
    for (int i = 0; i < g->ButtonCount(); ++i) EXPECT_FALSE(g->Buttons(i)->Enabled());
    g->SetEnabled(true);
    for (int i = 0; i < g->ButtonCount(); ++i) EXPECT_TRUE(g->Buttons(i)->Enabled());
}

TEST_F(TeGroupTest, TheThemeDrawsTheFrameWithTheDefaultObjectAndTheCaptionOnlyWithoutTheBox) {
    TRecordingTheme* theme = UseRecordingTheme();
    TTeGroupBox* g = Make<TTeGroupBox>(20, 20);
    g->SetCaption(u"Port");
    // The frame is still drawn with the default object even though the theme object is set to
    // "mine".
    g->SetThemeObject("mine");
    g->SetEnabled(false);
    RepaintRecorded(theme, g);
    auto frames = theme->CallsOf("GroupDraw");
    auto texts = theme->CallsOf("GroupDrawText");
    ASSERT_FALSE(frames.empty());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(frames.back().object, "default");
    EXPECT_EQ(frames.back().state, kgdsDisabled);
    // For the 100-pixel-wide box, the frame runs from x = 3 to 98, and the caption text starts at
    // the 12-pixel margin.
    EXPECT_EQ(frames.back().rect.left, 3);
    EXPECT_EQ(frames.back().rect.right, 100 - 2);
    EXPECT_EQ(texts.back().text, u"Port");
    EXPECT_EQ(texts.back().rect.left, 12);

    g->SetEnabled(true);
    g->SetUseCheckBox(true);
    RepaintRecorded(theme, g);
    frames = theme->CallsOf("GroupDraw");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().state, kgdsNormal);
    EXPECT_TRUE(theme->CallsOf("GroupDrawText").empty());
    // With the check box in use, the group draws no caption text. The frame's top is half the
    // box's height plus one; for example, a box 17 pixels high gives 9.
    EXPECT_EQ(frames.back().rect.top, g->CheckBox()->Height() / 2 + 1);
}

// The caption is the group's own: the window text is another thing, which
// neither draws the title nor reaches the check box, and setting the
// caption leaves the text alone.
TEST_F(TeGroupTest, TheCaptionIsKeptApartFromTheText) {
    TRecordingTheme* theme = UseRecordingTheme();
    TTeGroupBox* g = Make<TTeGroupBox>(20, 20);
    g->SetCaption(u"信息");
    // Setting the caption leaves the window text empty, yet the caption still has a measured,
    // nonzero width.
    EXPECT_EQ(g->Text(), "");
    EXPECT_GT(g->GetCaptionRect().Width(), 0);
    RepaintRecorded(theme, g);
    auto texts = theme->CallsOf("GroupDrawText");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, u"信息");

    g->SetText("Port");
    EXPECT_EQ(g->GetCaption(), u"信息");
    RepaintRecorded(theme, g);
    texts = theme->CallsOf("GroupDrawText");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, u"信息") << "the text is not the title";

    g->SetUseCheckBox(true);
    g->SetText("Limits");
    // The check box takes the group's caption, not the text set just before. A later caption
    // change reaches it, while the text stays "Limits".
    EXPECT_EQ(g->CheckBox()->GetCaption(), u"信息");
    g->SetCaption(u"Cells");
    EXPECT_EQ(g->CheckBox()->GetCaption(), u"Cells");
    EXPECT_EQ(g->Text(), "Limits");
}

TEST_F(TeGroupTest, TheClassicFrameIsEtchedWithAGapForTheCaption) {
    TTeGroupBox* g = Make<TTeGroupBox>(20, 20);
    // No theme is set here. Making the box opaque has it paint its own face, so the probes below
    // can read clBtnFace inside it.
    g->SetTransparent(false);
    g->SetBounds(20, 20, 120, 80);
    g->SetCaption(u"Cells");
    ui_.RunUntilIdle();
    const TRect frame = g->GetBoxRect();
    const TRect caption = g->GetCaptionRect();
    const int midY = (frame.top + frame.bottom) / 2;
    // The horizontal probe point lies halfway between the caption's right end and the frame's
    // right edge, so it falls on the drawn part of the top line.
    const int midX = caption.right + (frame.right - caption.right) / 2;
    const uint32_t light = testing::Rgb(clBtnHighlight), dark = testing::Rgb(clBtnShadow);
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    const Probe probes[] = {
        {frame.left - 1, midY, dark},
        {frame.left, midY, light},
        {frame.right - 1, midY, dark},
        {frame.right, midY, light},
        {midX, frame.top - 1, dark},
        {midX, frame.top, light},
        {midX, frame.bottom - 1, dark},
        {midX, frame.bottom, light},
        {frame.left + 4, frame.top + 4, testing::Rgb(clBtnFace)},
        {caption.left + 1, caption.bottom + 1, testing::Rgb(clBtnFace)},
    };
    for (const Probe& p : probes) EXPECT_EQ(ShownAt(g, p.x, p.y), p.colour) << p.x << "," << p.y;
    // No line runs through the caption.
    for (int x = caption.left; x < caption.right; ++x) {
        EXPECT_NE(ShownAt(g, x, frame.top), light) << x;
    }
}

}  // namespace
}  // namespace tarvel
