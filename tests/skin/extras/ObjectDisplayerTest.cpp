// The object displayer: which skin object it shows, which theme panel it
// draws without a skin, and the colour it fills with otherwise.

#include "skin/extras/te_extended_displayer.h"

#include <gtest/gtest.h>

#include "ExtraSkinFixture.h"
#include "skin/core/te_theme_manager.h"
#include "skin/extras/te_extended_skin.h"
#include "tests/skin/controls/RecordingThemeFixture.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;
using testing::TRecordingTheme;

// The colour PanelTheme fills with, so a pixel of it shows that a theme panel was drawn rather
// than the displayer's own colour fill.
constexpr TColor kPanelColor = TColor(0x30C030);

// A theme that is no skin, with a panel named "default" when asked for.
class PanelTheme : public TRecordingTheme {
public:
    explicit PanelTheme(bool definesDefault) : definesDefault_(definesDefault) {}
    // Only the exact, case-sensitive name "default" counts as defined, and only when the theme was
    // built to define it; every other name is undefined.
    bool IsPanelDefined(TtePanelSubclass, const String& obj) override {
        return definesDefault_ && obj == "default";
    }
    bool IsPanelTransparent(TtePanelSubclass, const String&) override { return false; }
    // Notes the name it was asked for, then covers the whole rectangle with kPanelColor so the
    // probe pixel proves the panel reached it.
    void PanelDraw(TtePanelSubclass, TCanvas& c, const TtePanelInfo& info, const String& obj) override {
        drawn.push_back(obj);
        c.Brush()->SetColor(kPanelColor);
        c.FillRect(info.Rect);
    }
    // Names in the order PanelDraw got them; tests clear it before a repaint so that back()
    // belongs to that repaint.
    std::vector<String> drawn;

private:
    bool definesDefault_;
};

class ObjectDisplayerTest : public SkinControlsTest {
protected:
    // A 40 by 30 displayer, so the probe point 5,5 lies well inside it.
    TTeObjectDisplayer* MakeDisplayer() {
        auto* d = Make<TTeObjectDisplayer>(10, 10);
        d->SetBounds(10, 10, 40, 30);
        return d;
    }
    // Swaps the low and high bytes and keeps the middle one, to match the byte order ShownAt
    // reports; a ColorToRGB result of 0x102080 becomes 0x802010.
    static uint32_t Rgb(TColor color) {
        const uint32_t bgr = ColorToRGB(color);
        return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    }
};

TEST_F(ObjectDisplayerTest, WithoutAThemeItFillsWithTheWindowColourOrItsOwn) {
    auto* d = MakeDisplayer();
    EXPECT_EQ(d->ThemeObject(), "default");
    // The system colour as the visual-style functions answer it without a theme.
    EXPECT_EQ(d->Color(), clWindow);
    EXPECT_EQ(ShownAt(d, 5, 5), Rgb(clWindow));
    // With no theme current, the default colour takes effect at InitObject.
    d->SetDefaultColor(clInfoBk);
    d->InitObject();
    EXPECT_EQ(d->Color(), clInfoBk);
    EXPECT_EQ(ShownAt(d, 5, 5), Rgb(clInfoBk));
    // The colour settings wait for the next lookup.
    d->SetGetColorFromTheme(false);
    d->SetDefaultColor(TColor(0x102080));
    EXPECT_EQ(d->Color(), clInfoBk);
    d->InitObject();
    EXPECT_EQ(d->Color(), TColor(0x102080));
    EXPECT_EQ(ShownAt(d, 5, 5), Rgb(TColor(0x102080)));
    // Writing the colour sets the control's own, which the painting leaves alone.
    d->SetColor(clRed);
    // The cast reaches the control's own Color, which the displayer's Color hides.
    EXPECT_EQ(static_cast<TControl*>(d)->Color(), clRed);
    EXPECT_EQ(d->Color(), TColor(0x102080));
    // Forces a repaint, so the pixel below is painted after SetColor and not left from before it.
    d->Invalidate();
    EXPECT_EQ(ShownAt(d, 5, 5), Rgb(TColor(0x102080)));
}

// Made while a theme is current, the displayer fills with that theme's
// window colour before it has looked anything up.
TEST_F(ObjectDisplayerTest, BeforeItsFirstLookupItHasTheCurrentThemesWindowColour) {
    constexpr TColor kThemeWindow = TColor(0x405060);
    // The two colours must differ, or the check below could not tell the theme's window colour
    // from the system one.
    ASSERT_NE(kThemeWindow, clWindow);
    auto* theme = new PanelTheme(false);
    theme->Colors()->SetColor(ktcWindow, kThemeWindow);
    ChangeTheme(theme);
    // Lets the theme change reach the form before the displayer is made.
    ui_.RunUntilIdle();
    // No owner and no InitObject, so the colour read comes from the constructor alone.
    TTeObjectDisplayer unplaced(nullptr);
    EXPECT_EQ(unplaced.Color(), kThemeWindow);
}

TEST_F(ObjectDisplayerTest, WithoutASkinItDrawsAThemePanelOrFills) {
    struct Case {
        const char* themeObject;
        const char* defaultObject;
        bool fillWhenUndefined;
        bool themeDefinesDefault;
        const char* panel;  // "": filled with the colour
    };
    // In these rows an undefined theme object with an empty default fills, a default of "panel" in
    // any letter case or of "default" draws the panel "Panel", and with filling off "Panel" is
    // drawn even for "Bar"; with filling on, "Bar" fills even when the theme defines "default".
    const Case cases[] = {
        {"default", "", true, true, "default"},
        {"default", "", true, false, ""},
        {"Other", "", true, true, ""},
        {"Other", "pAnEl", true, false, "Panel"},
        {"Other", "default", true, false, "Panel"},
        {"Other", "Bar", false, false, "Panel"},
        {"Other", "Bar", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.themeObject << "/" << c.defaultObject << "/" << c.fillWhenUndefined);
        auto* theme = new PanelTheme(c.themeDefinesDefault);
        ChangeTheme(theme);
        auto* d = MakeDisplayer();
        d->SetThemeObject(c.themeObject);
        d->SetDefaultObject(c.defaultObject);
        d->SetFillWithColorWhenObjectIsNotDefined(c.fillWhenUndefined);
        // Lets the three settings settle before the drawn names are cleared.
        ui_.RunUntilIdle();
        theme->drawn.clear();
        d->Invalidate();
        const uint32_t shown = ShownAt(d, 5, 5);
        // An empty panel name in the table means a colour fill is expected.
        if (*c.panel) {
            ASSERT_FALSE(theme->drawn.empty());
            EXPECT_EQ(theme->drawn.back(), c.panel);
            EXPECT_EQ(shown, Rgb(kPanelColor));
        } else {
            EXPECT_TRUE(theme->drawn.empty());
            EXPECT_EQ(shown, Rgb(d->Color()));
        }
        // In every row the displayer's colour stays the theme's window colour, whatever it drew.
        EXPECT_EQ(d->Color(), theme->Colors()->GetColor(ktcWindow));
        // The displayer is deleted before the theme is released, and the idle run lets the release
        // settle before the next row's theme.
        delete d;
        ThemeManager->ReleaseTheme();
        ui_.RunUntilIdle();
    }
}

TEST_F(ObjectDisplayerTest, ASkinShowsTheNamedObjectElseTheDefaultOne) {
    constexpr TColor kDisplay = TColor(0x0000FF), kBar = TColor(0xFF0000);
    // Panel is the only object given margins; its "Frame" child is what a default of "PANEL"
    // resolves to.
    TteTheme* skin = testing::MakeSkinTheme({{"Display", kDisplay, TRect{0, 0, 20, 20}},
                                             {"Bar", kBar, TRect{0, 0, 20, 20}},
                                             {"Panel", kBar, TRect{0, 0, 20, 20}, TRect{2, 2, 2, 2}}});
    ASSERT_NE(skin, nullptr);
    ChangeTheme(skin);
    ui_.RunUntilIdle();
    TSeSkinObject* panel = FindSkinObject(skin, "Panel");
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* themeObject;
        const char* defaultObject;
        TSeSkinObject* shown;  // null: filled with the colour
    };
    const Case cases[] = {
        {"Display", "Bar", FindSkinObject(skin, "Display")},
        {"Missing", "Bar", FindSkinObject(skin, "Bar")},
        {"Missing", "PANEL", SkinObjectChild(panel, "Frame")},
        {"Missing", "Nothing", nullptr},
        {"Missing", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.themeObject << "/" << c.defaultObject);
        auto* d = MakeDisplayer();
        // The default object is set before the theme object, the order both skin tests keep.
        d->SetDefaultObject(c.defaultObject);
        d->SetThemeObject(c.themeObject);
        EXPECT_EQ(d->SkinObject(), c.shown);
        if (!c.shown) {
            EXPECT_EQ(ShownAt(d, 5, 5), Rgb(d->Color()));
        } else if (c.shown == FindSkinObject(skin, "Display")) {
            EXPECT_EQ(ShownAt(d, 5, 5), Rgb(kDisplay));
        }
        delete d;
    }
    // The skin going takes the object with it.
    auto* d = MakeDisplayer();
    d->SetThemeObject("Display");
    ASSERT_NE(d->SkinObject(), nullptr);
    ThemeManager->ReleaseTheme();
    ui_.RunUntilIdle();
    // Releasing the skin drops the displayer's object, and it falls back to its colour fill.
    EXPECT_EQ(d->SkinObject(), nullptr);
    EXPECT_EQ(ShownAt(d, 5, 5), Rgb(d->Color()));
}

TEST_F(ObjectDisplayerTest, TheObjectKnowsItsDisplayerAndNeitherOutlivesTheOther) {
    TteTheme* skin =
        testing::MakeSkinTheme({{"Display", TColor(0x0000FF), TRect{0, 0, 20, 20}},
                                {"Panel", TColor(0xFF0000), TRect{0, 0, 20, 20}, TRect{2, 2, 2, 2}}});
    ASSERT_NE(skin, nullptr);
    ChangeTheme(skin);
    ui_.RunUntilIdle();
    TSeSkinObject* display = FindSkinObject(skin, "Display");
    TSeSkinObject* frame = SkinObjectChild(FindSkinObject(skin, "Panel"), "Frame");
    ASSERT_NE(frame, nullptr);

    auto* d = MakeDisplayer();
    d->SetThemeObject("Display");
    ASSERT_EQ(d->SkinObject(), display);
    // Showing an object makes the displayer that object's parent control.
    EXPECT_EQ(testing::SkinObjectParentControl(display), d);
    // Another object: the first one no longer points at the displayer.
    d->SetDefaultObject("panel");
    d->SetThemeObject("Missing");
    ASSERT_EQ(d->SkinObject(), frame);
    EXPECT_EQ(testing::SkinObjectParentControl(frame), d);
    EXPECT_EQ(testing::SkinObjectParentControl(display), nullptr);

    // The object goes first: the displayer forgets it and fills.
    testing::FreeSkinObject(frame);
    EXPECT_EQ(d->SkinObject(), nullptr);
    EXPECT_EQ(ShownAt(d, 5, 5), Rgb(d->Color()));

    // The displayer goes first: the object's repaint reaches no freed control.
    d->SetThemeObject("Display");
    ASSERT_EQ(testing::SkinObjectParentControl(display), d);
    delete d;
    EXPECT_EQ(testing::SkinObjectParentControl(display), nullptr);
    // The object's parent was cleared on delete, so this repaint goes to no control.
    testing::InvalidateSkinObject(display);
}

TEST_F(ObjectDisplayerTest, TheContainerHoldsControlsThatPaintOverItsFill) {
    auto* container = Make<TTeObjectDisplayerContainer>(10, 10);
    container->SetBounds(10, 10, 60, 40);
    // The container accepts child controls; a plain displayer does not.
    EXPECT_TRUE(container->ControlStyle.Contains(csAcceptsControls));
    TTeObjectDisplayer plain(nullptr);
    EXPECT_FALSE(plain.ControlStyle.Contains(csAcceptsControls));
    auto* inside = new TTeObjectDisplayer(Form());
    inside->SetParent(container);
    inside->SetBounds(20, 10, 10, 10);
    // Colour from the default rather than the theme, so the child's pixel differs from the
    // container's fill.
    inside->SetGetColorFromTheme(false);
    inside->SetDefaultColor(TColor(0x2040A0));
    inside->InitObject();
    ui_.RunUntilIdle();
    EXPECT_EQ(inside->Parent(), container);
    // Point 25,15 in the container lies inside the child's 10 by 10 box at 20,10; point 5,5 lies
    // outside it and shows the container's own fill.
    EXPECT_EQ(ShownAt(container, 25, 15), Rgb(TColor(0x2040A0)));
    EXPECT_EQ(ShownAt(container, 5, 5), Rgb(container->Color()));
}

}  // namespace
}  // namespace tarvel
