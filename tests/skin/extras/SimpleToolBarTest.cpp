// The simple tool bar: where its client area lies with and without a skin,
// and the face its transparent children show.

#include <gtest/gtest.h>

#include "ExtraSkinFixture.h"
#include "platform/classlib/ExtCtrls.h"
#include "skin/core/te_theme_api.h"
#include "skin/extctrls/te_extctrls_controlbar.h"
#include "skin/extras/te_extended.h"
#include "tests/skin/controls/RecordingThemeFixture.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;

// Used both as the bar's face and as the skin ControlBar object's colour.
constexpr TColor kBarColor = TColor(0x2060C0);

class SimpleToolBarTest : public SkinControlsTest {
protected:
    void SetUp() override {
        SkinControlsTest::SetUp();
        // Registered after the base set-up, before any bar is made.
        RegisterSimpleToolBarBackground();
    }
    TTeSimpleToolBar* MakeBar() {
        auto* bar = Make<TTeSimpleToolBar>(0, 0);
        // A 200 by 29 bar, the size every client rectangle below is worked from.
        bar->SetBounds(0, 0, 200, 29);
        return bar;
    }
    // A bar of that colour in a control bar's band.
    TTeSimpleToolBar* MakeBarOnBands(TColor color) {
        auto* bands = Make<TTeControlBar>(10, 40);
        // The bar sits at 11,2 inside this 300 by 40 control bar.
        bands->SetBounds(10, 40, 300, 40);
        auto* bar = new TTeSimpleToolBar(form_);
        bar->SetBounds(11, 2, 150, 29);
        bar->SetParent(bands);
        bar->SetColor(color);
        return bar;
    }
    static uint32_t Rgb(TColor color) {
        const uint32_t bgr = ColorToRGB(color);
        return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    }
};

TEST_F(SimpleToolBarTest, WithoutAThemeTheGripAndTheBorderTakeTheEdges) {
    struct Case {
        int border;
        TRect client;
    };
    // The grip takes 9 pixels on the left and the edge 3 at top and bottom, inside the border,
    // with nothing extra on the right; with border 5 that gives left 9+5=14, top 3+5=8, right
    // 200-5=195 and bottom 29-3-5=21.
    const Case cases[] = {
        {2, TRect{11, 5, 198, 24}},
        {0, TRect{9, 3, 200, 26}},
        {5, TRect{14, 8, 195, 21}},
    };
    auto* bar = MakeBar();
    EXPECT_EQ(bar->BorderWidth(), 2);
    EXPECT_EQ(bar->Color(), clBtnFace);
    EXPECT_TRUE(bar->ControlStyle.Contains(csAcceptsControls));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        bar->SetBorderWidth(c.border);
        EXPECT_EQ(bar->ClientRect(), c.client);
    }
    // With no theme current the name is empty; under a skin it reads "default".
    EXPECT_EQ(bar->ToolObjectName(), "");
}

TEST_F(SimpleToolBarTest, OnAControlBarTheBandCarriesTheGripAndTheEdge) {
    auto* plain = MakeBar();
    plain->SetColor(clYellow);
    auto* bar = MakeBarOnBands(clYellow);
    ui_.RunUntilIdle();
    EXPECT_EQ(plain->ClientRect(), (TRect{11, 5, 198, 24}));
    // 150 by 29 less the border of 2 on each side gives 2,2,148,27.
    EXPECT_EQ(bar->ClientRect(), (TRect{2, 2, 148, 27})) << "the whole bar less its border";
    // Off a control bar: the grip's lit line and the lit edge; on one: the face.
    const struct {
        TPoint at;
        TColor plain;
    } cases[] = {{{2, 10}, clBtnHighlight}, {{3, 10}, clBtnShadow}, {{0, 0}, StdChangeColor(clYellow, 30)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(ShownAt(plain, c.at.x, c.at.y), Rgb(c.plain));
        EXPECT_EQ(ShownAt(bar, c.at.x, c.at.y), Rgb(clYellow));
    }
}

TEST_F(SimpleToolBarTest, OnAControlBarItsPictureHoldsItsWindowlessChildrenUnlessItIsABackground) {
    auto* bar = MakeBarOnBands(clYellow);
    auto* shape = new TShape(form_);
    shape->SetParent(bar);
    // Point 40,12 lies inside this shape and 5,12 outside it, in the bar's coordinates.
    shape->SetBounds(30, 5, 20, 15);
    shape->Brush()->SetColor(clRed);
    ui_.RunUntilIdle();
    struct Case {
        bool withChildren;
        TColor atShape;
    };
    for (const Case c : {Case{true, clRed}, Case{false, clYellow}}) {
        SCOPED_TRACE(c.withChildren);
        TBitmap picture;
        // Same size as the bar, so the picture matches its coordinates one to one.
        picture.SetSize(150, 29);
        HDC dc = picture.Canvas()->Handle();
        bar->PaintAsBackground(dc, c.withChildren);
        // GetPixel gives a COLORREF, hence ColorToColorRef here and not Rgb.
        EXPECT_EQ(GetPixel(dc, 40, 12), ColorToColorRef(c.atShape));
        EXPECT_EQ(GetPixel(dc, 5, 12), ColorToColorRef(clYellow));
    }
}

TEST_F(SimpleToolBarTest, ASkinsControlBarFrameAndGrabberShrinkTheClientArea) {
    struct Case {
        bool asControlBar;
        bool alignWithTheme;
        TRect client;
    };
    // Frame margins 3, 2, 4, 1 and a grabber 6 wide, plus the border of 2.
    const Case cases[] = {
        {true, true, TRect{11, 4, 194, 26}},
        {false, true, TRect{5, 4, 194, 26}},  // no "ToolBar" object: the control bar's frame
        {true, false, TRect{2, 2, 198, 27}},
    };
    TteTheme* skin =
        testing::MakeSkinTheme({{"ControlBar", kBarColor, TRect{0, 0, 60, 29}, TRect{3, 2, 4, 1}, 6}});
    ASSERT_NE(skin, nullptr);
    ChangeTheme(skin);
    ui_.RunUntilIdle();
    auto* bar = MakeBar();
    EXPECT_EQ(bar->ToolObjectName(), "default");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asControlBar << c.alignWithTheme);
        bar->SetDrawAsControlBar(c.asControlBar);
        bar->SetControlAlignWithClientRect(c.alignWithTheme);
        EXPECT_EQ(bar->ClientRect(), c.client);
    }
}

TEST_F(SimpleToolBarTest, ATransparentChildShowsTheBarsFaceButNotItsSiblings) {
    auto* bar = MakeBar();
    bar->SetColor(kBarColor);
    auto* sibling = new TTeTransparentPanel(form_);
    sibling->SetParent(bar);
    sibling->SetTransparent(false);
    sibling->SetColor(clRed);
    // An opaque red sibling under the whole child, so any sibling showing through would turn the
    // probe red.
    sibling->SetBounds(40, 5, 60, 20);
    auto* child = new TTeTransparentPanel(form_);
    child->SetParent(bar);
    child->SetBounds(40, 5, 30, 20);
    ui_.RunUntilIdle();
    // Over the sibling's place the child still shows only the bar itself.
    EXPECT_EQ(ShownAt(child, 10, 10), Rgb(kBarColor));
}

}  // namespace
}  // namespace tarvel
