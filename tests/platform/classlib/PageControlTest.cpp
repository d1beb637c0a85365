// Page and tab controls: tabs by mouse and keys, the changing veto, hidden
// tabs, scroll arrows for tabs that do not fit, tab positions.

#include "platform/classlib/ComCtrls_Tabs.h"

#include <functional>

#include "ControlFixture.h"

namespace tarvel {
namespace {

class PageControlTest : public ControlFixture {
protected:
    // Five sheets owned by form are attached in order, so sheets[i] starts at tab index i.
    // OnChanging logs the page being left and refuses the change while lockPage is set; OnChange
    // logs the new page.
    PageControlTest() {
        pages = Add<TPageControl>("Pages", Bounds(10, 10, 400, 250));
        for (const char* caption : {"Run state", "Parameters", "Records", "History", "Alarms"}) {
            auto* sheet = new TTabSheet(form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
        pages->OnChanging = [this](TObject*, bool& allow) {
            // ActivePage is still the old page while OnChanging runs.
            events.push_back("changing " + pages->ActivePage()->Caption());
            allow = !lockPage;
        };
        pages->OnChange = [this](TObject*) { events.push_back("change " + pages->ActivePage()->Caption()); };
    }
    // Returns the captions of the sheets whose Visible is true; the tests expect just one, the
    // active page.
    std::vector<String> Shown() {
        std::vector<String> out;
        for (TTabSheet* s : sheets)
            if (s->Visible()) out.push_back(s->Caption());
        return out;
    }
    TPageControl* pages;
    std::vector<TTabSheet*> sheets;
    std::vector<String> events;
    bool lockPage = false;
};

TEST_F(PageControlTest, ClickingATabShowsItsSheetAfterAskingFirst) {
    ShowForm();
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_EQ(Shown(), std::vector<String>{"Run state"});
    // A mouse pick first logs "changing Run state", then "change Records".
    ui.PickItem(pages, "Records");
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    EXPECT_EQ(Shown(), std::vector<String>{"Records"});
    EXPECT_TRUE(sheets[2]->Showing());
    const TRect d = pages->DisplayRect();
    EXPECT_EQ(sheets[2]->BoundsRect(), d);
    // With the lock on, OnChanging still runs but refuses the change, which logs "changing
    // Records" and leaves Records active with no change event.
    lockPage = true;
    ui.PickItem(pages, "History");
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    lockPage = false;
    // Code changes the page without events.
    pages->SetActivePage(sheets[4]);
    EXPECT_EQ(pages->TabIndex(), 4);
    EXPECT_EQ(events, (std::vector<String>{"changing Run state", "change Records", "changing Records"}));
}

TEST_F(PageControlTest, HiddenTabsLeaveTheRowAndTheActivePageMovesOn) {
    ShowForm();
    pages->SetActivePage(sheets[1]);
    // Steps run in order on the state left by the previous step. Hiding the active Parameters
    // moves to the next visible tab, Records. Hiding Records moves on to History. Tabs shown again
    // return to their original places.
    struct Step {
        int sheet;
        bool visible;
        std::vector<String> tabs;
        const char* active;
    } steps[] = {
        {1, false, {"Run state", "Records", "History", "Alarms"}, "Records"},
        {0, false, {"Records", "History", "Alarms"}, "Records"},
        {2, false, {"History", "Alarms"}, "History"},
        {0, true, {"Run state", "History", "Alarms"}, "History"},
        {1, true, {"Run state", "Parameters", "History", "Alarms"}, "History"},
    };
    for (const Step& s : steps) {
        sheets[static_cast<size_t>(s.sheet)]->SetTabVisible(s.visible);
        EXPECT_EQ(ui.Items(pages), s.tabs) << s.sheet;
        EXPECT_EQ(pages->ActivePage()->Caption(), s.active) << s.sheet;
        EXPECT_EQ(Shown(), std::vector<String>{s.active});
    }
    // The visible tabs end as Run state, Parameters, History, Alarms, so History (sheets[3]) sits
    // at tab index 2, and the hidden sheets[2] has index -1.
    EXPECT_EQ(pages->TabIndex(), 2);
    EXPECT_EQ(sheets[3]->TabIndex(), 2);
    EXPECT_EQ(sheets[2]->TabIndex(), -1);
    // A hidden sheet cannot be made active.
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(pages->ActivePage(), sheets[3]);
    // Neither hiding tabs nor SetActivePage from code fires OnChanging or OnChange.
    EXPECT_TRUE(events.empty());
}

// A sheet hears OnShow when it starts showing and OnHide when it stops:
// when the page changes, and when its page control or the form is hidden or
// shown; a sheet that is not the active page hears nothing of the latter.
TEST_F(PageControlTest, ASheetHearsOnShowAndOnHideAlsoWhenItsControlOrFormIsHiddenOrShown) {
    for (TTabSheet* s : sheets) {
        s->OnShow = [this, s](TObject*) { events.push_back("show " + s->Caption()); };
        s->OnHide = [this, s](TObject*) { events.push_back("hide " + s->Caption()); };
    }
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<String> heard;
    };
    // Each step builds on the state left by the one before, and events are cleared first, so heard
    // lists only what that step caused.
    const Step steps[] = {
        {"the form shows", [&] { ShowForm(); }, {"show Run state"}},
        {"another page", [&] { pages->SetActivePage(sheets[2]); }, {"hide Run state", "show Records"}},
        {"the control hides", [&] { pages->SetVisible(false); }, {"hide Records"}},
        {"the control shows", [&] { pages->SetVisible(true); }, {"show Records"}},
        {"the form hides", [&] { form->SetVisible(false); }, {"hide Records"}},
        {"the form shows again", [&] { form->Show(); }, {"show Records"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        events.clear();
        s.act();
        ui.RunUntilIdle();
        EXPECT_EQ(events, s.heard);
    }
    // The handlers capture this, so clearing them keeps them from running during teardown.
    for (TTabSheet* s : sheets) s->OnShow = s->OnHide = nullptr;
}

TEST_F(PageControlTest, KeysMoveThroughTheTabs) {
    ShowForm();
    ui.Click(pages);
    // Right moves from tab 0 to 1, Ctrl+Tab from 1 to 2, Ctrl+Shift+Tab from 2 back to 1, and Left
    // from 1 to 0.
    ui.PressKey(VK_RIGHT);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    ui.PressKey(VK_TAB, {ssCtrl});
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    ui.PressKey(VK_TAB, {ssCtrl, ssShift});
    ui.PressKey(VK_LEFT);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
}

TEST_F(PageControlTest, TabsThatDoNotFitScrollWithTheArrows) {
    // At 200 pixels the five tabs do not fit on one line, so the scroll arrows show.
    pages->SetWidth(200);
    ShowForm();
    TUpDown* arrows = pages->ScrollArrows();
    ASSERT_TRUE(arrows->Showing());
    EXPECT_EQ(FindWindowEx(pages->Handle(), nullptr, kUpDownClassName), arrows->Handle());
    // A tab scrolled out of sight has an empty TabRect.
    EXPECT_TRUE(pages->TabRect(4).IsEmpty());
    const int firstLeft = pages->TabRect(0).left;
    // A click 4 pixels from the right edge hits the right arrow, which scrolls one tab, so tab 1
    // takes tab 0's old left edge.
    ui.ClickAt(arrows, TPoint{arrows->Width() - 4, arrows->Height() / 2});
    EXPECT_EQ(pages->FirstVisibleTab(), 1);
    EXPECT_TRUE(pages->TabRect(0).IsEmpty());
    EXPECT_EQ(pages->TabRect(1).left, firstLeft);
    // Picking a tab out of sight scrolls it in first.
    ui.PickItem(pages, "Alarms");
    EXPECT_EQ(pages->ActivePage(), sheets[4]);
    EXPECT_FALSE(pages->TabRect(4).IsEmpty());
    // The left arrow scrolls back; the test only checks that the first visible tab moved below 4.
    ui.ClickAt(arrows, TPoint{3, arrows->Height() / 2});
    EXPECT_LT(pages->FirstVisibleTab(), 4);
    // On several lines everything fits and the arrows go.
    pages->SetMultiLine(true);
    EXPECT_FALSE(arrows->Visible());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(pages->TabRect(i).IsEmpty()) << i;
    EXPECT_GT(pages->TabRect(4).top, pages->TabRect(0).top);
}

TEST_F(PageControlTest, TabControlPositionsAndHitTesting) {
    auto* tabs = Add<TTabControl>("Tabs", Bounds(10, 270, 300, 80));
    tabs->Tabs()->Add("One");
    tabs->Tabs()->Add("Two");
    int changes = 0;
    tabs->OnChange = [&](TObject*) { ++changes; };
    for (TTabPosition p : {tpTop, tpBottom, tpLeft, tpRight}) {
        tabs->SetTabPosition(p);
        const TRect two = tabs->TabRect(1);
        const TRect d = tabs->DisplayRect();
        // For each position, a point 2 pixels inside tab "Two"'s top-left corner must hit-test to
        // index 1, and the tab must lie outside the display area.
        EXPECT_EQ(tabs->IndexOfTabAt(two.left + 2, two.top + 2), 1) << p;
        EXPECT_TRUE(Intersect(two, d).IsEmpty()) << p;
    }
    // Changing the tab position leaves the tab index alone.
    EXPECT_EQ(tabs->TabIndex(), 0);
    ShowForm();
    ui.PickItem(tabs, "Two");
    EXPECT_EQ(tabs->TabIndex(), 1);
    tabs->SetTabIndex(0);
    // SetTabIndex from code fires no OnChange, so only the mouse pick counts.
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace tarvel
