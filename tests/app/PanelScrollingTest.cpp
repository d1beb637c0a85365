// The main panel's two scroll bars move the content panels of every tab
// sheet together, five pixels a step.

#include <vector>

#include "tests/app/MainWindowFixture.h"

namespace tarvel::testing {
namespace {

class PanelScrollingTest : public MainWindowTest {
protected:
    // The left edges of the twelve panels, or their tops.
    std::vector<int> Edges(bool tops) const {
        std::vector<int> v;
        for (TTeGroupBox* panel : form_->ScrolledPanels) v.push_back(tops ? panel->Top() : panel->Left());
        return v;
    }
    static std::vector<int> All(int value) { return std::vector<int>(12, value); }
};

TEST_F(PanelScrollingTest, EachBarMovesEveryPanelFivePixelsAStepAndBackToTheEdgeAtZero) {
    TMainForm* form = Start();
    // Panels the window placed off the edge come back to it at position 0.
    form->ScrolledPanels[9]->SetLeft(56);
    form->ScrolledPanels[5]->SetTop(3);
    const struct {
        const char* name;
        TTeScrollBar* bar;
        bool tops;
    } bars[] = {{"horizontal", form->TeScrollBar1, false}, {"vertical", form->TeScrollBar2, true}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.bar->Min(), 0);
        EXPECT_EQ(b.bar->Max(), 100);
        for (const auto& [position, edge] : {std::pair{10, -50}, std::pair{100, -500}, std::pair{0, 0}}) {
            b.bar->SetPosition(position);
            EXPECT_EQ(Edges(b.tops), All(edge)) << "position " << position;
        }
    }
}

// The panel's two bars draw without the window's skin, in the system's plain
// look; the chart's zoom bar draws with it.
TEST_F(PanelScrollingTest, ThePanelBarsHaveNoThemeLinkTheChartBarHasTheWindows) {
    TMainForm* form = Start();
    EXPECT_EQ(form->TeScrollBar1->ThemeLink(), nullptr);
    EXPECT_EQ(form->TeScrollBar2->ThemeLink(), nullptr);
    EXPECT_EQ(form->DBScrollBar->ThemeLink(), form->TeThemeLink1);
    EXPECT_EQ(form->DBScrollBar->Position(), 50);
}

TEST_F(PanelScrollingTest, OneClickOnTheArrowScrollsOneStep) {
    TMainForm* form = Start();
    // Too small for its pages, so the bars are there.
    form->SetBounds(0, 0, 700, 500);
    form->PC_All->SetActivePage(form->TS_TSBS);
    ASSERT_TRUE(form->TeScrollBar1->Visible());
    const TRect arrow = form->TeScrollBar1->GetRightBottomBtnRect();
    ui_.ClickAt(form->TeScrollBar1, TPoint{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2});
    EXPECT_EQ(form->TeScrollBar1->Position(), 1);
    EXPECT_EQ(Edges(false), All(-5));
    EXPECT_EQ(Edges(true), All(0));
}

// Each bar is there only while the page in front has a panel that does not
// fit that way; a bar that goes takes the panels back to their start.
TEST_F(PanelScrollingTest, ABarShowsOnlyWhileThePageInFrontDoesNotFitThatWay) {
    TMainForm* form = Start();
    form->PC_All->SetActivePage(form->TS_TSBS);
    const TRect normal = form->BoundsRect();
    const int chromeWidth = form->Width() - form->TS_TSBS->ClientWidth();
    const int chromeHeight = form->Height() - form->TS_TSBS->ClientHeight();
    const struct {
        int width, height;
        bool across, down;
    } cases[] = {
        {1000 + chromeWidth, 600 + chromeHeight, false, false},
        {999 + chromeWidth, 600 + chromeHeight + 17, true, false},
        {1000 + chromeWidth + 17, 599 + chromeHeight, false, true},
        // One bar takes the room the other way needs.
        {999 + chromeWidth, 600 + chromeHeight, true, true},
        {700, 500, true, true},
    };
    for (const auto& c : cases) {
        form->SetBounds(0, 0, c.width, c.height);
        EXPECT_EQ(form->TeScrollBar1->Visible(), c.across) << c.width << "x" << c.height;
        EXPECT_EQ(form->TeScrollBar2->Visible(), c.down) << c.width << "x" << c.height;
    }
    form->TeScrollBar1->SetPosition(10);
    form->TeScrollBar2->SetPosition(10);
    // A page without a scrolled panel has nothing for them to move.
    form->PC_All->SetActivePage(form->TeTabSheet1);
    EXPECT_FALSE(form->TeScrollBar1->Visible());
    EXPECT_FALSE(form->TeScrollBar2->Visible());
    EXPECT_EQ(Edges(false), All(0));
    EXPECT_EQ(Edges(true), All(0));
    form->SetBoundsRect(normal);
}

}  // namespace
}  // namespace tarvel::testing
