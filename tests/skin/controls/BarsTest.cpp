// The outlook bar's pages and buttons and the button bar's squares and
// scroll buttons.

#include "skin/controls/te_controls_bars.h"

#include <gtest/gtest.h>

#include "RecordingThemeFixture.h"
#include "platform/classlib/testing/TestDesigner.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;

// Fixture for the bars; controls are made on the shared form and laid out by running the UI loop.
class TeBarsTest : public SkinControlsTest {
protected:
    // Builds a button bar of the given size holding `items` speed buttons.
    TTeButtonBar* MakeButtonBar(int width, int height, int items) {
        auto* bar = Make<TTeButtonBar>(10, 10);
        bar->SetBounds(10, 10, width, height);
        for (int i = 0; i < items; ++i) {
            auto* item = new TTeSpeedButton(form_);
            item->SetParent(bar);
            // SetTop only sets the order before layout; the bar then places the items itself.
            item->SetTop(i);  // the order they stand in
        }
        // Layout happens only once the queued UI work has run, so sizes are read after this.
        ui_.RunUntilIdle();
        return bar;
    }
    // Items of the bar in the order laid out.
    std::vector<TControl*> Items(TTeButtonBar* bar) {
        std::vector<TControl*> out;
        for (int i = 0; i < bar->ControlCount(); ++i)
            if (!bar->Controls(i)->Is<TTeButtonBarScroll>()) out.push_back(bar->Controls(i));
        // Sorting by Left gives the horizontal order.
        std::sort(out.begin(), out.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
        return out;
    }
};

TEST_F(TeBarsTest, AHorizontalButtonBarScrollsOnlyWhenItsItemsOverflowAndClampsTheOffset) {
    TTeButtonBar* fits = MakeButtonBar(200, 30, 10);
    EXPECT_EQ(fits->ItemSize(), 20);
    EXPECT_FALSE(fits->ForwardButton()->Visible());
    EXPECT_FALSE(fits->BackButton()->Visible());
    const auto fitItems = Items(fits);
    // Items step by the item size from an inset of 5: the tenth sits at 5 + 9 × 20 = 185.
    EXPECT_EQ(fitItems.front()->BoundsRect(), (TRect{5, 5, 25, 25}));
    EXPECT_EQ(fitItems.back()->BoundsRect(), (TRect{185, 5, 205, 25}));

    // One more item than the bar above makes it overflow.
    TTeButtonBar* bar = MakeButtonBar(200, 30, 11);
    EXPECT_TRUE(bar->ForwardButton()->Visible());
    EXPECT_TRUE(bar->BackButton()->Visible());
    // Scroll buttons are 16 × 16, back at the left edge and forward at the right.
    EXPECT_EQ(bar->ForwardButton()->BoundsRect(), (TRect{184, 0, 200, 16}));
    EXPECT_EQ(bar->BackButton()->BoundsRect(), (TRect{0, 0, 16, 16}));
    EXPECT_EQ(bar->BackButton()->GetCaption(), kSpeedCaptionLeft);
    EXPECT_EQ(bar->ForwardButton()->GetCaption(), kSpeedCaptionRight);
    // Each forward click moves by the item size, 20, until the offset reaches its upper limit of
    // 30, where a further click leaves it.
    const int offsets[] = {20, 30, 30};
    for (int expected : offsets) {
        bar->ForwardButton()->Click();
        ui_.RunUntilIdle();
        EXPECT_EQ(bar->ScrollOffset(), expected);
        // The first item shifts left by the offset, e.g. to −15 after the first click.
        EXPECT_EQ(Items(bar).front()->Left(), 5 - expected);
    }
    // Back moves down by 20 from the clamped 30, giving 10.
    bar->BackButton()->Click();
    ui_.RunUntilIdle();
    EXPECT_EQ(bar->ScrollOffset(), 10);
}

TEST_F(TeBarsTest, ATallButtonBarScrollsUpAndDownFromItsRightEdge) {
    // Six items of 20 need more than 100 pixels, so this bar scrolls.
    TTeButtonBar* bar = MakeButtonBar(30, 100, 6);
    EXPECT_EQ(bar->ItemSize(), 20);
    EXPECT_TRUE(bar->ForwardButton()->Visible());
    EXPECT_EQ(bar->BackButton()->GetCaption(), kSpeedCaptionUp);
    EXPECT_EQ(bar->ForwardButton()->GetCaption(), kSpeedCaptionDown);
    // On a tall bar, the scroll buttons stack in the top and bottom corners of the right edge.
    EXPECT_EQ(bar->BackButton()->BoundsRect(), (TRect{14, 0, 30, 16}));
    EXPECT_EQ(bar->ForwardButton()->BoundsRect(), (TRect{14, 84, 30, 100}));
}

class TeOutlookBarTest : public TeBarsTest {
protected:
    // The page added last becomes active; each button is 23 high.
    void SetUp() override {
        TeBarsTest::SetUp();
        bar_ = Make<TTeOutlookBar>(10, 10);
        bar_->SetBounds(10, 10, 120, 200);
        for (int i = 0; i < 3; ++i) pages_.push_back(bar_->AddPanel());
        ui_.RunUntilIdle();
    }
    TTeOutlookBarButton* ButtonOf(int i) { return pages_[i]->Button(); }
    TTeOutlookBar* bar_ = nullptr;
    std::vector<TTeOutlookBarPanel*> pages_;
};

TEST_F(TeOutlookBarTest, ANewPageOpensAtOnceAndAClickOpensAnotherUnderItsButton) {
    EXPECT_EQ(bar_->ActiveBar(), pages_[2]);
    EXPECT_NE(ButtonOf(0)->Name(), ButtonOf(1)->Name());
    EXPECT_NE(pages_[0]->Name(), pages_[1]->Name());
    // The last page: its button is third, the page fills the rest.
    EXPECT_EQ(ButtonOf(2)->BoundsRect(), (TRect{0, 46, 120, 69}));
    // Two buttons of 23 above it put the open page's top at 69.
    EXPECT_EQ(pages_[2]->BoundsRect(), (TRect{0, 69, 120, 200}));

    Down(ButtonOf(0), {5, 5});
    Up(ButtonOf(0), {5, 5});
    EXPECT_EQ(bar_->ActiveBar(), pages_[0]);
    // The open page sits under its own button and takes 200 − 2 × 23 = 154 as its bottom. The
    // buttons after it are pushed to the bottom.
    EXPECT_EQ(ButtonOf(0)->BoundsRect(), (TRect{0, 0, 120, 23}));
    EXPECT_EQ(pages_[0]->BoundsRect(), (TRect{0, 23, 120, 154}));
    EXPECT_TRUE(pages_[0]->Visible());
    EXPECT_FALSE(pages_[2]->Visible());
    EXPECT_EQ(ButtonOf(1)->BoundsRect(), (TRect{0, 154, 120, 177}));
    EXPECT_EQ(ButtonOf(2)->BoundsRect(), (TRect{0, 177, 120, 200}));
}

TEST_F(TeOutlookBarTest, AClickOnAButtonInTheFormDesignerSwitchesThePageAndTheDesignerKeepsTheMouse) {
    TTestDesigner designer;
    Form()->SetDesigning(true);
    Form()->SetDesigner(&designer);
    // Even in design mode, a left click on a button still switches the page.
    Down(ButtonOf(0), {5, 5});
    Up(ButtonOf(0), {5, 5});
    EXPECT_EQ(bar_->ActiveBar(), pages_[0]);
    // The designer is still told of exactly one press, coming from that button.
    EXPECT_EQ(designer.PressesFrom(ButtonOf(0)), 1);
    // The right button leaves the page as it is.
    Ui().Backend().MouseDown(ButtonOf(1)->ClientToScreen(TPoint{5, 5}), MouseButton::Right);
    Ui().Backend().MouseUp(ButtonOf(1)->ClientToScreen(TPoint{5, 5}), MouseButton::Right);
    Ui().RunUntilIdle();
    EXPECT_EQ(bar_->ActiveBar(), pages_[0]);
    // Restores the form so later tests run outside design mode.
    Form()->SetDesigner(nullptr);
    Form()->SetDesigning(false);
}

TEST_F(TeOutlookBarTest, APageOfAnotherBarIsRefusedAndRemovingTheOpenPageStacksTheButtons) {
    auto* other = Make<TTeOutlookBar>(200, 10);
    TTeOutlookBarPanel* foreign = other->AddPanel();
    // A page owned by another bar leaves the active page unchanged.
    bar_->SetActiveBar(foreign);
    EXPECT_EQ(bar_->ActiveBar(), pages_[2]);

    delete pages_[2];
    ui_.RunUntilIdle();
    // Removing the open page leaves none open rather than picking another.
    EXPECT_EQ(bar_->ActiveBar(), nullptr);
    bar_->Realign();
    std::vector<TRect> buttons;
    for (int i = 0; i < bar_->ControlCount(); ++i)
        if (bar_->Controls(i)->Is<TTeOutlookBarButton>()) buttons.push_back(bar_->Controls(i)->BoundsRect());
    std::sort(buttons.begin(), buttons.end(), [](const TRect& a, const TRect& b) { return a.top < b.top; });
    // Only bar_'s children are counted. Three buttons remain, each 23 high, stacked from the top.
    ASSERT_EQ(buttons.size(), 3u);
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i], (TRect{0, 23 * static_cast<int>(i), 120, 23 * static_cast<int>(i) + 23}));
}

// Read from form data, a bar takes its buttons' clicks for itself and links
// each page's button back to its page.
TEST_F(TeBarsTest, ALoadedOutlookBarReplacesItsButtonsClickHandlers) {
    TTeOutlookBar* bar = nullptr;
    TTeOutlookBarButton* buttons[2] = {};
    TTeOutlookBarPanel* pages[2] = {};
    int ownClicks = 0;
    {
        // Controls made inside the scope behave as if read from form data until Finish.
        TLoadingScope loading(form_);
        bar = new TTeOutlookBar(form_);
        bar->SetParent(form_);
        bar->SetBounds(10, 10, 120, 200);
        for (int i = 0; i < 2; ++i) {
            buttons[i] = new TTeOutlookBarButton(form_);
            buttons[i]->SetParent(bar);
            // Even tops for buttons and odd tops for pages interleave them in load order.
            buttons[i]->SetTop(2 * i);
            // This handler should never run once loading has finished.
            buttons[i]->OnClick = [&ownClicks](TObject*) { ++ownClicks; };
            pages[i] = new TTeOutlookBarPanel(form_);
            pages[i]->SetParent(bar);
            pages[i]->SetTop(2 * i + 1);
            pages[i]->SetButton(buttons[i]);
        }
        loading.Finish();
    }
    ui_.RunUntilIdle();
    // Clicks go to button 1 first and then button 0, so the page switches both ways.
    for (int i : {1, 0}) {
        EXPECT_EQ(buttons[i]->Page(), pages[i]);
        Down(buttons[i], {5, 5});
        Up(buttons[i], {5, 5});
        EXPECT_EQ(bar->ActiveBar(), pages[i]);
    }
    EXPECT_EQ(ownClicks, 0);
}

}  // namespace
}  // namespace tarvel
