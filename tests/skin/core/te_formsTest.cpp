// The skinned control bases: border geometry, bevels, the three buffering
// modes, the background protocol and painters, the drawn scroll bars of a
// windowed control and the window scroll calls they answer.

#include <gtest/gtest.h>

#include <vector>

#include "SkinControlFixture.h"
#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/ExtCtrls_Notebook.h"
#include "skin/core/te_const.h"
#include "skin/core/te_controls_scrollbar.h"
#include "skin/core/te_forms_link.h"
#include "skin/core/te_utils_draw.h"
#include "skin/core/te_utils_system.h"

namespace tarvel {
namespace {

using testing::Rgb;
using testing::SkinControlTest;
using testing::TFixedLink;
using testing::TStyledDraw;
using testing::TStylesInForce;

// A face with enough in it to tell pixels apart: a gradient, a frame, text.
class TTestFace : public TTeControl {
    // Registers the class with its base so the framework's class machinery, such as ClassName in
    // failure messages, knows it.
    TARVEL_CLASS(TTestFace, TTeControl)

public:
    explicit TTestFace(TComponent* owner) : TTeControl(owner) {}
    // Counts BorderChanged calls; the bevel test expects four after four value-changing setter
    // calls, SetBevelKind included, and none after setters given values the control already has.
    int BorderChanges = 0;
    // Counts PaintBuffer calls, so the erase and InvalidateNow tests can tell whether the face was
    // painted at all.
    int PaintsOfBuffer = 0;
    // Each WM_HSCROLL or WM_VSCROLL the control receives, as message and WPARAM in arrival order;
    // one key press on a bar is expected to add a single entry.
    std::vector<std::pair<UINT, WPARAM>> Scrolls;

    void BorderChanged() override { ++BorderChanges; }
    // Paints a gradient, a small red frame and centred yellow text inside the border rectangle, so
    // a buffering mode that drops or shifts pixels, or a buffer showing stale content, changes the
    // compared pictures.
    void PaintBuffer() override {
        ++PaintsOfBuffer;
        // GetBorderRect is the area left inside border and bevels, so the face paints over neither
        // of them.
        const TRect r = GetBorderRect();
        FillGradientRect(*Canvas(), r, clNavy, clAqua, false);
        DrawRect(*Canvas(), TRect{r.left + 3, r.top + 3, r.left + 30, r.top + 20}, clRed);
        Canvas()->Font()->Assign(PaintFont());
        Canvas()->Font()->SetColor(clYellow);
        TRect t = r;
        DrawText(*Canvas(), u"Face", t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

protected:
    // Both scroll messages go to the one handler through the class's message table; the WPARAM
    // carries the scroll code.
    static void DeclareMessages(TMessageTable& t) {
        t.Add<&TTestFace::Scroll>(WM_HSCROLL);
        t.Add<&TTestFace::Scroll>(WM_VSCROLL);
    }
    void Scroll(TMessage& m) { Scrolls.emplace_back(m.Msg, m.WParam); }
};

// A windowless child that paints itself green, and counts its paints.
class TGreenChild : public TTeGraphicControl {
    TARVEL_CLASS(TGreenChild, TTeGraphicControl)

public:
    // Lime is the colour the tests look for wherever this child shows; the base PaintBuffer is
    // what puts it on screen.
    explicit TGreenChild(TComponent* owner) : TTeGraphicControl(owner) { SetColor(clLime); }
    int Paints = 0;
    // Counts before delegating, so a paint suppressed by locking or disabled drawing is told apart
    // from one that ran.
    void PaintBuffer() override {
        ++Paints;
        TTeGraphicControl::PaintBuffer();
    }
};

class TeControlTest : public SkinControlTest {
protected:
    // Each face is owned by and placed on the form, with bounds in the form's client coordinates.
    TTestFace* MakeFace(const TRect& bounds) {
        auto* c = new TTestFace(Form());
        c->SetParent(Form());
        c->SetBoundsRect(bounds);
        return c;
    }
};

// A control with no owner and no parent keeps its constructor defaults: 100x30, no bevel, so the
// border rectangle is the whole control; only the windowed base claims csOpaque.
TEST_F(TeControlTest, ANewControlIsAHundredByThirtyButtonFaceWithNoBorder) {
    TTeControl c(nullptr);
    EXPECT_EQ(c.Width(), 100);
    EXPECT_EQ(c.Height(), 30);
    EXPECT_EQ(c.Color(), clBtnFace);
    EXPECT_EQ(c.BevelWidth(), 0);
    EXPECT_EQ(c.GetBorderRect(), (TRect{0, 0, 100, 30}));
    EXPECT_EQ(c.Performance(), qvpNoBuffer);
    EXPECT_TRUE(c.ControlStyle.Contains(csOpaque));
    TTeGraphicControl g(nullptr);
    EXPECT_FALSE(g.ControlStyle.Contains(csOpaque));
    EXPECT_EQ(g.Color(), clBtnFace);
}

// Each side loses BorderWidth plus BevelWidth for every cut that is not kbvNone, and only on the
// sides listed; first row: 2 + 1 + 1 = 4 on all sides gives {4, 4, 116, 56}; fourth row: the space
// cut counts, so top and bottom lose 1 + 2 = 3 while left and right lose only the border.
TEST_F(TeControlTest, BorderRectangleComesFromBorderWidthBevelWidthAndTheSidesWithBevels) {
    const TTeBevelSides all{kbsLeft, kbsTop, kbsRight, kbsBottom};
    const struct {
        int border, bevelWidth;
        TTeBevelCut outer, inner;
        TTeBevelSides sides;
        TRect expected;
    } cases[] = {
        {2, 1, kbvLowered, kbvLowered, all, {4, 4, 116, 56}},
        {0, 3, kbvNone, kbvRaised, {kbsLeft}, {3, 0, 120, 60}},
        {0, 3, kbvNone, kbvNone, all, {0, 0, 120, 60}},
        {1, 2, kbvSpace, kbvNone, {kbsTop, kbsBottom}, {1, 3, 119, 57}},
        {0, 2, kbvBorder, kbvFlatBorder, {kbsRight}, {0, 0, 116, 60}},
        {3, 0, kbvLowered, kbvLowered, all, {3, 3, 117, 57}},
    };
    // A fresh 120x60 control per row keeps settings from carrying over; with no scroll bars the
    // client rectangle equals the border rectangle.
    for (const auto& k : cases) {
        TTeControl c(nullptr);
        c.SetBounds(0, 0, 120, 60);
        c.SetBorderWidth(k.border);
        c.SetBevelWidth(k.bevelWidth);
        c.SetBevelOuter(k.outer);
        c.SetBevelInner(k.inner);
        c.SetBevelSides(k.sides);
        EXPECT_EQ(c.GetBorderRect(), k.expected) << k.border << " " << k.bevelWidth << " " << int(k.outer);
        EXPECT_EQ(c.GetClientRect(), k.expected);
    }
}

TEST_F(TeControlTest, BevelKindsSetBothCutsAndACutResetsTheKind) {
    const struct {
        TTeBevelKind kind;
        TTeBevelCut cut;
    } kinds[] = {{kbkSingle, kbvLowered},
                 {kbkTile, kbvLowered},
                 {kbkSoft, kbvLowered},
                 {kbkBorder, kbvBorder},
                 {kbkFlat, kbvFlatBorder}};
    for (const auto& k : kinds) {
        TTestFace c(nullptr);
        c.SetBevelInner(kbvRaised);
        c.SetBevelOuter(kbvRaised);
        c.SetBevelKind(k.kind);
        EXPECT_EQ(c.BevelInner(), k.cut);
        EXPECT_EQ(c.BevelOuter(), k.cut);
        EXPECT_EQ(c.BevelKind(), k.kind);
        c.SetBevelInner(kbvSpace);
        EXPECT_EQ(c.BevelKind(), kbkNone);
        // Four changes per round: inner cut, outer cut, the kind (which sets both cuts yet reports
        // once) and the kbvSpace cut that drops the kind back to kbkNone.
        EXPECT_EQ(c.BorderChanges, 4);
    }
    TTestFace c(nullptr);
    // Each of these three setters gets the value already in place, so BorderChanged must not run.
    c.SetBevelKind(kbkNone);  // equal: nothing
    c.SetBorderWidth(0);
    c.SetBevelWidth(0);
    EXPECT_EQ(c.BorderChanges, 0);
}

// Outer raised, inner lowered, each one pixel, then one border line in Color.
TEST_F(TeControlTest, BevelsAndBorderPaintTheirColoursFromTheTables) {
    TTestFace* c = MakeFace({10, 10, 110, 50});
    c->SetBevelWidth(1);
    c->SetBevelOuter(kbvRaised);
    c->SetBevelInner(kbvLowered);
    c->SetBorderWidth(1);
    c->SetColor(clFuchsia);
    // One pixel for each bevel and one for the border: 100x40 becomes {3, 3, 97, 37}.
    EXPECT_EQ(c->GetBorderRect(), (TRect{3, 3, 97, 37}));
    c->Invalidate();
    Ui().RunUntilIdle();
    // Ring 0 is the raised outer bevel, ring 1 the lowered inner one and ring 2 the border in
    // Color; right and bottom rings sit at 99/98/97 and 39/38/37, coordinates being relative to
    // the control.
    const struct {
        int x, y;
        TColor color;
    } probes[] = {
        {0, 20, clBtnHighlight}, {50, 0, clBtnHighlight}, {99, 20, cl3DDkShadow}, {50, 39, cl3DDkShadow},
        {1, 20, cl3DDkShadow},   {50, 1, cl3DDkShadow},   {98, 20, clBtnFace},    {50, 38, clBtnFace},
        {2, 20, clFuchsia},      {50, 2, clFuchsia},      {97, 20, clFuchsia},    {50, 37, clFuchsia},
    };
    for (const auto& p : probes) EXPECT_EQ(ShownAt(c, p.x, p.y), Rgb(p.color)) << p.x << "," << p.y;
    EXPECT_NE(ShownAt(c, 5, 20), Rgb(clFuchsia));  // the face starts inside
}

// Straight, through the shared buffer and through a buffer of its own: the
// same picture, border, face, windowless children and scroll bars included.
// The own buffer is an alpha bitmap on the 32-bit screen found at start-up,
// a plain bitmap on a screen of another depth.
TEST_F(TeControlTest, TheThreeBufferingModesShowIdenticalPixels) {
    // The loop below switches CPixelFormat to pfCustom to take the plain-bitmap path, so it must
    // start from the 32-bit format found at start-up.
    ASSERT_EQ(CPixelFormat, pf32bit) << "the screen's format is found at start-up";
    TTestFace* c = MakeFace({20, 20, 220, 140});
    c->SetBevelKind(kbkSoft);
    c->SetBevelWidth(2);
    c->SetBorderWidth(1);
    c->SetScrollBars(ssBoth);
    auto* child = new TGreenChild(Form());
    child->SetParent(c);
    child->SetBounds(40, 30, 30, 20);
    c->VertScrollBar()->SetPosition(40);

    // Every screen format runs all three modes on the same control; shown[0], the unbuffered
    // picture, is the reference for the two buffered ones.
    for (TPixelFormat screen : {pf32bit, pfCustom}) {
        CPixelFormat = screen;
        std::vector<std::vector<uint32_t>> shown;
        for (TTePerformance p : {qvpNoBuffer, qvpSharedBuffer, qvpDoubleBuffer}) {
            c->SetPerformance(p);
            c->Invalidate();
            shown.push_back(Shown(c));
        }
        EXPECT_EQ(shown[0], shown[1]) << "shared buffer, format " << screen;
        EXPECT_EQ(shown[0], shown[2]) << "own buffer, format " << screen;
        // The lime child at (40, 30) must survive every mode, so windowless children are painted
        // into the buffer too.
        EXPECT_EQ(ShownAt(c, 45, 35), Rgb(clLime));
    }
    // Restores the start-up format so later tests see the real screen depth.
    CPixelFormat = pf32bit;
    ASSERT_NE(SharedBuffer, nullptr);
    // The shared buffer, allocated by the paints above, is the screen size plus 500 pixels each
    // way.
    EXPECT_EQ(SharedBuffer->Width(), GetSystemMetrics(SM_CXSCREEN) + 500);
    EXPECT_EQ(SharedBuffer->Height(), GetSystemMetrics(SM_CYSCREEN) + 500);
}

// A face that leaves most of its buffer as it found it.
class TBareFace : public TTeControl {
    TARVEL_CLASS(TBareFace, TTeControl)

public:
    explicit TBareFace(TComponent* owner) : TTeControl(owner) {}
    // Only a 10x6 red rectangle is drawn, so every other pixel shows what the buffer held before
    // the paint.
    void PaintBuffer() override { DrawRect(*Canvas(), TRect{2, 2, 12, 8}, clRed); }
};

// A new own buffer shows white on a non-32-bit screen and black on a 32-bit one; after a larger
// control has painted in between, the small one must show exactly its first picture, so no stale
// pixels survive reuse.
TEST_F(TeControlTest, DoubleBuffersAreReusedAndStartAsNewOnes) {
    const TPixelFormat screen = CPixelFormat;
    const struct {
        TPixelFormat format;
        uint32_t fresh;  // what a new buffer shows
    } cases[] = {{pfCustom, 0xFFFFFF}, {pf32bit, 0x000000}};
    for (const auto& c : cases) {
        CPixelFormat = c.format;
        auto* bare = new TBareFace(Form());
        bare->SetParent(Form());
        bare->SetBounds(10, 10, 60, 40);
        bare->SetPerformance(qvpDoubleBuffer);
        const std::vector<uint32_t> first = Shown(bare);
        EXPECT_EQ(ShownAt(bare, 30, 30), c.fresh) << c.format;
        EXPECT_EQ(ShownAt(bare, 2, 2), Rgb(clRed)) << c.format;

        // A larger control paints all over the buffer in between.
        TTestFace* big = MakeFace({80, 10, 380, 250});
        big->SetPerformance(qvpDoubleBuffer);
        Ui().RunUntilIdle();
        bare->Invalidate();
        EXPECT_EQ(Shown(bare), first) << c.format;
        delete big;
        delete bare;
    }
    CPixelFormat = screen;
}

// A face that fails half-way: the error reaches the application's box, and
// the canvas and the shared buffer come back whole for the next paint.
class TFailingFace : public TTestFace {
    TARVEL_CLASS(TFailingFace, TTestFace)

public:
    explicit TFailingFace(TComponent* owner) : TTestFace(owner) {}
    bool Fail = true;
    // Paints the whole face first, so the throw happens while the canvas is still attached to the
    // buffer with its clip narrowed.
    void PaintBuffer() override {
        TTestFace::PaintBuffer();
        if (Fail) throw Exception("face failed");
    }
};

TEST_F(TeControlTest, AFailedPaintLeavesCanvasAndSharedBufferAsTheyWere) {
    auto* failing = new TFailingFace(Form());
    failing->SetParent(Form());
    failing->SetBounds(10, 10, 120, 60);
    failing->SetScrollBars(ssBoth);  // its paint narrows the clip to its client
    failing->SetPerformance(qvpSharedBuffer);
    Ui().RunUntilIdle();
    // The exception ends in the application's message box with a full stop appended to its text.
    ASSERT_FALSE(Ui().Boxes().empty());
    EXPECT_EQ(Ui().Boxes().back().text, "face failed.");
    EXPECT_FALSE(failing->Canvas()->HandleAllocated()) << "the canvas left the buffer's DC";

    // A second control painted directly and then through the shared buffer must match, which fails
    // if the failed paint left the buffer clipped or altered.
    TTestFace* good = MakeFace({150, 10, 350, 130});
    good->SetPerformance(qvpNoBuffer);
    const std::vector<uint32_t> direct = Shown(good);
    good->SetPerformance(qvpSharedBuffer);
    good->Invalidate();
    EXPECT_EQ(Shown(good), direct);
    // Lets the failing face paint normally again before the form is torn down.
    failing->Fail = false;
    failing->Invalidate();
    Ui().RunUntilIdle();
}

TEST_F(TeControlTest, WithBothBarsTheClientLosesBothThicknessesAndTheCornerIsPainted) {
    TTestFace* c = MakeFace({10, 10, 210, 110});
    c->SetBorderWidth(2);
    c->SetColor(clFuchsia);
    c->SetScrollBars(ssBoth);
    ASSERT_NE(c->HorzScrollBar(), nullptr);
    ASSERT_NE(c->VertScrollBar(), nullptr);
    // SM_CYVTHUMB is the thickness of both drawn bars.
    const int t = GetSystemMetrics(SM_CYVTHUMB);
    // Border 2 leaves {2, 2, 198, 98} of 200x100; the vertical bar takes t columns on the right,
    // the horizontal one t rows at the bottom.
    EXPECT_EQ(c->GetClientRect(), (TRect{2, 2, 198 - t, 98 - t}));
    EXPECT_EQ(c->HorzScrollBar()->BoundsRect(), (TRect{2, 98 - t, 198 - t, 98}));
    EXPECT_EQ(c->VertScrollBar()->BoundsRect(), (TRect{198 - t, 2, 198, 98 - t}));
    EXPECT_EQ(c->HorzScrollBar()->Orientation(), ksoHorizontal);
    EXPECT_EQ(c->VertScrollBar()->Orientation(), ksoVertical);
    c->Invalidate();
    Ui().RunUntilIdle();
    // The t-by-t square where the bars meet holds no bar and is filled with Color.
    EXPECT_EQ(ShownAt(c, 198 - t, 98 - t), Rgb(clFuchsia)) << "the square where the bars meet";
    EXPECT_EQ(ShownAt(c, 197, 97), Rgb(clFuchsia));

    // Resizing to 150x80 lays the bars out again: the inner area is {2, 2, 148, 78}.
    c->SetBounds(10, 10, 150, 80);
    EXPECT_EQ(c->VertScrollBar()->BoundsRect(), (TRect{148 - t, 2, 148, 78 - t}));
    // Dropping the horizontal bar frees it and gives its rows back to the client.
    c->SetScrollBars(ssVertical);
    EXPECT_EQ(c->HorzScrollBar(), nullptr);
    EXPECT_EQ(c->GetClientRect(), (TRect{2, 2, 148 - t, 78}));
}

// With visual styles in force the frame is the system's edit box over the
// whole control, in the state of the control: disabled before focused
// before hot; the square between two bars is the edit box's part in state 0.
TEST_F(TeControlTest, VisualStyleFrameFollowsTheControlsState) {
    // Keeps visual styles in force for this test; Draws() records each styled part drawn.
    const TStylesInForce styles;
    TTestFace* c = MakeFace({10, 10, 110, 60});
    c->SetBorderWidth(2);
    const TRect whole{0, 0, 100, 50};
    const struct {
        const char* what;
        UINT message;
        bool enabled;
        int state;
    } steps[] = {{"normal", 0, true, 1},    {"hot", CM_MOUSEENTER, true, 2}, {"focused", CM_ENTER, true, 3},
                 {"disabled", 0, false, 4}, {"enabled", 0, true, 3},         {"left", CM_EXIT, true, 2}};
    // Expected states: 1 normal, 2 hot, 3 focused, 4 disabled; after re-enabling, focus still wins
    // over hover, and after CM_EXIT only hover is left.
    for (const auto& step : steps) {
        // A zero message means this step only changes Enabled.
        if (step.message) c->Perform(step.message, 0, 0);
        c->SetEnabled(step.enabled);
        TStylesInForce::Draws().clear();
        c->Repaint();
        EXPECT_EQ(TStylesInForce::Draws(), (std::vector<TStyledDraw>{{u"Edit", 1, step.state, whole}}))
            << step.what;
    }

    c->SetScrollBars(ssBoth);
    TStylesInForce::Draws().clear();
    c->Repaint();
    ASSERT_FALSE(TStylesInForce::Draws().empty());
    // The drawn bars are 20 pixels thick here: inside border 2 the area is {2, 2, 98, 48}, so the
    // corner square is {78, 28, 98, 48}.
    EXPECT_EQ(TStylesInForce::Draws().front(), (TStyledDraw{u"Edit", 1, 0, TRect{78, 28, 98, 48}}));

    // Without the themed border neither the frame nor the corner square is drawn with the Edit
    // class.
    c->SetThemedBorder(false);
    TStylesInForce::Draws().clear();
    c->Repaint();
    for (const TStyledDraw& d : TStylesInForce::Draws()) EXPECT_NE(d.cls, u"Edit");
}

TEST_F(TeControlTest, WindowScrollCallsAreAnsweredByTheDrawnBars) {
    TTestFace* c = MakeFace({10, 10, 210, 110});
    SCROLLINFO info;
    // With no bars every query reports nothing: false, position 0, and a range of 0 to 0 that
    // overwrites the 7s.
    EXPECT_FALSE(c->GetScrollInfo(SB_VERT, info));
    EXPECT_EQ(c->GetScrollPos(SB_HORZ), 0);
    int mn = 7, mx = 7;
    c->GetScrollRange(SB_VERT, mn, mx);
    EXPECT_EQ(mn, 0);
    EXPECT_EQ(mx, 0);
    c->SetScrollPos(SB_VERT, 5, true);  // no bar: nothing

    c->SetScrollBars(ssVertical);
    SCROLLINFO set;
    set.fMask = SIF_POS;  // the mask is not looked at
    set.nMin = 10;
    set.nMax = 60;
    set.nPage = 5;
    set.nPos = 30;
    c->SetScrollInfo(SB_VERT, set, false);
    ASSERT_TRUE(c->GetScrollInfo(SB_VERT, info));
    EXPECT_EQ(info.nMin, 10);
    EXPECT_EQ(info.nMax, 60);
    EXPECT_EQ(info.nPage, 5u);
    EXPECT_EQ(info.nPos, 30);
    // Narrowing the range to 0..20 pulls the earlier position 30 down to 20.
    c->SetScrollRange(SB_VERT, 0, 20, true);
    EXPECT_EQ(c->GetScrollPos(SB_VERT), 20);
    c->SetScrollPos(SB_VERT, 3, false);
    EXPECT_EQ(c->VertScrollBar()->Position(), 3);

    // The bar's scroll reaches the control as WM_VSCROLL with the code.
    WORD key = VK_END;
    // VK_END on the vertical bar scrolls to its end, which reaches the control as exactly one
    // WM_VSCROLL carrying kscBottom.
    c->VertScrollBar()->ImitateKeyDown(key, {});
    ASSERT_EQ(c->Scrolls.size(), 1u);
    EXPECT_EQ(c->Scrolls[0], std::make_pair(WM_VSCROLL, WPARAM{kscBottom}));
}

TEST_F(TeControlTest, EraseBackgroundNeverErasesAndPaintsOnlyWhenAskedWithANonZeroLParam) {
    TTestFace* c = MakeFace({10, 10, 110, 50});
    c->SetColor(clFuchsia);
    c->SetBorderWidth(2);
    TBitmap target;
    target.SetSize(100, 40);
    HDC dc = target.Canvas()->Handle();
    // White everywhere, so any pixel the control paints is told apart.
    FillRect(dc, 0, 0, 100, 40, clWhite);
    const int before = c->PaintsOfBuffer;

    // lParam 0: the message reports handled but leaves the DC untouched and the face unpainted.
    EXPECT_EQ(c->Perform(WM_ERASEBKGND, static_cast<WPARAM>(dc.Value()), 0), 1);
    EXPECT_EQ(c->PaintsOfBuffer, before);
    EXPECT_EQ(GetPixel(dc, 0, 0), ColorToColorRef(clWhite));

    // Any non-zero lParam paints border and face into the caller's DC at the control's origin.
    EXPECT_EQ(c->Perform(WM_ERASEBKGND, static_cast<WPARAM>(dc.Value()), 1), 1);
    EXPECT_EQ(c->PaintsOfBuffer, before + 1);
    EXPECT_EQ(GetPixel(dc, 0, 0), ColorToColorRef(clFuchsia));  // the border
    EXPECT_NE(GetPixel(dc, 50, 20), ColorToColorRef(clWhite));  // the face
    TRect clip;
    GetClipBox(dc, &clip);
    EXPECT_EQ(clip, (TRect{0, 0, 100, 40})) << "the caller's DC keeps its clip";
}

// What lies behind a transparent child of a TTeControl: the parent paints
// itself into the child's background, windowless and windowed children alike.
TEST_F(TeControlTest, BackgroundPainterLetsTheTeControlParentPaintBehindItsChildren) {
    // The parent is painted into a spare bitmap first; each child's background must then equal the
    // parent's pixels at that child's offset.
    TTestFace* parent = MakeFace({10, 10, 210, 110});
    parent->SetBorderWidth(3);
    parent->SetColor(clFuchsia);
    auto* windowless = new TGreenChild(Form());
    windowless->SetParent(parent);
    windowless->SetBounds(0, 0, 40, 20);
    auto* windowed = new TTestFace(Form());
    windowed->SetParent(parent);
    windowed->SetBounds(60, 50, 40, 20);
    Ui().RunUntilIdle();

    // The parent's own look at (60, 50): painted into a spare bitmap.
    TBitmap whole;
    whole.SetSize(200, 100);
    parent->Perform(WM_ERASEBKGND, static_cast<WPARAM>(whole.Canvas()->Handle().Value()), 1);

    // Both a windowless and a windowed child are checked, sampled on a 3-pixel grid.
    for (TControl* child : std::initializer_list<TControl*>{windowless, windowed}) {
        TBitmap back;
        back.SetSize(40, 20);
        FillRect(back.Canvas()->Handle(), 0, 0, 40, 20, clWhite);
        const int paints = windowless->Paints;
        DrawControlBackground(child, *back.Canvas());
        EXPECT_EQ(windowless->Paints, paints)
            << "the windowless child is locked while its background is painted";
        for (int y = 0; y < 20; y += 3)
            for (int x = 0; x < 40; x += 3)
                ASSERT_EQ(back.Canvas()->Pixels(x, y),
                          whole.Canvas()->Pixels(child->Left() + x, child->Top() + y))
                    << child->ClassName() << " at " << x << "," << y;
    }
    // The windowless child's drawing lock is lifted again once its background is painted.
    EXPECT_FALSE(windowless->DrawingDisabled());
}

// A child on a notebook page shows the notebook's colour behind it; a page
// outside a notebook gives no colour of its own.
TEST_F(TeControlTest, BackgroundPainterFillsANotebookPagesChildWithTheNotebooksColour) {
    // The notebook is aqua and its first page yellow; the child on the page must get the
    // notebook's aqua, the child on a loose page keeps the white it was filled with.
    auto* notebook = new TNotebook(Form());
    notebook->SetParent(Form());
    notebook->SetBounds(10, 10, 200, 100);
    notebook->SetColor(clAqua);
    notebook->Page(0)->SetColor(clYellow);
    auto* loosePage = new TPage(Form());
    loosePage->SetParent(Form());
    loosePage->SetBounds(220, 10, 100, 100);
    loosePage->SetVisible(true);
    struct Case {
        TWinControl* parent;
        TColor expected;
    } cases[] = {{notebook->Page(0), clAqua}, {loosePage, clWhite}};
    for (const Case& c : cases) {
        auto* child = new TGreenChild(Form());
        child->SetParent(c.parent);
        child->SetBounds(30, 20, 40, 20);
        Ui().RunUntilIdle();
        TBitmap back;
        back.SetSize(40, 20);
        FillRect(back.Canvas()->Handle(), 0, 0, 40, 20, clWhite);
        DrawControlBackground(child, *back.Canvas());
        // Two corners and the centre stand for the whole 40x20 background.
        for (const TPoint p : {TPoint{0, 0}, TPoint{39, 19}, TPoint{20, 10}})
            EXPECT_EQ(back.Canvas()->Pixels(p.x, p.y), c.expected)
                << c.parent->ClassName() << " " << p.x << "," << p.y;
    }
}

TEST_F(TeControlTest, AGraphicControlPaintsNothingWhileDrawingIsDisabled) {
    auto* g = new TGreenChild(Form());
    g->SetParent(Form());
    g->SetBounds(10, 10, 30, 30);
    Ui().RunUntilIdle();
    const int paints = g->Paints;
    // WPARAM 1 turns drawing off: an invalidation then runs no PaintBuffer.
    g->Perform(WM_DISABLEDRAWING, 1, 0);
    g->Invalidate();
    Ui().RunUntilIdle();
    EXPECT_EQ(g->Paints, paints);
    // WPARAM 0 turns it back on, and the next invalidation paints exactly once.
    g->Perform(WM_DISABLEDRAWING, 0, 0);
    g->Invalidate();
    Ui().RunUntilIdle();
    EXPECT_EQ(g->Paints, paints + 1);
    EXPECT_EQ(ShownAt(g, 5, 5), Rgb(clLime));
}

TEST_F(TeControlTest, InvalidateNowPaintsBeforeTheLoopRunsAgain) {
    TTestFace* c = MakeFace({10, 10, 110, 50});
    Ui().RunUntilIdle();
    const int paints = c->PaintsOfBuffer;
    // Paints synchronously: the count rises before the loop runs, and no WM_PAINT is left in the
    // queue.
    c->InvalidateNow();
    EXPECT_EQ(c->PaintsOfBuffer, paints + 1);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// A quit met while painting at once is put back for the loop that owns it.
TEST_F(TeControlTest, InvalidateNowKeepsAQuitMessageForTheLoop) {
    TTestFace* c = MakeFace({10, 10, 110, 50});
    Ui().RunUntilIdle();
    // The quit is queued before the immediate paint pumps messages; afterwards WM_QUIT with exit
    // code 3 must still be waiting.
    PostQuitMessage(3);
    c->InvalidateNow();
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    // Lets the loop settle after the quit has been taken out of the queue.
    Ui().RunUntilIdle();
}

TEST_F(TeControlTest, HoverAndFocusFlagsFollowTheirMessages) {
    TTestFace* c = MakeFace({10, 10, 110, 50});
    int enters = 0, leaves = 0;
    c->OnMouseEnter = [&](TObject*) { ++enters; };
    c->OnMouseLeave = [&](TObject*) { ++leaves; };
    c->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(c->IsHot());
    EXPECT_EQ(enters, 1);
    c->Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(c->IsHot());
    EXPECT_EQ(leaves, 1);
    c->Perform(CM_ENTER);
    EXPECT_TRUE(c->IsFocused());
    c->Perform(CM_EXIT);
    EXPECT_FALSE(c->IsFocused());
    c->Perform(CM_ENTER);
    // Hiding a focused control clears its focus flag without a CM_EXIT.
    c->SetVisible(false);
    EXPECT_FALSE(c->IsFocused());
}

// A theme whose named object has bounds of its own.
class TBoundsTheme : public TteTheme {
    TARVEL_CLASS(TBoundsTheme, TteTheme)

public:
    TRect Bounds = NullRect;
    // Only the object named "panel" has bounds; every other name answers NullRect.
    TRect GetBounds(const String& name) override { return name == "panel" ? Bounds : NullRect; }
};

// Rows as seen from the control at {12, 40, 62, 60}: a left of 10000 keeps 12 and takes width 80,
// giving right 92; in the last row a negative left keeps 12 while right 60, top 8 and bottom 28
// are taken as given.
TEST_F(TeControlTest, UpdateThemeLinkMovesTheControlToTheBoundsOfItsObject) {
    const struct {
        TRect bounds;
        TRect expected;
    } cases[] = {
        {{10000, 5, 10080, 25}, {12, 5, 92, 25}},    // keep the left edge, take the width
        {{30, 10000, 70, 10010}, {30, 40, 70, 50}},  // keep the top edge, take the height
        {{-1, -1, 20, 30}, {12, 40, 20, 60}},        // negative edges keep the control's
        {{-5, 8, 60, 28}, {12, 8, 60, 28}},
    };
    TBoundsTheme theme;
    TFixedLink link(&theme);
    for (const auto& k : cases) {
        auto* c = new TGreenChild(Form());
        c->SetParent(Form());
        c->SetBounds(12, 40, 50, 20);
        theme.Bounds = k.bounds;
        UpdateThemeLink(c, &link, "panel", false);
        EXPECT_EQ(c->BoundsRect(), k.expected) << k.bounds.left << "," << k.bounds.top;
        delete c;
    }
    auto* c = new TGreenChild(Form());
    c->SetParent(Form());
    c->SetBounds(12, 40, 50, 20);
    Ui().RunUntilIdle();
    const int paints = c->Paints;
    // "other" has no bounds, so nothing moves, and without the repaint flag nothing is painted
    // either.
    UpdateThemeLink(c, &link, "other", false);
    Ui().RunUntilIdle();
    EXPECT_EQ(c->Paints, paints) << "no bounds and no repaint asked";
    // With the flag set, a single repaint follows while the bounds stay where they were.
    UpdateThemeLink(c, &link, "other", true);
    Ui().RunUntilIdle();
    EXPECT_EQ(c->Paints, paints + 1);
    EXPECT_EQ(c->BoundsRect(), (TRect{12, 40, 62, 60}));
}

// A windowless control linked to a theme under given rules.
class TLinkedChild : public TGreenChild, public TTeThemeLinked {
    TARVEL_CLASS(TLinkedChild, TGreenChild)

public:
    // The mixin receives the control itself and the rules it follows when the theme object
    // changes.
    TLinkedChild(TComponent* owner, TTeThemeLinkRules rules)
        : TGreenChild(owner), TTeThemeLinked(this, rules) {}

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TGreenChild::Notification(component, operation);
        // Passes every notification to the mixin, so a link being freed is cleared from ThemeLink.
        ForgetThemeLink(component, operation);
    }
};

// With no rules "panel" moves to its theme bounds and repaints, and "default", having no bounds,
// only repaints; ktlrRepaintOnly repaints without moving; ktlrDefaultKeepsPlace and ktlrSkipSame
// each leave "default" without a repaint.
TEST_F(TeControlTest, SettingTheThemeObjectMovesRepaintsOrDoesNothingByTheRules) {
    const TRect placed{12, 40, 62, 60}, themed{5, 6, 55, 26};
    const struct {
        TTeThemeLinkRules rules;
        const char* object;
        TRect bounds;
        int repaints;
    } cases[] = {
        {{}, "panel", themed, 1},
        {{}, "default", placed, 1},  // no bounds of its own: only a repaint
        {{ktlrRepaintOnly}, "panel", placed, 1},
        {{ktlrDefaultKeepsPlace}, "default", placed, 0},
        {{ktlrDefaultKeepsPlace}, "panel", themed, 1},
        {{ktlrSkipSame}, "default", placed, 0},
        {{ktlrSkipSame}, "panel", themed, 1},
    };
    TBoundsTheme theme;
    theme.Bounds = themed;
    TFixedLink link(&theme);
    for (const auto& k : cases) {
        auto* c = new TLinkedChild(Form(), k.rules);
        c->SetParent(Form());
        // The link is set before the bounds, so every row starts from the same placed rectangle.
        c->SetThemeLink(&link);
        c->SetBoundsRect(placed);
        Ui().RunUntilIdle();
        const int paints = c->Paints;
        c->SetThemeObject(k.object);
        Ui().RunUntilIdle();
        // The name is stored in every row, even where nothing moves or repaints.
        EXPECT_EQ(c->ThemeObject(), k.object);
        EXPECT_EQ(c->BoundsRect(), k.bounds) << k.object << " " << k.rules.Contains(ktlrRepaintOnly);
        EXPECT_EQ(c->Paints - paints, k.repaints) << k.object;
        delete c;
    }
}

TEST_F(TeControlTest, ALinkBeingFreedIsForgotten) {
    TBoundsTheme theme;
    auto* first = new TFixedLink(&theme);
    auto* second = new TFixedLink(&theme);
    TLinkedChild c(nullptr, {});
    c.SetThemeLink(first);
    c.SetThemeLink(second);
    // Once replaced, the first link no longer concerns the control, so freeing it must leave the
    // second in place.
    delete first;  // no longer watched: nothing to forget
    EXPECT_EQ(c.ThemeLink(), second);
    delete second;
    // Freeing the current link clears it through Notification and ForgetThemeLink.
    EXPECT_EQ(c.ThemeLink(), nullptr);
}

}  // namespace
}  // namespace tarvel
