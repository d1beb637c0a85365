// The skinned bars laid over a wrapped control's own: they show where and
// when the native bars show, mirror range, page and position, and send the
// user's scrolling back to the control.

#include <algorithm>
#include <functional>

#include "WrappedControlFixture.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/WindowScrollBars.h"
#include "platform/winsys/WindowApi.h"
#include "skin/controls/te_controls_grids.h"
#include "skin/controls/te_controls_memo.h"

namespace tarvel {
namespace {

// Fixture for the skinned bars laid over a wrapped control: it builds string grids and reads what
// the window system itself reports for the native bars, so each test can set the skinned bar's
// range, page, position, bounds and visibility against those native values.
class SubScrollTest : public testing::WrappedControlTest {
protected:
    // Each call makes a new grid at 10,10, 200 by 150, with the given scroll style and row count.
    // Running until idle before returning lets the native bars and the skinned mirror settle, so
    // callers can inspect them at once. Tests that build several grids delete each one before the
    // next.
    TTeStringGrid* Grid(int rows, TScrollStyle bars = ssBoth) {
        auto* grid = Make<TTeStringGrid>(10, 10);
        grid->SetBounds(10, 10, 200, 150);
        grid->SetScrollBars(bars);
        grid->SetRowCount(rows);
        grid->SetColCount(2);  // narrow enough for no bottom bar
        ui_.RunUntilIdle();
        return grid;
    }
    // Reads the native range, page and position of SB_VERT or SB_HORZ for the control's window;
    // the tests expect the hosted bar to match these values.
    static SCROLLINFO Native(TWinControl* c, int bar) {
        SCROLLINFO info;
        GetScrollInfo(c->Handle(), bar, info);
        return info;
    }
    // Gives the native bar's rectangle in screen coordinates, which is why the tests convert the
    // skinned bar's bounds with ClientToScreen or ScreenToClient before comparing.
    static TRect NativeRect(TWinControl* c, int32_t id) {
        SCROLLBARINFO info;
        GetScrollBarInfo(c->Handle(), id, info);
        return info.rcScrollBar;
    }
};

// Each scroll code sent to the hosted bar must move the grid and leave the hosted bar equal to the
// native one. The row count of 1000 leaves room for every code to move the grid.
TEST_F(SubScrollTest, ThePositionIsMirroredAfterEachScroll) {
    TTeStringGrid* grid = Grid(1000);
    TTeInplaceScrollBar* bar = grid->SubScrollBar()->VertBar();
    struct Case {
        TTeScrollCode code;
        int pos;  // what the hosted bar asks for
        int top;  // where the grid goes
    } cases[] = {
        {kscLineDown, 2, 2},     {kscPageDown, 999, 2 + grid->VisibleRowCount()},
        {kscBottom, 999, -1},    {kscTop, 0, 1},
        {kscPosition, 500, 500}, {kscLineUp, 0, 499},
    };
    // The cases run in order, each starting where the last left the grid: line down from row 1
    // gives 2, and a page down from 2 gives 2 plus the visible row count. Top returns to row 1,
    // not 0, and a line up from 500 gives 499.
    for (const Case& c : cases) {
        ScrollHosted(bar, c.code, c.pos);
        ui_.RunUntilIdle();
        const SCROLLINFO native = Native(grid, SB_VERT);
        // A top of -1 skips the row check, as for kscBottom, whose last top row depends on how
        // many rows fit.
        if (c.top >= 0) {
            EXPECT_EQ(grid->TopRow(), c.top) << int(c.code);
        }
        EXPECT_EQ(bar->ScrollBar()->Position(), native.nPos) << int(c.code);
        EXPECT_EQ(bar->ScrollBar()->Position(), grid->TopRow()) << int(c.code);
        EXPECT_EQ(bar->ScrollBar()->Min(), native.nMin);
        // The hosted bar's Max is one above the native nMax, while Min, page and position match
        // exactly.
        EXPECT_EQ(bar->ScrollBar()->Max(), native.nMax + 1);
        EXPECT_EQ(bar->ScrollBar()->PageSize(), int(native.nPage));
    }
    // The wheel scrolls the grid without a scroll message: the next paint mirrors it.
    ui_.Wheel(grid, -120);
    // No scroll message comes from the wheel, so only the paint run here can bring the bar up to
    // date.
    ui_.RunUntilIdle();
    EXPECT_EQ(bar->ScrollBar()->Position(), grid->TopRow());
}

// The scroll box's scroll messages pass its hook by, yet its bars follow
// the hosted bar, the wheel and resizing; its Size sets their thickness.
TEST_F(SubScrollTest, TheScrollBoxBarsFollowTheWheelAndResizing) {
    // A scroll box whose bar thickness comes from its own Size setting rather than from the native
    // bar.
    auto* box = Make<TTeScrollBox>(10, 10);
    box->SetBounds(10, 10, 150, 100);
    box->VertScrollBar()->SetSize(30);
    // A child at y 300 makes the content taller than the box's 100 pixels, so a vertical bar
    // appears; everything fits across, so no horizontal bar does.
    auto* far = new TPanel(box);
    far->SetParent(box);
    far->SetBounds(10, 300, 50, 20);
    auto* near = new TEdit(box);  // the wheel goes where the focus is
    near->SetParent(box);
    near->SetBounds(10, 10, 50, 21);
    ui_.RunUntilIdle();
    // The focused edit sits inside the box, so the wheel later scrolls the box.
    near->SetFocus();
    TTeInplaceScrollBar* vert = box->SubScrollBar()->VertBar();
    // After idle, the bar must be shown, 30 wide, at the native bar's top-left converted into the
    // bar parent's client coordinates, as tall as the native bar, and at the box's position and
    // native page.
    auto mirrored = [&](const char* when) {
        ui_.RunUntilIdle();
        const SCROLLINFO native = Native(box, SB_VERT);
        EXPECT_TRUE(vert->Visible()) << when;
        EXPECT_EQ(vert->Width(), 30) << when;
        const TRect r = NativeRect(box, OBJID_VSCROLL);
        const TPoint at = vert->Parent()->ScreenToClient(TPoint{r.left, r.top});
        EXPECT_EQ(vert->BoundsRect(), (TRect{at.x, at.y, at.x + 30, at.y + r.Height()})) << when;
        EXPECT_EQ(vert->ScrollBar()->Position(), box->VertScrollBar()->Position()) << when;
        EXPECT_EQ(vert->ScrollBar()->PageSize(), int(native.nPage)) << when;
    };
    mirrored("shown");
    EXPECT_FALSE(box->SubScrollBar()->HorzBar()->Visible());

    // One line down moves the box by 8: position 8, and the far panel goes from 300 to 292.
    ScrollHosted(vert, kscLineDown, 1);
    EXPECT_EQ(box->VertScrollBar()->Position(), 8);
    EXPECT_EQ(far->Top(), 292);
    mirrored("after a line down");
    // One wheel notch downward takes the position from 8 to 32.
    ui_.Wheel(box, -120);
    EXPECT_EQ(box->VertScrollBar()->Position(), 32);
    mirrored("after the wheel");
    box->SetHeight(200);
    mirrored("after growing");
    box->SetHeight(400);  // everything fits: no bar
    ui_.RunUntilIdle();
    EXPECT_FALSE(vert->Visible());
    box->SetHeight(100);
    mirrored("after shrinking back");
}

// Dragging the thumb must not be undone by mirroring while the drag lasts.
TEST_F(SubScrollTest, ADraggedThumbIsNotPulledBackWhileTheControlScrolls) {
    TTeStringGrid* grid = Grid(1000);
    auto* memo = Make<TTeMemo>(230, 10);
    memo->SetBounds(230, 10, 150, 150);
    memo->SetScrollBars(ssVertical);
    for (int i = 0; i < 1000; ++i) memo->Lines()->Add("line " + IntToStr(i));
    SendMessage(memo->Handle(), WM_VSCROLL, SB_TOP, 0);
    ui_.RunUntilIdle();
    struct Case {
        TWinControl* control;
        std::function<int()> top;
        bool followsWhileDragging;  // the grid without goThumbTracking waits for the release
    } cases[] = {
        {grid, [&] { return grid->TopRow(); }, false},
        {memo, [&] { return memo->TopLine(); }, true},
    };
    for (const Case& c : cases) {
        // The grid and the memo each hand back their companion; only the vertical bar is used
        // here.
        TTeInplaceScrollBar* bar =
            static_cast<TTeSubScrollBar*>(c.control == grid ? grid->SubScrollBar() : memo->SubScrollBar())
                ->VertBar();
        TTeScrollBar* hosted = bar->ScrollBar();
        ASSERT_TRUE(bar->Visible()) << c.control->ClassName();
        const int before = c.top();
        const TRect slider = hosted->GetSliderRect();
        // The grip is the slider's centre, so the press lands on the thumb and starts a drag.
        const TPoint grip{(slider.left + slider.right) / 2, (slider.top + slider.bottom) / 2};
        Down(bar, grip);
        MoveTo(bar, TPoint{grip.x, grip.y + 20});
        ui_.RunUntilIdle();
        const int dragged = hosted->Position();
        EXPECT_GT(dragged, before) << c.control->ClassName();
        // The thumb follows the mouse pixel for pixel, 20 down.
        EXPECT_EQ(hosted->GetSliderRect().top, slider.top + 20) << c.control->ClassName();
        EXPECT_EQ(c.top(), c.followsWhileDragging ? dragged : before) << c.control->ClassName();
        // Paints and erases of the control run the mirror: the thumb stays.
        c.control->Invalidate();
        // The invalidation makes the control paint and erase, which runs the mirror; the dragged
        // position must survive it.
        ui_.RunUntilIdle();
        EXPECT_EQ(hosted->Position(), dragged) << c.control->ClassName();
        // On release the grid, which waited, catches up to the dragged position, and both controls
        // end where the thumb is.
        Up(bar, TPoint{grip.x, grip.y + 20});
        EXPECT_EQ(c.top(), dragged) << c.control->ClassName();
        EXPECT_EQ(hosted->Position(), c.top()) << c.control->ClassName();
    }
}

// The rows lie on both sides of 65535, the largest 16-bit value, with a small one last to move
// back down.
TEST_F(SubScrollTest, AThumbPositionPast65535ReachesTheControlWhole) {
    TTeStringGrid* grid = Grid(100000);
    TTeInplaceScrollBar* bar = grid->SubScrollBar()->VertBar();
    for (int row : {70000, 65536, 65535, 90000, 3}) {
        ScrollHosted(bar, kscPosition, row);
        EXPECT_EQ(grid->TopRow(), row);
        EXPECT_EQ(bar->ScrollBar()->Position(), row);
    }
}

// The bar is visible only when the native bar would be, for each scroll style and change applied
// after building.
TEST_F(SubScrollTest, TheBarIsHiddenWhenTheNativeBarWouldBe) {
    struct Case {
        const char* what;
        int rows;
        TScrollStyle bars;
        std::function<void(TTeStringGrid*)> change;
        bool vertShown, horzShown;
    } cases[] = {
        {"few rows", 3, ssBoth, nullptr, false, false},
        {"many rows", 100, ssBoth, nullptr, true, false},
        {"many rows, no bars", 100, ssNone, nullptr, false, false},
        {"many rows and columns", 100, ssBoth, [](TTeStringGrid* g) { g->SetColCount(30); }, true, true},
        {"horizontal only", 100, ssHorizontal, [](TTeStringGrid* g) { g->SetColCount(30); }, false, true},
        {"rows removed again", 100, ssBoth, [](TTeStringGrid* g) { g->SetRowCount(2); }, false, false},
        {"grid hidden", 100, ssBoth, [](TTeStringGrid* g) { g->SetVisible(false); }, false, false},
        {"grid hidden and shown", 100, ssBoth,
         [](TTeStringGrid* g) {
             g->SetVisible(false);
             g->SetVisible(true);
         },
         true, false},
    };
    for (const Case& c : cases) {
        TTeStringGrid* grid = Grid(c.rows, c.bars);
        // Two columns fit across, so only the cases that set 30 columns give a horizontal bar.
        if (c.change) c.change(grid);
        ui_.RunUntilIdle();
        TTeInplaceScrollBar* vert = grid->SubScrollBar()->VertBar();
        TTeInplaceScrollBar* horz = grid->SubScrollBar()->HorzBar();
        EXPECT_EQ(vert->Visible(), c.vertShown) << c.what;
        EXPECT_EQ(horz->Visible(), c.horzShown) << c.what;
        // A shown bar lies exactly over the native one.
        for (auto [bar, id] : {std::pair{vert, OBJID_VSCROLL}, std::pair{horz, OBJID_HSCROLL}}) {
            if (!bar->Visible()) continue;
            const TPoint origin = bar->ClientToScreen(TPoint{0, 0});
            EXPECT_EQ((TRect{origin.x, origin.y, origin.x + bar->Width(), origin.y + bar->Height()}),
                      NativeRect(grid, id))
                << c.what;
        }
        // Deleting the grid keeps the next case's grid, built at the same place, from sharing the
        // form with it.
        delete grid;
    }
}

// A native bar longer than 4000 pixels gives a skinned bar of 1 by 1; 4000 itself is kept.
TEST_F(SubScrollTest, ABarLongerThan4000PixelsCollapsesToOnePixel) {
    struct Case {
        int barLength;
        int expectedHeight;
    } cases[] = {{4000, 4000}, {4001, 1}, {3999, 3999}};
    for (const Case& c : cases) {
        TTeStringGrid* grid = Grid(100000, ssVertical);
        // Grow the grid until its native bar has the length asked for.
        const int extra = grid->Height() - NativeRect(grid, OBJID_VSCROLL).Height();
        grid->SetHeight(c.barLength + extra);
        ui_.RunUntilIdle();
        ASSERT_EQ(NativeRect(grid, OBJID_VSCROLL).Height(), c.barLength);
        TTeInplaceScrollBar* bar = grid->SubScrollBar()->VertBar();
        // The mirror is run directly so the check does not depend on when it runs on its own.
        bar->ScrollBarUpdate();
        EXPECT_EQ(bar->Height(), c.expectedHeight) << c.barLength;
        EXPECT_EQ(bar->Width(), c.expectedHeight == 1 ? 1 : NativeRect(grid, OBJID_VSCROLL).Width());
        delete grid;
    }
}

// Bounds and alignment set by hand are overridden: the bar keeps the place the mirror gave it.
TEST_F(SubScrollTest, NothingButTheMirrorPlacesTheBar) {
    TTeStringGrid* grid = Grid(100);
    TTeInplaceScrollBar* bar = grid->SubScrollBar()->VertBar();
    const TRect placed = bar->BoundsRect();
    bar->SetBounds(0, 0, 5, 5);
    bar->SetAlign(alClient);
    EXPECT_EQ(bar->BoundsRect(), placed);
}

TEST_F(SubScrollTest, TheBarsStayAboveTheControlWhenItsZOrderChanges) {
    TTeStringGrid* grid = Grid(100, ssBoth);
    grid->SetColCount(30);
    ui_.RunUntilIdle();
    // The test counts a window as above another when it comes earlier in the form's child window
    // list.
    auto above = [&](TWinControl* bar) {
        const std::vector<HWND> order = GetChildWindows(Form()->Handle());
        return std::find(order.begin(), order.end(), bar->Handle()) <
               std::find(order.begin(), order.end(), grid->Handle());
    };
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"brought to front", [&] { grid->BringToFront(); }},
        {"moved without z-order", [&] { grid->SetBounds(12, 12, 200, 150); }},
        {"front by the window system",
         [&] { SetWindowPos(grid->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
    };
    // Each change to the grid's place or z-order, by the control or by the window system, must
    // leave both bars above it.
    for (const Case& c : cases) {
        c.act();
        ui_.RunUntilIdle();
        EXPECT_TRUE(above(grid->SubScrollBar()->VertBar())) << c.what;
        EXPECT_TRUE(above(grid->SubScrollBar()->HorzBar())) << c.what;
    }
}

TEST_F(SubScrollTest, ADetachedCompanionTakesItsBarsOffAndStopsListening) {
    TTeStringGrid* grid = Grid(100);
    TTeSubScrollBar* sub = grid->SubScrollBar();
    TTeInplaceScrollBar* bar = sub->VertBar();
    const int before = bar->ScrollBar()->Position();
    // Detaching the companion takes both bars off their parent and makes it inactive.
    sub->SetControl(nullptr);
    EXPECT_EQ(sub->VertBar()->Parent(), nullptr);
    EXPECT_EQ(sub->HorzBar()->Parent(), nullptr);
    EXPECT_TRUE(sub->Inactive());
    // The grid scrolls, but the detached bar no longer follows it.
    grid->SetTopRow(40);
    ui_.RunUntilIdle();
    EXPECT_EQ(bar->ScrollBar()->Position(), before);
    // The grid frees the companion and the companion its bars (the leak
    // checker watches); the form goes on working.
    delete grid;
    ui_.RunUntilIdle();
    // A new grid after the delete still gets a working, visible bar.
    TTeStringGrid* other = Grid(100);
    EXPECT_TRUE(other->SubScrollBar()->VertBar()->Visible());
}

// Each mirror puts the bar on top of its siblings: a window made later over
// the control does not cover the control's bar.
TEST_F(SubScrollTest, TheMirrorPutsTheBarAboveEverySibling) {
    TTeStringGrid* grid = Grid(100);
    TTeInplaceScrollBar* bar = grid->SubScrollBar()->VertBar();
    ASSERT_TRUE(bar->Visible());
    // The cover overlaps the grid's right side, where the vertical bar lies, and starts above the
    // grid because it was made later.
    auto* cover = new TPanel(Form());
    cover->SetParent(Form());
    cover->SetBounds(150, 0, 100, 200);
    ui_.RunUntilIdle();
    auto before = [&](TWinControl* a, TWinControl* b) {
        const std::vector<HWND> order = GetChildWindows(Form()->Handle());
        return std::find(order.begin(), order.end(), a->Handle()) <
               std::find(order.begin(), order.end(), b->Handle());
    };
    ASSERT_TRUE(before(cover, grid)) << "the later window starts above the control";
    // One mirror run puts the bar above both the cover and the grid.
    bar->ScrollBarUpdate();
    EXPECT_TRUE(before(bar, cover));
    EXPECT_TRUE(before(bar, grid));
}

}  // namespace
}  // namespace tarvel
