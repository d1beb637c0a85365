// The tool's question box with no window manager running, every press made
// by the X server: the window system frames it itself with its title,
// border and close button; a drag by the caption as a hand gives it moves
// the box, and the close button closes it. A manager that comes takes the
// frame over, one that goes hands it back, and the box stays where it
// stands on the screen, with the keyboard it had. Under a manager the box,
// whose size is fixed, is offered no maximise.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "tests/BusyCores.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

// What happens to the window manager, and whether one frames the windows after it.
struct ManagerStep {
    const char* what;
    bool (*take)(std::string& why);
    bool managed;
};
bool KillManager(std::string&) {
    KillWindowManager();
    return true;
}
bool StopManager(std::string&) {
    StopWindowManager();
    return true;
}
void PrintTo(const ManagerStep& step, std::ostream* out) { *out << step.what; }
constexpr ManagerStep kManagerStarted{"a manager started", StartWindowManager, true};
constexpr ManagerStep kManagerReplaced{"the manager replaced", ReplaceWindowManager, true};
constexpr ManagerStep kManagerKilled{"the manager killed", KillManager, false};
constexpr ManagerStep kManagerStopped{"the manager stopped", StopManager, false};

class DialogFrameE2e : public ToolOnX11 {
protected:
    // The mode switch's way back asks its question (a plain box); `steps`
    // are taken while it shows, and end it.
    void AskTheQuestion(std::function<void(TCustomForm*)> steps) {
        ASSERT_TRUE(Click("TB_SingleConvert"));
        ASSERT_TRUE(Await([] { return MainForm->MultiModuleMode == 1; }));
        WhenModal(std::move(steps));
        ASSERT_TRUE(Click("TB_SingleConvert"));
        ASSERT_TRUE(Await([&] { return !seen.empty() && !testing::ShowingModalForm(); }));
        EXPECT_EQ(seen.back().text, "Does it disconnect other modules?");
    }
    // Where the X server shows the box's window.
    TRect OnScreen(TCustomForm* box) const { return XPlaceOnScreen(sdl->SdlWindowOf(box->Handle())); }
    // The box's client area inside its window: the frame around it.
    static TRect ClientInWindow(TCustomForm* box) {
        TRect c = ClientRect(box->Handle());
        MapWindowPoints(box->Handle(), nullptr, c);
        const TRect w = WindowRect(box->Handle());
        c.Offset(-w.left, -w.top);
        return c;
    }
    static bool Framed(TCustomForm* box) {
        const TRect inside = ClientInWindow(box);
        return inside.left > 0 && inside.top - inside.left >= GetSystemMetrics(SM_CYCAPTION);
    }
    // Where the box's client area is on the screen, as the server shows it.
    TPoint ClientOnScreen(TCustomForm* box) const {
        const TRect at = OnScreen(box);
        const TRect inside = ClientInWindow(box);
        return TPoint{at.left + inside.left, at.top + inside.top};
    }
    // Exactly one frame around the box: a manager's where one runs, the
    // window system's own where none does.
    bool OneFrame(TCustomForm* box, bool managed) const {
        return Framed(box) != managed && XInManagerFrame(sdl->SdlWindowOf(box->Handle())) == managed;
    }
    std::string FramesOf(TCustomForm* box) const {
        // Which side fell behind when they disagree: the desktop's watch, or
        // the window system's following of what it heard.
        return std::string("own frame ") + (Framed(box) ? "yes" : "no") + ", the manager's " +
               (XInManagerFrame(sdl->SdlWindowOf(box->Handle())) ? "yes" : "no") + "; a manager heard " +
               (sdl->FramesWindows() ? "yes" : "no");
    }
    // Takes the step while the tool runs, and waits for the box to be in
    // the frame that belongs to it after the step.
    void Take(const ManagerStep& step, TCustomForm* box) {
        std::string why;
        ASSERT_TRUE(WhileRunning([&] { return step.take(why); })) << why;
        EXPECT_TRUE(Await([&] { return OneFrame(box, step.managed); })) << FramesOf(box);
        Settle(box->Handle());
    }
    // The close button's centre on the screen: at the caption's right end.
    TPoint CloseButton(TCustomForm* box) const {
        const TRect at = OnScreen(box);
        const TRect inside = ClientInWindow(box);
        return TPoint{at.left + inside.right - 2 - (GetSystemMetrics(SM_CXSIZE) - 2) / 2,
                      at.top + (inside.left + inside.top) / 2};
    }
    // A drag by the caption as a hand gives it: the pointer brought there
    // and held still, pressed, held still, then small moves with a rest
    // after each; the box follows every one, and stays where let go. The
    // frame runs the drag in a loop of its own until the release, so the
    // hand is a thread of the test's, which sees each step on the server.
    void DragByCaption(TCustomForm* box) {
        const TRect start = OnScreen(box);
        const TRect inside = ClientInWindow(box);
        const TPoint press{start.left + inside.Width() / 2, start.top + (inside.left + inside.top) / 2};
        const TPoint step{12, 7};
        auto moved = [&](int i) {
            return TRect{start.left + step.x * i, start.top + step.y * i, start.right + step.x * i,
                         start.bottom + step.y * i};
        };
        const unsigned long window = XWindowId(sdl->SdlWindowOf(box->Handle()));
        std::atomic<bool> letGo{false};
        std::string fault;  // the hand's, read once it is done
        std::thread hand([&] {
            auto rest = [](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
            bool ok = XMovePointer(press.x, press.y);
            rest(kHandRestMs);
            ok = ok && XButton(1, true);
            rest(kHandRestMs);
            for (int i = 1; i <= kSteps && ok && fault.empty(); ++i) {
                ok = XMovePointer(press.x + step.x * i, press.y + step.y * i);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (XPlaceOnScreen(window) != moved(i) && std::chrono::steady_clock::now() < deadline)
                    rest(5);
                if (XPlaceOnScreen(window) != moved(i))
                    fault = "the box did not follow step " + std::to_string(i);
                rest(kHandStepRestMs);
            }
            if (!ok && fault.empty()) fault = "the server took no input";
            XButton(1, false);
            letGo = true;
        });
        const bool ended = Await([&] { return letGo.load() && GetCapture() == nullptr; }, 60000);
        hand.join();
        ASSERT_TRUE(fault.empty()) << fault;
        ASSERT_TRUE(ended) << "the release did not end the drag";
        Run(kHandRestMs);
        EXPECT_EQ(OnScreen(box), moved(kSteps));
        const TRect kept = WindowRect(box->Handle());
        EXPECT_EQ(kept.left, moved(kSteps).left);
        EXPECT_EQ(kept.top, moved(kSteps).top);
    }

    // The box tells the manager that has taken it its size as its least
    // and its largest, and that its frame offers moving and closing only;
    // it is offered neither maximise nor sizing.
    void ExpectFixedSizeTold(TCustomForm* box) {
        SDL_Window* window = sdl->SdlWindowOf(box->Handle());
        ASSERT_TRUE(Await([&] { return XManaged(window) && !XAllowedActions(window).empty(); }))
            << "the manager did not take the box";
        Settle(box->Handle());
        TSize least, most;
        ASSERT_TRUE(XSizeLimits(window, least, most));
        const TRect r = WindowRect(box->Handle());
        EXPECT_EQ(least, (TSize{r.Width(), r.Height()}));
        EXPECT_EQ(most, least);
        EXPECT_EQ(XFrameFunctions(window), 4 | 32) << "move and close";
        const std::vector<std::string> allowed = XAllowedActions(window);
        for (const char* action :
             {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
            EXPECT_EQ(std::count(allowed.begin(), allowed.end(), action), 0) << action << " offered";
    }

    WindowManagerStopper stopManager;
    static constexpr int kSteps = 10;
    static constexpr DWORD kKeyboardKeptMs = 2000;
};

std::string PlaceText(TPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

TEST_F(DialogFrameE2e, WithoutAManagerTheBoxIsFramedMovedByItsCaptionAndClosedByItsButton) {
    StartTool();
    AskTheQuestion([this](TCustomForm* box) {
        ASSERT_TRUE(Framed(box)) << "no caption or border around the box";
        EXPECT_TRUE(SaveScreen("e2e-box-own-frame.png"));
        DragByCaption(box);
        if (HasFatalFailure()) return box->SetModalResult(mrCancel);
        EXPECT_TRUE(SaveScreen("e2e-box-own-frame-moved.png"));
        ASSERT_TRUE(ClickScreen(CloseButton(box)));
    });
    // Closed, the question is answered No: the view stays.
    EXPECT_EQ(MainForm->MultiModuleMode, 1);
}

TEST_F(DialogFrameE2e, AManagerThatComesTakesTheFrameOverAndOneThatGoesHandsItBack) {
    StartTool();
    AskTheQuestion([this](TCustomForm* box) {
        ASSERT_TRUE(Framed(box));
        SDL_Window* window = sdl->SdlWindowOf(box->Handle());
        std::string why;
        ASSERT_TRUE(StartWindowManager(why)) << why;
        EXPECT_TRUE(Await([&] { return !Framed(box) && XManaged(window) && !XFrameExtents(window).empty(); }))
            << "the frame stayed the tool's, or the manager took none";
        EXPECT_EQ(ClientInWindow(box).left, 0);
        StopWindowManager();
        EXPECT_TRUE(Await([&] { return Framed(box); })) << "the frame did not come back";
        Settle(box->Handle());
        EXPECT_TRUE(SaveScreen("e2e-box-own-frame-back.png"));
        ASSERT_TRUE(ClickScreen(CloseButton(box)));
    });
    EXPECT_EQ(MainForm->MultiModuleMode, 1);
}

// The box's client area stays where it stands on the screen whatever a
// window manager does: one that comes frames it where it is, one replaced
// or one that ends (killed or asked to) hands it back where it is, and the
// window system's frame goes on around it there.
TEST_F(DialogFrameE2e, TheBoxStaysWhereItStandsWhenAManagerComesGoesOrIsReplaced) {
    StartTool();
    AskTheQuestion([this](TCustomForm* box) {
        const TPoint place = ClientOnScreen(box);
        std::string places = "without a manager " + PlaceText(place);
        for (const ManagerStep& step :
             {kManagerStarted, kManagerReplaced, kManagerKilled, kManagerStarted, kManagerStopped}) {
            SCOPED_TRACE(step.what);
            Take(step, box);
            if (HasFatalFailure()) return box->SetModalResult(mrCancel);
            Await([&] { return ClientOnScreen(box) == place; });
            places += "; " + std::string(step.what) + " " + PlaceText(ClientOnScreen(box));
            EXPECT_EQ(ClientOnScreen(box), place) << places;
            EXPECT_TRUE(OneFrame(box, step.managed)) << FramesOf(box);
        }
        if (!ClickScreen(CloseButton(box))) box->SetModalResult(mrCancel);
    });
    EXPECT_EQ(MainForm->MultiModuleMode, 1);
}

// A manager that goes while the box has the keyboard leaves it following
// the pointer (the server hands it there as the manager's frames go), and
// the tool leaves it so. The pointer is on the tool's main window, which
// the box disables: the box's caption stays lit, and Return typed there
// answers it at once, with no press on it first.
class DialogKeyboardE2e : public DialogFrameE2e, public ::testing::WithParamInterface<ManagerStep> {};

TEST_P(DialogKeyboardE2e, TheBoxKeepsTheKeyboardWhenTheManagerGoes) {
    StartTool();
    AskTheQuestion([this](TCustomForm* box) {
        SDL_Window* window = sdl->SdlWindowOf(box->Handle());
        const auto hasKeyboard = [&] {
            return XHasInputFocus(window) && SDL_GetKeyboardFocus() == window &&
                   GetActiveWindow() == box->Handle();
        };
        const TRect main = WindowRect(MainForm->Handle());
        Take(kManagerStarted, box);
        // A manager that starts hands the keyboard to whom it likes: the
        // box is given it, as a task bar does. The pointer then goes off
        // the box, so no key reaches it by where the pointer is.
        const bool ready = !HasFatalFailure() && XAskActivate(window) && Await(hasKeyboard) &&
                           XMovePointer(main.left + 20, main.bottom - 20);
        if (ready) Take(GetParam(), box);
        if (!ready || HasFatalFailure()) {
            ADD_FAILURE() << "the box did not have the keyboard under the manager";
            return box->SetModalResult(mrCancel);
        }
        Run(kKeyboardKeptMs);
        EXPECT_EQ(XInputFocusName(), "PointerRoot") << "the keyboard does not follow the pointer";
        EXPECT_EQ(GetActiveWindow(), box->Handle()) << "the box lost the keyboard with the manager";
        // Answered, the box ends once these steps hand it back its loop.
        if (!XKeyStroke({"Return"}) || !Await([&] { return box->ModalResult() != mrNone; })) {
            ADD_FAILURE() << "Return did not answer the box";
            box->SetModalResult(mrCancel);
        }
    });
    // Return is the box's default answer, Yes: the single view.
    EXPECT_EQ(MainForm->MultiModuleMode, 0);
}

INSTANTIATE_TEST_SUITE_P(, DialogKeyboardE2e, ::testing::Values(kManagerKilled, kManagerStopped),
                         [](const auto& info) {
                             return std::string(info.param.take == KillManager ? "Killed" : "Stopped");
                         });

// When a manager goes and leaves the keyboard with nobody (the server's
// focus none, or following the pointer), a key typed with the pointer on one
// of the tool's windows reaches the tool, as it reaches any program's window
// there: Return answers the box with no press on it first. So after a
// manager that took the keyboard to itself is killed, and after one that is
// replaced by another.
struct NobodyStep {
    const char* name;
    bool keyboardToTheBox;  // given to the box first, as a task bar does
    const ManagerStep* step;
    bool pointerOnTheBox;  // else on the main window, which the box disables
};
constexpr NobodyStep kNobodySteps[] = {
    {"TakenByTheManagerThenKilled_PointerOnTheBox", false, &kManagerKilled, true},
    {"TakenByTheManagerThenKilled_PointerOnTheMainWindow", false, &kManagerKilled, false},
    {"GivenToTheBoxThenReplaced_PointerOnTheBox", true, &kManagerReplaced, true},
};
void PrintTo(const NobodyStep& step, std::ostream* out) { *out << step.name; }

class KeyboardWithNobodyE2e : public DialogFrameE2e, public ::testing::WithParamInterface<NobodyStep> {};

TEST_P(KeyboardWithNobodyE2e, ReturnTypedOnTheToolAnswersTheBox) {
    const NobodyStep& param = GetParam();
    StartTool();
    AskTheQuestion([&](TCustomForm* box) {
        SDL_Window* window = sdl->SdlWindowOf(box->Handle());
        // The keyboard with nobody as a server starts, so the manager
        // that starts finds it with none of the tool's windows.
        ASSERT_TRUE(XKeyboardToNobody());
        Take(kManagerStarted, box);
        bool ready = !HasFatalFailure();
        if (ready && param.keyboardToTheBox)
            ready = XAskActivate(window) && Await([&] { return XHasInputFocus(window); });
        else if (ready) {
            // The manager keeps the keyboard to itself when it starts, and
            // keeps it a while, as a person looks before doing anything.
            ready = Await([&] { return !XHasInputFocus(window) && GetActiveWindow() == nullptr; });
            Run(kKeyboardKeptMs);
        }
        const TRect on = param.pointerOnTheBox ? OnScreen(box) : WindowRect(MainForm->Handle());
        ready = ready && XMovePointer(on.left + 20, on.bottom - 10);
        if (ready) Take(*param.step, box);
        if (!ready || HasFatalFailure()) {
            ADD_FAILURE() << "the manager's step was not taken";
            return box->SetModalResult(mrCancel);
        }
        if (!XKeyStroke({"Return"}) || !Await([&] { return box->ModalResult() != mrNone; })) {
            ADD_FAILURE() << "Return did not answer the box; the keyboard: " << XInputFocusName();
            box->SetModalResult(mrCancel);
        }
    });
    EXPECT_EQ(MainForm->MultiModuleMode, 0);
}

INSTANTIATE_TEST_SUITE_P(, KeyboardWithNobodyE2e, ::testing::ValuesIn(kNobodySteps),
                         [](const auto& info) { return std::string(info.param.name); });

// With the server's keyboard following the pointer (no manager ever, or
// after one was killed or stopped), each key goes to the program under the
// pointer: keys typed on another program reach it, Return typed on the box
// answers it, and the keyboard still follows the pointer after: the next
// key on the other program is the other program's. The tool takes nothing
// at its start either.
struct PointerStep {
    const char* name;
    const ManagerStep* step;  // none: no manager ever
};
constexpr PointerStep kPointerSteps[] = {
    {"NoManager", nullptr},
    {"ManagerKilled", &kManagerKilled},
    {"ManagerStopped", &kManagerStopped},
};
void PrintTo(const PointerStep& step, std::ostream* out) { *out << step.name; }

class KeyboardWithThePointerE2e : public DialogFrameE2e, public ::testing::WithParamInterface<PointerStep> {};

TEST_P(KeyboardWithThePointerE2e, KeysGoToTheProgramUnderThePointerAndTheKeyboardStaysWithIt) {
    const PointerStep& param = GetParam();
    std::string why;
    ASSERT_TRUE(XKeyboardToNobody());
    if (param.step) {
        ASSERT_TRUE(StartWindowManager(why)) << why;
    }
    StartTool();
    // Another program in the screen's corner, clear of the box.
    const TRect place{1024 - 200, 768 - 120, 1024 - 20, 768 - 20};
    const std::unique_ptr<XOtherClient> other = XOtherClient::Start(place, why);
    ASSERT_TRUE(other) << why;
    if (param.step) {
        ASSERT_TRUE(WhileRunning([&] { return param.step->take(why); })) << why;
        Settle(MainForm->Handle());
    }
    ASSERT_EQ(XInputFocusName(), "PointerRoot") << "the keyboard does not follow the pointer to begin with";
    std::vector<std::string> otherGot;
    const auto typedOnTheOther = [&](const char* key) {
        if (!other->Raise() || !XMovePointer(place.left + 20, place.top + 20) || !XKeyStroke({key}))
            return false;
        Await(
            [&] {
                const std::vector<std::string> keys = other->TakeKeys();
                otherGot.insert(otherGot.end(), keys.begin(), keys.end());
                return !otherGot.empty() && otherGot.back() == key;
            },
            5000);
        return !otherGot.empty() && otherGot.back() == key;
    };
    AskTheQuestion([&](TCustomForm* box) {
        EXPECT_TRUE(typedOnTheOther("a")) << "the other program got no key";
        EXPECT_EQ(XInputFocusName(), "PointerRoot");
        const TRect on = OnScreen(box);
        if (!XMovePointer(on.left + 20, on.bottom - 10) || !XKeyStroke({"Return"}) ||
            !Await([&] { return box->ModalResult() != mrNone; })) {
            ADD_FAILURE() << "Return typed on the box did not answer it";
            box->SetModalResult(mrCancel);
        }
    });
    EXPECT_EQ(MainForm->MultiModuleMode, 0) << "Return is the box's Yes";
    EXPECT_EQ(XInputFocusName(), "PointerRoot") << "the tool took the keyboard";
    EXPECT_TRUE(typedOnTheOther("b")) << "a key typed on the other program after the tool's did not reach it";
    EXPECT_EQ(otherGot, (std::vector<std::string>{"a", "b"}));
}

INSTANTIATE_TEST_SUITE_P(, KeyboardWithThePointerE2e, ::testing::ValuesIn(kPointerSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// With the server's keyboard with nobody (its focus None: no key reaches any
// program), a box the tool shows by itself cannot take it as of the user's
// last key, which is older than that; a press on the box takes it, as of
// the press, and Return then answers it. The main window, activated as the
// box goes, takes it back in turn. So after a manager that had the keyboard
// was killed between two boxes.
TEST_F(DialogFrameE2e, WithTheKeyboardWithNobodyAPressOnTheBoxTakesItAndReturnAnswers) {
    std::string why;
    ASSERT_TRUE(StartWindowManager(why)) << why;
    StartTool();
    SDL_Window* mainWindow = sdl->SdlWindowOf(MainForm->Handle());
    ASSERT_TRUE(Await([&] { return XManaged(mainWindow); })) << "the manager did not take the main window";
    AskTheQuestion([&](TCustomForm* box) {
        SDL_Window* window = sdl->SdlWindowOf(box->Handle());
        if (!XAskActivate(window) || !Await([&] { return XHasInputFocus(window); }) ||
            !XKeyStroke({"Return"}) || !Await([&] { return box->ModalResult() != mrNone; })) {
            ADD_FAILURE() << "the first box did not answer Return under the manager";
            box->SetModalResult(mrCancel);
        }
    });
    ASSERT_EQ(MainForm->MultiModuleMode, 0);
    ASSERT_TRUE(Click("TB_SingleConvert"));
    ASSERT_TRUE(Await([] { return MainForm->MultiModuleMode == 1; }));
    ASSERT_TRUE(WhileRunning([&] { return KillManager(why); }));
    ASSERT_TRUE(Await([&] { return !sdl->FramesWindows(); })) << "the tool did not hear the manager go";
    Settle(MainForm->Handle());
    ASSERT_TRUE(XKeyboardToNone());
    Run(kKeyboardKeptMs);
    ASSERT_EQ(XInputFocusName(), "None");
    WhenModal([&](TCustomForm* box) {
        SDL_Window* window = sdl->SdlWindowOf(box->Handle());
        Settle(box->Handle());
        EXPECT_EQ(XInputFocusName(), "None") << "the box took the keyboard as of an older key";
        const TPoint inside = ClientOnScreen(box);
        if (!ClickScreen(TPoint{inside.x + 6, inside.y + 6}) ||
            !Await([&] { return XHasInputFocus(window); })) {
            ADD_FAILURE() << "the press did not give the box the keyboard: " << XInputFocusName();
            return box->SetModalResult(mrCancel);
        }
        if (!XKeyStroke({"Return"}) || !Await([&] { return box->ModalResult() != mrNone; })) {
            ADD_FAILURE() << "Return did not answer the box";
            box->SetModalResult(mrCancel);
        }
    });
    // Asked by the tool itself: no press or key of the user's brings the box.
    MainForm->TB_SingleConvert->Click();
    EXPECT_EQ(MainForm->MultiModuleMode, 0) << "Return is the box's Yes";
    EXPECT_TRUE(Await([&] { return XHasInputFocus(mainWindow); }))
        << "the main window did not take the keyboard back: " << XInputFocusName();
}

// A manager that starts after the tool, with no window named active, keeps
// the keyboard to itself, as it does: the tool, which never had it, takes
// nothing, and its windows stay inactive, the pointer on them or not.
TEST_F(DialogFrameE2e, AManagerStartedAfterTheToolKeepsTheKeyboardItTookAndTheToolTakesNothing) {
    ASSERT_TRUE(XKeyboardToNobody());
    StartTool();
    SDL_Window* mainWindow = sdl->SdlWindowOf(MainForm->Handle());
    const TRect main = WindowRect(MainForm->Handle());
    ASSERT_TRUE(XMovePointer(main.left + 20, main.bottom - 20));
    ASSERT_EQ(XInputFocusName(), "PointerRoot") << "the tool took the keyboard at its start";
    std::string why;
    ASSERT_TRUE(WhileRunning([&] { return StartWindowManager(why); })) << why;
    ASSERT_TRUE(Await([&] { return XManaged(mainWindow) && sdl->FramesWindows(); }))
        << "the manager did not take the main window";
    Settle(MainForm->Handle());
    const std::string given = XInputFocusName();
    EXPECT_NE(given, "PointerRoot");
    EXPECT_FALSE(XHasInputFocus(mainWindow)) << "the tool has the keyboard the manager kept";
    Run(kKeyboardKeptMs);
    EXPECT_EQ(XInputFocusName(), given) << "the keyboard moved";
    EXPECT_EQ(GetActiveWindow(), nullptr) << "the tool is active without the keyboard";
}

// A manager that comes while the tool is starved of the processor takes the
// box into its frame before the tool has made it its client area alone, and
// puts it back at the size it found: the box keeps to its client area all
// the same, in the manager's frame, and the window system's frame goes
// around that same area when the manager is killed. Time after time, with
// no margin growing inside a frame.
TEST_F(DialogFrameE2e, AManagerThatComesWhileTheToolIsStarvedFramesTheClientAreaAlone) {
    StartTool();
    AskTheQuestion([this](TCustomForm* box) {
        auto sizeOf = [](const TRect& r) { return TSize{r.Width(), r.Height()}; };
        auto text = [](TSize s) { return std::to_string(s.cx) + "x" + std::to_string(s.cy); };
        const TSize client = sizeOf(ClientRect(box->Handle())), own = sizeOf(WindowRect(box->Handle()));
        ASSERT_NE(own, client) << "no frame of the window system's around the box";
        constexpr int kTimes = 6;
        int right = 0;
        std::string sizes = "client " + text(client) + ", framed by the window system " + text(own) + ";";
        {
            // Six other threads on the one core the tool is kept to.
            testing::BusyCores busy(1, 6);
            for (int i = 0; i < kTimes && !HasFatalFailure(); ++i) {
                Take(kManagerStarted, box);
                Await([&] { return sizeOf(OnScreen(box)) == client; }, 5000);
                const TSize managed = sizeOf(OnScreen(box)), managedRect = sizeOf(WindowRect(box->Handle()));
                Take(kManagerKilled, box);
                Await([&] { return sizeOf(OnScreen(box)) == own; }, 5000);
                const TSize shown = sizeOf(OnScreen(box)), shownRect = sizeOf(WindowRect(box->Handle()));
                right += managed == client && managedRect == client && shown == own && shownRect == own &&
                         sizeOf(ClientRect(box->Handle())) == client;
                sizes += " managed " + text(managed) + ", own " + text(shown) + ";";
            }
        }
        EXPECT_EQ(right, kTimes) << sizes;
        if (!ClickScreen(CloseButton(box))) box->SetModalResult(mrCancel);
    });
    EXPECT_EQ(MainForm->MultiModuleMode, 1);
}

// A box's size is fixed: it tells a window manager so (its least size is
// its largest, its own), and the manager offers no maximise nor sizing.
TEST_F(DialogFrameE2e, UnderAManagerTheBoxTellsItsFixedSizeAndIsOfferedNoMaximise) {
    std::string why;
    ASSERT_TRUE(StartWindowManager(why)) << why;
    StartTool();
    AskTheQuestion([this](TCustomForm* box) {
        ExpectFixedSizeTold(box);
        box->SetModalResult(mrCancel);
    });
}

}  // namespace
}  // namespace tarvel
