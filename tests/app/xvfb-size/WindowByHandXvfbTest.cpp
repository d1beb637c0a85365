// The main window moved and sized as a person does it, through the X server:
// a drag by the caption or the grip is many small moves, each followed until
// the release; a window manager maximises, restores, sizes and iconifies the
// window, and the tool follows, keeps to its least size and asks its frame;
// its frame's own maximise is the manager's too; the windows it shows for
// another stay above that one.

#include <algorithm>
#include <string>
#include <vector>

#include "app/About.h"
#include "app/Comm.h"
#include "tests/app/xvfb-size/WindowSizeFixture.h"

namespace tarvel {
namespace {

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
    WindowManagerStopper stopManager;
    static constexpr int kSteps = 10;
};

TRect Moved(const TRect& r, int dx, int dy) {
    return TRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Ten small moves of the held pointer, each waited for: the window (or its
// outline) follows every one and lands where the pointer says, by the caption
// and by the status bar's grip, in the frame's whole-window and outline
// drags.
TEST_F(WindowByHandOnX11, ADragFollowsEveryStepOfThePointerByTheCaptionAndTheGrip) {
    StartTool();
    TTeForm* frame = MainForm->TeForm1;
    TTeStatusBar* bar = MainForm->TeStatusBar1;
    const struct {
        const char* name;
        bool grip;
        TTeFormDragMode mode;
        TPoint step;
    } drags[] = {
        // Away from the screen's edges, where the frame would snap, and back.
        {"caption-full", false, kfdmFullDrag, {24, -6}},
        {"caption-outline", false, kfdmBorder, {-24, 6}},
        {"grip-full", true, kfdmFullDrag, {6, -6}},
        {"grip-outline", true, kfdmBorder, {-6, 6}},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        frame->Dragging()->DragMode = drag.mode;
        const TRect start = MainForm->BoundsRect();
        ASSERT_TRUE(Reaches(start));
        TPoint press;
        if (drag.grip) {
            const TRect grip = bar->GetGripperRect();
            press = XPoint(bar, TPoint{(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2});
        } else {
            press = TPoint{start.left + start.Width() / 3, start.top + frame->GetClientBounds().top / 2};
        }
        // Where the window is after `i` steps.
        auto after = [&](int i) {
            const int dx = drag.step.x * i, dy = drag.step.y * i;
            return drag.grip ? TRect{start.left, start.top, start.right + dx, start.bottom + dy}
                             : Moved(start, dx, dy);
        };
        ASSERT_TRUE(XMovePointer(press.x, press.y));
        Run(kSettleMs);
        ASSERT_TRUE(XButton(1, true));
        ASSERT_TRUE(Await([&] { return frame->PressedHit() == (drag.grip ? kwhtBottomRight : kwhtCaption); }))
            << "the press did not reach the frame's " << (drag.grip ? "grip" : "caption");
        for (int i = 1; i <= kSteps; ++i) {
            ASSERT_TRUE(XMovePointer(press.x + drag.step.x * i, press.y + drag.step.y * i));
            if (drag.mode == kfdmBorder)
                ASSERT_TRUE(Await([&] { return frame->DragFrame() == after(i); }))
                    << "step " << i << ": the outline is at " << frame->DragFrame().left << ","
                    << frame->DragFrame().top << "-" << frame->DragFrame().right << ","
                    << frame->DragFrame().bottom;
            else
                ASSERT_TRUE(Reaches(after(i))) << "step " << i;
        }
        ASSERT_TRUE(XButton(1, false));
        ASSERT_TRUE(Await([&] { return frame->PressedHit() == kwhtClient && GetCapture() == nullptr; }))
            << "the release did not reach the frame";
        EXPECT_TRUE(Reaches(after(kSteps)));
        EXPECT_TRUE(Inside(MainForm->CB_ModuleAddr));
        EXPECT_TRUE(LooksAsPaintedAnew(std::string("e2e-drag-") + drag.name + ".png"));
        EXPECT_TRUE(SaveScreen(std::string("e2e-drag-") + drag.name + "-screen.png"));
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
    Run(kSettleMs);
    EXPECT_TRUE(XIconic(Window()));

    ASSERT_TRUE(XAskActivate(Window()));
    ASSERT_TRUE(Await([&] { return frame->WindowState() == kwsNormal && !IsIconic(h); }));
    EXPECT_FALSE(XIconic(Window()));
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

}  // namespace
}  // namespace tarvel
