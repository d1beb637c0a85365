// The advanced label: its own or its default fonts when the theme has no
// object for it, the theme's label drawing and fonts when it has, and the
// default fonts once a loaded skin lacks the label's object.

#include "skin/extras/te_extended_label.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "skin/core/te_theme_manager.h"

#include "ExtraSkinFixture.h"
#include "tests/skin/controls/RecordingThemeFixture.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;
using testing::TRecordingTheme;

// Notes the canvas font each label text is drawn with.
class TFontNotingTheme : public TRecordingTheme {
public:
    // One record per LabelDrawText call: the draw state passed in info and the canvas font's
    // colour and size, read before the recording base class draws.
    struct Drawn {
        int state;
        TColor color;
        int size;
    };
    // The tests clear this before each repaint, so back() is the last text drawn by that repaint.
    std::vector<Drawn> drawn;

    // Notes the font, then forwards the call so the recording base class still logs it for
    // CallsOf.
    void LabelDrawText(TteLabelSubclass s, TCanvas& c, TteLabelInfo info, const TteTextInfo& text,
                       const String& obj) override {
        drawn.push_back({info.DrawState, c.Font()->Color(), c.Font()->Size()});
        TRecordingTheme::LabelDrawText(s, c, info, text, obj);
    }
};

// The three colours differ, so a pixel found on screen or a colour noted by the theme tells which
// of the label's fonts was used.
constexpr TColor kOwn = TColor(0x0000C0);       // the label's Font
constexpr TColor kDefault = TColor(0xC00000);   // DefaultFont
constexpr TColor kDisabled = TColor(0x00A000);  // DefaultDisabledFont

class AdvancedLabelTest : public SkinControlsTest {
protected:
    // Gives the label three fonts that differ in size and colour: its own 16 in kOwn, the default
    // 20 in kDefault and the disabled default 24 in kDisabled. The idle run lets the caption
    // settle before anything is read.
    TTeAdvancedLabel* MakeLabel() {
        auto* l = Make<TTeAdvancedLabel>(20, 20);
        l->Font()->SetSize(16);
        l->Font()->SetColor(kOwn);
        TFont f;
        f.SetSize(20);
        f.SetColor(kDefault);
        l->SetDefaultFont(&f);
        f.SetSize(24);
        f.SetColor(kDisabled);
        l->SetDefaultDisabledFont(&f);
        l->SetCaption(u"WWW");
        ui_.RunUntilIdle();
        return l;
    }
    // Searches the label's shown pixels for the colour after reordering its bytes into the
    // screen's layout.
    bool ShowsColor(TControl* c, TColor color) {
        // The screen holds red in the high byte, a colour in the low one.
        const uint32_t bgr = ColorToRGB(color);
        // Worked example: if ColorToRGB gives 0x0000C0, as kOwn holds, the low byte moves up and
        // the result is 0xC00000.
        const uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        const auto px = Shown(c);
        return std::find(px.begin(), px.end(), rgb) != px.end();
    }
};

TEST_F(AdvancedLabelTest, WithoutAThemeItDrawsWithItsOwnFontEmbossedWhenDisabled) {
    // With no theme the label draws itself, so every colour checked comes from its own painting.
    ASSERT_EQ(CurrentTheme, nullptr);
    struct Case {
        bool enabled;
        bool alwaysDefault;
        std::vector<TColor> shown;
        std::vector<TColor> absent;
    };
    // Enabled, the label uses its own font, or DefaultFont when alwaysDefault is set. Disabled, it
    // is embossed in clBtnHighlight and clBtnShadow, and neither font colour appears.
    const Case cases[] = {
        {true, false, {kOwn}, {kDefault, clBtnShadow}},
        {true, true, {kDefault}, {kOwn}},
        {false, false, {clBtnHighlight, clBtnShadow}, {kOwn, kDefault}},
        // The disabled default font is for the theme's drawing; the emboss uses the enabled one's face.
        {false, true, {clBtnHighlight, clBtnShadow}, {kDisabled, kDefault}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << " default " << c.alwaysDefault);
        TTeAdvancedLabel* l = MakeLabel();
        l->SetEnabled(c.enabled);
        l->SetAlwaysUseDefaultFont(c.alwaysDefault);
        // A label counts as having its object even when there is no theme.
        EXPECT_TRUE(l->ObjectAvailable());
        for (TColor color : c.shown) EXPECT_TRUE(ShowsColor(l, color)) << color;
        for (TColor color : c.absent) EXPECT_FALSE(ShowsColor(l, color)) << color;
        delete l;
    }
}

TEST_F(AdvancedLabelTest, WithAThemeLabelObjectTheThemeDrawsWithItsOrTheDefaultFonts) {
    auto* theme = new TFontNotingTheme();
    ChangeTheme(theme);
    ui_.RunUntilIdle();
    // Distinct colours and sizes in the theme's two static text fonts let each case tell a theme
    // font from the label's.
    TFont* normal = theme->Fonts()->GetFontForObject(ktfStaticTextNormal, "default");
    normal->SetColor(TColor(0x123456));
    normal->SetSize(11);
    TFont* disabled = theme->Fonts()->GetFontForObject(ktfStaticTextDisabled, "default");
    disabled->SetColor(TColor(0x654321));
    disabled->SetSize(12);
    struct Case {
        bool enabled;
        bool alwaysDefault;
        bool colorFromTheme;
        TColor color;
        int size;
    };
    // Worked example {true, true, true}: alwaysDefault takes size 20 from DefaultFont, while
    // colorFromTheme takes the colour 0x123456 from the theme's normal font. Without
    // alwaysDefault, both size and colour come from the theme font for the state.
    const Case cases[] = {
        {true, false, false, TColor(0x123456), 11}, {false, false, false, TColor(0x654321), 12},
        {false, false, true, TColor(0x654321), 12}, {true, true, false, kDefault, 20},
        {false, true, false, kDisabled, 24},        {true, true, true, TColor(0x123456), 20},
        {false, true, true, TColor(0x654321), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.enabled << c.alwaysDefault << c.colorFromTheme);
        TTeAdvancedLabel* l = MakeLabel();
        l->SetEnabled(c.enabled);
        l->SetAlwaysUseDefaultFont(c.alwaysDefault);
        l->SetAlwaysGetFontColorFromTheme(c.colorFromTheme);
        theme->drawn.clear();
        RepaintRecorded(theme, l);
        ASSERT_FALSE(theme->drawn.empty());
        // The draw state follows Enabled, and it picks which font a case expects.
        EXPECT_EQ(theme->drawn.back().state, c.enabled ? kldsNormal : kldsDisabled);
        EXPECT_EQ(theme->drawn.back().color, c.color);
        EXPECT_EQ(theme->drawn.back().size, c.size);
        delete l;
    }
}

TEST_F(AdvancedLabelTest, ALoadedSkinWithoutTheLabelsObjectTakesAwayItsObject) {
    struct Case {
        const char* object;
        bool available;
    };
    // "title" is found in spite of its case, and "default" counts as available although the skin
    // does not hold it.
    const Case cases[] = {{"Title", true}, {"title", true}, {"Missing", false}, {"default", true}};
    TTeAdvancedLabel* l = MakeLabel();
    // The skin holds a single object, "Title", so any other name has to fall back or be missing.
    TteTheme* skin = testing::MakeSkinTheme({{"Title", clRed, TRect{0, 0, 50, 20}}});
    ASSERT_NE(skin, nullptr);
    ChangeTheme(skin);
    ui_.RunUntilIdle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        l->SetThemeObject(c.object);
        // A theme message brings the label up to date.
        ThemeManager->Broadcast(SNM_THEMEMESSAGE, tmChanged, 0);
        EXPECT_EQ(l->ObjectAvailable(), c.available);
    }
    l->SetThemeObject("Missing");
    ThemeManager->Broadcast(SNM_THEMEMESSAGE, tmChanged, 0);
    ASSERT_FALSE(l->ObjectAvailable());
    // Once the theme is released, the label counts as available again, just as it does with no
    // theme in the first test.
    ThemeManager->ReleaseTheme();
    EXPECT_TRUE(l->ObjectAvailable());
}

TEST_F(AdvancedLabelTest, ATextlessLabelStillMeasuresALine) {
    TTeAdvancedLabel* l = MakeLabel();
    const int height = l->Height();
    // Neither an empty caption nor a lone "&" may shrink the label below the line height measured
    // for "WWW".
    for (const char16_t* caption : {u"", u"&"}) {
        l->SetCaption(caption);
        ui_.RunUntilIdle();
        EXPECT_GT(l->Width(), 0);
        EXPECT_EQ(l->Height(), height);
    }
}

// A right-to-left mode reads the text from the right and, in
// bdRightToLeft, swaps left and right alignment, drawn by the label itself
// or by the theme.
TEST_F(AdvancedLabelTest, ARightToLeftModeReadsTheTextFromTheRightAndMirrorsItsAlignment) {
    // Each call builds a fresh label and returns its picture, so the pictures can be compared with
    // one another.
    auto shown = [&](TBiDiMode mode, TAlignment alignment, const WideString& caption) {
        return ShownLabel(MakeLabel(), TRect{20, 20, 180, 50}, mode, alignment, caption);
    };
    EXPECT_EQ(shown(bdRightToLeft, taLeftJustify, u"ab!"), shown(bdLeftToRight, taRightJustify, u"!ab"));
    EXPECT_EQ(shown(bdRightToLeftNoAlign, taLeftJustify, u"ab!"),
              shown(bdLeftToRight, taLeftJustify, u"!ab"));
    // Reversed text has to look different from the unreversed text, so the two equalities above
    // cannot hold simply because every picture is the same.
    EXPECT_NE(shown(bdRightToLeftNoAlign, taLeftJustify, u"ab!"),
              shown(bdLeftToRight, taLeftJustify, u"ab!"));

    auto* theme = new TFontNotingTheme();
    ChangeTheme(theme);
    ui_.RunUntilIdle();
    TTeAdvancedLabel* l = MakeLabel();
    // Through the theme, only bdLeftToRight turns off right-to-left reading, and only
    // bdRightToLeft mirrors the alignment to top right. bdRightToLeftReadingOnly keeps top left.
    for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft, bdRightToLeftReadingOnly}) {
        l->SetBiDiMode(mode);
        RepaintRecorded(theme, l);
        const auto texts = theme->CallsOf("LabelDrawText");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().rtlReading, mode != bdLeftToRight) << mode;
        EXPECT_EQ(texts.back().align, mode == bdRightToLeft ? ktxaTopRight : ktxaTopLeft) << mode;
    }
}

}  // namespace
}  // namespace tarvel
