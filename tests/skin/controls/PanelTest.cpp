// The skinned panels: a plain panel without a theme, the theme's content
// margin for aligned children, and the transparent panel.

#include "skin/controls/te_controls_panel.h"

#include <gtest/gtest.h>

#include "RecordingThemeFixture.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;
using testing::TRecordingTheme;

// A panel element with a 7-pixel content margin.
class TPanelTheme : public TRecordingTheme {
    TARVEL_CLASS(TPanelTheme, TRecordingTheme)

public:
    // Reporting the panel element as defined and opaque for every subclass and object name lets
    // the skinned panel draw through this theme in the tests below.
    bool IsPanelDefined(TtePanelSubclass, const String&) override { return true; }
    bool IsPanelTransparent(TtePanelSubclass, const String&) override { return false; }
    // Shrinks each side by 7, so a 120 x 60 panel at the origin gets {7, 7, 113, 53}, the bounds
    // the aligned-child test expects.
    TRect PanelGetClientRect(TtePanelSubclass, const TtePanelInfo& info, const String&) override {
        return TRect{info.Rect.left + 7, info.Rect.top + 7, info.Rect.right - 7, info.Rect.bottom - 7};
    }
    // Records the call with state 0, then fills the whole rectangle so a sampled pixel shows the
    // face was really painted.
    void PanelDraw(TtePanelSubclass, TCanvas& c, const TtePanelInfo& info, const String& obj) override {
        Calls().push_back({"PanelDraw", 0, info.Rect, obj, {}, {}});
        FillRect(c, info.Rect, TColor(0x336699));
    }
    void PanelDrawText(TtePanelSubclass, TCanvas&, const TtePanelInfo&, const TteTextInfo& text,
                       const String& obj) override {
        // Goes through NoteText so the call also keeps the text's alignment and right-to-left
        // reading flag.
        NoteText({"PanelDrawText", 0, text.Rect, obj, text.Text, {}}, text);
    }
};

class TePanelTest : public SkinControlsTest {
protected:
    // The pixels of a control's client area, row by row.
    std::vector<uint32_t> PixelsOf(TControl* c) {
        // Lets pending paints reach the screen before any pixel is read.
        ui_.RunUntilIdle();
        const auto screen = ui_.Backend().ScreenPixels();
        std::vector<uint32_t> out;
        // The client origin in screen coordinates; each pixel is read relative to it, so the
        // result covers only the control's own area.
        const TPoint o = c->ClientToScreen(TPoint{0, 0});
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x) out.push_back(screen->Pixel(o.x + x, o.y + y) & 0xFFFFFF);
        return out;
    }
};

TEST_F(TePanelTest, WithoutAThemeItLooksAndLaysOutLikeAPlainPanel) {
    TPanel* plain = Make<TPanel>(10, 10);
    TTePanel* skinned = Make<TTePanel>(200, 10);
    // The cast gives the initializer list a single element type; both panels then get identical
    // bounds, caption, bevel and child.
    for (TPanel* p : {plain, static_cast<TPanel*>(skinned)}) {
        p->SetBounds(p->Left(), p->Top(), 120, 60);
        p->SetCaption("Panel");
        p->SetBevelInner(bvLowered);
        // The child is owned by form_ but parented to the panel, and alClient makes it fill the
        // panel's client rectangle.
        auto* child = new TPanel(form_);
        child->SetParent(p);
        child->SetAlign(alClient);
    }
    ui_.RunUntilIdle();
    EXPECT_EQ(skinned->ClientRect(), plain->ClientRect());
    EXPECT_EQ(skinned->Controls(0)->BoundsRect(), plain->Controls(0)->BoundsRect());
    // Hiding both children makes the pixel comparison cover only each panel's own face, bevel and
    // caption.
    skinned->Controls(0)->Hide();
    plain->Controls(0)->Hide();
    EXPECT_EQ(PixelsOf(skinned), PixelsOf(plain));
}

// Without a theme the panel, as the class library draws it, reads its
// caption from the right and, in bdRightToLeft, swaps left and right.
TEST_F(TePanelTest, WithoutAThemeTheCaptionReadsAndAlignsAsTheModeSays) {
    // Each case builds a fresh panel, reads its pixels and deletes it, so no earlier mode or
    // alignment carries over.
    auto shown = [&](TBiDiMode mode, TAlignment alignment, const WideString& text) {
        TTePanel* p = Make<TTePanel>(10, 10);
        p->SetBounds(10, 10, 120, 40);
        p->SetBiDiMode(mode);
        p->SetAlignment(alignment);
        p->SetCaption(WideToUtf8(text));
        const std::vector<uint32_t> pixels = PixelsOf(p);
        delete p;
        return pixels;
    };
    testing::ExpectReadAndAlignedFromTheRight(shown);
}

TEST_F(TePanelTest, AThemedPanelDrawsItsElementAndKeepsAlignedChildrenInsideTheMargin) {
    auto* theme = new TPanelTheme();
    ChangeTheme(theme);
    TTePanel* p = Make<TTePanel>(10, 10);
    // Without the outer bevel, the child bounds expected below are exactly the theme's 7-pixel
    // margin.
    p->SetBevelOuter(bvNone);
    p->SetBounds(10, 10, 120, 60);
    p->SetCaption("Title");
    auto* child = new TPanel(form_);
    child->SetParent(p);
    child->SetAlign(alClient);
    ui_.RunUntilIdle();
    EXPECT_EQ(child->BoundsRect(), (TRect{7, 7, 113, 53}));
    // The child is hidden so it does not cover the sampled face pixel, and the calls are cleared
    // so only the repaint that follows is counted.
    child->Hide();
    theme->Calls().clear();
    p->Invalidate();
    ui_.RunUntilIdle();
    ASSERT_EQ(theme->CallsOf("PanelDraw").size(), 1u);
    // The element gets the whole panel, not the rectangle inside the margin.
    EXPECT_EQ(theme->CallsOf("PanelDraw")[0].rect, (TRect{0, 0, 120, 60}));
    const auto texts = theme->CallsOf("PanelDrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"Title");
    // The caption's rectangle spans the full 120 pixels, not the 106 inside the margin.
    EXPECT_EQ(texts[0].rect.Width(), 120);
    EXPECT_EQ(ShownAt(p, 60, 3), 0x996633u);  // the colour 0x336699 is blue-green-red
}

// Under a theme the caption reads from the right in every right-to-left
// mode, and bdRightToLeft swaps its left and right alignment.
TEST_F(TePanelTest, AThemedCaptionReadsFromTheRightAndMirrorsItsAlignmentWhereTheModeSays) {
    auto* theme = new TPanelTheme();
    ChangeTheme(theme);
    TTePanel* p = Make<TTePanel>(10, 10);
    p->SetCaption("Title");
    struct Case {
        TBiDiMode mode;
        TAlignment alignment;
        TteTextAlign align;
    };
    // Only bdRightToLeft swaps left and right, and centre stays centre; bdRightToLeftNoAlign and
    // bdRightToLeftReadingOnly keep the alignment as set.
    const Case cases[] = {
        {bdLeftToRight, taLeftJustify, ktxaMiddleLeft},
        {bdRightToLeft, taLeftJustify, ktxaMiddleRight},
        {bdRightToLeft, taRightJustify, ktxaMiddleLeft},
        {bdRightToLeft, taCenter, ktxaMiddleCenter},
        {bdRightToLeftNoAlign, taLeftJustify, ktxaMiddleLeft},
        {bdRightToLeftReadingOnly, taRightJustify, ktxaMiddleRight},
    };
    for (const Case& c : cases) {
        p->SetBiDiMode(c.mode);
        p->SetAlignment(c.alignment);
        // RepaintRecorded clears the record before repainting, so each case sees exactly one text
        // call.
        RepaintRecorded(theme, p);
        const auto texts = theme->CallsOf("PanelDrawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].align, c.align) << c.mode << " " << c.alignment;
        EXPECT_EQ(texts[0].rtlReading, c.mode != bdLeftToRight) << c.mode;
    }
}

TEST_F(TePanelTest, ATransparentPanelShowsItsParentAndNeverItsCaptionOrBevel) {
    // The form's colour is set first, so every pixel of the panel must come from the parent.
    form_->SetColor(TColor(0x40A040));
    TTeTransPanel* t = Make<TTeTransPanel>(20, 20);
    t->SetCaption("Hidden");
    t->SetBounds(20, 20, 100, 40);
    const std::vector<uint32_t> pixels = PixelsOf(t);
    // Each pixel must match the form colour, masked like PixelsOf, so any caption text or bevel
    // line fails the test.
    for (uint32_t px : pixels) ASSERT_EQ(px, ColorToRGB(TColor(0x40A040)) & 0xFFFFFF);
}

}  // namespace
}  // namespace tarvel
