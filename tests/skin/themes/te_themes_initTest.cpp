// The theme units' start: which theme classes the theme manager knows, and
// in which order it asks them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classlib/Streams.h"
#include "platform/classlib/testing/UiDriver.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/themes/te_themes_init.h"
#include "skin/themes/theme_msstyles.h"

namespace tarvel::testing {
namespace {

class ThemeUnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitThemeCore();
        InitThemeUnits();
    }
    void TearDown() override { DoneThemeCore(); }

    TUiDriver ui_;
};

// The base theme first, then the skin file, the flat, the office-style and
// the visual-style themes: the skin file is asked first about a stream, and
// a ".theme" file or container finds the visual-style theme.
TEST_F(ThemeUnitsTest, ThemeClassesAreRegisteredInTheirUnitsOrder) {
    std::vector<String> names;
    for (int i = 0; i < ThemeManager->GetThemeCount(); ++i)
        names.push_back(ThemeManager->GetTheme(i)->ClassName());
    EXPECT_EQ(names, (std::vector<String>{"TteTheme", "TTeSkinFile", "TTeFlatTheme", "TTeOfficeXPTheme",
                                          "TTeThemeMsStyles"}));
    EXPECT_EQ(GetThemeByFileName("Blue.THEME"), ThemeClassOf<TTeThemeMsStyles>());

    TTeThemeMsStyles written;
    written.Name = "Blue";
    TMemoryStream container;
    written.SaveToStream(container);
    container.SetPosition(0);
    std::unique_ptr<TteTheme> read(LoadThemeFromStream(container));
    ASSERT_NE(read, nullptr) << "a visual-style container is not read";
    EXPECT_EQ(read->ThemeClass(), ThemeClassOf<TTeThemeMsStyles>());
    EXPECT_EQ(read->Name, "Blue");
}

}  // namespace
}  // namespace tarvel::testing
