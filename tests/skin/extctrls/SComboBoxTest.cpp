// The skinned native combo box: the face from the theme, items drawn as
// theme list items, and the dropped list's own bar: arrows a line a click,
// an inert track, a thumb that drags the top item.

#include "NativeThemeFixture.h"
#include "skin/extctrls/te_extctrls_combo.h"

namespace tarvel {
namespace {

using testing::NativeWrapperTest;

// Builds skinned combos through the native wrapper fixture and sends mouse input through the UI
// backend to their dropped lists.
class SComboBoxTest : public NativeWrapperTest {
protected:
    // The style is set before the items are added. Item i gets the caption "Module i+1", which
    // PickItem relies on later. The loop runs until idle so the combo is returned with its pending
    // messages handled.
    TTeSComboBox* MakeCombo(TComboBoxStyle style, int count) {
        auto* combo = Make<TTeSComboBox>(20, 20);
        combo->SetStyle(style);
        for (int i = 0; i < count; ++i) combo->Items()->Add("Module " + std::to_string(i + 1));
        ui_.RunUntilIdle();
        return combo;
    }
    // A press and release at a point of the list's window.
    void ClickList(HWND list, TPoint windowPoint) {
        // Turns a point given relative to the list's window into a screen point by adding the
        // window's top-left corner.
        const TRect w = WindowRect(list);
        const TPoint s{w.left + windowPoint.x, w.top + windowPoint.y};
        ui_.Backend().MouseMove(s);
        ui_.Backend().MouseDown(s);
        ui_.Backend().MouseUp(s);
        ui_.RunUntilIdle();
    }
    // LB_GETTOPINDEX gives the index of the first visible item.
    static int TopIndex(HWND list) { return static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)); }
};

// Each row feeds ThumbTopIndex a track, an item count and list heights, and expects the top index.
// The highest reachable top index is count minus the items that fit: 80 / 16 = 5 fit, so 30 items
// give 25 and 13 items give 8.
TEST_F(SComboBoxTest, ThumbDragShareOfTheTrack) {
    struct Case {
        const char* name;
        int y;
        TRect track;
        int count, clientHeight, itemHeight;
        int top;
    };
    // A y of 116 is the track's bottom edge and gives the last top index. A y of 66 is 50 of the
    // track's 100 pixels and gives 4 of 8. An empty track, a zero item height, or every item
    // fitting all give 0.
    const Case cases[] = {
        {"top of the track", 16, {0, 16, 16, 116}, 30, 80, 16, 0},
        {"bottom: all that do not fit", 116, {0, 16, 16, 116}, 30, 80, 16, 25},
        {"past the bottom stays at the end", 400, {0, 16, 16, 116}, 30, 80, 16, 25},
        {"above the track stays at the start", -40, {0, 16, 16, 116}, 30, 80, 16, 0},
        {"half way, half to even", 66, {0, 16, 16, 116}, 13, 80, 16, 4},
        {"no track", 50, {0, 16, 16, 16}, 30, 80, 16, 0},
        {"no item height", 50, {0, 16, 16, 116}, 30, 80, 0, 0},
        {"everything fits", 116, {0, 16, 16, 116}, 3, 80, 16, 0},
    };
    // The case name is streamed into each failure so the failing row can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(ThumbTopIndex(c.y, c.track, c.count, c.clientHeight, c.itemHeight), c.top) << c.name;
}

// Each case uses a new combo with five items, repainted under the recording theme. The editable
// style draws no item on its face even when one is chosen.
TEST_F(SComboBoxTest, FaceShowsFrameButtonAndTheChosenItemOnly) {
    struct Case {
        const char* name;
        TComboBoxStyle style;
        int itemIndex;
        bool itemOnFace;
    };
    const Case cases[] = {
        {"list style, no item", csDropDownList, -1, false},
        {"list style, an item", csDropDownList, 2, true},
        {"editable style draws no face item", csDropDown, 2, false},
    };
    // The recording theme keeps each draw call with its rect, state and kind, so the tests can
    // inspect them after a repaint.
    auto* theme = UseRecordingTheme();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTeSComboBox* combo = MakeCombo(c.style, 5);
        combo->SetItemIndex(c.itemIndex);
        Repaint(theme, combo);
        ExpectThemedFace(theme, combo, c.itemOnFace);
        // Deleted so the next case does not find this combo's windows or calls.
        delete combo;
    }
}

// The face's item is drawn selected whenever the combo has the focus, also
// while its list is open.
TEST_F(SComboBoxTest, TheFaceItemIsSelectedWhileTheComboHasTheFocus) {
    struct Case {
        const char* name;
        bool focused, dropped;
        int state;
    };
    const Case cases[] = {
        {"elsewhere", false, false, klidsNormal},
        {"focused", true, false, klidsFocused},
        {"focused and open", true, true, klidsFocused},
    };
    auto* theme = UseRecordingTheme();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTeSComboBox* combo = MakeCombo(csDropDownList, 5);
        // The second combo gives the focus somewhere to go in the "elsewhere" case.
        auto* other = Make<TTeSComboBox>(20, 120);
        combo->SetItemIndex(2);
        (c.focused ? combo : other)->SetFocus();
        if (c.dropped) {
            // OpenByButton gives the dropped list's window, or null if the list did not open.
            ASSERT_NE(OpenByButton(combo), nullptr);
        }
        Repaint(theme, combo);
        const auto items = theme->CallsOf("ListDrawItem");
        ASSERT_FALSE(items.empty());
        // The last ListDrawItem call is the face item. Its rect ends two pixels left of the
        // button.
        EXPECT_EQ(items.back().rect.right, combo->ButtonRect().left - 2);
        EXPECT_EQ(items.back().state, c.state);
        // The list is closed before the combo is deleted.
        if (c.dropped) combo->SetDroppedDown(false);
        delete combo;
        delete other;
    }
}

// The alignment is kept and a new one re-creates the window; the combo's
// drawing does not read it.
TEST_F(SComboBoxTest, ANewTextAlignmentRecreatesTheWindow) {
    // A new combo starts left-justified.
    TTeSComboBox* combo = MakeCombo(csDropDownList, 3);
    EXPECT_EQ(combo->TextAlign(), taLeftJustify);
    HWND first = combo->Handle();
    combo->SetTextAlign(taLeftJustify);
    EXPECT_EQ(combo->Handle(), first) << "the same alignment leaves the window";
    combo->SetTextAlign(taCenter);
    EXPECT_EQ(combo->TextAlign(), taCenter);
    EXPECT_NE(combo->Handle(), first);
    // The items survive the window being made again.
    EXPECT_EQ(combo->Items()->Count(), 3);
}

TEST_F(SComboBoxTest, ListOpensScrollsByItsOwnBarAndCloses) {
    auto* theme = UseRecordingTheme();
    // Thirty items are more than the dropped list shows, so its bar can scroll.
    TTeSComboBox* combo = MakeCombo(csDropDownList, 30);
    HWND list = OpenByButton(combo);
    ASSERT_TRUE(list);
    EXPECT_FALSE(theme->CallsOf("ListDrawItem").empty());
    EXPECT_FALSE(theme->CallsOf("ListDraw").empty());
    // The bar's parts are rects relative to the list's window, the same space ClickList expects.
    const TListBarParts parts = ListBarParts(list);
    ASSERT_NE(parts.bar, NullRect);

    ClickList(list, Middle(parts.down));
    ClickList(list, Middle(parts.down));
    // Each arrow click moves one line: two down clicks give 2, one up click gives 1.
    EXPECT_EQ(TopIndex(list), 2);
    ClickList(list, Middle(parts.up));
    EXPECT_EQ(TopIndex(list), 1);
    // The parts are read again because the thumb has moved with the scrolling.
    const TListBarParts now = ListBarParts(list);
    // A click near the track's bottom end, inside the track.
    ClickList(list, TPoint{now.track.left + 2, now.track.bottom - 2});
    EXPECT_EQ(TopIndex(list), 1) << "the track does nothing";
    EXPECT_TRUE(combo->DroppedDown());

    // The thumb dragged to the track's end shows the last items.
    const TListBarParts drag = ListBarParts(list);
    const TRect w = WindowRect(list);
    // The middle of the thumb, made a screen point the same way ClickList does it.
    const TPoint thumb{w.left + Middle(drag.thumb).x, w.top + Middle(drag.thumb).y};
    ui_.Backend().MouseMove(thumb);
    ui_.Backend().MouseDown(thumb);
    ui_.RunUntilIdle();
    // Thirty pixels past the track's end; the top index stays clamped at the end, as in the "past
    // the bottom" case.
    const TPoint end{thumb.x, w.top + drag.track.bottom + 30};
    ui_.Backend().MouseMove(end);
    ui_.RunUntilIdle();
    // The number of items that fit decides the last top index; with 5 fitting, 30 items end at 25.
    const int fit = ClientRect(list).Height() / combo->ItemHeight();
    EXPECT_EQ(TopIndex(list), 30 - fit);
    // The calls are cleared so only the repaint after the release is looked at.
    theme->calls.clear();
    ui_.Backend().MouseUp(end);
    ui_.RunUntilIdle();
    bool thumbUp = false;
    for (const auto& call : theme->CallsOf("ScrollDrawButton"))
        if (call.kind == ksbcVertSlider) thumbUp = call.state == ksbdsNormal;
    EXPECT_TRUE(thumbUp);
    EXPECT_TRUE(combo->DroppedDown());

    // "Module 29" is index 28. Picking it closes the list.
    ui_.PickItem(combo, "Module 29");
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 28);
}

TEST_F(SComboBoxTest, ThemeWithoutListLeavesItemsAndListNative) {
    // A theme with no list part: the combo does not subclass the list and draws no items through
    // the theme, but its face still goes through EditDrawButton.
    auto* theme = UseRecordingTheme(false);
    TTeSComboBox* combo = MakeCombo(csDropDownList, 4);
    combo->SetItemIndex(1);
    ui_.PickItem(combo, "Module 3");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->SubclassedList(), nullptr);
    EXPECT_TRUE(theme->CallsOf("ListDrawItem").empty());
    EXPECT_FALSE(theme->CallsOf("EditDrawButton").empty());
}

}  // namespace
}  // namespace tarvel
