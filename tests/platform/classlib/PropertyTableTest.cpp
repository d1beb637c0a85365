/*
 * Checks property tables. GetPropList lists an ancestor's properties before a class's own, and
 * FindPropInfo matches names regardless of case and returns the very entry the declaring ancestor
 * holds. A found entry reads and writes an ordinal on an object, and charset numbers and
 * identifiers map both ways. The fixture classes must be registered before any lookup.
 */
#include <gtest/gtest.h>

#include "FilerFixture.h"

namespace tarvel {
namespace {

// Keeps GetPropList's order, which the expectations compare exactly.
std::vector<String> Names(TClass cls) {
    std::vector<String> names;
    for (const TPropInfo* p : GetPropList(cls)) names.push_back(p->Name);
    return names;
}

TEST(PropertyTableTest, AncestorsPropertiesComeFirstAndNamesIgnoreCase) {
    // Not file-wide: that would reach the files after this one in its batch.
    using namespace filer_fixture;
    RegisterFixtureClasses();
    EXPECT_EQ(Names(TSeSkinObject::StaticClass()),
              (std::vector<String>{"Tag", "Kind", "Width", "Height", "Color"}));
    EXPECT_EQ(Names(TFont::StaticClass()),
              (std::vector<String>{"Charset", "Color", "Height", "Name", "Pitch", "Style"}));
    // A class without a table of its own answers its ancestors'.
    EXPECT_EQ(Names(TOwnedCollection::StaticClass()), std::vector<String>{});

    const TPropInfo* width = FindPropInfo(TSeSkinObject::StaticClass(), "wIDTH");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->Name, "Width");
    // The same pointer as the ancestor's entry, so an inherited entry is shared by the descendant.
    EXPECT_EQ(FindPropInfo(TSeSkinObject::StaticClass(), "tag"),
              FindPropInfo(TComponent::StaticClass(), "Tag"));
    // Only whole names match, so Widths is not found.
    EXPECT_EQ(FindPropInfo(TSeSkinObject::StaticClass(), "Widths"), nullptr);
    EXPECT_EQ(FindPropInfo(TComponent::StaticClass(), "Kind"), nullptr);

    TSeSkinObject object(nullptr);
    width->SetOrd(object, 12);
    EXPECT_EQ(object.Width(), 12);
    EXPECT_EQ(FindPropInfo(TSeSkinObject::StaticClass(), "Kind")->GetOrd(object), skNone);
}

TEST(PropertyTableTest, CharsetIdentifiersBothWays) {
    struct Case {
        int charset;
        const char* ident;
    };
    const Case cases[] = {{0, "ANSI_CHARSET"},     {1, "DEFAULT_CHARSET"},   {2, "SYMBOL_CHARSET"},
                          {134, "GB2312_CHARSET"}, {204, "RUSSIAN_CHARSET"}, {255, "OEM_CHARSET"}};
    for (const Case& c : cases) {
        String ident;
        EXPECT_TRUE(CharsetToIdent(c.charset, ident));
        EXPECT_EQ(ident, c.ident);
        int charset = -1;
        // Lower-cased identifiers map back as well.
        EXPECT_TRUE(IdentToCharset(LowerCase(c.ident), charset));
        EXPECT_EQ(charset, c.charset);
    }
    String ident;
    // Both directions answer false for a number without an identifier or an unknown identifier.
    EXPECT_FALSE(CharsetToIdent(3, ident));
    int charset = 0;
    EXPECT_FALSE(IdentToCharset("LATIN_CHARSET", charset));
}

}  // namespace
}  // namespace tarvel
