/*
 * Tests an MDI main form and its children. Before each test body runs, the fixture creates the
 * parent with style fsMDIForm, places it at 40,40 with a 640×480 size, shows it and drains the
 * message queue. Child builds and shows MDI child forms inside it. Caption reads one pixel from a
 * child's caption band, so a test can tell which child is painted as active. The tests check the
 * client window's layout next to aligned controls, activation, maximizing, tiling and closing, the
 * scroll bars that appear when a child overflows, and the error raised when there is no MDI main
 * form.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/WindowScrollBars.h"
#include "platform/classlib/testing/UiDriver.h"

namespace tarvel {
namespace {

class MdiFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CreateForm fills parent, which is nullptr until this call, and every test uses it
        // afterwards.
        Application->CreateForm(parent);
        parent->SetFormStyle(fsMDIForm);
        parent->SetBounds(40, 40, 640, 480);
        parent->Show();
        // Draining the queue lets the show and layout messages settle, so each test starts from
        // the final geometry.
        ui.RunUntilIdle();
    }

    // The form belongs to Application and is shown and idle-drained before it is returned, so the
    // child created last is already the active one; the activation test relies on this when it
    // expects b to be active.
    TForm* Child(const String& caption, TRect bounds) {
        auto* f = new TForm(Application);
        f->SetFormStyle(fsMDIChild);
        f->SetCaption(caption);
        f->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
        f->Show();
        ui.RunUntilIdle();
        return f;
    }

    // The colour a user sees near the right end of the child's caption band,
    // left of its close button (the text is at the left).
    static COLORREF Caption(TForm* child) {
        HDC dc = GetWindowDC(child->Handle());
        // x is one caption-button width plus 12 pixels in from the window's right edge; y is the
        // frame thickness plus half the caption height, the vertical middle of the band in window
        // coordinates.
        const COLORREF c = GetPixel(dc, child->Width() - GetSystemMetrics(SM_CXSIZE) - 12,
                                    GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2);
        ReleaseDC(child->Handle(), dc);
        return c;
    }

    TUiDriver ui;
    TForm* parent = nullptr;
};

TEST_F(MdiFormTest, TheClientTakesWhatTheAlignedControlsLeave) {
    ASSERT_NE(parent->ClientHandle(), nullptr);
    EXPECT_EQ(GetParent(parent->ClientHandle()), parent->Handle());
    auto* bar = new TPanel(parent);
    bar->SetParent(parent);
    bar->SetHeight(30);
    bar->SetAlign(alTop);
    ui.RunUntilIdle();
    // WindowRect is in screen coordinates, so mapping from the desktop into the parent gives
    // parent-client coordinates; the client should then start at y 30, just under the 30-pixel top
    // panel.
    TRect r = WindowRect(parent->ClientHandle());
    MapWindowPoints(nullptr, parent->Handle(), r);
    EXPECT_EQ(r, Rect(0, 30, parent->ClientWidth(), parent->ClientHeight()));
}

TEST_F(MdiFormTest, ChildrenLiveInTheClientAndFollowItsActivation) {
    TForm* a = Child("One", Bounds(10, 10, 200, 150));
    TForm* b = Child("Two", Bounds(60, 40, 200, 150));
    EXPECT_EQ(GetParent(a->Handle()), parent->ClientHandle());
    EXPECT_EQ(a->Left(), 10);
    EXPECT_EQ(parent->MDIChildCount(), 2);
    // Index 0 is b, the child created and activated last, not the first child created.
    EXPECT_EQ(parent->MDIChildren(0), b);
    EXPECT_EQ(parent->ActiveMDIChild(), b);
    EXPECT_TRUE(b->Active());
    EXPECT_FALSE(a->Active());
    const COLORREF active = GetSysColor(COLOR_ACTIVECAPTION), inactive = GetSysColor(COLOR_INACTIVECAPTION);
    EXPECT_EQ(Caption(b), active);
    EXPECT_EQ(Caption(a), inactive);
    ASSERT_TRUE(ui.SaveScreenshot(
        parent, (std::filesystem::path(TARVEL_BINARY_DIR) / "classlib_mdi_children.png").string()));

    // With two children, Next moves activation from b to a.
    parent->Next();
    ui.RunUntilIdle();
    EXPECT_EQ(parent->ActiveMDIChild(), a);
    EXPECT_TRUE(a->Active());
    EXPECT_EQ(Caption(a), active);
    EXPECT_EQ(Caption(b), inactive);

    a->SetWindowState(wsMaximized);
    EXPECT_EQ(a->WindowState(), wsMaximized);
    // area is the MDI client's client rect, and a maximized child's client width matches it.
    const TRect area = ClientRect(parent->ClientHandle());
    EXPECT_EQ(a->ClientWidth(), area.Width());
    b->SetWindowState(wsMaximized);  // one maximized child at a time
    // Maximizing b puts a back to wsNormal and activates b.
    EXPECT_EQ(a->WindowState(), wsNormal);
    EXPECT_EQ(parent->ActiveMDIChild(), b);
    b->SetWindowState(wsNormal);

    parent->Tile();
    // After Tile, b takes the left half at full height; an area 620 wide, for example, gives b the
    // rect 0,0 to 310,height.
    EXPECT_EQ(b->BoundsRect(), Rect(0, 0, area.Width() / 2, area.Height()));

    // caFree makes Close destroy b, so once the queue drains one child is left and a becomes
    // active again.
    b->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    b->Close();
    ui.RunUntilIdle();
    EXPECT_EQ(parent->MDIChildCount(), 1);
    EXPECT_EQ(parent->ActiveMDIChild(), a);
}

TEST_F(MdiFormTest, AChildPastTheClientsEdgeBringsAScrollBarThatTheMouseWorks) {
    HWND client = parent->ClientHandle();
    // Top 350 plus height 150 puts the bottom edge at 500, below the client area, while the
    // child's horizontal extent still fits; so only the vertical bar shows, and its range is
    // 0..499.
    TForm* a = Child("One", Bounds(20, 350, 200, 150));
    SCROLLBARINFO sbi;
    ASSERT_TRUE(GetScrollBarInfo(client, OBJID_VSCROLL, sbi));
    ASSERT_EQ(sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u);
    ASSERT_TRUE(GetScrollBarInfo(client, OBJID_HSCROLL, sbi));
    EXPECT_NE(sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u);
    const int height = ClientRect(client).Height();
    SCROLLINFO info;
    ASSERT_TRUE(GetScrollInfo(client, SB_VERT, info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 499);
    // The page equals the client height, so the thumb covers exactly the visible part.
    EXPECT_EQ(info.nPage, static_cast<UINT>(height));

    // A press on the down arrow scrolls the child up by a line.
    ASSERT_TRUE(GetScrollBarInfo(client, OBJID_VSCROLL, sbi));
    // A point 4 pixels inside the bottom end of the vertical bar lies on its down arrow.
    const TPoint arrow{sbi.rcScrollBar.left + 4, sbi.rcScrollBar.bottom - 4};
    ui.Backend().MouseMove(arrow);
    ui.Backend().MouseDown(arrow);
    ui.Backend().MouseUp(arrow);
    ui.RunUntilIdle();
    // One line is SM_CYHSCROLL pixels, so the child moves up by that amount and the range maximum
    // shrinks by the same amount.
    EXPECT_EQ(a->Top(), 350 - GetSystemMetrics(SM_CYHSCROLL));
    ASSERT_TRUE(GetScrollInfo(client, SB_VERT, info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 499 - GetSystemMetrics(SM_CYHSCROLL));

    // Moved back inside, the bar goes.
    a->SetBounds(20, 20, 200, 150);
    ASSERT_TRUE(GetScrollBarInfo(client, OBJID_VSCROLL, sbi));
    EXPECT_NE(sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u);
}

TEST_F(MdiFormTest, AChildNeedsAnMdiMainForm) {
    // With the parent switched to fsNormal there is no MDI main form, so showing an fsMDIChild
    // raises EInvalidOperation.
    parent->SetFormStyle(fsNormal);
    auto* f = new TForm(Application);
    f->SetFormStyle(fsMDIChild);
    EXPECT_THROW(f->Show(), EInvalidOperation);
}

}  // namespace
}  // namespace tarvel
