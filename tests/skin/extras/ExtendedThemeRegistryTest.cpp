/*
 * Tests the extended theme unit's inquiries about the current theme and its registry save and
 * load. The registry is kept in a file inside a fresh temporary folder. SetUp points the registry
 * at that file before starting the theme core and the flat theme. TearDown stops the core, clears
 * the path and removes the folder, so every test starts with an empty registry. Values are
 * prepared or checked through the Look helper on one shared key, around calls to
 * SaveThemeToRegistry and LoadThemeFromRegistry. The cases cover name lookup, system colours,
 * fallback from unusable stored values, hue and brightness shifts, and a write that fails.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/base/Paths.h"
#include "platform/classlib/Registry.h"
#include "platform/classlib/testing/UiDriver.h"
#include "skin/core/te_theme_api.h"
#include "skin/extras/te_extended_theme.h"
#include "skin/themes/theme_flat.h"

namespace tarvel {
namespace {

// Written without a leading backslash. One test saves under the same path with a backslash and
// loads under this form, and expects to find the value.
constexpr const char* kKey = "Software\\Tarvel\\Look";

class ExtendedThemeRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the array must be writable, and dir_
        // can take the made name only after the call.
        char pattern[] = "/tmp/tarvel-themereg-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The registry file lives inside the temporary folder, and TearDown deletes that folder,
        // so stored values never reach the next test.
        SetRegistryFilePath(dir_ + "/registry.txt");
        InitThemeCore();
        InitThemeFlat();
    }
    void TearDown() override {
        // The core is stopped first, then the registry path is cleared and the folder removed,
        // which is the reverse of SetUp's order.
        DoneThemeCore();
        SetRegistryFilePath("");
        std::filesystem::remove_all(dir_);
    }
    // The test's key, made when missing.
    struct Look : TRegistry {
        Look() { EXPECT_TRUE(OpenKey(kKey, true)); }
    };

    TUiDriver ui_;
    std::string dir_;
};

TEST_F(ExtendedThemeRegistryTest, InquiriesFollowTheCurrentTheme) {
    // Before any ChangeTheme no theme is current, and the name reads "No theme". That is the same
    // text SaveThemeToRegistry stores, and the text LoadThemeFromRegistry treats as meaning no
    // theme.
    EXPECT_EQ(CurrentThemeName(), "No theme");
    EXPECT_FALSE(CurrentThemeIsBuiltIn());
    EXPECT_FALSE(CurrentThemeIsSkin());
    EXPECT_EQ(CurrentSkinSource(), nullptr);
    // With a null link, both link inquiries answer false while no theme is current.
    EXPECT_FALSE(ThemeLinkConfigured(nullptr));
    EXPECT_FALSE(LinkOrCurrentIsSkin(nullptr));

    // The name selects a registered built-in class, so the current theme is built in and is not a
    // skin.
    ChangeTheme(std::string_view("Flat"));
    ASSERT_NE(CurrentTheme, nullptr);
    EXPECT_TRUE(CurrentThemeIsBuiltIn());
    EXPECT_EQ(CurrentThemeName(), "Flat");  // the class's name, not the instance's
    EXPECT_FALSE(UsesSystemVisualStyles());
    EXPECT_FALSE(LinkOrCurrentIsSkin(nullptr));
}

// A system colour through the visual-style functions: the current theme's
// answer for it, without a theme the class library's system colour itself.
TEST_F(ExtendedThemeRegistryTest, ASystemColourIsAskedOfTheThemesVisualStyleFunctions) {
    // With no theme, a system colour constant comes back unchanged for any class name, including
    // one that does not exist.
    EXPECT_EQ(ExtraGetThemeSysColor(clBtnFace, "Window"), clBtnFace);
    EXPECT_EQ(ExtraGetThemeSysColor(clWindow, "NoSuchClass"), clWindow);
    ChangeTheme(std::string_view("Flat"));
    ASSERT_NE(CurrentTheme, nullptr);
    for (TColor c : {clWindow, clBtnFace, clHighlight}) {
        EXPECT_EQ(ExtraGetThemeSysColor(c, "Window"), CurrentTheme->SysColors()->GetColor(c))
            << std::hex << c;
        // The theme's answer must have the high bit clear, which the message calls an RGB answer,
        // unlike the constant that was passed in.
        EXPECT_EQ(ExtraGetThemeSysColor(c, "Window") & 0x80000000u, 0u) << "an RGB answer";
    }
    // A colour of its own has no system index to look up.
    EXPECT_EQ(ExtraGetThemeSysColor(TColor(0x102080), "Window"), TColor(0x102080));
}

TEST_F(ExtendedThemeRegistryTest, BuiltInNamesAreCaseSensitiveAndTheListsLastEqualEntryWins) {
    TTeOrvanta engine(nullptr);
    TTeThemeList list(nullptr);
    engine.SetThemeList(&list);
    // Blue is added twice, at indices 0 and 2, so an expected index of 2 shows that the later
    // equal entry is preferred.
    for (const char* n : {"Blue", "Green", "Blue"}) {
        TteTheme theme;
        theme.Name = n;
        list.Themes()->Add()->SetTheme(&theme);
    }
    struct Case {
        const char* name;
        bool found;
        int index;
        bool byClass;
    };
    // A built-in name such as Flat yields a class and index -1. A list name yields its list index
    // and no class. A miss, including the lower-case "flat", yields false and index -1.
    for (const Case& c :
         {Case{"Flat", true, -1, true}, Case{"flat", false, -1, false}, Case{"Blue", true, 2, false},
          Case{"Green", true, 1, false}, Case{"Red", false, -1, false}}) {
        SCOPED_TRACE(c.name);
        // Seeded with 7, so the results show the index is written in every case, even when nothing
        // is found.
        int index = 7;
        TteThemeClass cls = nullptr;
        EXPECT_EQ(ExtraIsThemeAvailable(c.name, index, cls, &engine), c.found);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(cls != nullptr, c.byClass);
    }
    // list is declared after engine, so it is destroyed first. Detaching it keeps the engine from
    // holding a pointer to a freed list.
    engine.SetThemeList(nullptr);
}

// With no theme and no engine, only the name value is written. The shift values are absent, not
// stored as zero.
TEST_F(ExtendedThemeRegistryTest, SavingWithoutThemeOrEngineWritesOnlyTheThemeValue) {
    SaveThemeToRegistry(nullptr, kKey, "Theme");
    Look reg;
    EXPECT_EQ(reg.ReadString("Theme"), "No theme");
    EXPECT_FALSE(reg.ValueExists("ThemeHue"));
    EXPECT_FALSE(reg.ValueExists("ThemeBrightness"));
}

TEST_F(ExtendedThemeRegistryTest, ABuiltInThemeWithItsShiftsComesBackUnderTheSameKey) {
    ChangeTheme(std::string_view("Flat"));
    ChangeThemeHueAndBrightness(30, -10);
    // Saved under a path with a leading backslash and loaded below under kKey without one; the
    // test expects both to name the same key.
    SaveThemeToRegistry(nullptr, "\\Software\\Tarvel\\Look", "Theme");
    // Releasing first shows that the load builds Flat anew rather than finding the old theme still
    // current.
    ReleaseTheme();
    ASSERT_EQ(CurrentTheme, nullptr);

    // The default "No theme" would leave no theme. Getting Flat with shifts 30 and -10 therefore
    // shows the stored values were used.
    LoadThemeFromRegistry(nullptr, kKey, "Theme", "No theme", 0);
    ASSERT_NE(CurrentTheme, nullptr);
    EXPECT_EQ(CurrentThemeName(), "Flat");
    EXPECT_EQ(CurrentTheme->DeltaHue(), 30);
    EXPECT_EQ(CurrentTheme->DeltaBrightness(), -10);
}

TEST_F(ExtendedThemeRegistryTest, StoredValuesThatCannotBeUsedFallBackToTheDefault) {
    struct Case {
        const char* what;
        std::function<void(TRegistry&)> store;
        const char* expected;  // the current theme's name afterwards
    };
    // The bytes spell Flat, so a binary value that would name a valid theme if read as text must
    // still be ignored.
    const uint8_t blob[] = {'F', 'l', 'a', 't'};
    const Case cases[] = {
        {"missing value", [](TRegistry&) {}, "Flat"},
        {"binary value", [&](TRegistry& r) { r.WriteBinaryData("Theme", blob, sizeof blob); }, "Flat"},
        {"integer value", [](TRegistry& r) { r.WriteInteger("Theme", 4); }, "Flat"},
        {"vanished file", [](TRegistry& r) { r.WriteString("Theme", "/nonexistent/gone.mskn"); }, "Flat"},
        {"no theme", [](TRegistry& r) { r.WriteString("Theme", "No theme"); }, "No theme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Released in each round, so a Flat left over from the previous case cannot pass for a
        // correct fallback.
        ReleaseTheme();
        {
            // Scoped, so the value is written and the helper gone before the load reads the key.
            Look reg;
            // Clears whatever the previous case stored; the missing-value case relies on this.
            reg.DeleteValue("Theme");
            c.store(reg);
        }
        LoadThemeFromRegistry(nullptr, kKey, "Theme", "Flat", 0);
        EXPECT_EQ(CurrentThemeName(), c.expected);
    }
}

// Flat is current and the engine is new, yet the stored "No theme" must still release the global
// current theme.
TEST_F(ExtendedThemeRegistryTest, NoThemeReleasesTheCurrentThemeAlsoWithAnEngine) {
    ChangeTheme(std::string_view("Flat"));
    Look().WriteString("Theme", "No theme");
    TTeOrvanta engine(nullptr);
    LoadThemeFromRegistry(&engine, kKey, "Theme", "Flat", 0);
    EXPECT_EQ(CurrentTheme, nullptr);
}

TEST_F(ExtendedThemeRegistryTest, OnlyTheNonZeroShiftIsApplied) {
    ChangeTheme(std::string_view("Flat"));
    {
        Look reg;
        reg.WriteString("Theme", "Flat");
        // A zero hue shift is stored explicitly. The expectations show the hue stays 0 while the
        // brightness of 20 is applied, both on the current theme and on an engine.
        reg.WriteInteger("ThemeHue", 0);
        reg.WriteInteger("ThemeBrightness", 20);
    }
    LoadThemeFromRegistry(nullptr, kKey, "Theme", "Flat", 0);
    ASSERT_NE(CurrentTheme, nullptr);
    EXPECT_EQ(CurrentTheme->DeltaHue(), 0);
    EXPECT_EQ(CurrentTheme->DeltaBrightness(), 20);

    TTeOrvanta engine(nullptr);
    LoadThemeFromRegistry(&engine, kKey, "Theme", "Flat", 0);
    EXPECT_EQ(engine.DeltaHue(), 0);
    EXPECT_EQ(engine.DeltaBrightness(), 20);
}

TEST_F(ExtendedThemeRegistryTest, AKeyThatCannotBeWrittenRaises) {
    // A file where the registry's folder should be makes every write fail.
    const std::string blocker = dir_ + "/blocker";
    {
        std::FILE* f = std::fopen(blocker.c_str(), "w");
        std::fclose(f);
    }
    // Replaces the path set in SetUp; TearDown clears it again.
    SetRegistryFilePath(blocker + "/registry.txt");
    try {
        SaveThemeToRegistry(nullptr, "\\Software\\Look", "Theme");
        // Reached only if the save returns without raising.
        FAIL() << "no error";
    } catch (const ETERegistryError& e) {
        // The message quotes the key exactly as passed, leading backslash included.
        EXPECT_EQ(e.Message(), "Unable to open key \"\\Software\\Look\" for write");
    }
}

}  // namespace
}  // namespace tarvel
