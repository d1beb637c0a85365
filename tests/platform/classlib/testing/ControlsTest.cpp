// Controls: ownership, parents, notifications, message routing, painting of
// windowless controls, mouse tracking.

#include <gtest/gtest.h>

#include <functional>

#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/Menus.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/testing/UiDriver.h"

namespace tarvel {
namespace {

// A windowless control that fills itself with one colour.
class TSwatch : public TGraphicControl {
public:
    // Keeps the colour that Paint fills the control with; the form passed as owner frees the
    // swatch along with itself.
    TSwatch(TComponent* owner, TColor color) : TGraphicControl(owner), color_(color) {}

protected:
    // Fills the whole client rectangle, so every pixel inside the control's bounds takes color_
    // and none outside them, which the painting test probes at both edges.
    void Paint() override {
        Canvas()->Brush()->SetColor(color_);
        Canvas()->FillRect(ClientRect());
    }

private:
    TColor color_;
};

// Shows which side its text starts from: a red bar there on white.
template <class Base>
class TLeadingBar : public Base {
public:
    using Base::Base;

protected:
    // Paints white, then a red bar 10 pixels wide at the end UseRightToLeftAlignment picks; for a
    // control 100 wide the bar covers x 0..9 or 90..99, since FillRect leaves out the right edge.
    void Paint() override {
        TCanvas* canvas = this->Canvas();
        const TRect r = this->ClientRect();
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(r);
        TRect bar = r;
        if (this->UseRightToLeftAlignment())
            bar.left = bar.right - 10;
        else
            bar.right = bar.left + 10;
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(bar);
    }
};

// Each test starts from a fresh form owned by Application; SetUp does not show it, so tests that
// need windows, focus or pixels call Show themselves.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = new TForm(Application);
        form->SetName("Main");
        form->SetBounds(50, 50, 300, 200);
    }

    // The control is owned by the form but parented to parent (or the form), so ownership and
    // parentage can differ. The panel test relies on that: the form owns Inner, yet deleting the
    // panel frees it. Bounds are set after the parent.
    template <class T>
    T* Add(const char* name, TRect bounds, TWinControl* parent = nullptr) {
        T* c = new T(form);
        c->SetName(name);
        c->SetParent(parent ? parent : form);
        c->SetBoundsRect(bounds);
        return c;
    }

    // Records the numbers of the messages a control's WindowProc sees.
    std::vector<UINT>& Record(TControl* c) {
        // std::map never moves its elements, so the reference captured by the lambda and the one
        // returned stay valid as more controls are recorded and as long as the fixture lives.
        auto& log = logs_[c];
        // The previous WindowProc is called after logging, so recording alters no behaviour;
        // recording one control twice chains two loggers into the same vector and counts each
        // message twice.
        auto old = c->WindowProc;
        c->WindowProc = [&log, old](TMessage& m) {
            log.push_back(m.Msg);
            old(m);
        };
        return log;
    }

    static int Count(const std::vector<UINT>& log, UINT msg) {
        return static_cast<int>(std::count(log.begin(), log.end(), msg));
    }

    TUiDriver ui;
    TForm* form = nullptr;
    std::map<TControl*, std::vector<UINT>> logs_;
};

// Parentage decides freeing here: the panel frees both children it hosts, and the form, their
// owner, drops them from its components.
TEST_F(ControlsTest, ParentFreesItsChildrenAndOwnerForgetsThem) {
    auto* panel = Add<TWinControl>("Panel", Bounds(0, 0, 100, 100));
    auto* inner = Add<TButton>("Inner", Bounds(5, 5, 50, 20), panel);
    auto* label = Add<TLabel>("Label", Bounds(5, 30, 50, 20), panel);
    form->Show();
    ui.RunUntilIdle();
    ASSERT_TRUE(inner->HandleAllocated());
    // Kept as a plain handle because inner is freed with the panel and cannot be asked afterwards.
    const HWND innerWindow = inner->Handle();
    ASSERT_EQ(panel->ControlCount(), 2);
    const int before = form->ComponentCount();

    delete panel;
    // Three fewer: the panel, Inner and Label, which the form owned even though the panel was
    // their parent.
    EXPECT_EQ(form->ComponentCount(), before - 3);
    EXPECT_EQ(form->FindComponent("Inner"), nullptr);
    EXPECT_EQ(form->FindComponent("Label"), nullptr);
    EXPECT_FALSE(IsWindow(innerWindow));
    // The panel was the form's only child control, so none remain.
    EXPECT_EQ(form->ControlCount(), 0);
    (void)label;
}

TEST_F(ControlsTest, HoldersForgetControlsAndMenusThatAreFreed) {
    auto* edit = Add<TEdit>("Edit", Bounds(10, 10, 100, 21));
    auto* other = Add<TEdit>("Other", Bounds(10, 40, 100, 21));
    auto* label = Add<TLabel>("Caption", Bounds(120, 10, 50, 17));
    label->SetFocusControl(edit);
    // Owned by nobody, so only the delete below frees it; other merely refers to it and must be
    // told when it goes.
    auto* menu = new TPopupMenu(nullptr);
    other->SetPopupMenu(menu);
    form->Show();
    ui.Click(edit);
    ASSERT_EQ(form->ActiveControl(), edit);

    // Deleting the focused edit has to clear both the label's FocusControl and the form's
    // ActiveControl, or each would hold a dangling pointer.
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr);
    EXPECT_EQ(form->ActiveControl(), nullptr);
    delete menu;
    EXPECT_EQ(other->PopupMenu(), nullptr);
    // The form still works: focus moves on with a click.
    ui.Click(other);
    EXPECT_EQ(form->ActiveControl(), other);
}

TEST_F(ControlsTest, ParentFontAndColourAreFollowedUntilTheControlSetsItsOwn) {
    auto* follower = Add<TLabel>("Follower", Bounds(0, 0, 50, 17));
    auto* own = Add<TLabel>("Own", Bounds(0, 20, 50, 17));
    // Setting any font property on its own, here the size, turns ParentFont off before the form's
    // font changes.
    own->Font()->SetSize(12);
    EXPECT_FALSE(own->ParentFont());
    auto& log = Record(follower);

    form->Font()->SetName("Arial");
    form->SetColor(clYellow);
    EXPECT_EQ(follower->Font()->Name(), "Arial");
    EXPECT_TRUE(follower->ParentFont());
    EXPECT_EQ(follower->Color(), clYellow);
    // Own stopped following before the form's font changed, so it keeps the name it started with,
    // expected here to be MS Sans Serif.
    EXPECT_EQ(own->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(own->Font()->Size(), 12);
    // At least one font notification is required and the exact count is left open, while the
    // colour change must arrive exactly once.
    EXPECT_GE(Count(log, CM_FONTCHANGED), 1);
    EXPECT_EQ(Count(log, CM_COLORCHANGED), 1);

    // A colour set on the control itself cuts ParentColor, so later form colours no longer reach
    // it.
    follower->SetColor(clRed);
    EXPECT_FALSE(follower->ParentColor());
    form->SetColor(clBlue);
    EXPECT_EQ(follower->Color(), clRed);
}

TEST_F(ControlsTest, BiDiModeReachesTheChildrenThatFollowTheirParent) {
    auto* panel = Add<TPanel>("Panel", Bounds(0, 0, 200, 100));
    auto* inner = Add<TLabel>("Inner", Bounds(0, 0, 50, 17), panel);
    auto* own = Add<TLabel>("Own", Bounds(0, 20, 50, 17), panel);
    // Setting a mode directly turns ParentBiDiMode off, so own ignores the form's change below.
    own->SetBiDiMode(bdRightToLeftNoAlign);
    EXPECT_FALSE(own->ParentBiDiMode());
    auto& panelLog = Record(panel);
    auto& innerLog = Record(inner);
    auto& ownLog = Record(own);

    // The change flows down form, panel, inner; each follower hears CM_BIDIMODECHANGED once, and
    // own, which set its own mode, hears none.
    form->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(panel->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(inner->BiDiMode(), bdRightToLeft);
    EXPECT_TRUE(inner->ParentBiDiMode());
    EXPECT_EQ(own->BiDiMode(), bdRightToLeftNoAlign);
    EXPECT_EQ(Count(panelLog, CM_BIDIMODECHANGED), 1);
    EXPECT_EQ(Count(innerLog, CM_BIDIMODECHANGED), 1);
    EXPECT_EQ(Count(ownLog, CM_BIDIMODECHANGED), 0);
    // Setting the same mode again changes no value, so no second notification goes out.
    form->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(Count(innerLog, CM_BIDIMODECHANGED), 1) << "no change, no notification";

    // Turning ParentBiDiMode back on takes the parent's current mode at once, without waiting for
    // the parent to change.
    own->SetParentBiDiMode(true);
    EXPECT_EQ(own->BiDiMode(), bdRightToLeft);
    // A control put on a parent takes the parent's at once.
    auto* later = Add<TLabel>("Later", Bounds(0, 40, 50, 17), panel);
    EXPECT_EQ(later->BiDiMode(), bdRightToLeft);
}

// A shown control whose mode changes is painted anew at once, with a
// window of its own or painted by its parent, set itself or following its
// parent: its texts now read and align otherwise.
TEST_F(ControlsTest, AShownControlIsRepaintedWhenItsBiDiModeChanges) {
    auto* panel = Add<TPanel>("Panel", Bounds(0, 0, 280, 180));
    // Three kinds are covered: painted by the panel without a window, painted in its own window,
    // and following a parent (inner) whose mode is the one that changes.
    auto* windowless = Add<TLeadingBar<TGraphicControl>>("Windowless", Bounds(10, 10, 100, 30), panel);
    auto* windowed = Add<TLeadingBar<TCustomControl>>("Windowed", Bounds(10, 50, 100, 30), panel);
    auto* inner = Add<TPanel>("Inner", Bounds(10, 90, 260, 80), panel);
    auto* follower = Add<TLeadingBar<TCustomControl>>("Follower", Bounds(10, 10, 100, 30), inner);
    form->Show();
    ui.RunUntilIdle();
    // Red at the left end and white at the right, or the other way round.
    auto leadsFrom = [&](TControl* c) -> std::string {
        const auto screen = ui.Backend().ScreenPixels();
        auto rgb = [&](int x) {
            const TPoint p = c->ClientToScreen(TPoint{x, 15});
            // The mask drops the top byte so only red, green and blue are compared.
            return screen->Pixel(p.x, p.y) & 0xFFFFFF;
        };
        // x 3 and Width()-4 (96 for width 100) fall inside the 10-pixel bar at whichever end it is
        // drawn and in white at the other end.
        const uint32_t left = rgb(3), right = rgb(c->Width() - 4);
        if (left == 0xFF0000u && right == 0xFFFFFFu) return "left";
        if (left == 0xFFFFFFu && right == 0xFF0000u) return "right";
        return "neither";
    };
    const struct {
        TControl* shown;
        TControl* changed;
    } cases[] = {{windowless, windowless}, {windowed, windowed}, {follower, inner}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown->Name());
        ASSERT_EQ(leadsFrom(c.shown), "left");
        c.changed->SetBiDiMode(bdRightToLeft);
        // The repaint may be queued, so messages are pumped before the screen is read.
        ui.RunUntilIdle();
        EXPECT_EQ(leadsFrom(c.shown), "right");
        // Switching back checks the repaint works in both directions and leaves the next case
        // starting from "left".
        c.changed->SetBiDiMode(bdLeftToRight);
        ui.RunUntilIdle();
        EXPECT_EQ(leadsFrom(c.shown), "left");
    }
}

TEST_F(ControlsTest, StateChangesSendTheirNotificationsOncePerChangeEvenWithoutAWindow) {
    // Without a parent or window the notifications must still reach WindowProc, since only Record
    // sees them here.
    TControl loose(nullptr);  // no parent, no window
    auto& log = Record(&loose);
    // The same caption twice counts once; SetText then makes a second real change, giving two
    // CM_TEXTCHANGED.
    loose.SetCaption("a");
    loose.SetCaption("a");
    loose.SetText("b");
    loose.SetVisible(false);
    loose.SetVisible(false);
    loose.SetEnabled(false);
    loose.SetColor(clRed);
    EXPECT_EQ(Count(log, CM_TEXTCHANGED), 2);
    EXPECT_EQ(Count(log, CM_VISIBLECHANGED), 1);
    EXPECT_EQ(Count(log, CM_ENABLEDCHANGED), 1);
    EXPECT_EQ(Count(log, CM_COLORCHANGED), 1);
    char buf[8] = {};
    // WM_GETTEXT answers with the number of characters copied, 1 for "b", into the 8-byte buffer.
    EXPECT_EQ(loose.Perform(WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 1);
    EXPECT_STREQ(buf, "b");
}

// A windowed control hears CM_SHOWINGCHANGED each time it starts or stops
// showing, by its own Visible or a parent's, and only then; the form itself
// hears it for its Visible alone, so its window hidden by other means stays
// hidden.
TEST_F(ControlsTest, AWindowedControlHearsWhenItStartsOrStopsShowing) {
    auto* outer = Add<TPanel>("Outer", Bounds(10, 10, 200, 150));
    auto* inner = Add<TPanel>("Inner", Bounds(10, 10, 100, 80), outer);
    // Holds, for each CM_SHOWINGCHANGED inner hears, what Showing() already answers at that
    // moment.
    std::vector<bool> told;
    auto inherited = inner->WindowProc;
    inner->WindowProc = [&told, inner, inherited](TMessage& m) {
        if (m.Msg == CM_SHOWINGCHANGED) told.push_back(inner->Showing());
        inherited(m);
    };
    int formShown = 0;
    // Counts OnShow, so the ShowWindow steps below can be shown not to fire it.
    form->OnShow = [&](TObject*) { ++formShown; };
    // Each step's told is the exact sequence of Showing values expected from its action, empty
    // where showing does not change.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<bool> told;
    };
    // Worked through: inner already visible hears nothing when made visible again; hidden under a
    // hidden parent it is already not showing, so hears nothing; when the parent shows it is still
    // invisible itself, so nothing until it shows.
    const Step steps[] = {
        {"the form shows", [&] { form->Show(); }, {true}},
        {"shown again", [&] { inner->SetVisible(true); }, {}},
        {"the parent hides", [&] { outer->SetVisible(false); }, {false}},
        {"hidden under a hidden parent", [&] { inner->SetVisible(false); }, {}},
        {"the parent shows", [&] { outer->SetVisible(true); }, {}},
        {"it shows", [&] { inner->SetVisible(true); }, {true}},
        {"the form hides", [&] { form->SetVisible(false); }, {false}},
        {"the form shows again", [&] { form->Show(); }, {true}},
        {"the form's window hidden", [&] { ShowWindow(form->Handle(), SW_HIDE); }, {false}},
        {"the form's window shown", [&] { ShowWindow(form->Handle(), SW_SHOWNA); }, {true}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        told.clear();
        s.act();
        ui.RunUntilIdle();
        EXPECT_EQ(told, s.told);
    }
    // Two: the two form->Show calls; the SW_SHOWNA step showed the window without OnShow.
    EXPECT_EQ(formShown, 2);
    // Hiding the window behind the form's back must leave it hidden: the form's reaction to the
    // notification may not show it again.
    ShowWindow(form->Handle(), SW_HIDE);
    ui.RunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(form->Handle())) << "the form's own answer shows nothing again";
    // A window made on a showing parent starts showing.
    ShowWindow(form->Handle(), SW_SHOWNA);
    auto* later = new TPanel(form);
    int laterTold = 0;
    auto laterInherited = later->WindowProc;
    later->WindowProc = [&laterTold, laterInherited](TMessage& m) {
        laterTold += m.Msg == CM_SHOWINGCHANGED;
        laterInherited(m);
    };
    // Parenting under a showing inner both creates later's window and makes it show, heard as a
    // single CM_SHOWINGCHANGED.
    later->SetParent(inner);
    EXPECT_TRUE(later->Showing());
    EXPECT_EQ(laterTold, 1);
    // The lambdas capture locals of this test by reference while the controls outlive it, so the
    // inherited procedures are put back before those locals go.
    inner->WindowProc = inherited;
    later->WindowProc = laterInherited;
}

TEST_F(ControlsTest, WindowedTextFollowsItsWindow) {
    auto* button = Add<TButton>("Button", Bounds(10, 10, 75, 25));
    form->Show();
    ui.RunUntilIdle();
    // Recorded only after the window exists, so just the two changes below are counted.
    auto& log = Record(button);
    button->SetCaption("Go");
    EXPECT_EQ(GetWindowText(button->Handle()), "Go");
    // Text set on the window directly is read back by Caption, and counts as a change just like
    // SetCaption did.
    SetWindowText(button->Handle(), "Stop");
    EXPECT_EQ(button->Caption(), "Stop");
    EXPECT_EQ(Count(log, CM_TEXTCHANGED), 2);
}

TEST_F(ControlsTest, AReplacedWindowProcSeesAndCanSwallowMessages) {
    auto* button = Add<TButton>("Button", Bounds(10, 10, 75, 25));
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    ui.Click(button);
    ASSERT_EQ(clicks, 1);

    // Kept so the swallowing wrapper can pass everything else on and be undone afterwards.
    auto original = button->WindowProc;
    button->WindowProc = [&](TMessage& m) {
        // Returning without calling original drops the release, and without the release the button
        // does not click.
        if (m.Msg == WM_LBUTTONUP) return;  // swallowed
        original(m);
    };
    ui.Click(button);
    EXPECT_EQ(clicks, 1);
    button->WindowProc = original;
    ui.Click(button);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, AClickNeedsTheReleaseInsideTheControl) {
    auto* button = Add<TButton>("Button", Bounds(10, 10, 75, 25));
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    ui.RunUntilIdle();
    TPoint inside = button->ClientToScreen({10, 10});
    TPoint outside = button->ClientToScreen({200, 100});
    // The pointer is moved over the button first so the press lands on it rather than wherever the
    // pointer was.
    ui.Backend().MouseMove(inside);
    ui.Backend().MouseDown(inside);
    ui.Backend().MouseMove(outside);
    ui.Backend().MouseUp(outside);
    ui.RunUntilIdle();
    EXPECT_EQ(clicks, 0);
    // The capture taken on the press must be released by the release outside, or later mouse input
    // would keep going to the button.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ControlsTest, WindowlessControlsArePaintedByTheParentAtTheirPlace) {
    // Both paths are run: painting straight to the window and through an off-screen buffer must
    // give the same pixels.
    for (bool doubleBuffered : {false, true}) {
        SCOPED_TRACE(doubleBuffered);
        TForm* f = new TForm(Application);
        // Without a border the window's pixels start at the client origin, so window coordinates
        // equal the control bounds below.
        f->SetBorderStyle(bsNone);
        f->SetBounds(0, 0, 100, 80);
        f->SetColor(clWhite);
        f->SetDoubleBuffered(doubleBuffered);
        auto* red = new TSwatch(f, clRed);
        red->SetParent(f);
        // Covers x 30..39 and y 20..29; the probes take its two inner corners and the pixels just
        // outside each.
        red->SetBounds(30, 20, 10, 10);
        auto* hidden = new TSwatch(f, clBlue);
        hidden->SetParent(f);
        hidden->SetBounds(60, 20, 10, 10);
        hidden->SetVisible(false);
        f->Show();
        ui.RunUntilIdle();
        auto pixels = ui.Backend().WindowPixels(f->Handle());
        ASSERT_TRUE(pixels);
        auto rgb = [&](int x, int y) { return pixels->Pixel(x, y) & 0xFFFFFF; };
        EXPECT_EQ(rgb(30, 20), 0xFF0000u);
        EXPECT_EQ(rgb(39, 29), 0xFF0000u);
        EXPECT_EQ(rgb(29, 20), 0xFFFFFFu);
        EXPECT_EQ(rgb(40, 30), 0xFFFFFFu);
        // The middle of the hidden swatch, (65, 25), must stay the form's white.
        EXPECT_EQ(rgb(65, 25), 0xFFFFFFu);
        // Each pass builds its own form, so the previous one is freed before the next.
        delete f;
    }
}

TEST_F(ControlsTest, MouseEnterAndLeaveFollowThePointer) {
    auto* label = Add<TLabel>("Label", Bounds(10, 10, 60, 20));
    // Bounds are set again once AutoSize is off, so the label keeps 60x20 whatever AutoSize did
    // while it was on.
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 60, 20);
    auto* button = Add<TButton>("Button", Bounds(100, 10, 75, 25));
    std::vector<String> events;
    for (TControl* c : {static_cast<TControl*>(label), static_cast<TControl*>(button)}) {
        c->OnMouseEnter = [&events](TObject* s) {
            events.push_back("enter " + static_cast<TControl*>(s)->Name());
        };
        c->OnMouseLeave = [&events](TObject* s) {
            events.push_back("leave " + static_cast<TControl*>(s)->Name());
        };
    }
    form->Show();
    ui.MoveMouseTo(label, {5, 5});
    // A second move within the same control adds no event; entering and leaving are reported only
    // when the control under the pointer changes.
    ui.MoveMouseTo(label, {6, 6});
    ui.MoveMouseTo(button, {5, 5});
    // (250, 150) on the form lies outside both controls, giving the final leave.
    ui.MoveMouseTo(form, {250, 150});
    EXPECT_EQ(events, (std::vector<String>{"enter Label", "leave Label", "enter Button", "leave Button"}));
}

// A parent hears of the pointer entering and leaving its controls, its
// children's children too, each time with the control concerned.
TEST_F(ControlsTest, MouseEnterAndLeaveReachEveryParentWithTheControlConcerned) {
    auto* panel = Add<TPanel>("Panel", Bounds(10, 10, 200, 100));
    auto* label = Add<TLabel>("Label", Bounds(10, 10, 60, 20), panel);
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 60, 20);
    std::vector<String> heard, events;
    for (TControl* listener : {static_cast<TControl*>(form), static_cast<TControl*>(panel)}) {
        auto inherited = listener->WindowProc;
        listener->WindowProc = [listener, inherited, &heard](TMessage& m) {
            if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) {
                // LParam carries the control the pointer entered or left, which may be a
                // grandchild of the listener.
                auto* about = reinterpret_cast<TControl*>(m.LParam);
                heard.push_back(listener->Name() + (m.Msg == CM_MOUSEENTER ? " enter " : " leave ") +
                                (about ? about->Name() : String("(0)")));
            }
            inherited(m);
        };
        listener->OnMouseEnter = [&events](TObject* s) {
            events.push_back("enter " + static_cast<TControl*>(s)->Name());
        };
        listener->OnMouseLeave = [&events](TObject* s) {
            events.push_back("leave " + static_cast<TControl*>(s)->Name());
        };
    }
    form->Show();
    // Starts with the pointer on the panel's own area; the events that took it there are cleared.
    ui.MoveMouseTo(panel, {150, 80});
    heard.clear();
    events.clear();
    ui.MoveMouseTo(label, {5, 5});
    ui.MoveMouseTo(panel, {150, 80});
    // Each change is heard first by the panel, then by the form: the panel is left for the label,
    // the label entered, then the label left and the panel entered again.
    EXPECT_EQ(heard, (std::vector<String>{"Panel leave Panel", "Main leave Panel", "Panel enter Label",
                                          "Main enter Label", "Panel leave Label", "Main leave Label",
                                          "Panel enter Panel", "Main enter Panel"}));
    // OnMouseEnter and OnMouseLeave fire only for the panel's own crossings, not for those about
    // the label.
    EXPECT_EQ(events, (std::vector<String>{"leave Panel", "enter Panel"}))
        << "events fire only for the control itself";
}

TEST_F(ControlsTest, TheWheelGoesToTheFocusedControlAndThenUpItsParents) {
    auto* edit = Add<TEdit>("Edit", Bounds(10, 10, 100, 21));
    int formDelta = 0;
    // Setting handled stops the wheel from travelling further; the edit, which has focus,
    // evidently passes it on since the form receives the whole -120.
    form->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        formDelta += delta;
        handled = true;
    };
    form->Show();
    ui.Click(edit);
    ui.Wheel(edit, -120);
    EXPECT_EQ(formDelta, -120);
}

TEST_F(ControlsTest, RecreatingTheWindowKeepsTextBoundsAndChildren) {
    auto* edit = Add<TEdit>("Edit", Bounds(10, 10, 100, 21));
    edit->SetTextValue("kept");
    form->Show();
    ui.RunUntilIdle();
    const HWND before = form->Handle();
    // A new border style needs a new window; the edit must be rebuilt under it with its text and
    // bounds.
    form->SetBorderStyle(bsDialog);
    ui.RunUntilIdle();
    EXPECT_NE(form->Handle(), before);
    EXPECT_FALSE(IsWindow(before));
    ASSERT_TRUE(edit->HandleAllocated());
    EXPECT_TRUE(IsChild(form->Handle(), edit->Handle()));
    EXPECT_EQ(GetWindowText(edit->Handle()), "kept");
    EXPECT_EQ(edit->BoundsRect(), Bounds(10, 10, 100, 21));
}

TEST_F(ControlsTest, CursorOfTheControlUnderTheMouseIsShownUnlessTheScreenOverridesIt) {
    auto* edit = Add<TEdit>("Edit", Bounds(10, 10, 100, 21));
    auto* label = Add<TLabel>("Label", Bounds(10, 50, 60, 20));
    label->SetCaption("Link");
    // crHandPoint is expected to appear as IDC_HAND while the pointer is over the label.
    label->SetCursor(crHandPoint);
    form->Show();
    ui.MoveMouseTo(edit, {5, 5});
    EXPECT_EQ(ui.Backend().CursorShape(), IDC_IBEAM);
    ui.MoveMouseTo(label, {2, 2});
    EXPECT_EQ(ui.Backend().CursorShape(), IDC_HAND);
    // A screen cursor overrides every control's, even the edit's I-beam.
    Screen->SetCursor(crHourGlass);
    ui.MoveMouseTo(edit, {6, 6});
    EXPECT_EQ(ui.Backend().CursorShape(), IDC_WAIT);
    // Screen is shared across tests, so the override is cleared before leaving.
    Screen->SetCursor(crDefault);
}

}  // namespace
}  // namespace tarvel
