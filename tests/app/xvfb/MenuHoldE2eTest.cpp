// The main window's menu on a real X server, with a window manager and
// without, as a user meets it: a menu closed by Escape with the pointer left
// on its entry stays closed however long the hand waits before the next
// Escape; a press on another program closes the open menu, and Escape typed
// over another program reaches it; a press outside the tool closes the menu
// and does nothing else, the first click after it acts, and a program that
// holds the keyboard keeps it through a press on it; a menu that cannot
// have the keyboard closes at once; a press on the tool takes the keyboard
// from a program that gave it to itself.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

class MenuHoldE2e : public ToolWithPacedHand {
protected:
    void SetUp() override {
        ToolWithPacedHand::SetUp();
        if (!sdl || HasFatalFailure()) return;
        // Without a manager the keyboard follows the pointer, as a server starts.
        if (GetParam() == HandsManager::None) {
            ASSERT_TRUE(XKeyboardToNobody());
            Settle(MainForm->Handle());
        }
        // While a menu runs its loop only its idle time sees it: what is to
        // be done once the menu shows is done there, and a menu still open
        // this long after the hand is done stays open, and is closed and
        // counted so that the test goes on.
        Application->OnIdle = [this](TObject*, bool& done) {
            done = false;
            if (!playedAt_) return;
            // The hand goes on once the menu holds the input: a press the
            // server took before the program, kept from running, had read
            // the click's release and taken its hold went where no program
            // of ours hears of it.
            if (!shown_ && MenuLoopLevel() == 2 && XPopupMenusShown() == 1 &&
                (afterShown_.empty() || XKeyboardHeldByAClient())) {
                shown_ = true;
                if (whenShown_) whenShown_();
                if (!afterShown_.empty() && !hand->Play(afterShown_))
                    ADD_FAILURE() << "a stroke names no key";
            }
            if (!handDoneAt_) {
                if ((shown_ || afterShown_.empty()) && hand->Done())
                    handDoneAt_ = GetTickCount();
                else
                    return;
            }
            if (MenuLoopLevel() > 0 && GetTickCount() - handDoneAt_ > kLeftOpenMs) {
                ++leftOpen;
                OutermostMenuView()->CloseMenu();
            }
        };
    }
    void TearDown() override {
        if (Application) Application->OnIdle = nullptr;
        ToolWithPacedHand::TearDown();
    }
    // The first entry of the bar with a menu, and its centre on the screen.
    static TTeItem* FirstMenu(TPoint& at) {
        TTeMenuBar* bar = MainForm->TeMenuBar1;
        for (int i = 0; i < bar->Items()->Count(); ++i)
            if (TTeItem* item = bar->Items()->GetItem(i); item->Visible() && item->Count() > 0) {
                TRect r;
                bar->View()->GetItemRect(item, r);
                const TPoint centre =
                    bar->ClientToScreen(TPoint{r.left + r.Width() / 2, r.top + r.Height() / 2});
                at = centre;
                return item;
            }
        return nullptr;
    }
    // The hand's click that opens the menu of the bar's entry at `at`.
    static std::vector<XStroke> OpenAt(TPoint at) {
        return {XMoveTo(at.x, at.y), {1, nullptr, true, 100}, {1, nullptr, false, 100}};
    }
    // A press and its release at `at`, the pointer having rested there.
    static std::vector<XStroke> PressAt(TPoint at) {
        return {XMoveTo(at.x, at.y, 300), {1, nullptr, true, 300}, {1, nullptr, false, 100}};
    }
    // The main window at kToolPlace's height and size (the least its bars
    // take, if that is wider), its left edge at `left`, the desktop around it.
    void PutToolAt(int left) {
        MainForm->SetBounds(left, kToolPlace.top, kToolPlace.Width(), kToolPlace.Height());
        SDL_Window* window = sdl->SdlWindowOf(MainForm->Handle());
        ASSERT_TRUE(Await([&] { return XPlaceOnScreen(window) == WindowRect(MainForm->Handle()); }))
            << "the server never showed the main window where it was put";
        Settle(MainForm->Handle());
    }
    // The hand plays `strokes`, and once a menu shows `whenShown` runs and
    // the hand plays `afterShown`; true once the server has taken them all,
    // the tool has in hand what the server sent meanwhile (reading its
    // window is a round trip on its connection), and no menu is open.
    bool PlayAndCloseAll(const std::vector<XStroke>& strokes, const std::vector<XStroke>& afterShown = {},
                         std::function<void()> whenShown = {}) {
        handDoneAt_ = 0;
        shown_ = false;
        afterShown_ = afterShown;
        whenShown_ = std::move(whenShown);
        playedAt_ = GetTickCount();
        if (!hand->Play(strokes)) return false;
        bool taken = false;
        const bool closed = Await(
            [&] {
                if (!taken)
                    return (taken = (shown_ || afterShown_.empty()) && hand->Done() &&
                                    sdl->WindowPixels(MainForm->Handle())),
                           false;
                return MenuLoopLevel() == 0 && XPopupMenusShown() == 0;
            },
            60000);
        playedAt_ = 0;
        whenShown_ = nullptr;
        return closed;
    }

    static constexpr DWORD kLeftOpenMs = 4000;
    static constexpr TRect kOtherPlace{1024 - 220, 768 - 140, 1024 - 20, 768 - 20};
    // Where the main window is put with the desktop around it (PutToolAt).
    static constexpr TRect kToolPlace{140, 110, 140 + 620, 110 + 480};
    int leftOpen = 0;

private:
    DWORD playedAt_ = 0, handDoneAt_ = 0;
    bool shown_ = false;
    std::vector<XStroke> afterShown_;
    std::function<void()> whenShown_;
};

// A click opens the menu; Escape 1.2 s later closes it, and a second
// Escape a while after leaves the bar, the pointer resting on the entry all
// along. No menu is open then, nor opens later.
TEST_P(MenuHoldE2e, EscapeEscapeAtAnyPaceLeavesNoMenuOpen) {
    TPoint at;
    ASSERT_TRUE(FirstMenu(at));
    for (unsigned pauseMs : {300u, 700u, 1000u}) {
        SCOPED_TRACE(std::to_string(pauseMs) + " ms between the Escapes");
        // A key that does nothing, well after the second Escape: by then a
        // menu the rest would have opened again is open.
        EXPECT_TRUE(PlayAndCloseAll({XMoveTo(at.x, at.y),
                                     {1, nullptr, true, 100},
                                     {1, nullptr, false},
                                     {0, "Escape", true, 1200},
                                     {0, "Escape", false},
                                     {0, "Escape", true, pauseMs},
                                     {0, "Escape", false},
                                     {0, "Shift_L", true, 1500},
                                     {0, "Shift_L", false}}));
        Run(kSettleMs);
    }
    EXPECT_EQ(leftOpen, 0) << leftOpen << " menus left open after Escape, Escape";
}

// With the menu open, a press on another program's window closes it; so
// does Escape, Escape typed with the pointer over that program, which gets
// none of them.
TEST_P(MenuHoldE2e, APressOnAnotherProgramClosesTheMenuAndKeysTypedOverItReachTheMenu) {
    std::string why;
    const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why);
    ASSERT_TRUE(other) << why;
    // The tool's windows go above it as its menu shows: it comes to the
    // front again once the menu is open, as a click on it before did.
    const auto raise = [&] { other->Raise(); };
    const TPoint onOther{kOtherPlace.left + 40, kOtherPlace.top + 40};
    TPoint at;
    ASSERT_TRUE(FirstMenu(at));
    const std::vector<XStroke> open = {XMoveTo(at.x, at.y), {1, nullptr, true, 100}, {1, nullptr, false}};
    EXPECT_TRUE(PlayAndCloseAll(
        open, {XMoveTo(onOther.x, onOther.y, 800), {1, nullptr, true, 300}, {1, nullptr, false}}, raise));
    EXPECT_EQ(leftOpen, 0) << "the press on the other program left the menu open";
    Run(kSettleMs);

    leftOpen = 0;
    EXPECT_TRUE(PlayAndCloseAll(open,
                                {XMoveTo(onOther.x, onOther.y, 800),
                                 {0, "Escape", true, 300},
                                 {0, "Escape", false},
                                 {0, "Escape", true, 300},
                                 {0, "Escape", false}},
                                raise));
    EXPECT_EQ(leftOpen, 0) << "Escape, Escape typed over the other program left the menu open";
    EXPECT_EQ(other->TakeKeys(), std::vector<std::string>{});
}

// A press outside the tool's windows while its menu is open closes the
// menu and does nothing else: the main window keeps its place and size,
// wherever around it the press fell, on the desktop or on another program.
TEST_P(MenuHoldE2e, APressOutsideTheToolClosesTheMenuAndLeavesTheWindowWhereItIs) {
    std::string why;
    const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why);
    ASSERT_TRUE(other) << why;
    const struct {
        const char* where;
        int left;  // where the main window's left edge is put
        TPoint (*spot)(const TRect& window);
    } cases[] = {
        {"left of it", kToolPlace.left,
         [](const TRect& w) {
             return TPoint{w.left - 60, (w.top + w.bottom) / 2};
         }},
        {"right of it", 0,
         [](const TRect& w) {
             return TPoint{w.right + 4, (w.top + w.bottom) / 2};
         }},
        {"above it", kToolPlace.left,
         [](const TRect& w) {
             return TPoint{(w.left + w.right) / 2, w.top - 60};
         }},
        {"below it, to the left", kToolPlace.left,
         [](const TRect& w) {
             return TPoint{w.left - 60, w.bottom + 60};
         }},
        {"on another program", kToolPlace.left,
         [](const TRect&) {
             return TPoint{kOtherPlace.left + 40, kOtherPlace.top + 40};
         }},
    };
    SDL_Window* window = sdl->SdlWindowOf(MainForm->Handle());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_NO_FATAL_FAILURE(PutToolAt(c.left));
        const TRect place = XPlaceOnScreen(window), bounds = WindowRect(MainForm->Handle());
        TPoint at;
        ASSERT_TRUE(FirstMenu(at));
        EXPECT_TRUE(PlayAndCloseAll(OpenAt(at), PressAt(c.spot(place)), [&] { other->Raise(); }));
        EXPECT_EQ(leftOpen, 0) << "the press left the menu open";
        // The release taken, and nothing of the tool's holds the mouse.
        EXPECT_TRUE(Await([] { return GetKeyState(VK_LBUTTON) >= 0 && !GetCapture(); }))
            << "the release never came, or a loop holds the mouse";
        EXPECT_EQ(XPlaceOnScreen(window), place);
        EXPECT_EQ(WindowRect(MainForm->Handle()), bounds);
        leftOpen = 0;
    }
}

// The first click after a menu closed by a press outside the tool acts as
// any click: a page's tab brings its page to the front.
TEST_P(MenuHoldE2e, TheFirstClickAfterAPressOutsideClosedTheMenuActs) {
    ASSERT_NO_FATAL_FAILURE(PutToolAt(kToolPlace.left));
    // Over the tool's page, clear of its tabs and of the menu.
    constexpr TRect kOverTool{kToolPlace.left + 460, kToolPlace.top + 300, kToolPlace.left + 660,
                              kToolPlace.top + 440};
    std::string why;
    const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOverTool, why);
    ASSERT_TRUE(other) << why;
    const TRect place = XPlaceOnScreen(sdl->SdlWindowOf(MainForm->Handle()));
    const struct {
        const char* where;
        TPoint at;
    } cases[] = {
        {"on the desktop", {place.left - 60, place.top + 60}},
        {"on another program over the tool", {kOverTool.left + 40, kOverTool.top + 40}},
    };
    TTeTabSheet* first = MainForm->PC_All->GetActivePage();
    ASSERT_TRUE(first && first != MainForm->TS_TSBS);
    TPoint at;
    ASSERT_TRUE(FirstMenu(at));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(ShowPage(first));
        EXPECT_TRUE(PlayAndCloseAll(OpenAt(at), PressAt(c.at), [&] { other->Raise(); }));
        EXPECT_EQ(leftOpen, 0) << "the press left the menu open";
        EXPECT_TRUE(ShowPage(MainForm->TS_TSBS));
        leftOpen = 0;
    }
}

// A program that gives itself the keyboard while the tool's menu is open
// keeps it through a press on its window: the press closes the menu, and
// the keys typed next are that program's.
TEST_P(MenuHoldE2e, APressOnAnotherProgramLeavesItTheKeyboardItGaveItself) {
    if (GetParam() == HandsManager::Openbox)
        GTEST_SKIP()
            << "openbox gives the keyboard back to the window it chose from a program that takes it itself";
    std::string why;
    const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why);
    ASSERT_TRUE(other) << why;
    TPoint at;
    ASSERT_TRUE(FirstMenu(at));
    EXPECT_TRUE(
        PlayAndCloseAll(OpenAt(at), PressAt(TPoint{kOtherPlace.left + 40, kOtherPlace.top + 40}), [&] {
            other->Raise();
            other->TakeKeyboard();
        }));
    EXPECT_EQ(leftOpen, 0) << "the press left the menu open";
    ASSERT_TRUE(XKeyStroke({"a"}));
    std::vector<std::string> got;
    EXPECT_TRUE(Await([&] {
        for (const std::string& k : other->TakeKeys()) got.push_back(k);
        return !got.empty();
    })) << "the key never reached the other program; the keyboard is with "
        << XInputFocusName();
    EXPECT_EQ(got, std::vector<std::string>{"a"});
    EXPECT_EQ(XInputFocus(), other->Window()) << XInputFocusName();
}

// Another program holds the keyboard (a grab of its own, as its open menu
// or a screen locker holds it) as a click opens the tool's menu: the menu
// cannot have the keyboard, whose keys would go to that program, and closes
// at once, doing nothing else: no command, no page turned, the main window
// where it was. Once the program lets go, the next click opens the menu
// holding the keyboard, and the keys typed close it.
TEST_P(MenuHoldE2e, AMenuThatCannotHaveTheKeyboardClosesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(PutToolAt(kToolPlace.left));
    std::string why;
    const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why);
    ASSERT_TRUE(other) << why;
    SDL_Window* window = sdl->SdlWindowOf(MainForm->Handle());
    const TRect place = XPlaceOnScreen(window), bounds = WindowRect(MainForm->Handle());
    TTeTabSheet* page = MainForm->PC_All->GetActivePage();
    TPoint at;
    TTeItem* menu = FirstMenu(at);
    ASSERT_TRUE(menu);
    int dropped = 0;
    menu->OnBeforeDropDown = [&](TObject*) { ++dropped; };
    ASSERT_TRUE(other->GrabKeyboard(true));
    // A hand's click comes later than the program's grab.
    ASSERT_TRUE(XServerClockMovesOn());
    EXPECT_TRUE(PlayAndCloseAll(OpenAt(at)));
    EXPECT_EQ(dropped, 1) << "the click did not open the menu";
    EXPECT_EQ(leftOpen, 0) << "the menu stayed open without the keyboard";
    EXPECT_EQ(MainForm->PC_All->GetActivePage(), page);
    EXPECT_EQ(XPlaceOnScreen(window), place);
    EXPECT_EQ(WindowRect(MainForm->Handle()), bounds);
    EXPECT_TRUE(other->GrabKeyboard(true)) << "the tool holds the keyboard";

    ASSERT_TRUE(other->GrabKeyboard(false));
    leftOpen = 0;
    // Shown, the menu holds the keyboard before the Escapes are typed.
    EXPECT_TRUE(PlayAndCloseAll(
        OpenAt(at),
        {{0, "Escape", true, 300}, {0, "Escape", false}, {0, "Escape", true, 300}, {0, "Escape", false}}));
    EXPECT_EQ(dropped, 2) << "the click after the program let go did not open the menu";
    EXPECT_EQ(leftOpen, 0) << "the Escapes typed did not close the menu";
    EXPECT_EQ(other->TakeKeys(), std::vector<std::string>{});
    menu->OnBeforeDropDown = nullptr;
}

// A program beside the tool that gives itself the keyboard on its own
// press has it; a press on the tool's main window takes it back, and the
// window is active again.
TEST_P(MenuHoldE2e, APressOnTheToolTakesTheKeyboardFromAProgramThatHoldsItItself) {
    std::string why;
    const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why, true);
    ASSERT_TRUE(other) << why;
    ASSERT_TRUE(ClickScreen(TPoint{kOtherPlace.left + 40, kOtherPlace.top + 40}, 1, false));
    ASSERT_TRUE(Await([&] {
        other->TakeKeys();
        return XInputFocus() == other->Window();
    })) << "the other program did not take the keyboard: "
        << XInputFocusName();
    EXPECT_TRUE(Await([] { return GetActiveWindow() == nullptr; })) << "the tool stays active";
    const TRect main = WindowRect(MainForm->Handle());
    ASSERT_TRUE(ClickScreen(TPoint{main.left + main.Width() / 2, main.bottom - 12}));
    SDL_Window* window = sdl->SdlWindowOf(MainForm->Handle());
    EXPECT_TRUE(Await([&] { return XHasInputFocus(window); }))
        << "the press did not take the keyboard: " << XInputFocusName();
    EXPECT_TRUE(Await([] { return GetActiveWindow() == MainForm->Handle(); }));
}

INSTANTIATE_TEST_SUITE_P(WithoutManager, MenuHoldE2e, ::testing::Values(HandsManager::None));
INSTANTIATE_TEST_SUITE_P(UnderOpenbox, MenuHoldE2e, ::testing::Values(HandsManager::Openbox));

}  // namespace
}  // namespace tarvel
