// Panels, labels and group boxes: bevels, caption placement, client areas.

#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/StdCtrls_Check.h"
#include "platform/classlib/StdCtrls_Edit.h"

#include "ControlFixture.h"

namespace tarvel {
namespace {

// Checks how panels, labels and group boxes place children and text and what they paint, and which
// cursor shows as the pointer moves between controls. Each test adds controls to the fixture's
// form with Add and changes their properties. It then either compares bounds directly or shows the
// form and reads pixels with PixelAt, calling Snap again after each later change. Bounds checks
// need no shown form; pixel checks do.
class PanelTest : public ControlFixture {};

TEST_F(PanelTest, BevelsShrinkTheClientAreaForAlignedChildren) {
    auto* panel = Add<TPanel>("Panel", Bounds(10, 10, 200, 100));
    auto* inner = Add<TPanel>("Inner", Bounds(0, 0, 10, 10), panel);
    inner->SetAlign(alClient);
    struct Case {
        TPanelBevel outer, innerBevel;
        int width, border;
        // The inset is the bevel width once for each bevel that is not bvNone, plus the border
        // width. A raised and a lowered bevel of width 2 give 2 + 2 = 4, while bvNone on both
        // sides with border 3 gives just 3.
        int inset;
    } cases[] = {{bvRaised, bvNone, 1, 0, 1},
                 {bvRaised, bvLowered, 2, 0, 4},
                 {bvNone, bvNone, 1, 3, 3},
                 {bvLowered, bvNone, 1, 2, 3}};
    for (const Case& c : cases) {
        panel->SetBevelOuter(c.outer);
        panel->SetBevelInner(c.innerBevel);
        panel->SetBevelWidth(c.width);
        panel->SetBorderWidth(c.border);
        // The alClient child fills the panel less the inset on every side, so inset 4 gives 4..196
        // by 4..96.
        EXPECT_EQ(inner->BoundsRect(), Rect(c.inset, c.inset, 200 - c.inset, 100 - c.inset)) << c.inset;
    }
    // A single raised bevel of width 1 with the child hidden leaves the panel's own edge rows
    // visible.
    panel->SetBorderWidth(0);
    panel->SetBevelOuter(bvRaised);
    panel->SetBevelInner(bvNone);
    panel->SetBevelWidth(1);
    inner->SetVisible(false);
    ShowForm();
    // The top row of a raised bevel is the highlight colour and the bottom row, y 99 of 100, is
    // the shadow colour.
    EXPECT_EQ(PixelAt(panel, {50, 0}), Rgb(clBtnHighlight));
    EXPECT_EQ(PixelAt(panel, {50, 99}), Rgb(clBtnShadow));
}

// A control that sets no cursor shows the arrow, whatever was shown before.
TEST_F(PanelTest, TheArrowComesBackAfterAnEditsIBeam) {
    auto* edit = Add<TEdit>("Edit", Bounds(10, 10, 100, 21));
    auto* panel = Add<TPanel>("Panel", Bounds(10, 50, 100, 40));
    ShowForm();
    const struct {
        TControl* over;
        int shape;
    } steps[] = {{edit, IDC_IBEAM}, {panel, IDC_ARROW}, {edit, IDC_IBEAM}, {form, IDC_ARROW}};
    for (const auto& s : steps) {
        ui.MoveMouseTo(s.over, TPoint{5, 5});
        EXPECT_EQ(GetCursor(), LoadCursor(s.shape)) << s.over->Name();
    }
}

// A control that changes its cursor while the pointer rests over it shows
// the new one at once, without waiting for the next move; one the pointer
// is not over leaves the cursor alone.
TEST_F(PanelTest, ACursorChangedUnderThePointerShowsAtOnce) {
    auto* panel = Add<TPanel>("Panel", Bounds(10, 10, 100, 40));
    auto* other = Add<TPanel>("Other", Bounds(10, 60, 100, 40));
    ShowForm();
    ui.MoveMouseTo(panel, TPoint{5, 5});
    // Asserted first, so the later checks see a real change from the arrow.
    ASSERT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
    panel->SetCursor(crHSplit);
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_HSPLIT));
    other->SetCursor(crIBeam);
    // The other panel is not under the pointer, so its new cursor does not show.
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_HSPLIT));
    panel->SetCursor(crDefault);
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
}

// A window's own painting leaves out its opaque windowless children, which
// paint all of their area themselves.
TEST_F(PanelTest, OpaqueWindowlessChildrenAreLeftOutOfTheParentsPainting) {
    struct TRedPainter : TCustomControl {
        using TCustomControl::TCustomControl;
        void Paint() override { Canvas()->FillRect(ClientRect()); }
    };
    struct TQuietChild : TGraphicControl {
        // Opaque, but paints nothing and only counts calls, so anything seen inside it comes from
        // the parent.
        explicit TQuietChild(TComponent* owner) : TGraphicControl(owner) { ControlStyle.Include(csOpaque); }
        void Paint() override { ++paints; }
        int paints = 0;
    };
    auto* parent = Add<TRedPainter>("Painter", Bounds(10, 10, 120, 80));
    parent->SetColor(clWhite);
    parent->Canvas()->Brush()->SetColor(clRed);
    auto* child = new TQuietChild(form);
    child->SetParent(parent);
    child->SetBounds(20, 20, 40, 30);
    ShowForm();
    EXPECT_GT(child->paints, 0);
    EXPECT_EQ(PixelAt(parent, TPoint{5, 5}), Rgb(clRed));
    // Inside the opaque child the red fill is left out, and the parent's white colour shows.
    EXPECT_EQ(PixelAt(parent, TPoint{30, 30}), Rgb(clWhite));
    child->ControlStyle.Exclude(csOpaque);
    parent->Invalidate();
    Snap();
    // No longer opaque, the child's area is filled red with the rest of the parent.
    EXPECT_EQ(PixelAt(parent, TPoint{30, 30}), Rgb(clRed));
}

TEST_F(PanelTest, CaptionFollowsAlignment) {
    auto* panel = Add<TPanel>("Panel", Bounds(10, 10, 200, 40));
    panel->SetCaption("IIIIIIII");
    panel->Font()->SetColor(clRed);
    // Returns the first column from the left holding a strongly red pixel (red byte above 0xA0,
    // green byte below 0x60), or -1 if there is none.
    auto redColumns = [&] {
        Snap();
        int first = -1;
        for (int x = 0; x < 200 && first < 0; ++x)
            for (int y = 0; y < 40; ++y)
                if ((PixelAt(panel, {x, y}) >> 16) > 0xA0 && ((PixelAt(panel, {x, y}) >> 8) & 0xFF) < 0x60) {
                    first = x;
                    break;
                }
        return first;
    };
    ShowForm();
    const int centred = redColumns();
    panel->SetAlignment(taLeftJustify);
    const int left = redColumns();
    panel->SetAlignment(taRightJustify);
    const int right = redColumns();
    // On the 200-wide panel, left-justified text starts within 10 pixels, centred text starts past
    // 50, and right-justified text starts further right still.
    EXPECT_LT(left, 10);
    EXPECT_GT(centred, 50);
    EXPECT_GT(right, centred);
}

TEST_F(PanelTest, LabelLayoutPlacesTheTextVertically) {
    auto* label = Add<TLabel>("Info", Bounds(10, 10, 273, 25));
    // Turned off first, so the 60-pixel height set next is kept and the text has room to move.
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 273, 60);
    label->SetCaption("Connected");
    label->SetColor(clYellow);
    label->Font()->SetColor(clBlack);
    // Returns the topmost row with a pixel below 0x404040 in the first 100 columns. Black text
    // passes this check; the yellow 0xFFFF00 background never does.
    auto firstDarkRow = [&] {
        Snap();
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                if (PixelAt(label, {x, y}) < 0x404040u) return y;
        return -1;
    };
    ShowForm();
    const int top = firstDarkRow();
    label->SetLayout(tlCenter);
    const int centre = firstDarkRow();
    label->SetLayout(tlBottom);
    const int bottom = firstDarkRow();
    EXPECT_LT(top, 5);
    EXPECT_GT(centre, top + 10);
    EXPECT_GT(bottom, centre + 10);
    // Right of the text on the top rows, the label's own yellow shows until it turns transparent
    // and the white behind it shows.
    EXPECT_EQ(PixelAt(label, {200, 2}), 0xFFFF00u);
    label->SetTransparent(true);
    Snap();
    EXPECT_EQ(PixelAt(label, {200, 2}), 0xFFFFFFu);
}

TEST_F(PanelTest, AnAutoSizedLabelWithoutCaptionKeepsABlankWidth) {
    auto* label = Add<TLabel>("Empty", Bounds(10, 10, 100, 17));
    EXPECT_GT(label->Width(), 0);
    EXPECT_GT(label->Height(), 0);
    label->SetCaption("Module 12");
    const int filled = label->Width();
    label->SetCaption("");
    EXPECT_GT(label->Width(), 0);
    EXPECT_LT(label->Width(), filled);
}

TEST_F(PanelTest, GroupBoxKeepsChildrenBelowItsCaption) {
    auto* group = Add<TGroupBox>("Group", Bounds(10, 10, 200, 100));
    group->SetCaption("Alarms");
    auto* box = Add<TCheckBox>("Box", Bounds(0, 0, 50, 17), group);
    box->SetAlign(alTop);
    // The top-aligned child sits at least 10 pixels down, below the caption, and 2 pixels in from
    // the frame.
    EXPECT_GE(box->Top(), 10);
    EXPECT_EQ(box->Left(), 2);
    ShowForm();
    EXPECT_EQ(PixelAt(group, {100, 99}), Rgb(clBtnHighlight));
}

}  // namespace
}  // namespace tarvel
