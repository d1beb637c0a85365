// The language combo: its list of languages, the choice by language id, and
// the user's language chosen when its window is made.

#include "skin/extras/te_extended_language.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/ScopedEnv.h"
#include "tests/skin/controls/RecordingThemeFixture.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;

// Combos are built on the shared skin-control test base.
class LanguageComboTest : public SkinControlsTest {
protected:
    // A combo whose window is made while the user's locale is `locale`.
    TTeLanguageComboBox* MadeUnder(const char* locale) {
        // LC_ALL and LC_MESSAGES take precedence over LANG in the usual locale lookup, so both are
        // cleared and LANG alone gives the user's locale while the window is made inside this
        // scope.
        const ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", locale);
        auto* combo = Make<TTeLanguageComboBox>(10, 10);
        // Making the window is what picks the user's language, so it is forced here rather than
        // left to the first show.
        combo->HandleNeeded();
        return combo;
    }
};

// The list is a 200-wide drop-down list; remaking its window must not fill the list again, so
// after the recreate the count is still 108.
TEST_F(LanguageComboTest, ListsItsLanguagesInItsOrderOnceEvenWhenMadeAgain) {
    TTeLanguageComboBox* combo = MadeUnder("C");
    EXPECT_EQ(combo->ComboStyle(), kcsDropDownList);
    EXPECT_EQ(combo->Width(), 200);
    combo->RecreateWnd();
    combo->HandleNeeded();
    ASSERT_EQ(combo->Items()->Count(), 108);
    // Spot checks: names repeat at 24 and 25 and at 29 and 77 because the table below carries the
    // same id token at each pair of places.
    const struct {
        int index;
        const char* name;
    } places[] = {
        {0, "System Default Language"},
        {1, "User Default Language"},
        {2, "Afrikaans"},
        {24, "Chinese (Traditional, Taiwan)"},
        {25, "Chinese (Traditional, Taiwan)"},
        {26, "Chinese (Simplified, PRC)"},
        {29, "Croatian"},
        {77, "Croatian"},
        {78, "Serbian (Latin)"},
        {82, "Spanish (Spain, Traditional Sort)"},
        {83, "Spanish (Mexico)"},
        {84, "Spanish (Spain)"},
        {101, "Spanish (Puerto Rico)"},
        {102, "Swedish"},
        {107, "Vietnamese"},
    };
    for (const auto& p : places) EXPECT_EQ(combo->Items()->Strings(p.index), p.name) << p.index;
    // The whole list: item by item the language of the table, under the
    // system's name for it.
    std::istringstream table(
        "0800 0400 0436 041C 0401 0801 0C01 1001 1401 1801 1C01 2001 2401 2801 2C01 3001 3401 3801 3C01 4001 "
        "042D 0423 0402 0403 0404 0404 0804 0C04 1004 041A 0405 0406 0413 0813 0409 0809 0C09 1009 1409 1809 "
        "1C09 2009 2409 2809 2C09 0425 0438 0429 040B 040C 080C 0C0C 100C 140C 0407 0807 0C07 1007 1407 0408 "
        "040D 040E 040F 0421 0410 0810 0411 0412 0812 0426 0414 0814 0415 0816 0416 0418 0419 041A 081A 0C1A "
        "041B 0424 040A 080A 0C0A 100A 140A 180A 1C0A 200A 240A 280A 2C0A 300A 340A 380A 3C0A 400A 440A 480A "
        "4C0A 500A 041D 081D 041E 041F 0422 042A");
    int index = 0;
    // Each whitespace-separated token is one item's id in hex: selecting that item index must
    // report the token as its id string, and the item's text must be the system name for the
    // parsed id.
    for (std::string id; table >> id; ++index) {
        SCOPED_TRACE(index);
        ASSERT_LT(index, combo->Items()->Count());
        combo->SetItemIndex(index);
        EXPECT_EQ(combo->GetLangIdAsString(), id);
        // std::stoi with base 16 turns a token such as 0C07 into the number passed to
        // LanguageName.
        EXPECT_EQ(combo->Items()->Strings(index),
                  LanguageName(static_cast<LANGID>(std::stoi(id, nullptr, 16))));
    }
    // The table holds exactly 108 tokens, one per item, so a shorter or longer list fails here.
    EXPECT_EQ(index, 108);
    // Every item names a language, and the system's languages the list
    // leaves out are not in it.
    for (int i = 0; i < combo->Items()->Count(); ++i) EXPECT_FALSE(combo->Items()->Strings(i).empty()) << i;
    for (const char* left : {"Lithuanian", "Hindi", "Urdu"})
        EXPECT_EQ(combo->Items()->IndexOf(left), -1) << left;
}

TEST_F(LanguageComboTest, ChoosesTheFirstItemOfAnIdAndRaisesForAnUnlistedOne) {
    struct Case {
        LANGID id;
        int index;  // -1: not listed, the choice stays on 0409
        const char* text;
        const char* name;  // shown in the box
    };
    const Case cases[] = {
        {0x0804, 26, "0804", "Chinese (Simplified, PRC)"},
        {0x0404, 24, "0404", "Chinese (Traditional, Taiwan)"},  // listed twice
        {0x041A, 29, "041A", "Croatian"},                       // listed twice
        {0x0407, 54, "0407", "German (Germany)"},
        {0x0800, 0, "0800", "System Default Language"},
        {0x0427, -1, "0409", "English (United States)"},  // a language the system knows, not listed
        {0x7FFF, -1, "0409", "English (United States)"},
        {0, -1, "0409", "English (United States)"},
    };
    TTeLanguageComboBox* combo = MadeUnder("C");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case first selects 0409 so a failing case can be seen to leave that choice alone.
        combo->SetLangID(0x0409);
        // For an id listed twice, as 0404 and 041A, the first of its items is chosen.
        if (c.index >= 0) {
            combo->SetLangID(c.id);
            EXPECT_EQ(combo->ItemIndex(), c.index);
            EXPECT_EQ(combo->GetLangID(), c.id);
        } else {
            // An unlisted id, including 0, must raise an Exception with this message and leave the
            // selection on 0409.
            try {
                combo->SetLangID(c.id);
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Unknown Language ID");
            }
            EXPECT_EQ(combo->GetLangID(), 0x0409);
        }
        EXPECT_EQ(combo->GetLangIdAsString(), c.text);
        EXPECT_EQ(combo->Text(), c.name);
    }
}

// For each locale a fresh combo is made: listed locales choose their item, C gives item 34, and an
// unlisted locale chooses none without throwing, leaving id 0 and an empty id string.
TEST_F(LanguageComboTest, ItsWindowChoosesTheUsersLanguageAndNothingForAnUnlistedOne) {
    const struct {
        const char* locale;
        int index;  // -1: none chosen
        LANGID id;
        const char* text;
    } cases[] = {
        {"zh_CN.UTF-8", 26, 0x0804, "0804"},
        {"zh_TW.UTF-8", 24, 0x0404, "0404"},  // the first of its two items
        {"hr_HR.UTF-8", 29, 0x041A, "041A"},
        {"de_AT.UTF-8", 56, 0x0C07, "0C07"},
        {"C", 34, 0x0409, "0409"},
        {"lt_LT.UTF-8", -1, 0, ""},  // the system's, not listed
        {"xx_YY", -1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        TTeLanguageComboBox* combo = nullptr;
        EXPECT_NO_THROW(combo = MadeUnder(c.locale));
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->HandleAllocated());
        EXPECT_EQ(combo->Items()->Count(), 108);
        EXPECT_EQ(combo->ItemIndex(), c.index);
        EXPECT_EQ(combo->GetLangIdAsString(), c.text);
        EXPECT_EQ(combo->GetLangID(), c.id);
        // Each combo is freed so the next locale is tried on a new window.
        delete combo;
    }
}

}  // namespace
}  // namespace tarvel
