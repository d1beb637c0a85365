// Scaling a tree of controls by a ratio, and the screen's pixels per inch.

#include <gtest/gtest.h>

#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/StdCtrls.h"
#include "tests/platform/classlib/ControlFixture.h"

namespace tarvel {
namespace {

class ScaleTest : public ControlFixture {};

TEST_F(ScaleTest, AControlScalesItsSizeItsChildrenAndItsOwnFont) {
    const struct {
        int m, d;
        TRect panel;                 // its top-left stays, its size scales
        TRect inner, label, button;  // the children's edges scale
        int panelFont, buttonFont;   // halves rounded away from zero
    } cases[] = {
        {96, 96, Bounds(10, 20, 200, 100), Bounds(5, 6, 101, 41), Bounds(3, 4, 60, 13), Bounds(7, 50, 75, 21),
         -11, -13},
        {120, 96, Bounds(10, 20, 250, 125), Bounds(6, 8, 127, 51), Bounds(4, 5, 75, 16),
         Bounds(9, 63, 94, 26), -14, -16},
        {144, 96, Bounds(10, 20, 300, 150), Bounds(8, 9, 151, 62), Bounds(5, 6, 90, 20),
         Bounds(11, 75, 112, 32), -17, -20},
        {1, 2, Bounds(10, 20, 100, 50), Bounds(3, 3, 50, 21), Bounds(2, 2, 30, 7), Bounds(4, 25, 37, 11), -6,
         -7},
    };
    // Worked for 120/96, the inner panel's edges 5, 6, 106 and 47 become 6.25, 7.5, 132.5 and
    // 58.75. Rounded, these are 6, 8, 133 and 59, giving width 127 and height 51. Font -11 becomes
    // -13.75, so -14; at 1/2, -13 becomes -6.5, so -7.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + "/" + std::to_string(c.d));
        auto* panel = Add<TPanel>("Panel", Bounds(10, 20, 200, 100));
        panel->SetParentFont(false);  // its own font, -11
        auto* inner = Add<TPanel>("Inner", Bounds(5, 6, 101, 41), panel);
        // AutoSize is off before the size is set, so the bounds decide the label's size, not its
        // caption.
        auto* label = Add<TLabel>("Label", Bounds(3, 4, 60, 13), inner);  // takes its parent's font
        label->SetAutoSize(false);
        label->SetBounds(3, 4, 60, 13);
        auto* button = Add<TButton>("Button", Bounds(7, 50, 75, 21), panel);
        button->Font()->SetHeight(-13);
        // Kept to show that scaling a child leaves its parent's bounds alone.
        const TRect form0 = form->BoundsRect();

        panel->ScaleBy(c.m, c.d);

        EXPECT_EQ(panel->BoundsRect(), c.panel);
        EXPECT_EQ(inner->BoundsRect(), c.inner);
        EXPECT_EQ(label->BoundsRect(), c.label);
        EXPECT_EQ(button->BoundsRect(), c.button);
        EXPECT_EQ(panel->Font()->Height(), c.panelFont);
        EXPECT_EQ(label->Font()->Height(), c.panelFont) << "it follows its parent's font";
        EXPECT_TRUE(label->ParentFont());
        EXPECT_EQ(button->Font()->Height(), c.buttonFont);
        EXPECT_FALSE(button->ParentFont());
        EXPECT_EQ(form->BoundsRect(), form0) << "the parent stays as it was";
        // Deleted together with its children, so every case starts again from the same unscaled
        // tree.
        delete panel;
    }
}

TEST_F(ScaleTest, AnchoredAndAlignedChildrenScaleWithTheirParent) {
    auto* panel = Add<TPanel>("Panel", Bounds(0, 0, 200, 100));
    panel->SetBevelOuter(bvNone);
    auto* right = Add<TPanel>("Right", Bounds(150, 10, 40, 20), panel);
    right->SetAnchors(TAnchors{akTop, akRight});
    auto* bottom = Add<TPanel>("Bottom", Bounds(0, 0, 10, 30), panel);
    bottom->SetAlign(alBottom);
    // At 3/2 the anchored child's 150, 10, 40, 20 become 225, 15, 60, 30. The bottom-aligned child
    // grows from 30 to 45 high and sits at 150 - 45 = 105.
    panel->ScaleBy(3, 2);
    EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, 300, 150));
    EXPECT_EQ(right->BoundsRect(), Bounds(225, 15, 60, 30)) << "not moved again by its anchor";
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 105, 300, 45));
    // A later resize of the parent moves the anchored child from its scaled place.
    panel->SetWidth(310);
    // Widening by ten keeps the right-anchored child's 15-pixel gap to the right edge: 310 - 15 -
    // 60 = 235.
    EXPECT_EQ(right->Left(), 235);
}

TEST_F(ScaleTest, AFormScalesItsClientAreaAndKeepsItsPlace) {
    form->SetBorderStyle(bsDialog);
    form->SetClientWidth(400);
    form->SetClientHeight(200);
    auto* button = Add<TButton>("Button", Bounds(8, 8, 100, 21));
    const TPoint place{form->Left(), form->Top()};
    // 400 by 200 times 1.25 gives 500 by 250. The button's right and bottom edges, 108 and 29,
    // become 135 and 36.25, giving width 125 and height 26.
    form->ScaleBy(120, 96);
    EXPECT_EQ(form->ClientWidth(), 500);
    EXPECT_EQ(form->ClientHeight(), 250);
    EXPECT_EQ((TPoint{form->Left(), form->Top()}), place);
    EXPECT_EQ(button->BoundsRect(), Bounds(10, 10, 125, 26));
}

TEST_F(ScaleTest, ARatioOfNothingChangesNothing) {
    auto* button = Add<TButton>("Button", Bounds(8, 8, 100, 21));
    // A zero numerator, a zero denominator and a negative numerator each leave the bounds
    // unchanged.
    for (auto [m, d] : {std::pair{0, 96}, std::pair{96, 0}, std::pair{-120, 96}}) {
        button->ScaleBy(m, d);
        EXPECT_EQ(button->BoundsRect(), Bounds(8, 8, 100, 21));
    }
}

TEST_F(ScaleTest, TheScreensPixelsPerInchAreNinetySixUnlessSet) {
    EXPECT_EQ(Screen->PixelsPerInch(), 96) << "the headless display says nothing";
    Screen->SetPixelsPerInch(120);
    EXPECT_EQ(Screen->PixelsPerInch(), 120);
    // Zero goes back to the default of 96.
    Screen->SetPixelsPerInch(0);
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
}

}  // namespace
}  // namespace tarvel
