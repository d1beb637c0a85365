// The frame's hit test, the mouse on its caption buttons, its own sizing and
// its system menu, driven by real mouse input on the headless display.

#include <string>
#include <vector>

#include "skin/forms/te_forms_menuview.h"
#include "skin/forms/te_forms_popupmenu.h"
#include "tests/skin/forms/FrameFixture.h"

namespace tarvel::testing {
namespace {

// A frame with a size grip of its own, 16 by 40 pixels in the client's
// bottom-right corner.
class TGripFrame : public TTeDefaultForm {
    TARVEL_CLASS(TGripFrame, TTeDefaultForm)

public:
    using TTeDefaultForm::TTeDefaultForm;
    // Worked example: with client bounds ending at right 400 and bottom 300, the grip is {384,
    // 260, 400, 300}, the rectangle the test's frameGrip point at 14 in and 30 up falls inside.
    TRect GetGripperRect() override {
        const TRect cb = GetClientBounds();
        return TRect{cb.right - 16, cb.bottom - 40, cb.right, cb.bottom};
    }
};

// A bar along the form's bottom whose last 12 pixels carry the form's grip.
class TGripBar : public TCustomControl, public TTeSizeGripHost {
    TARVEL_CLASS(TGripBar, TCustomControl)

public:
    using TCustomControl::TCustomControl;
    // The grip's visibility is just the public field below, so a test hides or shows the bar's
    // grip by plain assignment.
    bool IsSizeGripVisible() override { return visible; }
    // The rectangle is in the bar's own coordinates: the last 12 columns over the bar's full
    // height.
    TRect GetGripperRect() override { return TRect{Width() - 12, 0, Width(), Height()}; }
    bool visible = true;
};

// A graphic control that notes the mouse messages it gets.
class TMouseLog : public TGraphicControl {
    TARVEL_CLASS(TMouseLog, TGraphicControl)

public:
    using TGraphicControl::TGraphicControl;
    // One entry per mouse message, in arrival order, written as "down x,y", "move x,y" or "up x,y"
    // in the control's local coordinates.
    std::vector<std::string> seen;

protected:
    void MouseDown(TMouseButton, TShiftState, int x, int y) override { Note("down", x, y); }
    void MouseMove(TShiftState, int x, int y) override { Note("move", x, y); }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override { Note("up", x, y); }

private:
    void Note(const char* what, int x, int y) {
        seen.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

// Each sample point is checked twice: once through the frame's own hit-test enum and once as the
// system hit code HitCode yields for the same window point, so the two answers must agree.
TEST_F(FrameTest, ClassicHitTestFindsCornersBordersCaptionAndEachButton) {
    TTeDefaultForm* frame = MakeForm(false);
    // W and H must match the size MakeForm gives by default; the sizing test below asserts that
    // width of 400.
    const int b = DefaultBorderWidth, cap = DefaultCaptionHeight, W = 400, H = 300;
    ASSERT_GT(b, 1);
    // The case at (19, 0) still reads as top-left, so the corner zone reaches further along the
    // top edge than the border is thick.
    const struct {
        TPoint at;
        TteWindowHitTest part;
        int code;
    } cases[] = {
        {{5, 0}, kwhtTopLeft, HTTOPLEFT},
        {{19, 0}, kwhtTopLeft, HTTOPLEFT},
        {{200, 0}, kwhtTop, HTTOP},
        {{W - 10, 0}, kwhtTopRight, HTTOPRIGHT},
        {{0, 40}, kwhtLeft, HTLEFT},
        {{0, H - 5}, kwhtBottomLeft, HTBOTTOMLEFT},
        {{W - 1, 150}, kwhtRight, HTRIGHT},
        {{200, H - 1}, kwhtBottom, HTBOTTOM},
        {{W - 1, H - 1}, kwhtBottomRight, HTBOTTOMRIGHT},
        {{150, b + cap / 2}, kwhtCaption, HTCAPTION},
        {{200, 150}, kwhtClient, HTCLIENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame->GetHitTest(c.at.x, c.at.y), c.part) << c.at.x << "," << c.at.y;
        EXPECT_EQ(HitCode(c.at), c.code) << c.at.x << "," << c.at.y;
    }
    // The rollup and tray buttons have no system hit code of their own, so the window reports
    // HTBORDER for them while the frame's enum still tells them apart.
    const struct {
        TTeBorderIcon icon;
        TteWindowHitTest part;
        int code;
    } buttons[] = {{kbiSystemMenu, kwhtSysMenu, HTSYSMENU},   {kbiClose, kwhtCloseButton, HTCLOSE},
                   {kbiMinimize, kwhtMinButton, HTMINBUTTON}, {kbiMaximize, kwhtMaxButton, HTMAXBUTTON},
                   {kbiRollup, kwhtRollButton, HTBORDER},     {kbiTray, kwhtTrayButton, HTBORDER}};
    for (const auto& c : buttons) {
        const TRect r = frame->GetCaptionButtonRect(c.icon);
        // Each button must have a non-empty rectangle, or Centre would not give a point on it and
        // the two checks below would prove nothing.
        ASSERT_FALSE(r.IsEmpty()) << int(c.icon);
        EXPECT_EQ(frame->GetHitTest(Centre(r).x, Centre(r).y), c.part) << int(c.icon);
        EXPECT_EQ(HitCode(Centre(r)), c.code) << int(c.icon);
    }
    // No two buttons share a pixel.
    for (const auto& a : buttons)
        for (const auto& z : buttons)
            if (a.icon != z.icon) {
                const TRect r = frame->GetCaptionButtonRect(a.icon), q = frame->GetCaptionButtonRect(z.icon);
                // Two rectangles are disjoint when one lies wholly left of, right of, above or
                // below the other; the <= comparisons let neighbouring buttons share an edge
                // coordinate without overlapping.
                EXPECT_TRUE(r.right <= q.left || q.right <= r.left || r.bottom <= q.top || q.bottom <= r.top);
            }
}

// Run once for a classic frame and once for a flat-themed one, each with a bottom bar that offers
// a grip.
TEST_F(FrameTest, TheFramesGripAndAChildsGripSizeFromTheCorner) {
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "flat theme" : "classic");
        // The classic round uses TGripFrame so the frame has a grip of its own; the themed round
        // uses a plain form.
        TTeDefaultForm* frame = themed ? MakeForm(true) : MakeForm<TGripFrame>(false);
        auto* bar = new TGripBar(form_);
        bar->SetAlign(alBottom);
        bar->SetHeight(20);
        bar->SetParent(form_);
        // Run the message loop so the bar's bottom alignment has taken effect before the client
        // bounds are read.
        ui_.RunUntilIdle();
        const TRect cb = frame->GetClientBounds();
        // The bar's grip point is 6 in and 10 up, inside its 12-column grip over 20 rows. The
        // frame's grip point is 14 in and 30 up: above the 20-pixel bar but inside TGripFrame's 16
        // by 40 grip.
        const TPoint barGrip{cb.right - 6, cb.bottom - 10}, frameGrip{cb.right - 14, cb.bottom - 30};
        // Thirty pixels in from the right lies outside both grips (12 and 16 wide), so this point
        // must stay client.
        const TPoint beside{cb.right - 30, cb.bottom - 10};
        // Guards that the grips are narrow corners and not the whole bottom band, before the grip
        // points are tested.
        ASSERT_EQ(frame->GetHitTest(beside.x, beside.y), kwhtClient);
        EXPECT_EQ(frame->GetHitTest(barGrip.x, barGrip.y), kwhtBottomRight);
        EXPECT_EQ(HitCode(barGrip), HTBOTTOMRIGHT);
        // The frame's own grip lies above the bar's here; the flat frame keeps none.
        EXPECT_EQ(frame->GetHitTest(frameGrip.x, frameGrip.y), themed ? kwhtClient : kwhtBottomRight);
        bar->visible = false;
        // With the bar's grip hidden, the classic frame still sizes from this point because its
        // own 16 by 40 grip covers it too; the themed frame has nothing left there.
        EXPECT_EQ(frame->GetHitTest(barGrip.x, barGrip.y), themed ? kwhtClient : kwhtBottomRight);
        bar->visible = true;
        // A frame that is not sizeable drops both its own grip and the one a child offers; the
        // flag is restored before the drag below.
        frame->Dragging()->Sizeable = false;
        EXPECT_EQ(frame->GetHitTest(frameGrip.x, frameGrip.y), kwhtClient) << "a fixed frame has no grip";
        EXPECT_EQ(HitCode(barGrip), HTCLIENT);
        frame->Dragging()->Sizeable = true;

        // A press on the bar's grip handed to the frame sizes the form.
        const TRect before = Bounds();
        // The message carries hit code 0, not a sizing code, so the sizing the test expects can
        // come only from the frame locating the grip from the point.
        SendMessage(Window(), WM_NCLBUTTONDOWN, 0, PointToLParam(Screen(barGrip)));
        ui_.RunUntilIdle();
        MoveScreen(Screen(TPoint{barGrip.x + 20, barGrip.y + 10}));
        MoveScreen(Screen(TPoint{barGrip.x + 40, barGrip.y + 30}));
        // The release is the second move's point written from the starting bounds, for a total
        // drag of 40 by 30, which the form's size must grow by.
        UpScreen(TPoint{before.left + barGrip.x + 40, before.top + barGrip.y + 30});
        EXPECT_EQ(Bounds(),
                  tarvel::Bounds(before.left, before.top, before.Width() + 40, before.Height() + 30));
        // Free the form and clear the pointer so the next round starts from a fresh form and
        // nothing later deletes it a second time.
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(FrameTest, WithoutANonClientAreaTheEmptyClientDragsAndGraphicControlsKeepTheMouse) {
    TTeDefaultForm* frame =
        MakeForm<TTeDefaultForm>(false, TTeBorderIcons{kbiClose, kbiSystemMenu}, TSize{400, 300},
                                 [](TTeDefaultForm* f) { f->DisabledNCArea = true; });
    ui_.RunUntilIdle();
    EXPECT_EQ(ClientRect(Window()), (TRect{0, 0, 400, 300})) << "the whole window is client";
    const TRect cb = frame->GetClientBounds();
    auto* onCaption = new TMouseLog(form_);
    onCaption->SetParent(form_);
    // The control spans rows cb.top/2 - 4 to cb.top/2 + 4, so it covers the middle row of the
    // caption band, and columns 60 to 100.
    onCaption->SetBounds(60, cb.top / 2 - 4, 40, 8);
    auto* inClient = new TMouseLog(form_);
    inClient->SetParent(form_);
    inClient->SetBounds(100, 100, 50, 20);
    ui_.RunUntilIdle();

    // An empty client with the default cursor reads as caption so the form drags from it; once a
    // cursor is set it reads as client, while the caption band itself, graphic controls and the
    // sizing border keep their codes.
    const struct {
        const char* name;
        TPoint at;
        TCursor cursor;
        int code;
    } cases[] = {
        {"empty client", {200, 200}, crDefault, HTCAPTION},
        {"empty client, a cursor set", {200, 200}, crHourGlass, HTCLIENT},
        {"graphic control", {110, 110}, crDefault, HTCLIENT},
        {"caption band, a cursor set", {200, cb.top / 2}, crHourGlass, HTCAPTION},
        {"sizing border", {0, 150}, crDefault, HTLEFT},
    };
    for (const auto& c : cases) {
        // The cursor is a global on the screen object; it is reset after the loop so it does not
        // leak into what follows.
        tarvel::Screen->SetCursor(c.cursor);
        EXPECT_EQ(HitCode(c.at), c.code) << c.name;
    }
    tarvel::Screen->SetCursor(crDefault);

    // Pressed on the caption band, the control there gets the mouse in its
    // own coordinates and the form stays where it is.
    const TRect before = Bounds();
    const TPoint at{70, cb.top / 2};
    // The press, move and release go straight to the window as non-client messages with HTCAPTION,
    // bypassing real input, to show the form routes them to the control under the point.
    SendMessage(Window(), WM_NCLBUTTONDOWN, HTCAPTION, PointToLParam(Screen(at)));
    SendMessage(Window(), WM_NCMOUSEMOVE, HTCAPTION, PointToLParam(Screen(TPoint{at.x + 50, at.y + 2})));
    SendMessage(Window(), WM_NCLBUTTONUP, HTCAPTION, PointToLParam(Screen(TPoint{at.x + 50, at.y + 2})));
    // Worked example: the control's top is cb.top/2 - 4 and the press is at row cb.top/2, so y is
    // 4 and the move reads 6; x is 70 - 60 = 10 and 120 - 60 = 60.
    const int y = at.y - onCaption->Top();
    EXPECT_EQ(onCaption->seen,
              (std::vector<std::string>{"down 10," + std::to_string(y), "move 60," + std::to_string(y + 2),
                                        "up 60," + std::to_string(y + 2)}));
    EXPECT_TRUE(inClient->seen.empty());
    ui_.RunUntilIdle();
    EXPECT_EQ(Bounds(), before);
    // Released, the control lets go: the caption drags again.
    Down(TPoint{200, cb.top / 2});
    // The target is built from the starting bounds: 30 right and 20 down from the press at window
    // point (200, cb.top/2).
    const TPoint to{before.left + 230, before.top + cb.top / 2 + 20};
    MoveScreen(to);
    UpScreen(to);
    EXPECT_EQ(Bounds(), tarvel::Bounds(before.left + 30, before.top + 20, 400, 300));
    // Still three entries: the caption drag sent the control nothing further.
    EXPECT_EQ(onCaption->seen.size(), 3u);
    // Over the caption band the control is the one under the mouse, for its hint.
    MoveScreen(Screen(TPoint{onCaption->Left() + 5, onCaption->Top() + 4}));
    EXPECT_EQ(MouseControl(), onCaption);
}

TEST_F(FrameTest, MaximizedFrameHasNoBordersToSize) {
    for (bool themed : {false, true}) {
        TTeDefaultForm* frame = MakeForm(themed);
        frame->Maximize();
        ui_.RunUntilIdle();
        ASSERT_EQ(frame->WindowState(), kwsMaximized);
        const int W = frame->FormWidth(), H = frame->FormHeight();
        // A point on each side and corner; a maximized frame must report every one of them as
        // client.
        for (TPoint p :
             {TPoint{0, 60}, TPoint{W - 1, 60}, TPoint{200, H - 1}, TPoint{0, H - 1}, TPoint{W - 1, H - 1}})
            EXPECT_EQ(HitCode(p), HTCLIENT) << themed << " " << p.x << "," << p.y;
        frame->Restore();
        ui_.RunUntilIdle();
        // After restoring, the same left-edge point sizes again, so the client answers above came
        // from the state and not from the points.
        EXPECT_EQ(HitCode(TPoint{0, 60}), HTLEFT) << themed;
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(FrameTest, ThemedHitTestAsksTheTheme) {
    auto* frame = dynamic_cast<TTeForm*>(MakeForm(true));
    // The theme answers hit tests only for a themed, active frame, so the test stops here if
    // either is missing.
    ASSERT_TRUE(frame && frame->Themed() && frame->Active());
    const TRect close = frame->GetCaptionButtonRect(kbiClose), max = frame->GetCaptionButtonRect(kbiMaximize);
    EXPECT_EQ(HitCode(Centre(close)), HTCLOSE);
    EXPECT_EQ(HitCode(Centre(max)), HTMAXBUTTON);
    EXPECT_EQ(HitCode(TPoint{150, 12}), HTCAPTION);
    EXPECT_EQ(HitCode(TPoint{1, 150}), HTLEFT);
    EXPECT_EQ(HitCode(TPoint{200, 150}), HTCLIENT);
    // The client area is the theme's.
    const TRect cb = frame->GetClientBounds();
    // The window's own client rectangle takes its width and height from the theme's client bounds.
    EXPECT_EQ(ClientRect(Window()).Width(), cb.Width());
    EXPECT_EQ(ClientRect(Window()).Height(), cb.Height());
}

TEST_F(FrameTest, APressOnTheCaptionOrABorderClosesAnOpenComboList) {
    struct Case {
        const char* name;
        bool light;
        TPoint at;  // window point
    } cases[] = {
        {"full frame, caption", false, TPoint{150, 10}},
        {"full frame, left border", false, TPoint{1, 150}},
        {"light frame, caption", true, TPoint{150, 10}},
        {"light frame, left border", true, TPoint{1, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTeDefaultForm* frame =
            c.light ? MakeLightForm(bsSizeable, TBorderIcons{biSystemMenu}, false) : MakeForm(false);
        // The list stands for an open combo list; closedBy collects each object that closed it.
        TDroppedComboList list;
        // Press and release queued together: a press the window system
        // takes (the light frame's caption and borders) runs a loop of its own.
        auto click = [&] {
            const TPoint s = Screen(c.at);
            ui_.Backend().MouseMove(s);
            ui_.Backend().MouseDown(s);
            ui_.Backend().MouseUp(s);
            ui_.RunUntilIdle();
        };
        click();
        // The press closes the list exactly once, with the frame as the closer, and leaves no
        // active combo box behind.
        EXPECT_EQ(list.closedBy, (std::vector<TObject*>{frame}));
        EXPECT_EQ(ActiveComboBox, nullptr);
        // With no list open a press closes nothing.
        ui_.AdvanceClock(1000);
        click();
        // The second press finds no list open, so the closer count stays at one.
        EXPECT_EQ(list.closedBy.size(), 1u);
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(FrameTest, PressOnButtonMoveOffAndReleaseDoesNothing) {
    for (bool themed : {false, true}) {
        TTeDefaultForm* frame = MakeForm(themed);
        int closes = 0;
        // The handler counts closes and refuses each one, so the form stays open and the test can
        // carry on clicking.
        frame->OnClose = [&](TObject*, bool& callDefault) {
            ++closes;
            callDefault = false;
        };
        const TPoint close = Centre(frame->GetCaptionButtonRect(kbiClose));
        Down(close);
        // The press on the close button marks it both pressed and hovered.
        EXPECT_EQ(frame->PressedHit(), kwhtCloseButton);
        EXPECT_EQ(frame->HoverHit(), kwhtCloseButton);
        MoveScreen(Screen(TPoint{200, 150}));
        EXPECT_NE(frame->HoverHit(), kwhtCloseButton)
            << "the button shows pressed only while the mouse is on it";
        // Releasing away from the button must not close the form and must give the mouse capture
        // back.
        UpScreen(Screen(TPoint{200, 150}));
        EXPECT_EQ(closes, 0) << themed;
        EXPECT_TRUE(form_->Visible());
        EXPECT_EQ(GetCapture(), nullptr);
        // A whole click on it does close.
        ui_.AdvanceClock(1000);
        Down(close);
        // Down takes a window point, while UpScreen takes a screen point, hence the Screen
        // conversion here.
        UpScreen(Screen(close));
        EXPECT_EQ(closes, 1) << themed;
        delete form_;
        form_ = nullptr;
    }
}

// A caption button clicked again within the double-click time, at the same
// point (the window minimised and back at once, a close that was refused),
// is clicked again: the second press comes as a double click, and the
// button still does what it does.
TEST_F(FrameTest, ASecondQuickClickOnACaptionButtonDoesWhatTheButtonDoes) {
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "themed" : "classic");
        TTeDefaultForm* frame = MakeForm(themed);
        int closes = 0;
        frame->OnClose = [&](TObject*, bool& callDefault) {
            ++closes;
            callDefault = false;
        };
        const TPoint minimize = Screen(Centre(frame->GetCaptionButtonRect(kbiMinimize)));
        const TPoint close = Screen(Centre(frame->GetCaptionButtonRect(kbiClose)));
        auto click = [&](TPoint at) {
            ui_.Backend().MouseMove(at);
            ui_.Backend().MouseDown(at);
            ui_.Backend().MouseUp(at);
            ui_.RunUntilIdle();
        };
        // The second round's click comes within the double-click time at the same point, since no
        // clock advance separates the rounds, yet it must minimize just as the first did.
        for (int round = 1; round <= 2; ++round) {
            click(minimize);
            EXPECT_EQ(frame->WindowState(), kwsMinimized) << "click " << round;
            EXPECT_TRUE(IsIconic(Window())) << "click " << round;
            frame->Restore();
            ui_.RunUntilIdle();
            ASSERT_EQ(frame->WindowState(), kwsNormal);
        }
        click(close);
        // OnClose refuses each close, so the second quick click reaches the handler as well and
        // the count becomes 2.
        click(close);
        EXPECT_EQ(closes, 2);
        EXPECT_EQ(GetCapture(), nullptr);
        // After the release, the pressed part goes back to client, the value the frame holds when
        // no button is down.
        EXPECT_EQ(frame->PressedHit(), kwhtClient);
        delete form_;
        form_ = nullptr;
        // Advancing the clock keeps the next round's first click from pairing with this round's
        // last.
        ui_.AdvanceClock(1000);
    }
}

TEST_F(FrameTest, CaptionDoubleClickTogglesMaximizeOnlyWithTheMaximizeButton) {
    for (bool withMaximize : {true, false}) {
        TTeBorderIcons icons{kbiClose, kbiSystemMenu};
        if (withMaximize) icons.Include(kbiMaximize);
        TTeDefaultForm* frame = MakeForm(true, icons);
        const TRect before = Bounds();
        // Both press-release pairs are queued at one caption point with no clock advance between
        // them, so they form a double click.
        auto doubleClick = [&] {
            const TPoint s = Screen(TPoint{120, 12});
            ui_.Backend().MouseMove(s);
            for (int i = 0; i < 2; ++i) {
                ui_.Backend().MouseDown(s);
                ui_.Backend().MouseUp(s);
            }
            ui_.RunUntilIdle();
        };
        doubleClick();
        EXPECT_EQ(frame->WindowState(), withMaximize ? kwsMaximized : kwsNormal);
        if (withMaximize) {
            // When maximized, the form fills the backend's work area.
            EXPECT_EQ(Bounds(), ui_.Backend().WorkArea());
            // Advancing the clock makes the next pair a fresh double click rather than a
            // continuation of the last one.
            ui_.AdvanceClock(1000);
            doubleClick();
            EXPECT_EQ(frame->WindowState(), kwsNormal);
        }
        // With the maximize button the second double click restores the bounds; without it the
        // first never changed them.
        EXPECT_EQ(Bounds(), before);
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(FrameTest, CaptionDragMovesTheWindowWhole) {
    MakeForm(true);
    const TRect before = Bounds();
    Down(TPoint{120, 12});
    MoveScreen(Screen(TPoint{140, 22}));
    // The second move and the release are built from the starting bounds, not through Screen, so
    // they stay fixed however far the form has already moved during the live drag.
    MoveScreen(TPoint{before.left + 120 + 60, before.top + 12 + 40});
    UpScreen(TPoint{before.left + 180, before.top + 52});
    EXPECT_EQ(Bounds(), tarvel::Bounds(before.left + 60, before.top + 40, before.Width(), before.Height()));
}

// Each edge and corner is pressed and dragged inwards 8 times 60 pixels, 480 in all, further than
// the 400 by 300 form is wide or high, so only the minimum size can stop it.
TEST_F(FrameTest, SizingStopsAtTheMinimumFromEveryEdgeAndCorner) {
    const int minW = 200, minH = 150;
    const struct {
        const char* name;
        TPoint at;       // window point on the part
        TPoint inwards;  // direction of the drag
    } parts[] = {
        {"left", {0, 150}, {1, 0}},         {"top", {200, 0}, {0, 1}},
        {"right", {399, 150}, {-1, 0}},     {"bottom", {200, 299}, {0, -1}},
        {"top-left", {1, 1}, {1, 1}},       {"top-right", {398, 1}, {-1, 1}},
        {"bottom-left", {1, 298}, {1, -1}}, {"bottom-right", {398, 298}, {-1, -1}},
    };
    for (bool themed : {false, true}) {
        for (const auto& part : parts) {
            TTeDefaultForm* frame = MakeForm(themed);
            TSizeConstraints c;
            c.SetMinWidth(minW);
            c.SetMinHeight(minH);
            frame->SetConstraints(c);
            ui_.RunUntilIdle();
            const TRect before = Bounds();
            // The drag lengths and part points assume a 400-pixel-wide form.
            ASSERT_EQ(before.Width(), 400);
            Down(part.at);
            TPoint s = Screen(part.at);
            for (int step = 0; step < 8; ++step) {
                s = TPoint{s.x + part.inwards.x * 60, s.y + part.inwards.y * 60};
                MoveScreen(s);
            }
            UpScreen(s);
            const TRect after = Bounds();
            const std::string what = std::string(part.name) + (themed ? " themed" : " classic");
            EXPECT_GE(after.Width(), minW) << what;
            EXPECT_GE(after.Height(), minH) << what;
            // The edges not dragged stay where they were.
            if (part.inwards.x > 0) {
                EXPECT_EQ(after.right, before.right) << what;
            }
            if (part.inwards.x < 0) {
                EXPECT_EQ(after.left, before.left) << what;
            }
            if (part.inwards.y > 0) {
                EXPECT_EQ(after.bottom, before.bottom) << what;
            }
            if (part.inwards.y < 0) {
                EXPECT_EQ(after.top, before.top) << what;
            }
            if (part.inwards.x == 0) {
                EXPECT_EQ(after.Width(), before.Width()) << what;
            }
            if (part.inwards.y == 0) {
                EXPECT_EQ(after.Height(), before.Height()) << what;
            }
            // The left and top edges stop exactly at the minimum.
            if (part.inwards.x > 0) {
                EXPECT_EQ(after.Width(), minW) << what;
            }
            if (part.inwards.y > 0) {
                EXPECT_EQ(after.Height(), minH) << what;
            }
            // Each part gets a fresh form, so one drag's result does not become the next drag's
            // start.
            delete form_;
            form_ = nullptr;
        }
    }
}

// Outline drags: the form stays where it is, undrawn, while a 2-pixel ring
// (the screen beneath it inverted) shows where it goes; the release puts it
// there. Over a red backdrop, the ring shows cyan.
class FrameOutlineTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The backdrop lies beneath the test form; the ring pixels below are compared against its
        // colour.
        under_ = MakeBackdrop(TColor(0x0000FF));
    }
    void TearDown() override {
        // The backdrop is owned here and freed before the base fixture tears down.
        delete under_;
        FrameTest::TearDown();
    }
    TTeDefaultForm* MakeOutlineForm(bool themed) {
        // The border drag mode is what turns caption and border drags into outline drags.
        return MakeForm<TTeDefaultForm>(themed, TTeBorderIcons{kbiClose, kbiSystemMenu, kbiMaximize},
                                        TSize{400, 300},
                                        [](TTeDefaultForm* f) { f->Dragging()->DragMode = kfdmBorder; });
    }
    // Presses at a window point and moves the mouse by `delta` in `steps`
    // even steps, without letting go; answers where the mouse is.
    TPoint PressAndMove(TPoint window, TPoint delta, int steps) {
        ui_.Backend().AdvanceClock(1000);  // never a double click
        Down(window);
        const TPoint start = Screen(window);
        for (int i = 1; i <= steps; ++i)
            MoveScreen(TPoint{start.x + delta.x * i / steps, start.y + delta.y * i / steps});
        // The form does not move during an outline drag, so the end point is simply the start plus
        // delta.
        return TPoint{start.x + delta.x, start.y + delta.y};
    }
    TForm* under_ = nullptr;
};

TEST_F(FrameOutlineTest, TheOutlineShowsWhereTheFormGoesAndTheReleasePutsItThere) {
    // The form starts at (100, 100), 400 by 300. The caption drag by (60, 40) lands at (160, 140),
    // with its bottom ring row at 140 + 300 - 1 = 439. The right-border drag widens it to 450, so
    // its ring column is 549. The bottom-left drag gives left 70, width 430 and height 345, with a
    // ring pixel at (70, 300) clear of the form.
    const struct {
        const char* name;
        TPoint at;  // window point pressed
        TPoint by;
        TRect lands;
        TPoint ring, inwards;  // a ring pixel over the backdrop, and the way into the ring
    } cases[] = {
        {"caption", {150, 12}, {60, 40}, tarvel::Bounds(160, 140, 400, 300), {360, 439}, {0, -1}},
        {"right border", {399, 150}, {50, 0}, tarvel::Bounds(100, 100, 450, 300), {549, 250}, {-1, 0}},
        {"bottom-left corner", {1, 298}, {-30, 45}, tarvel::Bounds(70, 100, 430, 345), {70, 300}, {1, 0}},
    };
    for (bool themed : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (themed ? ", flat theme" : ", classic"));
            TTeDefaultForm* frame = MakeOutlineForm(themed);
            const TRect start = Bounds();
            // A snapshot of the form before the drag, used after the release to check the borders
            // look as they did.
            const std::unique_ptr<Surface> look = ui_.Backend().WindowPixels(Window());
            const TPoint end = PressAndMove(c.at, c.by, 3);
            EXPECT_TRUE(frame->OutlineDrag());
            EXPECT_EQ(Bounds(), start) << "the form waits for the release";
            const TRect o = frame->DragFrame();
            EXPECT_EQ(o, c.lands);
            // The ring's two pixels invert what lies beneath; inside it the screen is untouched.
            const TPoint r = c.ring, d = c.inwards;
            std::unique_ptr<Surface> screen = ui_.Backend().ScreenPixels();
            // Reads the screen pixel k steps from the ring point, going into the ring: -1 is
            // outside, 0 and 1 are the two ring pixels, and 2 is inside the ring. The mask drops
            // the top byte.
            auto at = [&](int k) { return screen->Pixel(r.x + k * d.x, r.y + k * d.y) & 0xFFFFFF; };
            EXPECT_EQ(at(-1), 0xFF0000u);
            EXPECT_EQ(at(0), 0x00FFFFu);
            EXPECT_EQ(at(1), 0x00FFFFu);
            EXPECT_EQ(at(2), 0xFF0000u);
            UpScreen(end);
            EXPECT_FALSE(frame->OutlineDrag());
            EXPECT_TRUE(frame->DragFrame().IsEmpty());
            EXPECT_EQ(Bounds(), c.lands);
            // No ring left, and the frame draws itself again: the screen shows the form as it looks.
            const std::unique_ptr<Surface> now = ui_.Backend().WindowPixels(Window());
            screen = ui_.Backend().ScreenPixels();
            // Each sample point on screen must match the window's own pixels, so no ring is left
            // and the frame has drawn itself at its new place.
            for (TPoint p : {TPoint{0, 150}, TPoint{150, 1}, TPoint{150, 12}, TPoint{10, 12}}) {
                const TPoint on = Screen(p);
                EXPECT_EQ(screen->Pixel(on.x, on.y) & 0xFFFFFF, now->Pixel(p.x, p.y) & 0xFFFFFF)
                    << p.x << "," << p.y;
            }
            for (TPoint p : {TPoint{0, 150}, TPoint{150, 1}})  // the borders, whatever the size
                EXPECT_EQ(now->Pixel(p.x, p.y) & 0xFFFFFF, look->Pixel(p.x, p.y) & 0xFFFFFF)
                    << p.x << "," << p.y;
            EXPECT_EQ(GetCapture(), nullptr);
            delete form_;
            form_ = nullptr;
        }
}

TEST_F(FrameOutlineTest, TheOutlineOverTheFormInvertsItsPixels) {
    MakeOutlineForm(false);
    const TPoint on = Screen(TPoint{50, 150});  // the white client
    ASSERT_EQ(PixelAt(ui_, on), 0xFFFFFFu);
    // The outline's left edge onto that point.
    const TPoint end = PressAndMove(TPoint{150, 12}, TPoint{50, 0}, 2);
    EXPECT_EQ(PixelAt(ui_, on), 0x000000u);
    // The ring is two pixels wide: the point and the one to its right turn black, while the pixels
    // on either side stay white.
    EXPECT_EQ(PixelAt(ui_, TPoint{on.x + 1, on.y}), 0x000000u);
    EXPECT_EQ(PixelAt(ui_, TPoint{on.x + 2, on.y}), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(ui_, TPoint{on.x - 1, on.y}), 0xFFFFFFu);
    UpScreen(end);
}

// The outline snaps to another skinned form near where it is going, not
// near where the form still stands, and the form lands snapped as shown.
TEST_F(FrameOutlineTest, TheOutlineSnapsToAFormNearWhereItIsGoing) {
    TTeDefaultForm* frame = MakeForm<TTeDefaultForm>(false, TTeBorderIcons{kbiClose, kbiSystemMenu},
                                                     TSize{400, 300}, [](TTeDefaultForm* f) {
                                                         f->Dragging()->DragMode = kfdmBorder;
                                                         f->Gravitation()->SnapToForms = true;
                                                     });
    // The other form gets a skinned frame child made active, so it is a form the outline can snap
    // to; it is not the fixture's form and is freed at the end.
    TForm* other = new TForm(Application);
    {
        TLoadingScope scope(other);
        (new TTeDefaultForm(other))->SetActive(true);
        scope.Finish();
    }
    other->SetBounds(700, 100, 200, 300);
    other->Show();
    ui_.RunUntilIdle();
    // 5 pixels short of the other form's left edge, in steps of 10.
    const TPoint end = PressAndMove(TPoint{150, 12}, TPoint{195, 0}, 20);
    // While dragging, the gravitation bounds follow the outline, not the form that still stands at
    // its old place.
    EXPECT_EQ(frame->GravBoundsRect(), frame->DragFrame());
    EXPECT_EQ(frame->DragFrame(), tarvel::Bounds(300, 100, 400, 300));
    EXPECT_EQ(Bounds(), tarvel::Bounds(100, 100, 400, 300));
    UpScreen(end);
    EXPECT_EQ(Bounds(), tarvel::Bounds(300, 100, 400, 300));
    EXPECT_EQ(frame->GravBoundsRect(), Bounds());
    delete other;
}

TEST_F(FrameOutlineTest, ADoubleClickOrALostCaptureEndsTheOutlineWithoutMovingTheForm) {
    TTeDefaultForm* frame = MakeOutlineForm(false);
    // A double click on the caption maximizes, and the frame draws again.
    const TPoint caption = Screen(TPoint{150, 12});
    ui_.Backend().MouseMove(caption);
    for (int i = 0; i < 2; ++i) {
        ui_.Backend().MouseDown(caption);
        ui_.Backend().MouseUp(caption);
    }
    ui_.RunUntilIdle();
    // The queued double click on the caption maximizes the form.
    EXPECT_EQ(frame->WindowState(), kwsMaximized);
    // It leaves no outline drag behind from its first press.
    EXPECT_FALSE(frame->OutlineDrag());
    const std::unique_ptr<Surface> drawn = ui_.Backend().WindowPixels(Window());
    // Forcing a repaint must not change a caption pixel, so the frame was already fully drawn
    // after the maximize.
    frame->InvalidateNow();
    const std::unique_ptr<Surface> again = ui_.Backend().WindowPixels(Window());
    EXPECT_EQ(drawn->Pixel(200, 10) & 0xFFFFFF, again->Pixel(200, 10) & 0xFFFFFF);
    frame->Restore();
    ui_.RunUntilIdle();

    // Someone takes the mouse away mid-drag: the ring goes, the form stays.
    const TRect start = Bounds();
    PressAndMove(TPoint{150, 12}, TPoint{80, 30}, 2);
    ASSERT_TRUE(frame->OutlineDrag());
    // A pixel on the outline's right edge, beyond the form's right side because of the 80-pixel
    // move, so it lies over the backdrop.
    const TPoint ring{frame->DragFrame().right - 1, frame->DragFrame().top + 150};
    ASSERT_EQ(PixelAt(ui_, ring), 0x00FFFFu);
    // The loss of capture is triggered directly, in the middle of the drag.
    ReleaseCapture();
    ui_.RunUntilIdle();
    EXPECT_FALSE(frame->OutlineDrag());
    EXPECT_EQ(PixelAt(ui_, ring), 0xFF0000u);
    // The release that follows the lost capture must not move the form.
    UpScreen(TPoint{caption.x + 80, caption.y + 30});
    EXPECT_EQ(Bounds(), start);
}

// Collects the captions of a popup menu's items in menu order as UTF-8 text, separator items
// included with the caption "-".
std::vector<String> Captions(TTePopupMenu* menu) {
    std::vector<String> out;
    for (int i = 0; i < menu->Items()->Count(); ++i)
        out.push_back(WideToUtf8(menu->Items()->GetItem(i)->Caption()));
    return out;
}

TEST_F(FrameTest, SystemMenuOffersWhatTheStateAllows) {
    using V = std::vector<String>;
    TTeDefaultForm* frame = MakeForm(true);
    EXPECT_EQ(Captions(frame->CreateSysMenu()),
              (V{"Mi&nimize", "Ma&ximize", "Ro&llup", "Minimize to &Tray", "-", "&Close"}));
    frame->Maximize();
    // When maximized, Restore comes first and Maximize is dropped; rolled up, Restore takes the
    // place of Rollup and Maximize returns.
    EXPECT_EQ(Captions(frame->CreateSysMenu()),
              (V{"&Restore", "Mi&nimize", "Ro&llup", "Minimize to &Tray", "-", "&Close"}));
    frame->Restore();
    frame->Rollup();
    EXPECT_EQ(Captions(frame->CreateSysMenu()),
              (V{"&Restore", "Mi&nimize", "Ma&ximize", "Minimize to &Tray", "-", "&Close"}));
    delete form_;
    form_ = nullptr;

    TTeDefaultForm* dialog = MakeForm(true, TTeBorderIcons{kbiClose, kbiSystemMenu});
    // A form with only the close and system-menu icons offers Close alone, with no separator.
    EXPECT_EQ(Captions(dialog->CreateSysMenu()), (V{"&Close"}));
}

TEST_F(FrameTest, RightClickOnCaptionShowsTheSystemMenuAndItsItemsWork) {
    TTeDefaultForm* frame = MakeForm(true);
    bool shown = false;
    // The callback runs once the popup's modal loop starts; it records whether a popup is active
    // and then chooses an item with the keys.
    ui_.WhenModal([&] {
        shown = ActivePopupMenu != nullptr;
        ui_.PressKey(VK_DOWN);  // from the first entry, hot as the menu opens
        ui_.PressKey(VK_RETURN);
    });
    // A right press and release on the caption opens the system menu.
    Down(TPoint{120, 12}, MouseButton::Right);
    UpScreen(Screen(TPoint{120, 12}), MouseButton::Right);
    ui_.RunUntilIdle();
    EXPECT_TRUE(shown);
    // The fixture must report no problems from the menu loop.
    EXPECT_TRUE(ui_.Problems().empty());
    EXPECT_EQ(frame->WindowState(), kwsMaximized) << "the second item is Maximize";
    EXPECT_EQ(ActivePopupMenu, nullptr);
}

TEST_F(FrameTest, WithoutAMenuBarTheKeyboardMenuIsTheSystemMenu) {
    const struct {
        const char* name;
        UINT key;
        TShiftState shift;
    } keys[] = {{"Alt alone", VK_MENU, {}},
                {"F10", VK_F10, {}},
                {"Alt with a letter nothing takes", 'Q', {ssAlt}},
                {"Alt+Space", VK_SPACE, {ssAlt}}};
    for (bool light : {false, true}) {
        SCOPED_TRACE(light ? "light frame" : "full frame");
        // Each key is tried both on a light frame with system-menu and minimize icons and on a
        // full frame without a menu bar.
        TTeDefaultForm* frame = light
                                    ? MakeLightForm(bsSizeable, TBorderIcons{biSystemMenu, biMinimize}, false)
                                    : MakeForm(false, TTeBorderIcons{kbiClose, kbiSystemMenu});
        for (const auto& k : keys) {
            SCOPED_TRACE(k.name);
            TTePopupMenu* shown = nullptr;
            // Escape closes the menu so each key starts with no menu open.
            ui_.WhenModal([&] {
                shown = ActivePopupMenu;
                ui_.PressKey(VK_ESCAPE);
            });
            ui_.PressKey(k.key, k.shift);
            ui_.RunUntilIdle();
            EXPECT_NE(shown, nullptr) << "no menu opened";
            // The menu each key opens must be the frame's own system menu.
            EXPECT_EQ(shown, frame->SystemMenu());
            EXPECT_TRUE(ui_.Problems().empty());
            EXPECT_EQ(ActivePopupMenu, nullptr);
        }
        // With no window focused every key is a system key; a letter typed
        // without Alt opens no menu.
        SetFocus(nullptr);
        ui_.PressKey('Q');
        ui_.RunUntilIdle();
        EXPECT_TRUE(ui_.Problems().empty()) << "a menu opened for a plain letter";
        // A menu loop level of 0 means no menu loop was left running.
        EXPECT_EQ(MenuLoopLevel(), 0);
        delete form_;
        form_ = nullptr;
    }
}

}  // namespace
}  // namespace tarvel::testing
