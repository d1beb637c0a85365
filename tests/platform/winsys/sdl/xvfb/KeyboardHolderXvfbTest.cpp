// Who has the keyboard on a real X server, as the server tells it
// (XGetInputFocus): a press on our window takes it from a program that
// holds it itself, leaves it with the pointer when it follows the pointer,
// and a window of ours gone takes nothing back; an open menu holds the
// pointer and the keyboard, with a window manager and without, and one
// that cannot hold the keyboard ends.

#include <memory>
#include <string>
#include <vector>

#include "XServerFixture.h"
#include "tests/platform/winsys/sdl/SdlFixture.h"

namespace tarvel {
namespace {

enum class Manager { None, Openbox };
std::string ManagerName(const ::testing::TestParamInfo<Manager>& info) {
    return info.param == Manager::Openbox ? "Openbox" : "NoManager";
}

class KeyboardHolderOnX11 : public SdlTest {
public:
    KeyboardHolderOnX11() : SdlTest("x11") {}

protected:
    void SetUp() override {
        SdlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(backend->OnX11());
        ASSERT_TRUE(XKeyboardToNobody());
    }
    // Openbox takes the tree's windows into its frames.
    void StartManager() {
        std::string why;
        ASSERT_TRUE(StartWindowManager(why)) << why;
        ASSERT_TRUE(PumpUntil([&] { return XManaged(backend->SdlWindowOf(tree.form)); }));
        ASSERT_TRUE(PumpUntilSettled());
    }
    // The tree of windows, shown and settled.
    void ShowTree() {
        tree.Build(*probe);
        ASSERT_TRUE(PumpUntil([&] { return backend->WindowPixels(tree.form) != nullptr; }));
        ASSERT_TRUE(PumpUntilSettled());
    }
    unsigned long FormWindow() const { return XWindowId(backend->SdlWindowOf(tree.form)); }
    bool ClickOn(TPoint p) { return XMovePointer(p.x, p.y) && XClick(1); }
    // Another program in the screen's corner, clear of the tree, that gives
    // itself the keyboard on its own press, pressed on.
    std::unique_ptr<XOtherClient> OtherHoldingTheKeyboard() {
        std::string why;
        std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why, true);
        EXPECT_TRUE(other) << why;
        if (!other) return nullptr;
        EXPECT_TRUE(ClickOn(OtherPoint()));
        EXPECT_TRUE(PumpUntil([&] {
            other->TakeKeys();
            return XInputFocus() == other->Window();
        })) << "the other program did not take the keyboard: "
            << XInputFocusName();
        return other;
    }
    static TPoint OtherPoint() { return TPoint{kOtherPlace.left + 30, kOtherPlace.top + 30}; }
    // The window heard a press that fell on nothing of ours (HTNOWHERE).
    bool PressedOnNothingOfItsOwn(HWND hwnd) const {
        const auto* press = probe->Last(hwnd, WM_NCLBUTTONDOWN);
        return press && press->wParam == static_cast<WPARAM>(HTNOWHERE);
    }

    static constexpr TRect kOtherPlace{700, 500, 900, 650};
    WindowTree tree;
    WindowManagerStopper stopManager;
};

class PressTakesKeyboard : public KeyboardHolderOnX11, public ::testing::WithParamInterface<Manager> {};

// A press on our form takes the keyboard from a program that gave it to
// itself on its own press, as of our press, and the keys typed then reach
// the form, not that program; the program's press had made the form
// inactive, ours makes it active again.
TEST_P(PressTakesKeyboard, FromAProgramThatHoldsItItself) {
    ShowTree();
    if (GetParam() == Manager::Openbox) StartManager();
    const std::unique_ptr<XOtherClient> other = OtherHoldingTheKeyboard();
    ASSERT_TRUE(other);
    EXPECT_TRUE(PumpUntil([] { return GetActiveWindow() == nullptr; }))
        << "the form stays active without the keyboard";
    ASSERT_TRUE(ClickOn(OnScreen(tree.form, TPoint{200, 120})));
    EXPECT_TRUE(PumpUntil([&] {
        other->TakeKeys();
        return XInputFocus() == FormWindow();
    })) << "the press did not take the keyboard: "
        << XInputFocusName();
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == tree.form; }));
    ASSERT_TRUE(PumpUntilSettled());
    probe->log.clear();
    ASSERT_TRUE(XKeyStroke({"a"}));
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() && Got(GetFocus(), WM_KEYUP); }))
        << "the key did not reach the form";
    EXPECT_EQ(other->TakeKeys(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, PressTakesKeyboard, ::testing::Values(Manager::None, Manager::Openbox),
                         ManagerName);

// With no window manager a press takes the keyboard from nobody and from
// another program's window, and leaves it following the pointer.
TEST_F(KeyboardHolderOnX11, APressTakesTheKeyboardFromNobodyAndAnotherProgramAndLeavesItWithThePointer) {
    ShowTree();
    const struct {
        const char* holder;
        bool ours;  // the form has it after the press; else it still follows the pointer
    } cases[] = {{"None", true}, {"PointerRoot", false}, {"another program", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        std::unique_ptr<XOtherClient> other;
        if (std::string(c.holder) == "None")
            ASSERT_TRUE(XKeyboardToNone());
        else if (std::string(c.holder) == "PointerRoot")
            ASSERT_TRUE(XKeyboardToNobody());
        else
            ASSERT_TRUE(other = OtherHoldingTheKeyboard());
        ASSERT_TRUE(PumpUntilSettled());
        ASSERT_TRUE(ClickOn(OnScreen(tree.form, TPoint{200, 120})));
        ASSERT_TRUE(PumpUntil([&] { return Got(tree.form, WM_LBUTTONUP); }));
        if (c.ours) {
            EXPECT_TRUE(PumpUntil([&] { return XInputFocus() == FormWindow(); })) << XInputFocusName();
        } else {
            ASSERT_TRUE(PumpUntilSettled());
            EXPECT_EQ(XInputFocusName(), c.holder);
        }
        probe->log.clear();
        other.reset();
        ASSERT_TRUE(XKeyboardToNobody());
    }
}

// A window of ours that had the keyboard goes while another program, or the
// pointer, has just taken it, before we heard so: the window left active
// takes nothing back.
TEST_F(KeyboardHolderOnX11, AWindowOfOursGoneTakesNothingBackFromAnotherProgramOrThePointer) {
    ShowTree();
    for (const char* to : {"another program", "PointerRoot"}) {
        SCOPED_TRACE(to);
        HWND second =
            probe->Create(WS_OVERLAPPED | WS_VISIBLE, Bounds(420, 100, 160, 120), nullptr, RGB(90, 90, 90));
        ASSERT_TRUE(PumpUntilSettled());
        SDL_Window* window = backend->SdlWindowOf(second);
        ASSERT_TRUE(XGiveFocus(window));
        ASSERT_TRUE(PumpUntil([&] { return SDL_GetKeyboardFocus() == window; }));
        // Taken, and the window hidden before the program reads of it.
        const bool other = std::string(to) != "PointerRoot";
        ASSERT_TRUE(other ? XFocusOtherWindow(kOtherPlace) : XKeyboardToNobody());
        const unsigned long taken = XInputFocus();
        ShowWindow(second, SW_HIDE);
        ASSERT_TRUE(PumpUntilSettled());
        EXPECT_EQ(XInputFocus(), taken) << "the keyboard was taken back: " << XInputFocusName();
        DestroyWindow(second);
        if (other) XHideOtherWindow();
        ASSERT_TRUE(XKeyboardToNobody());
        ASSERT_TRUE(PumpUntilSettled());
    }
}

// With no window manager, the window of ours that has the keyboard goes,
// as every window does at the tool's end, and none of ours is left to take
// it: the server hands it back to the pointer, never to nobody, however the
// window came to have it: given on a press while nobody had it (the
// program's own request), or on being shown while one of ours had it
// (SDL's own request, which asks for no place to revert to).
TEST_F(KeyboardHolderOnX11, TheKeyboardOfTheLastWindowThatGoesGoesBackToThePointer) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "given to a window on being shown" : "given on a press");
        ASSERT_TRUE(XKeyboardToNone());
        const HWND pressed =
            probe->Create(WS_OVERLAPPED | WS_VISIBLE, Bounds(100, 100, 200, 150), nullptr, RGB(90, 90, 90));
        ASSERT_TRUE(PumpUntil([&] { return backend->WindowPixels(pressed) != nullptr; }));
        ASSERT_TRUE(PumpUntilSettled());
        ASSERT_TRUE(ClickOn(OnScreen(pressed, TPoint{50, 50})));
        ASSERT_TRUE(PumpUntil([&] { return XHasInputFocus(backend->SdlWindowOf(pressed)); }))
            << "the press did not take the keyboard: " << XInputFocusName();
        HWND holder = pressed;
        if (shown) {
            holder = probe->Create(WS_OVERLAPPED | WS_VISIBLE, Bounds(400, 100, 200, 150), nullptr,
                                   RGB(60, 90, 60));
            ASSERT_TRUE(PumpUntil([&] { return XHasInputFocus(backend->SdlWindowOf(holder)); }))
                << "the window shown did not get the keyboard: " << XInputFocusName();
            DestroyWindow(pressed);
            ASSERT_TRUE(PumpUntilSettled());
            ASSERT_TRUE(XHasInputFocus(backend->SdlWindowOf(holder))) << XInputFocusName();
        }
        DestroyWindow(holder);
        ASSERT_TRUE(PumpUntilSettled());
        EXPECT_EQ(XInputFocusName(), "PointerRoot");
    }
}

class BoxShown : public KeyboardHolderOnX11, public ::testing::WithParamInterface<Manager> {};

// A box of the form's shown in answer to the user's press on the form
// takes the keyboard; one shown after the user went on to press another
// program (a late answer) leaves that program its keyboard, and the keys
// typed next are the program's; one shown without activation, as no
// action of the user's asked for it, takes none. Each tells a window
// manager the user's time it answers (_NET_WM_USER_TIME), 0 for the last
// two.
TEST_P(BoxShown, TakesTheKeyboardOnlyInAnswerToTheUsersLastAction) {
    ShowTree();
    if (GetParam() == Manager::Openbox) StartManager();
    const struct {
        const char* what;
        bool userWentElsewhere;
        bool inactive;
    } cases[] = {{"in answer to a press on the form", false, false},
                 {"after the user pressed another program", true, false},
                 {"without activation", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why, true);
        ASSERT_TRUE(other) << why;
        // The press takes it from nobody where no manager gives it.
        ASSERT_TRUE(XKeyboardToNone());
        ASSERT_TRUE(ClickOn(OnScreen(tree.form, TPoint{200, 120})));
        ASSERT_TRUE(PumpUntil([&] {
            return XInputFocus() == FormWindow() && SDL_GetKeyboardFocus() == backend->SdlWindowOf(tree.form);
        })) << XInputFocusName();
        if (c.userWentElsewhere) {
            // A hand's next press comes later than its last.
            ASSERT_TRUE(XServerClockMovesOn());
            ASSERT_TRUE(ClickOn(OtherPoint()));
            ASSERT_TRUE(PumpUntil([&] {
                other->TakeKeys();
                return XInputFocus() == other->Window();
            })) << XInputFocusName();
        }
        const HWND box = probe->Create(WS_OVERLAPPED | WS_CAPTION, Bounds(300, 420, 200, 100), tree.form,
                                       RGB(200, 200, 160), "box");
        ShowWindow(box, c.inactive ? SW_SHOWNOACTIVATE : SW_SHOW);
        SDL_Window* window = backend->SdlWindowOf(box);
        ASSERT_TRUE(PumpUntil([&] { return XViewable(window); }));
        if (GetParam() == Manager::Openbox) {
            ASSERT_TRUE(XManagerCaughtUp());
        }
        ASSERT_TRUE(PumpUntilSettled());
        const unsigned long expected = c.userWentElsewhere ? other->Window()
                                       : c.inactive        ? FormWindow()
                                                           : XWindowId(window);
        EXPECT_TRUE(PumpUntil([&] { return XInputFocus() == expected; })) << XInputFocusName();
        if (c.inactive || c.userWentElsewhere)
            EXPECT_EQ(XUserTime(window), 0);
        else
            EXPECT_GT(XUserTime(window), 0);
        if (c.userWentElsewhere) {
            ASSERT_TRUE(XKeyStroke({"b"}));
            std::vector<std::string> got;
            EXPECT_TRUE(PumpUntil([&] {
                for (const std::string& k : other->TakeKeys()) got.push_back(k);
                return !got.empty();
            })) << "the key went elsewhere: "
                << XInputFocusName();
            EXPECT_EQ(got, std::vector<std::string>{"b"});
        }
        DestroyWindow(box);
        ASSERT_TRUE(PumpUntilSettled());
        probe->log.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(, BoxShown, ::testing::Values(Manager::None, Manager::Openbox), ManagerName);

// A first start's second box, shown a while after the user closed the first
// with a key: when the user went on to another program meanwhile, pressed
// it and typed there, the box leaves that program its keyboard (and tells
// a manager the user's time 0: one that saw the user's press more than a
// moment before the map would give the box the keys all the same); when the
// user stayed, it takes the keyboard. The program's windows are the boxes
// alone, as on a first start; the other program takes the keyboard on its
// press, or leaves it following the pointer.
TEST_P(BoxShown, LateLeavesTheKeyboardToTheProgramTheUserWentTo) {
    if (GetParam() == Manager::Openbox) {
        std::string why;
        ASSERT_TRUE(StartWindowManager(why)) << why;
    }
    const struct {
        const char* what;
        bool userWentElsewhere;
        bool otherTakesKeyboard;
    } cases[] = {{"the user stayed", false, false},
                 {"the user went to a program that takes the keyboard", true, true},
                 {"the user went to a program under the pointer's keyboard", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const std::unique_ptr<XOtherClient> other =
            XOtherClient::Start(kOtherPlace, why, c.otherTakesKeyboard);
        ASSERT_TRUE(other) << why;
        ASSERT_TRUE(XKeyboardToNone());
        const HWND first = probe->Create(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, Bounds(300, 200, 200, 100),
                                         nullptr, RGB(200, 200, 160), "first box");
        SDL_Window* firstWindow = backend->SdlWindowOf(first);
        ASSERT_TRUE(PumpUntil([&] { return XViewable(firstWindow); }));
        ASSERT_TRUE(PumpUntilSettled());
        ASSERT_TRUE(ClickOn(OnScreen(first, TPoint{100, 50})));
        ASSERT_TRUE(PumpUntil([&] { return XHasInputFocus(firstWindow); })) << XInputFocusName();
        ASSERT_TRUE(XKeyStroke({"Return"}));
        ASSERT_TRUE(PumpUntil([&] { return Got(first, WM_KEYUP); }));
        DestroyWindow(first);
        ASSERT_TRUE(PumpUntilSettled());
        const unsigned long userWent = c.userWentElsewhere ? other->Window() : 0;
        if (c.userWentElsewhere) {
            ASSERT_TRUE(ClickOn(OtherPoint()));
            ASSERT_TRUE(PumpUntil([&] {
                other->TakeKeys();
                return XInputFocus() == other->Window() ||
                       (!c.otherTakesKeyboard && GetParam() == Manager::None &&
                        XInputFocusName() == "PointerRoot");
            })) << XInputFocusName();
        }
        // The box comes late: a manager weighs the user's last press it saw
        // only within half a second before the map.
        ASSERT_TRUE(XServerClockPasses(600));
        const unsigned long before = XInputFocus();
        const HWND second = probe->Create(WS_OVERLAPPED | WS_CAPTION, Bounds(300, 200, 200, 100), nullptr,
                                          RGB(200, 160, 200), "second box");
        ShowWindow(second, SW_SHOW);
        SDL_Window* window = backend->SdlWindowOf(second);
        ASSERT_TRUE(PumpUntil([&] { return XViewable(window); }));
        if (GetParam() == Manager::Openbox) {
            ASSERT_TRUE(XManagerCaughtUp());
        }
        ASSERT_TRUE(PumpUntilSettled());
        if (userWent) {
            EXPECT_EQ(XInputFocus(), before) << "the box took the keyboard: " << XInputFocusName();
            EXPECT_EQ(XUserTime(window), 0);
            ASSERT_TRUE(XKeyStroke({"b"}));
            std::vector<std::string> got;
            EXPECT_TRUE(PumpUntil([&] {
                for (const std::string& k : other->TakeKeys()) got.push_back(k);
                return !got.empty();
            })) << "the key went elsewhere: "
                << XInputFocusName();
            EXPECT_EQ(got, std::vector<std::string>{"b"});
        } else {
            EXPECT_TRUE(PumpUntil([&] { return XInputFocus() == XWindowId(window); })) << XInputFocusName();
            EXPECT_GT(XUserTime(window), 0);
        }
        DestroyWindow(second);
        ASSERT_TRUE(PumpUntilSettled());
        probe->log.clear();
    }
}

// A manager that gives the keyboard on a click holds the press till it has
// done so: keys typed right after the click reach the window before it,
// and the press comes after them with its earlier time. The user's last
// action here is still the keys: a box shown once a manager gave the
// keyboard on to another program, as our window went, answers them (their
// time its user time) and takes the user for having stayed.
TEST_F(KeyboardHolderOnX11, ABoxAnswersTheKeysTypedWhileAManagerHeldThePressBeforeThem) {
    std::string why;
    const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why);
    ASSERT_TRUE(other) << why;
    const HWND first = probe->Create(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, Bounds(300, 200, 200, 100),
                                     nullptr, RGB(200, 200, 160), "first box");
    SDL_Window* firstWindow = backend->SdlWindowOf(first);
    ASSERT_TRUE(PumpUntil([&] { return XViewable(firstWindow); }));
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_TRUE(XGiveFocus(firstWindow));
    ASSERT_TRUE(PumpUntil([&] { return SDL_GetKeyboardFocus() == firstWindow; }));
    const std::unique_ptr<XPressHold> hold = XPressHold::Start(firstWindow, why);
    ASSERT_TRUE(hold) << why;
    ASSERT_TRUE(ClickOn(OnScreen(first, TPoint{100, 50})));
    unsigned long pressed = 0;
    ASSERT_TRUE(PumpUntil([&] { return (pressed = hold->Held()) != 0; }));
    ASSERT_TRUE(XServerClockMovesOn());
    ASSERT_TRUE(XKeyStroke({"Return"}));
    ASSERT_TRUE(PumpUntil([&] { return Got(first, WM_KEYUP); }));
    ASSERT_TRUE(hold->Replay());
    ASSERT_TRUE(PumpUntil([&] { return Got(first, WM_LBUTTONUP); }));
    DestroyWindow(first);
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_TRUE(other->TakeKeyboard());
    const HWND second = probe->Create(WS_OVERLAPPED | WS_CAPTION, Bounds(300, 200, 200, 100), nullptr,
                                      RGB(200, 160, 200), "second box");
    ShowWindow(second, SW_SHOW);
    SDL_Window* window = backend->SdlWindowOf(second);
    ASSERT_TRUE(PumpUntil([&] { return XViewable(window); }));
    const long userTime = XUserTime(window);
    EXPECT_TRUE(userTime > 0 && static_cast<int32_t>(userTime - pressed) > 0)
        << "the box's user time " << userTime << ", the held press's " << pressed;
    DestroyWindow(second);
    ASSERT_TRUE(PumpUntilSettled());
}

// The program with the server's record of what each client asks kept from
// before its start.
class KeyboardHolderRecorded : public KeyboardHolderOnX11 {
protected:
    void SetUp() override {
        std::string why;
        record = XProtocolRecord::Start(why);
        ASSERT_TRUE(record) << why;
        KeyboardHolderOnX11::SetUp();
    }
    std::unique_ptr<XProtocolRecord> record;
};

// The program learns when the user last acted anywhere (a box shown late
// must not take the keyboard of a program the user went to since) without
// hearing the keys typed in other programs: from its start on, through a
// key typed in another program and a box shown after it, it never asks to
// be sent key events on the root window, raw or otherwise, as every key of
// every program is.
TEST_F(KeyboardHolderRecorded, TheProgramAsksToHearNoOtherProgramsKeys) {
    ShowTree();
    const std::unique_ptr<XOtherClient> other = OtherHoldingTheKeyboard();
    ASSERT_TRUE(other);
    ASSERT_TRUE(XKeyStroke({"b"}));
    std::vector<std::string> got;
    ASSERT_TRUE(PumpUntil([&] {
        for (const std::string& k : other->TakeKeys()) got.push_back(k);
        return !got.empty();
    })) << "the key went elsewhere: "
        << XInputFocusName();
    ASSERT_TRUE(XServerClockPasses(600));
    const HWND box = probe->Create(WS_OVERLAPPED | WS_CAPTION, Bounds(300, 200, 200, 100), tree.form,
                                   RGB(200, 160, 200), "box");
    ShowWindow(box, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return XViewable(backend->SdlWindowOf(box)); }));
    ASSERT_TRUE(PumpUntilSettled());
    std::vector<unsigned long> asked;
    ASSERT_TRUE(record->KeysAskedOnTheRoot(asked)) << "the record did not catch up";
    EXPECT_EQ(asked.size(), 0u) << "a client asked to hear every key";
    DestroyWindow(box);
}

class MenuHoldsInput : public KeyboardHolderOnX11, public ::testing::WithParamInterface<Manager> {
protected:
    // The tree shown, under the case's manager, beside another program, and
    // the press that opens the menu made: its time is the grabs'.
    std::unique_ptr<XOtherClient> ClickBesideAnotherProgram() {
        ShowTree();
        if (GetParam() == Manager::Openbox) StartManager();
        std::string why;
        std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why);
        EXPECT_TRUE(other) << why;
        if (other) {
            EXPECT_TRUE(ClickOn(OnScreen(tree.button, TPoint{10, 10})));
        }
        return other;
    }
};

// While a menu holds the input, a press on another program's window and a
// key typed over it come to us (the press to the capture, as a press on
// nothing of its own; the key to our focus), and the program gets neither;
// once the menu lets go, its press and keys are the program's again.
TEST_P(MenuHoldsInput, PressesAndKeysOverAnotherProgramComeToTheMenu) {
    ShowTree();
    if (GetParam() == Manager::Openbox) StartManager();
    std::string why;
    const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why, true);
    ASSERT_TRUE(other) << why;
    // The press that opens the menu: its time is the grabs'.
    ASSERT_TRUE(ClickOn(OnScreen(tree.button, TPoint{10, 10})));
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONUP); }));
    ASSERT_TRUE(PumpUntilSettled());
    HoldMenuInput(tree.button);
    SetCapture(tree.button);
    // Keys go to our focus: the form itself when the manager gave the
    // other program the keyboard as it started and our press took it back.
    const HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    probe->log.clear();
    ASSERT_TRUE(ClickOn(OtherPoint()));
    EXPECT_TRUE(PumpUntil([&] { return PressedOnNothingOfItsOwn(tree.button); }))
        << "the press over the other program did not come to the menu";
    ASSERT_TRUE(XKeyStroke({"a"}));
    EXPECT_TRUE(PumpUntil([&] { return Got(focus, WM_KEYUP); }))
        << "the key typed over the other program did not come to the menu";
    EXPECT_EQ(other->TakeKeys(), std::vector<std::string>{});
    EXPECT_NE(XInputFocus(), other->Window()) << "the press reached the other program";
    // Let go by the menu's end itself: the capture's end that follows lets
    // SDL go of its own, which would hide a hold left behind.
    ReleaseMenuInput();
    EXPECT_TRUE(XGrabKeyboardElsewhere(true)) << "the menu's end left the keyboard held";
    ASSERT_TRUE(XGrabKeyboardElsewhere(false));
    ReleaseCapture();
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_TRUE(ClickOn(OtherPoint()));
    EXPECT_TRUE(PumpUntil([&] {
        other->TakeKeys();
        return XInputFocus() == other->Window();
    })) << "the press after the menu did not reach the other program: "
        << XInputFocusName();
    ASSERT_TRUE(XKeyStroke({"b"}));
    std::vector<std::string> got;
    EXPECT_TRUE(PumpUntil([&] {
        for (const std::string& k : other->TakeKeys()) got.push_back(k);
        return !got.empty();
    })) << "the menu kept the keyboard";
    EXPECT_EQ(got, std::vector<std::string>{"b"});
}

// Another client holds the keyboard as the menu opens: the server refuses
// the menu that grab, and the menu's window is told to cancel its mode: its
// keys would go elsewhere.
TEST_P(MenuHoldsInput, AKeyboardHeldElsewhereEndsTheMenu) {
    const std::unique_ptr<XOtherClient> other = ClickBesideAnotherProgram();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONUP); }));
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_TRUE(XGrabKeyboardElsewhere(true));
    HoldMenuInput(tree.button);
    SetCapture(tree.button);
    EXPECT_TRUE(PumpUntil([&] { return Got(tree.form, WM_CANCELMODE); }))
        << "the menu was not told it has no keyboard";
    ASSERT_TRUE(XGrabKeyboardElsewhere(false));
    ReleaseMenuInput();
    ReleaseCapture();
    ASSERT_TRUE(PumpUntilSettled());
}

// Another program holds the keyboard as of the click that opens the menu,
// grabbed before it or since, and lets go again and again, as a program
// does between its own holds, the tool pumping each time: as of the click
// the keyboard was that program's, so the menu's grab, refused as of the
// click, is never had, and the program keeps its keyboard at every let-go.
// The menu's window is told to cancel its mode, once.
TEST_P(MenuHoldsInput, AKeyboardAnotherProgramHeldAsOfTheClickIsNotTakenWhenItLetsGo) {
    ShowTree();
    if (GetParam() == Manager::Openbox) StartManager();
    for (const bool grabbedBefore : {true, false}) {
        SCOPED_TRACE(grabbedBefore ? "grabbed before the click" : "grabbed since the click");
        std::string why;
        const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why);
        ASSERT_TRUE(other) << why;
        if (grabbedBefore) {
            ASSERT_TRUE(other->GrabKeyboard(true));
            // A hand's click comes later than the program's grab.
            ASSERT_TRUE(XServerClockMovesOn());
        }
        ASSERT_TRUE(ClickOn(OnScreen(tree.button, TPoint{10, 10})));
        ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONUP); }));
        ASSERT_TRUE(PumpUntilSettled());
        if (!grabbedBefore) {
            ASSERT_TRUE(other->GrabKeyboard(true));
        }
        HoldMenuInput(tree.button);
        SetCapture(tree.button);
        ASSERT_TRUE(PumpUntilSettled());
        EXPECT_TRUE(Got(tree.form, WM_CANCELMODE)) << "the menu was not told it has no keyboard";
        for (int letGo = 1; letGo <= 20; ++letGo) {
            ASSERT_TRUE(other->GrabKeyboard(false));
            ASSERT_TRUE(PumpUntilSettled());
            ASSERT_TRUE(other->GrabKeyboard(true))
                << "the menu took the keyboard at the program's let-go " << letGo;
        }
        ASSERT_TRUE(other->GrabKeyboard(false));
        ASSERT_TRUE(PumpUntilSettled());
        EXPECT_FALSE(XKeyboardHeldByAClient()) << "the menu took the keyboard once the program had let go";
        EXPECT_EQ(probe->log.Messages(tree.form, {WM_CANCELMODE}).size(), 1u);
        ReleaseMenuInput();
        ReleaseCapture();
        ASSERT_TRUE(PumpUntilSettled());
        probe->log.clear();
    }
}

// SDL captures the click's press as it reads it, as of then: read after
// the release, that is later than the click, and the server refuses the
// menu's pointer as of the click for it. That refusal is the tool's own,
// and the pointer is taken as of now. Another program then gives itself
// the keyboard, and SDL lets go of its capture with it: the key typed and
// the press made over that program still come to the menu, and the program
// gets neither.
TEST_P(MenuHoldsInput, APointerRefusedForTheClicksOwnCaptureIsTakenAsOfNow) {
    const std::unique_ptr<XOtherClient> other = ClickBesideAnotherProgram();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(XServerClockMovesOn());
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONUP); }));
    ASSERT_TRUE(PumpUntilSettled());
    HoldMenuInput(tree.button);
    SetCapture(tree.button);
    const HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(other->TakeKeyboard());
    ASSERT_TRUE(PumpUntilSettled());
    probe->log.clear();
    ASSERT_TRUE(XMovePointer(OtherPoint().x, OtherPoint().y));
    ASSERT_TRUE(XKeyStroke({"a"}));
    EXPECT_TRUE(PumpUntil([&] { return Got(focus, WM_KEYUP); }))
        << "the key typed over the other program did not come to the menu";
    ASSERT_TRUE(ClickOn(OtherPoint()));
    EXPECT_TRUE(PumpUntil([&] { return PressedOnNothingOfItsOwn(tree.button); }))
        << "the press over the other program did not come to the menu";
    EXPECT_EQ(other->TakeKeys(), std::vector<std::string>{});
    ReleaseMenuInput();
    ReleaseCapture();
    ASSERT_TRUE(PumpUntilSettled());
}

// The menu holds the keyboard, and its grab is broken (its window taken off
// the screen and back from outside, as a manager that ends does); another
// program grabs the keyboard in that gap, before the tool asks for it
// again: the menu has lost its keyboard, and its window is told to cancel
// its mode.
TEST_P(MenuHoldsInput, AMenuWhoseKeyboardAnotherProgramTookInAGapOfItsHoldEnds) {
    const std::unique_ptr<XOtherClient> other = ClickBesideAnotherProgram();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONUP); }));
    ASSERT_TRUE(PumpUntilSettled());
    HoldMenuInput(tree.button);
    SetCapture(tree.button);
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_TRUE(XKeyboardHeldByAClient()) << "the menu does not hold the keyboard";
    ASSERT_FALSE(Got(tree.form, WM_CANCELMODE));
    ASSERT_TRUE(XUnmapAndMap(backend->SdlWindowOf(tree.form)));
    ASSERT_TRUE(other->GrabKeyboard(true)) << "the menu's grab was not broken";
    EXPECT_TRUE(PumpUntil([&] { return Got(tree.form, WM_CANCELMODE); }))
        << "the menu was not told it lost the keyboard";
    EXPECT_TRUE(other->GrabKeyboard(true)) << "the menu took the keyboard back";
    ASSERT_TRUE(other->GrabKeyboard(false));
    ReleaseMenuInput();
    ReleaseCapture();
    ASSERT_TRUE(PumpUntilSettled());
}

INSTANTIATE_TEST_SUITE_P(, MenuHoldsInput, ::testing::Values(Manager::None, Manager::Openbox), ManagerName);

}  // namespace
}  // namespace tarvel
