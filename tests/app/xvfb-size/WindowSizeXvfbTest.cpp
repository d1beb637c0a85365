// The main window's size given from outside (a window manager, a tiling
// layout, a keyboard maximise) through the X server: taken as the window's
// own, the frame and the pages laid out again, the frame's own maximise,
// restore and grip still at work; and the window never so narrow that the
// tool bar's controls are cut off.

#include <algorithm>

#include "tests/app/xvfb-size/WindowSizeFixture.h"

namespace tarvel {
namespace {

// Sizes a window manager gives: larger than the tool's start, and smaller
// than it in both ways (narrower than the tool bar: the window keeps the
// tool bar's width and tells the display so).
TEST_F(WindowSizeOnX11, ASizeGivenFromOutsideIsTheWindowsOwn) {
    StartTool();
    const struct {
        TRect given;
        const char* shot;
    } sizes[] = {
        {Bounds(5, 5, 1590, 990), "e2e-outside-size-1590x990.png"},
        {Bounds(40, 30, 800, 600), "e2e-outside-size-800x600.png"},
        {Bounds(10, 20, 1100, 700), "e2e-outside-size-1100x700.png"},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.shot);
        ASSERT_TRUE(XConfigureFromOutside(sdl->SdlWindowOf(MainForm->Handle()), size.given));
        const TRect kept = Bounds(size.given.left, size.given.top, std::max(size.given.Width(), Least().cx),
                                  std::max(size.given.Height(), Least().cy));
        ASSERT_TRUE(Reaches(kept));
        // The frame and the pages laid out for it: the status bar along the
        // frame's bottom, the tool bar whole.
        EXPECT_EQ(MainForm->TeStatusBar1->Top() + MainForm->TeStatusBar1->Height(), MainForm->ClientHeight());
        EXPECT_EQ(MainForm->TeStatusBar1->Width(), MainForm->ClientWidth());
        EXPECT_TRUE(Inside(MainForm->TeStatusBar1));
        EXPECT_TRUE(Inside(MainForm->CB_ModuleAddr));
        EXPECT_TRUE(LooksAsPaintedAnew(size.shot));
    }
}

// After a size from outside the frame's own maximise and restore come back
// to it, and its grip sizes the window from there.
TEST_F(WindowSizeOnX11, TheFramesOwnSizingWorksAfterASizeFromOutside) {
    StartTool();
    const TRect given = Bounds(30, 20, 1200, 800);
    ASSERT_TRUE(XConfigureFromOutside(sdl->SdlWindowOf(MainForm->Handle()), given));
    ASSERT_TRUE(Reaches(given));

    ASSERT_TRUE(ClickCaptionButton(MainForm->TeForm1, kbiMaximize));
    ASSERT_TRUE(Await([] { return MainForm->TeForm1->WindowState() == kwsMaximized; }));
    ASSERT_TRUE(Reaches(MainForm->TeForm1->GetMaximizedRect()));
    ASSERT_TRUE(ClickCaptionButton(MainForm->TeForm1, kbiMaximize));
    ASSERT_TRUE(Await([] { return MainForm->TeForm1->WindowState() == kwsNormal; }));
    ASSERT_TRUE(Reaches(given));

    TTeStatusBar* bar = MainForm->TeStatusBar1;
    const TRect grip = bar->GetGripperRect();
    const TPoint on{(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2};
    ASSERT_TRUE(Press(bar, on, kSettleMs, TPoint{on.x - 60, on.y - 40}));
    EXPECT_TRUE(Reaches(Bounds(given.left, given.top, given.Width() - 60, given.Height() - 40)));
    EXPECT_TRUE(LooksAsPaintedAnew("e2e-outside-size-then-grip.png"));
}

// The grip does not make the window narrower than its tool bar's controls:
// the module address box stays whole and takes a click. A mode whose tool
// bar holds less lets the window be narrower; back in a mode with more on
// the bar, the window grows to hold it.
TEST_F(WindowSizeOnX11, TheWindowKeepsTheToolBarsControlsWhole) {
    StartTool();
    TTeStatusBar* bar = MainForm->TeStatusBar1;
    auto dragGripBy = [&](int dx) {
        const TRect grip = bar->GetGripperRect();
        const TPoint on{(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2};
        return Press(bar, on, kSettleMs, TPoint{on.x + dx, on.y});
    };
    const TRect start = MainForm->BoundsRect();
    const int singleLeast = Least().cx;
    ASSERT_LT(singleLeast, start.Width());
    // Past the least width the edge stays where it was.
    ASSERT_TRUE(dragGripBy(singleLeast - start.Width() - 40));
    EXPECT_TRUE(Reaches(start));
    ASSERT_TRUE(dragGripBy(singleLeast - start.Width()));
    const TRect least = Bounds(start.left, start.top, singleLeast, start.Height());
    ASSERT_TRUE(Reaches(least));
    TTeToolBar* tools = MainForm->TeToolBar1;
    for (int i = 0; i < tools->ControlCount(); ++i) {
        TControl* control = tools->Controls(i);
        if (control->Visible()) {
            EXPECT_LE(control->Left() + control->Width(), tools->GetClientRect().right) << control->Name();
        }
    }
    EXPECT_TRUE(Inside(MainForm->CB_ModuleAddr));
    EXPECT_TRUE(LooksAsPaintedAnew("e2e-narrowest-window.png"));
    ASSERT_TRUE(Click(MainForm->CB_ModuleAddr));
    EXPECT_TRUE(Await([] { return MainForm->CB_ModuleAddr->DroppedDown(); })) << "the box took no click";
    ASSERT_TRUE(Key("Escape"));

    // The parallel system's tool bar has no load and save buttons.
    ASSERT_TRUE(Click("TB_COMSwitch"));
    ASSERT_TRUE(Await([] { return MainForm->PortOpen != 0; })) << InfoLine();
    ASSERT_TRUE(Click("TB_SingleConvert"));
    ASSERT_TRUE(Await([] { return MainForm->MultiModuleMode != 0; }));
    ASSERT_LT(Least().cx, singleLeast);
    ASSERT_TRUE(dragGripBy(Least().cx - singleLeast));
    ASSERT_TRUE(Reaches(Bounds(start.left, start.top, Least().cx, start.Height())));
    EXPECT_TRUE(Inside(MainForm->TB_Exit));

    AnswerBox("Yes");
    ASSERT_TRUE(Click("TB_SingleConvert"));
    ASSERT_TRUE(Await([] { return MainForm->MultiModuleMode == 0; }));
    EXPECT_TRUE(Reaches(least));
    EXPECT_TRUE(Inside(MainForm->CB_ModuleAddr));
}

}  // namespace
}  // namespace tarvel

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Room for sizes larger than the tool's start.
    return tarvel::RunTestsOnXvfb("the tool's window sized from outside", "1600x1000x24");
}

// SDL's D-Bus connection keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
