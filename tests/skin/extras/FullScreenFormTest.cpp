// The full-screen frame: maximized once loaded, over the work area or, with
// FullScreen on, over the whole monitor with its border off screen.

#include "skin/extras/te_extended_fullscreen.h"

#include "tests/skin/forms/FrameFixture.h"

namespace tarvel::testing {
namespace {

class FullScreenFormTest : public FrameTest {};

TEST_F(FullScreenFormTest, StartsMaximizedOverTheWorkAreaOrTheWholeMonitor) {
    struct Case {
        bool fullScreen;
        bool coversTaskBar;
    };
    // Without FullScreen the frame fills the work area, which leaves the bottom task bar
    // uncovered. With it, the frame fills the whole screen.
    const Case cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullScreen);
        auto* frame =
            MakeForm<TTeFullScreenForm>(false, TTeBorderIcons{kbiClose, kbiMaximize}, TSize{400, 300},
                                        [&](TTeFullScreenForm* f) { f->SetFullScreen(c.fullScreen); });
        ui_.RunUntilIdle();
        const TRect area = c.fullScreen ? TRect{0, 0, tarvel::Screen->Width(), tarvel::Screen->Height()}
                                        : tarvel::Screen->WorkAreaRect();
        // The client's left offset serves as the border width. The maximized window reaches that
        // far past the area on every side, so only the client stays on screen; for example, border
        // 4 over 0,0,1024,768 gives -4,-4,1028,772.
        const int b = frame->GetClientBounds().left;
        ASSERT_GT(b, 0);
        const TRect expected{area.left - b, area.top - b, area.right + b, area.bottom + b};
        EXPECT_EQ(frame->WindowState(), kwsMaximized);
        EXPECT_EQ(frame->GetMaximizedRect(), expected);
        EXPECT_EQ(Bounds(), expected);
        // The headless screen keeps a task bar along its bottom.
        EXPECT_EQ(Bounds().bottom - b >= tarvel::Screen->Height(), c.coversTaskBar);
        // Deleted in each round so the next case builds a new form. form_ is cleared so the
        // fixture does not delete it a second time.
        delete form_;
        form_ = nullptr;
        ui_.RunUntilIdle();
    }
}

TEST_F(FullScreenFormTest, AnMdiChildIsMaximizedOverTheScreen) {
    TForm* parent = nullptr;
    Application->CreateForm(parent);
    parent->SetFormStyle(fsMDIForm);
    parent->SetBounds(40, 40, 700, 520);
    parent->Show();
    ui_.RunUntilIdle();
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen);
        auto* child = new TForm(Application);
        child->SetFormStyle(fsMDIChild);
        TTeFullScreenForm* frame = nullptr;
        {
            // The frame is made and configured while the child counts as loading, so its settings
            // take effect when Finish runs.
            TLoadingScope scope(child);
            frame = new TTeFullScreenForm(child);
            frame->SetFullScreen(fullScreen);
            frame->SetActive(true);
            scope.Finish();
        }
        child->Show();
        ui_.RunUntilIdle();
        ASSERT_NE(frame->GetForm(), nullptr);
        // In both rounds the MDI child's maximized rect is the whole screen, not the parent's
        // client area.
        EXPECT_EQ(frame->GetMaximizedRect(),
                  (TRect{0, 0, tarvel::Screen->Width(), tarvel::Screen->Height()}));
        delete child;
        ui_.RunUntilIdle();
    }
    // Handed to the fixture so the parent is freed with it.
    form_ = parent;
}

TEST_F(FullScreenFormTest, WithoutAFormTheScreenIsTheMaximizedRect) {
    TComponent owner(nullptr);
    TTeFullScreenForm frame(&owner);
    frame.SetFullScreen(false);
    // With no form, the whole screen is the answer even with FullScreen off.
    EXPECT_EQ(frame.GetMaximizedRect(), (TRect{0, 0, tarvel::Screen->Width(), tarvel::Screen->Height()}));
}

}  // namespace
}  // namespace tarvel::testing
