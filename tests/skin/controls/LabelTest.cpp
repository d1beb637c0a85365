// The skinned label and the scrolling label: automatic size, the
// accelerator, what it asks the theme for, and the scrolling on the test
// clock (rests, turns, passes, a caption that fits).

#include "skin/controls/te_controls_label.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingThemeFixture.h"
#include "platform/classlib/StdCtrls_Edit.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;
using testing::TRecordingTheme;

// Far wider than the 60-pixel labels that MakeScroller builds, so it must scroll.
constexpr char16_t kWide[] = u"A caption far wider than the small label that shows it";

class TeLabelTest : public SkinControlsTest {
protected:
    // The label's size for a caption, measured by a label of its own.
    TSize Fitted(const WideString& caption) {
        // Measures with a throwaway label, deleted before it can affect the layout under test.
        TTeLabel* probe = Make<TTeLabel>(0, 0);
        probe->SetCaption(caption);
        const TSize size{probe->Width(), probe->Height()};
        delete probe;
        return size;
    }

    TTeScrollingLabel* MakeScroller(const WideString& caption, int speed, int pauseTime) {
        TTeScrollingLabel* l = Make<TTeScrollingLabel>(20, 20);
        // AutoSize is turned off before the bounds are set. Otherwise the caption would resize the
        // label away from 60×17.
        l->SetAutoSize(false);
        l->SetBounds(20, 20, 60, 17);
        l->SetCaption(caption);
        l->SetSpeed(speed);
        l->SetPauseTime(pauseTime);
        return l;
    }
    // The painted offset after each of n timer steps.
    std::vector<int> Steps(TTeScrollingLabel* l, int n) {
        std::vector<int> offsets;
        for (int i = 0; i < n; ++i) {
            // These tests treat each 100 ms of clock time as one timer step of the scroller.
            ui_.AdvanceClock(100);
            offsets.push_back(l->PaintedOffset());
        }
        return offsets;
    }
};

// The caption is the label's own: setting it leaves the window text as it
// was, while a new window text becomes the caption.
TEST_F(TeLabelTest, SettingTheCaptionLeavesTheTextAlone) {
    TTeLabel* l = Make<TTeLabel>(10, 10);
    l->SetText("old");
    // The caption holds non-ASCII characters, so it must survive as wide text and not be narrowed.
    l->SetCaption(u"BMS 电池");
    EXPECT_EQ(l->Text(), "old");
    EXPECT_EQ(l->GetCaption(), u"BMS 电池");
    l->SetText("3U");
    EXPECT_EQ(l->GetCaption(), u"3U");
}

TEST_F(TeLabelTest, AutoSizeMeasuresTheCaptionAndNeverCollapses) {
    const TSize line = Fitted(u"Tg");
    ASSERT_GT(line.cy, 0);
    const TSize blank = Fitted(u" ");
    struct Case {
        const char16_t* caption;
        TSize size;
    };
    const Case cases[] = {
        {u"", blank},                 // measured as one blank
        {u"&", Fitted(u"& ")},        // the mark alone keeps a line
        {u"&Name", Fitted(u"Name")},  // the mark takes no room
        {u"Tg", line},
    };
    for (const Case& c : cases) {
        const TSize got = Fitted(c.caption);
        // Failures print the first character's code, and the empty caption prints 0.
        EXPECT_EQ(got.cx, c.size.cx) << static_cast<int>(c.caption[0]);
        EXPECT_EQ(got.cy, line.cy);
        EXPECT_GT(got.cx, 0);
    }
    // Without the accelerator "&" is text.
    TTeLabel* plain = Make<TTeLabel>(0, 0);
    plain->SetShowAccelChar(false);
    plain->SetCaption(u"&Name");
    // With the accelerator off, "&" is measured as text, so the label is wider than "Name".
    EXPECT_GT(plain->Width(), Fitted(u"Name").cx);
}

TEST_F(TeLabelTest, WordWrapGrowsTheHeightAndRightAlignmentKeepsTheRightEdge) {
    TTeLabel* l = Make<TTeLabel>(200, 20);
    l->SetAlignment(taRightJustify);
    l->SetCaption(u"Short");
    const int right = l->Left() + l->Width();
    l->SetCaption(u"A rather longer caption");
    // A right-justified label that grows keeps its right edge and moves its left edge left, past
    // 200.
    EXPECT_EQ(l->Left() + l->Width(), right);
    EXPECT_LT(l->Left(), 200);

    TTeLabel* wrapped = Make<TTeLabel>(20, 60);
    // AutoSize stays off while the width is fixed at 40 and wrapping is set. Turning it on
    // afterwards only grows the height, to at least three lines.
    wrapped->SetAutoSize(false);
    wrapped->SetWidth(40);
    wrapped->SetWordWrap(true);
    wrapped->SetCaption(u"one two three four five six");
    wrapped->SetAutoSize(true);
    EXPECT_LE(wrapped->Width(), 40);
    EXPECT_GE(wrapped->Height(), 3 * Fitted(u"Tg").cy);
}

TEST_F(TeLabelTest, TheAcceleratorFocusesTheFocusControl) {
    TEdit* edit = Make<TEdit>(100, 100);
    TEdit* elsewhere = Make<TEdit>(100, 140);
    TTeLabel* l = Make<TTeLabel>(20, 20);
    l->SetCaption(u"&Port");
    // 'p' matches "&Port". Without a focus control the message is not handled and returns 0.
    EXPECT_EQ(form_->Perform(CM_DIALOGCHAR, 'p', 0), 0) << "no focus control yet";
    l->SetFocusControl(edit);
    struct Case {
        bool showAccel;
        bool enabled;
        bool focuses;
    };
    // The accelerator focuses the edit only when the mark is shown and the label is enabled. In
    // both other cases the edit set in "elsewhere" keeps the focus.
    for (const Case c : {Case{true, true, true}, {false, true, false}, {true, false, false}}) {
        elsewhere->SetFocus();
        l->SetShowAccelChar(c.showAccel);
        l->SetEnabled(c.enabled);
        EXPECT_EQ(form_->Perform(CM_DIALOGCHAR, 'p', 0), c.focuses ? 1 : 0);
        EXPECT_EQ(edit->Focused(), c.focuses);
    }
    // A freed focus control is forgotten.
    delete edit;
    l->SetEnabled(true);
    l->SetShowAccelChar(true);
    // Freeing the edit clears the label's reference, so a later accelerator returns 0 instead of
    // reaching a freed control.
    EXPECT_EQ(l->FocusControl(), nullptr);
    EXPECT_EQ(form_->Perform(CM_DIALOGCHAR, 'p', 0), 0);
}

TEST_F(TeLabelTest, TheThemeDrawsTheCaptionInTheEnabledOrDisabledState) {
    TRecordingTheme* theme = UseRecordingTheme();
    TTeLabel* l = Make<TTeLabel>(20, 20);
    l->SetCaption(u"Volts");
    l->SetThemeObject("mine");
    for (const bool enabled : {true, false}) {
        l->SetEnabled(enabled);
        RepaintRecorded(theme, l);
        const auto texts = theme->CallsOf("LabelDrawText");
        ASSERT_FALSE(texts.empty());
        // The state follows Enabled. The text is drawn over the whole client rectangle with the
        // label's own theme object.
        EXPECT_EQ(texts.back().state, enabled ? kldsNormal : kldsDisabled);
        EXPECT_EQ(texts.back().text, u"Volts");
        EXPECT_EQ(texts.back().object, "mine");
        EXPECT_EQ(texts.back().rect, (TRect{0, 0, l->Width(), l->Height()}));
    }
}

TEST_F(TeLabelTest, TheGlyphAndTheFontFollowTheMouseAsHotTrackAndActiveGlyphSay) {
    struct Case {
        const char* name;
        bool hotTrack, activeGlyph;
        TPoint mouse;  // where the mouse is, in the label; (-1, -1) away from it
        bool press;
        TteButtonDrawState glyph;
        bool hotFont;
    };
    // In a 120×20 label the glyph occupies {1, 1, 19, 19}, so (5, 5) is over it and (60, 5) is
    // over the text.
    const TPoint away{-1, -1}, glyph{5, 5}, text{60, 5};
    // HotTrack follows the mouse anywhere over the label and also makes the font hot. ActiveGlyph
    // reacts only over the glyph and never changes the font.
    const Case cases[] = {
        {"neither: the glyph stays normal", false, false, text, true, kbdsNormal, false},
        {"hot track, away", true, false, away, false, kbdsNormal, false},
        {"hot track, over the text", true, false, text, false, kbdsHot, true},
        {"hot track, pressed", true, false, text, true, kbdsPressed, true},
        {"active glyph, over the text", false, true, text, false, kbdsNormal, false},
        {"active glyph, over the glyph", false, true, glyph, false, kbdsHot, false},
        {"active glyph, pressed on it", false, true, glyph, true, kbdsPressed, false},
        {"active glyph, pressed beside it", false, true, text, true, kbdsNormal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recording theme for each case, so only this case's calls are seen.
        TRecordingTheme* theme = UseRecordingTheme();
        // The hot font is told apart by its boldness.
        TFont hot;
        hot.Assign(theme->Fonts()->GetFont(ktfStaticTextHot));
        hot.SetStyle(TFontStyles{fsBold});
        // The hot font is made bold so the recorded fonts show whether it was used.
        theme->Fonts()->SetFont(ktfStaticTextHot, &hot);
        TTeLabel* l = Make<TTeLabel>(20, 20);
        l->SetAutoSize(false);
        l->SetBounds(20, 20, 120, 20);
        l->SetCaption(u"Pack");
        l->SetShowGlyph(true);
        l->SetGlyphThemeObject("lamp");
        l->SetHotTrack(c.hotTrack);
        l->SetActiveGlyph(c.activeGlyph);
        if (c.mouse == away) {
            // The "away" case moves the pointer over the form, off the label.
            MoveTo(form_, {390, 290});
        } else {
            MoveTo(l, c.mouse);
            if (c.press) Down(l, c.mouse);
        }
        RepaintRecorded(theme, l);
        const auto glyphs = theme->CallsOf("ButtonDraw");
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0].object, "lamp");
        EXPECT_EQ(glyphs[0].state, c.glyph);
        EXPECT_EQ(glyphs[0].rect, (TRect{1, 1, 19, 19}));
        const auto texts = theme->CallsOf("LabelDrawText");
        ASSERT_EQ(texts.size(), 1u);
        // The text starts at 25: the 20-pixel glyph area plus a 5-pixel space.
        EXPECT_EQ(texts[0].rect.left, 20 + 5) << "past the glyph and its space";
        ASSERT_FALSE(theme->TextFonts().empty());
        EXPECT_EQ(theme->TextFonts().back().bold, c.hotFont);
        // The button is released before the label is freed, so no press outlives the case.
        if (c.press) Up(l, c.mouse);
        delete l;
    }
}

TEST_F(TeLabelTest, TransparentTogglesTheOpaqueStyle) {
    TTeLabel* l = Make<TTeLabel>(20, 20);
    // Labels start transparent, and only a non-transparent label is marked opaque.
    EXPECT_TRUE(l->Transparent());
    EXPECT_FALSE(l->ControlStyle.Contains(csOpaque));
    l->SetTransparent(false);
    EXPECT_TRUE(l->ControlStyle.Contains(csOpaque));
    l->SetTransparent(true);
    EXPECT_FALSE(l->ControlStyle.Contains(csOpaque));
}

TEST_F(TeLabelTest, AScrollingLabelSlidesLeftRestsTurnsAndCountsAPassAtHome) {
    TRecordingTheme* theme = UseRecordingTheme();
    TTeScrollingLabel* l = MakeScroller(kWide, 100, 300);
    l->SetActive(true);
    const std::vector<int> first = Steps(l, 3);
    // The first tick only primes the clock; then 10 pixels a tick.
    EXPECT_EQ(first, (std::vector<int>{0, -10, -20}));
    RepaintRecorded(theme, l);
    const auto texts = theme->CallsOf("LabelDrawText");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rect.left, -20) << "the text is painted at the offset";

    // On to the left end, where it rests three ticks, then back.
    std::vector<int> run;
    while (l->Passes() == 0 && run.size() < 400) run.push_back(Steps(l, 1).front());
    const auto leftmost = std::min_element(run.begin(), run.end());
    ASSERT_NE(leftmost, run.end());
    // The leftmost offset passes 60 minus twice the character count, so at least 2 pixels per
    // character have scrolled out.
    EXPECT_LT(*leftmost, 60 - static_cast<int>(std::char_traits<char16_t>::length(kWide)) * 2);
    // The 300 ms pause is three steps, so the leftmost offset appears four times: the step that
    // reaches it, then three at rest.
    EXPECT_EQ(std::count(run.begin(), run.end(), *leftmost), 4) << "the turning tick and three at rest";
    // After the rest the text moves back right at the same 10 pixels a step.
    EXPECT_EQ(*(leftmost + 4), *leftmost + 10);
    EXPECT_EQ(l->Passes(), 1);
    EXPECT_GT(run.back(), 0) << "back past its home position";
    EXPECT_TRUE(l->Active()) << "ScrollCount -1 never stops";
}

TEST_F(TeLabelTest, ScrollCountStopsAfterThatManyReturnsHome) {
    struct Case {
        int scrollCount;
        bool stops;
    };
    // A positive ScrollCount stops after that many passes. Both 0 and -1 keep running.
    for (const Case c : {Case{2, true}, {1, true}, {0, false}, {-1, false}}) {
        TTeScrollingLabel* l = MakeScroller(kWide, 200, 0);
        l->SetScrollCount(c.scrollCount);
        l->SetActive(true);
        int stoppedAfter = -1;
        // At most 400 steps. The pass count is recorded at the first step on which the label is no
        // longer active.
        for (int i = 0; i < 400 && stoppedAfter < 0; ++i) {
            Steps(l, 1);
            if (!l->Active()) stoppedAfter = l->Passes();
        }
        if (c.stops) {
            EXPECT_EQ(stoppedAfter, c.scrollCount);
            EXPECT_EQ(l->PaintedOffset(), 0) << "stopped at home";
        } else {
            EXPECT_EQ(stoppedAfter, -1);
            EXPECT_GE(l->Passes(), 3);
        }
        delete l;
    }
}

TEST_F(TeLabelTest, WithoutAPauseTheTextTurnsWithoutResting) {
    TTeScrollingLabel* l = MakeScroller(kWide, 100, 0);
    l->SetActive(true);
    const std::vector<int> run = Steps(l, 150);
    // With no pause, consecutive offsets from the second step on never repeat.
    for (size_t i = 2; i < run.size(); ++i) EXPECT_NE(run[i], run[i - 1]) << "tick " << i;
}

TEST_F(TeLabelTest, ACaptionThatFitsNeverMovesAndShrinkingTheCaptionSnapsHome) {
    TTeScrollingLabel* fits = MakeScroller(u"Ok", 100, 0);
    fits->SetActive(true);
    // A caption no wider than the label never leaves offset 0.
    for (int offset : Steps(fits, 20)) EXPECT_EQ(offset, 0);

    TTeScrollingLabel* l = MakeScroller(kWide, 100, 0);
    l->SetActive(true);
    Steps(l, 5);
    ASSERT_LT(l->PaintedOffset(), 0);
    l->SetCaption(u"Ok");
    // After the caption shrinks, one step returns the offset to 0.
    Steps(l, 1);
    EXPECT_EQ(l->PaintedOffset(), 0);

    // Stopping a scrolled label brings the text home too.
    l->SetCaption(kWide);
    Steps(l, 5);
    ASSERT_NE(l->PaintedOffset(), 0);
    // Deactivating returns the text home at once and disables the timer.
    l->SetActive(false);
    EXPECT_EQ(l->PaintedOffset(), 0);
    EXPECT_FALSE(l->Timer()->Enabled());
}

// A right-to-left mode reads the caption from the right ("ab!" shows as
// "!ab") and, in bdRightToLeft only, swaps left and right alignment: the
// label shows what a left-to-right label of the read caption shows with
// the alignment that results.
TEST_F(TeLabelTest, ARightToLeftModeReadsTheCaptionFromTheRightAndMirrorsItsAlignment) {
    struct Case {
        TBiDiMode mode;
        TAlignment alignment;
        TAlignment shownAs;
    };
    // Only bdRightToLeft mirrors left and right alignment, and centring is unchanged. The other
    // two right-to-left modes keep the alignment but still read from the right.
    const Case cases[] = {
        {bdRightToLeft, taLeftJustify, taRightJustify},
        {bdRightToLeft, taRightJustify, taLeftJustify},
        {bdRightToLeft, taCenter, taCenter},
        {bdRightToLeftNoAlign, taLeftJustify, taLeftJustify},
        {bdRightToLeftReadingOnly, taRightJustify, taRightJustify},
    };
    auto shown = [&](TBiDiMode mode, TAlignment alignment, const WideString& caption) {
        // The labels made here are not freed; ShownLabel is given the label, a rectangle, the
        // mode, the alignment and the caption.
        return ShownLabel(Make<TTeLabel>(20, 20), TRect{20, 20, 140, 37}, mode, alignment, caption);
    };
    for (const Case& c : cases) {
        const auto rtl = shown(c.mode, c.alignment, u"ab!");
        EXPECT_EQ(rtl, shown(bdLeftToRight, c.shownAs, u"!ab")) << c.mode << " " << c.alignment;
        EXPECT_NE(rtl, shown(bdLeftToRight, c.alignment, u"ab!")) << c.mode << " " << c.alignment;
    }
}

// A label sized to its caption keeps the edge its text is aligned to,
// after the mode mirrored the alignment.
TEST_F(TeLabelTest, AutoSizeKeepsTheEdgeOfTheMirroredAlignment) {
    for (const TAlignment alignment : {taLeftJustify, taRightJustify}) {
        TTeLabel* l = Make<TTeLabel>(200, 20);
        // In bdRightToLeft the alignment is mirrored, so taLeftJustify behaves as right: it keeps
        // the right edge and grows leftwards. taRightJustify keeps the left edge and grows
        // rightwards.
        l->SetBiDiMode(bdRightToLeft);
        l->SetAlignment(alignment);
        l->SetCaption(u"Short");
        const int left = l->Left(), right = l->Left() + l->Width();
        l->SetCaption(u"A rather longer caption");
        if (alignment == taLeftJustify) {
            EXPECT_EQ(l->Left() + l->Width(), right);
            EXPECT_LT(l->Left(), left);
        } else {
            EXPECT_EQ(l->Left(), left);
            EXPECT_GT(l->Left() + l->Width(), right);
        }
        delete l;
    }
}

// The theme is told the same: read from the right, aligned as mirrored.
TEST_F(TeLabelTest, TheThemeReadsTheCaptionFromTheRightWhereTheModeSays) {
    TRecordingTheme* theme = UseRecordingTheme();
    TTeLabel* l = Make<TTeLabel>(20, 20);
    l->SetCaption(u"Volts");
    l->SetThemeObject("mine");
    struct Case {
        TBiDiMode mode;
        TAlignment alignment;
        TteTextAlign align;
    };
    const Case cases[] = {
        {bdLeftToRight, taLeftJustify, ktxaTopLeft},
        {bdRightToLeft, taLeftJustify, ktxaTopRight},
        {bdRightToLeft, taRightJustify, ktxaTopLeft},
        {bdRightToLeftNoAlign, taLeftJustify, ktxaTopLeft},
        {bdRightToLeftReadingOnly, taRightJustify, ktxaTopRight},
    };
    for (const Case& c : cases) {
        l->SetBiDiMode(c.mode);
        l->SetAlignment(c.alignment);
        RepaintRecorded(theme, l);
        const auto texts = theme->CallsOf("LabelDrawText");
        ASSERT_FALSE(texts.empty());
        // The theme receives the mirrored alignment: taLeftJustify under bdRightToLeft arrives as
        // ktxaTopRight.
        EXPECT_EQ(texts.back().align, c.align) << c.mode << " " << c.alignment;
        // Right-to-left reading is flagged for every mode except bdLeftToRight, whether or not the
        // alignment is mirrored.
        EXPECT_EQ(texts.back().rtlReading, c.mode != bdLeftToRight) << c.mode;
    }
}

}  // namespace
}  // namespace tarvel
