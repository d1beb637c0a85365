// The skinned notebook: its see-through pages, a new page showing, the
// shown page following the page list, and the mouse passing through pages.

#include <gtest/gtest.h>

#include <vector>

#include "ExtBarsFixture.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/StdCtrls_Edit.h"
#include "platform/classlib/testing/TestDesigner.h"
#include "skin/extctrls/te_extctrls_notebook.h"

namespace tarvel {
namespace {

class TeNotebookTest : public testing::ExtBarsTest {
protected:
    // Which page indexes are visible.
    static std::vector<int> Visible(TTeNotebook* nb) {
        std::vector<int> out;
        for (int i = 0; i < nb->PageCount(); ++i)
            if (nb->Page(i)->Visible()) out.push_back(i);
        return out;
    }
};

TEST_F(TeNotebookTest, ANewNotebookShowsOneSeeThroughDefaultPage) {
    auto* nb = Make<TTeNotebook>(10, 10);
    ASSERT_EQ(nb->PageCount(), 1);
    EXPECT_EQ(nb->ActivePage(), "Default");
    EXPECT_EQ(nb->PageIndex(), 0);
    EXPECT_NE(nb->ActivePageControl(), nullptr);
    EXPECT_EQ(Visible(nb), std::vector<int>{0});
    EXPECT_EQ(nb->Width(), 150);
    EXPECT_FALSE(nb->TabStop());
    // The page shows the form behind the notebook, not the notebook's colour.
    form_->SetColor(clRed);
    nb->SetParentColor(false);
    nb->SetColor(clBlue);
    nb->ActivePageControl()->Invalidate();
    EXPECT_EQ(ShownAt(nb, 40, 40), ShownAt(form_, 5, 5));
}

TEST_F(TeNotebookTest, BeingDesignedEveryPageAddedOrDeletedTellsTheDesigner) {
    auto* nb = Make<TTeNotebook>(10, 10);
    TTestDesigner designer;
    form_->SetDesigner(&designer);
    nb->Pages()->Add("Cells");
    nb->Pages()->Delete(1);
    EXPECT_EQ(designer.modified, 0) << "at run time nobody is told";
    nb->SetDesigning(true);
    nb->Pages()->Add("Log");
    nb->Pages()->Insert(0, "First");
    nb->Pages()->Delete(1);
    nb->Pages()->Move(0, 1);
    EXPECT_EQ(designer.modified, 3);
    form_->SetDesigner(nullptr);
}

TEST_F(TeNotebookTest, TheShownPageFollowsEveryChangeOfThePageList) {
    auto* nb = Make<TTeNotebook>(10, 10);
    int changes = 0;
    nb->OnPageChanged = [&](TObject*) { ++changes; };
    enum Op { kAdd, kDelete, kMove, kSetIndex, kSetName };
    struct Case {
        Op op;
        int a, b;
        const char* name;
        const char* shown;
        std::vector<int> visible;
    };
    const Case cases[] = {
        {kAdd, 0, 0, "Cells", "Cells", {1}},  // a new page shows
        {kAdd, 0, 0, "Log", "Log", {2}},
        {kSetName, 0, 0, "Nowhere", "Log", {2}},  // an unknown name does nothing
        {kSetName, 0, 0, "Default", "Default", {0}},
        {kDelete, 0, 0, "", "Cells", {0}},    // the shown page went: the next one shows
        {kMove, 0, 1, "", "Cells", {1}},      // the shown page moves with its place
        {kSetIndex, 7, 0, "", "Cells", {1}},  // out of range: ignored
        {kDelete, 1, 0, "", "Log", {0}},
        {kDelete, 0, 0, "", "", {}},          // no page left
        {kAdd, 0, 0, "Again", "Again", {0}},  // a page added after that shows
    };
    for (const Case& c : cases) {
        switch (c.op) {
            case kAdd: nb->Pages()->Add(c.name); break;
            case kDelete: nb->Pages()->Delete(c.a); break;
            case kMove: nb->Pages()->Move(c.a, c.b); break;
            case kSetIndex: nb->SetPageIndex(c.a); break;
            case kSetName: nb->SetActivePage(c.name); break;
        }
        ui_.RunUntilIdle();
        EXPECT_EQ(nb->ActivePage(), c.shown) << c.name << c.op;
        EXPECT_EQ(Visible(nb), c.visible) << c.name << c.op;
    }
    EXPECT_GT(changes, 0);
}

TEST_F(TeNotebookTest, MovingAPageExchangesItWithTheOneAtTheOtherPlace) {
    const struct {
        int from, to;
        const char* order;
    } cases[] = {
        {0, 2, "C,B,A"},
        {2, 0, "C,B,A"},
        {0, 1, "B,A,C"},
        {1, 1, "A,B,C"},
    };
    for (const auto& c : cases) {
        auto* nb = Make<TTeNotebook>(10, 10);
        nb->Pages()->SetText("A\nB\nC\n");
        nb->SetPageIndex(1);
        TPage* shown = nb->Page(1);
        nb->Pages()->Move(c.from, c.to);
        EXPECT_EQ(nb->Pages()->CommaText(), c.order) << c.from << "->" << c.to;
        EXPECT_EQ(nb->Page(nb->PageIndex()), shown) << c.from << "->" << c.to;
        delete nb;
    }
}

TEST_F(TeNotebookTest, TheFocusOnAPageThatHidesGoesToTheFirstControlOfTheNewPage) {
    auto* nb = Make<TTeNotebook>(10, 10);
    nb->Pages()->SetText("One\nTwo\n");
    auto edit = [&](TWinControl* parent, int top) {
        auto* e = new TEdit(form_);
        e->SetParent(parent);
        e->SetBounds(5, top, 80, 21);
        return e;
    };
    TEdit* onOne = edit(nb->Page(0), 5);
    edit(nb->Page(1), 5);  // above, but later in the tab order
    TEdit* first = edit(nb->Page(1), 40);
    first->SetTabOrder(0);
    TEdit* outside = edit(form_, 200);
    ui_.RunUntilIdle();
    const struct {
        const char* what;
        TEdit* focused;
        TWinControl* after;
    } cases[] = {
        {"on the old page", onOne, first},
        {"beside the notebook", outside, outside},
    };
    for (const auto& c : cases) {
        nb->SetPageIndex(0);
        c.focused->SetFocus();
        ui_.RunUntilIdle();
        ASSERT_TRUE(c.focused->Focused()) << c.what;
        nb->SetPageIndex(1);
        ui_.RunUntilIdle();
        EXPECT_EQ(ui_.FocusedControl(), c.after) << c.what;
        EXPECT_EQ(form_->ActiveControl(), c.after) << c.what;
    }
}

// The page of a form being designed shows its bounds as a dashed line over
// what lies behind the notebook; a running form shows no line. The form is
// coloured, unlike a new brush, so that a filled outline shows.
TEST_F(TeNotebookTest, AtDesignTimeAPageDrawsADashedOutline) {
    const TColor teal = TColor(0x809020);
    form_->SetColor(teal);
    auto* nb = Make<TTeNotebook>(10, 10);
    const uint32_t formColour = ColorToRGB(teal) & 0xFFFFFF;
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        nb->SetDesigning(designing);
        TBitmap drawn(150, 150);
        FillRect(*drawn.Canvas(), TRect{0, 0, 150, 150}, clRed);
        nb->ActivePageControl()->PaintTo(*drawn.Canvas(), 0, 0);
        auto at = [&](int x, int y) { return ColorToRGB(drawn.Canvas()->Pixels(x, y)) & 0xFFFFFF; };
        // Two periods of 18 on and 6 off along the middle of each side.
        int top = 0, right = 0, bottom = 0, other = 0;
        for (int i = 50; i < 98; ++i) {
            top += at(i, 0) == 0;
            right += at(149, i) == 0;
            bottom += at(i, 149) == 0;
            other += at(i, 0) != 0 && at(i, 0) != formColour;
        }
        EXPECT_EQ(at(75, 75), formColour) << "the inside shows the form";
        EXPECT_EQ(other, 0) << "the gaps show what lies beneath";
        const int dashes = designing ? 36 : 0;
        EXPECT_EQ(top, dashes);
        EXPECT_EQ(right, dashes);
        EXPECT_EQ(bottom, dashes);
    }
}

TEST_F(TeNotebookTest, TheMousePassesThroughAPageButNotThroughItsControls) {
    auto* nb = Make<TTeNotebook>(10, 10);
    std::vector<std::string> hits;
    nb->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { hits.push_back("notebook"); };
    auto* panel = new TPanel(form_);
    panel->SetParent(nb->ActivePageControl());
    panel->SetBounds(0, 0, 50, 50);
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { hits.push_back("panel"); };
    ui_.RunUntilIdle();
    Down(nb, {100, 100});
    Up(nb, {100, 100});
    Down(nb, {20, 20});
    Up(nb, {20, 20});
    EXPECT_EQ(hits, (std::vector<std::string>{"notebook", "panel"}));
}

}  // namespace
}  // namespace tarvel
