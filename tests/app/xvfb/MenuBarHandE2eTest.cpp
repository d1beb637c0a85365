// The main window's menu bar followed by a hand that keeps its own pace on a
// busy machine (twelve loops spinning on the tool's two cores): "File
// Option(F)" clicked, or pressed and held, the pointer taken along the bar
// in small moves with rests onto "Port Setting(S)" (and let go there), whose
// menu takes the place of File's, then onto "Version Exchange(E)" and down
// its menu onto "3U", clicked; at times all of it while the tool is given no
// turn, so that it finds the hand's work waiting. Every move and press counts: one popup at a
// time, the pick followed, and no popup left once the menus closed.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/BusyCores.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

class MenuBarHandE2e : public ToolWithPacedHand {
protected:
    void SetUp() override {
        ToolWithPacedHand::SetUp();
        if (sdl && !HasFatalFailure()) bar = MainForm->TeMenuBar1;
    }
    TPoint EntryCentre(const char* caption) const {
        const TRect r = MenuItemRect(bar->View(), testing::MenuEntry(bar->Items(), caption));
        return TPoint{r.left + r.Width() / 2, r.top + r.Height() / 2};
    }
    // Small moves with rests from `from` to `to`, as a hand makes them.
    static void MovesTo(std::vector<XStroke>& strokes, TPoint from, TPoint to) {
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i)
            strokes.push_back(XMoveTo(from.x + (to.x - from.x) * i / kSteps,
                                      from.y + (to.y - from.y) * i / kSteps, i == 1 ? 400 : 60));
    }
    // The hand plays while the tool runs nothing, as on a machine too busy to
    // give it a turn: all the hand did waits for it at once.
    void StarvedWhileHandPlays() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!hand->Done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(hand->Done()) << "the server had not taken the hand's strokes after 30 s";
    }
    // The popup menus open now, from the bar down.
    std::vector<TTeItem*> OpenMenus() const {
        std::vector<TTeItem*> open;
        for (TTeItemView* v = bar->View()->ChildView; v; v = v->ChildView) open.push_back(v->RootItem);
        return open;
    }

    TTeMenuBar* bar = nullptr;
};

TEST_P(MenuBarHandE2e, PortSettingTakesFilesPlaceAndThreeUIsPicked) {
    const TPoint file = EntryCentre("File Option(F)");
    const TPoint port = EntryCentre("Port Setting(S)");
    const TPoint version = EntryCentre("Version Exchange(E)");
    TTeItem* const portMenu = testing::MenuEntry(bar->Items(), "Port Setting(S)");
    TTeItem* const versionMenu = testing::MenuEntry(bar->Items(), "Version Exchange(E)");
    ASSERT_TRUE(XMovePointer(version.x, version.y));
    Run(kSettleMs);

    // While a menu runs its loop only its idle time sees it: each step is
    // looked at there and from the wait alike.
    enum { kLooking, kLookClosing, kReady, kToPort, kToThreeU, kDone } phase = kLooking;
    TPoint threeU;
    DWORD handDoneAt = 0;
    int popupsOnPort = -1;
    std::vector<TTeItem*> openOnPort;
    bool leftOpen = false;
    bool starved = false;
    // What was left: the popups on the screen and the menus open.
    int leftShown = 0;
    std::string leftMenus;
    auto handDoneFor = [&](DWORD ms) {
        if (!hand->Done()) return false;
        if (!handDoneAt) handDoneAt = GetTickCount();
        // The tool has read what the hand did: a round trip on its connection.
        sdl->WindowPixels(MainForm->Handle());
        return GetTickCount() - handDoneAt >= ms;
    };
    auto step = [&] {
        switch (phase) {
            case kLooking: {
                // Where "3U" shows: its menu opened once at idle, and closed.
                TTeItemView* level = bar->View()->ChildView;
                if (!level || level->RootItem != versionMenu || !level->CaptureControl) return;
                const TRect r = MenuItemRect(level, testing::MenuEntry(level->RootItem, "3U"));
                threeU = TPoint{r.left + r.Width() / 2, r.top + r.Height() / 2};
                hand->Play({{0, "Escape", true, 300},
                            {0, "Escape", false},
                            {0, "Escape", true, 300},
                            {0, "Escape", false}});
                phase = kLookClosing;
                return;
            }
            case kLookClosing:
                if (hand->Done() && MenuLoopLevel() == 0 && XPopupMenusShown() == 0) phase = kReady;
                return;
            case kToPort: {
                if (!handDoneFor(0)) return;
                const std::vector<TTeItem*> open = OpenMenus();
                const bool alone = open.size() == 1 && open.front() == portMenu && XPopupMenusShown() == 1;
                if (!alone && GetTickCount() - handDoneAt < 5000) return;
                popupsOnPort = XPopupMenusShown();
                openOnPort = open;
                std::vector<XStroke> strokes;
                MovesTo(strokes, port, version);
                MovesTo(strokes, version, threeU);
                strokes.push_back({1, nullptr, true, 400});
                strokes.push_back({1, nullptr, false, 150});
                handDoneAt = 0;
                hand->Play(strokes);
                if (starved) StarvedWhileHandPlays();
                phase = kToThreeU;
                return;
            }
            case kToThreeU:
                if (!handDoneFor(0)) return;
                if (MenuLoopLevel() == 0 && XPopupMenusShown() == 0) {
                    phase = kDone;
                } else if (GetTickCount() - handDoneAt > 5000) {
                    leftOpen = true;
                    leftShown = XPopupMenusShown();
                    leftMenus.clear();
                    for (TTeItem* menu : OpenMenus()) leftMenus += "\"" + WideToUtf8(menu->Caption()) + "\" ";
                    if (MenuLoopLevel() > 0) OutermostMenuView()->CloseMenu();
                    phase = kDone;
                }
                return;
            case kReady:
            case kDone: return;
        }
    };
    Application->OnIdle = [&](TObject*, bool& done) {
        done = false;
        step();
    };

    ASSERT_TRUE(hand->Play({{1}, {1, nullptr, false, 100}}));
    ASSERT_TRUE(Await([&] { return step(), phase == kReady; }, 30000)) << "Version Exchange's menu";
    ASSERT_NE(MainForm->ProductVariant, 1) << "3U picked before the hand picked it";
    ASSERT_TRUE(XMovePointer(file.x, file.y));
    Run(kSettleMs);

    // Twelve loops beside the tool on its two cores.
    testing::BusyCores busy(2, 6);
    constexpr int kTries = 9;
    int spare = 0, missed = 0;
    for (int round = 0; round < kTries; ++round) {
        // One time in three the button is held down along the bar and let go
        // on Port Setting; one time in three the tool is given no turn while
        // the hand clicks and moves.
        const bool dragged = round % 3 == 1;
        starved = round % 3 == 2;
        SCOPED_TRACE("try " + std::to_string(round + 1) +
                     (dragged   ? ", dragged"
                      : starved ? ", clicked while the tool had no turn"
                                : ", clicked"));
        MainForm->ProductVariant = 0;
        ASSERT_TRUE(XMovePointer(file.x, file.y));
        Run(kSettleMs);
        phase = kToPort;
        handDoneAt = 0;
        leftOpen = false;
        popupsOnPort = -1;
        openOnPort.clear();
        std::vector<XStroke> strokes{{1, nullptr, true, 200}};
        if (!dragged) strokes.push_back({1, nullptr, false, 150});
        MovesTo(strokes, file, port);
        if (dragged) strokes.push_back({1, nullptr, false, 300});
        ASSERT_TRUE(hand->Play(strokes));
        if (starved) StarvedWhileHandPlays();
        ASSERT_TRUE(Await([&] { return step(), phase == kDone; }, 60000));
        const bool portAlone = popupsOnPort == 1 && openOnPort.size() == 1 && openOnPort.front() == portMenu;
        EXPECT_TRUE(portAlone) << popupsOnPort << " popups shown and " << openOnPort.size()
                               << " menus open with the hand on Port Setting, not its own alone";
        EXPECT_FALSE(leftOpen) << "a menu left open after the pick of 3U: " << leftShown
                               << " popups shown, open " << leftMenus;
        EXPECT_EQ(MainForm->ProductVariant, 1) << "the pick of 3U was not followed";
        spare += !portAlone || leftOpen;
        missed += MainForm->ProductVariant != 1;
    }
    EXPECT_EQ(spare, 0) << spare << " of " << kTries << " tries left a spare popup";
    EXPECT_EQ(missed, 0) << missed << " of " << kTries << " picks of 3U missed";
}

// A suite each: each takes half a minute of a busy machine.
INSTANTIATE_TEST_SUITE_P(BusyWithoutManager, MenuBarHandE2e, ::testing::Values(HandsManager::None));
INSTANTIATE_TEST_SUITE_P(BusyUnderOpenbox, MenuBarHandE2e, ::testing::Values(HandsManager::Openbox));

}  // namespace
}  // namespace tarvel
