/*
 * Checks the locale tables and their lookups with table-driven cases: country names by two-letter
 * code, language names by LANGID, the LANGID a POSIX locale name maps to, and the user's default
 * language taken from LC_ALL, LC_MESSAGES and LANG. Each case prints its input on failure. The
 * last test walks both tables whole, so every entry goes through the same lookups the other tests
 * probe by example.
 */
#include "platform/system/Locales.h"

#include <gtest/gtest.h>

#include "platform/base/Strings.h"
#include "tests/ScopedEnv.h"

namespace tarvel {
namespace {

// A match needs exactly two letters, in any case. A wrong length, a digit, a non-ASCII pair of
// bytes and a two-byte view whose second byte is NUL all give the empty name, so the view's length
// counts, not where a C string would end. The first and last codes check both ends of the search.
TEST(Locales, CountryNamesOfCodes) {
    const struct {
        std::string_view code;
        const char* name;
    } cases[] = {
        {"DE", "Germany"},
        {"cn", "China"},
        {"Gb", "United Kingdom"},
        {"AD", "Andorra"},   // first of the table
        {"ZW", "Zimbabwe"},  // last
        {"AX", "Åland Islands"},
        {"XX", ""},
        {"", ""},
        {"D", ""},
        {"DEU", ""},
        {std::string_view("D\0", 2), ""},
        {"\xC3\x84", ""},
        {"1A", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CountryName(c.code), c.name) << c.code;
}

TEST(Locales, LanguageNamesOfIds) {
    const struct {
        LANGID id;
        const char* name;
    } cases[] = {
        {MAKELANGID(0x09, 0x01), "English (United States)"},
        {0x0804, "Chinese (Simplified, PRC)"},
        {0x0401, "Arabic (Saudi Arabia)"},
        {0x1809, "English (Ireland)"},
        {0x0009, ""},  // a primary language alone is no entry
        {0x0000, ""},
        {0xFFFF, ""},
    };
    // Only full LANGIDs have names: a bare primary language such as 0x0009, zero and 0xFFFF all
    // give the empty string.
    for (const auto& c : cases) EXPECT_EQ(LanguageName(c.id), c.name) << std::hex << c.id;
    // The layout the ids rely on: 0x0804 is (0x02 << 10) | 0x04, with the sublanguage in the high
    // bits and the primary language in the low ten, so MAKELANGID(0x09, 0x01) above is 0x0409.
    EXPECT_EQ(PRIMARYLANGID(0x0804), 0x04);
    EXPECT_EQ(SUBLANGID(0x0804), 0x02);
}

// A name splits into language_TERRITORY, then .codeset and @modifier. No case here changes its
// result by codeset, and the modifier matters only where the table tells entries apart by it
// (sr_RS@latin against sr_RS). A language alone maps to its own country when one has the same
// letters, otherwise to its first entry; C and POSIX give 0x0409, and anything unmatched or empty
// gives 0.
TEST(Locales, TheLanguageOfALocaleName) {
    const struct {
        std::string_view locale;
        LANGID id;
    } cases[] = {
        {"zh_CN.UTF-8", 0x0804},
        {"zh_TW.UTF-8", 0x0404},
        {"de_AT", 0x0C07},
        {"de_DE.ISO-8859-15@euro", 0x0407},  // a modifier that tells nothing apart
        {"sr_RS@latin", 0x081A},
        {"sr_RS.UTF-8@latin", 0x081A},
        {"sr_RS.UTF-8", 0x0C1A},
        {"pt_br.utf8", 0x0416},  // the letters in either case
        {"de", 0x0407},          // the language of its own country
        {"en", 0x0409},          // the language's first
        {"C", 0x0409},
        {"C.UTF-8", 0x0409},
        {"POSIX", 0x0409},
        {"lt_LT.UTF-8", 0x0427},
        {"en_IN.UTF-8", 0},  // a territory the table lacks
        {"xx_YY", 0},
        {"xx", 0},
        {"", 0},
        {".UTF-8", 0},
        {"@latin", 0},
        {"_", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LangIdOfLocale(c.locale), c.id) << c.locale;
}

TEST(Locales, TheUsersLanguageIsTheFirstLocaleSetOfAllMessagesAndLang) {
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        LANGID id;
    } cases[] = {
        {nullptr, "zh_CN.UTF-8", "de_DE.UTF-8", 0x0804},
        {nullptr, nullptr, "de_DE.UTF-8", 0x0407},
        {nullptr, "", "fr_CA.UTF-8", 0x0C0C},  // an empty one counts as not set
        {"ja_JP.UTF-8", "zh_CN.UTF-8", "de_DE.UTF-8", 0x0411},
        {nullptr, nullptr, nullptr, 0x0409},  // the C locale
        {nullptr, "xx_YY", "de_DE.UTF-8", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " / " + (c.messages ? c.messages : "-") + " / " +
                     (c.lang ? c.lang : "-"));
        // Only the first of LC_ALL, LC_MESSAGES and LANG that is set and non-empty decides. An
        // unknown locale there gives 0 instead of falling through to the next variable, and with
        // none set the C locale's 0x0409 comes back.
        const ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        EXPECT_EQ(GetUserDefaultLangID(), c.id);
    }
}

// Lookups search the tables, so they must stay sorted without repeats, and
// every entry must be one a box can show.
TEST(Locales, TablesAreSortedAndEveryEntryFindsItself) {
    // Codes and ids must strictly increase, which also rules out duplicates. The UTF-8 to wide and
    // back round trip must give each name byte for byte, and the lower-cased code must still find
    // its entry.
    const auto countries = Countries();
    ASSERT_FALSE(countries.empty());
    for (size_t i = 0; i < countries.size(); ++i) {
        const CountryInfo& c = countries[i];
        ASSERT_EQ(c.code.size(), 2u);
        EXPECT_EQ(c.code, UpperCase(c.code));
        EXPECT_FALSE(c.name.empty());
        EXPECT_EQ(WideToUtf8(Utf8ToWide(c.name)), c.name) << c.code;
        if (i > 0) {
            EXPECT_LT(countries[i - 1].code, c.code);
        }
        EXPECT_EQ(CountryName(LowerCase(c.code)), c.name);
    }
    const auto languages = Languages();
    ASSERT_FALSE(languages.empty());
    for (size_t i = 0; i < languages.size(); ++i) {
        EXPECT_FALSE(languages[i].name.empty());
        if (i > 0) {
            EXPECT_LT(languages[i - 1].id, languages[i].id);
        }
        EXPECT_EQ(LanguageName(languages[i].id), languages[i].name);
        if (!languages[i].locale.empty()) {
            EXPECT_EQ(LangIdOfLocale(languages[i].locale), languages[i].id) << languages[i].locale;
        }
    }
}

}  // namespace
}  // namespace tarvel
