// The tool's windows under Xvfb on a simulated module: the main window after
// start-up, the telemetry page after a query, the port dialog and the about
// box.

#include "app/About.h"
#include "app/Comm.h"
#include "platform/winsys/GuiTasks.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

TEST_F(ToolOnX11, MainWindowTelemetryPortDialogAndAboutBox) {
    Application->SetTitle(kAppName);
    Application->CreateForm(MainForm);
    Application->CreateForm(CommForm);
    Application->CreateForm(AboutBox);
    MainForm->Show();
    Settle(MainForm->Handle());
    EXPECT_TRUE(Save(MainForm, "tool-main-window.png"));

    MainForm->TB_COMSwitchClick(nullptr);
    ASSERT_TRUE(MainForm->PortOpen);
    MainForm->TB_LOGClick(nullptr);
    ASSERT_TRUE(RunUntil([] { return MainForm->LoggedIn != 0; }));
    MainForm->PC_All->SetActivePage(MainForm->TS_TSBS);
    MainForm->B_Query->Click();
    ASSERT_TRUE(RunUntil([] { return MainForm->DoneTsbs != 0; }));
    Settle(MainForm->Handle());
    EXPECT_TRUE(Save(MainForm, "tool-telemetry-page.png"));

    // The dialog as the menu opens it, with its port list; pictured from
    // inside its modal loop, then cancelled.
    bool saved = false;
    PostGuiTask([&] {
        Settle(CommForm->Handle());
        saved = Save(CommForm, "tool-port-dialog.png");
        CommForm->SetModalResult(mrCancel);
    });
    MainForm->M_SetCOMClick(nullptr);
    EXPECT_TRUE(saved);

    AboutBox->Show();
    Settle(AboutBox->Handle());
    EXPECT_TRUE(Save(AboutBox, "tool-about-box.png"));
    AboutBox->Hide();
}

// The main panel's scroll bars at the tool's default size, where every
// page fits: none shows, on any page a person brings to the front. Made too
// small for its pages, the window shows them, and a click on an arrow moves
// the page on the screen.
TEST_F(ToolOnX11, ScrollBarsShowOnlyWhileThePageDoesNotFit) {
    StartTool();
    // A click on the page's tab; the bars change with the page at once.
    auto bringToFront = [this](TTeTabSheet* page) {
        const TRect tab = MainForm->PC_All->TabRect(page->TabIndex());
        return Click(MainForm->PC_All, TPoint{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}) &&
               Await([&] { return MainForm->PC_All->GetActivePage() == page; });
    };
    TTeScrollBar* across = MainForm->TeScrollBar1;
    TTeScrollBar* down = MainForm->TeScrollBar2;
    const TRect normal = MainForm->BoundsRect();
    EXPECT_TRUE(Save(MainForm, "e2e-scroll-default-size.png"));
    for (TTeTabSheet* page : {MainForm->TeTabSheet1, MainForm->TS_TSBS, MainForm->TS_TBMS,
                              MainForm->TS_HisAlarm, MainForm->TeTabSheet2, MainForm->TS_Monitor}) {
        ASSERT_TRUE(bringToFront(page)) << page->Name();
        EXPECT_FALSE(across->Showing()) << page->Name();
        EXPECT_FALSE(down->Showing()) << page->Name();
    }

    MainForm->SetBounds(MainForm->Left(), MainForm->Top(), 800, 560);
    ASSERT_TRUE(bringToFront(MainForm->TS_TSBS));
    ASSERT_TRUE(Await([&] { return across->Showing() && down->Showing(); }))
        << "no scroll bars on a small window";
    Settle(MainForm->Handle());
    EXPECT_TRUE(Save(MainForm, "e2e-scroll-small-window.png"));
    TControl* panel = MainForm->ScrolledPanels[1];
    const TRect watched{40, 40, 240, 140};
    const std::vector<uint32_t> before = PixelsOf(MainForm->TS_TSBS, watched);
    const TRect arrow = across->GetRightBottomBtnRect();
    for (int click = 0; click < 4; ++click)
        ASSERT_TRUE(Click(across, TPoint{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2}));
    ASSERT_TRUE(Await([&] { return panel->Left() == -20; })) << panel->Left();
    Settle(MainForm->Handle());
    EXPECT_TRUE(Save(MainForm, "e2e-scroll-moved.png"));
    // What stood 20 pixels to the right now stands where the watch begins.
    const std::vector<uint32_t> moved = PixelsOf(
        MainForm->TS_TSBS, TRect{watched.left - 20, watched.top, watched.right - 20, watched.bottom});
    EXPECT_TRUE(moved == before) << "the page did not move with the bar";

    // Back at a size where the page fits, the bars go and the page is at its start.
    MainForm->SetBounds(normal.left, normal.top, normal.Width(), normal.Height());
    ASSERT_TRUE(Await([&] { return !across->Showing() && !down->Showing(); }));
    EXPECT_EQ(panel->Left(), 0);
}

}  // namespace
}  // namespace tarvel

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return tarvel::RunTestsOnXvfb("the tool's windows");
}

// SDL's D-Bus connection keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
