// The speed button: groups and AllowAllUp, dragging off and back, the
// auto-repeat on the test clock, the chevron, the tool states it asks the
// theme for, the glyph and caption layout, and the action link's group.

#include "skin/controls/te_controls_speedbutton.h"

#include "platform/classlib/ActnList.h"
#include "platform/classlib/ExtCtrls.h"

#include <gtest/gtest.h>

#include <functional>

#include "RecordingThemeFixture.h"
#include "tests/skin/controls/GalleryForms.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;
using testing::TRecordingTheme;

// Notes the tool items the buttons ask for.
class TToolRecordingTheme : public TRecordingTheme {
    TARVEL_CLASS(TToolRecordingTheme, TRecordingTheme)

public:
    bool IsToolDefined(TteToolSubclass, const String&) override { return true; }
    // A drop-down item class is recorded under its own name, so chevron draws can be counted apart
    // from the face.
    void ToolDrawItem(TteToolSubclass, TCanvas&, const TteToolItemInfo& info, const String& obj) override {
        Calls().push_back({info.ItemClass == kticComboDropDown ? "ToolDrawChevron" : "ToolDrawItem",
                           info.DrawState,
                           info.Rect,
                           obj,
                           {},
                           {}});
    }
    void ToolDrawItemText(TteToolSubclass, TCanvas&, const TteToolItemInfo& info, const TteTextInfo& text,
                          const String& obj) override {
        NoteText({"ToolDrawItemText", info.DrawState, text.Rect, obj, text.Text, {}}, text);
    }
    void ToolDrawItemGlyph(TteToolSubclass, TCanvas&, const TteToolItemInfo& info,
                           const TteToolGlyphInfo& glyph, const String& obj) override {
        // The glyph's pixels are copied at draw time, so later checks can read its colours after
        // the bitmap is gone.
        Calls().push_back(
            {"ToolDrawItemGlyph", info.DrawState, glyph.Rect, obj, {}, testing::PixelsOf(glyph.Bitmap)});
    }
};

// A menu that notes where it was asked to open instead of tracking.
class TNotingMenu : public TPopupMenu {
    TARVEL_CLASS(TNotingMenu, TPopupMenu)

public:
    using TPopupMenu::TPopupMenu;
    // Records the screen point instead of opening, so tests can compare it with ClientToScreen and
    // the test never waits on a menu.
    void Popup(int x, int y) override { opened.push_back(TPoint{x, y}); }
    std::vector<TPoint> opened;
};

class TeSpeedButtonTest : public SkinControlsTest {
protected:
    // Group 0 means no group, as the "down without a group" case shows. Each click appends the
    // button to clicked_, so tests can count clicks per button.
    TTeSpeedButton* MakeSpeed(int left, int top, int group = 0) {
        TTeSpeedButton* b = Make<TTeSpeedButton>(left, top);
        b->SetGroupIndex(group);
        b->OnClick = [this, b](TObject*) { clicked_.push_back(b); };
        return b;
    }
    // Press and release at the same point on the face, which counts as one click.
    void ClickOn(TControl* c) {
        Down(c, {10, 10});
        Up(c, {10, 10});
    }
    std::vector<TTeSpeedButton*> clicked_;
};

TEST_F(TeSpeedButtonTest, AGroupLatchesOneButtonAndOnlyAllowAllUpReleasesIt) {
    // The test runs twice; the buttons are deleted at the end of each pass, so the second pass
    // starts with new ones.
    for (bool allowAllUp : {false, true}) {
        SCOPED_TRACE(allowAllUp ? "AllowAllUp" : "not AllowAllUp");
        TTeSpeedButton* a = MakeSpeed(10, 10, 1);
        TTeSpeedButton* b = MakeSpeed(50, 10, 1);
        // A button latched in another group checks that group 1's changes stay inside group 1.
        TTeSpeedButton* other = MakeSpeed(90, 10, 2);
        other->SetDown(true);
        // Set on one, the flag reaches the whole group.
        b->SetAllowAllUp(allowAllUp);
        EXPECT_EQ(a->AllowAllUp(), allowAllUp);

        ClickOn(a);
        EXPECT_TRUE(a->Down());
        ClickOn(b);
        EXPECT_FALSE(a->Down());
        EXPECT_TRUE(b->Down());
        EXPECT_TRUE(other->Down()) << "another group is left alone";
        ClickOn(b);
        // A second click on the latched button releases it only when AllowAllUp is set.
        EXPECT_EQ(b->Down(), !allowAllUp);
        EXPECT_EQ(clicked_.size(), 3u) << "every release on the face clicks";
        clicked_.clear();
        delete a;
        delete b;
        delete other;
    }
}

TEST_F(TeSpeedButtonTest, AGroupOnAParentWithoutAWindowLeavesItsOtherButtonsAsTheyAre) {
    // While the panel has no window, neither latching nor AllowAllUp is passed to the group's
    // other button.
    auto* panel = new TPanel(Form());  // no parent yet: no window
    auto* a = new TTeSpeedButton(Form());
    auto* b = new TTeSpeedButton(Form());
    for (TTeSpeedButton* button : {a, b}) {
        button->SetParent(panel);
        button->SetGroupIndex(1);
    }
    a->SetDown(true);
    b->SetAllowAllUp(true);
    b->SetDown(true);
    ASSERT_FALSE(panel->HandleAllocated());
    EXPECT_TRUE(a->Down()) << "the group is not told while its parent has no window";
    EXPECT_FALSE(a->AllowAllUp());

    panel->SetParent(Form());
    // Forcing the window makes both the AllowAllUp flag and the latch reach the group.
    panel->HandleNeeded();
    b->SetAllowAllUp(true);
    EXPECT_TRUE(a->AllowAllUp());
    a->SetDown(true);
    EXPECT_FALSE(b->Down()) << "with the window the group latches one button";
    delete a;
    delete b;
    delete panel;
}

TEST_F(TeSpeedButtonTest, DraggingOffAndReleasingDoesNotClickButComingBackPressesAgain) {
    TTeSpeedButton* b = MakeSpeed(10, 10);
    Down(b, {10, 10});
    EXPECT_EQ(b->State(), ksbsDown);
    // 60 lies past the button's 29-pixel width, so the button pops up while the mouse is still
    // held; coming back to (12, 12) presses it again.
    MoveTo(b, {60, 10});
    EXPECT_EQ(b->State(), ksbsUp);
    MoveTo(b, {12, 12});
    EXPECT_EQ(b->State(), ksbsDown);
    MoveTo(b, {60, 60});
    Up(b, {60, 60});
    EXPECT_TRUE(clicked_.empty());
    // The bottom row y = height still counts as on the button; x = width does not.
    Down(b, {10, 10});
    // For a 29-pixel button, y = 29 is the bottom row, which still counts as on the face.
    Up(b, {10, 29});
    EXPECT_EQ(clicked_.size(), 1u);
}

TEST_F(TeSpeedButtonTest, HoldingARepeatingButtonClicksAfter400msThenEvery100msUntilReleased) {
    TTeSpeedButton* b = MakeSpeed(10, 10);
    b->SetAllowTimer(true);
    Down(b, {10, 10});
    struct Step {
        uint32_t advance;
        size_t clicks;
    };
    // Advances add up to 390, 410, 490, 510, 610 and 710 ms. The first repeat comes at 400 ms,
    // then one each at 500, 600 and 700, giving 0, 1, 1, 2, 3 and 4 clicks.
    const Step steps[] = {{390, 0}, {20, 1}, {80, 1}, {20, 2}, {100, 3}, {100, 4}};
    for (const Step& s : steps) {
        ui_.AdvanceClock(s.advance);
        EXPECT_EQ(clicked_.size(), s.clicks) << "after " << s.advance;
    }
    Up(b, {10, 10});
    EXPECT_EQ(clicked_.size(), 5u) << "the release clicks once more";
    ASSERT_NE(b->RepeatTimer(), nullptr);
    // Releasing stops the timer, so the extra 1000 ms add no clicks.
    EXPECT_FALSE(b->RepeatTimer()->Enabled());
    ui_.AdvanceClock(1000);
    EXPECT_EQ(clicked_.size(), 5u);

    // Held off the face, the timer runs but does not click.
    Down(b, {10, 10});
    // Off the face, so the held timer's ticks must not click.
    MoveTo(b, {80, 80});
    ui_.AdvanceClock(1000);
    EXPECT_EQ(clicked_.size(), 5u);
    Up(b, {80, 80});
}

TEST_F(TeSpeedButtonTest, TheChevronWidensTheButtonAndOpensItsMenuNeverClicking) {
    TTeSpeedButton* b = MakeSpeed(10, 10);
    auto* menu = new TNotingMenu(form_);
    b->SetChevronMenu(menu);
    int chevronClicks = 0;
    b->OnChevronClick = [&](TObject*) { ++chevronClicks; };
    b->SetShowChevron(true);
    // The chevron adds 14 pixels to the 29-pixel button. The arrow is 5 x 3, starting 10 pixels
    // from the chevron's right edge (43 - 10 = 33), with its top at (29 - 3) / 2 = 13.
    EXPECT_EQ(b->Width(), 29 + 14);
    EXPECT_EQ(b->GetChevronRect(), (TRect{29, 0, 43, 29}));
    EXPECT_EQ(b->GetChevronArrowRect(), (TRect{33, 13, 38, 16}));

    // x = 35 lies in the chevron's 29..43 span: the press fires OnChevronClick at once, but the
    // menu waits for the release.
    Down(b, {35, 10});
    EXPECT_EQ(chevronClicks, 1);
    EXPECT_EQ(b->State(), ksbsChevronDown);
    EXPECT_TRUE(menu->opened.empty()) << "the menu waits for the release";
    Up(b, {35, 10});
    ASSERT_EQ(menu->opened.size(), 1u);
    // By default the menu opens at the button's bottom-left corner, in screen coordinates.
    EXPECT_EQ(menu->opened[0], b->ClientToScreen(TPoint{0, 29}));
    EXPECT_TRUE(clicked_.empty());
    EXPECT_EQ(b->State(), ksbsUp);

    b->SetMenuPosition(dmpRight);
    Down(b, {35, 10});
    Up(b, {35, 10});
    ASSERT_EQ(menu->opened.size(), 2u);
    // With dmpRight the menu opens at the button's right edge, one pixel above its top.
    EXPECT_EQ(menu->opened[1], b->ClientToScreen(TPoint{43, -1}));
    b->SetShowChevron(false);
    EXPECT_EQ(b->Width(), 29);
}

TEST_F(TeSpeedButtonTest, AMenuOpensOnlyWithAutoPopupAndTakesTheHotLookAway) {
    for (bool autoPopup : {true, false}) {
        SCOPED_TRACE(autoPopup ? "auto popup" : "no auto popup");
        TTeSpeedButton* drop = MakeSpeed(10, 10);
        TTeSpeedButton* chevron = MakeSpeed(60, 10);
        auto* dropMenu = new TNotingMenu(form_);
        auto* chevronMenu = new TNotingMenu(form_);
        dropMenu->SetAutoPopup(autoPopup);
        chevronMenu->SetAutoPopup(autoPopup);
        drop->SetDropDownMenu(dropMenu);
        chevron->SetChevronMenu(chevronMenu);
        chevron->SetShowChevron(true);

        ClickOn(drop);
        EXPECT_EQ(dropMenu->opened.size(), autoPopup ? 1u : 0u);
        // When the menu opens, the button loses its hot look; without auto popup the mouse is
        // still over it, so it stays hot.
        EXPECT_EQ(drop->IsHot(), !autoPopup) << "the open menu has the mouse";
        Down(chevron, {35, 10});
        Up(chevron, {35, 10});
        EXPECT_EQ(chevronMenu->opened.size(), autoPopup ? 1u : 0u);
        EXPECT_EQ(chevron->IsHot(), !autoPopup);
        delete drop;
        delete chevron;
    }
}

TEST_F(TeSpeedButtonTest, EachConditionAsksTheThemeForItsToolState) {
    struct Case {
        const char* name;
        // The setUp function takes the fixture so it can move and press the mouse through the
        // fixture's helpers.
        std::function<void(TeSpeedButtonTest&, TTeSpeedButton*)> setUp;
        TteToolItemDrawState state;
    };
    const Case cases[] = {
        {"normal", [](TeSpeedButtonTest&, TTeSpeedButton*) {}, mtidsNormal},
        {"disabled", [](TeSpeedButtonTest&, TTeSpeedButton* b) { b->SetEnabled(false); }, mtidsDisabled},
        {"hot",
         [](TeSpeedButtonTest& t, TTeSpeedButton* b) {
             t.MoveTo(b, {5, 5});
         },
         mtidsHot},
        {"pressed",
         [](TeSpeedButtonTest& t, TTeSpeedButton* b) {
             t.Down(b, {5, 5});
         },
         mtidsPressed},
        {"latched in a group",
         [](TeSpeedButtonTest&, TTeSpeedButton* b) {
             b->SetGroupIndex(3);
             b->SetDown(true);
         },
         mtidsChecked},
        {"latched and hot",
         [](TeSpeedButtonTest& t, TTeSpeedButton* b) {
             b->SetGroupIndex(3);
             b->SetDown(true);
             t.MoveTo(b, {5, 5});
         },
         mtidsCheckedHot},
        {"down without a group, mouse elsewhere",
         [](TeSpeedButtonTest&, TTeSpeedButton* b) { b->SetDown(true); }, mtidsNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh theme, so the record holds only this button's calls.
        auto* theme = new TToolRecordingTheme();
        ChangeTheme(theme);
        TTeSpeedButton* b = MakeSpeed(20, 20);
        b->SetCaption(u"Go");
        // Moving the mouse to the form's far corner first means only cases that move it back are
        // hot.
        MoveTo(form_, {390, 290});
        c.setUp(*this, b);
        ui_.RunUntilIdle();
        theme->Calls().clear();
        b->Invalidate();
        ui_.RunUntilIdle();
        const auto items = theme->CallsOf("ToolDrawItem");
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().state, c.state);
        EXPECT_EQ(items.back().rect, (TRect{0, 0, 29, 29}));
        const auto texts = theme->CallsOf("ToolDrawItemText");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().text, u"Go");
        // Releases the press of the "pressed" case before the button is deleted; for the other
        // cases it is a plain release.
        Up(b, {5, 5});
        delete b;
    }
}

// The caption's text record tells the theme to read it from the right in
// every right-to-left mode, and to place it right where the mode mirrors
// alignment.
TEST_F(TeSpeedButtonTest, TheThemeReadsTheCaptionFromTheRightWhereTheModeSays) {
    auto* theme = new TToolRecordingTheme();
    ChangeTheme(theme);
    TTeSpeedButton* b = MakeSpeed(20, 20);
    b->SetCaption(u"Go");
    for (const TBiDiMode mode :
         {bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly}) {
        b->SetBiDiMode(mode);
        RepaintRecorded(theme, b);
        const auto texts = theme->CallsOf("ToolDrawItemText");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().rtlReading, mode != bdLeftToRight) << mode;
        // Only bdRightToLeft moves the caption to the right; the other right-to-left modes change
        // only the reading order.
        EXPECT_EQ(texts.back().align, mode == bdRightToLeft ? ktxaTopRight : ktxaTopLeft) << mode;
    }
}

// Being designed, a button drawn by the theme's tool element or in the
// classic look marks its bounds with a dotted line; running, it does not.
TEST_F(TeSpeedButtonTest, BeingDesignedItsBoundsAreDottedInEveryLook) {
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "tool theme" : "classic");
        // Only the second pass installs a theme; the first draws in the classic look.
        if (themed) ChangeTheme(new TToolRecordingTheme());
        TTeSpeedButton* b = MakeSpeed(20, 20);
        ui_.RunUntilIdle();
        // Paints the whole form into a bitmap and reads the button's left column, skipping 2
        // pixels at the top and bottom.
        auto leftColumn = [&](bool designing) {
            b->SetDesigning(designing);
            TBitmap drawn(form_->ClientWidth(), form_->ClientHeight());
            form_->PaintTo(*drawn.Canvas(), 0, 0);
            std::vector<TColor> column;
            for (int y = b->Top() + 2; y < b->Top() + b->Height() - 2; ++y)
                column.push_back(drawn.Canvas()->Pixels(b->Left(), y));
            return column;
        };
        const auto running = leftColumn(false);
        const auto designed = leftColumn(true);
        int marked = 0;
        // A dotted line must change some of the column's pixels but not all of them.
        for (size_t i = 0; i < running.size(); ++i) marked += running[i] != designed[i];
        EXPECT_GT(marked, 0) << "dots down the left side";
        EXPECT_LT(marked, int(running.size())) << "dotted, not solid";
        delete b;
    }
}

TEST_F(TeSpeedButtonTest, TheImageListGivesTheNormalHotOrDisabledImage) {
    auto* theme = new TToolRecordingTheme();
    ChangeTheme(theme);
    // Lightness 0.5, 0.5, 0.25 and 0: a one-cell glyph of a disabled button
    // is greyed to 160 + 50 x lightness, so each image keeps its own grey.
    TImageList* images = testing::SquareImages(form_, {clRed, clLime, clNavy, clBlack});
    struct Case {
        const char* name;
        int hotIndex, disabledIndex;
        bool hot, enabled;
        uint32_t centre;
    };
    // Puts the same level in all three channels.
    auto grey = [](uint32_t level) { return level << 16 | level << 8 | level; };
    // Images 0 to 3 are red, lime, navy and black. The disabled cases give 160 + 50 x 0.25 = 173
    // for navy at index 2, 160 for black at index 3, and 160 + 50 x 0.5 = 185 for red, the normal
    // image.
    const Case cases[] = {
        {"normal", 1, 2, false, true, testing::Rgb(clRed)},
        {"hot with a hot image", 1, 2, true, true, testing::Rgb(clLime)},
        {"hot without one", -1, 2, true, true, testing::Rgb(clRed)},
        {"disabled with a disabled image", 1, 2, false, false, grey(173)},
        {"disabled beats hot", 1, 3, true, false, grey(160)},
        {"disabled without one: the normal image", 1, -1, false, false, grey(185)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTeSpeedButton* b = MakeSpeed(20, 20);
        b->SetImages(images);
        b->SetImageIndex(0);
        b->SetImageHotIndex(c.hotIndex);
        b->SetImageDisabledIndex(c.disabledIndex);
        b->SetEnabled(c.enabled);
        // Hot cases put the mouse on the button; the others move it to the form's far corner.
        MoveTo(c.hot ? static_cast<TControl*>(b) : form_, c.hot ? TPoint{5, 5} : TPoint{390, 290});
        ui_.RunUntilIdle();
        theme->Calls().clear();
        b->Invalidate();
        ui_.RunUntilIdle();
        const auto glyphs = theme->CallsOf("ToolDrawItemGlyph");
        ASSERT_EQ(glyphs.size(), 1u);
        // A 16 x 16 glyph gives 256 pixels. Pixel 0 lies in the fuchsia ring and must arrive as
        // teKeyColor; 8 * 16 + 8 is pixel (8, 8), inside the 2..14 square.
        ASSERT_EQ(glyphs[0].glyph.size(), 256u);
        EXPECT_EQ(glyphs[0].rect.Width(), 16);
        EXPECT_EQ(glyphs[0].glyph[0], teKeyColor);
        EXPECT_EQ(glyphs[0].glyph[8 * 16 + 8] & 0xFFFFFF, c.centre);
        delete b;
    }
    // An index past the list shows no glyph and leaves the caption alone.
    TTeSpeedButton* b = MakeSpeed(20, 20);
    b->SetImages(images);
    // The list holds indexes 0 to 3, so 4 is past its end.
    b->SetImageIndex(4);
    b->SetCaption(u"Go");
    EXPECT_EQ(b->GetGlyphSize(), (TSize{0, 0}));
    RepaintRecorded(theme, b);
    EXPECT_TRUE(theme->CallsOf("ToolDrawItemGlyph").empty());
    EXPECT_FALSE(theme->CallsOf("ToolDrawItemText").empty());
}

TEST_F(TeSpeedButtonTest, AClassicFlatButtonShowsAnEdgeOnlyWhenHotPressedOrLatched) {
    const uint32_t light = testing::Rgb(clBtnHighlight), dark = testing::Rgb(clBtnShadow),
                   face = testing::Rgb(clBtnFace), paper = testing::Rgb(clWhite);
    struct Case {
        const char* name;
        std::function<void(TeSpeedButtonTest&, TTeSpeedButton*)> setUp;
        uint32_t topLeft, bottomRight;  // the corners of the edge, or the paper without one
        bool halftone;                  // the inside checkered in face and highlight
    };
    const Case cases[] = {
        {"resting", [](TeSpeedButtonTest&, TTeSpeedButton*) {}, paper, paper, false},
        {"disabled and hot",
         [](TeSpeedButtonTest& t, TTeSpeedButton* b) {
             b->SetEnabled(false);
             t.MoveTo(b, {5, 5});
         },
         paper, paper, false},
        {"hot: raised",
         [](TeSpeedButtonTest& t, TTeSpeedButton* b) {
             t.MoveTo(b, {5, 5});
         },
         light, dark, false},
        {"pressed: sunken",
         [](TeSpeedButtonTest& t, TTeSpeedButton* b) {
             t.Down(b, {5, 5});
         },
         dark, light, false},
        {"latched: sunken on a halftone",
         [](TeSpeedButtonTest&, TTeSpeedButton* b) {
             b->SetGroupIndex(2);
             b->SetDown(true);
         },
         dark, light, true},
        {"latched and hot: no halftone",
         [](TeSpeedButtonTest& t, TTeSpeedButton* b) {
             b->SetGroupIndex(2);
             b->SetDown(true);
             t.MoveTo(b, {5, 5});
         },
         dark, light, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTeSpeedButton* b = MakeSpeed(20, 20);
        MoveTo(form_, {390, 290});
        c.setUp(*this, b);
        // (0, 0) and (28, 28) are the opposite corners of the 29 x 29 button, where an edge would
        // be drawn.
        EXPECT_EQ(ShownAt(b, 0, 0), c.topLeft);
        EXPECT_EQ(ShownAt(b, 28, 28), c.bottomRight);
        // Two horizontally adjacent pixels differ on a checkered halftone and match on a solid
        // face.
        const uint32_t a = ShownAt(b, 10, 10), n = ShownAt(b, 11, 10);
        if (c.halftone) {
            EXPECT_NE(a, n);
            EXPECT_TRUE((a == face && n == light) || (a == light && n == face));
        } else {
            EXPECT_EQ(a, n);
        }
        // Releases the "pressed" case's press before the button is deleted.
        Up(b, {5, 5});
        delete b;
    }
}

TEST_F(TeSpeedButtonTest, TheClassicChevronArrowIsAFilledTriangleOrEtchedWhenDisabled) {
    TTeSpeedButton* b = MakeSpeed(20, 20);
    b->SetShowChevron(true);
    MoveTo(form_, {390, 290});
    // 5 x 3 at 10 pixels from the chevron's right edge, halfway down.
    const TRect arrow = b->GetChevronArrowRect();
    EXPECT_EQ(arrow, (TRect{43 - 10, 13, 43 - 10 + 5, 16}));
    const uint32_t text = testing::Rgb(clBtnText), paper = testing::Rgb(clWhite);
    const int l = arrow.left, t = arrow.top;
    struct Pixel {
        int x, y;
        uint32_t enabled;
    };
    // Rows of 5, 3 and 1 pixels.
    const Pixel pixels[] = {{l, t, text},          {l + 4, t, text},      {l + 1, t + 1, text},
                            {l + 2, t + 1, text},  {l + 3, t + 1, text},  {l + 2, t + 2, text},
                            {l, t + 1, paper},     {l + 4, t + 1, paper}, {l + 1, t + 2, paper},
                            {l + 3, t + 2, paper}, {l - 1, t, paper},     {l + 2, t - 1, paper}};
    for (const Pixel& p : pixels) EXPECT_EQ(ShownAt(b, p.x, p.y), p.enabled) << p.x << "," << p.y;
    b->SetEnabled(false);
    // When disabled, the arrow is drawn as an outline: shadow along the top, highlight on the
    // right slope, and the inside left as paper.
    EXPECT_EQ(ShownAt(b, l, t), testing::Rgb(clBtnShadow)) << "the top edge";
    EXPECT_EQ(ShownAt(b, l + 2, t), testing::Rgb(clBtnShadow));
    EXPECT_EQ(ShownAt(b, l + 3, t + 1), testing::Rgb(clBtnHighlight)) << "the right slope";
    EXPECT_EQ(ShownAt(b, l + 2, t + 1), paper) << "hollow";
}

TEST_F(TeSpeedButtonTest, AClassicGlyphDrawsItsFixedButtonColoursInTheSystemOnes) {
    const uint32_t paper = testing::Rgb(clWhite);
    struct Probe {
        int x, y;  // in the glyph
        uint32_t shown;
    };
    struct Case {
        const char* name;
        TColor key, ground;  // the bottom-left pixel, the square inside
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // A light grey square with a black arrow on a fuchsia key (the
        // gallery's glyph).
        {"face and text",
         clFuchsia,
         clSilver,
         {{0, 15, paper}, {3, 3, testing::Rgb(clBtnFace)}, {8, 6, testing::Rgb(clBtnText)}}},
        // Light grey is the key here: the 0xDFDFDF square must still show,
        // although the scheme maps it to the same colour as the key.
        {"light grey key", clSilver, TColor(0xDFDFDF), {{0, 15, paper}, {3, 3, testing::Rgb(cl3DLight)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap glyph;
        testing::ArrowGlyph(glyph, c.key, c.ground);
        TTeSpeedButton* b = MakeSpeed(20, 20);
        b->SetGlyph(&glyph);
        MoveTo(form_, {390, 290});
        const TRect at = b->GetGlyphRect();
        for (const Probe& p : c.probes)
            EXPECT_EQ(ShownAt(b, at.left + p.x, at.top + p.y), p.shown) << p.x << "," << p.y;
        delete b;
    }
}

TEST_F(TeSpeedButtonTest, AThemedGlyphTakesTheThemesButtonColours) {
    auto* theme = new TToolRecordingTheme();
    ChangeTheme(theme);
    ASSERT_NE(theme->SysColors(), nullptr);
    // The theme's button face replaces the system one for themed glyphs.
    theme->SysColors()->SetColor(clBtnFace, TColor(0x00A06040));
    TBitmap glyph;
    testing::ArrowGlyph(glyph, clFuchsia, clSilver);
    TTeSpeedButton* b = MakeSpeed(20, 20);
    b->SetGlyph(&glyph);
    RepaintRecorded(theme, b);
    const auto glyphs = theme->CallsOf("ToolDrawItemGlyph");
    ASSERT_EQ(glyphs.size(), 1u);
    ASSERT_EQ(glyphs[0].glyph.size(), 256u);
    // Pixel (3, 3) lies in the square the glyph's face colour maps to; the expected value has its
    // channels in the reverse order of the TColor set above.
    EXPECT_EQ(glyphs[0].glyph[3 * 16 + 3] & 0xFFFFFF, 0x4060A0u);
    delete b;
}

TEST_F(TeSpeedButtonTest, AClassicDividerIsAnEtchedLineInItsMiddle) {
    auto* d = Make<TTeSpeedDivider>(20, 20);
    d->SetHeight(30);
    const uint32_t paper = testing::Rgb(clWhite);
    // The divider's 8 columns carry shadow at x = 3 and highlight at x = 4, with paper around
    // them.
    const uint32_t expected[8] = {
        paper, paper, paper, testing::Rgb(clBtnShadow), testing::Rgb(clBtnHighlight), paper, paper, paper};
    // Sampling the top, middle and bottom rows checks that the line runs the full 30-pixel height.
    for (int y : {0, 15, 29})
        for (int x = 0; x < 8; ++x) EXPECT_EQ(ShownAt(d, x, y), expected[x]) << x << "," << y;
}

TEST_F(TeSpeedButtonTest, ReservedCaptionsDrawSpinArrowsInsteadOfText) {
    TRecordingTheme* theme = UseRecordingTheme();
    TTeSpeedButton* b = MakeSpeed(20, 20);
    b->SetCaption(kSpeedCaptionLeft);
    ui_.RunUntilIdle();
    theme->Calls().clear();
    b->Invalidate();
    ui_.RunUntilIdle();
    const auto faces = theme->CallsOf("ButtonDraw");
    // The reserved caption draws a face through the theme's button element over the whole 29 x 29
    // button, and no caption text reaches the theme.
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].rect, (TRect{0, 0, 29, 29}));
    EXPECT_TRUE(theme->CallsOf("ToolDrawItemText").empty());
}

TEST_F(TeSpeedButtonTest, GlyphAndCaptionRectanglesFollowLayoutMarginAndSpacing) {
    TTeSpeedButton* b = MakeSpeed(10, 10);
    b->SetBounds(10, 10, 100, 40);
    TBitmap glyph(16, 16);
    b->SetGlyph(&glyph);
    b->SetCaption(u"Caption");
    const TSize c = b->GetCaptionSize();
    ASSERT_GT(c.cx, 0);
    struct Case {
        TButtonLayout layout;
        int margin, spacing;
        TRect glyph;
        TPoint caption;  // the caption's top-left
    };
    // gl centres the glyph, a 4-pixel gap and the caption across 100 pixels. For example, with cx
    // = 40, gl = (100 - 16 - 4 - 40) / 2 = 20, so the glyph spans 20..36 and the caption starts at
    // 40. gt does the same vertically.
    const int gl = (100 - 16 - 4 - c.cx) / 2, gt = (40 - 16 - 4 - c.cy) / 2;
    // A margin of 3 puts the glyph at 3 and the caption at 3 + 16 + 4 = 23. A spacing of -1 splits
    // the free width into thirds, with the caption centred after the glyph. The right and bottom
    // layouts mirror the left and top ones, one pixel further in.
    const Case cases[] = {
        {blGlyphLeft, -1, 4, {gl, 12, gl + 16, 28}, {gl + 16 + 4, (40 - c.cy) / 2}},
        {blGlyphLeft, 3, 4, {3, 12, 19, 28}, {23, (40 - c.cy) / 2}},
        {blGlyphLeft,
         -1,
         -1,
         {(100 - 16 - c.cx) / 3, 12, (100 - 16 - c.cx) / 3 + 16, 28},
         {(100 - 16 - c.cx) / 3 + 16 + (100 - (100 - 16 - c.cx) / 3 - 16 - c.cx) / 2, (40 - c.cy) / 2}},
        {blGlyphRight,
         -1,
         4,
         {100 - gl - 16 - 1, 12, 100 - gl - 1, 28},
         {100 - gl - 16 - 1 - 4 - c.cx, (40 - c.cy) / 2}},
        {blGlyphTop, -1, 4, {42, gt, 58, gt + 16}, {(100 - c.cx) / 2, gt + 16 + 4}},
        {blGlyphBottom,
         -1,
         4,
         {42, 40 - gt - 16 - 1, 58, 40 - gt - 1},
         {(100 - c.cx) / 2, 40 - gt - 16 - 1 - 4 - c.cy}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "layout " << k.layout << " margin " << k.margin << " spacing " << k.spacing);
        b->SetLayout(k.layout);
        b->SetMargin(k.margin);
        b->SetSpacing(k.spacing);
        EXPECT_EQ(b->GetGlyphRect(), k.glyph);
        const TRect cap = b->GetCaptionRect();
        EXPECT_EQ((TPoint{cap.left, cap.top}), k.caption);
        EXPECT_EQ(cap.Width(), c.cx);
    }
    // Without a glyph the caption sits in the middle.
    b->SetShowGlyph(false);
    const TRect cap = b->GetCaptionRect();
    EXPECT_EQ((TPoint{cap.left, cap.top}), (TPoint{(100 - c.cx) / 2, (40 - c.cy) / 2}));
}

TEST_F(TeSpeedButtonTest, AnActionLinkedButtonKeepsOutOfRealGroupsAndItsSwallowedReleaseStopsTheRepeat) {
    TTeSpeedButton* grouped = MakeSpeed(10, 10, 1);
    grouped->SetDown(true);
    TTeSpeedButton* linked = MakeSpeed(50, 10);
    linked->SetAllowTimer(true);
    TTeSpeedButton* linked2 = MakeSpeed(90, 10);
    auto* action = new TAction(form_);
    auto* action2 = new TAction(form_);
    linked->SetAction(action);
    linked2->SetAction(action2);
    // Setting an action registers a TTeSpeedButtonActionLink as the action's client.
    ASSERT_NE(dynamic_cast<TTeSpeedButtonActionLink*>(action->Clients(0)), nullptr);

    // The actions are checked while the button is still held, so the release that follows comes
    // after the action's change.
    Down(linked, {10, 10});
    action->SetChecked(true);
    action2->SetChecked(true);
    EXPECT_TRUE(linked->Down());
    EXPECT_TRUE(linked2->Down()) << "each link has a group of its own";
    EXPECT_TRUE(grouped->Down());
    // Each linked button gets its own group index, distinct from the other's, so checking both
    // actions latches both and leaves group 1's button down.
    EXPECT_NE(linked->GroupIndex(), linked2->GroupIndex());
    EXPECT_TRUE(linked->AllowAllUp());

    Up(linked, {10, 10});
    EXPECT_TRUE(clicked_.empty()) << "the release after the action's change is swallowed";
    ASSERT_NE(linked->RepeatTimer(), nullptr);
    EXPECT_FALSE(linked->RepeatTimer()->Enabled());
    // AllowAllUp is on for the linked button, so an ordinary click now releases it.
    ClickOn(linked);
    EXPECT_FALSE(linked->Down()) << "AllowAllUp lets the next click release it";
}

TEST_F(TeSpeedButtonTest, ALinkedActionGivesDownCaptionAndClick) {
    auto* action = new TAction(form_);
    action->SetCaption("Poll");
    action->SetChecked(true);
    int executed = 0;
    action->OnExecute = [&](TObject*) { ++executed; };
    TTeSpeedButton* b = MakeSpeed(10, 10);
    b->SetAction(action);
    EXPECT_TRUE(b->Down());
    // The caption comes from the action and follows it when the action's caption changes.
    EXPECT_EQ(b->GetCaption(), u"Poll");
    action->SetCaption("Stop");
    EXPECT_EQ(b->GetCaption(), u"Stop");
    ClickOn(b);
    EXPECT_EQ(executed, 1);
    // Clicking runs the action's OnExecute, while the OnClick handler MakeSpeed set is not called.
    EXPECT_TRUE(clicked_.empty());
}

}  // namespace
}  // namespace tarvel
