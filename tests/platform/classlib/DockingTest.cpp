// Dock drags: a control let go away from every dock site floats in a tool
// window of its own at the drop point, whose caption strip drags it on; a
// site that accepts takes it where it is dropped, one that refuses does not;
// the site under the pointer is the innermost shown one not covered by
// another window.

#include "platform/classlib/Docking.h"

#include <functional>

#include "ControlFixture.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/StdCtrls.h"

namespace tarvel {
namespace {

// A dock site that tells what passed over it and takes nothing when told so.
class TSitePanel : public TPanel {
    TARVEL_CLASS(TSitePanel, TPanel)

public:
    using TPanel::TPanel;
    bool Refuse = false;
    // Every drag state the site was shown, in order.
    std::vector<TDragState> States;
    // The base handling runs first, then the state is recorded, then Refuse can override the
    // base's answer. Over runs last because a test's handler may free this very site, so nothing
    // of the panel is touched after it.
    void DockOver(TDragDockObject& source, int x, int y, TDragState state, bool& accept) override {
        TPanel::DockOver(source, x, y, state, accept);
        States.push_back(state);
        if (Refuse) accept = false;
        if (Over) Over(state);
    }
    // Before the site takes the drop, and once it has.
    std::function<void()> BeforeDrop, AfterDrop;
    std::function<void(TDragState)> Over;
    void DockDrop(TDragDockObject& source, int x, int y) override {
        // Both watches are taken before BeforeDrop runs, because that hook may free the site or
        // the dragged control.
        const TControlWatch self(this), control(source.Control);
        if (BeforeDrop) BeforeDrop();
        // If either one is gone, the base drop is skipped and so is AfterDrop.
        if (!self.Get() || !control.Get()) return;
        TPanel::DockDrop(source, x, y);
        // AfterDrop runs only after the base drop, so its handler sees the control already taken
        // by the site.
        if (AfterDrop) AfterDrop();
    }
};

class DockingTest : public ControlFixture {
protected:
    // Presses at a screen point, moves the pointer on through `path` and
    // lets go at its end.
    void DragAlong(TPoint from, std::initializer_list<TPoint> path) {
        // The pointer is moved onto the press point before the button goes down.
        ui.Backend().MouseMove(from);
        ui.Backend().MouseDown(from);
        ui.RunUntilIdle();
        TPoint last = from;
        for (TPoint p : path) {
            ui.Backend().MouseMove(p);
            ui.RunUntilIdle();
            last = p;
        }
        // The button is let go at the last path point, or where it was pressed if the path is
        // empty.
        ui.Backend().MouseUp(last);
        ui.RunUntilIdle();
    }
    TPanel* Tool() {
        // Each drag's first step moves 8 pixels sideways, more than the 4 passed to BeginDrag.
        auto* tool = Add<TPanel>("Tool", Bounds(20, 20, 100, 40));
        tool->SetDragKind(dkDock);
        tool->OnMouseDown = [tool](TObject*, TMouseButton, TShiftState, int, int) {
            tool->BeginDrag(false, 4);
        };
        return tool;
    }
    // Returns the screen point of the control's client top-left, which is what placement checks
    // compare.
    static TPoint Origin(TControl* c) { return c->ClientToScreen(TPoint{0, 0}); }
};

TEST_F(DockingTest, LetGoAwayFromEverySiteItFloatsAndAnAcceptingSiteTakesItBackWhereItIsDropped) {
    TPanel* tool = Tool();
    auto* site = Add<TSitePanel>("Site", Bounds(250, 20, 200, 200));
    site->SetDockSite(true);
    ShowForm();

    // Pressed 10, 10 into the panel and let go far below the form.
    const TPoint press = tool->ClientToScreen(TPoint{10, 10});
    // 80 pixels below the form's window, clear of every dock site.
    const TPoint away{press.x + 30, WindowRect(form->Handle()).bottom + 80};
    DragAlong(press, {TPoint{press.x + 8, press.y}, away});
    TToolDockForm* host = FloatingHost(tool);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(tool->Floating());
    EXPECT_TRUE(IsWindowVisible(host->Handle()));
    EXPECT_EQ(host->Caption(), "Tool");
    // The panel was pressed 10,10 into itself, so its top-left lands 10,10 up and to the left of
    // the drop.
    EXPECT_EQ(Origin(tool), (TPoint{away.x - 10, away.y - 10}));
    // The path never crossed the site, so the site saw no drag state.
    EXPECT_TRUE(site->States.empty());

    // The strip carries it: the window follows the pointer, then the site
    // takes the control with the same grip, and the window goes.
    const TRect strip = host->CaptionRect();
    const TPoint grip = host->ClientToScreen(TPoint{strip.left + 20, strip.top + 4});
    // The offset from the grip to the control's top-left. It is kept through the whole strip drag.
    const TPoint grab{Origin(tool).x - grip.x, Origin(tool).y - grip.y};
    const TPoint midway{grip.x + 20, grip.y - 30};
    ui.Backend().MouseMove(grip);
    ui.Backend().MouseDown(grip);
    ui.RunUntilIdle();
    ui.Backend().MouseMove(midway);
    ui.RunUntilIdle();
    // The tool window follows the pointer with the same offset.
    EXPECT_EQ(Origin(tool), (TPoint{midway.x + grab.x, midway.y + grab.y}));
    const TPoint drop = site->ClientToScreen(TPoint{60, 90});
    // Coming one pixel short of the drop first makes the site see an enter and then a move: the
    // two states checked below.
    ui.Backend().MouseMove(TPoint{drop.x - 1, drop.y});
    ui.RunUntilIdle();
    ui.Backend().MouseMove(drop);
    ui.RunUntilIdle();
    ui.Backend().MouseUp(drop);
    ui.RunUntilIdle();
    EXPECT_EQ(tool->Parent(), site);
    EXPECT_FALSE(tool->Floating());
    // The drop is the grip point, so the control's top-left is drop plus grab.
    EXPECT_EQ(Origin(tool), (TPoint{drop.x + grab.x, drop.y + grab.y}));
    EXPECT_EQ(site->States, (std::vector<TDragState>{dsDragEnter, dsDragMove}));
    // The form still owns the control even though its parent changed.
    EXPECT_EQ(form->FindComponent("Tool"), tool);
    ui.RunUntilIdle();
    // The emptied tool window is checked only after one more idle pass.
    EXPECT_EQ(FloatingHost(tool), nullptr);
}

TEST_F(DockingTest, ADockDragTellsTheControlWhenItStartsAndWhereItEnds) {
    enum class End { Site, Away, Refused };
    for (End end : {End::Site, End::Away, End::Refused}) {
        SCOPED_TRACE(static_cast<int>(end));
        TPanel* tool = Tool();
        auto* site = Add<TSitePanel>("Site", Bounds(250, 20, 200, 200));
        site->SetDockSite(true);
        site->Refuse = end == End::Refused;
        ShowForm();
        std::vector<String> heard;
        // Starting values that OnEndDock would never write, so the checks show that it ran.
        TObject* endTarget = tool;
        TPoint endAt{-1, -1};
        TRect startRect;
        tool->OnStartDock = [&](TObject* sender, TDragDockObject* drag) {
            heard.push_back("start");
            EXPECT_EQ(sender, tool);
            ASSERT_NE(drag, nullptr);
            EXPECT_EQ(drag->Control, tool);
            startRect = drag->DockRect;
        };
        tool->OnEndDock = [&](TObject*, TObject* target, int x, int y) {
            heard.push_back("end dock");
            endTarget = target;
            endAt = TPoint{x, y};
        };
        tool->OnEndDrag = [&](TObject*, TObject*, int, int) { heard.push_back("end drag"); };
        const TPoint press = tool->ClientToScreen(TPoint{10, 10});
        const TPoint drop = end == End::Away ? TPoint{press.x + 30, WindowRect(form->Handle()).bottom + 80}
                                             : site->ClientToScreen(TPoint{60, 90});
        DragAlong(press, {TPoint{press.x + 8, press.y}, drop});
        EXPECT_EQ(heard, (std::vector<String>{"start", "end dock", "end drag"}));
        // At the start, DockRect holds the control's bounds on screen.
        EXPECT_EQ(startRect, Bounds(Origin(form).x + 20, Origin(form).y + 20, 100, 40)) << "where it sat";
        if (end == End::Site) {
            EXPECT_EQ(endTarget, site);
            // The drop was 60,90 in the site, minus the 10,10 grip, which gives 50,80.
            EXPECT_EQ(endAt, (TPoint{50, 80})) << "its top-left in the site";
            EXPECT_EQ(tool->Parent(), site);
        } else {
            // A floated or refused drop reports a null target at 0,0.
            EXPECT_EQ(endTarget, nullptr);
            EXPECT_EQ(endAt, (TPoint{0, 0}));
            EXPECT_TRUE(tool->Floating());
        }
        // The tool window takes the control with it.
        const TControlWatch toolAlive(tool);
        // Freeing the tool window frees the control as well, so the watch reads null afterwards
        // and the next delete does nothing.
        delete FloatingHost(tool);
        delete toolAlive.Get();
        delete site;
        ui.RunUntilIdle();
    }
}

TEST_F(DockingTest, ASiteThatRefusesLetsTheControlFloatAtTheDrop) {
    TPanel* tool = Tool();
    auto* site = Add<TSitePanel>("Site", Bounds(250, 20, 200, 200));
    site->SetDockSite(true);
    site->Refuse = true;
    ShowForm();
    const TPoint press = tool->ClientToScreen(TPoint{10, 10});
    const TPoint drop = site->ClientToScreen(TPoint{50, 50});
    DragAlong(press, {TPoint{press.x + 8, press.y}, drop});
    EXPECT_TRUE(tool->Floating());
    // The refusing site leaves the control floating at the drop, with the grip kept.
    EXPECT_EQ(Origin(tool), (TPoint{drop.x - 10, drop.y - 10}));
    // The site still saw the enter, even though it refused the drop.
    EXPECT_EQ(site->States.front(), dsDragEnter);
}

TEST_F(DockingTest, TheSiteUnderThePointerIsTheInnermostShownUncoveredOne) {
    auto* outer = Add<TPanel>("Outer", Bounds(20, 20, 300, 200));
    auto* inner = Add<TPanel>("Inner", Bounds(20, 20, 100, 100), outer);
    auto* dragged = Add<TPanel>("Dragged", Bounds(340, 20, 100, 100));
    outer->SetDockSite(true);
    inner->SetDockSite(true);
    dragged->SetDockSite(true);
    ShowForm();
    const TPoint inInner = inner->ClientToScreen(TPoint{50, 50});
    const TPoint inOuter = outer->ClientToScreen(TPoint{250, 150});
    EXPECT_EQ(FindDockSite(dragged, inInner), inner);
    EXPECT_EQ(FindDockSite(dragged, inOuter), outer);
    // This point is in the form but outside both panels, so no site is found.
    EXPECT_EQ(FindDockSite(dragged, form->ClientToScreen(TPoint{5, 300})), nullptr);
    // The dragged control is no site for itself.
    EXPECT_EQ(FindDockSite(dragged, dragged->ClientToScreen(TPoint{50, 50})), nullptr);
    // Hidden, or no site any more, or under another window: not there.
    inner->SetVisible(false);
    // With inner hidden, the point falls through to outer.
    EXPECT_EQ(FindDockSite(dragged, inInner), outer);
    inner->SetVisible(true);
    inner->SetDockSite(false);
    EXPECT_EQ(FindDockSite(dragged, inInner), outer);
    auto* cover = new TForm(Application);
    const TRect outerOnScreen = WindowRect(outer->Handle());
    // The cover sits over outer's top-left corner, 120 pixels square. That takes in inInner but
    // not inOuter.
    cover->SetBounds(outerOnScreen.left, outerOnScreen.top, 120, 120);
    cover->Show();
    ui.RunUntilIdle();
    // A covered point finds no site at all, not even the outer panel behind it.
    EXPECT_EQ(FindDockSite(dragged, inInner), nullptr);
    EXPECT_EQ(FindDockSite(dragged, inOuter), outer);
    delete cover;
}

// A site's handlers may free the dragged control, the site, the next site,
// the panel the control was taken from or the tool window it floats in, or
// end the drag: the drag ends without touching what is gone, and what is
// left lands where the drop leaves it. A freed control hears nothing more,
// unless its own window, going with its panel's, took the mouse with it:
// then it hears the drag cancelled before it goes.
TEST_F(DockingTest, WhatTheSiteFreesDuringADockDragIsNotTouchedAgain) {
    enum class Act { FreeControl, FreeSite, FreeNextSite, FreeHome, FreeHost, Cancel };
    enum class When { Enter, Leave, BeforeDrop, AfterDrop };
    enum class Lands { Gone, Home, Floating, Site };
    struct Case {
        const char* what;
        Act act;
        When when;
        bool floating;  // dragged by the strip of the tool window it floats in
        Lands lands;
        int ends;                 // times the control hears of the end
        bool windowless = false;  // a label, whose mouse its parent's window holds
    };
    const Case cases[] = {
        {"the control freed as it enters", Act::FreeControl, When::Enter, false, Lands::Gone, 0},
        {"the control freed as it leaves", Act::FreeControl, When::Leave, false, Lands::Gone, 0},
        {"the control freed by the drop", Act::FreeControl, When::BeforeDrop, false, Lands::Gone, 0},
        {"the control freed once taken", Act::FreeControl, When::AfterDrop, false, Lands::Gone, 0},
        {"a floating control freed as it enters", Act::FreeControl, When::Enter, true, Lands::Gone, 0},
        {"the site freed as the control enters", Act::FreeSite, When::Enter, false, Lands::Floating, 1},
        {"the site freed as the control leaves", Act::FreeSite, When::Leave, false, Lands::Floating, 1},
        {"the site freed by the drop", Act::FreeSite, When::BeforeDrop, false, Lands::Home, 1},
        {"the site freed with the control it took", Act::FreeSite, When::AfterDrop, false, Lands::Gone, 0},
        {"the next site freed as the control leaves", Act::FreeNextSite, When::Leave, false, Lands::Floating,
         1},
        {"its panel freed as it enters", Act::FreeHome, When::Enter, false, Lands::Gone, 1},
        {"its panel freed by the drop", Act::FreeHome, When::BeforeDrop, false, Lands::Gone, 0},
        {"its tool window freed as it enters", Act::FreeHost, When::Enter, true, Lands::Gone, 1},
        {"its tool window freed once taken", Act::FreeHost, When::AfterDrop, true, Lands::Site, 1},
        {"the drag ended as it enters", Act::Cancel, When::Enter, false, Lands::Home, 1},
        {"a floating drag ended as it enters", Act::Cancel, When::Enter, true, Lands::Floating, 1},
        {"a label freed as it enters", Act::FreeControl, When::Enter, false, Lands::Gone, 0, true},
        {"a label freed by the drop", Act::FreeControl, When::BeforeDrop, false, Lands::Gone, 0, true},
        {"a label's panel freed as it enters", Act::FreeHome, When::Enter, false, Lands::Gone, 0, true},
        {"a label's panel freed by the drop", Act::FreeHome, When::BeforeDrop, false, Lands::Gone, 0, true},
        {"a label's tool window freed as it enters", Act::FreeHost, When::Enter, true, Lands::Gone, 0, true},
        {"a label's tool window freed once taken", Act::FreeHost, When::AfterDrop, true, Lands::Site, 1,
         true},
        {"a label's drag ended as it enters", Act::Cancel, When::Enter, false, Lands::Home, 1, true},
    };
    // The form is shown once. Each case then builds its own panels on it and frees them at the
    // end.
    ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* home = Add<TPanel>("Home", Bounds(10, 10, 150, 100));
        TControl* tool = nullptr;
        if (c.windowless) {
            auto* label = Add<TLabel>("Tool", Bounds(10, 10, 100, 40), home);
            // AutoSize is turned off and the bounds set again, so the label keeps its 100 by 40
            // area whatever its caption.
            label->SetAutoSize(false);
            label->SetBounds(10, 10, 100, 40);
            label->SetCaption("Tool");
            tool = label;
        } else {
            tool = Add<TPanel>("Tool", Bounds(10, 10, 100, 40), home);
        }
        tool->SetDragKind(dkDock);
        tool->OnMouseDown = [tool](TObject*, TMouseButton, TShiftState, int, int) {
            tool->BeginDrag(false, 4);
        };
        auto* site = Add<TSitePanel>("Site", Bounds(250, 20, 200, 150));
        auto* next = Add<TSitePanel>("Next", Bounds(250, 180, 200, 150));
        site->SetDockSite(true);
        next->SetDockSite(true);
        ui.RunUntilIdle();
        // Everything is watched before the drag begins, since any of these may be freed by the
        // case's act.
        const TControlWatch toolAlive(tool), siteAlive(site), nextAlive(next), homeAlive(home);
        TPoint press = tool->ClientToScreen(TPoint{10, 10});
        // Floating cases first drag the control out to float, then start the real drag from 20,4
        // into the tool window's strip.
        if (c.floating) {
            DragAlong(press, {TPoint{press.x + 8, press.y}, TPoint{press.x + 20, press.y + 300}});
            ASSERT_TRUE(tool->Floating());
            TToolDockForm* host = FloatingHost(tool);
            press = host->ClientToScreen(TPoint{host->CaptionRect().left + 20, host->CaptionRect().top + 4});
            // Clears whatever states the first drag left on the site, so only the real drag is
            // counted.
            site->States.clear();
        }
        // Null when the control is not floating.
        const TControlWatch hostAlive(FloatingHost(tool));
        int ends = 0;
        tool->OnEndDrag = [&ends](TObject*, TObject*, int, int) { ++ends; };
        // Set when the act runs, so a case that never reached its moment fails.
        bool acted = false;
        auto act = [&] {
            acted = true;
            switch (c.act) {
                case Act::FreeControl: delete tool; break;
                case Act::FreeSite: delete site; break;
                case Act::FreeNextSite: delete next; break;
                case Act::FreeHome: delete home; break;
                case Act::FreeHost: delete hostAlive.Get(); break;
                case Act::Cancel: tool->EndDrag(false); break;
            }
        };
        site->Over = [&](TDragState state) {
            if ((state == dsDragEnter && c.when == When::Enter) ||
                (state == dsDragLeave && c.when == When::Leave))
                act();
        };
        if (c.when == When::BeforeDrop) site->BeforeDrop = act;
        if (c.when == When::AfterDrop) site->AfterDrop = act;
        const TPoint inSite = site->ClientToScreen(TPoint{60, 60});
        // FreeNextSite ends over next. A Leave case ends 400 pixels below the site, past both
        // sites. Every other case ends 2 pixels right of inSite, so a move follows the enter and
        // the drop lands in the site.
        const TPoint last = c.act == Act::FreeNextSite ? next->ClientToScreen(TPoint{60, 60})
                            : c.when == When::Leave    ? TPoint{inSite.x, inSite.y + 400}
                                                       : TPoint{inSite.x + 2, inSite.y};
        DragAlong(press, {TPoint{press.x + 8, press.y}, inSite, last});

        EXPECT_TRUE(acted);
        // Whatever was freed, no drag and no mouse capture may be left behind.
        EXPECT_EQ(DragControl(), nullptr);
        EXPECT_EQ(GetCaptureControl(), nullptr);
        // The control survives exactly when the case does not expect it Gone.
        EXPECT_EQ(toolAlive.Get() != nullptr, c.lands != Lands::Gone);
        EXPECT_EQ(ends, c.ends);
        if (TControl* t = toolAlive.Get()) {
            EXPECT_FALSE(t->Dragging());
            switch (c.lands) {
                case Lands::Home: EXPECT_EQ(t->Parent(), homeAlive.Get()); break;
                case Lands::Floating: EXPECT_TRUE(t->Floating()); break;
                case Lands::Site: EXPECT_EQ(t->Parent(), site); break;
                case Lands::Gone: break;
            }
        }
        ui.RunUntilIdle();
        // The tool window goes first, since it takes the control with it. Watches of freed objects
        // read null, so deleting them does nothing.
        delete hostAlive.Get();
        delete toolAlive.Get();
        delete siteAlive.Get();
        delete nextAlive.Get();
        delete homeAlive.Get();
        ui.RunUntilIdle();
    }
}

}  // namespace
}  // namespace tarvel
