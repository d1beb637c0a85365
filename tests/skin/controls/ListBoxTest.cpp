/*
 * Tests a skinned list box by driving it through a UI test driver and checking what it reports and
 * what reaches the screen. Each test builds a list with the `List` helper, which sizes the inside
 * to a whole number of 16-pixel rows and fills it with items named "i0", "i1" and so on. The test
 * then drives the list with keys, clicks, wheel notches or direct setter calls, and checks its
 * item index, selection, check states, scroll position, theme calls or pixels. Most tests are
 * table-driven: a local `Case` struct holds inputs and expected results, and each row builds and
 * deletes its own list so no state carries from one row to the next. The pixel helpers run the UI
 * loop until idle before reading, so that painting queued by earlier calls has landed.
 */
#include "skin/controls/te_controls_listbox.h"

#include <algorithm>
#include <vector>

#include "platform/classlib/Colors.h"
#include "platform/gdi/FontList.h"
#include "skin/themes/theme_flat.h"
#include "tests/skin/controls/EditFixture.h"
#include "tests/skin/themes/DaraSkinFixture.h"

namespace tarvel::testing {
namespace {

// Adds list-specific builders and screen probes to the EditTest fixture; the pointer, key and
// theme helpers used below are inherited.
class ListBoxTest : public EditTest {
public:
    // A list of `n` items "i0".."i<n-1>" whose inside holds `rows` rows of 16.
    TTeListBox* List(int n, int rows = 6) {
        TTeListBox* l = SkinControlsTest::Make<TTeListBox>(10, 10);
        // The frame is whatever the outer height adds beyond the border rectangle, so frame + rows
        // * 16 makes the inside exactly `rows` rows; with the default of 6 the inside is 96, as
        // later tests expect.
        const int frame = l->Height() - l->GetBorderRect().Height();
        l->SetHeight(frame + rows * 16);
        for (int i = 0; i < n; ++i) l->Items()->Add("i" + IntToStr(i));
        // Lets layout and scroll-bar updates settle before the caller inspects the list.
        Ui().RunUntilIdle();
        return l;
    }
    uint32_t PixelAt(TControl* c, TPoint p) {
        Ui().RunUntilIdle();
        const TPoint s = c->ClientToScreen(p);
        // The top byte is masked off so the value compares equal to the `Rgb()` colours used in
        // the assertions.
        return Ui().Backend().ScreenPixels()->Pixel(s.x, s.y) & 0xFFFFFF;
    }
    // The rightmost column of a row that holds ink darker than mid grey on average.
    int RightmostInk(TTeListBox* l, int index) {
        Ui().RunUntilIdle();
        const TRect r = l->GetItemRect(index);
        const auto screen = Ui().Backend().ScreenPixels();
        int right = -1;
        // Scans every pixel of the row and keeps the largest x whose channel sum is below 384; if
        // the row has no ink the result stays -1.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const TPoint s = l->ClientToScreen(TPoint{x, y});
                const uint32_t px = screen->Pixel(s.x, s.y);
                // Three channels summing below 3 * 0x80 means an average below mid grey. For
                // example, 0x404040 sums to 192 and counts as ink, while white sums to 765 and
                // does not.
                if ((px & 0xFF) + (px >> 8 & 0xFF) + (px >> 16 & 0xFF) < 3 * 0x80) right = std::max(right, x);
            }
        return right;
    }
    TPoint RowPoint(TTeListBox* l, int index) {
        const TRect r = l->GetItemRect(index);
        // The point is 20 pixels in from the row's left edge and halfway down, well inside the row
        // rectangle.
        return TPoint{r.left + 20, r.top + r.Height() / 2};
    }
};

TEST_F(ListBoxTest, HeightSnapsToWholeRowsAndTheBarCoversTheRest) {
    // Starts with an inside of zero rows so the later SetHeight is the only height the list has
    // seen.
    TTeListBox* l = List(10, 0);
    const int frame = l->Height() - l->GetBorderRect().Height();
    l->SetHeight(frame + 100);
    // An inside of 100 cannot hold a whole number of 16-pixel rows, so it snaps down to 96 (six
    // rows); the bar then pages six rows, and its Max of 9 is the last of the ten indexes.
    EXPECT_EQ(l->GetBorderRect().Height(), 96);
    EXPECT_EQ(l->ScrollBar()->PageSize(), 6);
    EXPECT_EQ(l->ScrollBar()->Max(), 9);
    EXPECT_TRUE(l->ScrollBarShown());
    l->Items()->Clear();
    // With no items there is nothing to scroll, so the bar hides.
    EXPECT_FALSE(l->ScrollBarShown());
}

TEST_F(ListBoxTest, ItemIndexIsClampedAndStaysNoneOnAnEmptyList) {
    struct Case {
        int count, from, to, expected;
    };
    // An index past the end clamps to the last row and one below -1 clamps to row 0, while -1
    // itself means no row. On an empty list every value leaves the index at -1.
    const Case cases[] = {
        {5, -1, 9, 4}, {5, 2, -2, 0}, {5, 2, -1, -1}, {5, -1, 3, 3}, {0, -1, 0, -1}, {0, -1, -5, -1},
    };
    for (const Case& c : cases) {
        TTeListBox* l = List(c.count);
        l->SetItemIndex(c.from);
        l->SetItemIndex(c.to);
        EXPECT_EQ(l->ItemIndex(), c.expected) << c.count << " items, " << c.from << " -> " << c.to;
        delete l;
    }
}

TEST_F(ListBoxTest, ASingleSelectListKeepsOneSelectedRowWhateverSelectedBefore) {
    struct Case {
        bool multi;
        std::vector<int> indexes;  // handed to SetItemIndex in turn
        std::vector<int> selected;
    };
    // In single-select mode the one selected row follows the index, and -1 leaves none selected.
    // In multi-select mode the selection changes only once the same index is set twice.
    const Case cases[] = {
        {false, {0, 3}, {3}},     // as a constructor selects the first row, then a value is set
        {false, {0, 0, 3}, {3}},  // the same index again sets the anchor
        {false, {2, -1}, {}},
        {false, {4, 1, 4}, {4}},
        // Without an anchor a multiple selection is left as it stands...
        {true, {0, 3}, {}},
        // ...and the current row again anchors a range of one.
        {true, {0, 3, 3}, {3}},
    };
    for (const Case& c : cases) {
        TTeListBox* l = List(6);
        l->SetMultiSelect(c.multi);
        for (int i : c.indexes) l->SetItemIndex(i);
        std::vector<int> selected;
        for (int i = 0; i < l->Count(); ++i)
            if (l->Selected(i)) selected.push_back(i);
        // The selection is rebuilt by scanning Selected over every row, and SelCount must agree
        // with it.
        EXPECT_EQ(selected, c.selected) << (c.multi ? "multi" : "single") << ", ends at " << c.indexes.back();
        EXPECT_EQ(l->SelCount(), static_cast<int>(c.selected.size()));
        delete l;
    }
}

TEST_F(ListBoxTest, KeysMoveTheCurrentItemAndNeverLeaveAnEmptyListAtZero) {
    struct Case {
        int count;
        int start;
        UINT key;
        int expected;
    };
    // Six rows show, so a page moves five.
    const Case cases[] = {
        {20, 0, VK_NEXT, 5},   {20, 10, VK_PRIOR, 5}, {20, 18, VK_NEXT, 19}, {20, 2, VK_PRIOR, 0},
        {20, 7, VK_END, 19},   {20, 7, VK_HOME, 0},   {20, 0, VK_UP, 0},     {20, 3, VK_LEFT, 2},
        {20, 19, VK_DOWN, 19}, {20, -1, VK_DOWN, 0},  {20, -1, VK_UP, 0},    {0, -1, VK_DOWN, -1},
        {0, -1, VK_UP, -1},    {0, -1, VK_NEXT, -1},  {0, -1, VK_END, -1},   {0, -1, VK_HOME, -1},
    };
    for (const Case& c : cases) {
        TTeListBox* l = List(c.count);
        l->SetItemIndex(c.start);
        l->SetFocus();
        Ui().PressKey(c.key);
        EXPECT_EQ(l->ItemIndex(), c.expected) << c.count << " items from " << c.start << " key " << c.key;
        delete l;
    }
}

TEST_F(ListBoxTest, PagingWithRowsOfTheirOwnHeightStillMovesForward) {
    TTeListBox* l = List(30);
    l->SetListStyle(lbsOwnerDrawVariable);
    // Each row is 200 pixels, taller than the 96-pixel inside, so a page holds less than one row;
    // paging must still move by one (3 to 4 and back) rather than stall.
    l->OnMeasureItem = [](TTeListBox*, TCanvas&, int, int& h) { h = 200; };  // taller than the list
    l->SetItemIndex(3);
    l->SetFocus();
    Ui().PressKey(VK_NEXT);
    EXPECT_EQ(l->ItemIndex(), 4);
    Ui().PressKey(VK_PRIOR);
    EXPECT_EQ(l->ItemIndex(), 3);
}

TEST_F(ListBoxTest, ChangesOfTheItemsKeepTheFlagsAndFollowTheCurrentItem) {
    TTeListBox* l = List(3);
    l->SetShowCheckBoxes(true);
    l->SetChecked(1, true);
    l->SetItemEnabled(2, false);
    l->SetItemIndex(2);
    // Appending an item must leave the existing checked, disabled and selected flags where they
    // were, and the new row starts unchecked and enabled.
    l->Items()->Add("new");
    EXPECT_TRUE(l->Checked(1));
    EXPECT_FALSE(l->ItemEnabled(2));
    EXPECT_TRUE(l->Selected(2));
    EXPECT_FALSE(l->Checked(3));
    EXPECT_TRUE(l->ItemEnabled(3));
    l->Items()->Insert(0, "first");  // everything moves down one, flags too
    // The checked flag that was on row 1 is now on row 2, and the current row has moved from 2 to
    // 3.
    EXPECT_TRUE(l->Checked(2));
    EXPECT_EQ(l->ItemIndex(), 3);
    l->Items()->Delete(3);  // the current item goes: the one above becomes current
    EXPECT_EQ(l->ItemIndex(), 2);
    l->Items()->Exchange(0, 2);
    // Exchange swaps the flags with the text, so the check that was on row 2 moves to row 0.
    EXPECT_TRUE(l->Checked(0));
    EXPECT_FALSE(l->Checked(2));

    TTeListBox* one = List(2);
    one->SetItemIndex(0);
    one->Items()->Delete(0);
    // Deleting the only current row when nothing is above it leaves the list with no current row.
    EXPECT_EQ(one->ItemIndex(), -1);
    // Out of range reads as nothing and writes nothing.
    EXPECT_FALSE(one->Checked(9));
    EXPECT_FALSE(one->ItemEnabled(-1));
    one->SetSelected(9, true);
    EXPECT_EQ(one->SelCount(), 0);
    EXPECT_EQ(one->Items()->Get(7), "");
}

TEST_F(ListBoxTest, ClicksSelectRangesAndCtrlTogglesOne) {
    TTeListBox* l = List(8);
    l->SetMultiSelect(true);
    Ui().ClickAt(l, RowPoint(l, 2));
    Ui().ClickAt(l, RowPoint(l, 5));
    // Two plain clicks leave only the second row selected.
    EXPECT_EQ(l->SelCount(), 1);
    // A plain press on row 2 sets the anchor; the Shift press on row 5 then selects rows 2 through
    // 5, which is four rows.
    Down(l, RowPoint(l, 2));
    Up(l, RowPoint(l, 2));
    ui_.Backend().KeyDown(VK_SHIFT);
    Down(l, RowPoint(l, 5));
    Up(l, RowPoint(l, 5));
    ui_.Backend().KeyUp(VK_SHIFT);
    EXPECT_EQ(l->SelCount(), 4);
    for (int i = 2; i <= 5; ++i) EXPECT_TRUE(l->Selected(i)) << i;
    ui_.Backend().KeyDown(VK_CONTROL);
    Down(l, RowPoint(l, 3));
    Up(l, RowPoint(l, 3));
    ui_.Backend().KeyUp(VK_CONTROL);
    // The Ctrl press toggles row 3 off and leaves the rest of the range, so three rows stay
    // selected.
    EXPECT_FALSE(l->Selected(3));
    EXPECT_EQ(l->SelCount(), 3);
}

TEST_F(ListBoxTest, CheckBoxesCycleThroughTheStatesTheListAllows) {
    struct Case {
        bool allowGrayed;
        TCheckBoxState after[3];
    };
    // Without grayed, clicks alternate between checked and unchecked. With grayed allowed, they
    // cycle checked, grayed, unchecked.
    const Case cases[] = {
        {false, {cbChecked, cbUnchecked, cbChecked}},
        {true, {cbChecked, cbGrayed, cbUnchecked}},
    };
    for (const Case& c : cases) {
        TTeListBox* l = List(3);
        l->SetShowCheckBoxes(true);
        l->SetAllowGrayed(c.allowGrayed);
        int clicked = 0;
        // Every click on the box must report row 1; the counter confirms that each of the three
        // clicks fires the event.
        l->OnClickCheck = [&](TObject*, int index) {
            EXPECT_EQ(index, 1);
            ++clicked;
        };
        const TRect r = l->GetItemRect(1);
        for (TCheckBoxState expected : c.after) {
            // The point 6 across and 8 down from the row's corner lands on the check box at the
            // row's left.
            Ui().ClickAt(l, TPoint{r.left + 6, r.top + 8});
            EXPECT_EQ(l->State(1), expected) << c.allowGrayed;
        }
        EXPECT_EQ(clicked, 3);
        l->SetItemEnabled(1, false);
        Ui().ClickAt(l, TPoint{r.left + 6, r.top + 8});
        EXPECT_EQ(l->State(1), c.after[2]) << "a disabled item keeps its state";
        delete l;
    }
    TTeListBox* l = List(2);
    l->SetAllowGrayed(true);
    l->SetState(0, cbGrayed);
    l->SetAllowGrayed(false);
    // Disallowing grayed turns a row that was grayed into checked.
    EXPECT_EQ(l->State(0), cbChecked);
}

// Enter and Space move the check state on as a click does, whether or not
// the boxes show, and tell no one.
TEST_F(ListBoxTest, EnterAndSpaceMoveTheCheckStateOnWithOrWithoutBoxes) {
    for (bool boxes : {false, true})
        for (UINT key : {VK_RETURN, VK_SPACE}) {
            // Grayed is allowed, so three presses walk the full cycle checked, grayed, unchecked
            // and end unchecked.
            TTeListBox* l = List(3);
            l->SetShowCheckBoxes(boxes);
            l->SetAllowGrayed(true);
            l->SetItemIndex(1);
            int clicked = 0;
            l->OnClickCheck = [&](TObject*, int) { ++clicked; };
            l->SetFocus();
            for (TCheckBoxState expected : {cbChecked, cbGrayed, cbUnchecked}) {
                Ui().PressKey(key);
                EXPECT_EQ(l->State(1), expected) << "boxes " << boxes << ", key " << key;
            }
            // Keys change the state without firing OnClickCheck, unlike clicks.
            EXPECT_EQ(clicked, 0);
            l->SetItemEnabled(1, false);
            Ui().PressKey(key);
            EXPECT_EQ(l->State(1), cbUnchecked) << "a disabled item keeps its state";
            delete l;
        }
}

// The classic box, drawn on a yellow row: the flat one has a clWindow ring
// for a tick and a clGrayText ring inside it; an unchecked flat box is only
// that grey ring. Grayed boxes look checked.
class TCheckBoxProbe : public TTeListBox {
public:
    using TTeListBox::DrawCheckBox;
    using TTeListBox::TTeListBox;
};

TEST_F(ListBoxTest, ClassicCheckBoxesAreDrawnFlatOrSunken) {
    // Every pixel is read through `Rgb()` so that system colour constants and plain pixels compare
    // alike.
    const uint32_t yellow = Rgb(clYellow), window = Rgb(clWindow), gray = Rgb(clGrayText);
    const uint32_t shadow = Rgb(clBtnShadow), dark = Rgb(cl3DDkShadow);
    struct Case {
        bool flat;
        TCheckBoxState state;
        uint32_t outer, ring, inside;  // at (0, 6), (1, 6) and (2, 2) of the 13 x 13 box
        bool tick;
    };
    const Case cases[] = {
        {true, cbUnchecked, yellow, gray, yellow, false}, {true, cbChecked, window, gray, window, true},
        {true, cbGrayed, window, gray, window, true},     {false, cbUnchecked, shadow, dark, window, false},
        {false, cbChecked, shadow, dark, window, true},   {false, cbGrayed, shadow, dark, window, true},
    };
    // With no theme set, the list uses its classic drawing, which is what this test probes.
    ChangeTheme(static_cast<TteTheme*>(nullptr));
    auto* l = new TCheckBoxProbe(Form());
    l->Items()->Add("a");
    l->SetAllowGrayed(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.flat ? "flat" : "sunken") << ", state " << c.state);
        l->SetFlat(c.flat);
        l->SetState(0, c.state);
        // A fresh 13 x 13 yellow bitmap for each case, so any pixel the box leaves alone reads
        // yellow.
        TBitmap b(13, 13);
        FillRect(*b.Canvas(), TRect{0, 0, 13, 13}, clYellow);
        l->DrawCheckBox(*b.Canvas(), 0, TRect{0, 0, 13, 13});
        auto at = [&](int x, int y) { return Rgb(b.Canvas()->Pixels(x, y)); };
        EXPECT_EQ(at(0, 6), c.outer);
        EXPECT_EQ(at(6, 0), c.outer);
        EXPECT_EQ(at(1, 6), c.ring);
        EXPECT_EQ(at(6, 1), c.ring);
        EXPECT_EQ(at(2, 2), c.inside);
        if (c.flat) {
            EXPECT_EQ(at(12, 6), c.outer) << "the flat box is one colour all round";
            EXPECT_EQ(at(11, 6), c.ring);
        }
        // A tick is detected as any pure black pixel in the inner 9 x 9 square, from (2, 2) to
        // (10, 10).
        int ink = 0;
        for (int y = 2; y < 11; ++y)
            for (int x = 2; x < 11; ++x) ink += at(x, y) == 0;
        EXPECT_EQ(ink > 0, c.tick);
    }
    delete l;
}

// Classic rows: the hot row's text takes the highlight colour wherever the
// default drawing paints the row (the standard style, owner-drawn styles
// without a handler, and a handler's row with DefaultDrawing), never under
// a handler that draws it all itself, and never on a row that is not hot.
TEST_F(ListBoxTest, TheHotRowsTextIsHighlightedWhereverTheDefaultDrawingPaintsIt) {
    ChangeTheme(static_cast<TteTheme*>(nullptr));
    const uint32_t highlight = Rgb(clHighlight);
    // Each case names a style, whether an OnDrawItem handler is set, whether DefaultDrawing is on,
    // which row is drawn, and whether highlight-coloured text is expected.
    const struct {
        TTeListBoxStyle style;
        bool handler, defaultDrawing;
        int row;
        bool highlighted;
    } cases[] = {
        {lbsStandard, false, true, 1, true},          {lbsOwnerDrawFixed, false, true, 1, true},
        {lbsOwnerDrawVariable, false, true, 1, true}, {lbsOwnerDrawFixed, true, true, 1, true},
        {lbsOwnerDrawVariable, true, true, 1, true},  {lbsOwnerDrawFixed, true, false, 1, false},
        {lbsOwnerDrawFixed, false, true, 0, false},   {lbsOwnerDrawFixed, true, true, 0, false},
    };
    TTeListBox* l = List(3);
    TColor handed = clNone;  // the canvas's font colour the handler was handed
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "style " << int{c.style} << (c.handler ? ", handler" : "")
                     << (c.defaultDrawing ? ", default drawing" : "") << ", row " << c.row);
        l->SetListStyle(c.style);
        l->SetDefaultDrawing(c.defaultDrawing);
        handed = clNone;
        if (c.handler)
            l->OnDrawItem = [&](TTeListBox*, TCanvas& canvas, int, TRect rect, TOwnerDrawState) {
                handed = canvas.Font()->Color();
                DrawText(canvas, u"MMMM", rect, DT_SINGLELINE | DT_VCENTER);
            };
        else
            l->OnDrawItem = nullptr;
        // Hovering row 1 makes it the hot row; row 0 cases draw a row that is not hot.
        Ui().MoveMouseTo(l, RowPoint(l, 1));
        ASSERT_EQ(l->HotItem(), 1);
        TBitmap b(80, 16);
        FillRect(*b.Canvas(), TRect{0, 0, 80, 16}, clWindow);
        // "MMMM" is written into the drawn row so there is enough ink to find, in whichever row
        // the case draws.
        l->Items()->Put(c.row, "MMMM");
        l->DrawItem(*b.Canvas(), c.row, TRect{0, 0, 80, 16});
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 80; ++x) inked += Rgb(b.Canvas()->Pixels(x, y)) == highlight;
        EXPECT_EQ(inked > 0, c.highlighted) << inked << " pixels in the highlight colour";
        if (c.handler && c.defaultDrawing) {
            // The handed colour is checked only when both the handler and DefaultDrawing are on,
            // which is when the list prepares the canvas for the handler.
            EXPECT_EQ(handed == clHighlight, c.highlighted);
        }
    }
}

TEST_F(ListBoxTest, TheWheelScrollsTheViewByTheSystemLinesAndNotTheSelection) {
    TTeListBox* l = List(20);
    l->SetItemIndex(0);
    l->SetFocus();
    // One notch down (-120) moves the top by three rows. Three more notches (-360) add nine, 3 + 9
    // = 12.
    Ui().Wheel(l, -120);
    EXPECT_EQ(l->TopIndex(), 3);
    EXPECT_EQ(l->ItemIndex(), 0);
    Ui().Wheel(l, -360);
    EXPECT_EQ(l->TopIndex(), 12);
    // Ten notches would go past the end, so the top stops at 14, which is 20 items minus 6 visible
    // rows.
    Ui().Wheel(l, -1200);
    EXPECT_EQ(l->TopIndex(), 14) << "the last page stays full";
    // Twenty notches up bring the top back to 0. The current item stays 0 throughout, since the
    // wheel moves only the view.
    Ui().Wheel(l, 2400);
    EXPECT_EQ(l->TopIndex(), 0);

    // Four items fit in six rows, so a notch has nothing to scroll.
    TTeListBox* shorter = List(4);
    shorter->SetFocus();
    Ui().Wheel(shorter, -120);
    EXPECT_EQ(shorter->TopIndex(), 0);
}

TEST_F(ListBoxTest, KeysScrollTheCurrentItemIntoViewAndTheDriverPicksHiddenItems) {
    TTeListBox* l = List(40);
    l->SetFocus();
    Ui().PressKey(VK_END);
    // End makes row 39 current, and the view scrolls just far enough to show it: 40 - 6 = 34.
    EXPECT_EQ(l->TopIndex(), 34);
    Ui().PressKey(VK_HOME);
    EXPECT_EQ(l->TopIndex(), 0);
    // The driver picks a row that is out of view; it must end up current and inside the six
    // visible rows, so top <= 25 < top + 6.
    Ui().PickItem(l, "i25");
    EXPECT_EQ(l->ItemIndex(), 25);
    EXPECT_LE(l->TopIndex(), 25);
    EXPECT_GT(l->TopIndex() + 6, 25);
}

TEST_F(ListBoxTest, RowsAskTheThemeForTheStateOfEachItem) {
    auto* theme = new TEditRecordingTheme();
    ChangeTheme(theme);
    TTeListBox* l = List(4);
    l->SetItemIndex(1);
    l->SetItemEnabled(3, false);
    MoveTo(l, RowPoint(l, 2));
    // Recorded calls are cleared before the forced repaint, so only the calls from that repaint
    // are counted.
    theme->Calls.clear();
    l->InvalidateNow();
    Ui().RunUntilIdle();
    const auto items = theme->CallsOf("ListDrawItem");
    // There is one ListDrawItem per row, in row order, with states for plain, selected (row 1),
    // hot (row 2) and disabled (row 3); the frame is drawn by a single ListDraw.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].state, klidsNormal);
    EXPECT_EQ(items[1].state, klidsSelected);
    EXPECT_EQ(items[2].state, klidsHot);
    EXPECT_EQ(items[3].state, klidsDisabled);
    EXPECT_EQ(theme->CallsOf("ListDraw").size(), 1u);
}

TEST_F(ListBoxTest, ColourStylesListEveryColourNameAndDrawItsSwatch) {
    std::vector<String> names;
    // The expected names come from the class library's own colour enumeration, in the order it
    // gives them.
    GetColorValues([&](const String& ident) { names.push_back(ident); });
    struct Case {
        TTeListBoxStyle style;
        const char* item;
        // The x offset of a point inside the colour swatch; it differs by style and, for
        // lbsColors, by item.
        int swatchX;  // from the row's left
    };
    const Case cases[] = {
        {lbsColors, "clRed", 40},
        {lbsColors, "clBlue", 8},
        {lbsColorNames, "clRed", 12},
        {lbsColorNames, "clLime", 4},
    };
    for (const Case& c : cases) {
        TTeListBox* l = List(3);
        l->SetListStyle(c.style);
        EXPECT_EQ(l->ItemHeight(), 18);
        // A colour style replaces the list's three items with one row for every colour name.
        ASSERT_EQ(l->Count(), static_cast<int>(names.size()));
        EXPECT_EQ(l->Items()->Get(0), names[0]) << "the class library's order, not sorted";
        const int index = l->Items()->IndexOf(c.item);
        ASSERT_GE(index, 0) << c.item;
        l->SetItemIndex(index);
        EXPECT_EQ(l->ColorValue(), StringToColor(c.item));
        // Drawn unselected so the swatch is not confused with the highlight.
        l->SetSelected(index, false);
        const TRect r = l->GetItemRect(index);
        EXPECT_EQ(PixelAt(l, TPoint{r.left + c.swatchX, r.top + r.Height() / 2}), Rgb(StringToColor(c.item)))
            << c.style << " " << c.item;
        delete l;
    }
}

TEST_F(ListBoxTest, ColourNamesDropTheirPrefixAndABadNameDrawsAnEmptySwatch) {
    TTeListBox* l = List(0);
    l->SetListStyle(lbsColorNames);
    l->Items()->Clear();
    l->Items()->Add("clRed");
    l->Items()->Add("not a colour");
    l->Items()->Add("Red");
    l->SetItemIndex(1);
    // A row whose text is not a colour name cannot be converted, so ColorValue throws
    // EConvertError.
    EXPECT_THROW(l->ColorValue(), EConvertError);
    l->SetSelected(1, false);
    const TRect r = l->GetItemRect(1);
    // The bad row's swatch is left in the window colour.
    EXPECT_EQ(PixelAt(l, TPoint{r.left + 12, r.top + r.Height() / 2}), Rgb(clWindow));

    // "clRed" is written as "Red": both rows end their ink in the same column.
    EXPECT_GT(RightmostInk(l, 0), r.left + 26);
    EXPECT_NEAR(RightmostInk(l, 0), RightmostInk(l, 2), 1);

    TTeListBox* none = List(0);
    none->SetListStyle(lbsColors);
    none->SetItemIndex(-1);
    // With no current row, ColorValue is 0.
    EXPECT_EQ(none->ColorValue(), TColor{0});
}

TEST_F(ListBoxTest, FontStylesListTheInstalledFamiliesOfTheChosenType) {
    const auto& families = InstalledFontFamilies();
    auto expected = [&](TTeFontType type) {
        std::vector<String> names;
        for (const FontFamilyInfo& f : families)
            if (type == ftAll || (type == ftTrueType && f.scalable) || (type == ftFixedPitch && f.fixedPitch))
                names.push_back(f.name.substr(0, 31));
        std::sort(names.begin(), names.end(),
                  [](const String& a, const String& b) { return CompareText(a, b) < 0; });
        return names;
    };
    struct Case {
        TTeListBoxStyle style;
        TTeFontType type;
    };
    const Case cases[] = {{lbsFonts, ftAll}, {lbsFontSamples, ftTrueType}, {lbsFonts, ftFixedPitch}};
    for (const Case& c : cases) {
        TTeListBox* l = List(2);
        l->SetFontType(c.type);
        // Setting the font type alone does not touch a list that is not in a font style.
        EXPECT_EQ(l->Count(), 2) << "a plain list keeps its own items";
        l->SetListStyle(c.style);
        EXPECT_EQ(l->ItemHeight(), 18);
        const auto want = expected(c.type);
        ASSERT_EQ(l->Count(), static_cast<int>(want.size())) << c.type;
        for (int i = 0; i < l->Count(); ++i) {
            EXPECT_TRUE(SameText(l->Items()->Get(i), want[i])) << i;
            // Each item's object slot carries the family's pitch and type bits as a pointer-sized
            // integer.
            const auto pitch = reinterpret_cast<uintptr_t>(l->Items()->Objects(i));
            if (c.type == ftTrueType) {
                EXPECT_TRUE(pitch & kFontTrueType) << l->Items()->Get(i);
            } else if (c.type == ftFixedPitch) {
                EXPECT_FALSE(pitch & kFontPitchVariable) << l->Items()->Get(i);
            }
        }
        if (l->Count() > 0) {
            l->SetItemIndex(l->Count() - 1);
            EXPECT_EQ(l->FontValue()->Name(), l->Items()->Get(l->Count() - 1));
        }
        // The repaint draws every family, such as the samples of lbsFontSamples, so drawing them
        // must not fail.
        l->InvalidateNow();
        Ui().RunUntilIdle();
        delete l;
    }
}

TEST_F(ListBoxTest, ChangingTheStyleOrWrappingSnapsTheHeightToTheNewRows) {
    TTeListBox* l = List(30);
    EXPECT_EQ(l->GetBorderRect().Height(), 96);
    l->SetListStyle(lbsColors);
    // Rows of 18 fit five times in 96 pixels, so the inside snaps to 90.
    EXPECT_EQ(l->GetBorderRect().Height(), 90) << "five rows of 18";
    EXPECT_EQ(l->ScrollBar()->PageSize(), 5);
    l->SetListStyle(lbsStandard);
    l->SetItemHeight(18);
    l->SetWordWrap(true);
    const int frame = l->Height() - l->GetBorderRect().Height();
    l->SetHeight(frame + 100);
    // Wrapped rows vary in height, so no snapping applies and the inside keeps its full 100.
    EXPECT_EQ(l->GetBorderRect().Height(), 100) << "wrapped rows have no common height";
}

TEST_F(ListBoxTest, WrappedItemsTakeTheHeightOfTheirLines) {
    TTeListBox* l = List(0);
    l->Items()->Add("short");
    // The long item is far wider than the list, so wrapping must break it into several lines.
    l->Items()->Add("a rather long item that cannot possibly fit on a single row of this narrow list box");
    l->Items()->Add("");
    const int plain = l->GetItemHeight(1);
    l->SetWordWrap(true);
    const int line = l->GetItemHeight(0);
    EXPECT_GT(line, 0);
    // The long item wraps to at least three line heights, and the empty item still takes at least
    // one pixel.
    EXPECT_GE(l->GetItemHeight(1), 3 * line);
    EXPECT_GE(l->GetItemHeight(2), 1);
    // Rows stack with no gap: each row's top is the previous top plus its height.
    EXPECT_EQ(l->GetItemTop(2), l->GetItemTop(1) + l->GetItemHeight(1));
    // With rows of varying height, the bar reports a page size of 0.
    EXPECT_EQ(l->ScrollBar()->PageSize(), 0);
    l->SetWordWrap(false);
    EXPECT_EQ(l->GetItemHeight(1), plain);
}

TEST_F(ListBoxTest, ItemsShowTheImageOfTheirIndexAndRowsTakeItsHeight) {
    auto* images = new TImageList(nullptr);
    images->SetSize(12, 20);
    for (TColor colour : {clRed, clBlue}) {
        TBitmap b;
        b.SetSize(12, 20);
        b.Canvas()->Brush()->SetColor(colour);
        b.Canvas()->FillRect(TRect{0, 0, 12, 20});
        images->Add(&b, nullptr);
    }
    TTeListBox* plain = List(3);
    TTeListBox* l = List(3);
    // The plain list sits 20 pixels to the right of the other so the two never overlap on screen,
    // since RightmostInk reads back screen pixels.
    l->SetLeft(plain->Left() + plain->Width() + 20);
    l->SetImages(images);
    // Images 20 pixels high make every row 20 pixels high.
    EXPECT_EQ(l->ItemHeight(), 20);
    struct Case {
        int index;
        TColor image;  // clNone: the row has no image
    };
    // Only two images were added, so row 2 has no image and shows the window colour where an image
    // would be.
    const Case cases[] = {{0, clRed}, {1, clBlue}, {2, clNone}};
    for (const Case& c : cases) {
        const TRect r = l->GetItemRect(c.index);
        EXPECT_EQ(r.Height(), 20);
        EXPECT_EQ(PixelAt(l, TPoint{r.left + 8, r.top + 1}), Rgb(c.image == clNone ? clWindow : c.image))
            << c.index;
        const int shift = RightmostInk(l, c.index) - RightmostInk(plain, c.index);
        // Text in rows with an image ends 15 pixels further right than the same text in the plain
        // list; text in a row without one does not move.
        EXPECT_EQ(shift, c.image == clNone ? 0 : 15) << "the text makes room for the image, row " << c.index;
    }
    // Once the image list is freed, the list reports no images and goes back to 16-pixel rows, and
    // a repaint after that must still work.
    delete images;
    EXPECT_EQ(l->Images(), nullptr);
    EXPECT_EQ(l->ItemHeight(), 16);
    l->InvalidateNow();
    Ui().RunUntilIdle();
}

TEST_F(ListBoxTest, ColumnsFillTopDownThenSidewaysAndScrollByColumn) {
    struct Case {
        int count, columns;
        bool bar;  // more columns than fit: the bar takes a row below them
    };
    // For example, 8 items make 6 rows in 2 columns and 12 items fill 2 of 3 columns, so neither
    // needs a bar. 13 items in 6 rows need 3 columns, more than 2, so a bar is shown.
    const Case cases[] = {{8, 2, false}, {12, 3, false}, {13, 2, true}, {20, 2, true}, {40, 3, true}};
    for (const Case& c : cases) {
        TTeListBox* l = List(c.count);
        l->SetColumns(c.columns);
        Ui().RunUntilIdle();
        TTeScrollBar* bar = l->ScrollBar();
        const TRect br = l->GetBorderRect();
        ASSERT_EQ(l->ScrollBarShown(), c.bar) << c.count << " items in " << c.columns;
        EXPECT_EQ(bar->Orientation(), ksoHorizontal);
        // The visible rows are the inside height, minus the bar's height when it is shown, divided
        // by 16. The column count rounds the number of items per row upward.
        const int rows = (96 - (c.bar ? bar->Height() : 0)) / 16;
        const int columns = (c.count + rows - 1) / rows;
        EXPECT_EQ(l->GetItemWidth(), br.Width() / c.columns);
        if (c.bar) {
            EXPECT_EQ(bar->Max(), columns - 1);
            // In column mode the bar counts columns: Max is the last column and a page is the
            // number of columns shown.
            EXPECT_EQ(bar->PageSize(), c.columns);
            EXPECT_EQ(bar->Top() + bar->Height(), br.bottom);
        }
        auto checkShown = [&] {
            for (int i = 0; i < c.count; ++i) {
                // Here TopIndex counts columns, so an item's on-screen column is its own column
                // minus TopIndex. Items scrolled out of the shown columns have empty rectangles.
                const int col = i / rows - l->TopIndex();
                const TRect r = l->GetItemRect(i);
                if (col < 0 || col >= c.columns) {
                    EXPECT_TRUE(r.IsEmpty()) << i;
                    continue;
                }
                EXPECT_EQ(r.left, br.left + col * l->GetItemWidth()) << i;
                EXPECT_EQ(r.top, br.top + i % rows * 16) << i;
                EXPECT_EQ(l->ItemAtPos(TPoint{r.left + 5, r.top + 8}, true), i);
            }
        };
        checkShown();
        l->SetItemIndex(c.count - 1);
        // Selecting the last item scrolls until its column is the last one shown, or not at all
        // when every column fits.
        EXPECT_EQ(l->TopIndex(), std::max(columns - c.columns, 0)) << "the last column comes into view";
        checkShown();
        const TRect last = l->GetItemRect(c.count - 1);
        EXPECT_EQ(PixelAt(l, TPoint{last.right - 3, last.top + 1}), Rgb(clHighlight))
            << "drawn in its column";
        l->SetFocus();
        const int before = l->TopIndex();
        Ui().Wheel(l, 120);
        // Scrolling up by one notch moves the view back three columns, stopping at 0.
        EXPECT_EQ(l->TopIndex(), std::max(before - 3, 0)) << "a notch moves three columns";
        l->SetColumns(0);
        // With columns turned off, the bar returns to a vertical bar.
        EXPECT_EQ(bar->Orientation(), ksoVertical);
        delete l;
    }
}

TEST_F(ListBoxTest, AnAutomaticDragStartsFromAPressUnlessItExtendsAMultipleSelection) {
    struct Case {
        const char* what;
        TDragMode mode;
        bool multi;
        UINT held;    // a modifier key held during the press, or 0
        int pressed;  // the row pressed; rows 1 and 2 are selected before
        bool drags;
        int itemIndex;              // after a drag
        std::vector<int> selected;  // after a drag
    };
    // Dragging starts automatically only in dmAutomatic mode, and only from a plain press: Shift
    // or Ctrl presses extend or toggle the multiple selection instead. A press on a row that is
    // already selected keeps the whole selection for the drag.
    const Case cases[] = {
        {"manual", dmManual, false, 0, 3, false, 3, {3}},
        {"automatic", dmAutomatic, false, 0, 3, true, 3, {3}},
        {"on a selected row of a multiple selection", dmAutomatic, true, 0, 2, true, 2, {1, 2}},
        {"on another row of a multiple selection", dmAutomatic, true, 0, 4, true, 4, {4}},
        {"extending with Shift", dmAutomatic, true, VK_SHIFT, 4, false, -1, {}},
        {"toggling with Ctrl", dmAutomatic, true, VK_CONTROL, 4, false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTeListBox* l = List(8);
        l->SetMultiSelect(c.multi);
        l->SetDragMode(c.mode);
        l->SetItemIndex(1);
        if (c.multi) {
            l->SetSelected(1, true);
            l->SetSelected(2, true);
            l->SetItemIndex(2);
        }
        int starts = 0;
        l->OnStartDrag = [&](TObject*) { ++starts; };
        // The modifier is held only during the press, so only the press sees it.
        if (c.held) Ui().Backend().KeyDown(c.held);
        Down(l, RowPoint(l, c.pressed));
        if (c.held) Ui().Backend().KeyUp(c.held);
        const TPoint from = RowPoint(l, c.pressed);
        // Across the rows, far past the drag distance.
        MoveTo(l, TPoint{from.x + 30, from.y + 40});
        // Exactly one drag start is reported, and only for cases that drag.
        EXPECT_EQ(starts, c.drags ? 1 : 0);
        EXPECT_EQ(l->Dragging(), c.drags);
        Up(l, TPoint{from.x + 30, from.y + 40});
        EXPECT_FALSE(l->Dragging());
        // The index and selection are checked only for cases that drag, since the other presses
        // change the selection on their own.
        if (c.drags) {
            EXPECT_EQ(l->ItemIndex(), c.itemIndex) << "a drag moves no selection";
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(l->Selected(i), std::count(c.selected.begin(), c.selected.end(), i) == 1) << i;
        }
        delete l;
    }
}

TEST_F(ListBoxTest, RowsAndTheBarStayInsideTheThemesFrame) {
    InitThemeFlat();
    for (const char* look : {"Flat", "dara"}) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(ChangeToLook(look));
        TTeListBox* l = List(12);
        l->SetItemIndex(2);
        const TRect br = l->GetBorderRect();
        // The theme's client rectangle for the list's border rectangle is what the rows and the
        // bar must stay inside.
        const TRect inside = CurrentTheme->ListGetClientRect(klscListBox, ListInfo(br), "default");
        ASSERT_TRUE(l->ScrollBarShown());
        EXPECT_GE(l->GetItemRect(0).left, inside.left);
        EXPECT_GE(l->GetItemRect(0).top, inside.top);
        EXPECT_LE(l->ScrollBar()->BoundsRect().right, inside.right);
        // The frame beside, above and right of the first row, with and
        // without rows: only the theme may paint there.
        const int y = l->GetItemRect(0).top + 2;
        // These sample the left edge beside the first row, the top edge above it, and the right
        // edge beside it.
        const TPoint frame[] = {{br.left, y}, {br.left + 20, br.top}, {br.right - 1, y}};
        std::vector<uint32_t> withRows;
        for (TPoint p : frame) withRows.push_back(PixelAt(l, p));
        // Clearing the items hides the bar and removes the rows; every frame pixel must stay as it
        // was, showing that only the theme paints there.
        l->Items()->Clear();
        for (size_t i = 0; i < std::size(frame); ++i)
            EXPECT_EQ(PixelAt(l, frame[i]), withRows[i]) << frame[i].x << "," << frame[i].y;
        delete l;
    }
}

}  // namespace
}  // namespace tarvel::testing
