// The frame's model and lifecycle: a stay-on-top frame, the border style
// and icons it hands its form, a window state stored in the form data and
// taken after loading, Update under constraints, the messages that repaint
// the frame, and a frame that belongs to no form.

#include "platform/classlib/ExtCtrls.h"
#include "tests/DesktopSettingsFixture.h"
#include "tests/skin/forms/FrameFixture.h"

namespace tarvel::testing {
namespace {

class FrameModelTest : public FrameTest {
protected:
    // Where a window stands in the display's stacking, 0 on top.
    int StackPlace(HWND h) {
        const std::vector<HWND> order = ui_.Backend().ZOrder();
        return static_cast<int>(std::find(order.begin(), order.end(), h) - order.begin());
    }
    // The whole window, its frame too, painted again over a colour nothing
    // of it draws.
    std::unique_ptr<Surface> PaintedAfresh() {
        const HWND h = Window();
        Overpaint(h, GetDCEx(h, nullptr, DCX_WINDOW), Bounds().Width(), Bounds().Height());
        RedrawWindow(h, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ui_.RunUntilIdle();
        return ui_.Backend().WindowPixels(h);
    }
    static constexpr uint32_t kUnpainted = 0xFF00FF;
    // Covers (0, 0, w, h) of a DC of `h` with the colour nothing draws, and
    // gives the DC back.
    void Overpaint(HWND h, HDC dc, int w, int height) {
        TCanvas canvas;
        canvas.SetHandle(dc);
        canvas.Brush()->SetColor(TColor{kUnpainted});
        canvas.FillRect(TRect{0, 0, w, height});
        canvas.SetHandle(HDC{});
        ReleaseDC(h, dc);
        ui_.RunUntilIdle();
    }
    // An ordinary shown form over the left of the screen; the caller frees it.
    TForm* MakeOther() {
        auto* other = new TForm(Application);
        other->SetBounds(40, 60, 300, 200);
        other->Show();
        ui_.RunUntilIdle();
        return other;
    }
};

TEST_F(FrameModelTest, AStayOnTopFrameStaysAboveOtherWindowsAndMaximizesOverTheWholeScreen) {
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "flat theme" : "classic");
        TTeDefaultForm* frame =
            MakeForm<TTeDefaultForm>(themed, TTeBorderIcons{kbiClose, kbiSystemMenu, kbiMaximize},
                                     TSize{400, 300}, [](TTeDefaultForm* f) { f->SetStayOnTop(true); });
        // Made topmost when the form data were read.
        EXPECT_TRUE(ui_.Backend().SurfaceInfo(Window()).topmost);
        TForm* other = MakeOther();
        SetActiveWindow(other->Handle());
        ui_.RunUntilIdle();
        EXPECT_LT(StackPlace(Window()), StackPlace(other->Handle()))
            << "the newer, active window stays below";

        // Maximized it covers the task bar's strip too.
        const TRect screen = ui_.Backend().ScreenRect();
        ASSERT_NE(screen, ui_.Backend().WorkArea());
        const int grow = themed ? 0 : frame->GetClientBounds().left;
        frame->Maximize();
        ui_.RunUntilIdle();
        EXPECT_EQ(Bounds(),
                  (TRect{screen.left - grow, screen.top - grow, screen.right + grow, screen.bottom + grow}));
        frame->Restore();
        ui_.RunUntilIdle();

        // Let go: no longer above, and neither moved, sized nor activated.
        const TRect placed = Bounds();
        frame->SetStayOnTop(false);
        ui_.RunUntilIdle();
        EXPECT_FALSE(ui_.Backend().SurfaceInfo(Window()).topmost);
        EXPECT_EQ(Bounds(), placed);
        EXPECT_EQ(GetActiveWindow(), other->Handle());
        SetActiveWindow(other->Handle());
        SetWindowPos(other->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ui_.RunUntilIdle();
        EXPECT_GT(StackPlace(Window()), StackPlace(other->Handle()));
        frame->Maximize();
        const TRect work = ui_.Backend().WorkArea();
        EXPECT_EQ(Bounds(),
                  (TRect{work.left - grow, work.top - grow, work.right + grow, work.bottom + grow}));
        frame->Restore();

        // Set again on a shown form: above at once, still not activated.
        frame->SetStayOnTop(true);
        ui_.RunUntilIdle();
        EXPECT_TRUE(ui_.Backend().SurfaceInfo(Window()).topmost);
        EXPECT_LT(StackPlace(Window()), StackPlace(other->Handle()));
        EXPECT_EQ(GetActiveWindow(), other->Handle());
        EXPECT_EQ(Bounds(), placed);
        delete other;
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(FrameModelTest, StretchBackgroundChangesNothingDrawn) {
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "flat theme" : "classic");
        TTeDefaultForm* frame = MakeForm(themed);
        EXPECT_FALSE(frame->StretchBackground);
        const std::unique_ptr<Surface> before = PaintedAfresh();
        frame->StretchBackground = true;
        const std::unique_ptr<Surface> after = PaintedAfresh();
        ASSERT_TRUE(before && after);
        ASSERT_EQ(after->Width(), Bounds().Width());
        int differing = 0, unpainted = 0;
        for (int y = 0; y < before->Height(); ++y)
            for (int x = 0; x < before->Width(); ++x) {
                const uint32_t pixel = after->Pixel(x, y) & 0xFFFFFF;
                if ((before->Pixel(x, y) & 0xFFFFFF) != pixel) ++differing;
                if (pixel == kUnpainted) ++unpainted;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(unpainted, 0) << "the frame and the client are painted whole";
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(FrameModelTest, TheFramesBorderIconsBecomeTheFormsOwn) {
    const struct {
        TTeBorderIcons frame;
        TBorderIcons form;
    } cases[] = {
        {TTeBorderIcons{kbiClose}, TBorderIcons{biSystemMenu}},
        {TTeBorderIcons{kbiSystemMenu}, TBorderIcons{biSystemMenu}},
        {TTeBorderIcons{kbiMinimize, kbiRollup, kbiTray}, TBorderIcons{biMinimize}},
        {TTeBorderIcons{kbiClose, kbiMaximize, kbiHelp}, TBorderIcons{biSystemMenu, biMaximize, biHelp}},
        {TTeBorderIcons{}, TBorderIcons{}},
    };
    // Read with the form data, they are handed over once the data are read.
    TTeDefaultForm* frame = MakeForm(false, TTeBorderIcons{kbiClose, kbiMinimize});
    EXPECT_EQ(form_->BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
    for (const auto& c : cases) {
        frame->SetBorderIcons(c.frame);
        EXPECT_EQ(form_->BorderIcons(), c.form);
        EXPECT_EQ(frame->BorderIcons(), c.frame);
    }
}

TEST_F(FrameModelTest, AStateStoredInTheFormDataIsTakenAfterLoadingFromBelowTheScreen) {
    const TRect stored = tarvel::Bounds(120, 80, 400, 300);
    const struct {
        TTeWindowState state;
        bool belowTheScreen;
    } cases[] = {{kwsMinimized, true}, {kwsMaximized, true}, {kwsTray, true}, {kwsRollup, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        form_ = new TForm(Application);
        TTeDefaultForm* frame = nullptr;
        std::vector<TRect> shownAt;
        {
            TLoadingScope scope(form_);
            frame = new TTeDefaultForm(form_);
            frame->SetActive(true);
            form_->SetBounds(stored.left, stored.top, stored.Width(), stored.Height());
            frame->SetWindowState(c.state);
            EXPECT_EQ(frame->WindowState(), kwsNormal) << "only remembered while loading";
            scope.Finish();
        }
        const bool shown = IsWindowVisible(Window());
        EXPECT_EQ(shown, c.belowTheScreen);
        if (c.belowTheScreen) {
            EXPECT_EQ(Bounds(), tarvel::Bounds(0, GetSystemMetrics(SM_CYSCREEN), 400, 300));
        }
        EXPECT_EQ(frame->WindowState(), kwsNormal) << "taken through the posted start action";
        form_->Show();
        ui_.RunUntilIdle();
        EXPECT_EQ(frame->WindowState(), c.state);
        switch (c.state) {
            case kwsMinimized: EXPECT_TRUE(IsIconic(Window())); break;
            case kwsMaximized: EXPECT_EQ(Bounds(), frame->GetMaximizedRect()); break;
            case kwsTray:
                EXPECT_FALSE(IsWindowVisible(Window()));
                EXPECT_EQ(ui_.Backend().TrayIcons().size(), 1u);
                break;
            default: EXPECT_EQ(Bounds(), frame->GetRollupRect()); break;
        }
        frame->Restore();
        ui_.RunUntilIdle();
        EXPECT_EQ(frame->WindowState(), kwsNormal);
        EXPECT_TRUE(IsWindowVisible(Window()));
        EXPECT_FALSE(IsIconic(Window()));
        EXPECT_EQ(Bounds(), stored);
        delete form_;
        form_ = nullptr;
        ui_.RunUntilIdle();
    }
}

// A fixed-size form (MinWidth = MaxWidth, MinHeight = MaxHeight) whose
// shadow is switched off: the frame is laid out anew, the window loses the
// shadow's strip so that the client keeps its size, and the constraints
// are as they were afterwards.
TEST_F(FrameModelTest, UpdateKeepsTheClientSizeOfAFormPinnedByItsConstraints) {
    TTeDefaultForm* frame = MakeForm<TTeDefaultForm>(false, TTeBorderIcons{kbiClose, kbiSystemMenu},
                                                     TSize{404, 304}, [](TTeDefaultForm* f) {
                                                         f->Shadow()->SetSize(4);
                                                         f->Shadow()->SetEnabled(true);
                                                     });
    TSizeConstraints pin;
    pin.SetMinWidth(404);
    pin.SetMaxWidth(404);
    pin.SetMinHeight(304);
    pin.SetMaxHeight(304);
    frame->SetConstraints(pin);
    ui_.RunUntilIdle();
    ASSERT_EQ(Bounds().Width(), 404);
    ASSERT_EQ(frame->FormWidth(), 400);
    const TRect client = ClientRect(Window());

    frame->Shadow()->SetEnabled(false);
    ui_.RunUntilIdle();
    EXPECT_EQ(frame->FormWidth(), Bounds().Width()) << "no shadow strip left in the frame";
    EXPECT_EQ(ClientRect(Window()), client);
    EXPECT_EQ(Bounds(), tarvel::Bounds(100, 100, 400, 300));
    EXPECT_EQ(frame->Constraints()->MinWidth(), 404);
    EXPECT_EQ(frame->Constraints()->MaxWidth(), 404);
    EXPECT_EQ(frame->Constraints()->MinHeight(), 304);
    EXPECT_EQ(frame->Constraints()->MaxHeight(), 304);
}

// A frame stored to drag as the system does asks the desktop once, when
// loaded; a frame stored with a mode of its own keeps it.
TEST_F(FrameModelTest, TheSystemsDragModeIsTheDesktopsFromTheLoadOn) {
    const struct {
        const char* desktop;
        bool box;  // Xfce's window manager moves a box
        TTeFormDragMode stored, loaded;
    } cases[] = {
        {nullptr, true, kfdmSystemSettings, kfdmFullDrag}, {"XFCE", false, kfdmSystemSettings, kfdmFullDrag},
        {"XFCE", true, kfdmSystemSettings, kfdmBorder},    {"XFCE", true, kfdmFullDrag, kfdmFullDrag},
        {nullptr, false, kfdmBorder, kfdmBorder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop ? c.desktop : "no desktop") + (c.box ? ", box" : ", whole") +
                     ", " + std::to_string(c.stored));
        TestDesktop desktop(c.desktop);
        desktop.WriteXfwm4(TestDesktop::Xfwm4WithBoxMove(c.box));
        TTeDefaultForm* frame =
            MakeForm<TTeDefaultForm>(false, TTeBorderIcons{kbiClose}, TSize{400, 300},
                                     [&](TTeDefaultForm* f) { f->Dragging()->DragMode = c.stored; });
        EXPECT_EQ(frame->Dragging()->DragMode, c.loaded);
        // Asked once: the desktop changing later changes nothing.
        desktop.WriteXfwm4(TestDesktop::Xfwm4WithBoxMove(!c.box));
        Down(TPoint{150, 12});
        EXPECT_EQ(frame->OutlineDrag(), c.loaded == kfdmBorder);
        UpScreen(Screen(TPoint{150, 12}));
        delete form_;
        form_ = nullptr;
    }
}

// The window system's menu loop starting on the form (or one that tells the
// form as the window system does) finds the frame drawn: only the frame.
TEST_F(FrameModelTest, AMenuLoopStartingRepaintsTheFrame) {
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "flat theme" : "classic");
        TTeDefaultForm* frame = MakeForm(themed);
        const TRect cb = frame->GetClientBounds();
        Overpaint(Window(), GetDCEx(Window(), nullptr, DCX_WINDOW), Bounds().Width(), Bounds().Height());
        SendMessage(Window(), WM_ENTERMENULOOP, 0, 0);
        const std::unique_ptr<Surface> px = ui_.Backend().WindowPixels(Window());
        ASSERT_TRUE(px);
        EXPECT_NE(px->Pixel(cb.left + 40, cb.top / 2) & 0xFFFFFF, kUnpainted) << "the caption";
        EXPECT_NE(px->Pixel(cb.left / 2, cb.top + 40) & 0xFFFFFF, kUnpainted) << "the left border";
        EXPECT_EQ(px->Pixel(cb.left + 40, cb.top + 40) & 0xFFFFFF, kUnpainted) << "the client is left alone";
        delete form_;
        form_ = nullptr;
    }
}

// A frame that belongs to no form - made by itself, or read with the data
// of a plain component - does nothing, whatever it is asked.
TEST_F(FrameModelTest, AFrameOnNoFormDoesNothing) {
    const int forms = ::tarvel::Screen->FormCount();
    int posted = 0;  // a stored state is taken by nobody
    Application->OnMessage = [&](MSG& msg, bool&) { posted += msg.message == FM_STARTACTION ? 1 : 0; };
    TComponent owner(nullptr);
    std::unique_ptr<TTeForm> loose(new TTeForm(nullptr));
    TTeForm* owned = nullptr;
    {
        TLoadingScope scope(&owner);
        owned = new TTeForm(&owner);
        auto* link = new TTeThemeLink(&owner);
        link->SetThemeBuilding("Flat");
        owned->SetThemeLink(link);
        owned->SetWindowState(kwsMaximized);
        scope.Finish();
    }
    ui_.RunUntilIdle();
    for (TTeForm* frame : {loose.get(), owned}) {
        int asked = 0;
        const TTeFormActionEvent ask = [&](TObject*, bool&) { ++asked; };
        frame->OnClose = frame->OnMinimize = frame->OnMaximize = frame->OnRollup = frame->OnMinToTray = ask;
        frame->SetActive(true);
        frame->SetBorderStyle(kbsToolWindow);
        frame->SetBorderIcons(TTeBorderIcons{kbiClose});
        frame->SetCaption(u"Nobody's");
        frame->SetStayOnTop(true);
        TSizeConstraints c;
        c.SetMinWidth(500);
        frame->SetConstraints(c);
        frame->Update();
        frame->InvalidateNow();
        frame->UpdateNonClientArea();
        frame->InvalidateRect(TRect{0, 0, 10, 10});
        frame->MoveWindow(10, 10, 300, 200);
        frame->MoveWindowBy(5, 5);
        for (TTeWindowState s : {kwsMaximized, kwsMinimized, kwsRollup, kwsTray, kwsNormal}) {
            frame->SetWindowState(s);
            EXPECT_EQ(frame->WindowState(), kwsNormal) << static_cast<int>(s);
        }
        for (void (TTeDefaultForm::*action)() :
             {&TTeDefaultForm::Maximize, &TTeDefaultForm::Rollup, &TTeDefaultForm::MinToTray,
              &TTeDefaultForm::Minimize, &TTeDefaultForm::Restore, &TTeDefaultForm::Close}) {
            (frame->*action)();
            EXPECT_EQ(frame->WindowState(), kwsNormal);
        }
        EXPECT_EQ(asked, 0) << "no action is asked for";
        frame->Help();
        frame->UpdateTrayIcon();
        frame->EndSession();
        ui_.RunUntilIdle();
        EXPECT_TRUE(frame->Caption().empty());
        EXPECT_EQ(frame->WindowState(), kwsNormal);
        EXPECT_EQ(frame->GetWinControl(), nullptr);
    }
    Application->OnMessage = nullptr;
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(::tarvel::Screen->FormCount(), forms);
    EXPECT_TRUE(ui_.Backend().TrayIcons().empty());
}

// On an MDI main form the frame draws the MDI client's background: a new
// theme for the frame's link, or a change of theme, paints it anew.
TEST_F(FrameModelTest, ANewThemeRepaintsTheMdiClientOfAnMdiMainForm) {
    form_ = new TForm(Application);
    form_->SetFormStyle(fsMDIForm);
    form_->SetColor(clTeal);
    TTeThemeLink* link = nullptr;
    {
        TLoadingScope scope(form_);
        link = new TTeThemeLink(form_);
        link->SetThemeBuilding("Flat");
        (new TTeForm(form_))->SetThemeLink(link);
        scope.Finish();
    }
    form_->SetBounds(40, 40, 600, 400);
    form_->Show();
    ui_.RunUntilIdle();
    const HWND client = form_->ClientHandle();
    ASSERT_TRUE(client);
    const TRect r = ClientRect(client);
    // The middle of the MDI client as the screen shows it.
    const auto ClientPixel = [&] {
        const std::unique_ptr<Surface> px = ui_.Backend().WindowPixels(Window());
        const TRect at = WindowRect(client);
        return px ? px->Pixel(at.left - Bounds().left + r.Width() / 2,
                              at.top - Bounds().top + r.Height() / 2) &
                        0xFFFFFF
                  : 0u;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {{"a new theme for the link", [&] { UpdateLinkedControls(link); }},
                 {"a change of theme", [] { UpdateThemedControls(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Overpaint(client, GetDC(client), r.Width(), r.Height());
        ASSERT_EQ(ClientPixel(), kUnpainted);
        c.change();
        ui_.RunUntilIdle();
        EXPECT_NE(ClientPixel(), kUnpainted);
    }
}

// The frame's border style becomes the form's own, and the classic frame
// lays the client out by it: borders and a caption, a small caption, or
// no frame at all.
TEST_F(FrameModelTest, TheBorderStyleBecomesTheFormsAndLaysTheClientOut) {
    TTeDefaultForm* frame = MakeForm(false);
    const int b = DefaultBorderWidth;
    const struct {
        TTeBorderStyle style;
        TFormBorderStyle form;
        TRect client;  // in a 400 x 300 frame
    } cases[] = {
        {kbsNone, bsNone, TRect{0, 0, 400, 300}},
        {kbsBorder, bsSingle, TRect{0, 0, 400, 300}},
        {kbsToolWindow, bsToolWindow, TRect{b, b + DefaultToolCaptionHeight, 400 - b, 300 - b}},
        {kbsStandard, bsSizeable, TRect{b, b + DefaultCaptionHeight, 400 - b, 300 - b}},
        {kbsDialog, bsDialog, TRect{b, b + DefaultCaptionHeight, 400 - b, 300 - b}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        frame->SetBorderStyle(c.style);
        form_->SetBounds(100, 100, 400, 300);
        ui_.RunUntilIdle();
        EXPECT_EQ(form_->BorderStyle(), c.form);
        EXPECT_EQ(frame->GetClientBounds(), c.client);
        EXPECT_EQ(ClientRect(Window()).Width(), c.client.Width());
        EXPECT_EQ(ClientRect(Window()).Height(), c.client.Height());
        EXPECT_EQ(frame->Dragging()->Sizeable, c.style != kbsDialog) << "a dialog is not sized";
    }
}

// The caption buttons a theme is asked for: those of the icons, with the
// restore buttons standing in for the state the window is in.
TEST(FrameButtonsTest, WindowButtonsFollowTheIconsAndTheState) {
    using B = TteWindowButtons;
    const TTeBorderIcons all{kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize, kbiHelp, kbiRollup, kbiTray};
    const B always{kwbTopmost, kwbTopmostRestore, kwbCustom};
    const struct {
        TTeBorderStyle style;
        TTeBorderIcons icons;
        TTeWindowState state;
        B buttons;
    } cases[] = {
        {kbsNone, all, kwsNormal, B{}},
        {kbsBorder, all, kwsNormal, B{}},
        {kbsStandard, all, kwsNormal,
         always + B{kwbSysMenu, kwbClose, kwbHelp, kwbMin, kwbMax, kwbRoll, kwbTray}},
        {kbsStandard, all, kwsMaximized,
         always + B{kwbSysMenu, kwbClose, kwbHelp, kwbMin, kwbMaxRestore, kwbRoll, kwbTray}},
        {kbsStandard, all, kwsMinimized,
         always + B{kwbSysMenu, kwbClose, kwbHelp, kwbMinRestore, kwbMax, kwbRoll, kwbTray}},
        {kbsStandard, all, kwsRollup,
         always + B{kwbSysMenu, kwbClose, kwbHelp, kwbMin, kwbMax, kwbMaxRestore, kwbRollRestore, kwbTray}},
        {kbsToolWindow, all, kwsTray,
         always + B{kwbSysMenu, kwbClose, kwbHelp, kwbMin, kwbMinRestore, kwbMax, kwbMaxRestore, kwbRoll,
                    kwbRollRestore, kwbTray}},
        {kbsDialog, TTeBorderIcons{kbiClose, kbiSystemMenu}, kwsNormal, always + B{kwbSysMenu, kwbClose}},
        {kbsStandard, TTeBorderIcons{}, kwsMaximized, always},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowButtonsOf(c.style, c.icons, c.state), c.buttons)
            << static_cast<int>(c.style) << " in state " << static_cast<int>(c.state);
    }
}

// Constraints given to the frame grow a smaller form to their minimums.
TEST_F(FrameModelTest, ConstraintsGrowASmallerForm) {
    TTeDefaultForm* frame = MakeForm(true);
    TSizeConstraints c;
    c.SetMinWidth(520);
    c.SetMinHeight(280);
    frame->SetConstraints(c);
    ui_.RunUntilIdle();
    EXPECT_EQ(Bounds(), tarvel::Bounds(100, 100, 520, 300)) << "only what is too small grows";
    EXPECT_EQ(frame->Constraints()->MinWidth(), 520);
    frame->MoveWindow(100, 100, 200, 100);
    ui_.RunUntilIdle();
    EXPECT_EQ(Bounds(), tarvel::Bounds(100, 100, 520, 280)) << "and the form is never made smaller";
}

// A control deep in a form finds the form's frame while the frame is
// active, and nothing while it is not or when it lies on no form.
TEST_F(FrameModelTest, AControlFindsItsFormsFrameOnlyWhileItIsActive) {
    TTeDefaultForm* frame = MakeForm(false);
    auto* panel = new TPanel(form_);
    panel->SetParent(form_);
    auto* inner = new TPanel(form_);
    inner->SetParent(panel);
    EXPECT_EQ(GetParentQvForm(inner), frame);
    EXPECT_EQ(GetParentQvForm(form_), frame);
    frame->SetActive(false);
    EXPECT_EQ(GetParentQvForm(inner), nullptr);
    frame->SetActive(true);
    EXPECT_EQ(GetParentQvForm(inner), frame);
    TPanel loose(nullptr);
    EXPECT_EQ(GetParentQvForm(&loose), nullptr);
    EXPECT_EQ(GetParentQvForm(nullptr), nullptr);
}

}  // namespace
}  // namespace tarvel::testing
