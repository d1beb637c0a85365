// The start and end of a drag: a press that begins one starts it only once
// the pointer has moved far enough with the button held; the release drops
// what started and leaves a mere click alone.

#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/StdCtrls_ListBox.h"

#include "ControlFixture.h"

namespace tarvel {
namespace {

// Adds nothing to ControlFixture; it only gives the drag-start tests their own suite name.
class DragTest : public ControlFixture {};

// Each case presses on a fresh panel whose press handler calls BeginDrag, may move right with the
// button held, then releases there. No handler accepts drops, so a started drag always ends with
// no target, and dropped is false in every row. A drag that starts swallows the click; one that
// never starts leaves it.
TEST_F(DragTest, APressBeginsADragThatStartsPastTheThresholdAndEndsOnRelease) {
    struct Case {
        const char* what;
        // True starts the drag on the press itself, with no move needed, as in the "at once" row.
        bool immediate;
        // Pixels the pointer must travel before the drag starts. -1 asks for the standard
        // distance, which the rows show starts at 5 and not at 4.
        int threshold;
        int move;  // pixels right, with the button held
        // started also sets how many OnEndDrag calls are expected (1 or 0); clicked counts
        // OnClick.
        bool started, dropped, clicked;
    };
    // Worked row: with threshold 4, a move of 3 stays short, giving no start, no end and one
    // click. A move of 4 starts the drag, so the distance counts as reached when it equals the
    // threshold.
    const Case cases[] = {
        {"no move", false, 4, 0, false, false, true},
        {"short of the threshold", false, 4, 3, false, false, true},
        {"at the threshold", false, 4, 4, true, false, false},
        {"at once", true, 4, 0, true, false, false},
        {"the standard distance", false, -1, 5, true, false, false},
        {"short of the standard distance", false, -1, 4, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new panel per case, deleted at the end of the loop, so handlers and drag state from
        // one case cannot leak into the next.
        auto* panel = Add<TPanel>("Source", Bounds(20, 20, 200, 100));
        ShowForm();
        int starts = 0, ends = 0, clicks = 0;
        bool dropped = false;
        // The handlers capture loop locals by reference; the panel is deleted before those locals
        // go out of scope.
        panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
            panel->BeginDrag(c.immediate, c.threshold);
        };
        panel->OnStartDrag = [&](TObject*) { ++starts; };
        panel->OnEndDrag = [&](TObject*, TObject* target, int, int) {
            ++ends;
            dropped = target != nullptr;
        };
        panel->OnClick = [&](TObject*) { ++clicks; };
        // The backend takes screen points, so the client point (20, 20) is converted first.
        const TPoint at = panel->ClientToScreen(TPoint{20, 20});
        // Moving there before pressing puts the pointer where the press lands, so any later move
        // is measured from this point.
        ui.Backend().MouseMove(at);
        ui.Backend().MouseDown(at);
        ui.RunUntilIdle();
        // Even short of the threshold, BeginDrag leaves the panel Dragging: the drag is begun but
        // not yet started.
        EXPECT_TRUE(panel->Dragging());
        // A zero move sends no mouse move at all, so the no-move row tests a bare press and
        // release.
        if (c.move) ui.Backend().MouseMove(TPoint{at.x + c.move, at.y});
        ui.RunUntilIdle();
        EXPECT_EQ(starts, c.started ? 1 : 0);
        // Released where the last move left the pointer, so no extra motion reaches the drag.
        ui.Backend().MouseUp(TPoint{at.x + c.move, at.y});
        ui.RunUntilIdle();
        // Whether or not the drag started, the release ends it and frees the mouse capture checked
        // below.
        EXPECT_FALSE(panel->Dragging());
        EXPECT_EQ(ends, c.started ? 1 : 0);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(clicks, c.clicked ? 1 : 0);
        EXPECT_FALSE(panel->MouseCapture());
        delete panel;
    }
}

// A list box dragged onto a panel: the panel is asked as the pointer enters
// and moves over it, takes the drop when it accepts and hears it leave
// otherwise; the list box hears of the end with the panel or with nothing.
class DragDropTest : public ControlFixture {
protected:
    // Records each OnDragOver call the panel gets (state and panel-client point, in order) and
    // what it drops. accept is the handler's answer. dropAt and Ends::at start at (-1, -1), so an
    // unset value differs from the (0, 0) that a targetless end reports.
    struct Target {
        bool accept = true;
        std::vector<TDragState> states;
        std::vector<TPoint> overAt;
        int drops = 0;
        TObject* dropSource = nullptr;
        TPoint dropAt{-1, -1};
    };
    struct Ends {
        int count = 0;
        TObject* target = nullptr;
        TPoint at{-1, -1};
    };

    // The list gets two items so the press at InList lands on the first row, and automatic mode so
    // that press begins a drag. The panel sits to its right, with no overlap, as the target.
    void SetUp() override {
        list = Add<TListBox>("List", Bounds(20, 20, 120, 150));
        list->Items()->Add("one");
        list->Items()->Add("two");
        list->SetDragMode(dmAutomatic);
        panel = Add<TPanel>("Drop", Bounds(220, 20, 200, 150));
        ShowForm();
        panel->OnDragOver = [this](TObject* sender, TObject*, int x, int y, TDragState state, bool& accept) {
            EXPECT_EQ(sender, panel);
            target.states.push_back(state);
            target.overAt.push_back(TPoint{x, y});
            accept = target.accept;
            // Reading the cursor here shows what was on screen when the target was asked, before
            // the drag picks a cursor from its answer.
            cursorDuring = ui.Backend().CursorShape();
        };
        panel->OnDragDrop = [this](TObject*, TObject* source, int x, int y) {
            ++target.drops;
            target.dropSource = source;
            target.dropAt = TPoint{x, y};
        };
        // OnEndDrag reports the target object and point; with no target, the refused and cancelled
        // cases expect (0, 0).
        list->OnEndDrag = [this](TObject* sender, TObject* t, int x, int y) {
            EXPECT_EQ(sender, list);
            ++ends.count;
            ends.target = t;
            ends.at = TPoint{x, y};
        };
        list->OnStartDrag = [this](TObject*) { ++starts; };
        list->OnClick = [this](TObject*) { ++clicks; };
    }

    // (30, 8) in the list's client area falls on its first item; both helpers return screen points
    // for the backend.
    TPoint InList() { return list->ClientToScreen(TPoint{30, 8}); }
    TPoint InPanel(int x, int y) { return panel->ClientToScreen(TPoint{x, y}); }
    // Move, press and release each run the queue until idle, so every handler has run and its
    // results can be checked right after.
    void Press(TPoint at) {
        ui.Backend().MouseMove(at);
        ui.Backend().MouseDown(at);
        ui.RunUntilIdle();
    }
    void MoveTo(TPoint at) {
        ui.Backend().MouseMove(at);
        ui.RunUntilIdle();
    }
    void Release(TPoint at) {
        ui.Backend().MouseUp(at);
        ui.RunUntilIdle();
    }

    TListBox* list = nullptr;
    TPanel* panel = nullptr;
    Target target;
    Ends ends;
    int starts = 0, clicks = 0;
    int cursorDuring = -1;
};

TEST_F(DragDropTest, AnAcceptingTargetTakesTheDropAtThePointerAndTheSourceHearsOfIt) {
    // With crHandPoint as the drag cursor, an accepting target shows IDC_HAND, while the list,
    // which has no OnDragOver, shows IDC_NO.
    list->SetDragCursor(crHandPoint);
    Press(InList());
    // Pressing selects the first item and may raise the list's own click. The count is taken here
    // so that only clicks caused by the drag would show later.
    const int pressClicks = clicks;  // the list's own, for the item pressed
    MoveTo(TPoint{InList().x + 10, InList().y});
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ui.Backend().CursorShape(), IDC_NO) << "over the list, which takes nothing";
    MoveTo(InPanel(40, 30));
    EXPECT_EQ(cursorDuring, IDC_NO) << "asked before the cursor changes";
    EXPECT_EQ(ui.Backend().CursorShape(), IDC_HAND) << "the drag cursor over a taker";
    // A second move over the panel, then a release at the same point. The panel hears Enter then
    // Move with no Leave, and the drop comes at (60, 50) in its client coordinates.
    MoveTo(InPanel(60, 50));
    Release(InPanel(60, 50));
    EXPECT_EQ(target.states, (std::vector<TDragState>{dsDragEnter, dsDragMove}));
    EXPECT_EQ(target.overAt.back(), (TPoint{60, 50}));
    EXPECT_EQ(target.drops, 1);
    EXPECT_EQ(target.dropSource, list);
    EXPECT_EQ(target.dropAt, (TPoint{60, 50}));
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(ends.target, panel);
    EXPECT_EQ(ends.at, (TPoint{60, 50}));
    EXPECT_EQ(clicks, pressClicks) << "the drag selected no other item";
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_FALSE(list->Dragging());
    EXPECT_EQ(DragControl(), nullptr);
    EXPECT_FALSE(list->MouseCapture());
    EXPECT_NE(ui.Backend().CursorShape(), IDC_HAND) << "the cursor from before the drag comes back";
}

// Covers two ways a drag over the panel ends without a drop: the panel refuses, or Escape cancels
// while it accepts. Both end with the panel told dsDragLeave, no drop, and the list told of the
// end with a null target at (0, 0).
TEST_F(DragDropTest, ARefusedOrCancelledDragDropsNothingAndEndsWithNoTarget) {
    struct Case {
        const char* what;
        bool accept;
        bool escape;
        std::vector<TDragState> states;
    };
    const Case cases[] = {
        {"refused", false, false, {dsDragEnter, dsDragMove, dsDragLeave}},
        {"cancelled by Escape over a taker", true, true, {dsDragEnter, dsDragMove, dsDragLeave}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's records persist across cases, so each case resets them before its own
        // press.
        target = Target{};
        target.accept = c.accept;
        ends = Ends{};
        Press(InList());
        MoveTo(InPanel(40, 30));
        MoveTo(InPanel(50, 30));
        // An accepting panel with no drag cursor set shows IDC_ARROW; a refusing one shows IDC_NO.
        EXPECT_EQ(ui.Backend().CursorShape(), c.accept ? IDC_ARROW : IDC_NO);
        if (c.escape) {
            // Escape ends the drag at once, before any release. The move after it asks the panel
            // nothing more, so the states still end with a single Leave.
            ui.PressKey(VK_ESCAPE);
            EXPECT_FALSE(list->Dragging()) << "over before the button is let go";
            EXPECT_EQ(ends.count, 1);
            MoveTo(InPanel(70, 30));
        }
        Release(InPanel(70, 30));
        EXPECT_EQ(target.states, c.states);
        EXPECT_EQ(target.drops, 0);
        EXPECT_EQ(ends.count, 1);
        EXPECT_EQ(ends.target, nullptr);
        EXPECT_EQ(ends.at, (TPoint{0, 0}));
        EXPECT_FALSE(list->Dragging());
        EXPECT_FALSE(list->MouseCapture());
    }
}

// The panel itself is the source here. It moves kDragThreshold - 1 on each axis, right and up, so
// the drag is begun but never started: there is no DragObject, nobody is asked, and the release
// counts as a click.
TEST_F(DragDropTest, APressLetGoShortOfTheDragDistanceIsAClick) {
    panel->SetDragMode(dmAutomatic);
    int panelClicks = 0;
    panel->OnClick = [&](TObject*) { ++panelClicks; };
    const TPoint from = InPanel(40, 40);
    const TPoint to{from.x + kDragThreshold - 1, from.y - kDragThreshold + 1};
    Press(from);
    MoveTo(to);
    EXPECT_TRUE(panel->Dragging()) << "begun, waiting for the pointer to move on";
    EXPECT_EQ(panel->DragObject(), nullptr);
    Release(to);
    EXPECT_EQ(panelClicks, 1);
    EXPECT_TRUE(target.states.empty()) << "nothing was asked";
    EXPECT_FALSE(panel->Dragging());
    EXPECT_EQ(DragControl(), nullptr);
}

// Runs for a windowed list and a windowless label. Once the drag is over the panel, the panel's
// window takes the mouse capture; this must end the drag at once as cancelled, with no drop on the
// later release.
TEST_F(DragDropTest, ADragWhoseMouseIsTakenAwayEndsAsCancelled) {
    auto* label = Add<TLabel>("Label", Bounds(20, 200, 80, 20));
    label->SetAutoSize(false);
    label->SetBounds(20, 200, 80, 20);
    label->SetCaption("Windowless");
    ui.RunUntilIdle();
    for (TControl* source : {static_cast<TControl*>(list), static_cast<TControl*>(label)}) {
        SCOPED_TRACE(source->Name());
        source->SetDragMode(dmAutomatic);
        ends = Ends{};
        source->OnEndDrag = [this](TObject*, TObject* t, int, int) {
            ++ends.count;
            ends.target = t;
        };
        const TPoint from = source->ClientToScreen(TPoint{5, 5});
        Press(from);
        MoveTo(InPanel(40, 30));
        ASSERT_NE(source->DragObject(), nullptr);
        // Another window takes the mouse, as a menu does.
        SetCapture(panel->Handle());
        // These checks follow SetCapture with no RunUntilIdle, so losing the capture must end the
        // drag during that call.
        EXPECT_FALSE(source->Dragging());
        EXPECT_EQ(ends.count, 1);
        EXPECT_EQ(ends.target, nullptr);
        EXPECT_EQ(DragControl(), nullptr);
        // Capture is given back before the release; drops stays 0 because the drag has already
        // ended.
        ReleaseCapture();
        Release(InPanel(40, 30));
        EXPECT_EQ(target.drops, 0);
    }
}

// In manual mode, a press and a move onto the panel neither begin nor start a drag, and the panel
// is never asked.
TEST_F(DragDropTest, AManualControlDoesNotDragOnAPress) {
    list->SetDragMode(dmManual);
    Press(InList());
    MoveTo(InPanel(40, 30));
    EXPECT_FALSE(list->Dragging());
    Release(InPanel(40, 30));
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(target.states.empty());
}

TEST_F(DragDropTest, ATargetDestroyedDuringTheDragIsForgotten) {
    Press(InList());
    MoveTo(InPanel(40, 30));
    // DragTarget names the control under the pointer. Deleting that control must clear it, and the
    // end then reports no target even though the release lands back on the list.
    ASSERT_EQ(list->DragObject()->DragTarget, panel);
    delete panel;
    panel = nullptr;
    EXPECT_EQ(list->DragObject()->DragTarget, nullptr);
    Release(InList());
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(ends.target, nullptr);
}

// The target's handlers may free the source, the target itself or the next
// target, or end the drag: the drag ends there, or goes on to what is left,
// without touching what is gone, and what is left of the loop goes on as
// before.
TEST_F(DragDropTest, WhatATargetFreesOrEndsDuringTheDragIsNotTouchedAgain) {
    // FreeSource, FreeTarget and FreeNext delete the source, the panel or the second panel;
    // EndDrag ends the drag from inside the handler without a drop.
    enum class Act { FreeSource, FreeTarget, FreeNext, EndDrag };
    // As the pointer enters the target, leaves it for the next one, or drops.
    enum class When { Enter, Leave, Drop };
    struct Case {
        const char* what;
        bool windowless;
        Act act;
        When when;
        bool nextTakes;  // the drag goes on over the next target and drops there
    };
    // Worked row: in "a target freed as the list leaves it", the pointer moves from the panel to
    // next, and the panel frees itself on dsDragLeave. The drag goes on, next hears only
    // dsDragEnter and takes the drop, and the list's end names next.
    const Case cases[] = {
        {"a list freed by its drop", false, Act::FreeSource, When::Drop, false},
        {"a label freed by its drop", true, Act::FreeSource, When::Drop, false},
        {"a list freed as it enters", false, Act::FreeSource, When::Enter, false},
        {"a label freed as it enters", true, Act::FreeSource, When::Enter, false},
        {"a target freed by its drop", false, Act::FreeTarget, When::Drop, false},
        {"a list freed as it leaves", false, Act::FreeSource, When::Leave, false},
        {"a label freed as it leaves", true, Act::FreeSource, When::Leave, false},
        {"a target freed as the list leaves it", false, Act::FreeTarget, When::Leave, true},
        {"the next target freed as the list leaves", false, Act::FreeNext, When::Leave, false},
        {"the next target freed as a label leaves", true, Act::FreeNext, When::Leave, false},
        {"the drag ended as the list leaves", false, Act::EndDrag, When::Leave, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TControl* source = list;
        // A new label for each windowless case, in automatic mode so the press begins a drag;
        // unless it frees itself, the cleanup below deletes it.
        if (c.windowless) {
            auto* label = Add<TLabel>("Label", Bounds(20, 200, 80, 20));
            label->SetAutoSize(false);
            label->SetBounds(20, 200, 80, 20);
            label->SetCaption("Windowless");
            label->SetDragMode(dmAutomatic);
            source = label;
        }
        // A case that freed the panel left it null, so it is made again. The handlers set below
        // replace those from SetUp, so target is not used in this test.
        if (!panel) panel = Add<TPanel>("Drop", Bounds(220, 20, 200, 150));
        // A fresh second panel below the first in each case, for the Leave rows to move onto.
        auto* next = Add<TPanel>("Next", Bounds(220, 190, 200, 100));
        ui.RunUntilIdle();
        // The expectations and the cleanup read these watches through Get(), because act may have
        // deleted source or next.
        const TControlWatch sourceAlive(source), nextAlive(next);
        ends = Ends{};
        source->OnEndDrag = [this](TObject*, TObject* t, int, int) {
            ++ends.count;
            ends.target = t;
        };
        auto act = [&] {
            switch (c.act) {
                case Act::FreeSource:
                    // Clearing list tells the cleanup below to make a new one and keeps the
                    // fixture from using the freed list.
                    if (source == list) list = nullptr;
                    delete source;
                    source = nullptr;
                    break;
                case Act::FreeTarget:
                    delete panel;
                    panel = nullptr;
                    break;
                case Act::FreeNext: delete next; break;
                // false: the drag ends as not dropped.
                case Act::EndDrag: source->EndDrag(false); break;
            }
        };
        int drops = 0, nextDrops = 0;
        // The panel always accepts and runs act only on the state the case names; dsDragMove calls
        // pass through.
        panel->OnDragOver = [&](TObject*, TObject*, int, int, TDragState state, bool& accept) {
            accept = true;
            if ((c.when == When::Enter && state == dsDragEnter) ||
                (c.when == When::Leave && state == dsDragLeave))
                act();
        };
        panel->OnDragDrop = [&](TObject*, TObject*, int, int) {
            ++drops;
            if (c.when == When::Drop) act();
        };
        std::vector<TDragState> nextStates;
        next->OnDragOver = [&](TObject*, TObject*, int, int, TDragState state, bool& accept) {
            nextStates.push_back(state);
            accept = true;
        };
        next->OnDragDrop = [&](TObject*, TObject*, int, int) { ++nextDrops; };
        const TPoint drop = InPanel(40, 30);
        // For Leave rows, the last move crosses onto next, so the panel is told dsDragLeave.
        // Otherwise the pointer moves 5 pixels within the panel, so the release drops there.
        const TPoint last =
            c.when == When::Leave ? next->ClientToScreen(TPoint{40, 30}) : TPoint{drop.x + 5, drop.y};
        Press(source->ClientToScreen(TPoint{5, 5}));
        MoveTo(drop);
        MoveTo(last);
        Release(last);
        // Whatever was freed, no control is left dragging or holding the capture.
        EXPECT_EQ(DragControl(), nullptr);
        EXPECT_EQ(GetCaptureControl(), nullptr);
        EXPECT_EQ(drops, c.when == When::Drop ? 1 : 0);
        EXPECT_EQ(nextDrops, c.nextTakes ? 1 : 0);
        if (c.nextTakes) {
            EXPECT_EQ(nextStates, (std::vector<TDragState>{dsDragEnter}));
        } else {
            EXPECT_TRUE(nextStates.empty()) << "nothing is asked once the drag is over or its target gone";
        }
        // A freed source takes its OnEndDrag with it, so no end is heard. Otherwise the end names
        // next only when next took the drop.
        if (c.act == Act::FreeSource) {
            EXPECT_EQ(ends.count, 0) << "a freed source hears nothing";
        } else {
            EXPECT_EQ(ends.count, 1);
            EXPECT_EQ(ends.target, c.nextTakes ? nextAlive.Get() : nullptr) << "no pointer to a freed target";
            EXPECT_FALSE(source->Dragging());
        }
        // A freed list is replaced, in automatic mode, so later cases and tests still have one.
        if (!list) {
            list = Add<TListBox>("List", Bounds(20, 20, 120, 150));
            list->SetDragMode(dmAutomatic);
        }
        // The list stays for the next case; a label source and next are deleted through what the
        // watches still hold.
        if (sourceAlive.Get() != list) delete sourceAlive.Get();
        delete nextAlive.Get();
        // Runs the queue so anything left from these deletions is handled before the next case.
        ui.RunUntilIdle();
    }
}

}  // namespace
}  // namespace tarvel
