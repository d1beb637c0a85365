// The tab strip: tab and frame rectangles on all four sides, rows and their
// distance from the page, scrolling and its buttons, selection with
// OnChanging, keys, the theme's item classes and states, and the classic
// outline.

#include <gtest/gtest.h>

#include "ExtCtrlsFixture.h"
#include "platform/classlib/testing/TestDesigner.h"
#include "platform/winsys/PaintApi.h"
#include "skin/extctrls/te_extctrls_tabs.h"
#include "tests/skin/PaperFixture.h"

namespace tarvel {
namespace {

using testing::ExtCtrlsTest;
using testing::Rgb;

// One theme request as the test theme saw it. For buttons the class field holds the button class.
// For TabDrawText the rectangle is the text's rectangle, not the tab's.
struct TTabCall {
    String op;
    int itemClass = 0;
    int state = 0;
    TRect rect;
    WideString text;
};

// Notes every tab element the control asks for.
class TTabTheme : public TteTheme {
    TARVEL_CLASS(TTabTheme, TteTheme)

public:
    // Requests in the order the control made them, so positions in a filtered list follow the
    // drawing order.
    std::vector<TTabCall> calls;
    // Keeps the calls with the given op and preserves their order.
    std::vector<TTabCall> Of(const String& op) const {
        std::vector<TTabCall> out;
        for (const TTabCall& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    // Every tab element is reported as defined and opaque, so no element is refused or treated as
    // see-through.
    bool IsTabDefined(TteTabSubclass, const String&) override { return true; }
    bool IsTabTransparent(TteTabSubclass, const String&) override { return false; }
    void TabDraw(TteTabSubclass, TCanvas&, const TteTabInfo& info, const String&) override {
        // The frame call has no item class or state, so both stay 0.
        calls.push_back({"TabDraw", 0, 0, info.Rect, {}});
    }
    void TabDrawItem(TteTabSubclass, TCanvas&, const TteTabItemInfo& info, const String&) override {
        calls.push_back({"TabDrawItem", info.ItemClass, info.DrawState, info.Rect, {}});
    }
    void TabDrawButton(TteTabSubclass, TCanvas&, const TteTabButtonInfo& info, const String&) override {
        calls.push_back({"TabDrawButton", info.ButtonClass, info.DrawState, info.Rect, {}});
    }
    void TabDrawText(TteTabSubclass, TCanvas&, const TteTabItemInfo& info, const TteTextInfo& text,
                     const String&) override {
        calls.push_back({"TabDrawText", info.ItemClass, info.DrawState, text.Rect, text.Text});
    }
};

class TabControlTest : public ExtCtrlsTest {
protected:
    // A strip of count tabs of 60 x 20 pixels on a 289 x 193 control.
    TTeTabControl* MakeTabs(int count, TTeTabPosition position = kttpTop) {
        auto* tabs = Make<TTeTabControl>(5, 5);
        tabs->SetTabWidth(60);
        tabs->SetTabHeight(20);
        tabs->SetTabPosition(position);
        for (int i = 0; i < count; ++i) tabs->Tabs()->Add("Tab " + std::to_string(i));
        // Lets layout and painting settle before a test reads rectangles or pixels.
        ui_.RunUntilIdle();
        return tabs;
    }
    TTabTheme* UseTabTheme() {
        auto* theme = new TTabTheme();
        ChangeTheme(theme);
        ui_.RunUntilIdle();
        return theme;
    }
    void Repaint(TTabTheme* theme, TControl* control) {
        // Flushes paints that are still pending, so that after the clear only the forced repaint's
        // requests are recorded.
        ui_.RunUntilIdle();
        theme->calls.clear();
        control->Invalidate();
        ui_.RunUntilIdle();
    }
};

// Each position's tabs are 60 long and 22 deep (the tab height of 20 plus 2). The frame overlaps
// the strip by 2 pixels, and the page is the frame inset by 3. Across the top, for example, the
// tabs run from y 2 to 24 and the frame from 22, so the page starts at 22 + 3 = 25 and ends at 289
// - 3 = 286 by 193 - 3 = 190.
TEST_F(TabControlTest, TabsAndFrameOnEachSide) {
    struct Case {
        TTeTabPosition position;
        TRect tab0, tab1, frame, page;
    };
    const Case cases[] = {
        {kttpTop, {2, 2, 62, 24}, {62, 2, 122, 24}, {0, 22, 289, 193}, {3, 25, 286, 190}},
        {kttpBottom, {2, 169, 62, 191}, {62, 169, 122, 191}, {0, 0, 289, 171}, {3, 3, 286, 168}},
        {kttpLeft, {2, 2, 24, 62}, {2, 62, 24, 122}, {22, 0, 289, 193}, {25, 3, 286, 190}},
        {kttpRight, {265, 2, 287, 62}, {265, 62, 287, 122}, {0, 0, 267, 193}, {3, 3, 264, 190}},
    };
    for (const Case& c : cases) {
        // The position is traced so a failing check names its case.
        SCOPED_TRACE(static_cast<int>(c.position));
        TTeTabControl* tabs = MakeTabs(2, c.position);
        EXPECT_EQ(tabs->GetTabRect(0), c.tab0);
        EXPECT_EQ(tabs->GetTabRect(1), c.tab1);
        EXPECT_EQ(tabs->GetFrameRect(), c.frame);
        TRect page{};
        tabs->AdjustClientRect(page);
        EXPECT_EQ(page, c.page);
        // A point 3 pixels inside the second tab hits index 1 on every side.
        EXPECT_EQ(tabs->PtInTab(c.tab1.left + 3, c.tab1.top + 3), 1);
        EXPECT_FALSE(tabs->GetScrlBtnsVisible());
        // Side strips report MultiLine as true, while top and bottom strips do not.
        EXPECT_EQ(tabs->MultiLine(), c.position == kttpLeft || c.position == kttpRight);
        // Each case builds and deletes its own control, so no layout carries over.
        delete tabs;
    }
}

TEST_F(TabControlTest, AClickOnATabInTheFormDesignerSwitchesTabsAndTheDesignerKeepsTheMouse) {
    TTeTabControl* tabs = MakeTabs(3);
    TTestDesigner designer;
    // In design mode with a designer attached, the click on tab 2 must both select it and reach
    // the designer as exactly one press.
    Form()->SetDesigning(true);
    Form()->SetDesigner(&designer);
    const TRect tab2 = tabs->GetTabRect(2);
    const TPoint at{tab2.left + 5, tab2.top + 5};
    Down(tabs, at);
    Up(tabs, at);
    EXPECT_EQ(tabs->TabIndex(), 2);
    EXPECT_EQ(designer.PressesFrom(tabs), 1);
    // Detached and taken out of design mode again before the test ends.
    Form()->SetDesigner(nullptr);
    Form()->SetDesigning(false);
}

// Unbuffered, a repaint of the tabs leaves the page area alone; a buffered
// control repaints whole, as its buffer is.
TEST_F(TabControlTest, RepaintingTheTabsTouchesOnlyTheStripWhenUnbuffered) {
    const struct {
        TTePerformance performance;
        bool wholeControl;
    } cases[] = {{qvpNoBuffer, false}, {qvpSharedBuffer, true}, {qvpDoubleBuffer, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.performance));
        TTeTabControl* tabs = MakeTabs(3);
        tabs->SetPerformance(c.performance);
        ui_.RunUntilIdle();
        TRect dirty;
        // Nothing is dirty after the idle pass, so the update region read below comes only from
        // InvalidateTabs.
        ASSERT_FALSE(GetUpdateRect(tabs->Handle(), &dirty, false));
        tabs->InvalidateTabs();
        ASSERT_TRUE(GetUpdateRect(tabs->Handle(), &dirty, false));
        if (c.wholeControl) {
            EXPECT_EQ(dirty, (TRect{0, 0, tabs->Width(), tabs->Height()}));
        } else {
            // With tabs on top, tab 0 ends at y 24, so the dirty strip is 0, 0, 289, 26.
            EXPECT_EQ(dirty, (TRect{0, 0, tabs->Width(), tabs->GetTabRect(0).bottom + 2}));
        }
        delete tabs;
    }
}

TEST_F(TabControlTest, SideStripsStayMultiLine) {
    TTeTabControl* tabs = MakeTabs(2, kttpLeft);
    // Turning multi-line off on a side strip throws EInvalidOperation and leaves the value true.
    EXPECT_THROW(tabs->SetMultiLine(false), EInvalidOperation);
    EXPECT_TRUE(tabs->MultiLine());
}

// Ten tabs of 60 on 285 pixels: rows 0-3, 4-7 and 8-9.
TEST_F(TabControlTest, TheSelectedRowTouchesThePage) {
    struct Case {
        bool scrollOpposite;
        TRect tab0, tab4, tab9, frame;
    };
    const Case cases[] = {
        // Rows before the selected one wrap to the outside.
        {false, {2, 22, 62, 64}, {2, 2, 62, 64}, {62, 42, 122, 64}, {0, 62, 289, 193}},
        // They move to the opposite side instead.
        {true, {2, 151, 62, 193}, {2, 151, 62, 173}, {62, 2, 122, 24}, {0, 22, 289, 153}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scrollOpposite);
        TTeTabControl* tabs = MakeTabs(10);
        tabs->SetMultiLine(true);
        tabs->SetScrollOpposite(c.scrollOpposite);
        tabs->SetTabIndex(9);
        EXPECT_EQ(tabs->RowCount(), 3);
        EXPECT_EQ(tabs->GetTabRow(9), 2);
        EXPECT_EQ(tabs->GetTabRect(0), c.tab0);
        EXPECT_EQ(tabs->GetTabRect(4), c.tab4);
        EXPECT_EQ(tabs->GetTabRect(9), c.tab9);
        EXPECT_EQ(tabs->GetFrameRect(), c.frame);
        EXPECT_EQ(tabs->PtInTab(c.tab4.left + 5, c.tab4.top + 5), 4);
        // Only the opposite mode reports tab 0 as on the opposite side.
        EXPECT_EQ(tabs->IsTabOnOpositeSide(0), c.scrollOpposite);
        delete tabs;
    }
}

TEST_F(TabControlTest, RowsGrowPastAHundred) {
    // Tabs 200 wide leave room for one per row on 285 pixels, so 150 tabs make 150 rows.
    TTeTabControl* tabs = MakeTabs(0);
    tabs->SetMultiLine(true);
    tabs->SetTabWidth(200);
    tabs->Tabs()->BeginUpdate();
    for (int i = 0; i < 150; ++i) tabs->Tabs()->Add("T" + std::to_string(i));
    tabs->Tabs()->EndUpdate();
    EXPECT_EQ(tabs->RowCount(), 150);
    EXPECT_EQ(tabs->GetTabRow(149), 149);
    tabs->SetTabIndex(149);
    // Even with 149 rows ahead of it, the selected last row ends one line height plus 2 from the
    // top.
    EXPECT_EQ(tabs->GetTabRect(149).bottom, tabs->GetTabLineHeight() + 2);
    ui_.RunUntilIdle();
}

TEST_F(TabControlTest, ScrollButtonsShowOnlyWhenTabsDoNotFit) {
    struct Case {
        int count, tabWidth;
        bool multiLine;
        bool buttons;
    };
    const Case cases[] = {
        {2, 60, false, false},   // all fit
        {1, 400, false, false},  // one tab never scrolls
        {10, 60, false, true},
        {10, 60, true, false},  // rows instead
    };
    for (const Case& c : cases) {
        TTeTabControl* tabs = MakeTabs(c.count);
        // The width is changed after the tabs are added, so the case of one 400-pixel tab is laid
        // out again.
        tabs->SetTabWidth(c.tabWidth);
        tabs->SetMultiLine(c.multiLine);
        EXPECT_EQ(tabs->GetScrlBtnsVisible(), c.buttons) << c.count << " " << c.tabWidth;
        delete tabs;
    }
}

TEST_F(TabControlTest, SelectingAScrolledOffTabBringsItIntoView) {
    TTeTabControl* tabs = MakeTabs(10);
    // Selecting tab 8 scrolls the strip. The tab then lies wholly left of the scroll buttons,
    // which sit past the last visible tab.
    tabs->SetTabIndex(8);
    const TRect r = tabs->GetTabRect(8);
    EXPECT_GT(tabs->FirstVisibleTab(), 0);
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, tabs->GetLeftBtnRect().left);
    tabs->SetTabIndex(1);
    // Going back to tab 1 scrolls back just far enough to make it the first visible tab.
    EXPECT_EQ(tabs->FirstVisibleTab(), 1);
}

TEST_F(TabControlTest, AHeldScrollButtonRepeatsAfter300ThenEvery100MsUntilTheLastTabShows) {
    TTeTabControl* tabs = MakeTabs(10);
    const TRect button = tabs->GetRightBtnRect();
    const TPoint at{button.left + 4, button.top + 4};
    // A press steps once at once. No repeat comes at 290 ms; one comes by 310 ms, and another 100
    // ms later.
    Down(tabs, at);
    EXPECT_EQ(tabs->FirstVisibleTab(), 1);
    ui_.AdvanceClock(290);
    EXPECT_EQ(tabs->FirstVisibleTab(), 1);
    ui_.AdvanceClock(20);
    EXPECT_EQ(tabs->FirstVisibleTab(), 2);
    ui_.AdvanceClock(100);
    EXPECT_EQ(tabs->FirstVisibleTab(), 3);
    // Two more seconds would be about 20 more steps, but scrolling stops once tab 9 is shown,
    // before the first visible tab reaches 9.
    ui_.AdvanceClock(2000);
    const int end = tabs->FirstVisibleTab();
    EXPECT_EQ(tabs->GetLastVisibleTab(true), 9);
    EXPECT_LT(end, 9);
    Up(tabs, at);
    // The release stops the repeat timer.
    EXPECT_FALSE(tabs->RepeatTimer()->Enabled());
    // The last step back would still show every tab: it went no further.
    tabs->ScrollTabs(-1);
    EXPECT_NE(tabs->GetLastVisibleTab(true), 9);
}

TEST_F(TabControlTest, OnChangingSeesTheNewIndexAndMayRefuse) {
    TTeTabControl* tabs = MakeTabs(3);
    tabs->SetTabIndex(0);
    std::vector<int> seen;
    bool allow = false;
    int changes = 0;
    // OnChanging runs after TabIndex already holds the new index. Refusing puts back the old index
    // and skips OnChange.
    tabs->OnChanging = [&](TObject*, bool& allowChange) {
        seen.push_back(tabs->TabIndex());
        allowChange = allow;
    };
    tabs->OnChange = [&](TObject*) { ++changes; };
    tabs->SetTabIndex(2);
    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_EQ(tabs->TabIndex(), 0);
    EXPECT_EQ(changes, 0);
    allow = true;
    tabs->SetTabIndex(2);
    EXPECT_EQ(tabs->TabIndex(), 2);
    EXPECT_EQ(changes, 1);
    // Out-of-range indexes are ignored.
    tabs->SetTabIndex(3);
    tabs->SetTabIndex(-1);
    EXPECT_EQ(tabs->TabIndex(), 2);
}

TEST_F(TabControlTest, ArrowKeysStopAtTheEnds) {
    TTeTabControl* tabs = MakeTabs(3);
    tabs->SetTabIndex(0);
    tabs->SetFocus();
    ui_.RunUntilIdle();
    const struct {
        UINT key;
        int expected;
    } steps[] = {{VK_LEFT, 0}, {VK_RIGHT, 1}, {VK_DOWN, 2}, {VK_RIGHT, 2}, {VK_UP, 1}};
    for (const auto& s : steps) {
        ui_.PressKey(s.key);
        EXPECT_EQ(tabs->TabIndex(), s.expected) << s.key;
    }
}

// A right-to-left strip reads its captions from the right: "ab!" shows as
// "!ab" does left to right, across the top and down the side.
TEST_F(TabControlTest, ARightToLeftStripReadsItsCaptionsFromTheRight) {
    // Builds a one-tab strip in the given reading mode and keeps its screen pixels. The control is
    // deleted before the next one is built.
    auto shown = [&](TBiDiMode mode, const char* caption, TTeTabPosition position) {
        TTeTabControl* tabs = MakeTabs(0, position);
        tabs->SetBiDiMode(mode);
        tabs->Tabs()->Add(caption);
        const std::vector<uint32_t> pixels = Shown(tabs);
        delete tabs;
        return pixels;
    };
    for (const TTeTabPosition position : {kttpTop, kttpLeft}) {
        EXPECT_EQ(shown(bdRightToLeft, "ab!", position), shown(bdLeftToRight, "!ab", position)) << position;
        // The right-to-left strip must also differ from the same caption read left to right, so
        // the check is not passed by a mirror-free drawing.
        EXPECT_NE(shown(bdRightToLeft, "ab!", position), shown(bdLeftToRight, "ab!", position)) << position;
    }
}

TEST_F(TabControlTest, TheThemeDrawsFirstMiddleAndLastTabsInTheirStates) {
    TTabTheme* theme = UseTabTheme();
    // Tab 1 is selected and the mouse rests on tab 2. Each tab's class comes from its place in the
    // strip and its state from selection or hover.
    TTeTabControl* tabs = MakeTabs(4);
    tabs->SetTabIndex(1);
    const TRect hot = tabs->GetTabRect(2);
    MoveTo(tabs, {hot.left + 5, hot.top + 5});
    Repaint(theme, tabs);
    const auto items = theme->Of("TabDrawItem");
    ASSERT_EQ(items.size(), 4u);
    // Unselected tabs first, the selected one last, over the frame.
    const std::vector<std::pair<int, int>> expected = {{ktisTopFirst, ktidsNormal},
                                                       {ktisTopMiddle, ktidsHot},
                                                       {ktisTopLast, ktidsNormal},
                                                       {ktisTopMiddle, ktidsActive}};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].itemClass, expected[i].first) << i;
        EXPECT_EQ(items[i].state, expected[i].second) << i;
    }
    // The selected tab's face covers its own rectangle.
    EXPECT_EQ(items[3].rect, tabs->GetTabRect(1));
    EXPECT_EQ(theme->Of("TabDrawText").size(), 4u);
    // The frame is drawn once, over the frame rectangle.
    EXPECT_EQ(theme->Of("TabDraw").size(), 1u);
    EXPECT_EQ(theme->Of("TabDraw")[0].rect, tabs->GetFrameRect());
}

TEST_F(TabControlTest, ATabNarrowerThanNinePixelsHasAFaceButNoText) {
    TTabTheme* theme = UseTabTheme();
    TTeTabControl* tabs = MakeTabs(2);
    // At 8 pixels wide both faces are still drawn, but no caption is.
    tabs->SetTabWidth(8);
    Repaint(theme, tabs);
    EXPECT_EQ(theme->Of("TabDrawItem").size(), 2u);
    EXPECT_TRUE(theme->Of("TabDrawText").empty());
}

TEST_F(TabControlTest, TheScrollButtonsAreDrawnInTheirStates) {
    TTabTheme* theme = UseTabTheme();
    TTeTabControl* tabs = MakeTabs(10);
    const TRect right = tabs->GetRightBtnRect();
    // The mouse rests on the right button only. The left button is drawn first, in the normal
    // state; the right one is drawn hot.
    MoveTo(tabs, {right.left + 3, right.top + 3});
    Repaint(theme, tabs);
    const auto buttons = theme->Of("TabDrawButton");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].itemClass, ktbcLeft);
    EXPECT_EQ(buttons[0].state, ktbdsNormal);
    EXPECT_EQ(buttons[1].itemClass, ktbcRight);
    EXPECT_EQ(buttons[1].state, ktbdsHot);
}

TEST_F(TabControlTest, TheClassicOutlineIsLitFromTheTopLeft) {
    TTeTabControl* tabs = MakeTabs(3);
    tabs->SetTabIndex(0);
    const TRect r = tabs->GetTabRect(1);
    // These are the unselected tab 1's edges. Top and left are highlighted, including the inner
    // corner pixel. The outer right column is dark shadow, with plain shadow just inside it, and
    // the face shows in the middle near the bottom.
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const struct {
        int x, y;
        TColor color;
    } pixels[] = {
        {L + 5, T, clBtnHighlight},      {L, T + 5, clBtnHighlight},  {L + 1, T + 1, clBtnHighlight},
        {R - 1, T + 5, cl3DDkShadow},    {R - 2, T + 5, clBtnShadow}, {R - 2, T + 1, cl3DDkShadow},
        {(L + R) / 2, B - 3, clBtnFace},
    };
    // Each pixel is compared with the system colour as the screen holds it.
    for (const auto& p : pixels) EXPECT_EQ(ShownAt(tabs, p.x, p.y), Rgb(p.color)) << p.x << "," << p.y;
}

}  // namespace
}  // namespace tarvel
