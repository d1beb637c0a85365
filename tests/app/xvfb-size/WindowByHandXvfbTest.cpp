// The main window moved and sized as a person does it, through the X server:
// a drag by the caption, a border, a corner or the grip is a press held
// still a moment and many small moves with rests between, each followed
// until the release; a window manager maximises, restores, sizes and
// iconifies the window, and the tool follows, keeps to its least size and
// asks its frame; its frame's own maximise is the manager's too; the
// windows it shows for another stay above that one.

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/About.h"
#include "app/Comm.h"
#include "app/SeriNum.h"
#include "tests/app/xvfb-size/WindowSizeFixture.h"

namespace tarvel {
namespace {

TRect Moved(const TRect& r, int dx, int dy) {
    return TRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

class WindowByHandOnX11 : public WindowSizeOnX11 {
protected:
    SDL_Window* Window() const { return sdl->SdlWindowOf(MainForm->Handle()); }
    // Openbox on the server for this test.
    void StartManager() {
        std::string why;
        ASSERT_TRUE(StartWindowManager(why)) << why;
    }
    // The tool started under the window manager, once the manager has
    // taken its window (before, what is asked of it goes unheard).
    void StartManagedTool() {
        StartTool();
        ASSERT_TRUE(Await([&] { return XManaged(Window()); }))
            << "the window manager did not take the window";
    }
    // What the screen shows of the caption's maximise button.
    std::vector<uint32_t> MaximizeGlyph() {
        const TRect r = MainForm->TeForm1->GetCaptionButtonRect(kbiMaximize);
        const TRect d = DisplayBounds();
        std::vector<uint32_t> pixels;
        std::unique_ptr<Surface> screen = sdl->ScreenPixels();
        if (!screen || r.IsEmpty()) return pixels;
        for (int y = d.top + r.top; y < d.top + r.bottom; ++y)
            for (int x = d.left + r.left; x < d.left + r.right; ++x) pixels.push_back(screen->Pixel(x, y));
        return pixels;
    }
    // The window manager keeps the window maximized both ways (_NET_WM_STATE).
    bool XMaximized() {
        const std::vector<std::string> states = XWindowStates(Window());
        auto has = [&](const char* state) {
            return std::find(states.begin(), states.end(), state) != states.end();
        };
        return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    bool AskMaximized(long action) {
        return XAskWindowState(Window(), action, "_NET_WM_STATE_MAXIMIZED_VERT",
                               "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    // Another program takes the keyboard, its window in the screen's
    // corner clear of the tool's: the tool hears that it has lost it.
    void TakeKeyboardAway() {
        const TRect screen = sdl->WorkArea();
        ASSERT_TRUE(XFocusOtherWindow(Bounds(screen.right - 60, screen.bottom - 60, 50, 50)));
        ASSERT_TRUE(Await([] { return SDL_GetKeyboardFocus() == nullptr; }))
            << "the tool did not hear that the keyboard went";
    }
    struct OtherWindowHider {
        ~OtherWindowHider() { XHideOtherWindow(); }
    } hideOtherWindow;

    // A part of the frame a hand drags: the frame's part, the pointer's
    // step, and a point of the window (from its size) the part lies near.
    // A corner is pressed on the window's corner pixel, and sizes both ways.
    struct FramePart {
        const char* name;
        TteWindowHitTest hit;
        TPoint step;
        std::function<TPoint(const TRect& window)> near;
    };
    static bool Corner(TteWindowHitTest hit) {
        return hit == kwhtTopLeft || hit == kwhtTopRight || hit == kwhtBottomLeft || hit == kwhtBottomRight;
    }
    // What a drag by the part does to the window: a move by the caption;
    // each border and corner moves its own edges; the grip the bottom and
    // right ones.
    static TRect After(TteWindowHitTest hit, TPoint step, const TRect& start, int i) {
        const int dx = step.x * i, dy = step.y * i;
        TRect r = start;
        switch (hit) {
            case kwhtCaption: return Moved(start, dx, dy);
            case kwhtLeft: r.left += dx; break;
            case kwhtRight: r.right += dx; break;
            case kwhtTop: r.top += dy; break;
            case kwhtBottom: r.bottom += dy; break;
            case kwhtTopLeft: r.left += dx, r.top += dy; break;
            case kwhtTopRight: r.right += dx, r.top += dy; break;
            case kwhtBottomLeft: r.left += dx, r.bottom += dy; break;
            case kwhtBottomRight: r.right += dx, r.bottom += dy; break;
            default: break;
        }
        return r;
    }
    // Where to press: the point nearest to the part's own where the frame
    // finds that part (the skin decides how wide borders and corners are).
    static std::optional<TPoint> PressPoint(const FramePart& part, const TRect& window) {
        TTeForm* frame = MainForm->TeForm1;
        const TPoint near = part.near(window);
        if (Corner(part.hit)) {
            if (frame->GetHitTest(near.x, near.y) == part.hit) return near;
            return std::nullopt;
        }
        for (int d = 0; d < 24; ++d)
            for (int y = near.y - d; y <= near.y + d; ++y)
                for (int x = near.x - d; x <= near.x + d; ++x)
                    if ((std::abs(x - near.x) == d || std::abs(y - near.y) == d) && x >= 0 && y >= 0 &&
                        x < window.Width() && y < window.Height() && frame->GetHitTest(x, y) == part.hit)
                        return TPoint{x, y};
        return std::nullopt;
    }
    // The caption, the four borders, the four corners and the status bar's
    // grip, each dragged outwards (the window away from the screen's
    // edges, where the frame would snap).
    std::vector<FramePart> FrameParts() const {
        TTeForm* frame = MainForm->TeForm1;
        TTeStatusBar* bar = MainForm->TeStatusBar1;
        const int captionY = frame->GetClientBounds().top / 2;
        return {
            {"caption",
             kwhtCaption,
             {24, -6},
             [=](const TRect& w) {
                 return TPoint{w.Width() / 3, captionY};
             }},
            {"left",
             kwhtLeft,
             {-4, 0},
             [](const TRect& w) {
                 return TPoint{0, w.Height() / 2};
             }},
            {"right",
             kwhtRight,
             {4, 0},
             [](const TRect& w) {
                 return TPoint{w.Width() - 1, w.Height() / 2};
             }},
            {"top",
             kwhtTop,
             {0, -3},
             [](const TRect& w) {
                 return TPoint{w.Width() / 2, 0};
             }},
            {"bottom",
             kwhtBottom,
             {0, 3},
             [](const TRect& w) {
                 return TPoint{w.Width() / 2, w.Height() - 1};
             }},
            {"top-left",
             kwhtTopLeft,
             {-4, -3},
             [](const TRect&) {
                 return TPoint{0, 0};
             }},
            {"top-right",
             kwhtTopRight,
             {4, -3},
             [](const TRect& w) {
                 return TPoint{w.Width() - 1, 0};
             }},
            {"bottom-left",
             kwhtBottomLeft,
             {-4, 3},
             [](const TRect& w) {
                 return TPoint{0, w.Height() - 1};
             }},
            {"bottom-right",
             kwhtBottomRight,
             {4, 3},
             [](const TRect& w) {
                 return TPoint{w.Width() - 1, w.Height() - 1};
             }},
            {"grip",
             kwhtBottomRight,
             {4, 3},
             [this, bar](const TRect& w) {
                 const TRect grip = bar->GetGripperRect();
                 const TPoint at =
                     XPoint(bar, TPoint{(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2});
                 return TPoint{at.x - w.left, at.y - w.top};
             }},
        };
    }

    // A drag as a hand gives it: the pointer brought there and held still,
    // pressed, held still again, then `kSteps` moves with a rest after
    // each, and let go. The frame (or its outline) follows every move, and
    // the release ends the drag with the window where the pointer says.
    void DragByHand(const FramePart& part) {
        TTeForm* frame = MainForm->TeForm1;
        const TRect start = MainForm->BoundsRect();
        ASSERT_TRUE(Reaches(start));
        const std::optional<TPoint> within = PressPoint(part, start);
        ASSERT_TRUE(within) << "the frame has no " << part.name;
        const TPoint press{start.left + within->x, start.top + within->y};
        const TteWindowHitTest hit = frame->GetHitTest(within->x, within->y);
        SCOPED_TRACE(::testing::Message() << "the frame's part " << static_cast<int>(hit));
        const bool outline = frame->Dragging()->DragMode == kfdmBorder;
        ASSERT_TRUE(XMovePointer(press.x, press.y));
        Run(kHandRestMs);
        ASSERT_TRUE(XButton(1, true));
        ASSERT_TRUE(Await([&] { return frame->PressedHit() == hit; }))
            << "the press did not reach the frame's " << part.name;
        Run(kHandRestMs);
        for (int i = 1; i <= kSteps; ++i) {
            ASSERT_TRUE(XMovePointer(press.x + part.step.x * i, press.y + part.step.y * i));
            const TRect after = After(hit, part.step, start, i);
            if (outline)
                ASSERT_TRUE(Await([&] { return frame->DragFrame() == after; }))
                    << "step " << i << ": the outline is at " << frame->DragFrame().left << ","
                    << frame->DragFrame().top << "-" << frame->DragFrame().right << ","
                    << frame->DragFrame().bottom;
            else
                ASSERT_TRUE(Reaches(after)) << "step " << i;
            Run(kHandStepRestMs);
        }
        ASSERT_TRUE(XButton(1, false));
        ASSERT_TRUE(Await([&] { return frame->PressedHit() == kwhtClient && GetCapture() == nullptr; }))
            << "the release did not reach the frame";
        EXPECT_TRUE(Reaches(After(hit, part.step, start, kSteps)));
        EXPECT_TRUE(Inside(MainForm->CB_ModuleAddr));
    }
    // Every part of the frame dragged, the keyboard taken away before each.
    void DragEveryPartUnfocused(const std::string& shots) {
        const TRect start = MainForm->BoundsRect();
        for (const FramePart& part : FrameParts()) {
            SCOPED_TRACE(part.name);
            // Each from the same place, clear of the screen's edges.
            MainForm->SetBoundsRect(start);
            ASSERT_TRUE(Reaches(start));
            TakeKeyboardAway();
            if (HasFatalFailure()) return;
            DragByHand(part);
            XHideOtherWindow();
            if (HasFatalFailure()) return;
            EXPECT_TRUE(LooksAsPaintedAnew(shots + part.name + ".png"));
        }
    }

    // A menu loop an Alt release would open runs inside the test's own
    // waits: it is seen and closed from its idle time (an Escape posted to
    // the bar, wherever the keyboard is), so that the test fails rather than
    // waits for ever.
    // The test's steps, if any, are taken first on the loop's idle turns:
    // each answers false until what it waits for shows, kScreenWait at most.
    struct MenuLoopWatch {
        struct Step {
            const char* waitsFor;
            std::function<bool()> taken;
        };
        MenuLoopWatch() : idle(Application->OnIdle) {
            Application->OnIdle = [this](TObject* sender, bool& done) {
                TTeMenuBar* bar = MainForm->TeMenuBar1;
                if (bar->View()->InLoop && !closing) {
                    opened = true;
                    if (!steps.empty()) {
                        TakeStep();
                        done = false;
                        return;
                    }
                    closing = PostMessage(bar->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
                }
                if (!bar->View()->InLoop) closing = false;
                if (idle) idle(sender, done);
            };
        }
        ~MenuLoopWatch() { Application->OnIdle = idle; }
        void TakeStep() {
            if (!stepFrom) stepFrom = GetTickCount();
            if (steps.front().taken()) {
                steps.pop_front();
                stepFrom = 0;
            } else if (GetTickCount() - stepFrom > testing::kScreenWait) {
                ADD_FAILURE() << "in the menu loop, waited in vain for " << steps.front().waitsFor;
                steps.clear();
            }
        }
        TIdleEvent idle;
        bool opened = false, closing = false;
        std::deque<Step> steps;
        DWORD stepFrom = 0;
    };
    // What the screen shows of `r`, row by row.
    std::vector<uint32_t> PixelsIn(const TRect& r) {
        std::vector<uint32_t> pixels;
        std::unique_ptr<Surface> screen = sdl->ScreenPixels();
        if (!screen || r.IsEmpty()) return pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(screen->Pixel(x, y) & 0xFFFFFFu);
        return pixels;
    }
    std::vector<uint32_t> BarPixels() { return PixelsIn(ScreenRect(MainForm->TeMenuBar1)); }
    // What the screen shows of each top-level item of the bar.
    std::vector<std::vector<uint32_t>> BarItemPixels() {
        TTeMenuBar* bar = MainForm->TeMenuBar1;
        std::vector<std::vector<uint32_t>> items;
        for (int i = 0; i < bar->Items()->Count(); ++i)
            items.push_back(PixelsIn(MenuItemRect(bar->View(), bar->Items()->GetItem(i))));
        return items;
    }
    // Alt+Tab as a hand types it: the window manager's next window.
    static bool AltTab() {
        bool ok = XKey("Alt_L", true);
        Run(kHandRestMs);
        ok = ok && XKeyStroke({"Tab"});
        Run(kHandRestMs);
        return XKey("Alt_L", false) && ok;
    }
    bool ToolHasKeyboard() const { return SDL_GetKeyboardFocus() == Window(); }
    // Alt held down for another program when `give` hands the tool the
    // keyboard, let go in the tool; then a key typed reaches the edit that
    // had the focus, and no menu opened.
    void AltHeldWhenTheKeyboardComes(const std::function<bool()>& give) {
        StartManager();
        StartManagedTool();
        ASSERT_TRUE(ShowPage(MainForm->TS_TSBS));
        TTeEdit* edit = MainForm->CB_AutoQueryInterval;
        ASSERT_TRUE(TypeInto(edit, "1"));
        ASSERT_TRUE(Await([&] { return edit->Text() == "1"; })) << edit->Text();
        MenuLoopWatch menuLoop;
        const TRect screen = sdl->WorkArea();
        TakeKeyboardAway();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(XMovePointer(screen.left + 5, screen.bottom - 5));
        Run(kHandRestMs);
        ASSERT_TRUE(XKey("Alt_L", true));
        Run(kHandRestMs);
        ASSERT_TRUE(give());
        ASSERT_TRUE(Await([&] { return ToolHasKeyboard(); })) << "the tool did not get the keyboard";
        Run(kHandRestMs);
        ASSERT_TRUE(XKey("Alt_L", false));
        Run(kHandRestMs);
        ASSERT_TRUE(XKeyStroke({"5"}));
        // The edit chose its text on getting the focus back: the key replaces it.
        EXPECT_TRUE(Await([&] { return edit->Text() == "5" || menuLoop.opened; }))
            << "the edit holds " << edit->Text();
        EXPECT_FALSE(menuLoop.opened) << "the Alt held when the keyboard came opened the menu";
        EXPECT_TRUE(edit->Focused());
    }
    // An event of another thread queued just before the first key-down SDL
    // queues once it has said the keyboard came: heard as SDL queues each
    // event, on whichever thread queues it.
    class PostAmongTheKeysHeld {
    public:
        PostAmongTheKeysHeld() : type_(SDL_RegisterEvents(1)) { SDL_AddEventWatch(&Heard, this); }
        ~PostAmongTheKeysHeld() { SDL_DelEventWatch(&Heard, this); }
        bool Landed() const { return landed_; }

    private:
        static int Heard(void* self, SDL_Event* ev) {
            auto* post = static_cast<PostAmongTheKeysHeld*>(self);
            if (ev->type == SDL_WINDOWEVENT && ev->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                post->came_ = true;
            if (ev->type == SDL_KEYDOWN && post->came_ && !post->landed_) {
                // Told before SDL queues the key: the post goes in first.
                SDL_Event other{};
                other.type = post->type_;
                post->landed_ = SDL_PushEvent(&other) == 1;
            }
            return 0;
        }
        const uint32_t type_;
        std::atomic<bool> came_{false}, landed_{false};
    };

    WindowManagerStopper stopManager;
    static constexpr int kSteps = 10;
};

// Ten small moves of the held pointer, with a hand's rests: the window (or
// its outline) follows every one and lands where the pointer says, by the
// caption and by the status bar's grip, in the frame's whole-window and
// outline drags.
TEST_F(WindowByHandOnX11, ADragFollowsEveryStepOfThePointerByTheCaptionAndTheGrip) {
    StartTool();
    TTeForm* frame = MainForm->TeForm1;
    const std::vector<FramePart> parts = FrameParts();
    const FramePart& caption = parts.front();
    const FramePart& grip = parts.back();
    const struct {
        const char* name;
        FramePart part;
        TTeFormDragMode mode;
    } drags[] = {
        {"caption-full", caption, kfdmFullDrag},
        {"caption-outline", {caption.name, caption.hit, {-24, 6}, caption.near}, kfdmBorder},
        {"grip-full", grip, kfdmFullDrag},
        {"grip-outline", {grip.name, grip.hit, {-4, -3}, grip.near}, kfdmBorder},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        frame->Dragging()->DragMode = drag.mode;
        DragByHand(drag.part);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(LooksAsPaintedAnew(std::string("e2e-drag-") + drag.name + ".png"));
        EXPECT_TRUE(SaveScreen(std::string("e2e-drag-") + drag.name + "-screen.png"));
    }
}

// The drags of every part of the frame, a suite of their own: with a hand's
// rests they are the longest of these.
class DragByHandOnX11 : public WindowByHandOnX11 {};

// Without a window manager, the window without the keyboard before the
// press: a drag with rests by the caption, each border and corner and the
// grip moves or sizes it by the pointer's travel.
TEST_F(DragByHandOnX11, ADragWithRestsOfAnUnfocusedWindowMovesOrSizesItByEveryPartOfTheFrame) {
    StartTool();
    DragEveryPartUnfocused("e2e-drag-rests-");
}

// The same under a window manager, which takes part in the focus and the
// stacking.
TEST_F(DragByHandOnX11, ADragWithRestsUnderAWindowManagerMovesOrSizesItByEveryPartOfTheFrame) {
    StartManager();
    StartManagedTool();
    DragEveryPartUnfocused("e2e-wm-drag-rests-");
}

// The window manager's own move, Alt with the left button dragged as a hand
// does it: the tool hears Alt go down and up with the manager's drag between,
// which is no Alt alone, so no menu takes the keyboard; the next key typed
// reaches the edit that has the focus.
TEST_F(WindowByHandOnX11, AKeyAfterAWindowManagersAltDragReachesTheFocusedEdit) {
    StartManager();
    StartManagedTool();
    MenuLoopWatch menuLoop;
    ASSERT_TRUE(ShowPage(MainForm->TS_TSBS));
    TTeEdit* edit = MainForm->CB_AutoQueryInterval;
    ASSERT_TRUE(TypeInto(edit, "1"));
    ASSERT_TRUE(Await([&] { return edit->Text() == "1"; })) << edit->Text();

    const TRect start = MainForm->BoundsRect();
    const TPoint press{start.left + start.Width() / 2, start.bottom - 120};
    const TPoint step{-20, -6};
    ASSERT_TRUE(XMovePointer(press.x, press.y));
    Run(kHandRestMs);
    ASSERT_TRUE(XKey("Alt_L", true));
    Run(kHandRestMs);
    ASSERT_TRUE(XButton(1, true));
    Run(kHandRestMs);
    for (int i = 1; i <= kSteps; ++i) {
        ASSERT_TRUE(XMovePointer(press.x + step.x * i, press.y + step.y * i));
        Run(kHandStepRestMs);
    }
    ASSERT_TRUE(XButton(1, false));
    ASSERT_TRUE(Reaches(Moved(start, step.x * kSteps, step.y * kSteps)))
        << "the window manager did not move the window";
    Run(kHandRestMs);
    ASSERT_TRUE(XKey("Alt_L", false));

    ASSERT_TRUE(XKeyStroke({"5"}));
    EXPECT_TRUE(Await([&] { return edit->Text() == "15" || menuLoop.opened; }))
        << "the edit holds " << edit->Text();
    EXPECT_FALSE(menuLoop.opened) << "the Alt release after the manager's drag opened the menu";
    EXPECT_EQ(edit->Text(), "15");
    EXPECT_TRUE(edit->Focused());
    EXPECT_TRUE(LooksAsPaintedAnew("e2e-wm-alt-drag-then-key.png"));
}

// The window goes away under the pointer resting on its minimise button (the
// button's own click) and comes back from the task bar; the pointer leaves
// for the desktop while it is away, or once it is back: either way its
// caption buttons are drawn at rest, as before the pointer came.
TEST_F(WindowByHandOnX11, ACaptionButtonIsAtRestOnceTheMinimisedWindowIsBackAndThePointerAway) {
    StartManager();
    StartManagedTool();
    TTeForm* frame = MainForm->TeForm1;
    HWND h = MainForm->Handle();
    const TRect button = frame->GetCaptionButtonRect(kbiMinimize);
    const TRect close = frame->GetCaptionButtonRect(kbiClose);
    ASSERT_FALSE(button.IsEmpty());
    // The caption's buttons as the screen shows them, row by row.
    auto buttons = [&] {
        std::vector<uint32_t> pixels;
        std::unique_ptr<Surface> shown = sdl->WindowPixels(h);
        const int right = std::max(close.right, button.right);
        if (!shown || shown->Width() < right || shown->Height() < button.bottom) return pixels;
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < right; ++x) pixels.push_back(shown->Pixel(x, y) & 0xFFFFFFu);
        return pixels;
    };
    const TRect start = MainForm->BoundsRect();
    const TPoint away{sdl->WorkArea().left + 5, sdl->WorkArea().bottom - 5};
    const TPoint on{start.left + (button.left + button.right) / 2,
                    start.top + (button.top + button.bottom) / 2};
    ASSERT_FALSE(start.Contains(away));
    MovePointerSeen(away);
    Settle(h);
    const std::vector<uint32_t> atRest = buttons();
    ASSERT_FALSE(atRest.empty());

    for (const bool awayWhileGone : {true, false}) {
        SCOPED_TRACE(awayWhileGone ? "the pointer left while the window was away" : "the pointer left after");
        MovePointerSeen(on);
        ASSERT_TRUE(Await([&] { return frame->HoverHit() == kwhtMinButton && buttons() != atRest; }))
            << "the minimise button never looked hot under the pointer";
        ASSERT_TRUE(XClick(1));
        ASSERT_TRUE(Await([&] { return frame->WindowState() == kwsMinimized && XIconic(Window()); }))
            << "the click on the minimise button did not minimise the window: the frame's state is "
            << static_cast<int>(frame->WindowState()) << ", iconic on the server " << XIconic(Window());
        if (awayWhileGone) {
            ASSERT_TRUE(XMovePointer(away.x, away.y));
            Run(kHandRestMs);
        }
        ASSERT_TRUE(XAskActivate(Window()));
        ASSERT_TRUE(
            Await([&] { return frame->WindowState() == kwsNormal && !IsIconic(h) && !XIconic(Window()); }));
        ASSERT_TRUE(Reaches(start));
        if (!awayWhileGone) {
            Run(kHandRestMs);
            ASSERT_TRUE(XMovePointer(away.x, away.y));
        }
        EXPECT_TRUE(Await([&] { return buttons() == atRest; }, testing::kScreenWait))
            << "the caption's buttons are not at rest; the frame has part "
            << static_cast<int>(frame->HoverHit()) << " under the pointer";
        EXPECT_TRUE(
            Save(h, std::string("e2e-wm-restored-buttons-at-rest-") + (awayWhileGone ? "1" : "2") + ".png"));
    }
}

// A window manager maximises the freshly started window and restores it
// (as wmctrl, a pager or a keyboard shortcut ask it): the tool takes each
// size as one given from outside, its frame and pages laid out and drawn for
// it, and is a window of ordinary size again afterwards.
TEST_F(WindowByHandOnX11, AWindowManagersMaximiseAndRestoreOfAFreshWindowAreFollowed) {
    StartManager();
    StartManagedTool();
    TTeForm* frame = MainForm->TeForm1;
    const TRect start = MainForm->BoundsRect();
    const TRect whole = sdl->WorkArea();
    const struct {
        long action;
        TRect bounds;
        const char* shot;
    } steps[] = {{1, whole, "e2e-wm-maximised.png"}, {0, start, "e2e-wm-restored.png"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shot);
        ASSERT_TRUE(XAskWindowState(Window(), step.action, "_NET_WM_STATE_MAXIMIZED_VERT",
                                    "_NET_WM_STATE_MAXIMIZED_HORZ"));
        ASSERT_TRUE(Reaches(step.bounds));
        // The frame's close button at the window's right, the status bar along its bottom.
        const TRect close = frame->GetCaptionButtonRect(kbiClose);
        EXPECT_GT(close.right, step.bounds.Width() - 40);
        EXPECT_LE(close.right, step.bounds.Width());
        EXPECT_EQ(MainForm->TeStatusBar1->Top() + MainForm->TeStatusBar1->Height(), MainForm->ClientHeight());
        EXPECT_EQ(MainForm->TeStatusBar1->Width(), MainForm->ClientWidth());
        EXPECT_TRUE(Inside(MainForm->TeStatusBar1));
        EXPECT_TRUE(LooksAsPaintedAnew(step.shot));
    }
    EXPECT_FALSE(IsZoomed(MainForm->Handle()));
    EXPECT_EQ(frame->WindowState(), kwsNormal);
}

// The window tells a window manager the least size the form takes: the
// manager's own resize (a key with the right button held, ten steps towards
// 900x600) stops there, every step shrinks the window on the screen (the
// tool never puts an older size back between), and the tool bar stays whole.
TEST_F(WindowByHandOnX11, AWindowManagersResizeStopsAtTheLeastSizeTheWindowTold) {
    StartManager();
    StartManagedTool();
    TSize least, largest;
    ASSERT_TRUE(XSizeLimits(Window(), least, largest));
    EXPECT_EQ(least, Least()) << "told " << least.cx << "x" << least.cy;
    EXPECT_EQ(largest, (TSize{sdl->WorkArea().Width(), sdl->WorkArea().Height()}))
        << "told " << largest.cx << "x" << largest.cy;
    std::string why;
    std::unique_ptr<XWindowSizes> sizes = XWindowSizes::Start(Window(), why);
    ASSERT_TRUE(sizes) << why;

    const TRect start = MainForm->BoundsRect();
    const TSize toward{900, 600};
    ASSERT_LT(toward.cx, Least().cx) << "a size below the least is what is tried";
    const TPoint press{start.right - 30, start.bottom - 30};
    auto sizeAt = [&](int i) {
        return TSize{start.Width() + (toward.cx - start.Width()) * i / kSteps,
                     start.Height() + (toward.cy - start.Height()) * i / kSteps};
    };
    auto kept = [&](TSize size) {
        return Bounds(start.left, start.top, std::max(size.cx, Least().cx), std::max(size.cy, Least().cy));
    };
    MovePointerSeen(press);  // the tool's own cursor there, before the manager's
    XCursorPicture before, now;
    ASSERT_TRUE(XCurrentCursor(before));
    ASSERT_TRUE(XKey("Super_L", true));
    ASSERT_TRUE(XButton(3, true));
    // The manager's resize begins with a first move, and shows its own
    // cursor; the size follows from the press onwards.
    ASSERT_TRUE(XMovePointer(press.x - 3, press.y - 3));
    ASSERT_TRUE(Await([&] { return XCurrentCursor(now) && now.pixels != before.pixels; }))
        << "the window manager did not begin its resize";
    for (int i = 1; i <= kSteps; ++i) {
        const TSize size = sizeAt(i);
        ASSERT_TRUE(XMovePointer(press.x + size.cx - start.Width(), press.y + size.cy - start.Height()));
        EXPECT_TRUE(Await([&] { return DisplayBounds() == kept(size); }))
            << "step " << i << ": the display has " << DisplayBounds().Width() << "x"
            << DisplayBounds().Height();
    }
    ASSERT_TRUE(XButton(3, false));
    ASSERT_TRUE(XKey("Super_L", false));
    EXPECT_TRUE(Reaches(kept(toward)));
    TSize was = TSize{start.Width(), start.Height()};
    for (const TSize& size : sizes->Take()) {
        EXPECT_TRUE(size.cx <= was.cx && size.cy <= was.cy)
            << "the window grew from " << was.cx << "x" << was.cy << " to " << size.cx << "x" << size.cy;
        was = size;
    }
    EXPECT_TRUE(Inside(MainForm->CB_ModuleAddr));
    EXPECT_TRUE(LooksAsPaintedAnew("e2e-wm-resize-towards-900x600.png"));
}

// An iconify from outside (a task bar, a window manager's key) reaches the
// frame's minimize, which asks its event: refused, the window comes back as
// it was; allowed, it stays iconified, minimized in the frame too, until the
// task bar brings it back.
TEST_F(WindowByHandOnX11, AnIconifyFromOutsideAsksTheFrameWhichMayRefuseIt) {
    StartManager();
    StartManagedTool();
    TTeForm* frame = MainForm->TeForm1;
    HWND h = MainForm->Handle();
    const TRect start = MainForm->BoundsRect();
    int asked = 0;
    bool allow = false;
    frame->OnMinimize = [&](TObject*, bool& callDefault) {
        ++asked;
        callDefault = allow;
    };

    ASSERT_TRUE(XAskIconify(Window()));
    ASSERT_TRUE(Await([&] { return asked == 1; })) << "the frame was not asked";
    EXPECT_TRUE(Await([&] { return !XIconic(Window()); })) << "the refused window stays iconified";
    EXPECT_EQ(frame->WindowState(), kwsNormal);
    EXPECT_FALSE(IsIconic(h));
    EXPECT_TRUE(Reaches(start));

    allow = true;
    ASSERT_TRUE(XAskIconify(Window()));
    ASSERT_TRUE(Await([&] { return asked == 2 && frame->WindowState() == kwsMinimized; }));
    EXPECT_TRUE(IsIconic(h));
    // The manager's own state is read on a connection of the test's: waited
    // for, then looked at again after a moment, as it must stay.
    EXPECT_TRUE(Await([&] { return XIconic(Window()); }));
    Run(kSettleMs);
    EXPECT_TRUE(XIconic(Window()));

    ASSERT_TRUE(XAskActivate(Window()));
    ASSERT_TRUE(Await([&] { return frame->WindowState() == kwsNormal && !IsIconic(h); }));
    EXPECT_TRUE(Await([&] { return !XIconic(Window()); }));
    EXPECT_TRUE(Reaches(start));
    EXPECT_EQ(asked, 2);
    frame->OnMinimize = nullptr;
}

// A window manager's maximise is the frame's own: the caption's button shows
// the restore glyph, and pressing it restores the window the manager
// maximised, which the manager then shows restored too.
TEST_F(WindowByHandOnX11, TheCaptionButtonShowsAndUndoesAWindowManagersMaximise) {
    StartManager();
    StartManagedTool();
    TTeForm* frame = MainForm->TeForm1;
    const TRect start = MainForm->BoundsRect();
    Still(MainForm->Handle());
    const std::vector<uint32_t> normalGlyph = MaximizeGlyph();
    ASSERT_FALSE(normalGlyph.empty());

    ASSERT_TRUE(AskMaximized(1));
    ASSERT_TRUE(Await([&] { return frame->WindowState() == kwsMaximized; }))
        << "the frame did not hear the manager's maximise";
    ASSERT_TRUE(Reaches(sdl->WorkArea()));
    Still(MainForm->Handle());
    EXPECT_NE(MaximizeGlyph(), normalGlyph) << "the caption still shows the maximise glyph";
    EXPECT_TRUE(Save(MainForm, "e2e-wm-maximised-caption.png"));

    ASSERT_TRUE(ClickCaptionButton(frame, kbiMaximize));
    EXPECT_TRUE(Await([&] { return frame->WindowState() == kwsNormal; }));
    EXPECT_TRUE(Reaches(start));
    EXPECT_TRUE(Await([&] { return !XMaximized(); })) << "the manager keeps the window maximized";
    Still(MainForm->Handle());
    EXPECT_TRUE(Await([&] { return MaximizeGlyph() == normalGlyph; }))
        << "the maximise glyph did not come back";
}

// The caption's maximise is told to the window manager, whose restore then
// restores the window and whose toggle maximises it, not "again".
TEST_F(WindowByHandOnX11, TheCaptionsMaximiseIsTheWindowManagersWhoseRestoreUndoesIt) {
    StartManager();
    StartManagedTool();
    TTeForm* frame = MainForm->TeForm1;
    const TRect start = MainForm->BoundsRect();

    ASSERT_TRUE(ClickCaptionButton(frame, kbiMaximize));
    ASSERT_TRUE(Await([&] { return frame->WindowState() == kwsMaximized; }));
    ASSERT_TRUE(Reaches(frame->GetMaximizedRect()));
    ASSERT_TRUE(Await([&] { return XMaximized(); })) << "the manager was not told of the maximise";

    ASSERT_TRUE(AskMaximized(0));
    EXPECT_TRUE(Await([&] { return frame->WindowState() == kwsNormal; }))
        << "the frame did not hear the manager's restore";
    EXPECT_TRUE(Reaches(start));

    ASSERT_TRUE(AskMaximized(2));
    EXPECT_TRUE(Await([&] { return frame->WindowState() == kwsMaximized && XMaximized(); }));
    EXPECT_TRUE(Reaches(frame->GetMaximizedRect()));
    EXPECT_TRUE(LooksAsPaintedAnew("e2e-wm-toggled-maximised.png"));
}

// Every window the tool shows for another tells the display which one
// (WM_TRANSIENT_FOR) and that it is a dialog: the port dialog and the about
// box for the main window, the box the port dialog asks for the dialog. The
// main window is shown for none.
TEST_F(WindowByHandOnX11, AWindowShownForAnotherTellsTheDisplayItsOwnerAndKind) {
    StartTool();
    SDL_Window* main = Window();
    EXPECT_EQ(XWindowType(main), "_NET_WM_WINDOW_TYPE_NORMAL");
    auto expectShownFor = [&](TCustomForm* form, TCustomForm* owner) {
        SDL_Window* window = sdl->SdlWindowOf(form->Handle());
        EXPECT_TRUE(XTransientFor(window, sdl->SdlWindowOf(owner->Handle())))
            << form->Name() << " is not shown for " << owner->Name();
        EXPECT_EQ(XWindowType(window), "_NET_WM_WINDOW_TYPE_DIALOG") << form->Name();
    };
    WhenModal([&](TCustomForm* box) {
        expectShownFor(box, MainForm);
        EXPECT_TRUE(Click(Control(box, "TeEffectButton1")));
    });
    ASSERT_TRUE(Key("a", {"Control_L", "Alt_L"}));
    ASSERT_TRUE(Await([&] { return seen.size() == 1 && !AboutBox->Visible(); }));

    WhenModal([&](TCustomForm* dialog) {
        expectShownFor(dialog, MainForm);
        TTeEffectComboBox* combo = CommForm->TECB_ComPort;
        EXPECT_TRUE(Click(combo, TPoint{20, combo->ClientHeight() / 2}));
        EXPECT_TRUE(Key("a", {"Control_L"}));
        EXPECT_TRUE(Type("/nonexistent/ttyusb9"));
        WhenModal([&](TCustomForm* box) {
            expectShownFor(box, CommForm);
            box->SetModalResult(mrOk);
        });
        EXPECT_TRUE(Click(CommForm->TeEffectButton1));
        if (CommForm->ModalResult() == mrNone) CommForm->SetModalResult(mrCancel);
    });
    ASSERT_TRUE(Key("s", {"Control_L", "Alt_L"}));
    ASSERT_TRUE(Await([&] { return seen.size() == 3 && !CommForm->Visible(); }));
}

// With the port dialog open, a click on the main window it disables leaves
// the dialog uppermost under a window manager, and the one taking the keys.
TEST_F(WindowByHandOnX11, AClickOnTheMainWindowLeavesItsPortDialogUppermost) {
    StartManager();
    StartManagedTool();
    WhenModal([&](TCustomForm* dialog) {
        SDL_Window* window = sdl->SdlWindowOf(dialog->Handle());
        ASSERT_TRUE(Await([&] { return XManaged(window); })) << "the window manager did not take the dialog";
        EXPECT_TRUE(XStackedAbove(window, Window()));
        // The main window's tool bar, beside the dialog.
        const TRect d = dialog->BoundsRect(), m = DisplayBounds();
        const TPoint on{d.left > m.left + 60 ? m.left + 30 : m.right - 30, m.top + 60};
        ASSERT_FALSE(d.Contains(on));
        EXPECT_TRUE(ClickScreen(on));
        EXPECT_TRUE(Await([&] { return GetActiveWindow() == dialog->Handle(); }));
        EXPECT_TRUE(XStackedAbove(window, Window())) << "the dialog went behind the main window";
        EXPECT_TRUE(SaveScreen("e2e-wm-port-dialog-after-click.png"));
        dialog->SetModalResult(mrCancel);
    });
    ASSERT_TRUE(Key("s", {"Control_L", "Alt_L"}));
    ASSERT_TRUE(Await([&] { return !seen.empty() && !CommForm->Visible(); }));
}

// Alt+Tab to another program and back, and Alt pressed in the tool while
// another program takes the keyboard: the Alt release that comes once the
// keyboard has gone is no menu key, so no menu opens and the bar shows no
// lit item when the tool has the keyboard again.
TEST_F(WindowByHandOnX11, AltTabAwayAndBackLeavesTheMenuBarAtRest) {
    StartManager();
    StartManagedTool();
    MenuLoopWatch menuLoop;
    TTeMenuBar* bar = MainForm->TeMenuBar1;
    // Another program's window for the keyboard to go to, then the tool's again.
    TakeKeyboardAway();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(XAskActivate(Window()));
    ASSERT_TRUE(Await([&] { return ToolHasKeyboard(); })) << "the tool did not get the keyboard back";
    const TRect start = MainForm->BoundsRect();
    MovePointerSeen(TPoint{start.left + start.Width() / 2, start.bottom - 60});
    Still(MainForm->Handle(), Pointer::Stays);
    const std::vector<uint32_t> atRest = BarPixels();
    ASSERT_FALSE(atRest.empty());

    for (const bool altTab : {true, false}) {
        SCOPED_TRACE(altTab ? "Alt+Tab away" : "Alt held while another program takes the keyboard");
        if (altTab) {
            ASSERT_TRUE(AltTab());
        } else {
            const TRect screen = sdl->WorkArea();
            ASSERT_TRUE(XKey("Alt_L", true));
            Run(kHandRestMs);
            ASSERT_TRUE(XFocusOtherWindow(Bounds(screen.right - 60, screen.bottom - 60, 50, 50)));
            ASSERT_TRUE(Await([] { return SDL_GetKeyboardFocus() == nullptr; }))
                << "the tool did not hear that the keyboard went";
            ASSERT_TRUE(XKey("Alt_L", false));
        }
        ASSERT_TRUE(Await([] { return SDL_GetKeyboardFocus() == nullptr; }))
            << "Alt+Tab left the keyboard with the tool";
        Run(kHandRestMs);
        ASSERT_TRUE(AltTab());
        ASSERT_TRUE(Await([&] { return ToolHasKeyboard(); })) << "Alt+Tab did not bring the keyboard back";
        Settle(MainForm->Handle());
        EXPECT_FALSE(menuLoop.opened) << "the Alt release after the keyboard left opened the menu";
        EXPECT_EQ(bar->View()->HotItem, nullptr) << "the bar keeps a lit item";
        EXPECT_TRUE(Await([&] { return BarPixels() == atRest; }, testing::kScreenWait))
            << "the menu bar does not show its rest";
        EXPECT_TRUE(SaveScreen(std::string("e2e-wm-alt-tab-back-") + (altTab ? "1" : "2") + ".png"));
        menuLoop.opened = false;
    }
}

// The keyboard comes to the tool with no key held and the pointer elsewhere:
// the window manager activates it, a pager sets the focus on it, or the
// program that had the keyboard closes its window. The first Alt a hand then
// presses and lets go is the tool's own: the bar takes the keyboard, its
// first item hot.
TEST_F(WindowByHandOnX11, TheFirstAltAfterTheKeyboardCameWithNoKeyHeldOpensTheMenuBar) {
    StartManager();
    StartManagedTool();
    TTeMenuBar* bar = MainForm->TeMenuBar1;
    const TRect screen = sdl->WorkArea();
    const TRect start = MainForm->BoundsRect();
    const TPoint away{screen.left + 5, screen.bottom - 5};
    ASSERT_FALSE(away.x >= start.left && away.x < start.right && away.y >= start.top && away.y < start.bottom)
        << "the tool's window covers the screen's corner";
    struct Case {
        const char* name;
        std::function<bool()> giveKeyboard;
    };
    const Case cases[] = {
        {"the window manager activates the tool", [&] { return XAskActivate(Window()); }},
        {"a pager hands the tool the keyboard itself", [&] { return XGiveFocus(Window()); }},
        {"the other program's window goes",
         [] {
             XHideOtherWindow();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuLoopWatch menuLoop;
        TTeItem* hot = nullptr;
        menuLoop.steps.push_back({"the loop's start", [&] {
                                      hot = bar->View()->HotItem;
                                      return true;
                                  }});
        TakeKeyboardAway();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(XMovePointer(away.x, away.y));
        Run(kHandRestMs);
        ASSERT_TRUE(c.giveKeyboard());
        ASSERT_TRUE(Await([&] { return ToolHasKeyboard(); })) << "the tool did not get the keyboard";
        Run(kHandRestMs);
        ASSERT_TRUE(XKey("Alt_L", true));
        Run(kHandRestMs);
        ASSERT_TRUE(XKey("Alt_L", false));
        EXPECT_TRUE(Await([&] { return menuLoop.opened && !bar->View()->InLoop; }))
            << "one Alt pressed and let go did not take the bar into its menu loop";
        EXPECT_EQ(hot, bar->Items()->GetItem(0)) << "the bar's first item was not hot in its loop";
    }
}

// Alt held down for another program when a pager hands the tool the
// keyboard, let go in the tool: no menu key, so the next key typed reaches
// the edit that has the focus.
TEST_F(WindowByHandOnX11, AnAltHeldWhenTheKeyboardCameOpensNoMenuWhenLetGo) {
    AltHeldWhenTheKeyboardComes([&] { return XGiveFocus(Window()); });
}

// The same while the tool's own threads post to it (its poll clock does every
// 10 ms): one's event lands among those SDL queues for the keyboard's
// coming, between the focus change and the keys held.
TEST_F(WindowByHandOnX11, AnAltHeldWhenTheKeyboardCameAmongPostsOpensNoMenuWhenLetGo) {
    std::optional<PostAmongTheKeysHeld> post;
    AltHeldWhenTheKeyboardComes([&] {
        post.emplace();
        return XGiveFocus(Window());
    });
    EXPECT_TRUE(post && post->Landed()) << "no event landed among the keys held";
}

// The bar's keyboard mode as a person sees it: Alt lights the first item,
// Right the next and Left the first again, Down opens its menu with the item
// still lit, Escape shuts that menu and leaves the item lit; every other item
// keeps its look at rest, and the whole bar does once the loop ends.
TEST_F(WindowByHandOnX11, TheMenuBarsKeyboardModeLightsTheItemItHasSelected) {
    StartManager();
    StartManagedTool();
    TTeMenuBar* bar = MainForm->TeMenuBar1;
    TTeItemView* view = bar->View();
    const TRect start = MainForm->BoundsRect();
    MovePointerSeen(TPoint{start.left + start.Width() / 2, start.bottom - 60});
    Still(MainForm->Handle(), Pointer::Stays);
    const std::vector<uint32_t> barAtRest = BarPixels();
    const std::vector<std::vector<uint32_t>> atRest = BarItemPixels();
    ASSERT_GE(atRest.size(), 2u);
    for (const std::vector<uint32_t>& item : atRest)
        ASSERT_FALSE(item.empty()) << "an item is not on the screen";
    // The item is the view's hot one and looks other than at rest; the
    // others look as at rest.
    auto litAlone = [&](int index) {
        if (view->HotItem != bar->Items()->GetItem(index)) return false;
        const std::vector<std::vector<uint32_t>> now = BarItemPixels();
        for (size_t i = 0; i < atRest.size(); ++i)
            if (i >= now.size() || (now[i] != atRest[i]) != (static_cast<int>(i) == index)) return false;
        return true;
    };
    auto menuOpen = [&] { return view->DroppedDown && view->ChildView && view->ChildView->InLoop; };
    MenuLoopWatch menuLoop;
    menuLoop.steps = {
        {"the first item lit after Alt",
         [&] { return litAlone(0) && SaveScreen("e2e-menu-keys-alt.png") && XKeyStroke({"Right"}); }},
        {"the second item lit after Right",
         [&] { return litAlone(1) && SaveScreen("e2e-menu-keys-right.png") && XKeyStroke({"Left"}); }},
        {"the first item lit again after Left", [&] { return litAlone(0) && XKeyStroke({"Down"}); }},
        {"the first item's menu open after Down, the item lit",
         [&] {
             return menuOpen() && litAlone(0) && SaveScreen("e2e-menu-keys-down.png") &&
                    XKeyStroke({"Escape"});
         }},
        {"the menu shut after Escape, the first item still lit", [&] { return !menuOpen() && litAlone(0); }},
    };
    ASSERT_TRUE(XKey("Alt_L", true));
    Run(kHandRestMs);
    ASSERT_TRUE(XKey("Alt_L", false));
    ASSERT_TRUE(Await([&] { return menuLoop.opened && !view->InLoop; }))
        << "Alt did not start the bar's loop";
    EXPECT_TRUE(menuLoop.steps.empty());
    EXPECT_TRUE(Await([&] { return BarPixels() == barAtRest; }, testing::kScreenWait))
        << "the menu bar does not show its rest after its loop";
}

// A window manager started after the tool, a suite of its own: on a server
// no manager has run on yet.
class LateWindowManagerOnX11 : public WindowByHandOnX11 {};

// A window manager that starts after the tool leaves the frame to the tool
// (the tool asked for no decoration before any manager ran): it tells no
// frame around the window, and the window stays where it was.
TEST_F(LateWindowManagerOnX11, AWindowManagerStartedAfterTheToolDrawsNoFrameOfItsOwn) {
    ASSERT_FALSE(XAtomMade("_MOTIF_WM_HINTS")) << "a window manager has run on this server already: the "
                                                  "suite runs on a server of its own (as ctest runs it)";
    StartTool();
    const TRect start = MainForm->BoundsRect();
    ASSERT_TRUE(Reaches(start));
    EXPECT_EQ(XPlaceOnScreen(Window()), start);
    ASSERT_TRUE(Await([&] { return !BarPixels().empty(); })) << "the menu bar is not on the screen";
    const std::vector<uint32_t> shown = BarPixels();
    StartManager();
    ASSERT_TRUE(Await([&] { return XManaged(Window()); })) << "the window manager did not take the window";
    ASSERT_TRUE(Await([&] { return XFrameExtents(Window()).size() == 4; }))
        << "the window manager told no frame extents";
    EXPECT_EQ(XFrameExtents(Window()), (std::vector<unsigned long>{0, 0, 0, 0}));
    EXPECT_TRUE(Await([&] { return XPlaceOnScreen(Window()) == start; }))
        << "the window is at " << XPlaceOnScreen(Window()).left << "," << XPlaceOnScreen(Window()).top;
    EXPECT_TRUE(Reaches(start));
    // Taken by the manager, the window is on the screen as it was, not left unpainted.
    EXPECT_TRUE(Await([&] { return BarPixels() == shown; })) << "the menu bar does not show as it did";
    EXPECT_TRUE(SaveScreen("e2e-late-wm-no-second-frame.png"));
}

// Maximised and restored by its caption before any window manager ran, the
// tool follows a manager that starts later: its maximise maximises the
// frame, the caption's button then restores, and its next press maximises,
// each told to the manager.
TEST_F(LateWindowManagerOnX11, ALateWindowManagersMaximiseIsFollowedAndTheCaptionUndoesIt) {
    StartTool();
    TTeForm* frame = MainForm->TeForm1;
    const TRect start = MainForm->BoundsRect();
    ASSERT_TRUE(ClickCaptionButton(frame, kbiMaximize));
    ASSERT_TRUE(Await([&] { return frame->WindowState() == kwsMaximized; }));
    ASSERT_TRUE(Reaches(frame->GetMaximizedRect()));
    ASSERT_TRUE(ClickCaptionButton(frame, kbiMaximize));
    ASSERT_TRUE(Await([&] { return frame->WindowState() == kwsNormal; }));
    ASSERT_TRUE(Reaches(start));

    StartManager();
    ASSERT_TRUE(Await([&] { return XManaged(Window()); })) << "the window manager did not take the window";
    ASSERT_TRUE(AskMaximized(1));
    ASSERT_TRUE(Await([&] { return frame->WindowState() == kwsMaximized; }))
        << "the frame did not hear the late manager's maximise";
    EXPECT_TRUE(Reaches(sdl->WorkArea()));

    ASSERT_TRUE(ClickCaptionButton(frame, kbiMaximize));
    EXPECT_TRUE(Await([&] { return frame->WindowState() == kwsNormal && !XMaximized(); }))
        << "the caption's first press did not restore the window";
    EXPECT_TRUE(Reaches(start));
    ASSERT_TRUE(ClickCaptionButton(frame, kbiMaximize));
    EXPECT_TRUE(Await([&] { return frame->WindowState() == kwsMaximized && XMaximized(); }))
        << "the caption's second press did not maximise the window";
    EXPECT_TRUE(Reaches(frame->GetMaximizedRect()));
    EXPECT_TRUE(LooksAsPaintedAnew("e2e-late-wm-caption-maximised.png"));
}

// The module detail window minimised (it has no button for it: a window
// manager's key or a task bar does it) minimises the application, and goes
// from the screen with it; the task bar's restore of the main window brings
// both back, the detail window above it and restored.
TEST_F(WindowByHandOnX11, TheDetailWindowGoesAndComesBackWithTheApplication) {
    StartManager();
    StartManagedTool();
    HWND main = MainForm->Handle();
    WhenModal([&](TCustomForm* detail) {
        ASSERT_EQ(detail, SerialNum);
        SDL_Window* window = sdl->SdlWindowOf(detail->Handle());
        ASSERT_TRUE(Await([&] { return XManaged(window); }))
            << "the window manager did not take the detail window";
        Settle(detail->Handle());
        TTeForm* frame = SerialNum->TeForm1;
        ASSERT_TRUE(frame->MinimizeApplication);
        ASSERT_TRUE(XAskIconify(window));
        EXPECT_TRUE(Await([&] { return IsIconic(main) && XIconic(Window()); }))
            << "the application was not minimised: iconic " << IsIconic(main) << ", to the manager "
            << XIconic(Window()) << ", the main frame's state "
            << static_cast<int>(MainForm->TeForm1->WindowState());
        EXPECT_TRUE(Await([&] { return !IsWindowVisible(detail->Handle()) && !XViewable(window); }))
            << "the detail window stays on the screen";
        EXPECT_TRUE(SaveScreen("e2e-wm-detail-minimised-with-the-application.png"));

        ASSERT_TRUE(XAskActivate(Window()));
        EXPECT_TRUE(Await([&] { return !IsIconic(main) && !XIconic(Window()); }))
            << "the application was not restored: iconic " << IsIconic(main) << ", to the manager "
            << XIconic(Window()) << ", the main frame's state "
            << static_cast<int>(MainForm->TeForm1->WindowState()) << ", the detail frame's "
            << static_cast<int>(frame->WindowState()) << ", shown " << IsWindowVisible(detail->Handle())
            << " " << XViewable(window) << " " << XViewable(Window());
        EXPECT_TRUE(Await([&] {
            return IsWindowVisible(detail->Handle()) && XViewable(window) &&
                   frame->WindowState() == kwsNormal;
        })) << "the detail window did not come back restored";
        EXPECT_TRUE(Await([&] { return XStackedAbove(window, Window()); }))
            << "the detail window came back behind the main window";
        Settle(detail->Handle());
        EXPECT_TRUE(Save(detail, "e2e-wm-detail-restored-with-the-application.png"));
        EXPECT_TRUE(SaveScreen("e2e-wm-detail-restored-with-the-application-screen.png"));
        detail->SetModalResult(mrCancel);
    });
    SerialNum->ShowModule(1, MainForm->ModuleReadings[0], "TBM2024000001");
    EXPECT_EQ(seen.size(), 1u);
}

// Alt+Tab from the module detail window, with another program's window on
// the screen, goes to that program, which keeps the keyboard: the tool
// takes it back for no window of its own. The next Alt+Tab brings the
// detail window back.
TEST_F(WindowByHandOnX11, AltTabFromTheDetailWindowLeavesTheKeyboardWithTheOtherProgram) {
    StartManager();
    StartManagedTool();
    TakeKeyboardAway();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(XAskActivate(Window()));
    ASSERT_TRUE(Await([&] { return ToolHasKeyboard(); })) << "the tool did not get the keyboard back";
    WhenModal([&](TCustomForm* detail) {
        SDL_Window* window = sdl->SdlWindowOf(detail->Handle());
        ASSERT_TRUE(Await([&] { return XManaged(window) && SDL_GetKeyboardFocus() == window; }))
            << "the detail window did not get the keyboard";
        Settle(detail->Handle());
        ASSERT_TRUE(AltTab());
        auto away = [] { return SDL_GetKeyboardFocus() == nullptr; };
        EXPECT_TRUE(Await(away)) << "Alt+Tab left the keyboard with the tool";
        Settle(MainForm->Handle());
        EXPECT_TRUE(away()) << "the tool took the keyboard back";
        EXPECT_TRUE(SaveScreen("e2e-wm-alt-tab-from-the-detail-window.png"));
        ASSERT_TRUE(AltTab());
        EXPECT_TRUE(Await([&] { return SDL_GetKeyboardFocus() == window; }))
            << "Alt+Tab did not bring the detail window back";
        detail->SetModalResult(mrCancel);
    });
    SerialNum->ShowModule(1, MainForm->ModuleReadings[0], "TBM2024000001");
    EXPECT_EQ(seen.size(), 1u);
}

// A window manager that goes and comes while the tool polls its module
// changes nothing the tool shows: the module detail window, opened and
// closed by its close button, stays closed; the main window stays normal,
// is taken by the new manager, and its tabs still answer a press. The same
// holds for the manager's iconify and restore of the main window.
enum class ManagerChange { Replaced, KilledAndStartedAgain, IconifiedAndRestored };

class ManagerChangeOnX11 : public WindowByHandOnX11, public ::testing::WithParamInterface<ManagerChange> {
protected:
    // The change, the tool's loop running all along as it does on a desktop.
    void Change() {
        if (GetParam() == ManagerChange::IconifiedAndRestored) {
            ASSERT_TRUE(XAskIconify(Window()));
            ASSERT_TRUE(Await([&] { return IsIconic(MainForm->Handle()) && XIconic(Window()); }))
                << "the main window was not iconified";
            ASSERT_TRUE(XAskActivate(Window()));
            return;
        }
        std::string why;
        const bool changed = WhileRunning([&] {
            if (GetParam() == ManagerChange::Replaced) return ReplaceWindowManager(why);
            KillWindowManager();
            return StartWindowManager(why);
        });
        ASSERT_TRUE(changed) << why;
    }
};

TEST_P(ManagerChangeOnX11, TheClosedDetailWindowStaysClosedAndTheMainWindowNormal) {
    StartManager();
    StartManagedTool();
    HWND main = MainForm->Handle();
    // The module polled all along, each second.
    ASSERT_NO_FATAL_FAILURE(OpenAndLogIn());
    ASSERT_TRUE(ShowPage(MainForm->TS_TSBS));
    ASSERT_TRUE(TypeInto(Control("CB_AutoQueryInterval"), "1"));
    ASSERT_TRUE(Click("CB_AutoQuery"));
    ASSERT_TRUE(Await([] { return MainForm->AutoQueryOn == 1; }));
    WhenModal([&](TCustomForm* detail) {
        ASSERT_TRUE(Await([&] { return XManaged(sdl->SdlWindowOf(detail->Handle())); }))
            << "the window manager did not take the detail window";
        Settle(detail->Handle());
        ASSERT_TRUE(ClickCaptionButton(SerialNum->TeForm1, kbiClose));
    });
    SerialNum->ShowModule(1, MainForm->ModuleReadings[0], "TBM2024000001");
    ASSERT_EQ(seen.size(), 1u);
    SDL_Window* detail = sdl->SdlWindowOf(SerialNum->Handle());
    ASSERT_TRUE(Await([&] { return !XViewable(detail); })) << "the detail window did not close";
    // Let go by the manager too: one that ends while it still keeps a window
    // hands it back mapped, for the window system to hide again
    // (OnX11.AWindowHiddenJustBeforeTheManagerEndsStaysHidden); here not a
    // moment of it may show.
    ASSERT_TRUE(Await([&] { return !XManaged(detail); })) << "the manager kept the closed detail window";

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(::testing::Message() << "change " << round);
        ASSERT_NO_FATAL_FAILURE(Change());
        // Watched all along: the closed window must not show for a moment either.
        bool detailShown = false;
        auto settled = [&] {
            detailShown = detailShown || XViewable(detail) || IsWindowVisible(SerialNum->Handle());
            return XManaged(Window()) && XViewable(Window()) && !XIconic(Window());
        };
        EXPECT_TRUE(Await(settled)) << "the manager did not show the main window";
        Settle(main);
        settled();
        EXPECT_FALSE(detailShown) << "the closed detail window came back";
        EXPECT_FALSE(IsIconic(main));
        EXPECT_FALSE(XIconic(Window()));
        EXPECT_EQ(MainForm->TeForm1->WindowState(), kwsNormal);
        // Another page with a tab, by a press on it.
        TTePageControl* pages = MainForm->PC_All;
        TTeTabSheet* page = nullptr;
        for (int n = 0; n < pages->GetPageCount() && !page; ++n)
            if (pages->GetPage(n)->TabIndex() >= 0 && pages->GetPage(n) != pages->GetActivePage())
                page = pages->GetPage(n);
        ASSERT_TRUE(page);
        EXPECT_TRUE(ShowPage(page));
    }
    EXPECT_TRUE(
        SaveScreen("e2e-wm-change-" + std::to_string(static_cast<int>(GetParam())) + "-detail-closed.png"));
}

INSTANTIATE_TEST_SUITE_P(, ManagerChangeOnX11,
                         ::testing::Values(ManagerChange::Replaced, ManagerChange::KilledAndStartedAgain,
                                           ManagerChange::IconifiedAndRestored),
                         [](const auto& info) {
                             switch (info.param) {
                                 case ManagerChange::Replaced: return std::string("Replaced");
                                 case ManagerChange::KilledAndStartedAgain:
                                     return std::string("KilledAndStartedAgain");
                                 case ManagerChange::IconifiedAndRestored:
                                     return std::string("IconifiedAndRestored");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace tarvel
