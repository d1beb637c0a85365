#include "skin/core/te_winapi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarvel {
namespace {

// Only the NT flag holds here; every other flag is false because none of its entry points are set.
TEST(PlatformWrappers, FixedTableOfThisPlatform) {
    EXPECT_TRUE(IsWinNT());
    EXPECT_FALSE(IsWinNT4());
    EXPECT_FALSE(IsWin2k());
    EXPECT_FALSE(IsWinXP());
    EXPECT_FALSE(IsWinVista());
    EXPECT_FALSE(IsMsImg());
    EXPECT_FALSE(UseThemes());
    EXPECT_FALSE(UseThemesSlow());
}

TEST(PlatformWrappers, EveryFlagFollowsItsEntryPoints) {
    EXPECT_EQ(IsMsImg(), Te_winapi::TransparentBltFunc != nullptr);
    EXPECT_EQ(IsWinVista(), Te_winapi::DwmSetWindowAttribute != nullptr);
    EXPECT_EQ(IsWin2k(), Te_winapi::SetLayeredWindowAttributes != nullptr);
    EXPECT_EQ(Te_winapi::UxTheme.OpenThemeData, nullptr);
    EXPECT_EQ(Te_winapi::UxTheme.EnableTheming, nullptr);
}

// LoadUxTheme answers false because no library can be loaded, but it still adds a reference that
// ReleaseUxTheme takes away.
TEST(PlatformWrappers, ThemeLibraryReferencesBalance) {
    const int start = UxThemeReferenceCount();  // the unit's own reference
    EXPECT_FALSE(LoadUxTheme());
    EXPECT_FALSE(LoadUxTheme());
    EXPECT_EQ(UxThemeReferenceCount(), start + 2);
    ReleaseUxTheme();
    ReleaseUxTheme();
    EXPECT_EQ(UxThemeReferenceCount(), start);
    // Extra releases stop at a count of 0 and do not go negative.
    for (int i = 0; i < start + 3; ++i) ReleaseUxTheme();  // never below 0
    EXPECT_EQ(UxThemeReferenceCount(), 0);
    EXPECT_FALSE(UseThemes());
    // Loads back the references the unit held at the start, so later tests see the same count.
    for (int i = 0; i < start; ++i) LoadUxTheme();
}

// A stand-in visual-style library whose answers the tests choose.
struct TStyleAnswers {
    int appThemed = 1;
    int themeActive = 1;
    // Counts the calls to IsThemeActive, so a test can see whether it was asked at all.
    int activeAsked = 0;
};
TStyleAnswers Answers;

TUxThemeEntryPoints StandInLibrary() {
    TUxThemeEntryPoints ux;
    ux.IsAppThemed = [] { return Answers.appThemed; };
    ux.IsThemeActive = [] {
        ++Answers.activeAsked;
        return Answers.themeActive;
    };
    // Any non-null handle will do, because the tests never use it.
    ux.OpenThemeData = [](HWND, const char16_t*) { return reinterpret_cast<HTHEME>(1); };
    ux.EnableTheming = [] {};
    return ux;
}

// True when the installed entry points are byte for byte the same as a value-initialised set.
bool NoEntryPointSet() {
    static const TUxThemeEntryPoints none{};
    return std::memcmp(&Te_winapi::UxTheme, &none, sizeof none) == 0;
}

// IsThemeActive is asked only when IsAppThemed returns nonzero. UseThemes is true only when both
// answers are nonzero. With any library installed, IsWinXP is true.
TEST(PlatformWrappers, VisualStylesAreInForceOnlyWhenTheApplicationIsThemedAndTheStyleIsOn) {
    const struct {
        int appThemed, themeActive;
        bool useThemes;
        int activeAsked;
    } cases[] = {{1, 1, true, 1}, {0, 1, false, 0}, {1, 0, false, 1}, {0, 0, false, 0}};
    for (const auto& c : cases) {
        Answers = TStyleAnswers{c.appThemed, c.themeActive, 0};
        InstallUxThemeForTests(StandInLibrary());
        EXPECT_EQ(UseThemes(), c.useThemes) << c.appThemed << c.themeActive;
        EXPECT_EQ(Answers.activeAsked, c.activeAsked) << "the style is asked only of a themed application";
        EXPECT_TRUE(IsWinXP());
    }
    InstallUxThemeForTests(TUxThemeEntryPoints{});
    EXPECT_FALSE(UseThemes());
}

// Two loads and one release keep the library; the last release frees it and
// clears every entry point, while the version flag it set stays.
TEST(PlatformWrappers, TheLastReleaseClearsEveryEntryPointAndKeepsTheVersionFlag) {
    Answers = TStyleAnswers{};
    InstallUxThemeForTests(StandInLibrary());
    const int start = UxThemeReferenceCount();  // the unit's own reference
    ASSERT_GE(start, 1);
    EXPECT_TRUE(LoadUxTheme());
    EXPECT_TRUE(LoadUxTheme());
    ReleaseUxTheme();
    EXPECT_NE(Te_winapi::UxTheme.OpenThemeData, nullptr);
    EXPECT_NE(Te_winapi::UxTheme.EnableTheming, nullptr);
    EXPECT_TRUE(UseThemes());
    ReleaseUxTheme();
    // Dropping the unit's own references as well brings the count to 0, and that last release
    // clears the entry points.
    for (int i = 0; i < start; ++i) ReleaseUxTheme();
    EXPECT_EQ(UxThemeReferenceCount(), 0);
    EXPECT_TRUE(NoEntryPointSet());
    EXPECT_FALSE(UseThemes()) << "nothing may call through the cleared entry points";
    EXPECT_TRUE(IsWinXP()) << "the library was loaded";

    // Loads the unit's references again, then installs empty entry points so IsWinXP is false for
    // later tests.
    for (int i = 0; i < start; ++i) LoadUxTheme();
    InstallUxThemeForTests(TUxThemeEntryPoints{});
    EXPECT_FALSE(IsWinXP());
}

// A null window has no scroll bar, so the call returns 0. It sets only the first state to
// invisible and leaves the other fields as the caller set them.
TEST(PlatformWrappers, ScrollBarInfoOfAWindowWithoutBarsReadsInvisible) {
    SCROLLBARINFO info;
    info.dxyLineButton = 17;
    info.rgstate[1] = 5;
    EXPECT_EQ(MyGetScrollBarInfo(nullptr, 0, info), 0);
    EXPECT_EQ(info.rgstate[0], STATE_SYSTEM_INVISIBLE);
    EXPECT_EQ(info.rgstate[1], 5u);
    EXPECT_EQ(info.dxyLineButton, 17);
}

TEST(PlatformWrappers, DwmAttributeNumbers) {
    // These checks fix the numeric values of two DWM constants.
    EXPECT_EQ(DWMWA_TRANSITIONS_FORCEDISABLED, 3);
    EXPECT_EQ(DWMWA_LAST, 9);
}

}  // namespace
}  // namespace tarvel

namespace tarvel {
namespace {

// With one monitor, every lookup gives the primary monitor's rectangles: the whole area starting
// at the origin, and a non-empty work area inside it. Points far off screen, any rectangle and a
// null window all map to it.
TEST(PlatformWrappers, OneMonitorAnswersEveryQuestion) {
    const TRect work = GetRectOfPrimaryMonitor(true);
    const TRect whole = GetRectOfPrimaryMonitor(false);
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    EXPECT_GT(whole.Width(), 0);
    EXPECT_TRUE(work.left >= whole.left && work.bottom <= whole.bottom && !work.IsEmpty());
    // Far outside the screen: still the (nearest) primary monitor.
    EXPECT_EQ(GetRectOfMonitorContainingPoint(TPoint{-50000, 90000}, true), work);
    EXPECT_EQ(GetRectOfMonitorContainingRect(TRect{5, 5, 10, 10}, false), whole);
    EXPECT_EQ(GetRectOfMonitorContainingWindow(nullptr, true), work);
}

}  // namespace
}  // namespace tarvel
