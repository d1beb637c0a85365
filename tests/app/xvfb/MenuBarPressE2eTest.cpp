// The main window's menu bar pressed through the X server as a quick hand
// does it, on "File Option(F)": clicked, its menu showing on the release,
// the menu closed with Escape and the bar left with another, and the entry
// pressed again on the spot within the double-click time while another
// client holds the server: the second press reaches the bar as a double
// click and still opens the menu while the button is held, once the pointer
// has rested there. And double-clicked while the server is held, so both
// clicks come before the menu is readied: one menu opens, one menu loop
// deep.

#include <algorithm>
#include <memory>
#include <string>

#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

class MenuBarPressE2e : public ToolOnX11 {
protected:
    void SetUp() override {
        ToolOnX11::SetUp();
        if (!sdl) return;
        StartTool();
        bar = MainForm->TeMenuBar1;
        file = testing::MenuEntry(bar->Items(), "File Option(F)");
        const TRect r = MenuItemRect(bar->View(), file);
        ASSERT_FALSE(r.IsEmpty()) << "no \"File Option(F)\" on the menu bar";
        at = TPoint{r.left + r.Width() / 2, r.top + r.Height() / 2};
        // The keys go where a person's would: to the window with the keyboard.
        ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(MainForm->Handle())));
        Settle(MainForm->Handle());
        // The hand comes to the entry in small moves and rests there.
        for (int step = 3; step >= 0; --step) {
            ASSERT_TRUE(XMovePointer(at.x + 6 * step, at.y + 4 * step));
            Run(kSettleMs);
        }
        std::string why;
        holder = XServerHolder::Start(why);
        ASSERT_TRUE(holder) << why;
    }
    void TearDown() override {
        if (sdl) {
            if (GetKeyState(VK_LBUTTON) < 0) XButton(1, false);
            WatchModalWindows();
        }
        ToolOnX11::TearDown();
    }
    // File's menu is open, and its window on the screen.
    bool FileMenuShown() const {
        TTeItemView* open = bar->View()->ChildView;
        return open && open->RootItem == file && open->CaptureControl &&
               XViewable(sdl->SdlWindowOf(GetAncestor(open->CaptureControl->Handle(), GA_ROOT)));
    }

    TTeMenuBar* bar = nullptr;
    TTeItem* file = nullptr;
    TPoint at;
    std::unique_ptr<XServerHolder> holder;
};

TEST_F(MenuBarPressE2e, FileOptionPressedAgainSoonAfterEscapeClosedItsMenuOpensWhileHeld) {
    int presses = 0, doubles = 0;
    bar->OnMouseDown = [&presses](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    bar->OnDblClick = [&doubles](TObject*) { ++doubles; };

    // While a menu runs its loop only its idle time sees it. Each step waits
    // for what a person would see before going on.
    enum { kFirstShown, kSecondSent, kSecondLetGo } stage = kFirstShown;
    bool seenWhileHeld = false;
    int escapedAt = 0;
    Application->OnIdle = [&](TObject*, bool& done) {
        done = false;
        const bool held = GetKeyState(VK_LBUTTON) < 0;
        switch (stage) {
            case kFirstShown:
                if (presses != 1 || held || !FileMenuShown()) return;
                // Escape out of the menu and out of the bar, and press again:
                // all while the server is held, so the program takes them in
                // one piece afterwards.
                holder->Hold(100);
                XStrokes({{0, "Escape"}, {0, "Escape", false}, {0, "Escape"}, {0, "Escape", false}, {1}});
                stage = kSecondSent;
                return;
            case kSecondSent:
                if (presses != 2 || !held || !FileMenuShown()) return;
                seenWhileHeld = true;
                XButton(1, false);
                stage = kSecondLetGo;
                return;
            case kSecondLetGo:
                if (held || MenuLoopLevel() == escapedAt) return;
                escapedAt = MenuLoopLevel();
                XKeyStroke({"Escape"});
                return;
        }
    };

    ASSERT_TRUE(XClick(1));
    // Done once the second press was taken and whatever it opened has closed.
    EXPECT_TRUE(Await([&] { return presses == 2 && MenuLoopLevel() == 0 && holder->Released(); }))
        << presses << " presses taken";
    if (GetKeyState(VK_LBUTTON) < 0) XButton(1, false);
    Run(kSettleMs);
    bar->OnMouseDown = nullptr;
    bar->OnDblClick = nullptr;

    ASSERT_EQ(doubles, 1) << "the second press came as no double click: the menu took the double-click time "
                             "to show on the release";
    EXPECT_TRUE(seenWhileHeld) << "the second press opened no menu";
    EXPECT_EQ(MenuLoopLevel(), 0);
}

TEST_F(MenuBarPressE2e, FileOptionDoubleClickedWhileTheServerIsHeldOpensOneMenu) {
    int deepest = 0, escapes = 0;
    bool seen = false;
    Application->OnIdle = [&](TObject*, bool& done) {
        done = false;
        deepest = std::max(deepest, MenuLoopLevel());
        if (!seen && !FileMenuShown()) return;
        seen = true;
        // One Escape a loop level, each once the level before it has gone.
        if (MenuLoopLevel() > 0 && escapes < 4 && MenuLoopLevel() + escapes <= deepest) {
            ++escapes;
            XKeyStroke({"Escape"});
        }
    };
    holder->Hold(300);
    ASSERT_TRUE(XClick(1, 2));
    EXPECT_TRUE(Await([&] { return seen && MenuLoopLevel() == 0 && holder->Released(); }))
        << (seen ? "the menu never closed" : "no menu showed");
    EXPECT_TRUE(seen);
    EXPECT_EQ(deepest, 2) << "menu loops one inside another";
    EXPECT_EQ(MenuLoopLevel(), 0);
}

}  // namespace
}  // namespace tarvel
