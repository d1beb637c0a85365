// Every menu of the main window's menu bar opened by a click on its entry
// and closed with Escape, Escape, at a hand's pace (a click, 1.2 s, Escape,
// 0.3 s, Escape), on a busy machine, with a window manager and without.
// Every other time the tool is kept from going on from the click until the
// hand has typed both Escapes, as a machine too busy to let it show the menu
// in time keeps it: the keys are then waiting before the menu's window is
// made. Each time the popup goes, and the menu loop with it.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/BusyCores.h"
#include "tests/WaitFor.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

class MenuBarEscapeE2e : public ToolWithPacedHand {
protected:
    // The hand is done, and the tool has in hand what the server sent it
    // meanwhile: reading its window is a round trip on its connection.
    bool HandTaken() {
        if (!hand->Done()) return false;
        sdl->WindowPixels(MainForm->Handle());
        return true;
    }
};

TEST_P(MenuBarEscapeE2e, EscapeTwiceClosesEveryMenuOnABusyMachine) {
    TTeMenuBar* bar = MainForm->TeMenuBar1;
    std::vector<TTeItem*> entries;
    for (int i = 0; i < bar->Items()->Count(); ++i)
        if (TTeItem* item = bar->Items()->GetItem(i); item->Visible() && item->Count() > 0)
            entries.push_back(item);
    ASSERT_FALSE(entries.empty());

    // A menu still open this long after the hand's last Escape stays open.
    constexpr DWORD kLeftOpenMs = 5000;
    // The hand's strokes take under two seconds; a hand the server has not
    // finished with this long after it played is taken as done, so that a
    // menu it left open is closed all the same and the wait around it ends.
    constexpr DWORD kHandLateMs = 30000;
    int leftOpen = 0, handLate = 0;
    DWORD playedAt = 0, handDoneAt = 0;
    // While a menu runs its loop only its idle time sees it.
    Application->OnIdle = [&](TObject*, bool& done) {
        done = false;
        if (!handDoneAt) {
            if (!playedAt) return;
            if (hand->Done())
                handDoneAt = GetTickCount();
            else if (GetTickCount() - playedAt > kHandLateMs)
                handDoneAt = GetTickCount(), ++handLate;
            else
                return;
        }
        if (MenuLoopLevel() > 0 && GetTickCount() - handDoneAt > kLeftOpenMs) {
            ++leftOpen;
            OutermostMenuView()->CloseMenu();
        }
    };
    bool holdTool = false;
    // Held up on the press until the hand has given its Escapes too.
    bar->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        if (holdTool) {
            EXPECT_TRUE(testing::WaitFor([&] { return hand->Done(); }, std::chrono::seconds(30)))
                << "the hand never gave its press and Escapes while the tool was held";
        }
    };
    // Ten other threads on the two cores the tool is kept to.
    testing::BusyCores busy(2, 5);
    const int cycles = 10 * static_cast<int>(entries.size());
    for (int cycle = 0; cycle < cycles; ++cycle) {
        TTeItem* entry = entries[static_cast<size_t>(cycle) % entries.size()];
        holdTool = cycle % 2 == 1;
        SCOPED_TRACE(WideToUtf8(entry->Caption()) + (holdTool ? ", the tool held up" : ""));
        const TRect r = MenuItemRect(bar->View(), entry);
        const TPoint at{r.left + r.Width() / 2, r.top + r.Height() / 2};
        // The hand comes to the entry in small moves and rests there.
        for (int step = 2; step >= 0; --step) {
            ASSERT_TRUE(XMovePointer(at.x + 5 * step, at.y + 3 * step));
            Run(kSettleMs);
        }
        handDoneAt = 0;
        playedAt = GetTickCount();
        ASSERT_TRUE(hand->Play({{1},
                                {1, nullptr, false},
                                {0, "Escape", true, 1200},
                                {0, "Escape", false},
                                {0, "Escape", true, 300},
                                {0, "Escape", false}}));
        bool taken = false;
        ASSERT_TRUE(Await([&] {
            if (!taken) return (taken = HandTaken()), false;
            return MenuLoopLevel() == 0 && XPopupMenusShown() == 0;
        })) << (taken ? "a popup is still on the screen" : "the server never finished the hand's strokes");
    }
    bar->OnMouseDown = nullptr;
    EXPECT_EQ(leftOpen, 0) << leftOpen << " of " << cycles << " menus left open after Escape, Escape";
    EXPECT_EQ(handLate, 0) << "the server had not finished the hand's strokes " << kHandLateMs / 1000
                           << " s after they were played, " << handLate << " times";
}

// A suite each: each takes a minute and a half of a busy machine.
INSTANTIATE_TEST_SUITE_P(BusyWithoutManager, MenuBarEscapeE2e, ::testing::Values(HandsManager::None));
INSTANTIATE_TEST_SUITE_P(BusyUnderOpenbox, MenuBarEscapeE2e, ::testing::Values(HandsManager::Openbox));

}  // namespace
}  // namespace tarvel
